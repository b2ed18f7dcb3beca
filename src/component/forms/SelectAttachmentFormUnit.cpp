// The attachment list.
#include "SelectAttachmentFormUnit.h"

#include "EditAttachmentFormUnit.h"
#include "QX3DLABELUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXFunText.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXSqlUnit.h"

#include <QFrame>
#include <QPushButton>

#include <memory>

// Every text the window shows comes from AttachmentTexts(kind), so one class serves each
// attachment kind. The owner fields are still empty at this point, because the opener sets them
// only after construction, so nothing here depends on the owner.
TSelectAttachmentForm::TSelectAttachmentForm(TAttachmentKind kind, QWidget *owner) : TQXAppPopForm(owner), Kind(kind)
{
    const TAttachmentTexts t = AttachmentTexts(kind);
    setObjectName(t.ListName);
    setWindowTitle(t.ListCaption);
    setMinimumSize(600, 360);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(785, 420);
    Panel3->setFixedHeight(28);
    Label_Header = new TQX3DLabel(Panel3);
    Label_Header->setObjectName(QStringLiteral("Label_Header"));
    // Centred over its strip, whatever the length of its text.
    Label_Header->setAutoSize(false);
    Label_Header->setGeometry(8, 6, 769, 16);
    Label_Header->setAlignment(Qt::AlignCenter);
    button_find->setText(t.FindCaption);
    // The print and OK buttons are hidden, and the data source's Button_Print is cleared along
    // with them.
    Button_Print->hide();
    button_Ok->hide();
    DS->Button_Print = nullptr;
    // The find button is relabelled for the kind and routed to button_findClick, which views the
    // selected attachment through ViewOrExportAttachment.
    bindClick(button_find, &TSelectAttachmentForm::button_findClick);
}

TSelectAttachmentForm::~TSelectAttachmentForm() = default;

void TSelectAttachmentForm::FormCreate()
{
    TQXAppPopForm::FormCreate();
    const TAttachmentMember &m = AttachmentMember(Kind);
    const TAttachmentTexts t = AttachmentTexts(Kind);
    setWindowTitle(t.ListCaption);
    // The employee documents show no order column.
    const bool orderShown = Kind != TAttachmentKind::akEmployeeFile;
    // The column order is order, title, note, the audit columns, then the owner and record-id
    // columns with their last argument false. openList selects its columns in the same order, so a
    // column added or moved here has to be changed there as well.
    TFieldsDataArray columns{
        QXFieldColumn(QLatin1String(m.OrderColumn), QStringLiteral("序号"), QStringLiteral("N"), true, orderShown),
        QXFieldColumn(QLatin1String(m.TitleColumn), t.TitleCaption, QStringLiteral("C"), true, true),
        QXFieldColumn(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C"), false, true),
    };
    const TFieldsDataArray audit = QXAuditColumns();
    for (int i = 0; i < audit.size(); ++i)
        columns.append(audit[i]);
    columns.append(QXFieldColumn(QLatin1String(m.OwnerColumn), QStringLiteral("所属纪录"), QStringLiteral("C"), true, false));
    columns.append(QXFieldColumn(QLatin1String(m.RecordIdColumn), QStringLiteral("纪录编号"), QStringLiteral("C"), true, false));
    Query->SetFieldsData(columns);
    DBGrid->SetFieldsData(columns);
    // A row is refused with 纪录编号重复 when its record id already exists in the kind's table.
    Query->SetCheckData(TCheckDataArray{QXUniqueCheck(
        QStringLiteral("SELECT ") + QLatin1String(m.RecordIdColumn) + QStringLiteral(" FROM ") + QLatin1String(m.TableName)
            + QStringLiteral(" WHERE "),
        {QLatin1String(m.RecordIdColumn)}, {QStringLiteral("C")}, QStringLiteral("纪录编号重复"))});
    Query->SetDatabaseName(QXDatabaseName);
    Query->SetTableName(QLatin1String(m.TableName));
    // Deletes go through the kind's hook, so removing a row also removes its stored copy.
    HookAttachmentDelete(Query, Kind);
    DBGrid->FormName = t.LayoutFormName;
    DBGrid->LayoutTable = t.LayoutTable;
    DBGrid->UserID = CurrentUserID;
    // Only the two money-item kinds save the grid's column order.
    DBGrid->SaveColumnOrder = Kind == TAttachmentKind::akMoneyItemFile || Kind == TAttachmentKind::akMoneyItemPicture;
    DBGrid->RestoreLayoutOnRightButton();
}

QString TSelectAttachmentForm::HeaderText() const
{
    // The employee kinds give code and name joined by one space. For example, E01 and Li gives
    // "E01 Li".
    if (Kind == TAttachmentKind::akEmployeeFile || Kind == TAttachmentKind::akEmployeePicture)
        return OwnerCode + QLatin1Char(' ') + OwnerName;
    // An empty caption falls back to FieldCaptions. With code A01, name Pen and the captions 编号
    // and 名称, the result is "编号:A01  名称:Pen", with two spaces between the two parts.
    const QString codeCaption =
        OwnerCodeCaption.isEmpty() ? FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID")) : OwnerCodeCaption;
    const QString nameCaption =
        OwnerNameCaption.isEmpty() ? FieldCaptions.value(QStringLiteral("MONEY_ITEM_NAME")) : OwnerNameCaption;
    return codeCaption + QLatin1Char(':') + OwnerCode + QStringLiteral("  ") + nameCaption + QLatin1Char(':') + OwnerName;
}

void TSelectAttachmentForm::FormShow()
{
    TQXAppPopForm::FormShow();
    const TAttachmentMember &m = AttachmentMember(Kind);
    // Each new row gets a text record id of width 12, starting with the kind's IdLetter.
    TInsertData stamp;
    stamp.FieldName = QLatin1String(m.RecordIdColumn);
    stamp.Caption = QStringLiteral("纪录编号");
    stamp.Kind = QStringLiteral("T");
    stamp.Width = 12;
    stamp.Prefix = QString(QLatin1Char(m.IdLetter));
    // The order counter starts from 0 and counts only this owner's rows, because its Condition
    // compares the owner column with the quoted OwnerRecordID.
    TInsertData order = QXInsertCounter(QLatin1String(m.OrderColumn), QStringLiteral("序号"), 0);
    order.Condition = QLatin1Char(' ') + QLatin1String(m.OwnerColumn) + QStringLiteral(" = ") + SqlQuote(OwnerRecordID);
    // The audit insert data comes first, then the record-id stamp, then the order counter.
    TInsertDataArray insert = QXAuditInsertData();
    insert.append(stamp);
    insert.append(order);
    Query->SetInsertData(insert);
    Query->SetEditData(QXAuditEditData());
    // The header is set here rather than in the constructor because OwnerCode and OwnerName are
    // filled in between creation and show.
    Label_Header->setCaption(HeaderText());
    Label_Header->setAlignment(Qt::AlignCenter);
    openList();
}

void TSelectAttachmentForm::openList()
{
    const TAttachmentMember &m = AttachmentMember(Kind);
    // The query is closed before its SQL and parameters are replaced.
    Query->CloseQuery();
    // The columns in the grid's order.
    const QString columns = QLatin1String(m.OrderColumn) + QLatin1Char(',') + QLatin1String(m.TitleColumn)
        + QStringLiteral(",NOTE,CREATE_NAME,CREATE_DATE,EDIT_NAME,EDIT_DATE,") + QLatin1String(m.OwnerColumn)
        + QLatin1Char(',') + QLatin1String(m.RecordIdColumn);
    // The single ? is bound to OwnerRecordID. Rows are sorted by order number, then by title.
    Query->SetSQL(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + QLatin1String(m.TableName) + QStringLiteral(" WHERE ")
                  + QLatin1String(m.OwnerColumn) + QStringLiteral(" = ? ORDER BY ") + QLatin1String(m.OrderColumn)
                  + QLatin1Char(',') + QLatin1String(m.TitleColumn));
    Query->SetParams({OwnerRecordID});
    Query->OpenQuery();
}

void TSelectAttachmentForm::openEditWindow(bool adding)
{
    // Without an open query, no edit window is created.
    if (!Query->Active())
        Abort();
    // The edit window works on this list's own Query, and unique_ptr frees it when the modal run
    // returns.
    std::unique_ptr<TEditAttachmentForm> window(QXCreateForm<TEditAttachmentForm>(Kind, nullptr));
    window->EditDataSet = Query;
    window->Rights = Rights;
    window->OwnerRecordID = OwnerRecordID;
    window->HeaderText = HeaderText();
    window->StartAdding = adding;
    // Exactly one of StartAdding and StartEditing is set.
    window->StartEditing = !adding;
    ForceWindowFocus(window.get());
    QXExecDialog(window.get());
}

void TSelectAttachmentForm::button_addClick()
{
    // Adding needs no existing row, so unlike editing it makes no emptiness check.
    openEditWindow(true);
}

void TSelectAttachmentForm::button_editClick()
{
    // A closed or empty query only shows the kind's NoRowsText warning.
    if (!Query->Active() || Query->IsEmpty()) {
        WarningBox(AttachmentTexts(Kind).NoRowsText);
        return;
    }
    openEditWindow(false);
}

void TSelectAttachmentForm::button_findClick()
{
    ViewOrExportAttachment(Kind, Query, this, false);
}

void TSelectAttachmentForm::DBGridDblClick()
{
    // The base handler runs first; the attachment is viewed after it.
    TQXAppPopForm::DBGridDblClick();
    ViewOrExportAttachment(Kind, Query, this, false);
}

void ShowAttachmentList(TAttachmentKind kind, const QString &ownerCode, const QString &ownerName,
                        const QString &ownerRecordId, const TProgramRights &rights)
{
    // The owner fields are set before QXExecDialog, so FormShow can see them. The list is freed as
    // soon as the dialog returns.
    std::unique_ptr<TSelectAttachmentForm> list(QXCreateForm<TSelectAttachmentForm>(kind, nullptr));
    list->OwnerCode = ownerCode;
    list->OwnerName = ownerName;
    list->OwnerRecordID = ownerRecordId;
    list->Rights = rights;
    ForceWindowFocus(list.get());
    QXExecDialog(list.get());
}
