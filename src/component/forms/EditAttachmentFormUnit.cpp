// The attachment edit window and what the attachment list shares with it.
#include "EditAttachmentFormUnit.h"

#include "QX3DLABELUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXFunTypes.h"
#include "QXGuardUnit.h"
#include "QXNewFun.h"
#include "QXPanelUnit.h"
#include "QXQueryUnit.h"
#include "ShowPictureFormUnit.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// The member's Picture flag picks the picture or document wording; the kind then picks captions,
// names and the layout table, the money item ones led by MoneyItemTitle. A kind outside the switch
// keeps those empty.
TAttachmentTexts AttachmentTexts(TAttachmentKind kind)
{
    const TAttachmentMember &m = AttachmentMember(kind);
    TAttachmentTexts t;
    if (m.Picture) {
        t.TitleCaption = QStringLiteral("图片名称");
        t.FindCaption = QStringLiteral("浏览图片");
        t.MissingText = QStringLiteral("图片文件不存在");
        t.ExportedText = QStringLiteral("图片文件成功导出到：");
        t.CopyErrorText = QStringLiteral("图片文件复制错误");
        t.SaveErrorText = QStringLiteral("图片文件保存过程发生错误");
        t.MustChooseText = QStringLiteral("必须选择要保存的图片文件");
        t.ReplaceHead = QStringLiteral("以前保存的图片文件");
        t.ReplaceTail = QStringLiteral("将被新选的图片文件替换，是否继续");
    } else {
        t.TitleCaption = QStringLiteral("文件名称");
        t.FindCaption = QStringLiteral("浏览电子文档");
        t.MissingText = QStringLiteral("电子文档不存在");
        t.ExportedText = QStringLiteral("电子文档成功导出到：");
        t.CopyErrorText = QStringLiteral("电子文档复制错误");
        t.SaveErrorText = QStringLiteral("电子文档保存过程发生错误");
        t.MustChooseText = QStringLiteral("必须选择要保存的电子文档");
        t.ReplaceHead = QStringLiteral("以前保存的电子文档");
        t.ReplaceTail = QStringLiteral("将被新选的电子文档替换，是否继续");
    }
    switch (kind) {
    case TAttachmentKind::akEmployeeFile:
        t.ListCaption = QStringLiteral("员工电子文档保存浏览窗口");
        t.EditCaption = QStringLiteral("员工电子文档保存窗口");
        t.NoRowsText = QStringLiteral("没有员工电子文档资料");
        t.LayoutFormName = QStringLiteral("SelectClientFileForm");
        t.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE");
        t.ListName = QStringLiteral("SelectEmployeeFileForm");
        t.EditName = QStringLiteral("EditEmployeeFileForm");
        break;
    case TAttachmentKind::akEmployeePicture:
        t.ListCaption = QStringLiteral("员工图片资料保存浏览窗口");
        t.EditCaption = QStringLiteral("员工图片保存窗口");
        t.NoRowsText = QStringLiteral("没有员工图片资料");
        t.LayoutFormName = QStringLiteral("SelectEmployeePictureForm");
        t.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE");
        t.ListName = QStringLiteral("SelectEmployeePictureForm");
        t.EditName = QStringLiteral("EditEmployeePictureForm");
        break;
    case TAttachmentKind::akMoneyItemFile:
        t.ListCaption = MoneyItemTitle + QStringLiteral("电子文档保存浏览窗口");
        t.EditCaption = MoneyItemTitle + QStringLiteral("电子文档保存窗口");
        t.NoRowsText = QStringLiteral("没有") + MoneyItemTitle + QStringLiteral("电子文档资料");
        t.LayoutFormName = QStringLiteral("SelectMoneyItemFileForm");
        t.LayoutTable = QStringLiteral("SYS_SELECT_MONEY_ITEM_FILE_TABLE");
        t.ListName = QStringLiteral("SelectMoneyItemFileForm");
        t.EditName = QStringLiteral("EditMoneyItemFileForm");
        break;
    case TAttachmentKind::akMoneyItemPicture:
        t.ListCaption = MoneyItemTitle + QStringLiteral("图片保存浏览窗口");
        t.EditCaption = MoneyItemTitle + QStringLiteral("图片保存窗口");
        t.NoRowsText = QStringLiteral("没有") + MoneyItemTitle + QStringLiteral("图片资料");
        t.LayoutFormName = QStringLiteral("SelectMoneyItemPictureForm");
        t.LayoutTable = QStringLiteral("SYS_SELECT_MONEY_ITEM_PICTURE_TABLE");
        t.ListName = QStringLiteral("SelectMoneyItemPictureForm");
        t.EditName = QStringLiteral("EditMoneyItemPictureForm");
        break;
    }
    return t;
}

namespace {

QString quoted(const QString &title)
{
    return QLatin1Char('"') + title + QLatin1Char('"');
}

// An absent, closed or empty query gives '', which callers read as no attachment.
QString currentText(TQXQuery *query, const char *column)
{
    if (!query || !query->Active() || query->IsEmpty())
        return QString();
    return query->FieldByName(QLatin1String(column))->AsString();
}

void exportAttachment(const TAttachmentTexts &t, bool picture, const QString &recordId, const QString &title,
                      QWidget *owner, bool editWindow)
{
    // A save dialog offering the stored title as file name; the export itself is
    // ExportAttachmentFile's.
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is replaced without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(title);
    // Cancelling, or a dialog with no file, ends without a message.
    if (QXExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    switch (ExportAttachmentFile(recordId, path)) {
    case TAttachmentResult::arOk:
        WarningBox(t.ExportedText + QDir::toNativeSeparators(path));
        return;
    case TAttachmentResult::arMissing:
        WarningBox(quoted(title) + t.MissingText);
        return;
    default:
        // Documents exported from the edit window get a fixed export error; every other failure
        // shows CopyErrorText.
        WarningBox(editWindow && !picture ? QStringLiteral("电子文档导出错误") : t.CopyErrorText);
        return;
    }
}

void viewAttachment(const TAttachmentTexts &t, bool picture, const QString &recordId, const QString &title)
{
    // A picture is fetched to a path and shown in the picture window; a document goes to
    // OpenAttachmentDocument, whose results each get their own message.
    if (picture) {
        QString path;
        switch (ViewAttachmentFile(recordId, title, &path)) {
        case TAttachmentResult::arOk:
            ShowPictureFile(QStringLiteral("图片显示窗口"), path, title);
            return;
        case TAttachmentResult::arMissing:
            WarningBox(quoted(title) + t.MissingText);
            return;
        default:
            WarningBox(t.CopyErrorText);
            return;
        }
    }
    switch (OpenAttachmentDocument(recordId, title)) {
    case TAttachmentResult::arOk:
        return;
    case TAttachmentResult::arMissing:
        WarningBox(quoted(title) + t.MissingText);
        return;
    case TAttachmentResult::arExecutable:
        WarningBox(quoted(title) + QStringLiteral("是可执行文件，不能直接打开，可以导出后再使用"));
        return;
    case TAttachmentResult::arNotOpened:
        WarningBox(QStringLiteral("电子文档打开错误"));
        return;
    default:
        WarningBox(t.CopyErrorText);
        return;
    }
}

} // namespace

void ViewOrExportAttachment(TAttachmentKind kind, TQXQuery *query, QWidget *owner, bool editWindow)
{
    const TAttachmentMember &m = AttachmentMember(kind);
    const TAttachmentTexts t = AttachmentTexts(kind);
    if (!query || !query->Active())
        return;
    const QString title = currentText(query, m.TitleColumn);
    // No title means no stored file; only picture kinds say so, documents return silently.
    if (title.isEmpty()) {
        if (m.Picture)
            WarningBox(QStringLiteral("没有保存的图片"));
        return;
    }
    // The record id names the stored copy for both viewing and exporting.
    const QString recordId = currentText(query, m.RecordIdColumn);
    // The two kinds list their options in opposite order. 0 ends without action; for pictures 1
    // views and 2 exports, for documents 1 exports and any other non-zero choice views.
    const int choice = m.Picture
        ? SelectOneOfTwoOnTop(QStringLiteral("浏览图片"), QStringLiteral("导出图片"), QStringLiteral("操作选择窗口"))
        : SelectOneOfTwoOnTop(QStringLiteral("导出电子文档"), QStringLiteral("浏览电子文档"), QStringLiteral("操作选择窗口"));
    if (choice == 0)
        return;
    const bool exporting = m.Picture ? choice == 2 : choice == 1;
    if (exporting)
        exportAttachment(t, m.Picture, recordId, title, owner, editWindow);
    else
        viewAttachment(t, m.Picture, recordId, title);
}

void HookAttachmentDelete(TQXQuery *query, TAttachmentKind kind)
{
    // The id is taken before the row goes; the copy is removed only after the delete committed.
    auto pending = std::make_shared<QString>();
    const TAttachmentMember &m = AttachmentMember(kind);
    // Both handlers share pending through the shared pointer, so the id set before the delete is
    // still there after it.
    query->BeforeDelete = [pending, &m](TQXQuery *q) {
        pending->clear();
        // Only a row with a title has a stored copy, so only then is its id kept.
        if (!q->FieldByName(QLatin1String(m.TitleColumn))->AsString().isEmpty())
            *pending = q->FieldByName(QLatin1String(m.RecordIdColumn))->AsString();
    };
    query->AfterDelete = [pending](TQXQuery *q) {
        // With DeferApply set nothing is removed; pending is cleared either way, so a later delete
        // never removes an earlier row's copy.
        if (!q->DeferApply && !pending->isEmpty())
            RemoveAttachmentFiles({*pending});
        pending->clear();
    };
}

TEditAttachmentForm::TEditAttachmentForm(TAttachmentKind kind, QWidget *owner)
    : TQXBasePopEditShowForm(owner), Kind(kind)
{
    setObjectName(AttachmentTexts(kind).EditName);
    createControls();
}

TEditAttachmentForm::~TEditAttachmentForm() = default;

void TEditAttachmentForm::createControls()
{
    const TAttachmentMember &m = AttachmentMember(Kind);
    const TAttachmentTexts t = AttachmentTexts(Kind);
    setWindowTitle(t.EditCaption);
    // Picture kinds are 8 pixels taller: 185 against 177.
    setFixedSize(807, m.Picture ? 185 : 177);
    QXPanel1 = new TQXPanel(this);
    QXPanel1->setObjectName(QStringLiteral("QXPanel1"));
    QXPanel1->setFixedHeight(26);
    // The panel goes above everything in the base form's layout, which must be a QVBoxLayout: the
    // static_cast does not check.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, QXPanel1);
    Label_Header = new TQX3DLabel(QXPanel1);
    Label_Header->setObjectName(QStringLiteral("Label_Header"));
    // Centred over its strip, whatever the length of its text.
    Label_Header->setAutoSize(false);
    Label_Header->setGeometry(7, 5, 793, 16);
    Label_Header->setAlignment(Qt::AlignCenter);
    Panel2->setFixedHeight(70);

    // Each label sits 3 pixels below its editor's top (2, 26, 50), right-aligned against the
    // editors at x 60.
    const auto label = [this](const char *name, const QString &caption, int top) {
        auto *l = new QLabel(caption, Panel1);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(4, top + 3, 52, 16);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return l;
    };
    Label1 = label("Label1", t.TitleCaption, 2);
    Label2 = label("Label2", QStringLiteral("备注"), 26);
    Label3 = label("Label3", QStringLiteral("序号"), 50);

    QXDBComboEdit1 = new TQXDBComboEdit(Panel1);
    QXDBComboEdit1->setObjectName(QStringLiteral("QXDBComboEdit1"));
    QXDBComboEdit1->setGeometry(60, 2, 740, 21);
    QXDBComboEdit1->setToolTip(QStringLiteral("电子文件选择"));
    QXDBComboEdit1->setButtonHint(QStringLiteral("电子文件选择"));
    // Never typed into; the data source leaves it alone, so its button works in every state.
    SetQXTag(QXDBComboEdit1, 100);
    QXDBComboEdit1->setReadOnly(true);
    QXDBComboEdit1->setDataSource(DS);
    // Shows the title column; storeFile sets it after a file is stored.
    QXDBComboEdit1->setDataField(QLatin1String(m.TitleColumn));
    connect(QXDBComboEdit1, &TQXCustomComboEdit::OnButtonClick, this,
            [this] { QXGuard([this] { QXDBComboEdit1ButtonClick(); }); });

    QXDBEdit_NOTE = new TQXDBEdit(Panel1);
    QXDBEdit_NOTE->setObjectName(QStringLiteral("QXDBEdit_NOTE"));
    QXDBEdit_NOTE->setGeometry(60, 26, 740, 21);
    QXDBEdit_NOTE->setDataSource(DS);
    QXDBEdit_NOTE->setDataField(QStringLiteral("NOTE"));

    QXDBEdit_ORDER = new TQXDBEdit(Panel1);
    QXDBEdit_ORDER->setObjectName(QStringLiteral("QXDBEdit_ORDER"));
    QXDBEdit_ORDER->setGeometry(60, 50, 80, 21);
    QXDBEdit_ORDER->setEditType(TEditTypes::etInteger);
    // The order field takes integer input of at most the member's OrderDigits characters.
    QXDBEdit_ORDER->setMaxLength(m.OrderDigits);
    QXDBEdit_ORDER->setDataSource(DS);
    QXDBEdit_ORDER->setDataField(QLatin1String(m.OrderColumn));

    // Print and OK are hidden, and the data source no longer holds the print button.
    Button_Print->hide();
    button_Ok->hide();
    DS->Button_Print = nullptr;
}

void TEditAttachmentForm::FormCreate()
{
    TQXBasePopEditShowForm::FormCreate();
    QXChild->RestoreTop = 160;
    setWindowTitle(AttachmentTexts(Kind).EditCaption);
}

void TEditAttachmentForm::FormShow()
{
    TQXBasePopEditShowForm::FormShow();
    // Keeps the horizontal position and puts the window 50 pixels from the top.
    move(x(), 50);
    Label_Header->setCaption(HeaderText);
    Label_Header->setAlignment(Qt::AlignCenter);
    // StartAdding wins when both are set; whatever the start, focus goes to the file field while
    // the row is in edit.
    if (StartAdding)
        Button_addClick();
    else if (StartEditing)
        button_editClick();
    if (editing())
        QXDBComboEdit1->setFocus();
}

bool TEditAttachmentForm::editing() const
{
    return EditDataSet && EditDataSet->IsEditing();
}

void TEditAttachmentForm::Button_addClick()
{
    TQXBasePopEditShowForm::Button_addClick();
    // A new row is tied to its owner through OwnerColumn, set to OwnerRecordID.
    EditDataSet->FieldByName(QLatin1String(AttachmentMember(Kind).OwnerColumn))->SetAsString(OwnerRecordID);
    QXDBComboEdit1->setFocus();
}

void TEditAttachmentForm::button_editClick()
{
    TQXBasePopEditShowForm::button_editClick();
    QXDBComboEdit1->setFocus();
}

void TEditAttachmentForm::button_saveClick()
{
    // A row in edit cannot be saved without a chosen file; outside edit the base save runs
    // unchanged.
    if (editing() && QXDBComboEdit1->text().trimmed().isEmpty()) {
        WarningBox(AttachmentTexts(Kind).MustChooseText);
        QXDBComboEdit1->setFocus();
        return;
    }
    TQXBasePopEditShowForm::button_saveClick();
}

void TEditAttachmentForm::QXDBComboEdit1ButtonClick()
{
    // Outside edit the button views or exports the stored file; in edit it stores a new one.
    if (!EditDataSet || !EditDataSet->Active())
        return;
    if (!editing()) {
        ViewOrExportAttachment(Kind, EditDataSet, this, true);
        return;
    }
    storeFile();
}

void TEditAttachmentForm::storeFile()
{
    const TAttachmentMember &m = AttachmentMember(Kind);
    const TAttachmentTexts t = AttachmentTexts(Kind);
    TQXQuery *q = EditDataSet;
    const QString oldTitle = q->FieldByName(QLatin1String(m.TitleColumn))->AsString();
    // Replacing a stored file is asked first; No leaves the row as it is.
    if (!oldTitle.isEmpty() && !QuestionBox(t.ReplaceHead + quoted(oldTitle) + t.ReplaceTail))
        return;
    // A new row is written first, so that it exists under its generated record id.
    if (q->State() == TDataSetState::dsInsert) {
        // Any exception from the save is swallowed, and QuietMode is turned off again either way.
        q->QuietMode = true;
        try {
            q->SaveRecord();
        } catch (...) {
        }
        q->QuietMode = false;
    }
    // After the save the row is out of edit, so it is reopened; an empty query ends here.
    if (!q->IsEditing()) {
        if (q->IsEmpty())
            return;
        q->EditRecord();
    }

    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Pictures are limited to BMP, JPG and JPEG here, and the name is checked again after the
    // choice.
    if (m.Picture)
        dialog.setNameFilter(QStringLiteral("BMP JPG JPEG (*.BMP *.JPG *.JPEG *.bmp *.jpg *.jpeg)"));
    if (QXExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // The title comes from the chosen path; an empty one is refused like no choice.
    const QString name = AttachmentTitleFromPath(path);
    if (name.isEmpty()) {
        WarningBox(t.MustChooseText);
        return;
    }
    if (m.Picture && !IsAttachmentPictureName(name)) {
        WarningBox(QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式"));
        return;
    }
    // The file is stored under the row's record id, which a new row has from the save above.
    const QString recordId = q->FieldByName(QLatin1String(m.RecordIdColumn))->AsString();
    switch (StoreAttachmentFile(recordId, path)) {
    case TAttachmentResult::arOk:
        q->FieldByName(QLatin1String(m.TitleColumn))->SetAsString(name);
        // The stored copy is the new one: the row can only be saved (or deleted) now.
        button_cancel->setEnabled(false);
        return;
    case TAttachmentResult::arNoFolder:
        // The message names the DataFile folder under InstallDir.
        WarningBox(QStringLiteral("文件夹 ") + QDir::toNativeSeparators(QDir(InstallDir).filePath(QStringLiteral("DataFile")))
                   + QStringLiteral(" 建立过程发生错误"));
        return;
    default:
        // Every other result falls through to the clean-up and error below.
        break;
    }
    // The old copy is still there when there was one: that row keeps it, in edit with its old title. A new row
    // without any copy goes.
    if (oldTitle.isEmpty()) {
        // The delete runs only when the current row after the cancel still carries the same record
        // id; a failing delete turns confirmation back on, shows the save error and rethrows.
        q->CancelRecord();
        if (q->Active() && !q->IsEmpty() && q->FieldByName(QLatin1String(m.RecordIdColumn))->AsString() == recordId) {
            q->NoDeleteConfirm = true;
            try {
                q->DeleteRecord();
            } catch (...) {
                q->NoDeleteConfirm = false;
                ErrorBox(t.SaveErrorText);
                throw;
            }
        }
    }
    // Shown for every store failure other than arNoFolder, after any clean-up above.
    ErrorBox(t.SaveErrorText);
}
