// The small modal editor over its own query.
#include "QXBasePopFormUnit.h"

#include "QXDataSourceUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a small modal editor that owns its query Query, created as a child of the dialog together
// with the data source DS, which enables the nine panel buttons. The opener sets Rights and other
// per-use fields before each show. FormShow prepares the query and reads rights, and FormReshow
// applies them again unless a record is in edit. Each edit handler first passes requireOpen, which
// aborts when the query is null or closed. F-keys click the matching buttons, and a close only
// hides the window so it can be shown again.
void requireOpen(const TQXQuery *query)
{
    if (!query || !query->Active())
        Abort();
}

} // namespace

TQXBasePopForm::TQXBasePopForm(QWidget *owner) : TQXBaseForm(owner)
{
    setWindowFlags(QXPopWindowFlags);
    resize(610, 365);
    auto *layout = QXColumn(this);
    Panel1 = QXPanel(this, "Panel1");
    layout->addWidget(Panel1, 1);
    Panel2 = QXPanel(this, "Panel2");
    Panel2->setFixedHeight(70);
    Panel2->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(Panel2);

    Button_add = QXBitButton(Panel2, "Button_add", QStringLiteral("增加[F5]"), 36, 9);
    button_edit = QXBitButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"), 112, 9);
    button_delete = QXBitButton(Panel2, "button_delete", QStringLiteral("删除[F7]"), 188, 9);
    button_find = QXBitButton(Panel2, "button_find", QStringLiteral("查找[F10]"), 264, 9);
    button_save = QXBitButton(Panel2, "button_save", QStringLiteral("保存[F8]"), 340, 9);
    button_cancel = QXBitButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"), 416, 9);
    Button_Print = QXBitButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"), 492, 9);
    button_Ok = QXBitButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"), 226, 36);
    button_close = QXBitButton(Panel2, "button_close", QStringLiteral("关闭[F12]"), 302, 36);
    // Close is the dialog's default button, the one QDialog presses for Enter when no other button
    // takes the key.
    button_close->setDefault(true);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    Query = new TQXQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    DS = QXNewDataSource(this, Query);
    DS->Button_Add = Button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Find = button_find;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Print = Button_Print;
    DS->Button_Close = button_close;
    DS->Button_Last = button_Ok; // OK is not available while a record is being edited

    bindClick(Button_add, &TQXBasePopForm::Button_addClick);
    bindClick(button_edit, &TQXBasePopForm::button_editClick);
    bindClick(button_delete, &TQXBasePopForm::button_deleteClick);
    bindClick(button_save, &TQXBasePopForm::button_saveClick);
    bindClick(button_cancel, &TQXBasePopForm::button_cancelClick);
    bindClick(button_Ok, &TQXBasePopForm::button_OkClick);
    bindClick(button_close, &TQXBasePopForm::button_closeClick);
}

TQXBasePopForm::~TQXBasePopForm() = default;

void TQXBasePopForm::FormCreate()
{
    TQXBaseForm::FormCreate();
    // The status edit value is set once at creation, before any show prepares the query.
    Query->SetStatusEditValue(QStringLiteral("未审核"));
}

void TQXBasePopForm::FormShow()
{
    TQXBaseForm::FormShow();
    // The query is prepared before rights are read, so the data source is set up over a prepared
    // query.
    PrepareQuery(Query);
    // Without both names the window has the rights its opener copied in (none otherwise).
    ReadRights([this] {
        Button_add->setEnabled(Rights.AddRight);
        button_edit->setEnabled(Rights.AddRight);
        button_delete->setEnabled(Rights.AddRight);
        Button_Print->setEnabled(Rights.PrintRight);
        SetupDataSource(DS);
        DS->ApplyEditState();
    });
}

void TQXBasePopForm::FormReshow()
{
    TQXBaseForm::FormReshow();
    // A reshow does not prepare the query again; it only applies the rights again, and not while a
    // record is in edit.
    applyRights();
}

void TQXBasePopForm::applyRights()
{
    if (Query->IsEditing())
        return;
    QXGiveRights(DS, Rights);
    DS->EnableByRights();
}

void TQXBasePopForm::FormClose(TCloseAction &action)
{
    TQXBaseForm::FormClose(action);
    // Every close becomes a hide, so the opener can show the same dialog again with its query and
    // bindings intact.
    action = TCloseAction::caHide;
}

bool TQXBasePopForm::FormKeyDown(QKeyEvent *key)
{
    return ClickKeyButton(key, {
        {Qt::Key_F3, button_Ok},
        {Qt::Key_F5, Button_add},
        {Qt::Key_F6, button_edit},
        {Qt::Key_F7, button_delete},
        {Qt::Key_F8, button_save},
        {Qt::Key_F9, button_cancel},
        {Qt::Key_F10, button_find},
        {Qt::Key_F11, Button_Print},
        {Qt::Key_F12, button_close},
    });
}

void TQXBasePopForm::Button_addClick()
{
    requireOpen(Query);
    RefreshWorkDate();
    // Adding is set only after AddRecord returns, so an add that fails leaves it unchanged.
    Query->AddRecord();
    Adding = true;
}

void TQXBasePopForm::button_editClick()
{
    requireOpen(Query);
    if (Query->IsEmpty())
        return;
    RefreshWorkDate();
    Query->EditRecord();
}

void TQXBasePopForm::button_deleteClick()
{
    requireOpen(Query);
    if (!Query->IsEmpty())
        Query->DeleteRecord();
}

void TQXBasePopForm::button_saveClick()
{
    // What the editors hold reaches the fields first, focused or not; a refused text stops the save.
    QXUpdateRecords(this);
    // The editors are flushed before the open check, so a closed query aborts only after their
    // texts have reached the fields.
    requireOpen(Query);
    if (Query->IsEditing())
        Query->SaveRecord();
}

void TQXBasePopForm::button_cancelClick()
{
    requireOpen(Query);
    Query->CancelRecord();
}

void TQXBasePopForm::button_OkClick()
{
    // There is no requireOpen here. An empty query shows a warning and keeps the dialog open;
    // otherwise the dialog closes as accepted.
    if (Query->IsEmpty()) {
        WarningBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    done(QDialog::Accepted);
}

void TQXBasePopForm::button_closeClick()
{
    done(QDialog::Rejected);
}
