// The attachment edit window, one class for the four members (employee documents and pictures, item documents
// and pictures): adds and edits rows of the list's query, chooses the file stored under the row's record id,
// and views or exports the stored copy. The list window makes it for one use, hands it the fields below, shows
// it modally and frees it.
#pragma once

#include "QXAttachmentUnit.h"
#include "QXBasePopEditShowFormUnit.h"

class QLabel;
class TQX3DLabel;
class TQXDBComboEdit;
class TQXDBEdit;
class TQXPanel;
class TQXQuery;

/// The texts a member shows; item members include the current item term.
struct TAttachmentTexts
{
    /// "文件名称" or "图片名称".
    QString TitleCaption;
    QString ListCaption;
    QString EditCaption;
    /// The edit button on an empty list.
    QString NoRowsText;
    QString FindCaption;
    /// The stored copy is missing (after the quoted title).
    QString MissingText;
    QString ExportedText;
    QString CopyErrorText;
    QString SaveErrorText;
    QString MustChooseText;
    /// Before and after the quoted title of the replace question.
    QString ReplaceHead;
    QString ReplaceTail;
    /// The grid layout store.
    QString LayoutFormName;
    QString LayoutTable;
    /// List and edit window object names.
    QString ListName;
    QString EditName;
};

TAttachmentTexts AttachmentTexts(TAttachmentKind kind);

/// The view-or-export choice over the current row of the list query (list button, grid double-click, the edit
/// window's title button in browse state). editWindow: a failed export says "电子文档导出错误" as that window does.
void ViewOrExportAttachment(TAttachmentKind kind, TQXQuery *query, QWidget *owner, bool editWindow);

/// Makes the query's deletes remove the stored copy of a row with a title, once the row's delete committed; a
/// failed delete keeps the file.
void HookAttachmentDelete(TQXQuery *query, TAttachmentKind kind);

class TEditAttachmentForm : public TQXBasePopEditShowForm
{
    Q_OBJECT
public:
    explicit TEditAttachmentForm(TAttachmentKind kind, QWidget *owner = nullptr);
    ~TEditAttachmentForm() override;

    const TAttachmentKind Kind;

    TQXPanel *QXPanel1 = nullptr;
    TQX3DLabel *Label_Header = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    /// The title: never typed into; its button chooses a file (editing) or views and exports (browsing).
    TQXDBComboEdit *QXDBComboEdit1 = nullptr;
    TQXDBEdit *QXDBEdit_NOTE = nullptr;
    TQXDBEdit *QXDBEdit_ORDER = nullptr;

    QString OwnerRecordID;
    QString HeaderText;
    bool StartAdding = false;
    bool StartEditing = false;

    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void QXDBComboEdit1ButtonClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void createControls();
    bool editing() const;
    void storeFile();
};
