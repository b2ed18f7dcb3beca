// 单据复制 without widgets: a bill and its lines copied as a new open bill, in one transaction.
//
// The copy takes every header column of the source except STATUS ('未结账'), BILL_DATE (the working date),
// BILL_RECORD_ID (a new record id), BILL_ID (the new number) and BILL_SELL_PAY_MONEY (0); the amounts, the
// type, the handler, the spare fields, the verification and the audit columns are copied as they stand.
// Each line is copied under the new record id with the next line number (1, 2, ... in the source's order)
// and every other column as it stands. A failure leaves neither header nor lines.
#pragma once

#include <QString>

/// Copies the bill; returns the new BILL_RECORD_ID. Throws EQXDatabaseError when the source is gone or the
/// database refuses (nothing written).
QString CopyBillWithLines(const QString &sourceRecordId, const QString &newBillId, const QString &workDate);
