// Bills written straight into the live tables for the settlement tests, and a snapshot of every table.
//   X 'BX' 收款单 已结账: A002 3 x 10 (cost price 4), A001 2 x 2.5 discount 1 (cost price 1.5)
//   Y 'BY' 退款单 已结帐: A002 -1 x 10 (cost price 4), stored negative
//   Z 'BZ' 收款单 未结账: one line
#pragma once

#include "BillSettlementUnit.h"
#include "QXFun.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace QXSettlementTest {

inline bool insertBill(const QString &id, const QString &billId, const QString &type, const QString &status, const QVariantList &money)
{
    // money: COST, MONEY, KICKBACK, SHOULD, PAY
    QVariantList args{id, billId, type, status};
    args += money;
    return ExecSql(QXDatabaseName,
                   QStringLiteral("INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, BILL_DATE, "
                                  "BILL_SELL_COST_MONEY, BILL_SELL_MONEY, BILL_SELL_KICKBACK_MONEY, BILL_SELL_SHOULD_MONEY, "
                                  "BILL_SELL_PAY_MONEY, BILL_TEXT_NOTE, CREATE_NAME, CREATE_DATE) "
                                  "VALUES (?, ?, ?, ?, '2008-06-12', ?, ?, ?, ?, ?, '备注', '张三', '2008-06-12')"),
                   args);
}

inline bool insertLine(const QString &bill, int line, const QString &item, const QString &name, const QVariantList &values)
{
    // values: COST_PRICE, NUMBER, PRICE, MONEY, KICKBACK, SHOULD
    QVariantList args{bill, line, item, name};
    args += values;
    return ExecSql(QXDatabaseName,
                   QStringLiteral("INSERT INTO QX_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, "
                                  "MONEY_ITEM_NAME, MONEY_ITEM_UNIT, DETAIL_SELL_COST_PRICE, DETAIL_SELL_NUMBER, DETAIL_SELL_PRICE, "
                                  "DETAIL_SELL_MONEY, DETAIL_SEKICKBACK_MONEY, DETAIL_SELL_SHOULD_MONEY, SELL_NOTE, CREATE_NAME, CREATE_DATE) "
                                  "VALUES (?, ?, '001', ?, ?, '次', ?, ?, ?, ?, ?, ?, '行', '张三', '2008-06-12')"),
                   args);
}

/// X, Y and Z as above; false when a row could not be written.
inline bool insertXYZ()
{
    return insertBill(QStringLiteral("BX"), QStringLiteral("000000000001"), QStringLiteral("收款单"), QStringLiteral("已结账"),
                      {15, 35, 1, 34, 34})
        && insertLine(QStringLiteral("BX"), 1, QStringLiteral("A002"), QStringLiteral("乙"), {4, 3, 10, 30, 0, 30})
        && insertLine(QStringLiteral("BX"), 2, QStringLiteral("A001"), QStringLiteral("甲"), {1.5, 2, 2.5, 5, 1, 4})
        && insertBill(QStringLiteral("BY"), QStringLiteral("000000000002"), QStringLiteral("退款单"), QStringLiteral("已结帐"),
                      {-4, -10, QVariant(), -10, -10})
        && insertLine(QStringLiteral("BY"), 1, QStringLiteral("A002"), QStringLiteral("乙"), {4, -1, 10, -10, 0, -10})
        && insertBill(QStringLiteral("BZ"), QStringLiteral("000000000003"), QStringLiteral("收款单"), QStringLiteral("未结账"),
                      {4, 10, 0, 10, 0})
        && insertLine(QStringLiteral("BZ"), 1, QStringLiteral("A002"), QStringLiteral("乙"), {4, 1, 10, 10, 0, 10});
}

/// X, Y and Z written, then X and Y settled into 2008 on 2008-06-13 (Z stays open); adjust runs between.
/// False when a row could not be written or the settlement did not settle.
inline bool settleXYInto2008(const std::function<bool()> &adjust = {})
{
    if (!insertXYZ() || (adjust && !adjust()))
        return false;
    TBillSettlement::PrepareYear(QStringLiteral("2008"));
    TBillSettlementRequest r;
    r.SettleDate = QStringLiteral("2008-06-13");
    r.Year = QStringLiteral("2008");
    r.DateKey = QStringLiteral("20090105");
    r.UserName = QStringLiteral("张三");
    TBillSettlementCallbacks callbacks;
    callbacks.AskNote = [] { return QStringLiteral("第一次"); };
    return TBillSettlement::Run(r, callbacks).Outcome == TBillSettlementOutcome::Settled;
}

/// Every row of one table, one text per row in key order.
inline QStringList rows(const QString &table, const QString &orderBy = QStringLiteral("rowid"), const QString &where = QString())
{
    QStringList out;
    QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT * FROM %1%2 ORDER BY %3")
                                              .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, orderBy));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

/// Every table with its rows and the schema, for "exactly as before".
inline QStringList snapshot()
{
    QStringList out;
    QStringList tables;
    QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY type, name"));
    while (q.next()) {
        out << q.value(1).toString();
        if (q.value(1).toString().startsWith(QLatin1String("CREATE TABLE")))
            tables << q.value(0).toString();
    }
    for (const QString &t : tables) {
        out << t;
        out += rows(t);
    }
    return out;
}

} // namespace QXSettlementTest
