// Bill numbers: the automatic patterns, the reservation rows of QX_SELL_MASTER_ID_TABLE and the
// record ids of new bills.
//
// An automatic number is a date part and a zero-padded serial, digits only:
//   daily   (BillNumberPeriod 0, and any unknown value): YYYYMMDD of the computer's date + 4 digits (12)
//   monthly (1): YYYYMM of the working date + 6 digits (12)
//   yearly  (2): YYYY of the working date + 7 digits (11)
// The next serial is one above the highest reserved number of the same pattern and date part; a typed
// number of another form never moves it, and a number an open bill already carries is passed over.
// A serial past its width is refused, never wrapped.
//
// A reservation row is written the moment a number is shown (新单, 单据复制) and stays until the bill
// carrying it is deleted, or the purge after a settlement drops it 160 days later; so a number once shown
// is never offered twice. Deleting a line keeps it. The purge keeps the row with the highest number of
// each month (12-digit forms) and each year (11-digit form), so a monthly or yearly serial does not start
// again; a purged day lies 160 days back and is never numbered again.
//
// TBillNumberSession is what the bill entry window keeps: it reserves on 新单, moves the row when the
// number was changed before the first save, releases it on 取消 unless a higher neighbour is reserved.
#pragma once

#include <QDate>
#include <QString>

/// Messages of the numbering, shown by the windows as they stand.
inline const QString BillNumberCreateErrorText = QStringLiteral("单据编号建立错误");
inline const QString BillNumberCopyErrorText = QStringLiteral("数据复制过程发生错误");
inline const QString BillNumberCancelRefusedText = QStringLiteral("有别该单据编号大的单据，不能取消该单据");
inline const QString BillNumberProcessErrorText = QStringLiteral("数据处理发生错误");
inline const QString BillNumberFullText = QStringLiteral("单据编号已用完,不能生成新的单据编号");
inline const QString BillNumberMissingText = QStringLiteral("必须有单据编号");

/// Days a reservation row is kept after its working date before the purge may drop it.
constexpr int BillNumberKeepDays = 160;

/// The automatic number pattern of one period.
struct TBillNumberPattern
{
    /// "YYYYMMDD", "YYYYMM" or "YYYY".
    QString DatePart;
    int SerialWidth = 4;

    int Length() const { return static_cast<int>(DatePart.size()) + SerialWidth; }
    /// The pattern of BillNumberPeriod: dateKey is "YYYYMMDD" of the computer's date, periodText
    /// "YYYYMM" of the working date (the window fixes both when it is shown).
    static TBillNumberPattern For(int billNumberPeriod, const QString &dateKey, const QString &periodText);
    /// The pattern for the clock's date and the working date WorkDate ("YYYY-MM-DD") now.
    static TBillNumberPattern Current(int billNumberPeriod);
    /// True when the number is of this pattern: the date part followed by SerialWidth digits.
    bool Matches(const QString &billId) const;
    /// The number with the given serial.
    QString Number(qint64 serial) const;
};

/// What reserving a number gave.
struct TBillNumberReservation
{
    bool Ok = false;
    QString BillId;
    /// Set when !Ok: the message the window shows (the overflow text, or the Part's failure text).
    QString Message;
};

/// The reservation table as a service; every call runs on "QXChargeDataBase".
class TBillNumbering
{
public:
    /// The number the next reservation of the pattern gets. Throws EQXException with
    /// BillNumberFullText when the serial would pass its width.
    static QString NextNumber(const TBillNumberPattern &pattern);
    /// Reserves the next number for the user (CREATE_NAME) and working date (CREATE_DATE) in one
    /// transaction. On failure nothing is written and Message says why: BillNumberFullText, or
    /// failureText for a database failure.
    static TBillNumberReservation Reserve(const TBillNumberPattern &pattern, const QString &userName,
                                          const QString &workDate,
                                          const QString &failureText = BillNumberCreateErrorText);
    /// Moves a reservation row to the number the bill was saved with; false when the row could not be
    /// changed (it keeps its old number).
    static bool MoveReservation(const QString &reservedId, const QString &billId);

    enum class TRelease { Released, Refused, Failed };
    /// Gives back the number of a new bill that is cancelled: refused while the number one or two above
    /// it is reserved (a later bill was begun), else its row is deleted. Failed on a database error.
    static TRelease Release(const QString &reservedId);
    /// The bill carrying the number was deleted: its reservation row goes. Runs inside the caller's
    /// transaction; throws EQXDatabaseError on failure.
    static void BillDeleted(const QString &billId);
    /// Drops the rows whose CREATE_DATE is on or before today less BillNumberKeepDays, except the row
    /// with the highest number of each month and year (see above). Returns the rows dropped.
    static int Purge(const QDate &today);

    /// A new bill's record id: "B" and the time stamp yymmddhhnnss of the clock, moved on by seconds
    /// past any id an open bill has or this process already gave out.
    static QString NewBillRecordId();
    /// The time stamp yymmddhhnnss (after the prefix) of the clock, moved on by seconds past a value
    /// already in the column or already given out by this process for the same table and prefix.
    static QString NewTimeStampId(const QString &prefix, const QString &table, const QString &column);
};

/// The numbering state of one bill entry window.
class TBillNumberSession
{
public:
    /// Automatic numbering on (SYS_ID_TABLE '收费单据' = '是').
    bool AutoBillID = false;
    TBillNumberPattern Pattern;
    QString UserName;
    QString WorkDate;

    /// The number reserved by the last 新单; cleared by 增行 and 编辑.
    QString ReservedBillID() const { return m_reserved; }
    bool NewBillStarted() const { return m_newBill; }

    /// 新单: with AutoBillID reserves a number (Ok with an empty BillId without it).
    TBillNumberReservation NewBill();
    /// 增行 and 编辑: the number now belongs to the bill; a cancel no longer releases it.
    void KeepNumber();
    /// 保存 of the header with this number: a changed number of a new bill moves its reservation; later
    /// changes are not carried into the row. Without AutoBillID a blank number is refused with
    /// BillNumberMissingText (returned; empty when the number may be saved).
    QString Saved(const QString &billId);
    /// 取消: releases the number of a new bill (Released also when there is nothing to release).
    TBillNumbering::TRelease Cancel();
    /// 单据复制 with AutoBillID: a number of its own for the copy; the session's state is not touched.
    TBillNumberReservation Copy();
    /// The bill carrying the number was deleted (with its lines, in the caller's transaction).
    void BillDeleted(const QString &billId);

private:
    QString m_reserved;
    bool m_newBill = false;
};
