// The header totals of a bill, worked out from its stored lines with one rule, and the deletions that
// keep header, lines and number reservation together.
//
// Totals (after a save and after a line delete alike, whatever columns a grid shows):
//   BILL_SELL_MONEY          = sum of DETAIL_SELL_MONEY          (unrounded)
//   BILL_SELL_KICKBACK_MONEY = sum of DETAIL_SEKICKBACK_MONEY    (unrounded)
//   BILL_SELL_SHOULD_MONEY   = RoundToText(money − kickback, '费用单据')
//   BILL_SELL_COST_MONEY     = RoundToText(sum of DETAIL_SELL_NUMBER × DETAIL_SELL_COST_PRICE, '费用单据')
// The lines are summed as stored, so a refund's totals come out negative like its lines.
#pragma once

#include "BillCalcUnit.h"

#include <QList>
#include <QString>

class TQXQuery;

struct TBillTotals
{
    double CostMoney = 0;
    double Money = 0;
    double KickbackMoney = 0;
    double ShouldMoney = 0;
};

/// One stored line as the totals read it.
struct TBillLineValues
{
    double Number = 0;
    double CostPrice = 0;
    double Money = 0;
    double Kickback = 0;
};

/// The rule itself over a bill's lines.
TBillTotals ComputeBillTotals(const QList<TBillLineValues> &lines, const TBillMoneyFormat &bill);
/// The bill's stored lines, without the line being saved (excludedLine; a negative number keeps all).
QList<TBillLineValues> ReadBillLineValues(const QString &billRecordId, double excludedLine = -1);
/// The totals of the bill's lines as stored in QX_SELL_DETAIL_TABLE.
TBillTotals ReadBillTotals(const QString &billRecordId, const TBillMoneyFormat &bill);
/// Writes the totals into the bill's header row (inside the caller's transaction); throws
/// EQXDatabaseError on failure.
void WriteBillTotals(const QString &billRecordId, const TBillTotals &totals);
/// Puts the totals into the current record of a header dataset (which must be in edit or insert state);
/// the caller saves it.
void ApplyBillTotals(TQXQuery *header, const TBillTotals &totals);

/// Deletes one line of a bill and writes the header totals of the remaining lines, in one transaction.
/// The bill keeps its number. Returns the new totals; throws EQXDatabaseError (nothing changed).
TBillTotals DeleteBillLine(const QString &billRecordId, double detailRecordId, const TBillMoneyFormat &bill);
/// Deletes a bill with its lines in one transaction; with releaseNumber its number's reservation row
/// goes too. Throws EQXDatabaseError (nothing changed).
void DeleteBillWithLines(const QString &billRecordId, const QString &billId, bool releaseNumber);
