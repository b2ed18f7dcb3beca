// Header totals from the stored lines; deleting a line or a whole bill.
#include "BillTotalsUnit.h"

#include "BillNumberUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXFunMoney.h"
#include "QXQueryUnit.h"

#include <QSqlQuery>

namespace {

double rounded(double value, const TBillMoneyFormat &bill)
{
    // Rounds by going through the text form, so the stored double equals what RoundToText gives
    // for the bill's decimals and mode.
    return MoneyTextToFloat(RoundToText(value, bill.Decimals, bill.RoundMode));
}

} // namespace

// Money and kickback stay as unrounded sums; only the owed and cost amounts are rounded. No lines
// gives all zeros. Example: lines (2 × 1.25, money 3, kickback 0.5) and (1 × 0.5, money 1,
// kickback 0) give Money 4, Kickback 0.5, ShouldMoney 3.5 and CostMoney 3.
TBillTotals ComputeBillTotals(const QList<TBillLineValues> &lines, const TBillMoneyFormat &bill)
{
    TBillTotals t;
    double cost = 0;
    for (const TBillLineValues &line : lines) {
        t.Money += line.Money;
        t.KickbackMoney += line.Kickback;
        // Cost is worked out per line from quantity and cost price; no stored line amount is read
        // for it.
        cost += line.Number * line.CostPrice;
    }
    t.ShouldMoney = rounded(t.Money - t.KickbackMoney, bill);
    t.CostMoney = rounded(cost, bill);
    return t;
}

QList<TBillLineValues> ReadBillLineValues(const QString &billRecordId, double excludedLine)
{
    // With the default of -1 every line is kept, as long as line ids are not negative. ORDER BY
    // fixes the order of the sum, so repeated reads add the doubles in the same order.
    QSqlQuery q = OpenSql(QXDatabaseName,
                          QStringLiteral("SELECT DETAIL_SELL_NUMBER, DETAIL_SELL_COST_PRICE, DETAIL_SELL_MONEY, DETAIL_SEKICKBACK_MONEY "
                                         "FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = ? AND DETAIL_RECORD_ID <> ? "
                                         "ORDER BY DETAIL_RECORD_ID"),
                          {billRecordId, excludedLine});
    QList<TBillLineValues> lines;
    while (q.next())
        lines.append({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    return lines;
}

TBillTotals ReadBillTotals(const QString &billRecordId, const TBillMoneyFormat &bill)
{
    return ComputeBillTotals(ReadBillLineValues(billRecordId), bill);
}

void WriteBillTotals(const QString &billRecordId, const TBillTotals &totals)
{
    ExecSqlChecked(QXDatabaseName,
                   QStringLiteral("UPDATE QX_SELL_MASTER_TABLE SET BILL_SELL_COST_MONEY = ?, BILL_SELL_MONEY = ?, "
                                  "BILL_SELL_KICKBACK_MONEY = ?, BILL_SELL_SHOULD_MONEY = ? WHERE BILL_RECORD_ID = ?"),
                   {totals.CostMoney, totals.Money, totals.KickbackMoney, totals.ShouldMoney, billRecordId});
}

void ApplyBillTotals(TQXQuery *header, const TBillTotals &totals)
{
    // Writes the same four columns as WriteBillTotals, so a header saved from a dataset gets the
    // same values as one updated in place.
    header->FieldByName(QStringLiteral("BILL_SELL_COST_MONEY"))->SetAsFloat(totals.CostMoney);
    header->FieldByName(QStringLiteral("BILL_SELL_MONEY"))->SetAsFloat(totals.Money);
    header->FieldByName(QStringLiteral("BILL_SELL_KICKBACK_MONEY"))->SetAsFloat(totals.KickbackMoney);
    header->FieldByName(QStringLiteral("BILL_SELL_SHOULD_MONEY"))->SetAsFloat(totals.ShouldMoney);
}

TBillTotals DeleteBillLine(const QString &billRecordId, double detailRecordId, const TBillMoneyFormat &bill)
{
    TQXTransaction transaction;
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = ? AND DETAIL_RECORD_ID = ?"),
                   {billRecordId, detailRecordId});
    // The totals are read after the delete and inside the same transaction, so they already leave
    // out the removed line.
    const TBillTotals totals = ReadBillTotals(billRecordId, bill);
    WriteBillTotals(billRecordId, totals);
    transaction.commit();
    return totals;
}

void DeleteBillWithLines(const QString &billRecordId, const QString &billId, bool releaseNumber)
{
    TQXTransaction transaction;
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = ?"), {billRecordId});
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = ?"), {billRecordId});
    // The reservation is released inside the transaction, so a failure there also keeps the bill
    // and its lines.
    if (releaseNumber)
        TBillNumbering::BillDeleted(billId);
    transaction.commit();
}
