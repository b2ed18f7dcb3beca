// The modal browse-and-pick window.
#include "QXAppPopFormUnit.h"

#include "QXDataSourceUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXNewFun.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// The window is at most 598 wide and at least 553, and its height is fixed at 360. Panel400 fills
// it. Inside, Panel1 takes all spare height above Panel2, the 70-high button panel. Inside Panel1,
// Panel3 is fixed at 95 high above Panel1000, which holds the grid and gets the rest.
TQXAppPopForm::TQXAppPopForm(QWidget *owner) : TQXForm(owner)
{
    // This replaces the flags that TQXForm's constructor set, so the pop-up has no minimize box.
    setWindowFlags(QXPopWindowFlags);
    setMinimumSize(553, 360);
    setMaximumSize(598, 360);
    resize(598, 360);

    Panel400 = QXPanel(this, "Panel400");
    QXColumn(this)->addWidget(Panel400);
    auto *outer = QXColumn(Panel400);
    Panel1 = QXPanel(Panel400, "Panel1");
    outer->addWidget(Panel1, 1);
    Panel2 = QXPanel(Panel400, "Panel2");
    Panel2->setFixedHeight(70);
    Panel2->setFocusPolicy(Qt::ClickFocus);
    outer->addWidget(Panel2);
    auto *inner = QXColumn(Panel1);
    Panel3 = QXPanel(Panel1, "Panel3");
    Panel3->setFixedHeight(95);
    inner->addWidget(Panel3);
    Panel1000 = QXPanel(Panel1, "Panel1000");
    inner->addWidget(Panel1000, 1);

    Query = new TQXQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    DBGrid = new TQXNDBGrid(Panel1000);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    QXColumn(Panel1000)->addWidget(DBGrid);
    Query->DBNGride = DBGrid;
    // A double click runs DBGridDblClick through QXGuard, just as bound buttons run their
    // handlers, so a derived override that stops ends only that run.
    connect(DBGrid, &QTableView::doubleClicked, this, [this] { QXGuard([this] { DBGridDblClick(); }); });

    // The first row sits at y 9, one button every 76 pixels from x 32 (32, 108, ... 488). OK and
    // close form a second row at y 36.
    button_add = QXBitButton(Panel2, "button_add", QStringLiteral("新增[F5]"), 32, 9);
    button_edit = QXBitButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"), 108, 9);
    button_delete = QXBitButton(Panel2, "button_delete", QStringLiteral("删除[F7]"), 184, 9);
    button_find = QXBitButton(Panel2, "button_find", QStringLiteral("查找[F10]"), 260, 9);
    button_save = QXBitButton(Panel2, "button_save", QStringLiteral("保存[F8]"), 336, 9);
    button_cancel = QXBitButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"), 412, 9);
    Button_Print = QXBitButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"), 488, 9);
    button_Ok = QXBitButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"), 222, 36);
    button_close = QXBitButton(Panel2, "button_close", QStringLiteral("关闭[F12]"), 298, 36);
    // Save and cancel start disabled, since the query is not being edited yet.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    // All buttons but OK are handed to the data source; OK stays under this window's own handlers.
    DS = QXNewDataSource(this, Query);
    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Find = button_find;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Print = Button_Print;
    DS->Button_Close = button_close;
    // The grid and the query's current record follow each other through the data source.
    DBGrid->SetDataSource(DS);

    bindClick(button_add, &TQXAppPopForm::button_addClick);
    bindClick(button_edit, &TQXAppPopForm::button_editClick);
    bindClick(button_delete, &TQXAppPopForm::button_deleteClick);
    bindClick(button_save, &TQXAppPopForm::button_saveClick);
    bindClick(button_cancel, &TQXAppPopForm::button_cancelClick);
    bindClick(button_Ok, &TQXAppPopForm::button_OkClick);
    bindClick(button_close, &TQXAppPopForm::button_closeClick);
}

TQXAppPopForm::~TQXAppPopForm() = default;

void TQXAppPopForm::FormCreate()
{
    // No rights until the opener or the rights key gives them.
    TakeProcessSettings();
    QXChild->HookForm();
    ApplyImeName(this, CurrentImeName);
    // The working date is refreshed here for every dialect but SQL Server.
    if (DefaultSqlType != TSqlType::urSql_Server)
        RefreshWorkDate();
}

void TQXAppPopForm::FormShow()
{
    // The date key is empty here, unlike TQXBaseForm::PrepareQuery, which passes the working date.
    QXPrepareQuery(Query, QString());
    // Both names are needed for a read, otherwise Rights stays as the opener set it. Edit and
    // delete follow the add right. On a failed read, the lambda still runs with no rights before
    // the error goes on.
    QXReadRights(QXChild, ProgramGroupName, ProgramName, Rights, [this] {
        button_add->setEnabled(Rights.AddRight);
        button_edit->setEnabled(Rights.AddRight);
        button_delete->setEnabled(Rights.AddRight);
        Button_Print->setEnabled(Rights.PrintRight);
        QXSetupDataSource(DS, Rights);
        DS->ApplyEditState();
    });
    if (button_Ok->isEnabled() && button_Ok->isVisibleTo(this))
        button_Ok->setFocus();
    DBGrid->setFocus();
}

void TQXAppPopForm::FormReshow()
{
    // This runs on every show after the first, so rights the opener changed between uses reach the
    // data source.
    applyRights();
}

void TQXAppPopForm::applyRights()
{
    // While a record is being edited, the rights are left alone, so the edit state is not
    // overturned mid-edit.
    if (Query->IsEditing())
        return;
    QXGiveRights(DS, Rights);
    DS->EnableByRights();
}

bool TQXAppPopForm::FormCloseQuery()
{
    // done() goes through close(), so this refusal also keeps OK and close from ending the window;
    // the result falls back to Rejected.
    if (Query->IsEditing()) {
        WarningBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        return false;
    }
    return true;
}

void TQXAppPopForm::FormClose(TCloseAction &action)
{
    // With caHide, closeEvent ends the modal run but never calls deleteLater, so the opener keeps
    // this instance for the next use.
    action = TCloseAction::caHide;
}

bool TQXAppPopForm::FormKeyDown(QKeyEvent *key)
{
    // A key maps to a button click only when that button is enabled and visible, so F8 does
    // nothing while save is disabled; keys not in the table return false.
    return ClickKeyButton(key, {
        {Qt::Key_F3, button_Ok},
        {Qt::Key_F5, button_add},
        {Qt::Key_F6, button_edit},
        {Qt::Key_F7, button_delete},
        {Qt::Key_F8, button_save},
        {Qt::Key_F9, button_cancel},
        {Qt::Key_F10, button_find},
        {Qt::Key_F11, Button_Print},
        {Qt::Key_F12, button_close},
    });
}

void TQXAppPopForm::button_addClick()
{
    // Abort stops this handler and, since derived handlers call the base first, theirs as well.
    if (!Query->Active())
        Abort();
    Query->AddRecord();
}

void TQXAppPopForm::button_editClick()
{
    // Edit and delete both need a current record.
    if (Query->IsEmpty())
        Abort();
    Query->EditRecord();
}

void TQXAppPopForm::button_deleteClick()
{
    if (Query->IsEmpty())
        Abort();
    Query->DeleteRecord();
}

void TQXAppPopForm::button_saveClick()
{
    // What the editors hold reaches the fields first, focused or not; a refused text stops the save.
    QXUpdateRecords(this);
    // A click outside editing does nothing after the editor update.
    if (Query->IsEditing())
        Query->SaveRecord();
}

void TQXAppPopForm::button_cancelClick()
{
    Query->CancelRecord();
}

void TQXAppPopForm::button_OkClick()
{
    // With no record there is nothing to return, so the window stays open with a warning.
    if (Query->IsEmpty()) {
        WarningBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    // This goes through TQXForm::done, so a close refused while editing turns the result back to
    // Rejected.
    done(QDialog::Accepted);
}

void TQXAppPopForm::button_closeClick()
{
    done(QDialog::Rejected);
}

void TQXAppPopForm::DBGridDblClick() {}
