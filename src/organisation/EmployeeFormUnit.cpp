// The employee list.
#include "EmployeeFormUnit.h"

#include "FieldDesignerFormUnit.h"

#include "DeptDataUnit.h"
#include "EditEmployeeFormUnit.h"
#include "FindFormDialogUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXFunText.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXPickListUnit.h"
#include "QXExcelUnit.h"
#include "QXQueryRowSourceUnit.h"
#include "QXQueryUnit.h"
#include "QXSqlUnit.h"
#include "QXTreeViewUnit.h"
#include "SelectAttachmentFormUnit.h"
#include "SelectDeptFormUnit.h"
#include "SelectPrintTableFormUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

QX_REGISTER_LIST_WINDOW(TEmployeeForm)

namespace {

const QString NoNodeText = QStringLiteral("必须选择一个部门名称节点");
const QString SelectHead = QStringLiteral("SELECT * FROM QX_EMPLOYEE_TABLE ");
const QString ConditionHead = QStringLiteral("查找条件：");

} // namespace

TEmployeeForm::TEmployeeForm(QWidget *owner) : TQXDForm(owner)
{
    setObjectName(QStringLiteral("EmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    createControls();
}

TEmployeeForm::~TEmployeeForm()
{
    // The move picker is made without a parent on first use, so the list frees it here.
    if (DeptPicker)
        delete DeptPicker.data();
}

void TEmployeeForm::createControls()
{
    // Records are edited in the edit window: no save or cancel here.
    button_save->hide();
    button_cancel->hide();
    // With the pointers cleared, the data source no longer shows the hidden save and cancel
    // buttons when the state changes.
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    for (QToolButton *b : {button_First, button_Prior, button_next, button_Last, button_check})
        b->show();
    Button_Other->setText(QStringLiteral("设 置"));
    // The check button is reused as "移动": it moves the current employee to another department
    // (button_checkClick).
    button_check->setText(QStringLiteral("移动"));
    bindClick(button_find, &TEmployeeForm::button_findClick);
    bindClick(button_print, &TEmployeeForm::button_printClick);
    bindClick(Button_Other, &TEmployeeForm::Button_OtherClick);

    // The department tree sits on the left at 200 wide, and the grid column takes the remaining
    // width.
    auto *layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QXTreeView = QXTreePanel(Panel1, Panel4);
    Panel4->setFixedWidth(200);
    layout->addWidget(Panel4);

    Panel3 = QXPanel(Panel1, "Panel3");
    auto *column = QXColumn(Panel3);
    Label_Condition = new QLabel(Panel3);
    Label_Condition->setObjectName(QStringLiteral("Label_Condition"));
    Label_Condition->setAlignment(Qt::AlignCenter);
    Label_Condition->setFixedHeight(22);
    column->addWidget(Label_Condition);
    DBGrid1 = new TQXNDBGrid(Panel3);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    column->addWidget(DBGrid1, 1);
    Panel5 = QXPanel(Panel3, "Panel5");
    Panel5->setFixedHeight(36);
    auto *buttons = new QHBoxLayout(Panel5);
    buttons->addStretch(1);
    Button_File = QXBitButton(Panel5, "Button_File", QStringLiteral("相关电子文档资料"), 0, 4, 130, 27);
    Button_Picture = QXBitButton(Panel5, "Button_Picture", QStringLiteral("相关图片资料"), 0, 4, 130, 27);
    buttons->addWidget(Button_File);
    buttons->addWidget(Button_Picture);
    buttons->addStretch(1);
    column->addWidget(Panel5);
    layout->addWidget(Panel3, 1);
    bindClick(Button_File, &TEmployeeForm::Button_FileClick);
    bindClick(Button_Picture, &TEmployeeForm::Button_PictureClick);
    // A double-click opens the edit window for viewing. A right mouse press restores the user's
    // saved grid layout.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { QXGuard([this] { DBGrid1DblClick(); }); });
    connect(DBGrid1, &TQXNDBGrid::MouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            QXGuard([this] { DBGrid1->RestoreUserLayout(); });
    });

    FindFormDialog1 = new TFindFormDialog(this);
    FindFormDialog1->setObjectName(QStringLiteral("FindFormDialog1"));
}

void TEmployeeForm::FormCreate()
{
    // The size follows the main window's client area only when both sizes are known, for example
    // 1024 by 700 gives 1014 by 665.
    if (MainClientHeight > 0 && MainClientWidth > 0)
        setFixedSize(MainClientWidth - 10, MainClientHeight - 35);
    TQXDForm::FormCreate();
    // The grid's layout table and user are set before prepareColumns hands it the columns.
    DBGrid1->FormName = QStringLiteral("EmployeeForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE");
    DBGrid1->UserID = CurrentUserID;
    DBGrid1->SaveColumnOrder = true;
    const QString probeId = QStringLiteral("SELECT EMPLOYEE_ID FROM QX_EMPLOYEE_TABLE WHERE ");
    const QString probeRecord = QStringLiteral("SELECT EMPLOYEE_RECORD_ID FROM QX_EMPLOYEE_TABLE WHERE ");
    // The EMPLOYEE_ID check must stay first: the edit window points that check at its number
    // editor.
    CheckData = TCheckDataArray{
        QXUniqueCheck(probeId, {QStringLiteral("EMPLOYEE_ID")}, {QStringLiteral("C")}, QStringLiteral("员工编号重复")),
        QXUniqueCheck(probeRecord, {QStringLiteral("EMPLOYEE_RECORD_ID")}, {QStringLiteral("C")}, QStringLiteral("纪录编号重复")),
    };
    Query->SetCheckData(CheckData);
    ProgramGroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("单位员工资料录入编辑");
    Button_Other->setVisible(IsAdministrator);

    // The definitions are read before the fields are declared and arranged, because prepareColumns
    // needs them.
    FieldRows = LoadEmployeeDefinitions();
    ConditionText = ConditionHead;
    FindFormDialog1->Caption = QStringLiteral("员工资料");
    FindFormDialog1->AllDataText = QStringLiteral("QX_EMPLOYEE_TABLE");
    FindFormDialog1->PopupWindow = [](QString &value, QString &id, QString &fieldName) {
        if (const TPickListOpener opener = PickListOpenerOf(fieldName))
            opener(value, id, FieldCaptions.value(fieldName));
    };
    AutoEmployeeID = ReadSysIdFlag(QStringLiteral("员工编号"));

    // The fields are declared, the lookup hook is attached and the columns are built, in that
    // order. prepareColumns rearranges the fields that DeclareEmployeeFields just created.
    Query->SetTableName(QStringLiteral("QX_EMPLOYEE_TABLE"));
    DeclareEmployeeFields(Query);
    Query->OnCalcFields = [this](TQXQuery *query) { QueryCalcFields(query); };
    Query->DBNGride = DBGrid1;
    prepareColumns();

    SetupDeptTree(QXTreeView, DeptRootID, DeptRootCaption());
    QXTreeView->OnChange = [this](TTreeNode *node) { QXTreeViewChange(node); };
    // Loading starts at the root department.
    CurrentNode = QXTreeView->RebuildFromRoot();
    CurrentDeptID = DeptRootID;
    LoadEmployees();
}

void TEmployeeForm::FormShow()
{
    TQXDForm::FormShow();
    // The insert defaults are rebuilt on each showing, so the user name and work date are taken at
    // that time. The employee number gets a counter only when automatic numbering is on.
    InsertData = TInsertDataArray{};
    TInsertData stamp;
    stamp.FieldName = QStringLiteral("EMPLOYEE_RECORD_ID");
    stamp.Caption = QStringLiteral("纪录编号");
    stamp.Kind = QStringLiteral("T");
    stamp.Width = 12;
    InsertData.append(stamp);
    InsertData.append(QXInsertConstant(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), CurrentUserName));
    InsertData.append(QXInsertConstant(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), WorkDate));
    InsertData.append(QXInsertCounter(QStringLiteral("EMPLOYEE_ORDER_ID"), QStringLiteral("排列序号"), 0));
    if (AutoEmployeeID)
        InsertData.append(QXInsertCounter(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"), 5));
    Query->SetInsertData(InsertData);
    EditData = QXAuditEditData();
    Query->SetEditData(EditData);
    Button_Other->setVisible(IsAdministrator);
}

void TEmployeeForm::prepareColumns()
{
    // The query is closed before its fields are reordered and its column data replaced. The same
    // columns then go to the query, the grid and the find dialog. Building them also refreshes
    // FieldCaptions.
    Query->CloseQuery();
    ArrangeEmployeeFields(Query, FieldRows);
    const TEmployeeColumns built = BuildEmployeeColumns(FieldRows);
    FieldsData = built.Columns;
    PrintFields = built.PrintFields;
    SortCaptions = built.SortCaptions;
    SortFields = built.SortFields;
    Query->SetFieldsData(FieldsData);
    DBGrid1->SetFieldsData(FieldsData);
    FindFormDialog1->SetFields(FieldsData);
}

bool TEmployeeForm::hasSelectedNode() const
{
    // True only when the tree's current item is a department node.
    return TQXTreeView::AsNode(QXTreeView->currentItem()) != nullptr;
}

void TEmployeeForm::QXTreeViewChange(TTreeNode *node)
{
    // A cleared selection, or a node without data, closes the list and falls back to the root
    // without loading. The next load then reruns because the query is closed.
    if (!node || !node->Data) {
        Query->CloseQuery();
        CurrentDeptID = DeptRootID;
        CurrentNode = nullptr;
        return;
    }
    CurrentNode = node;
    CurrentDeptID = QXTreeView->GetNodeID(node);
    LoadEmployees();
}

void TEmployeeForm::QueryCalcFields(TQXQuery *query)
{
    // A department code missing from the name cache shows an empty name.
    query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))
        ->SetAsString(m_deptNames.value(query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString()));
}

void TEmployeeForm::LoadEmployees()
{
    // An open list of the same department is not queried again; only the condition label is
    // refreshed. Find clears LoadedDeptID to force a reload.
    if (Query->Active() && LoadedDeptID == CurrentDeptID) {
        Label_Condition->setText(ConditionText);
        return;
    }
    // The level of the selected node (0 with none) is passed on to build the department condition.
    const TTreeNode *selected = TQXTreeView::AsNode(QXTreeView->currentItem());
    const int level = selected ? selected->Level() : 0;
    const QString deptCondition = DeptEmployeeCondition(CurrentDeptID, level, false);
    LoadedDeptID = CurrentDeptID;
    QString sql = SelectHead;
    // With both parts present the query reads " WHERE " + find + " AND " + department; either part
    // alone stands after WHERE, and with neither every employee is selected.
    if (!FindCondition.isEmpty() && !deptCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + FindCondition + QStringLiteral(" AND ") + deptCondition;
    else if (!FindCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + FindCondition;
    else if (!deptCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + deptCondition;
    // The user picks a sort order only when none is set. If the choice comes back empty, the order
    // is employee number then name.
    if (OrderClause.isEmpty() && !SortCaptions.isEmpty())
        OrderClause = SelectSortOrder(SortCaptions, SortFields, QString(), QStringLiteral("排序方式选择"));
    if (OrderClause.isEmpty())
        OrderClause = QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");
    // The department names the list looks up, as they are now.
    m_deptNames.clear();
    // The name cache is refilled before the query opens so the calculated department names see
    // current names.
    QSqlQuery names = OpenSql(QXDatabaseName, QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE"));
    while (names.next())
        m_deptNames.insert(names.value(0).toString(), names.value(1).toString());
    Query->SetSQL(sql + OrderClause);
    Query->OpenQuery();
    Label_Condition->setText(ConditionText);
}

void TEmployeeForm::openEditWindow(bool adding, bool editing)
{
    // The window has no parent and is owned by the unique_ptr, so it is freed when this method
    // returns or throws. It works on the list's own Query, so its adds and edits show in the grid.
    auto *dialog = QXCreateForm<TEditEmployeeForm>(nullptr);
    const std::unique_ptr<TEditEmployeeForm> owned(dialog);
    dialog->EditDataSet = Query;
    dialog->Rights = Rights;
    dialog->NewRecordDeptID = CurrentDeptID;
    dialog->NewRecordDeptName = GetDeptFullName(CurrentDeptID);
    dialog->FieldRows = FieldRows;
    dialog->StartAdding = adding;
    dialog->StartEditing = editing;
    dialog->CheckData = CheckData;
    ForceWindowFocus(dialog);
    QXExecDialog(dialog);
}

void TEmployeeForm::button_addClick()
{
    // Adding needs a selected department node, whose code becomes the new employee's department.
    if (!hasSelectedNode()) {
        WarningBox(NoNodeText);
        return;
    }
    openEditWindow(true, false);
}

void TEmployeeForm::button_editClick()
{
    if (!hasSelectedNode()) {
        WarningBox(NoNodeText);
        return;
    }
    // Editing also needs a current employee.
    if (!Query->Active() || Query->IsEmpty()) {
        WarningBox(QStringLiteral("没有员工资料"));
        return;
    }
    openEditWindow(false, true);
}

void TEmployeeForm::DBGrid1DblClick()
{
    // A root without children means no departments have been entered yet. At the root an empty
    // list is refused, and otherwise the window opens only for viewing.
    const TTreeNode *root = QXTreeView->RootNode();
    if (!root || root->childCount() == 0) {
        WarningBox(QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“单位部门资料录入编辑”窗口输入部门名称资料"));
        return;
    }
    const TTreeNode *selected = TQXTreeView::AsNode(QXTreeView->currentItem());
    if (!selected || (selected->Level() == 0 && (!Query->Active() || Query->IsEmpty()))) {
        WarningBox(NoNodeText);
        return;
    }
    openEditWindow(false, false);
}

void TEmployeeForm::button_deleteClick()
{
    // An empty or closed list ignores delete without a message.
    if (!Query->Active() || Query->IsEmpty())
        return;
    DeleteEmployee(Query);
}

void TEmployeeForm::button_checkClick()
{
    TQXDForm::button_checkClick();
    // Only a current row with a non-empty employee number can be moved.
    if (!Query->Active() || Query->IsEmpty()
        || Query->FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString().isEmpty()) {
        WarningBox(QStringLiteral("没有员工记录"));
        return;
    }
    if (!DeptPicker)
        DeptPicker = new TSelectDeptForm(nullptr);
    DeptPicker->RootID = DeptRootID;
    DeptPicker->RootName = CompanyName;
    ForceWindowFocus(DeptPicker);
    // Only result 1 from the reused picker counts as a choice. Choosing the employee's own
    // department changes nothing.
    if (QXExecDialog(DeptPicker) != 1)
        return;
    const QString deptId = DeptPicker->DeptID;
    if (deptId == Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString())
        return;
    Query->QuietMode = true;
    Query->EditRecord();
    Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(deptId);
    // Caching the new department's name lets the calculated column show it without reloading the
    // list.
    m_deptNames.insert(deptId, DeptPicker->DeptName);
    Query->SaveRecord();
    // A move that could not be written is given up.
    if (Query->IsEditing())
        Query->CancelRecord();
}

void TEmployeeForm::button_findClick()
{
    if (!FindFormDialog1->Execute())
        return;
    // "All data" clears the find condition. Otherwise the conditions are joined with no separator
    // and wrapped in parentheses. Clearing LoadedDeptID and OrderClause forces a reload and a new
    // sort choice.
    FindCondition = FindFormDialog1->IsAllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog1->GetConditions().join(QString()) + QStringLiteral(")");
    ConditionText = ConditionHead + FindFormDialog1->GetConditionText();
    LoadedDeptID.clear();
    OrderClause.clear();
    LoadEmployees();
}

void TEmployeeForm::button_printClick()
{
    TSelectPrintTableForm chooser(this);
    chooser.ListTitle = QStringLiteral("设置员工资料报表(报表模版)");
    chooser.ListPrintFields = PrintFields;
    chooser.MasterDataSetName = QStringLiteral("M,EmployeeForm.Query");
    chooser.TemplateTable = QString();
    chooser.TemplateDir = DatabaseDir;
    chooser.PrintIndex = QStringLiteral("EmployeeFormMaster");
    chooser.PrintKind = 1;
    chooser.PrintDataSet = Query;
    chooser.ExcelID = true;
    chooser.Button_Excel->setEnabled(true);
    // The spreadsheet export reads the list's query through this row source, which lives only as
    // long as this call. The export fields follow PrintFields with their captions.
    TQXQueryRowSource rows(Query);
    chooser.QXExcel->setDataSet(&rows);
    chooser.QXExcel->setReportName(QStringLiteral("员工资料"));
    for (const TPrintFields &f : PrintFields)
        chooser.ExcelFields.append(TExcelFieldName(f.FieldName, QString(), f.FieldCaption));
    // The list stays as it is while the chooser prints from it.
    Query->DisableControls();
    ForceWindowFocus(&chooser);
    QXExecDialog(&chooser);
    Query->EnableControls();
}

void TEmployeeForm::Button_OtherClick()
{
    if (!IsAdministrator) {
        WarningBox(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    // The designer empties the stored layouts of this grid for every user.
    if (!ShowEmployeeFieldDesigner(this, DBGrid1))
        return;
    // After the designer saves, the definitions, captions and columns are rebuilt. prepareColumns
    // closes the query, so LoadEmployees queries again even for the same department.
    FieldRows = LoadEmployeeDefinitions();
    UpdateFieldCaptions(FieldRows);
    prepareColumns();
    LoadEmployees();
}

void TEmployeeForm::Button_FileClick()
{
    // The documents and pictures both need a current employee.
    if (!Query->Active() || Query->IsEmpty()) {
        WarningBox(QStringLiteral("没有员工记录，不能有员工电子文档"));
        return;
    }
    openAttachments(TAttachmentKind::akEmployeeFile);
}

void TEmployeeForm::Button_PictureClick()
{
    if (!Query->Active() || Query->IsEmpty()) {
        WarningBox(QStringLiteral("没有员工记录,不能有员工图片资料"));
        return;
    }
    openAttachments(TAttachmentKind::akEmployeePicture);
}

void TEmployeeForm::openAttachments(TAttachmentKind kind)
{
    // The attachment windows have no rights of their own: they take the employee list's.
    ShowAttachmentList(kind, Query->FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString(),
                       Query->FieldByName(QStringLiteral("EMPLOYEE_NAME"))->AsString(),
                       Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString(), Rights);
}
