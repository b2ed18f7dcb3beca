// The number of a copied bill, typed.
#include "SetBillIDFormUnit.h"

#include "BillCopyUnit.h"
#include "BillNumberUnit.h"
#include "QXDatabaseUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXQueryUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

// The dialog is laid out by hand at a fixed size. Pointing OkButton at Button_ok hands 确定 to the
// TQXEscOkDialog base, so Esc goes through the same empty and duplicate checks as a click.
TSetBillIDForm::TSetBillIDForm(QWidget *owner) : TQXEscOkDialog(owner)
{
    setObjectName(QStringLiteral("SetBillIDForm"));
    setWindowTitle(QStringLiteral("新单据编号输入窗口"));
    setFixedSize(300, 130);
    Label1 = new QLabel(QStringLiteral("单据编号"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 28, 56, 22);
    QXEdit1 = new TQXEdit(this);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setEditType(TEditTypes::etString);
    // Only 16 characters can be typed. Leading and trailing spaces count toward that limit, even
    // though BillID() trims them afterwards.
    QXEdit1->setMaxLength(16);
    QXEdit1->setGeometry(80, 28, 190, 22);
    Button_ok = QXBitButton(this, "Button_ok", QStringLiteral("确定"), 114, 82, 75, 25);
    Button_Close = QXBitButton(this, "Button_Close", QStringLiteral("关闭"), 196, 82, 75, 25);
    OkButton = Button_ok;
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });
    // Enter in the number moves on to the next control.
    new TQXKeyPreview(this, [this](QKeyEvent *k) {
        // Returning true marks Enter as handled, so it only moves the focus on. Other keys, and
        // Enter pressed in other controls, return false and go on as usual.
        if (QXEdit1->hasFocus() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
        return false;
    });
}

TSetBillIDForm::~TSetBillIDForm() = default;

void TSetBillIDForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Raising and activating the dialog on every show brings it to the front. The edit then takes
    // the keyboard at once.
    raise();
    activateWindow();
    QXEdit1->setColorOnFocus(QColorFromTColor(DefaultColorOnFocus));
    QXEdit1->setFocus();
}

QString TSetBillIDForm::BillID() const
{
    // Trimming means " A01 " is checked and returned as "A01", and a number of spaces only comes
    // back empty.
    return QXEdit1->text().trimmed();
}

void TSetBillIDForm::Button_okClick()
{
    const QString number = BillID();
    if (number.isEmpty()) {
        WarningBoxWnd(this, QStringLiteral("必须输入单据编号"));
        QXEdit1->setFocus();
        return;
    }
    // Only the open bills of the same type are looked at.
    if (!GetSqlText(QXDatabaseName, QStringLiteral("SELECT BILL_ID FROM QX_SELL_MASTER_TABLE WHERE BILL_TYPE = ? AND BILL_ID = ?"),
                    {BillType, number})
             .isEmpty()) {
        WarningBoxWnd(this, QStringLiteral("已有此单据编号,单据编号重复"));
        QXEdit1->setFocus();
        return;
    }
    // The dialog closes with 1 only after both checks pass. RunBillCopyCommand treats any other
    // result as a cancel.
    done(1);
}

void TSetBillIDForm::Button_CloseClick()
{
    // Result 2 makes RunBillCopyCommand return false before any transaction is opened.
    done(2);
}

// ---- 单据复制 ------------------------------------------------------------------------------------------------

bool RunBillCopyCommand(QWidget *owner, TQXQuery *master, bool autoBillID, TBillNumberSession &numbering)
{
    // With no header dataset, a closed one or no current record, the user is warned and nothing is
    // copied.
    if (!master || !master->Active() || master->IsEmpty()) {
        WarningBox(QStringLiteral("没有当前单据，不能进行复制"));
        return false;
    }
    // While the header record is being edited, the copy returns false without any message.
    if (master->IsEditing())
        return false;
    // The source's BILL_RECORD_ID is read before the dialog opens, so it is the record that was
    // current when the command started.
    const QString source = master->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString();
    QString number;
    if (!autoBillID) {
        TSetBillIDForm dialog(owner);
        // The typed number is checked against the source's BILL_TYPE. A number used by another
        // bill type is therefore accepted.
        dialog.BillType = master->FieldByName(QStringLiteral("BILL_TYPE"))->AsString();
        if (QXExecDialog(&dialog) != 1)
            return false;
        number = dialog.BillID();
    }
    QString copy;
    try {
        // The reservation of the new number stands or falls with the copy.
        TQXTransaction transaction;
        if (autoBillID) {
            // The automatic number is reserved inside the transaction. When the reservation fails,
            // the early return leaves the transaction uncommitted.
            const TBillNumberReservation reserved = numbering.Copy();
            if (!reserved.Ok) {
                WarningBox(reserved.Message.isEmpty() ? BillNumberCopyErrorText : reserved.Message);
                return false;
            }
            number = reserved.BillId;
        }
        // CopyBillWithLines returns the new bill's BILL_RECORD_ID, which is used below to read the
        // copy back. WorkDate is passed along with the number.
        copy = CopyBillWithLines(source, number, WorkDate);
        transaction.commit();
    } catch (const std::exception &) {
        WarningBox(BillNumberCopyErrorText);
        return false;
    }

    // The header dataset takes the copy as its current record, as the table holds it.
    QSqlQuery row = OpenSql(QXDatabaseName, QStringLiteral("SELECT * FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = ?"), {copy});
    // After a committed copy, a missing row stops the command with Abort().
    if (!row.next())
        Abort();
    const QSqlRecord record = row.record();
    const bool autoFill = master->InsertAutoFill;
    // Auto-fill is switched off so that AddRecord's defaults do not compete with the values read
    // from the stored row.
    master->InsertAutoFill = false;
    master->QuietMode = true;
    try {
        master->AddRecord();
        // Columns are matched by name. Table columns the dataset does not have are skipped.
        for (int i = 0; i < record.count(); ++i)
            if (TQXField *f = master->FindField(record.fieldName(i)))
                f->SetValue(record.value(i));
        // The row already exists from the committed copy, so it is saved with DeferApply set.
        master->DeferApply = true;
        master->SaveRecord();
    } catch (...) {
        // On failure, auto-fill is restored and a half-built record is cancelled before the
        // exception goes on. The copy in the database stays committed.
        master->InsertAutoFill = autoFill;
        if (master->IsEditing())
            master->CancelRecord();
        throw;
    }
    master->InsertAutoFill = autoFill;
    return true;
}
