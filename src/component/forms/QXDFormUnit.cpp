// The list window base and the register of list windows.
#include "QXDFormUnit.h"

#include "QXDataSourceUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"

#include <QFrame>
#include <QMap>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Shown by each of the four navigation buttons when their data set has no rows.
const QString NoRecords = QStringLiteral("没有数据记录");

// Every record button except check goes through this first: with no work query, or one that is not
// open, the click is stopped by Abort before any state changes.
void requireOpen(const TQXQuery *query)
{
    if (!query || !query->Active())
        Abort();
}

} // namespace

TQXDForm::TQXDForm(QWidget *owner) : TQXAppForm(owner)
{
    // The size is fixed, so a list window cannot be resized.
    setFixedSize(754, 473);
    CoolBar1->setFixedHeight(55);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    FormLayout()->addWidget(Panel1, 1);

    Query = new TQXQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  "));

    // The data source is handed every tool button, from add to last, so it can switch them itself;
    // ApplyEditState in FormShow sets them once the rights are known.
    DS = QXNewDataSource(this, Query);
    DS->ButtonAdd = button_add;
    DS->ButtonEdit = button_edit;
    DS->ButtonDelete = button_delete;
    DS->ButtonSave = button_save;
    DS->ButtonCancel = button_cancel;
    DS->ButtonFind = button_find;
    DS->ButtonPrint = button_print;
    DS->ButtonCheck = button_check;
    DS->ButtonFirst = button_First;
    DS->ButtonPrior = button_Prior;
    DS->ButtonNext = button_next;
    DS->ButtonLast = button_Last;

    // Nothing is being edited yet, so save and cancel start disabled; the check button is hidden
    // unless a window shows it.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_check->hide();

    bindClick(button_add, &TQXDForm::button_addClick);
    bindClick(button_edit, &TQXDForm::button_editClick);
    bindClick(button_delete, &TQXDForm::button_deleteClick);
    bindClick(button_cancel, &TQXDForm::button_cancelClick);
    bindClick(button_First, &TQXDForm::button_FirstClick);
    bindClick(button_Prior, &TQXDForm::Button_PriorClick);
    bindClick(button_next, &TQXDForm::Button_NextClick);
    bindClick(button_Last, &TQXDForm::button_LastClick);
}

TQXDForm::~TQXDForm() = default;

void TQXDForm::FormCreate()
{
    // The base handler runs first, then the query gets its status value, SQL type and database.
    TQXAppForm::FormCreate();
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    Query->SqlType = DefaultSqlType;
    Query->SetDatabaseName(QXDatabaseName);
    // Both pointers default to Query; a window that works on another query sets them after calling
    // this handler.
    WorkQuery = Query;
    NavDataSet = Query;
}

void TQXDForm::FormShow()
{
    TQXAppForm::FormShow();
    // The query is prepared before the rights are read, so the callback's SetupDataSource and
    // ApplyEditState find it ready.
    PrepareQuery(Query);
    // Without both names the window keeps the rights its opener gave it (none by default).
    ReadRights([this] {
        button_add->setEnabled(Rights.AddRight);
        button_edit->setEnabled(Rights.AddRight);
        button_delete->setEnabled(Rights.AddRight);
        button_print->setEnabled(Rights.PrintRight);
        button_check->setEnabled(Rights.VerifyRight);
        SetupDataSource(DS);
        DS->ApplyEditState();
    });
}

void TQXDForm::FormClose(TCloseAction &action)
{
    TQXAppForm::FormClose(action);
    // Set after the base handler, so whatever that chose, a list window is freed when it closes.
    action = TCloseAction::caFree;
}

void TQXDForm::button_addClick()
{
    requireOpen(WorkQuery);
    // The marks are set only after AddRecord returns, so a failed add leaves Adding, Editing and
    // Checked as they were.
    RefreshWorkDate();
    WorkQuery->AddRecord();
    Adding = true;
    Editing = false;
    Checked = false;
}

void TQXDForm::button_editClick()
{
    requireOpen(WorkQuery);
    // Editing an empty query does nothing and shows no message.
    if (WorkQuery->IsEmpty())
        return;
    RefreshWorkDate();
    WorkQuery->EditRecord();
    Adding = false;
    Editing = true;
    Checked = false;
}

void TQXDForm::button_deleteClick()
{
    requireOpen(WorkQuery);
    if (!WorkQuery->IsEmpty())
        WorkQuery->DeleteRecord();
}

void TQXDForm::button_saveClick()
{
    // The base save runs first; the record is saved only while the work query is in edit state.
    TQXAppForm::button_saveClick();
    requireOpen(WorkQuery);
    if (WorkQuery->IsEditing())
        WorkQuery->SaveRecord();
}

void TQXDForm::button_cancelClick()
{
    requireOpen(WorkQuery);
    WorkQuery->CancelRecord();
}

void TQXDForm::button_checkClick()
{
    // Checking looks at Query itself, not WorkQuery, and changes only the three marks.
    if (Query->IsEmpty())
        return;
    Adding = false;
    Editing = false;
    Checked = true;
}

void TQXDForm::button_FirstClick()
{
    if (NavDataSet->IsEmpty()) {
        WarningBox(NoRecords);
        return;
    }
    NavDataSet->First();
}

void TQXDForm::button_LastClick()
{
    if (NavDataSet->IsEmpty()) {
        WarningBox(NoRecords);
        return;
    }
    NavDataSet->Last();
}

void TQXDForm::Button_PriorClick()
{
    if (NavDataSet->IsEmpty()) {
        WarningBox(NoRecords);
        return;
    }
    NavDataSet->Prior();
    // The warning follows the move: a Prior that leaves the data set at its beginning reports the
    // first record.
    if (NavDataSet->Bof())
        WarningBox(QStringLiteral("已到第一个纪录"));
}

void TQXDForm::Button_NextClick()
{
    if (NavDataSet->IsEmpty()) {
        WarningBox(NoRecords);
        return;
    }
    NavDataSet->Next();
    if (NavDataSet->Eof())
        WarningBox(QStringLiteral("已到最后一个纪录"));
}

// ---- Register of list windows ------------------------------------------------------------------------------------

namespace {

QMap<QString, TQXListWindowFactory> &listWindows()
{
    // A function-local static is built on first use, so registrations run from other units' static
    // initialisers never meet an unbuilt map.
    static QMap<QString, TQXListWindowFactory> windows;
    return windows;
}

} // namespace

bool QXRegisterListWindow(const QString &className, TQXListWindowFactory factory)
{
    // A second registration under the same class name replaces the first factory.
    listWindows().insert(className, std::move(factory));
    return true;
}

QStringList QXListWindowClasses()
{
    // The names come back sorted, in QMap key order.
    return listWindows().keys();
}

QStringList QXListWindowsWithoutProgram()
{
    QStringList offenders;
    for (auto it = listWindows().cbegin(); it != listWindows().cend(); ++it) {
        // Each window is created only for the check and deleted when its loop pass ends; a factory
        // that returns nullptr is reported.
        std::unique_ptr<TQXDForm> window(it.value()());
        if (!window) {
            offenders << it.key() + QStringLiteral(": not created");
            continue;
        }
        const QString group = window->ProgramGroupName;
        const QString program = window->ProgramName;
        if (group.isEmpty() || program.isEmpty()) {
            offenders << it.key() + QStringLiteral(": no program group or program");
            continue;
        }
        // Both names are bound as parameters; the program counts as unknown when no program row of
        // that group and name is found.
        const QString found = GetSqlText(
            QXDatabaseName,
            QStringLiteral("SELECT P.PROGRAM_NAME FROM SYS_PROGRAM_TABLE P JOIN SYS_COMPOSE_TABLE C ON C.COMPOSE_ID = "
                           "P.COMPOSE_ID WHERE C.COMPOSE_NAME = ? AND P.PROGRAM_NAME = ?"),
            {group, program});
        if (found.isEmpty())
            offenders << it.key() + QStringLiteral(": unknown program ") + group + QStringLiteral(" / ") + program;
    }
    return offenders;
}
