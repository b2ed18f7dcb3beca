// Checkout and status change of a bill, without widgets.
#include "BillCheckoutUnit.h"

#include "BillTablesUnit.h"
#include "QXGuardUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunMoney.h"
#include "QXQueryUnit.h"
#include "QXSqlUnit.h"

namespace {

QString text(TQXQuery *q, const char *field)
{
    return q->FieldByName(QLatin1String(field))->AsString();
}

/// Updates the current bill's row by its record id, number and type; a row that is gone is a failure.
void updateBillRow(TQXQuery *bill, const QString &assignments, QVariantList args)
{
    // Checked before any SQL runs: with no active, non-empty dataset there is no key to bind, so
    // the call throws before a transaction is opened.
    if (!bill || !bill->Active() || bill->IsEmpty())
        throw EQXDatabaseError(QStringLiteral("no current bill"), 0);
    // The three key values go after the caller's values because the SET placeholders come first in
    // the statement and the three WHERE placeholders last. IS is used instead of = so that a null
    // stored value still matches a null bound value.
    args << text(bill, "BILL_RECORD_ID") << SqlTextValue(text(bill, "BILL_ID")) << SqlTextValue(text(bill, "BILL_TYPE"));
    // The guard is opened before the update. If ExecSqlChecked or the row-count check throws,
    // commit is never reached.
    TQXTransaction transaction;
    const int changed = ExecSqlChecked(QXDatabaseName,
                                       QStringLiteral("UPDATE QX_SELL_MASTER_TABLE SET ") + assignments
                                           + QStringLiteral(" WHERE BILL_RECORD_ID = ? AND BILL_ID IS ? AND BILL_TYPE IS ?"),
                                       args);
    // Zero changed rows means no row has this record id, number and type any more. Any count but
    // exactly one throws, so applyInMemory never runs for a row that was not written.
    if (changed != 1)
        throw EQXDatabaseError(QStringLiteral("the bill's row is gone"), 0);
    transaction.commit();
}

/// The header dataset's current record takes the values already in its row (memory only).
void applyInMemory(TQXQuery *bill, const QList<std::pair<const char *, QVariant>> &values)
{
    // The record is put into edit only when it is not already editing, so an edit the caller
    // already opened is reused rather than restarted.
    bill->QuietMode = true;
    if (!bill->IsEditing()) {
        bill->NotEdit = true;
        bill->EditRecord();
    }
    // Each pair is looked up by field name, so the order of the list does not matter, but every
    // name must exist in the header dataset.
    for (const auto &v : values)
        bill->FieldByName(QLatin1String(v.first))->SetValue(v.second);
    bill->DeferApply = true;
    bill->SaveRecord();
}

} // namespace

QString PlainNumberText(double value)
{
    // Ten decimals are formatted, then trailing zeros and a dangling point are stripped only when
    // a point exists, so an integer text keeps its own zeros. Example: 20.5 gives "20.5000000000"
    // then "20.5"; 20 gives "20.0000000000", then "20." and "20".
    QString s = FormatFixedText(value, 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative value that formats as "-0.0000000000" is stripped to "-0", and is shown as
    // "0" instead.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString CheckoutChangeText(const QString &receivedText, const QString &dueText, int decimals, const QString &mode)
{
    // Example: received "100" and due "85.5" with one decimal give 14.5, rounded by the given
    // mode; a short payment gives a negative change.
    return RoundToText(MoneyTextToFloat(receivedText) - MoneyTextToFloat(dueText), decimals, mode);
}

TCheckoutDecision DecideCheckout(const QString &receivedText, const QString &dueText, const QString &changeText,
                                 bool mustPayInFull)
{
    TCheckoutDecision d;
    // Only the received text is trimmed, so whitespace alone counts as nothing typed.
    const QString received = receivedText.trimmed();
    if (received.isEmpty()) {
        d.Verdict = TCheckoutDecision::TVerdict::Missing;
        d.Message = CheckoutReceivedMissingText;
        return d;
    }
    double receivedMoney = 0;
    // A text that ReadMoneyText rejects stops here, before the due text is even read.
    if (!ReadMoneyText(received, &receivedMoney)) {
        d.Verdict = TCheckoutDecision::TVerdict::Invalid;
        d.Message = CheckoutReceivedInvalidText;
        return d;
    }
    const double due = MoneyTextToFloat(dueText);
    // Paying at least the due amount stores exactly the due amount; the surplus is only change and
    // is not written. Example: received 100 and due 85.5 give PayMoney 85.5.
    if (receivedMoney >= due) {
        d.Verdict = TCheckoutDecision::TVerdict::Pay;
        d.PayMoney = due;
        return d;
    }
    // PayMoney is set before the refusal branch, so a Refused decision also carries the amount
    // received.
    d.PayMoney = receivedMoney;
    if (mustPayInFull) {
        d.Verdict = TCheckoutDecision::TVerdict::Refused;
        d.Message = QStringLiteral("实收金额小于") + dueText + QStringLiteral("，不能结账");
        return d;
    }
    d.Verdict = TCheckoutDecision::TVerdict::AskOwed;
    // The owed amount is taken from the change text rather than from due − received, so the
    // question names the figure the dialog showed, with its rounding. Example: change "-14.5"
    // gives "14.5".
    d.Message = QStringLiteral("实收金额小于 ") + dueText + QStringLiteral(" 欠款金额：")
                + PlainNumberText(-MoneyTextToFloat(changeText)) + QStringLiteral("，是否欠款结账");
    return d;
}

void WriteBillCheckout(TQXQuery *bill, const TBillCheckout &c)
{
    // The SET list and the value list share one order: status, payment, note, collector, verifier,
    // verify date. STATUS is bound as BillStatusCheckedOut as it stands, while the other texts go
    // through SqlTextValue.
    updateBillRow(bill,
                  QStringLiteral("STATUS = ?, BILL_SELL_PAY_MONEY = ?, BILL_TEXT_NOTE = ?, BILL_EMPLOYEE_NAME = ?, "
                                 "VERIFY_NAME = ?, VERIFY_DATE = ?"),
                  {BillStatusCheckedOut, c.PayMoney, SqlTextValue(c.Note), SqlTextValue(c.Collector),
                   SqlTextValue(c.VerifyName), SqlTextValue(c.VerifyDate)});
    applyInMemory(bill, {{"BILL_SELL_PAY_MONEY", c.PayMoney},
                         {"BILL_TEXT_NOTE", c.Note},
                         {"BILL_EMPLOYEE_NAME", c.Collector},
                         {"STATUS", BillStatusCheckedOut},
                         {"VERIFY_NAME", c.VerifyName},
                         {"VERIFY_DATE", c.VerifyDate}});
}

void WriteBillStatus(TQXQuery *bill, const QString &status, const QString &verifyName, const QString &verifyDate)
{
    // Only these three columns are assigned, so every other column of the row, in the table and in
    // the dataset, keeps its value.
    updateBillRow(bill, QStringLiteral("STATUS = ?, VERIFY_NAME = ?, VERIFY_DATE = ?"),
                  {SqlTextValue(status), SqlTextValue(verifyName), SqlTextValue(verifyDate)});
    applyInMemory(bill, {{"STATUS", status}, {"VERIFY_NAME", verifyName}, {"VERIFY_DATE", verifyDate}});
}
