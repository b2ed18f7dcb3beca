// The day-end settlement as one transaction, set-based: a few statements whatever the number of bills.
#include "BillSettlementUnit.h"

#include "BillNumberUnit.h"
#include "BillTablesUnit.h"
#include "QXClockUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXFunMoney.h"
#include "QXGuardUnit.h"
#include "QXSqlUnit.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Two placeholders bound by checkedOutArgs in this order; every statement using the condition must
// put both values at the matching place among its parameters.
const QString CheckedOutCondition = QStringLiteral("STATUS IN (?, ?)");

QVariantList checkedOutArgs()
{
    return {BillStatusCheckedOut, BillStatusCheckedOutVariant};
}

QStringList tableColumns(const QString &table)
{
    QStringList names;
    QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

/// The source's columns, in its order, that the target has under exactly the same name: a row copied
/// by column name. Names come from the schema and are checked before they go into a statement.
QStringList sharedColumns(const QString &source, const QString &target, const QString &except = QString())
{
    const QStringList targetColumns = tableColumns(target);
    QStringList shared;
    for (const QString &name : tableColumns(source)) {
        // The excepted column, such as SUM_RECORD_ID, is left out so the caller can supply it
        // itself.
        if (name == except || !targetColumns.contains(name))
            continue;
        // The names are spliced into INSERT text, so each one must pass IsSqlIdentifier.
        if (!IsSqlIdentifier(name))
            throw EQXDatabaseError(QStringLiteral("%1: unexpected column name").arg(source), 0);
        shared.append(name);
    }
    if (shared.isEmpty())
        throw EQXDatabaseError(QStringLiteral("%1 and %2 share no column").arg(source, target), 0);
    return shared;
}

void checkDateKey(const QString &dateKey)
{
    // Exactly eight digits, as in YYYYMMDD: the key is both a query parameter and the prefix of
    // the new id.
    static const QRegularExpression re(QStringLiteral("^[0-9]{8}$"));
    if (!re.match(dateKey).hasMatch())
        throw EQXException(QStringLiteral("日结编号的日期\"%1\"不正确").arg(dateKey));
}

double sumValue(const QVariant &v)
{
    // A SUM over no rows, or over NULLs only, is NULL and counts as 0.
    return v.isNull() ? 0.0 : MoneyTextToFloat(v.toString());
}

QVariant roundedValue(const QVariant &sum, const TBillMoneyFormat &format)
{
    // The sum is rounded as text with the bill's decimals and rounding mode, then turned back into
    // a number for binding.
    return MoneyTextToFloat(RoundToText(sumValue(sum), format.Decimals, format.RoundMode));
}

} // namespace

QString TBillSettlement::NextSumRecordId(const QString &dateKey)
{
    checkDateKey(dateKey);
    // Only ten-character ids of this day whose last two characters are digits count toward the
    // serial.
    const QString highest = GetSqlText(QXDatabaseName,
                                       QStringLiteral("SELECT MAX(substr(SUM_RECORD_ID, 9, 2)) FROM QX_SELL_SUM_MASTER_TABLE "
                                                      "WHERE substr(SUM_RECORD_ID, 1, 8) = ? AND length(SUM_RECORD_ID) = 10 "
                                                      "AND substr(SUM_RECORD_ID, 9, 2) GLOB '[0-9][0-9]'"),
                                       {dateKey});
    // A highest suffix "07" gives "08"; "99" gives 100, which is refused below with an empty
    // string.
    const int next = highest.isEmpty() ? 1 : highest.toInt() + 1;
    if (next > 99)
        return QString();
    return dateKey + QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
}

QString TBillSettlement::CheckSerial(const QString &dateKey)
{
    // The full message when the day has used all 99 settlements, otherwise empty.
    return NextSumRecordId(dateKey).isEmpty() ? SettlementSerialFullText : QString();
}

void TBillSettlement::PrepareYear(const QString &year)
{
    PrepareDataYear(year);
}

TBillSettlementResult TBillSettlement::Run(const TBillSettlementRequest &request, const TBillSettlementCallbacks &callbacks)
{
    TBillSettlementResult result;
    // Progress is optional; phase 1 is archiving, 2 the sums, 3 the item rows.
    const auto progress = [&](int phase, int position, int max) {
        if (callbacks.Progress)
            callbacks.Progress(phase, position, max);
    };

    try {
        const QString yearMaster = YearMasterTableName(request.Year);
        const QString yearDetail = YearDetailTableName(request.Year);
        TQXTransaction transaction;

        const int bills = static_cast<int>(GetSqlNumber(
            QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE WHERE ") + CheckedOutCondition, checkedOutArgs()));
        // With no checked-out bill the run returns before anything is written.
        if (bills == 0) {
            result.Outcome = TBillSettlementOutcome::NoBills;
            return result;
        }
        const QString sumId = NextSumRecordId(request.DateKey);
        // The 100th settlement of one day is refused.
        if (sumId.isEmpty())
            throw EQXException(SettlementSerialFullText);
        progress(1, 0, bills);

        // The settlement row; the sums and the note follow once the bills are archived.
        ExecSqlChecked(QXDatabaseName,
                       QStringLiteral("INSERT INTO QX_SELL_SUM_MASTER_TABLE (SUM_RECORD_ID, SUM_DATE, CREATE_NAME, CREATE_DATE) "
                                      "VALUES (?, ?, ?, ?)"),
                       {sumId, request.SettleDate, SqlTextValue(request.UserName), request.SettleDate});

        // A bill archived before and live again is archived anew: its old header and lines go.
        const QString settledLive = QStringLiteral("SELECT BILL_RECORD_ID FROM QX_SELL_MASTER_TABLE WHERE ") + CheckedOutCondition;
        // A bill archived before and checked out again loses its old copy in both year tables,
        // matched by BILL_RECORD_ID, before being copied anew.
        ExecSqlChecked(QXDatabaseName,
                       QStringLiteral("DELETE FROM %1 WHERE BILL_RECORD_ID IN (%2)").arg(yearDetail, settledLive), checkedOutArgs());
        ExecSqlChecked(QXDatabaseName,
                       QStringLiteral("DELETE FROM %1 WHERE BILL_RECORD_ID IN (%2)").arg(yearMaster, settledLive), checkedOutArgs());

        // SUM_RECORD_ID is excluded from the copied columns and bound first as the new id; the two
        // status values follow for the WHERE.
        const QString headerColumns = sharedColumns(QXBillTables::Master, yearMaster, QStringLiteral("SUM_RECORD_ID")).join(QLatin1Char(','));
        QVariantList headerArgs{sumId};
        headerArgs += checkedOutArgs();
        ExecSqlChecked(QXDatabaseName,
                       QStringLiteral("INSERT INTO %1 (SUM_RECORD_ID,%2) SELECT ?,%2 FROM QX_SELL_MASTER_TABLE WHERE %3 ORDER BY BILL_RECORD_ID")
                           .arg(yearMaster, headerColumns, CheckedOutCondition),
                       headerArgs);

        // Picks the bills archived by this settlement; every later statement built on it binds
        // sumId.
        const QString ofThisSettlement = QStringLiteral("SELECT BILL_RECORD_ID FROM %1 WHERE SUM_RECORD_ID = ?").arg(yearMaster);
        const QString lineColumns = sharedColumns(QXBillTables::Detail, yearDetail).join(QLatin1Char(','));
        ExecSqlChecked(QXDatabaseName,
                       QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID IN (%3) "
                                      "ORDER BY BILL_RECORD_ID, DETAIL_RECORD_ID")
                           .arg(yearDetail, lineColumns, ofThisSettlement),
                       {sumId});
        progress(1, bills, bills);

        // The five sums as the database adds them, unrounded; refunds count with their sign.
        progress(2, 0, 1);
        // The same sumId is bound twice: once for the subquery over the year headers, once to pick
        // the settlement row.
        ExecSqlChecked(QXDatabaseName,
                       QStringLiteral("UPDATE QX_SELL_SUM_MASTER_TABLE SET "
                                      "(BILL_SELL_COST_MONEY, BILL_SELL_MONEY, BILL_SELL_KICKBACK_MONEY, BILL_SELL_SHOULD_MONEY, "
                                      "BILL_SELL_PAY_MONEY) = (SELECT SUM(BILL_SELL_COST_MONEY), SUM(BILL_SELL_MONEY), "
                                      "SUM(BILL_SELL_KICKBACK_MONEY), SUM(BILL_SELL_SHOULD_MONEY), SUM(BILL_SELL_PAY_MONEY) "
                                      "FROM %1 WHERE SUM_RECORD_ID = ?) WHERE SUM_RECORD_ID = ?")
                           .arg(yearMaster),
                       {sumId, sumId});
        progress(2, 1, 1);
        // The note is asked for inside the open transaction, after the sums; without a callback it
        // is empty.
        const QString note = callbacks.AskNote ? callbacks.AskNote() : QString();
        ExecSqlChecked(QXDatabaseName, QStringLiteral("UPDATE QX_SELL_SUM_MASTER_TABLE SET SUM_NOTE = ? WHERE SUM_RECORD_ID = ?"),
                       {SqlTextValue(note), sumId});

        // One row per category, item code, name and unit; cost and gain rounded, the rest stored raw.
        QSqlQuery groups = OpenSql(
            QXDatabaseName,
            // A line without a cost price costs 0, as in the bill's own totals, so its whole amount counts as gain.
            QStringLiteral("SELECT MONEY_TYPE_ID, MONEY_ITEM_ID, MONEY_ITEM_NAME, MONEY_ITEM_UNIT, "
                           "SUM(%3 * %4), SUM(%5 - %3 * %4), "
                           "SUM(DETAIL_SELL_NUMBER), SUM(DETAIL_SELL_MONEY), SUM(DETAIL_SEKICKBACK_MONEY), SUM(DETAIL_SELL_SHOULD_MONEY) "
                           "FROM %1 WHERE BILL_RECORD_ID IN (%2) "
                           "GROUP BY MONEY_TYPE_ID, MONEY_ITEM_ID, MONEY_ITEM_NAME, MONEY_ITEM_UNIT "
                           "ORDER BY MONEY_TYPE_ID, MONEY_ITEM_ID, MONEY_ITEM_NAME, MONEY_ITEM_UNIT")
                .arg(yearDetail, ofThisSettlement, SqlIfNullZero(QStringLiteral("DETAIL_SELL_COST_PRICE")),
                     SqlIfNullZero(QStringLiteral("DETAIL_SELL_NUMBER")), SqlIfNullZero(QStringLiteral("DETAIL_SELL_SHOULD_MONEY"))),
            {sumId});
        // All groups are read into memory and the query is finished before the inserts, so the
        // reading statement is closed before writing begins.
        QList<QVariantList> rows;
        while (groups.next()) {
            QVariantList row;
            // Columns 0 to 3 are the group keys, 4 the cost, 5 the gain, 6 to 9 the raw sums.
            for (int c = 0; c < 10; ++c)
                row.append(groups.value(c));
            rows.append(row);
        }
        groups.finish();
        progress(3, 0, static_cast<int>(rows.size()));
        // The counter only grows, so the ids of one settlement never repeat.
        const QString stamp = TQXClock::now().toString(QStringLiteral("yyMMddhhmmss"));
        int counter = 0;
        for (const QVariantList &row : rows) {
            // Ids are the time stamp plus an unpadded counter: stamp + "1" up to stamp + "10" and
            // beyond.
            ++counter;
            // Example: cost price 2, number 3 and should amount 10 give cost 6 and gain 4; only
            // these two are rounded.
            ExecSqlChecked(QXDatabaseName,
                           QStringLiteral("INSERT INTO QX_SELL_SUM_DETAIL_TABLE (SUM_RECORD_ID, DETAIL_RECORD_ID, MONEY_TYPE_ID, "
                                          "MONEY_ITEM_ID, MONEY_ITEM_NAME, MONEY_ITEM_UNIT, DETAIL_SELL_COST_MONEY, DETAIL_SELL_GAIN_MONEY, "
                                          "NDETAIL_SELL_NUMBER, NDETAIL_SELL_MONEY, NDETAIL_SEKICKBACK_MONEY, NDETAIL_SELL_SHOULD_MONEY, "
                                          "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {sumId, stamp + QString::number(counter), row[0], row[1], row[2], row[3],
                            roundedValue(row[4], request.Bill), roundedValue(row[5], request.Bill), row[6], row[7], row[8], row[9],
                            SqlTextValue(request.UserName), request.SettleDate});
            progress(3, counter, static_cast<int>(rows.size()));
        }

        // The settled bills leave the live tables, and with them every line whose bill is gone.
        ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID IN (%1)").arg(ofThisSettlement),
                       {sumId});
        // Every live line whose header is gone leaves, including lines left over from earlier
        // deletes.
        ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID NOT IN "
                                                      "(SELECT BILL_RECORD_ID FROM QX_SELL_MASTER_TABLE)"));

        transaction.commit();
        result.Outcome = TBillSettlementOutcome::Settled;
        result.SumRecordID = sumId;
        result.Bills = bills;
        // Items is the number of item rows written.
        result.Items = counter;
    } catch (const EQXAbort &) {
        // An abort is passed on to the caller untouched.
        throw;
    } catch (const EQXException &e) {
        // The result is reset, so a failed run reports no outcome, id or counts, only the message.
        result = TBillSettlementResult();
        result.Detail = e.message();
    }
    return result;
}

int TBillSettlement::PurgeReservations(const QDate &today)
{
    try {
        return TBillNumbering::Purge(today);
    } catch (const EQXException &) {
        // -1 marks a failed purge; 0 means the purge ran and dropped nothing.
        return -1;
    }
}
