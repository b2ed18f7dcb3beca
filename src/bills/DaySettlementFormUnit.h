// 日结 from the open-bill list: the settlement-date dialog, the note dialog and the one entry point that
// runs the settlement with them (the run itself is TBillSettlement, without widgets).
//
// The bill list's 日结 button calls:
//     TDaySettlementContext c;
//     c.DateKey = <"YYYYMMDD" of WorkDate when the list was shown>;
//     c.Bill = <the list's '费用单据' format>;  c.Rights = Rights;
//     c.RefreshList = [this] { <re-open Query with its current statement> };
//     RunDaySettlement(this, c);
// The settlement sheet belongs to the settled-bills subsystem, above this one; it registers its opener
// with SetSettlementSheetOpener (the application does it at start).
#pragma once

#include "BillCalcUnit.h"
#include "QXChildUnit.h"
#include "QXFormHelperUnit.h"

#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class TQXComboEdit;
class TQXEdit;

/// The settlement-date dialog: the caller reads QXComboEdit1's text after result 1.
class TSelectDateForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TSelectDateForm(QWidget *owner = nullptr);
    ~TSelectDateForm() override;

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    TQXComboEdit *QXComboEdit1 = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

    void QXComboEdit1ButtonClick();
    void Button_okClick();
    void Button_CloseClick();
    /// Label1 := text; caption := text + "选择窗口".
    void SetCaption(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// The date picker over the edit's date; true when a date was chosen.
    bool pickDate();
};

/// The note dialog: the caller reads QXEdit1's text however the dialog ended.
class TSumDayNoteForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TSumDayNoteForm(QWidget *owner = nullptr);
    ~TSumDayNoteForm() override;

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    TQXEdit *QXEdit1 = nullptr;
    QPushButton *Button_ok = nullptr;

    void Button_okClick();

protected:
    void showEvent(QShowEvent *event) override;
};

/// What the settlement sheet is opened with.
struct TSettlementSheetRequest
{
    QString SumRecordID;
    /// The opener's '费用单据' format (the owed amount).
    TBillMoneyFormat Bill;
    /// A copy of the opener's rights: print, and the digit cells of cost and gain.
    TProgramRights Rights;
};
using TSettlementSheetOpener = std::function<void(QWidget *owner, const TSettlementSheetRequest &request)>;
/// Registers the window that shows a settlement (modal); none: the settlement shows no sheet.
void SetSettlementSheetOpener(TSettlementSheetOpener opener);
/// Shows the sheet through the registered opener; false when none is registered.
bool OpenSettlementSheet(QWidget *owner, const TSettlementSheetRequest &request);

/// What the bill list hands the settlement.
struct TDaySettlementContext
{
    /// "YYYYMMDD" that prefixes the new SUM_RECORD_ID: the working date when the list was shown.
    QString DateKey;
    /// The list's '费用单据' decimals and mode.
    TBillMoneyFormat Bill;
    /// The list's rights, handed to the sheet.
    TProgramRights Rights;
    /// Re-opens the list after the settlement committed.
    std::function<void()> RefreshList;
};

/// 日结: the date dialog, the question, the year's tables, the run with its busy window and note dialog,
/// then the list refreshed, the sheet shown and the old reservations purged. Every failure is reported
/// here. Returns the new SUM_RECORD_ID, '' when nothing was settled.
QString RunDaySettlement(QWidget *owner, const TDaySettlementContext &context);
