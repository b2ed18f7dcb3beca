// The checkout dialog and the 结账 command of the bill windows.
#include "POSPayFormUnit.h"

#include "BillCheckoutUnit.h"
#include "BillPickerUnit.h"
#include "BillTablesUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXFunText.h"
#include "QXGuardUnit.h"
#include "QXQueryUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "SetStatusFormUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Creates a caption label, right-aligned and vertically centred beside its box. The dialog owns it
// through Qt's parent, and it is placed by absolute geometry because the dialog has a fixed size
// and no layout.
QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(geometry);
    return l;
}

TQXEdit *edit(QWidget *parent, const char *name, TEditTypes type, int maxLength, const QRect &geometry)
{
    auto *e = new TQXEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEditType(type);
    e->setMaxLength(maxLength);
    e->setGeometry(geometry);
    return e;
}

// Only the Base role changes, which is the background of the text area, so the frame and caption
// colours stay as the style draws them.
void colour(QWidget *w, TColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColorFromTColor(c));
    w->setPalette(p);
}

} // namespace

TPOSPayForm::TPOSPayForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("POSPayForm"));
    setWindowTitle(QStringLiteral("收费结帐窗口"));
    setFont(QXSongFont(12));
    // Every control below is placed by absolute coordinates inside this fixed 430 by 330 area, so
    // changing the size means moving them as well.
    setFixedSize(430, 330);

    Panel3 = new QLabel(QStringLiteral("现金结帐"), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setGeometry(10, 10, 410, 36);

    Label1 = label(this, "Label1", QStringLiteral("实交金额"), QRect(10, 62, 100, 26));
    // The amount due is filled in by the caller and cannot be typed over. QXEdit2Change reads it
    // each time the received amount changes.
    QXEdit5 = edit(this, "QXEdit5", TEditTypes::etFloat, 8, QRect(120, 62, 290, 26));
    QXEdit5->setReadOnly(true);
    Label4 = label(this, "Label4", QStringLiteral("实收金额"), QRect(10, 96, 100, 26));
    QXEdit2 = edit(this, "QXEdit2", TEditTypes::etFloat, 12, QRect(120, 96, 290, 26));
    Label5 = label(this, "Label5", QStringLiteral("找零金额"), QRect(10, 130, 100, 26));
    QXEdit3 = edit(this, "QXEdit3", TEditTypes::etFloat, 20, QRect(120, 130, 290, 26));
    QXEdit3->setReadOnly(true);
    // It is read-only and takes focus only by click, so Tab passes from the received amount
    // straight to the note.
    QXEdit3->setFocusPolicy(Qt::ClickFocus);
    Label8 = label(this, "Label8", QStringLiteral("备注"), QRect(10, 164, 100, 26));
    QXEdit4 = edit(this, "QXEdit4", TEditTypes::etString, 160, QRect(120, 164, 290, 26));
    Label11 = label(this, "Label11", QStringLiteral("收费人员"), QRect(10, 198, 100, 26));
    QXComboEdit3 = new TQXComboEdit(this);
    QXComboEdit3->setObjectName(QStringLiteral("QXComboEdit3"));
    QXComboEdit3->setGeometry(120, 198, 290, 26);

    Button_Save = QXBitButton(this, "Button_Save", QStringLiteral("结账[F2-F4]"), 120, 250, 130, 34);
    // As the default button, it lets Enter in any box start the same save as F2 to F4.
    Button_Save->setDefault(true);
    Button_Cancel = QXBitButton(this, "Button_Cancel", QStringLiteral("取消结账[Esc]"), 270, 250, 140, 34);
    Button_Card = QXBitButton(this, "Button_Card", QStringLiteral("打印单据"), 10, 250, 90, 34);
    // It is hidden but not disabled. F5 to F8 still reach it through formKeyDown, which checks
    // only isEnabled, and showEvent sets that from PrintRight.
    Button_Card->hide();
    Button_Box = QXBitButton(this, "Button_Box", QStringLiteral("开钱箱[F12]"), 10, 290, 90, 30);
    Button_Box->hide();
    Button_Box->setEnabled(false);

    // Creation: colours and empty boxes.
    for (TQXEdit *e : {QXEdit5, QXEdit2, QXEdit3, QXEdit4}) {
        colour(e, DefaultEditColor);
        e->clear();
    }
    colour(QXComboEdit3, DefaultEditColor);
    QXComboEdit3->clear();
    for (TQXEdit *e : {QXEdit2, QXEdit3, QXEdit4})
        e->setColorOnFocus(QColorFromTColor(DefaultColorOnFocus));
    QXComboEdit3->setColorOnFocus(QColorFromTColor(DefaultEditColor));

    // setText also emits textChanged, so the change box is recomputed when the caller prefills the
    // received amount, not only when the user types.
    connect(QXEdit2, &QLineEdit::textChanged, this, [this] { QXGuard([this] { QXEdit2Change(); }); });
    connect(Button_Save, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_SaveClick(); }); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CancelClick(); }); });
    connect(Button_Card, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CardClick(); }); });
    connect(QXComboEdit3, &TQXCustomComboEdit::OnButtonClick, this, [this] { QXGuard([this] { QXComboEdit3ButtonClick(); }); });
    // Keys reach formKeyDown before the focused box does, and a true result marks the key as
    // handled.
    new TQXKeyPreview(this, [this](QKeyEvent *k) { return formKeyDown(k); });
}

TPOSPayForm::~TPOSPayForm() = default;

void TPOSPayForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This is set here rather than in the constructor because the caller assigns PrintRight after
    // construction and before showing.
    Button_Card->setEnabled(PrintRight);
    QXEdit2->setFocus();
    // The received amount comes prefilled with the amount due, and selecting it lets the first
    // keystroke replace it.
    QXEdit2->selectAll();
}

bool TPOSPayForm::formKeyDown(QKeyEvent *key)
{
    if (key->modifiers() != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
        if (Button_Save->isEnabled())
            QXGuard([this] { Button_SaveClick(); });
        // The key counts as handled even when the button is disabled, so it never reaches the box.
        return true;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
        if (Button_Card->isEnabled())
            QXGuard([this] { Button_CardClick(); });
        return true;
    case Qt::Key_F12:
        // F12 is swallowed with no action, and the button whose caption names it stays hidden and
        // disabled.
        return true;
    default:
        return false;
    }
}

void TPOSPayForm::reject()
{
    // Esc and the close box end with 2, the same as Cancel, instead of QDialog's 0. Callers can
    // therefore treat anything but 1 as nothing written.
    done(2);
}

void TPOSPayForm::QXEdit2Change()
{
    // The change is computed from the received amount and the amount due, in that argument order,
    // using the bill's decimals and rounding.
    QXEdit3->setText(CheckoutChangeText(QXEdit2->text(), QXEdit5->text(), MoneyDecimals, MoneyRoundMode));
}

void TPOSPayForm::Button_SaveClick()
{
    // A double F2 or a nested event loop must not write twice.
    if (m_saving)
        return;
    // The scope guard clears the flag on every exit, including the Abort and the early returns
    // below.
    m_saving = true;
    const auto reset = qScopeGuard([this] { m_saving = false; });
    // Missing, Invalid and Refused warn the user and send focus back to the received amount.
    // AskOwed saves only when the user confirms, and Pay saves at once.
    const TCheckoutDecision d = DecideCheckout(QXEdit2->text(), QXEdit5->text(), QXEdit3->text(), MustPayInFull);
    const auto refocus = [this] {
        QXEdit2->setFocus();
        QXEdit2->selectAll();
    };
    switch (d.Verdict) {
    case TCheckoutDecision::TVerdict::Missing:
    case TCheckoutDecision::TVerdict::Invalid:
    case TCheckoutDecision::TVerdict::Refused:
        WarningBoxWnd(this, d.Message);
        refocus();
        return;
    case TCheckoutDecision::TVerdict::AskOwed:
        if (!QuestionBoxWnd(this, d.Message)) {
            refocus();
            return;
        }
        break;
    case TCheckoutDecision::TVerdict::Pay:
        break;
    }
    // The QPointer reads as null if the query was never set or has been destroyed. Abort then
    // stops the save without writing anything.
    if (!BillDataSet)
        Abort();
    TBillCheckout c;
    // The amount written is the one DecideCheckout settled on, not the raw text of the box.
    c.PayMoney = d.PayMoney;
    c.Note = QXEdit4->text();
    c.Collector = QXComboEdit3->text();
    c.VerifyName = CurrentUserName;
    c.VerifyDate = WorkDate;
    try {
        WriteBillCheckout(BillDataSet, c);
    } catch (const std::exception &) {
        // A half-written edit is cancelled so the query is not left in edit state. The dialog
        // stays open so the user can try again or press Esc.
        if (BillDataSet->IsEditing())
            BillDataSet->CancelRecord();
        WarningBoxWnd(this, CheckoutSaveErrorText);
        return;
    }
    // 1 is returned only after the write succeeded, and RunBillCheckCommand takes that as a
    // checkout.
    done(1);
}

void TPOSPayForm::Button_CancelClick()
{
    done(2);
}

void TPOSPayForm::QXComboEdit3ButtonClick()
{
    // Without a picker the button does nothing. The QPointer also turns null if the picker has
    // been destroyed.
    if (!EmployeePicker)
        return;
    QString name;
    // The collector changes only when the picker reports a choice; a cancelled pick leaves the
    // text as it was.
    if (EmployeePicker->PickEmployee(name))
        QXComboEdit3->setText(name);
}

void TPOSPayForm::Button_CardClick()
{
    // The callers hand over the bill query, so the bill's header is what this command prints.
    TBillPrintRequest r;
    // No master print fields are given here, so the print fields go to the chooser unchanged. The
    // print right is checked again inside PrintBillThroughChooser.
    r.Title = QStringLiteral("设置销售单报表(主从表报表模版)");
    r.PrintIndex = QStringLiteral("SelectSellEndproduct");
    r.PrintFields = PrintFields;
    r.MasterDataSetName = ReportDataSetName;
    r.PrintDataSet = BillDataSet;
    r.PrintRight = PrintRight;
    PrintBillThroughChooser(r);
}

void PrintBillThroughChooser(const TBillPrintRequest &r)
{
    // Without the print right nothing opens and the dataset is not frozen.
    if (!r.PrintRight)
        return;
    TSelectPrintTableForm chooser(r.Owner);
    chooser.MasterDetailTitle = r.Title;
    chooser.PrintKind = 2;
    chooser.PrintIndex = r.PrintIndex;
    TPrintFieldsArray fields = r.PrintFields.Detach();
    if (!r.MasterPrintFields.isEmpty()) {
        // Master fields go in from entry 38 on, and the array grows only when it is too short.
        // With 5 master fields, a 40-entry array becomes 43 and entries 38 to 42 are overwritten,
        // while a 50-entry array keeps its size.
        const int first = 38;
        if (fields.size() < first + r.MasterPrintFields.size())
            fields.resize(first + r.MasterPrintFields.size());
        for (int k = 0; k < r.MasterPrintFields.size(); ++k)
            fields[first + k] = r.MasterPrintFields[k];
    }
    chooser.MasterDetailPrintFields = fields;
    chooser.MasterDataSetName = r.MasterDataSetName;
    chooser.TemplateTable.clear();
    chooser.TemplateDir = DatabaseDir;
    chooser.PrintDataSet = r.PrintDataSet;
    // This is held through a QPointer, so if the query is destroyed while the modal chooser runs,
    // the guard skips EnableControls. The guard also re-enables controls when an exception is
    // thrown.
    QPointer<TQXQuery> frozen = r.PrintDataSet;
    if (frozen)
        frozen->DisableControls();
    const auto release = qScopeGuard([frozen] {
        if (frozen)
            frozen->EnableControls();
    });
    ForceWindowFocus(&chooser);
    QXExecDialog(&chooser);
}

// ---- 结账 -------------------------------------------------------------------------------------------------

bool RunBillCheckCommand(const TBillCheckRequest &r)
{
    TQXQuery *bill = r.Bill;
    // With no bill, a closed or empty query, or a bill still being edited, the command ends
    // silently with nothing written.
    if (!bill || !bill->Active() || bill->IsEmpty() || bill->IsEditing())
        return false;
    const QString status = bill->FieldByName(QStringLiteral("STATUS"))->AsString();
    // Any status that counts as checked out needs the management right, even before the status
    // dialog is offered.
    if (IsCheckedOutStatus(status) && !r.ManagementRight) {
        WarningBox(NoManagementRightText);
        return false;
    }
    QString target = BillStatusCheckedOut;
    // Only the exact checked-out status opens the status dialog with its two choices. Any other
    // status goes straight to checkout.
    if (status == BillStatusCheckedOut) {
        TSetStatusForm dialog(r.Owner);
        dialog.QXComboBox1->addItems({BillStatusOpen, BillStatusCheckedOut});
        dialog.CurrentStatus = status;
        if (QXExecDialog(&dialog) != 1)
            return false;
        target = dialog.ChosenStatus();
    }
    // Choosing the status the bill already has writes nothing and returns false.
    if (target == status)
        return false;

    // Any target other than checked out, such as reopening, writes only the status with the
    // current user and work date. No payment dialog opens.
    if (target != BillStatusCheckedOut) {
        // A failed change leaves the row and the record as they were; it is reported, not passed over.
        try {
            WriteBillStatus(bill, target, CurrentUserName, WorkDate);
        } catch (const std::exception &) {
            if (bill->IsEditing())
                bill->CancelRecord();
            WarningBox(StatusSaveErrorText);
            return false;
        }
        return true;
    }

    const auto field = [bill](const char *name) { return bill->FieldByName(QLatin1String(name))->AsString(); };
    TPOSPayForm dialog(r.Owner);
    dialog.MoneyDecimals = r.MoneyDecimals;
    dialog.MoneyRoundMode = r.MoneyRoundMode;
    // The full-payment switch comes from the global setting, not from the request.
    dialog.MustPayInFull = MustPayInFull;
    dialog.QXEdit4->setText(field("BILL_TEXT_NOTE"));
    const QString dueCaption = FieldCaptions.value(QStringLiteral("BILL_SELL_SHOULD_MONEY"));
    // The due label takes the caption of BILL_SELL_SHOULD_MONEY, or that of BILL_SELL_MONEY when
    // the first has none.
    dialog.Label1->setText(dueCaption.isEmpty() ? FieldCaptions.value(QStringLiteral("BILL_SELL_MONEY")) : dueCaption);
    dialog.QXEdit5->setText(field("BILL_SELL_SHOULD_MONEY"));
    // The amount due is set before the received amount, so the textChanged from the received box
    // finds the due already in place. Both start equal.
    dialog.QXEdit2->setText(field("BILL_SELL_SHOULD_MONEY"));
    const QString collector = FieldCaptions.value(QStringLiteral("BILL_EMPLOYEE_NAME"));
    // The collector row shows only when the employee field has a caption. When it is hidden, its
    // box stays empty and an empty collector is written.
    if (!collector.isEmpty()) {
        dialog.Label11->setText(collector);
        dialog.QXComboEdit3->setText(field("BILL_EMPLOYEE_NAME"));
    } else {
        dialog.Label11->hide();
        dialog.QXComboEdit3->hide();
    }
    // The bill date replaces the title panel's 现金结帐 caption.
    dialog.Panel3->setText(field("BILL_DATE"));
    dialog.PrintFields = r.PrintFields;
    dialog.BillDataSet = bill;
    dialog.ReportDataSetName = r.ReportDataSetName;
    dialog.EmployeePicker = r.Pickers;
    dialog.PrintRight = r.PrintRight;
    ForceWindowFocus(&dialog);
    if (QXExecDialog(&dialog) != 1)
        return false;
    // Printing follows only when the switch, the print right and a callback are all present. The
    // result is true whether or not it prints.
    if (PrintBillAfterCheckout && r.PrintRight && r.PrintBill)
        r.PrintBill();
    return true;
}
