// 日结: its two dialogs and the entry point the bill list calls.
#include "DaySettlementFormUnit.h"

#include "BillSettlementUnit.h"
#include "DateFormUnit.h"
#include "QXClockUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunText.h"
#include "QXThreadUnit.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

TSettlementSheetOpener &sheetOpener()
{
    // A function-local static, created on first use: one opener for the process, shared by
    // SetSettlementSheetOpener and OpenSettlementSheet.
    static TSettlementSheetOpener opener;
    return opener;
}

QFrame *loweredPanel(QWidget *parent, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

} // namespace

// ---- Settlement-date dialog ------------------------------------------------------------------------------

TSelectDateForm::TSelectDateForm(QWidget *owner) : TQXEscOkDialog(owner)
{
    setObjectName(QStringLiteral("SelectDateForm"));
    setWindowTitle(QStringLiteral("日期选择窗口"));
    setFixedSize(301, 172);
    Panel1 = loweredPanel(this, QRect(16, 16, 269, 80));
    Label1 = new QLabel(QStringLiteral("统计日期"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(8, 28, 64, 22);
    QXComboEdit1 = new TQXComboEdit(Panel1);
    QXComboEdit1->setObjectName(QStringLiteral("QXComboEdit1"));
    QXComboEdit1->setEditType(TEditTypes::etString);
    QXComboEdit1->setButtonWidth(19);
    QXComboEdit1->setGeometry(80, 28, 160, 22);
    QXComboEdit1->setColorOnFocus(QColorFromTColor(DefaultColorOnFocus));
    Button_ok = QXBitButton(this, "Button_ok", QStringLiteral("确定"), 120, 120, 75, 25);
    Button_Close = QXBitButton(this, "Button_Close", QStringLiteral("关闭"), 210, 120, 75, 25);
    OkButton = Button_ok;
    // Every handler runs inside QXGuard, the same wrapper RunDaySettlement uses so that a failure
    // is reported without ending the caller.
    connect(QXComboEdit1, &TQXCustomComboEdit::OnButtonClick, this, [this] { QXGuard([this] { QXComboEdit1ButtonClick(); }); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });
    // Enter in the date edit opens the picker; a chosen date moves the focus on.
    new TQXKeyPreview(this, [this](QKeyEvent *k) {
        QWidget *focus = QApplication::focusWidget();
        // Focus can sit on a child widget inside the combo edit, so any descendant counts as being
        // in the edit.
        const bool inEdit = focus && (focus == QXComboEdit1 || QXComboEdit1->isAncestorOf(focus));
        if (!inEdit || (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter))
            return false;
        QXGuard([this] {
            // Only a chosen date moves focus to OK; if the picker is cancelled, focus stays in the
            // edit.
            if (pickDate())
                Button_ok->setFocus();
        });
        return true;
    });
}

TSelectDateForm::~TSelectDateForm() = default;

void TSelectDateForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each time the dialog is shown, the edit is reset to TQXClock's today, whatever was typed
    // before.
    QXComboEdit1->setText(DateToText(TQXClock::today()));
    QXComboEdit1->setFocus();
}

bool TSelectDateForm::pickDate()
{
    const QString chosen = SelectDate(QXComboEdit1->text(), WorkDate);
    // An empty result means the picker was cancelled, and the edit keeps its text.
    if (chosen.isEmpty())
        return false;
    QXComboEdit1->setText(chosen);
    return true;
}

void TSelectDateForm::QXComboEdit1ButtonClick()
{
    pickDate();
}

void TSelectDateForm::Button_okClick()
{
    const QString text = QXComboEdit1->text().trimmed();
    if (text.isEmpty()) {
        WarningBox(QStringLiteral("必须选择日期"));
        QXComboEdit1->setFocus();
        return;
    }
    // Result 1 is returned only for text that TextToDate can read, and RunDaySettlement relies on
    // this when it reads the text again.
    if (!TextToDate(text).isValid()) {
        WarningBox(QStringLiteral("错误的日期格式，正确的日期格式是如：2000-12-28，它表示2000年12月28日"));
        QXComboEdit1->setFocus();
        return;
    }
    done(1);
}

void TSelectDateForm::Button_CloseClick()
{
    // Any result other than 1 is taken as a cancel by RunDaySettlement.
    done(2);
}

void TSelectDateForm::SetCaption(const QString &text)
{
    Label1->setText(text);
    setWindowTitle(text + QStringLiteral("选择窗口"));
}

// ---- Note dialog -------------------------------------------------------------------------------------------

TSumDayNoteForm::TSumDayNoteForm(QWidget *owner) : TQXEscOkDialog(owner)
{
    setObjectName(QStringLiteral("SumDayNoteForm"));
    setWindowTitle(QStringLiteral("收费日结备注输入窗口"));
    setFixedSize(499, 197);
    Panel1 = loweredPanel(this, QRect(16, 16, 467, 100));
    Label1 = new QLabel(QStringLiteral("备注"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 38, 30, 22);
    QXEdit1 = new TQXEdit(Panel1);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setEditType(TEditTypes::etString);
    // Limits the note to 160 characters.
    QXEdit1->setMaxLength(160);
    QXEdit1->setGeometry(44, 38, 415, 22);
    QXEdit1->setColorOnFocus(QColorFromTColor(DefaultColorOnFocus));
    QXEdit1->setColor(QColorFromTColor(DefaultEditColor));
    Button_ok = QXBitButton(this, "Button_ok", QStringLiteral("确定"), 408, 140, 75, 25);
    OkButton = Button_ok;
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
}

TSumDayNoteForm::~TSumDayNoteForm() = default;

void TSumDayNoteForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The note dialog is brought to the front and activated, so it is above other windows while
    // the settlement waits for the note.
    raise();
    activateWindow();
    QXEdit1->setFocus();
}

void TSumDayNoteForm::Button_okClick()
{
    // The caller reads the note whichever way the dialog closed, so OK only ends the dialog.
    done(1);
}

// ---- The sheet's opener -----------------------------------------------------------------------------------

void SetSettlementSheetOpener(TSettlementSheetOpener opener)
{
    sheetOpener() = std::move(opener);
}

bool OpenSettlementSheet(QWidget *owner, const TSettlementSheetRequest &request)
{
    // With no opener registered, the settlement still stands and simply shows no sheet.
    if (!sheetOpener())
        return false;
    sheetOpener()(owner, request);
    return true;
}

// ---- 日结 --------------------------------------------------------------------------------------------------

QString RunDaySettlement(QWidget *owner, const TDaySettlementContext &context)
{
    QString dateText;
    {
        // The inner scope destroys the date dialog before the question box and the run.
        TSelectDateForm dialog(owner);
        if (QXExecDialog(&dialog) != 1)
            return QString();
        dateText = dialog.QXComboEdit1->text().trimmed();
    }
    // The year comes from the date as read, so "08-6-1" cannot name a table "QX_08-6_...".
    const QString settleDate = DateToText(TextToDate(dateText));
    // The date is rewritten as YYYY-MM-DD, so its first four characters are the year. For example,
    // 13 June 2008 gives "2008-06-13" and the year "2008".
    const QString year = settleDate.left(4);
    if (!QuestionBox(QStringLiteral("日结日期:") + settleDate + QStringLiteral(",状态不是:\"已结账\"的单据将保留不做日结,"
                                                                           "日结前请先做个数据备份再日结,是否开始日结")))
        return QString();

    // The serial is checked before PrepareYear, so a full serial leaves the database untouched,
    // year tables included.
    const QString refused = TBillSettlement::CheckSerial(context.DateKey);
    if (!refused.isEmpty()) {
        WarningBox(refused);
        return QString();
    }
    try {
        // The year's tables are made in their own transaction before the run, so they stay even
        // when the run settles nothing.
        TBillSettlement::PrepareYear(year);
    } catch (const EQXException &) {
        WarningBox(SettlementYearErrorText);
        return QString();
    }

    // The busy window is not started here. The first Progress call starts it with three phases,
    // and any later call after AskNote has stopped it starts it again.
    TQXThread busy;
    busy.Caption = QStringLiteral("正在进行收费单据日结统计.....");
    busy.SetProgressBar1(true);
    busy.SetProgressBar2(true);
    TBillSettlementRequest request;
    request.SettleDate = settleDate;
    request.Year = year;
    request.DateKey = context.DateKey;
    request.UserName = CurrentUserName;
    request.Bill = context.Bill;
    TBillSettlementCallbacks callbacks;
    callbacks.Progress = [&busy](int phase, int position, int max) {
        if (!busy.Active()) {
            busy.SetMax1(3);
            busy.Start();
        }
        busy.SetPosition1(phase);
        busy.SetMax2(max);
        busy.SetPosition2(position);
    };
    // Capturing busy by reference works because Run calls the callbacks synchronously, while busy
    // is still alive in this function.
    callbacks.AskNote = [owner, &busy] {
        // The stay-on-top busy window would cover the note dialog; the next step brings it back.
        busy.Stop();
        TSumDayNoteForm note(owner);
        QXExecDialog(&note);
        return note.QXEdit1->text();
    };

    TBillSettlementResult result;
    try {
        result = TBillSettlement::Run(request, callbacks);
    } catch (const EQXAbort &) {
        busy.Stop();
        throw;
    } catch (...) {
        busy.Stop();
        ErrorBox(SettlementErrorText);
        throw;
    }
    switch (result.Outcome) {
    case TBillSettlementOutcome::NoBills:
        busy.Stop();
        WarningBox(SettlementNoBillText);
        return QString();
    case TBillSettlementOutcome::Failed:
        busy.Stop();
        if (!result.Detail.isEmpty())
            qWarning("day-end settlement rolled back: %s", qPrintable(result.Detail));
        // Only the full-serial text is shown as it stands; any other engine detail goes to the
        // log, and the user sees the general error.
        ErrorBox(result.Detail == SettlementSerialFullText ? SettlementSerialFullText : SettlementErrorText);
        return QString();
    case TBillSettlementOutcome::Settled:
        break;
    }

    // The settlement stands: a failing refresh or sheet is reported and the purge still runs.
    if (context.RefreshList)
        QXGuard(context.RefreshList);
    busy.Stop();
    TSettlementSheetRequest sheet;
    sheet.SumRecordID = result.SumRecordID;
    sheet.Bill = context.Bill;
    sheet.Rights = context.Rights;
    // The sheet is modal, so the purge below runs only after it closes.
    QXGuard([&] { OpenSettlementSheet(owner, sheet); });
    // The purge's count and its -1 on failure are both ignored here.
    TBillSettlement::PurgeReservations(TQXClock::today());
    // The new SUM_RECORD_ID is returned only after a Settled outcome; every earlier return gives
    // the empty string.
    return result.SumRecordID;
}
