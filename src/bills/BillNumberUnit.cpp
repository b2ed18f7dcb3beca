// Bill numbers: patterns, reservation rows, the purge and new record ids.
#include "BillNumberUnit.h"

#include "BillTablesUnit.h"
#include "QXClockUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXSqlUnit.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // The loop accepts an empty text, so emptiness is refused here; a blank date part or bill id
    // is never treated as all digits.
    return !text.isEmpty();
}

// The largest serial that fits width digits, 10^width − 1: for width 4 the loop multiplies 1 by 10
// four times to 10000, giving 9999. NextNumber keeps width at most 15, so the product stays within
// qint64.
qint64 serialLimit(int width)
{
    qint64 limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    return limit - 1;
}

// A GLOB pattern of the numbers of one pattern: the date part, then exactly SerialWidth digits.
QString globOf(const TBillNumberPattern &pattern)
{
    // Example: a six-digit date part with width 6 gives the date part followed by six "[0-9]"
    // classes, so a typed number of another length or with letters never matches and never moves
    // the serial.
    QString glob = pattern.DatePart;
    for (int i = 0; i < pattern.SerialWidth; ++i)
        glob += QStringLiteral("[0-9]");
    return glob;
}

bool billIdTaken(const QString &billId)
{
    // Checks both the reservation table and the live headers in one query; LIMIT 1 stops at the
    // first hit, and an empty text means the id is free.
    return !GetSqlText(QXDatabaseName, QStringLiteral("SELECT BILL_ID FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID = ? "
                                                      "UNION ALL SELECT BILL_ID FROM QX_SELL_MASTER_TABLE WHERE BILL_ID = ? LIMIT 1"),
                       {billId, billId})
                .isEmpty();
}

} // namespace

// ---- Pattern ---------------------------------------------------------------------------------------

TBillNumberPattern TBillNumberPattern::For(int billNumberPeriod, const QString &dateKey, const QString &periodText)
{
    TBillNumberPattern p;
    // Period 1 takes YYYYMM of the working date with 6 serial digits, 2 takes YYYY with 7, and any
    // other value the computer's YYYYMMDD with 4; a yearly pattern is thus 4 + 7 = 11 characters
    // long.
    switch (billNumberPeriod) {
    case 1:
        p.DatePart = periodText.left(6);
        p.SerialWidth = 6;
        break;
    case 2:
        p.DatePart = periodText.left(4);
        p.SerialWidth = 7;
        break;
    default:
        p.DatePart = dateKey.left(8);
        p.SerialWidth = 4;
        break;
    }
    return p;
}

TBillNumberPattern TBillNumberPattern::Current(int billNumberPeriod)
{
    const QString dateKey = TQXClock::today().toString(QStringLiteral("yyyyMMdd"));
    // A working date "YYYY-MM-DD" loses its dashes and is cut to "YYYYMM"; a blank or malformed
    // working date falls back to the clock's year and month.
    QString period = QString(WorkDate).remove(QLatin1Char('-')).left(6);
    if (period.size() != 6 || !allDigits(period))
        period = dateKey.left(6);
    return For(billNumberPeriod, dateKey, period);
}

bool TBillNumberPattern::Matches(const QString &billId) const
{
    // Length is checked first, so a prefix match of the wrong size fails; allDigits covers the
    // date part as well as the serial.
    return billId.size() == Length() && billId.startsWith(DatePart) && allDigits(billId);
}

QString TBillNumberPattern::Number(qint64 serial) const
{
    // The serial is zero-padded to SerialWidth, so serial 7 at width 4 gives the date part plus
    // "0007"; a wider serial is not cut, which is why callers stay at or below serialLimit.
    return DatePart + QStringLiteral("%1").arg(serial, SerialWidth, 10, QLatin1Char('0'));
}

// ---- Reservation table ---------------------------------------------------------------------------

QString TBillNumbering::NextNumber(const TBillNumberPattern &pattern)
{
    // The date part goes into the GLOB and the width into serialLimit, so an empty or non-digit
    // date part, or a width outside 1 to 15, is refused first.
    if (!allDigits(pattern.DatePart) || pattern.SerialWidth <= 0 || pattern.SerialWidth > 15)
        throw EQXException(QStringLiteral("单据编号方式\"%1\"不正确").arg(pattern.DatePart));
    const QString highest = GetSqlText(QXDatabaseName,
                                       QStringLiteral("SELECT MAX(BILL_ID) FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID GLOB ?"),
                                       {globOf(pattern)});
    // MAX on text works because every match has the same length and only digits. Example: a
    // highest number ending in "0041" at width 4 yields serial 42; with no matching row the serial
    // starts at 1.
    qint64 serial = highest.isEmpty() ? 1 : highest.mid(pattern.DatePart.size()).toLongLong() + 1;
    const qint64 limit = serialLimit(pattern.SerialWidth);
    // A number an open bill already carries (typed by hand) is passed over, not offered.
    while (serial <= limit && billIdTaken(pattern.Number(serial)))
        ++serial;
    // At width 4 a serial reaching 10000 is refused with BillNumberFullText instead of wrapping to
    // "0000".
    if (serial > limit)
        throw EQXException(BillNumberFullText);
    return pattern.Number(serial);
}

TBillNumberReservation TBillNumbering::Reserve(const TBillNumberPattern &pattern, const QString &userName,
                                               const QString &workDate, const QString &failureText)
{
    TBillNumberReservation r;
    try {
        // The number is computed and its row inserted under the same transaction; commit is
        // reached only when both succeed.
        TQXTransaction transaction;
        const QString billId = NextNumber(pattern);
        const QString rowId = NewTimeStampId(QString(), QXBillTables::NumberReservation, QStringLiteral("BILL_RECORD_ID"));
        ExecSqlChecked(QXDatabaseName,
                       QStringLiteral("INSERT INTO QX_SELL_MASTER_ID_TABLE (BILL_RECORD_ID, BILL_ID, CREATE_NAME, CREATE_DATE) "
                                      "VALUES (?, ?, ?, ?)"),
                       {rowId, billId, SqlTextValue(userName), SqlTextValue(workDate)});
        transaction.commit();
        r.Ok = true;
        r.BillId = billId;
    } catch (const EQXDatabaseError &) {
        r.Message = failureText;
    } catch (const EQXException &e) {
        r.Message = e.message();
    }
    return r;
}

bool TBillNumbering::MoveReservation(const QString &reservedId, const QString &billId)
{
    // No reservation, or a number saved unchanged, needs no update and counts as success.
    if (reservedId.isEmpty() || reservedId == billId)
        return true;
    // ExecSql's result is returned as it is: false leaves the row on its old number.
    return ExecSql(QXDatabaseName, QStringLiteral("UPDATE QX_SELL_MASTER_ID_TABLE SET BILL_ID = ? WHERE BILL_ID = ?"),
                   {billId, reservedId});
}

TBillNumbering::TRelease TBillNumbering::Release(const QString &reservedId)
{
    // Nothing reserved counts as released.
    if (reservedId.isEmpty())
        return TRelease::Released;
    try {
        // The neighbours are worked out as whole numbers, as the reserved number is all digits.
        if (allDigits(reservedId) && reservedId.size() <= 15) {
            const qint64 n = reservedId.toLongLong();
            const QString a = QString::number(n + 1);
            const QString b = QString::number(n + 2);
            if (!GetSqlText(QXDatabaseName, QStringLiteral("SELECT BILL_ID FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID = ? OR BILL_ID = ?"),
                            {a, b})
                     .isEmpty())
                return TRelease::Refused;
        }
        ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID = ?"), {reservedId});
        return TRelease::Released;
    } catch (const EQXException &) {
        return TRelease::Failed;
    }
}

void TBillNumbering::BillDeleted(const QString &billId)
{
    // A blank id is skipped, so deleting a bill saved without a number touches no row; a failing
    // delete throws into the caller's transaction.
    if (billId.trimmed().isEmpty())
        return;
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID = ?"), {billId});
}

int TBillNumbering::Purge(const QDate &today)
{
    // The highest number of each month (12 digits: the daily and monthly forms) and of each year
    // (11 digits) stays, so no serial starts again; a purged day lies 160 days back and is never
    // numbered again.
    const QString sql = QStringLiteral(
        "DELETE FROM QX_SELL_MASTER_ID_TABLE WHERE CREATE_DATE <= ? AND BILL_ID NOT IN ("
        "SELECT MAX(BILL_ID) FROM QX_SELL_MASTER_ID_TABLE WHERE length(BILL_ID) = 12 AND BILL_ID NOT GLOB '*[^0-9]*' "
        "GROUP BY substr(BILL_ID, 1, 6) "
        "UNION ALL SELECT MAX(BILL_ID) FROM QX_SELL_MASTER_ID_TABLE WHERE length(BILL_ID) = 11 AND BILL_ID NOT GLOB '*[^0-9]*' "
        "GROUP BY substr(BILL_ID, 1, 4))");
    TQXTransaction transaction;
    // The cutoff is today less BillNumberKeepDays; rows on or before it go unless the subquery
    // keeps them as the highest of their month or year.
    const int dropped = ExecSqlChecked(QXDatabaseName, sql, {SqlDateValue(today.addDays(-BillNumberKeepDays))});
    transaction.commit();
    return dropped;
}

QString TBillNumbering::NewBillRecordId()
{
    return NewTimeStampId(QStringLiteral("B"), QXBillTables::Master, QStringLiteral("BILL_RECORD_ID"));
}

QString TBillNumbering::NewTimeStampId(const QString &prefix, const QString &table, const QString &column)
{
    // Table and column are spliced into the SQL text, so both must pass IsSqlIdentifier; the
    // message names only the table.
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(column))
        throw EQXException(QStringLiteral("表名\"%1\"不正确").arg(table));
    // Ids given out but not saved yet count as taken too: two ids made in the same second differ. Only the ids
    // themselves count, not everything before the last one, so a clock set back still finds free values.
    static QHash<QString, QSet<QString>> given;
    // One set per table, column and prefix, kept for the life of the process and never pruned.
    QSet<QString> &mine = given[table + QLatin1Char('.') + column + QLatin1Char('.') + prefix];
    const QString probe = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, column);
    // A value counts as taken when this process handed it out before or the column already holds
    // it.
    const QString id = FreeTimeStampId(prefix, [&](const QString &value) {
        return mine.contains(value) || OpenSql(QXDatabaseName, probe, {value}).next();
    });
    // Recorded at once, so a second call in the same second gets another id even if this one is
    // never saved.
    mine.insert(id);
    return id;
}

// ---- Session of a bill entry window -----------------------------------------------------------------

TBillNumberReservation TBillNumberSession::NewBill()
{
    // A previous reservation is forgotten, not released; its row stays in the table.
    m_reserved.clear();
    m_newBill = true;
    // Without automatic numbering the result is Ok with an empty BillId, and m_newBill stays set.
    if (!AutoBillID)
        return {true, QString(), QString()};
    TBillNumberReservation r = TBillNumbering::Reserve(Pattern, UserName, WorkDate);
    if (r.Ok)
        m_reserved = r.BillId;
    else
        m_newBill = false;
    return r;
}

void TBillNumberSession::KeepNumber()
{
    m_reserved.clear();
}

QString TBillNumberSession::Saved(const QString &billId)
{
    // A blank or whitespace-only number is refused whatever AutoBillID says, and the session's
    // state is left as it was.
    if (billId.trimmed().isEmpty())
        return BillNumberMissingText;
    // Only the first save of a new automatic bill with a changed number moves the row; m_reserved
    // follows only when the move succeeded.
    if (AutoBillID && m_newBill && !m_reserved.isEmpty() && billId != m_reserved) {
        if (TBillNumbering::MoveReservation(m_reserved, billId))
            m_reserved = billId;
    }
    // From here on later saves and Cancel leave the reservation row alone.
    m_newBill = false;
    return QString();
}

TBillNumbering::TRelease TBillNumberSession::Cancel()
{
    // With nothing to release the answer is Released, and the new-bill flag is cleared.
    if (!AutoBillID || !m_newBill || m_reserved.isEmpty()) {
        m_newBill = false;
        return TBillNumbering::TRelease::Released;
    }
    const TBillNumbering::TRelease r = TBillNumbering::Release(m_reserved);
    // On Refused or Failed the reservation and the new-bill flag are kept, so the window can keep
    // the bill open or try again.
    if (r == TBillNumbering::TRelease::Released) {
        m_reserved.clear();
        m_newBill = false;
    }
    return r;
}

TBillNumberReservation TBillNumberSession::Copy()
{
    if (!AutoBillID)
        return {true, QString(), QString()};
    // The copy's number is not stored in m_reserved; a database failure reports
    // BillNumberCopyErrorText.
    return TBillNumbering::Reserve(Pattern, UserName, WorkDate, BillNumberCopyErrorText);
}

void TBillNumberSession::BillDeleted(const QString &billId)
{
    // The reservation row is deleted only under automatic numbering; failures throw into the
    // caller's transaction.
    if (AutoBillID)
        TBillNumbering::BillDeleted(billId);
    // Once the bill carrying this session's reservation is gone, there is nothing left to move or
    // release.
    if (billId == m_reserved) {
        m_reserved.clear();
        m_newBill = false;
    }
}
