// The day-end settlement without widgets: every checked-out bill moves with its lines into the archive
// pair of the settlement's year under one new settlement row, with the summed amounts, the note and one
// row of totals per charge item; the settled bills and the orphaned lines leave the live tables.
//
// The year's tables and its data-year row are made first, in their own transaction (they stay when the
// run finds nothing to settle). Everything from selecting the bills to sweeping the orphan lines is one
// transaction: any failure leaves every table as it was. The window asks for the note in the middle of the
// run, as the user expects it after the totals, through a callback; the purge of old bill-number
// reservations runs only after the commit.
//
// Use:
//     TBillSettlementRequest r;  r.SettleDate = "2008-06-13"; r.Year = "2008"; r.DateKey = "20090105"; ...
//     const QString refused = TBillSettlement::CheckSerial(r.DateKey);   // before anything is written
//     TBillSettlement::PrepareYear(r.Year);                              // throws on failure
//     const TBillSettlementResult done = TBillSettlement::Run(r, callbacks);
#pragma once

#include "BillCalcUnit.h"

#include <QDate>
#include <QString>

#include <functional>

/// Messages of the settlement, shown by the windows as they stand.
inline const QString SettlementNoBillText = QStringLiteral("没有找到未日结的状态是 已结账 的费用单据");
inline const QString SettlementYearErrorText = QStringLiteral("日结表建立过程发生错误");
inline const QString SettlementErrorText = QStringLiteral("日结过程发生错误");
inline const QString SettlementSerialFullText = QStringLiteral("日结编号字段的编号已用完,不能生成新的编号");

/// What one settlement needs.
struct TBillSettlementRequest
{
    /// The date chosen, "YYYY-MM-DD": SUM_DATE and CREATE_DATE of the rows written.
    QString SettleDate;
    /// The data year (four digits) whose archive pair receives the bills.
    QString Year;
    /// "YYYYMMDD" that prefixes SUM_RECORD_ID: the working date when the bill list was shown.
    QString DateKey;
    /// CREATE_NAME of the rows written.
    QString UserName;
    /// Cost and gain of the per-item rows are rounded with this ('费用单据').
    TBillMoneyFormat Bill;
};

/// What the run asks its window for while it works.
struct TBillSettlementCallbacks
{
    /// The note, asked after the totals (the note dialog); '' when not set.
    std::function<QString()> AskNote;
    /// Phase 1 bills, 2 totals, 3 per-item rows; position of max within the phase.
    std::function<void(int phase, int position, int max)> Progress;
};

enum class TBillSettlementOutcome {
    Settled,
    /// No bill in status '已结账'/'已结帐': nothing written.
    NoBills,
    /// Rolled back; every table as before.
    Failed,
};

struct TBillSettlementResult
{
    TBillSettlementOutcome Outcome = TBillSettlementOutcome::Failed;
    /// The new SUM_RECORD_ID when Settled.
    QString SumRecordID;
    int Bills = 0;
    int Items = 0;
    /// The engine's text of a failure (for the log; the window shows SettlementErrorText).
    QString Detail;
};

class TBillSettlement
{
public:
    /// The next SUM_RECORD_ID under the date key: the key and a two-digit serial one above the highest
    /// stored under it; '' when the serial would pass 99 (refused, never wrapped).
    static QString NextSumRecordId(const QString &dateKey);
    /// '' when a settlement can be numbered under the date key, else the message that refuses it.
    static QString CheckSerial(const QString &dateKey);
    /// The year's two archive tables and its data-year row, in one transaction of their own. Throws
    /// EQXException for a year that is not four digits and EQXDatabaseError when the database refuses.
    static void PrepareYear(const QString &year);
    /// The settlement as one transaction (see above). A database failure, a bad year or date key and a full
    /// serial give Failed, with the tables as before. A silent abort or another error from a callback rolls
    /// back as well and goes on to the caller.
    static TBillSettlementResult Run(const TBillSettlementRequest &request, const TBillSettlementCallbacks &callbacks = {});
    /// After a settlement: drops the old bill-number reservations (TBillNumbering::Purge). Returns the rows
    /// dropped, -1 when it failed (a failed purge is not reported; it runs again next time).
    static int PurgeReservations(const QDate &today);
};
