// The employee picker.
#include "SelectEmployeeFormUnit.h"

#include "DeptDataUnit.h"
#include "QXBaseFormUnit.h"
#include "QXDataSourceUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTreeViewUnit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr TColor GridFixedColor = 16761414;

// Only the Base role of the palette changes, which is the background behind the view's items. All
// other roles keep what the widget had.
void setBase(QWidget *w, TColor colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColorFromTColor(colour));
    w->setPalette(p);
}

} // namespace

TSelectEmployeeForm::TSelectEmployeeForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SelectEmployeeForm"));
    setWindowTitle(QStringLiteral("人员选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The fixed 700×450 size holds the absolute geometries set below. The tree spans x 0–272, the
    // grid panel spans 276–696, and the box and buttons sit on a row at y 416–419.
    setFixedSize(700, 450);
    setFont(QXSongFont());

    QXTreeView = new TQXTreeView(this);
    QXTreeView->setObjectName(QStringLiteral("QXTreeView"));
    QXTreeView->setGeometry(0, 0, 272, 409);
    QXTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QXTreeView->setRootIsDecorated(false);
    QXTreeView->viewport()->setCursor(Qt::PointingHandCursor);

    Panel_Select = new QFrame(this);
    Panel_Select->setObjectName(QStringLiteral("Panel_Select"));
    Panel_Select->setGeometry(276, 0, 420, 409);
    auto *column = new QVBoxLayout(Panel_Select);
    column->setContentsMargins(0, 0, 0, 0);

    // The query feeds the grid only through Source_Select. The grid gets the data source, never
    // the query.
    Query_Select = new TQXQuery(this);
    Query_Select->setObjectName(QStringLiteral("Query_Select"));
    Source_Select = new TQXDataSource(this);
    Source_Select->setObjectName(QStringLiteral("Source_Select"));
    Source_Select->SetDataSet(Query_Select);
    DBGrid = new TQXNDBGrid(Panel_Select);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(Source_Select);
    QPalette header = DBGrid->horizontalHeader()->palette();
    header.setColor(QPalette::Button, QColorFromTColor(GridFixedColor));
    DBGrid->horizontalHeader()->setPalette(header);
    column->addWidget(DBGrid);

    CheckBox1 = new QCheckBox(QStringLiteral("不显示下级部门人员记录"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(19, 419, 220, 20);
    Button_OK = QXBitButton(this, "Button_OK", QStringLiteral("确认[F3]"), 466, 416, 75, 25);
    Button_Cancel = QXBitButton(this, "Button_Cancel", QStringLiteral("关闭[F12]"), 551, 416, 75, 25);
    // As the default button, 确认 takes Return in widgets that do not use the key. FormKeyDown maps
    // Return and Enter to the same click.
    Button_OK->setDefault(true);

    connect(Button_OK, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_OKClick(); }); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CancelClick(); }); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { QXGuard([this] { CheckBox1Click(); }); });
    // A double click on a row goes through Button_OKClick, so it passes the same checks as the
    // button.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { QXGuard([this] { Button_OKClick(); }); });
    // The key preview hands each key to FormKeyDown first. A true answer consumes the key; false
    // lets it go on to the focused widget.
    m_keys = new TQXKeyPreview(this, [this](QKeyEvent *e) { return FormKeyDown(e); });

    // FormCreate
    const auto caption = [](const char *field, const char *fallback) {
        // A column caption comes from FieldCaptions when one is defined for that field. Otherwise
        // the built-in text is used; for example, no EMPLOYEE_ID entry gives 员工编号.
        const QString c = FieldCaptions.value(QLatin1String(field));
        return c.isEmpty() ? QString::fromUtf8(fallback) : c;
    };
    // COMPANY_NAME is not selected by SelectSQL. It is the calculated field added below and filled
    // in per row by QyDeptLookup.
    TFieldsDataArray fields{
        QXFieldColumn(QStringLiteral("EMPLOYEE_ID"), caption("EMPLOYEE_ID", "员工编号"), QStringLiteral("C"), true, true),
        QXFieldColumn(QStringLiteral("EMPLOYEE_NAME"), caption("EMPLOYEE_NAME", "员工姓名"), QStringLiteral("C"), true, true),
        QXFieldColumn(QStringLiteral("COMPANY_ID"), QStringLiteral("选择"), QStringLiteral("C"), true, false),
        QXFieldColumn(QStringLiteral("COMPANY_NAME"), QStringLiteral("部门名称"), QStringLiteral("C"), false, true),
    };
    // fields[1] is EMPLOYEE_NAME, and fields[3] is the department name column, whose display width
    // is set to 32.
    fields[1].FindKind = QStringLiteral("T");
    fields[3].DisplayWidth = 32;
    Query_Select->SetFieldsData(fields);
    DBGrid->SetFieldsData(fields);
    Query_Select->SetDatabaseName(QXDatabaseName);
    Query_Select->DBNGride = DBGrid;
    // The calculated COMPANY_NAME field holds up to 50 characters. OnCalcFields fills it for each
    // row from the department-name cache.
    Query_Select->AddCalcField(QStringLiteral("COMPANY_NAME"), TQXFieldType::ftString, 50);
    Query_Select->OnCalcFields = [this](TQXQuery *q) { QyDeptLookup(q); };

    setBase(QXTreeView, DefaultColor);
    setBase(DBGrid, DefaultColor);
    SelectSQL = QStringLiteral("SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME FROM QX_EMPLOYEE_TABLE ");
    OrderSQL = QStringLiteral(" ORDER BY EMPLOYEE_ID");
    // Until the tree reports a node, the current department is the root, shown with the company
    // name.
    CurrentDeptID = DeptRootID;
    CurrentDeptName = CompanyName;
    SetupDeptTree(QXTreeView, DeptRootID, DeptRootCaption());
    QXTreeView->OnChange = [this](TTreeNode *node) { QXTreeViewChange(node); };
}

TSelectEmployeeForm::~TSelectEmployeeForm()
{
    // FormDestroy
    Query_Select->OnCalcFields = nullptr;
    Query_Select->Close();
}

QString TSelectEmployeeForm::pickedValue(const char *field) const
{
    // With no open list, or an open list with no rows, both picked values are empty strings.
    // Otherwise the value comes from the current row, or is empty when the field does not exist.
    if (!Query_Select->Active() || Query_Select->IsEmpty())
        return QString();
    const TQXField *f = Query_Select->FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}

QString TSelectEmployeeForm::PickedEmployeeName() const
{
    return pickedValue("EMPLOYEE_NAME");
}

QString TSelectEmployeeForm::PickedEmployeeID() const
{
    return pickedValue("EMPLOYEE_ID");
}

void TSelectEmployeeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QXGuard([this] { FormShow(); });
}

void TSelectEmployeeForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Becoming the active window also ends the starting phase. From then on, tree changes reload
    // the list even before FormShow has finished.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ShowStarting = false;
}

// Overriding reject keeps every way of closing at result 2. QDialog::reject would answer 0.
void TSelectEmployeeForm::reject()
{
    // Esc and the close box answer 2, as 关闭 does.
    done(2);
}

void TSelectEmployeeForm::FormShow()
{
    // The tree is rebuilt when it is empty or holds nothing but a childless root. A populated tree
    // keeps its current node from one use to the next.
    if (QXTreeView->topLevelItemCount() == 0
        || (QXTreeView->RecordCount() <= 1 && QXTreeView->RootNode() && QXTreeView->RootNode()->childCount() == 0)) {
        QXTreeView->RootName = DeptRootCaption();
        // The tree withholds this first change; the node is made current here.
        if (TTreeNode *root = QXTreeView->RebuildFromRoot()) {
            CurrentNode = root;
            CurrentDeptID = QXTreeView->GetNodeID(root);
            CurrentDeptName = QXTreeView->GetNodeName(root);
        }
    }
    // LoadEmployees skips the query when the open list already shows CurrentDeptID. A reopening
    // therefore keeps the list and its current row.
    LoadEmployees();
    DBGrid->viewport()->update();
    DBGrid->setFocus();
    // The first show is over: from now on every change of department reloads.
    ShowStarting = false;
}

bool TSelectEmployeeForm::FormKeyDown(QKeyEvent *event)
{
    // F3, Return and Enter click 确认, so they meet the same checks as the button. F12 answers 2
    // directly. Any other key is left to the focused widget.
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Button_OK->click();
        return true;
    case Qt::Key_F12:
        done(2);
        return true;
    default:
        return false;
    }
}

void TSelectEmployeeForm::QXTreeViewChange(TTreeNode *node)
{
    // With a node, the department is recorded and the list reloads (except during the first show).
    // Without one, the list closes and the code falls back to the root. CurrentDeptName keeps its
    // last value in that case.
    if (node) {
        CurrentNode = node;
        CurrentDeptID = QXTreeView->GetNodeID(node);
        CurrentDeptName = QXTreeView->GetNodeName(node);
        // During the first show, FormShow makes the single load itself. Changes fired while the
        // tree is being built therefore do not each run a query.
        if (!ShowStarting)
            LoadEmployees();
    } else {
        Query_Select->Close();
        CurrentDeptID = DeptRootID;
        CurrentNode = nullptr;
    }
}

void TSelectEmployeeForm::QyDeptLookup(TQXQuery *query)
{
    // Each row's COMPANY_ID is looked up in m_deptNames. A code missing from the cache gives an
    // empty department name.
    query->FieldByName(QStringLiteral("COMPANY_NAME"))
        ->SetAsString(m_deptNames.value(query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString()));
}

void TSelectEmployeeForm::LoadEmployees()
{
    // A list that is being edited is never reloaded underneath the edit.
    if (Query_Select->IsEditing())
        return;
    // LoadedDeptID is the department the open list shows. Asking again for the same department
    // returns without a query.
    if (Query_Select->Active() && LoadedDeptID == CurrentDeptID)
        return;
    LoadedDeptID = CurrentDeptID;
    // Without a tree node the list holds every employee.
    const TTreeNode *selected = TQXTreeView::AsNode(QXTreeView->currentItem());
    // Without a selected node, the level is 0 and the box is ignored. DeptEmployeeCondition gets
    // the code, the node's depth and whether to leave out lower departments.
    const int level = selected ? selected->Level() : 0;
    const QString condition = DeptEmployeeCondition(CurrentDeptID, level, CheckBox1->isChecked() && selected);
    QString sql = SelectSQL;
    // An empty condition adds no WHERE clause. The list then holds every employee, ordered by
    // EMPLOYEE_ID.
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    sql += OrderSQL;
    if (!m_deptNamesRead) {
        // The department names of the picker's first opening serve for its whole life.
        QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE"));
        while (q.next())
            m_deptNames.insert(q.value(0).toString(), q.value(1).toString());
        // The flag is set even when the table returned no rows, so the names are read at most once
        // per picker.
        m_deptNamesRead = true;
    }
    // The query is closed before the new SQL is set, so the next open runs the new text.
    Query_Select->Close();
    Query_Select->SetSQL(sql);
    Query_Select->OpenQuery();
}

void TSelectEmployeeForm::CheckBox1Click()
{
    // Clearing LoadedDeptID defeats the same-department check. The box's new state is then queried
    // even though the department did not change.
    LoadedDeptID.clear();
    LoadEmployees();
}

void TSelectEmployeeForm::Button_OKClick()
{
    // With DeptRequired, only a tree node is needed. Result 1 is given even when the employee list
    // is empty or closed.
    if (DeptRequired) {
        if (!TQXTreeView::AsNode(QXTreeView->currentItem())) {
            WarningBox(QStringLiteral("必须选择一个部门[节点]"));
            return;
        }
        done(1);
        return;
    }
    // Otherwise, an open list with at least one row is required, and its current row is the choice
    // read by PickedEmployeeName and PickedEmployeeID.
    if (!Query_Select->Active() || Query_Select->IsEmpty()) {
        WarningBox(QStringLiteral("必须选择一个人员记录"));
        return;
    }
    done(1);
}

void TSelectEmployeeForm::Button_CancelClick()
{
    done(2);
}
