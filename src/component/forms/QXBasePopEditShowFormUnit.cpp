// The record edit dialog over the opener's data set.
#include "QXBasePopEditShowFormUnit.h"

#include "QXDataSourceUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a modal dialog that edits and steps through the records of a query its opener supplies in
// EditDataSet. A bottom panel holds twelve buttons, which the data source DS enables and disables
// by edit state and rights; save and cancel start disabled. Each show or reshow rebinds DS to
// EditDataSet and applies the rights again. Every edit and move handler first gets the data set
// through editDataSet(), which aborts when it is missing or closed. F-keys click the matching
// buttons, a close is refused while a record is in edit, and closing only hides the window so the
// opener can use it again.
TQXBasePopEditShowForm::TQXBasePopEditShowForm(QWidget *owner) : TQXBaseForm(owner)
{
    setWindowFlags(QXPopWindowFlags);
    resize(726, 365);
    auto *layout = QXColumn(this);
    Panel1 = QXPanel(this, "Panel1");
    layout->addWidget(Panel1, 1);
    Panel2 = QXPanel(this, "Panel2");
    Panel2->setFixedHeight(70);
    Panel2->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(Panel2);

    Button_add = QXBitButton(Panel2, "Button_add", QStringLiteral("增加[F5]"), 135, 9);
    button_edit = QXBitButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"), 211, 9);
    button_delete = QXBitButton(Panel2, "button_delete", QStringLiteral("删除[F7]"), 287, 9);
    button_save = QXBitButton(Panel2, "button_save", QStringLiteral("保存[F8]"), 363, 9);
    button_cancel = QXBitButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"), 439, 9);
    Button_Print = QXBitButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"), 515, 9);
    button1_first = QXBitButton(Panel2, "button1_first", QStringLiteral("首条"), 135, 36);
    button1_prior = QXBitButton(Panel2, "button1_prior", QStringLiteral("前条"), 211, 36);
    button1_next = QXBitButton(Panel2, "button1_next", QStringLiteral("下条"), 287, 36);
    button1_last = QXBitButton(Panel2, "button1_last", QStringLiteral("末条"), 363, 36);
    button_Ok = QXBitButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"), 439, 36);
    button_close = QXBitButton(Panel2, "button_close", QStringLiteral("关闭[F12]"), 515, 36);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    // The data set is the opener's, bound at every show.
    DS = QXNewDataSource(this, nullptr);
    DS->Button_Add = Button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Print = Button_Print;
    DS->Button_Close = button_close;
    DS->Button_Find = Button_add;
    DS->Button_First = button1_first;
    DS->Button_Prior = button1_prior;
    DS->Button_Next = button1_next;
    DS->Button_Last = button1_last;

    bindClick(Button_add, &TQXBasePopEditShowForm::Button_addClick);
    bindClick(button_edit, &TQXBasePopEditShowForm::button_editClick);
    bindClick(button_delete, &TQXBasePopEditShowForm::button_deleteClick);
    bindClick(button_save, &TQXBasePopEditShowForm::button_saveClick);
    bindClick(button_cancel, &TQXBasePopEditShowForm::button_cancelClick);
    bindClick(button_Ok, &TQXBasePopEditShowForm::button_OkClick);
    bindClick(button_close, &TQXBasePopEditShowForm::button_closeClick);
    bindClick(button1_first, &TQXBasePopEditShowForm::button1_firstClick);
    bindClick(button1_prior, &TQXBasePopEditShowForm::button1_priorClick);
    bindClick(button1_next, &TQXBasePopEditShowForm::button1_nextClick);
    bindClick(button1_last, &TQXBasePopEditShowForm::button1_lastClick);
}

TQXBasePopEditShowForm::~TQXBasePopEditShowForm() = default;

// QPointer turns null when the opener's query is destroyed, so a vanished data set and a closed
// one both stop the handler through Abort() before any record call is made.
TQXQuery *TQXBasePopEditShowForm::editDataSet() const
{
    if (!EditDataSet || !EditDataSet->Active())
        Abort();
    return EditDataSet.data();
}

void TQXBasePopEditShowForm::FormShow()
{
    TQXBaseForm::FormShow();
    // The opener's query is its own: it is not prepared again here.
    DS->SetDataSet(EditDataSet);
    // The callback sets the button states from Rights, with add, edit and delete all following
    // AddRight. It then sets up DS and applies the current edit state on top, so an open edit
    // still decides save and cancel.
    ReadRights([this] {
        Button_add->setEnabled(Rights.AddRight);
        button_edit->setEnabled(Rights.AddRight);
        button_delete->setEnabled(Rights.AddRight);
        Button_Print->setEnabled(Rights.PrintRight);
        SetupDataSource(DS);
        DS->ApplyEditState();
    });
}

void TQXBasePopEditShowForm::FormReshow()
{
    TQXBaseForm::FormReshow();
    // Rebinding on every reshow picks up an EditDataSet the opener set after the last show.
    DS->SetDataSet(EditDataSet);
    applyRights();
    DS->ApplyEditState();
}

void TQXBasePopEditShowForm::applyRights()
{
    // During an open edit the rights are not applied, so enabling buttons by rights cannot change
    // the buttons that belong to that edit.
    if (EditDataSet && EditDataSet->IsEditing())
        return;
    QXGiveRights(DS, Rights);
    DS->EnableByRights();
}

void TQXBasePopEditShowForm::FormActivate()
{
    // An edit state while this window's save button is off is one its buttons do not show as open,
    // so it is cancelled when the window becomes active.
    if (EditDataSet && EditDataSet->IsEditing() && !button_save->isEnabled())
        EditDataSet->CancelRecord();
}

bool TQXBasePopEditShowForm::FormCloseQuery()
{
    // Any open edit on the bound data set blocks the close until the user saves or cancels; the
    // base check runs only after that.
    if (EditDataSet && EditDataSet->IsEditing()) {
        WarningBox(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        return false;
    }
    return TQXBaseForm::FormCloseQuery();
}

void TQXBasePopEditShowForm::FormClose(TCloseAction &action)
{
    TQXBaseForm::FormClose(action);
    // The action is overridden after the base handler runs, so every close becomes a hide and the
    // dialog keeps its bindings for the next show.
    action = TCloseAction::caHide;
}

bool TQXBasePopEditShowForm::FormKeyDown(QKeyEvent *key)
{
    // ClickKeyButton gets the eight key-to-button pairs, and its result tells the caller whether
    // the key was taken.
    return ClickKeyButton(key, {
        {Qt::Key_F3, button_Ok},
        {Qt::Key_F5, Button_add},
        {Qt::Key_F6, button_edit},
        {Qt::Key_F7, button_delete},
        {Qt::Key_F8, button_save},
        {Qt::Key_F9, button_cancel},
        {Qt::Key_F11, Button_Print},
        {Qt::Key_F12, button_close},
    });
}

void TQXBasePopEditShowForm::Button_addClick()
{
    TQXQuery *q = editDataSet();
    // The work date is refreshed before the new record opens. Adding is set only after AddRecord
    // returns, so a failing add leaves it as it was.
    RefreshWorkDate();
    q->AddRecord();
    Adding = true;
}

void TQXBasePopEditShowForm::button_editClick()
{
    TQXQuery *q = editDataSet();
    // On an empty data set there is nothing to edit, so the click does nothing and the work date
    // is left alone.
    if (q->IsEmpty())
        return;
    RefreshWorkDate();
    q->EditRecord();
}

void TQXBasePopEditShowForm::button_deleteClick()
{
    TQXQuery *q = editDataSet();
    if (!q->IsEmpty())
        q->DeleteRecord();
}

void TQXBasePopEditShowForm::button_saveClick()
{
    // What the editors hold reaches the fields first, focused or not; a refused text stops the save.
    QXUpdateRecords(this);
    TQXQuery *q = editDataSet();
    // Only a data set in edit is saved. Pressing save with nothing open just flushes the editors.
    if (q->IsEditing())
        q->SaveRecord();
}

void TQXBasePopEditShowForm::button_cancelClick()
{
    editDataSet()->CancelRecord();
}

void TQXBasePopEditShowForm::button_OkClick()
{
    // This checks the pointer directly instead of calling editDataSet(), so a missing data set
    // shows a warning instead of aborting. A non-empty set closes the dialog as accepted, on its
    // current record.
    if (!EditDataSet || EditDataSet->IsEmpty()) {
        WarningBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    done(QDialog::Accepted);
}

void TQXBasePopEditShowForm::button_closeClick()
{
    done(QDialog::Rejected);
}

void TQXBasePopEditShowForm::button1_firstClick()
{
    TQXQuery *q = editDataSet();
    // First and Last skip the move on an empty set but still call RecordMoved.
    if (!q->IsEmpty())
        q->First();
    RecordMoved();
}

void TQXBasePopEditShowForm::button1_lastClick()
{
    TQXQuery *q = editDataSet();
    if (!q->IsEmpty())
        q->Last();
    RecordMoved();
}

void TQXBasePopEditShowForm::button1_priorClick()
{
    TQXQuery *q = editDataSet();
    if (q->IsEmpty())
        return;
    // Prior on the first record leaves Bof set, so the warning also appears when the cursor could
    // not move. RecordMoved is called either way, but not at all for an empty set.
    q->Prior();
    if (q->Bof())
        WarningBox(QStringLiteral("已到第一个纪录"));
    RecordMoved();
}

void TQXBasePopEditShowForm::button1_nextClick()
{
    TQXQuery *q = editDataSet();
    if (q->IsEmpty())
        return;
    q->Next();
    // Next past the last record sets Eof, which brings up the warning. RecordMoved then follows,
    // as it does for Prior.
    if (q->Eof())
        WarningBox(QStringLiteral("已到最后一个纪录"));
    RecordMoved();
}
