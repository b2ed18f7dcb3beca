// The department window.
#include "DeptFormUnit.h"

#include "PrevFormUnit.h"

#include "DeptDataUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFormMessageUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXSqlUnit.h"
#include "QXTreeViewUnit.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

QX_REGISTER_LIST_WINDOW(TDeptForm)

namespace {

// Add, edit, delete and print show this warning when no tree node is current.
const QString NoNodeText = QStringLiteral("必须选择一个节点");
// Head of both uniqueness checks built in FormCreate.
const QString ProbeSql = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");

// These index InsertData and must follow the order in which FormShow builds it.
enum InsertEntry { CodeEntry, CreateNameEntry, CreateDateEntry, OrderEntry };
// These index FieldsData and must follow the order of its first three columns in FormCreate.
enum FieldEntry { OrderField, CodeField, NameField };

} // namespace

TDeptForm::TDeptForm(QWidget *owner) : TQXDForm(owner)
{
    setObjectName(QStringLiteral("DeptForm"));
    setWindowTitle(QStringLiteral("单位部门资料录入编辑窗口"));
    setFixedSize(754, 475);
    createControls();
}

TDeptForm::~TDeptForm() = default;

void TDeptForm::createControls()
{
    // The tree is the way through the departments: no find, no navigation, no check.
    for (QToolButton *b : {button_find, button_First, button_Prior, button_next, button_Last, button_check, Button_Other})
        b->hide();
    // The data source keeps no reference to the hidden buttons.
    DS->ButtonFind = nullptr;
    DS->ButtonFirst = nullptr;
    DS->ButtonPrior = nullptr;
    DS->ButtonNext = nullptr;
    DS->ButtonLast = nullptr;
    DS->ButtonCheck = nullptr;
    bindClick(button_print, &TDeptForm::button_printClick);

    // Panel1 is split in two: the tree panel (Panel4) takes the stretch, and Panel3 beside it
    // stays 420 wide.
    auto *layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QXTreeView = QXTreePanel(Panel1, Panel4);
    layout->addWidget(Panel4, 1);

    Panel3 = QXPanel(Panel1, "Panel3");
    Panel3->setFixedWidth(420);
    layout->addWidget(Panel3);

    // A label is 70 wide and right-aligned, so a caption at left 8 ends at 78. The editors start
    // at 84.
    auto label = [](QWidget *parent, const QString &caption, int left, int top) {
        auto *l = new QLabel(caption, parent);
        l->setGeometry(left, top, 70, 22);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Each editor is bound to DS by field name and defaults to 300 wide.
    auto edit = [this](QWidget *parent, const char *name, const QString &field, int left, int top, int width = 300) {
        auto *e = new TQXDBEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(left, top, width, 22);
        e->setDataSource(DS);
        e->setDataField(field);
        return e;
    };

    // Both group boxes share the same geometry. showPanelForSelection shows exactly one: the
    // company box for the root, the department box otherwise.
    GroupBox_Dept = new QGroupBox(QStringLiteral("部门资料"), Panel3);
    GroupBox_Dept->setObjectName(QStringLiteral("GroupBox_Dept"));
    GroupBox_Dept->setGeometry(4, 4, 412, 250);
    label(GroupBox_Dept, QStringLiteral("序号"), 8, 30);
    QXDBEdit_ORDER_ID = edit(GroupBox_Dept, "QXDBEdit_ORDER_ID", QStringLiteral("ORDER_ID"), 84, 30, 120);
    QXDBEdit_ORDER_ID->setEditType(TEditTypes::etInteger);
    label(GroupBox_Dept, QStringLiteral("部门名称"), 8, 70);
    QXDBEdit_DEPT_NAME = edit(GroupBox_Dept, "QXDBEdit_DEPT_NAME", QStringLiteral("COMPANY_NAME"), 84, 70);
    QXDBEdit_DEPT_NAME->setMaxLength(20);
    label(GroupBox_Dept, QStringLiteral("部门电话"), 8, 110);
    QXDBEdit_DEPT_PHONE = edit(GroupBox_Dept, "QXDBEdit_DEPT_PHONE", QStringLiteral("COMPANY_PHONE"), 84, 110);
    label(GroupBox_Dept, QStringLiteral("备注"), 8, 150);
    QXDBEdit_DEPT_NOTE = edit(GroupBox_Dept, "QXDBEdit_DEPT_NOTE", QStringLiteral("NOTE"), 84, 150);

    // The company box binds COMPANY_NAME and NOTE a second time. Which of the two name editors
    // counts is decided by visibleNameEdit.
    GroupBox_Company = new QGroupBox(QStringLiteral("单位资料"), Panel3);
    GroupBox_Company->setObjectName(QStringLiteral("GroupBox_Company"));
    GroupBox_Company->setGeometry(4, 4, 412, 250);
    const struct
    {
        TQXDBEdit **edit;
        const char *name;
        const char *caption;
        const char *field;
    } companyEdits[] = {
        {&QXDBEdit_COMPANY_NAME, "QXDBEdit_COMPANY_NAME", "单位名称", "COMPANY_NAME"},
        {&QXDBEdit_COMPANY_POSTCODE, "QXDBEdit_COMPANY_POSTCODE", "邮编", "COMPANY_POSTCODE"},
        {&QXDBEdit_COMPANY_FAX, "QXDBEdit_COMPANY_FAX", "传真", "COMPANY_FAX"},
        {&QXDBEdit_COMPANY_PHONE, "QXDBEdit_COMPANY_PHONE", "电话", "COMPANY_PHONE"},
        {&QXDBEdit_COMPANY_ADDRESS, "QXDBEdit_COMPANY_ADDRESS", "单位地址", "COMPANY_ADDRESS"},
        {&QXDBEdit_COMPANY_EMAIL, "QXDBEdit_COMPANY_EMAIL", "E_MAIL", "COMPANY_EMAIL"},
        {&QXDBEdit_COMPANY_BANK, "QXDBEdit_COMPANY_BANK", "开户银行", "COMPANY_BANK"},
        {&QXDBEdit_ACCOUNT_NUMBER, "QXDBEdit_ACCOUNT_NUMBER", "单位帐号", "ACCOUNT_NUMBER"},
        {&QXDBEdit_COMPANY_NOTE, "QXDBEdit_COMPANY_NOTE", "备注", "NOTE"},
    };
    // Rows start at 22 and step by 25. The ninth row stands at 22 + 8 × 25 = 222 and ends at 244,
    // inside the 250-high box.
    int top = 22;
    for (const auto &e : companyEdits) {
        label(GroupBox_Company, QString::fromUtf8(e.caption), 8, top);
        *e.edit = edit(GroupBox_Company, e.name, QString::fromLatin1(e.field), 84, top);
        top += 25;
    }

    Panel5 = QXPanel(Panel3, "Panel5");
    Panel5->setGeometry(4, 262, 412, 110);
    // Audit editors sit 76 to the right of their label, take no focus and carry tag 4 and their
    // own colour.
    const auto audit = [&](const QString &caption, const char *name, const QString &field, int left, int top) {
        label(Panel5, caption, left, top);
        TQXDBEdit *e = edit(Panel5, name, field, left + 76, top, 120);
        SetQXTag(e, 4);
        e->setFocusPolicy(Qt::NoFocus);
        e->setColor(QColorFromTColor(14548991));
    };
    audit(QStringLiteral("修改人员"), "QXDBEdit14", QStringLiteral("EDIT_NAME"), 0, 12);
    audit(QStringLiteral("修改日期"), "QXDBEdit15", QStringLiteral("EDIT_DATE"), 200, 12);
    audit(QStringLiteral("建档人员"), "QXDBEdit18", QStringLiteral("CREATE_NAME"), 0, 50);
    audit(QStringLiteral("建档日期"), "QXDBEdit23", QStringLiteral("CREATE_DATE"), 200, 50);
}

void TDeptForm::FormCreate()
{
    TQXDForm::FormCreate();
    Query->SetTableName(QStringLiteral("SYS_COMPANY_TABLE"));
    // Declared with the column widths, so the edits take no more than a column holds.
    const struct
    {
        const char *name;
        TQXFieldType type;
        int size;
    } fields[] = {
        {"COMPANY_ID", TQXFieldType::ftString, 16},     {"COMPANY_NAME", TQXFieldType::ftString, 40},
        {"COMPANY_ADDRESS", TQXFieldType::ftString, 50}, {"COMPANY_POSTCODE", TQXFieldType::ftString, 10},
        {"COMPANY_PHONE", TQXFieldType::ftString, 40},   {"COMPANY_FAX", TQXFieldType::ftString, 20},
        {"COMPANY_EMAIL", TQXFieldType::ftString, 30},   {"ACCOUNT_NUMBER", TQXFieldType::ftString, 20},
        {"COMPANY_BANK", TQXFieldType::ftString, 30},    {"PRIOR_ID", TQXFieldType::ftString, 16},
        {"ORDER_ID", TQXFieldType::ftInteger, 0},        {"NOTE", TQXFieldType::ftString, 20},
        {"EDIT_NAME", TQXFieldType::ftString, 10},       {"EDIT_DATE", TQXFieldType::ftDate, 0},
        {"CREATE_NAME", TQXFieldType::ftString, 10},     {"CREATE_DATE", TQXFieldType::ftDate, 0},
    };
    // Fields are declared with the sizes of the table above.
    for (const auto &f : fields)
        Query->AddField(QLatin1String(f.name), f.type, f.size);

    const auto column = [](const char *name, const char *caption, const char *kind, bool required) {
        return QXFieldColumn(QLatin1String(name), QString::fromUtf8(caption), QLatin1String(kind), required, true);
    };
    // The first three columns must stay ORDER_ID, COMPANY_ID, COMPANY_NAME, because OrderField,
    // CodeField and NameField index them. "D" marks the two date columns.
    FieldsData = TFieldsDataArray{
        column("ORDER_ID", "序号", "C", true),           column("COMPANY_ID", "纪录编号", "C", true),
        column("COMPANY_NAME", "单位名称", "C", true),   column("COMPANY_ADDRESS", "单位地址", "C", false),
        column("COMPANY_POSTCODE", "邮编", "C", false),  column("COMPANY_PHONE", "电话", "C", false),
        column("COMPANY_FAX", "传真", "C", false),       column("COMPANY_EMAIL", "电子邮箱", "C", false),
        column("ACCOUNT_NUMBER", "银行账号", "C", false), column("COMPANY_BANK", "开户银行", "C", false),
        column("PRIOR_ID", "PRIOR_ID", "C", true),       column("NOTE", "备注", "C", false),
        column("CREATE_NAME", "建档人员", "C", false),   column("CREATE_DATE", "建档日期", "D", false),
        column("EDIT_NAME", "修改人员", "C", false),     column("EDIT_DATE", "修改日期", "D", false),
    };
    FieldsData[OrderField].Control = QXDBEdit_ORDER_ID;
    Query->SetFieldsData(FieldsData);
    // A typed 序号 that a sibling holds is refused, never silently replaced by the next free one.
    TCheckData order = QXUniqueCheck(ProbeSql, {QStringLiteral("PRIOR_ID"), QStringLiteral("ORDER_ID")},
                                     {QStringLiteral("C"), QStringLiteral("C")}, QStringLiteral("序号重复"), QXDBEdit_ORDER_ID);
    order.NoRegenerate = true;
    CheckData = TCheckDataArray{
        order,
        QXUniqueCheck(ProbeSql, {QStringLiteral("COMPANY_ID")}, {QStringLiteral("C")}, QStringLiteral("纪录编号重复")),
    };
    Query->SetCheckData(CheckData);

    ProgramGroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("单位部门资料录入编辑");
    OrderClause = QStringLiteral(" ORDER BY ORDER_ID");
    // Until the tree selects a node, the window works on the organisation record.
    CurrentDeptID = DeptRootID;

    Query->AfterInsert = [this](TQXQuery *dataSet) { QueryAfterInsert(dataSet); };
    DS->OnStateChange = [this](TQXDataSource *dataSource) { QXGuard([&] { DSStateChange(dataSource); }); };

    // The tree gets its statements before buildTree rebuilds it from the root.
    SetupDeptTree(QXTreeView, DeptRootID, DeptRootCaption());
    QXTreeView->OnChange = [this](TTreeNode *node) { QXTreeViewChange(node); };
    // A click also re-decides which group box shows.
    connect(QXTreeView, &QTreeWidget::itemClicked, this, [this] { QXGuard([this] { showPanelForSelection(); }); });
    buildTree();
}

void TDeptForm::FormShow()
{
    TQXDForm::FormShow();
    // Entries follow InsertEntry. The code counter gets the 3-character step, and button_addClick
    // fills in its prefix and sibling condition for each parent. CREATE_NAME and CREATE_DATE take
    // the user and work date known when the window shows.
    InsertData = TInsertDataArray{
        QXInsertCounter(QStringLiteral("COMPANY_ID"), QStringLiteral("纪录编号"), DeptCodeStep),
        QXInsertConstant(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), CurrentUserName),
        QXInsertConstant(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), WorkDate),
        QXInsertCounter(QStringLiteral("ORDER_ID"), QStringLiteral("序号"), 0),
    };
    Query->SetInsertData(InsertData);
    EditData = QXAuditEditData();
    Query->SetEditData(EditData);
    QXTreeView->setFocus();
}

void TDeptForm::buildTree()
{
    QXTreeView->RootName = DeptRootCaption();
    // The rebuilt tree's current node becomes the selection. Without one, the root code is loaded.
    CurrentNode = QXTreeView->RebuildFromRoot();
    CurrentDeptID = CurrentNode ? QXTreeView->GetNodeID(CurrentNode) : DeptRootID;
    LoadCurrentDept();
    showPanelForSelection();
}

void TDeptForm::LoadCurrentDept()
{
    // A record being edited or inserted is never replaced by a reload.
    if (Query->IsEditing())
        return;
    // Reopening is skipped when the open row already has the wanted code.
    if (Query->Active() && !Query->IsEmpty() && Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString() == CurrentDeptID)
        return;
    // The statement fetches the one row of CurrentDeptID; the order clause is appended to it as
    // well.
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = ?") + OrderClause);
    Query->SetParams({CurrentDeptID});
    Query->OpenQuery();
}

void TDeptForm::QXTreeViewChange(TTreeNode *node)
{
    // A node without data counts as no selection. The query closes and CurrentNode is null, so
    // add, edit and delete warn until a real node is chosen.
    if (!node || !node->Data) {
        Query->CloseQuery();
        CurrentDeptID = DeptRootID;
        CurrentNode = nullptr;
        showPanelForSelection();
        return;
    }
    CurrentNode = node;
    CurrentDeptID = QXTreeView->GetNodeID(node);
    LoadCurrentDept();
    showPanelForSelection();
}

void TDeptForm::showPanelForSelection()
{
    const TTreeNode *selected = TQXTreeView::AsNode(QXTreeView->currentItem());
    // No current item is treated like the root.
    const bool root = !selected || selected->Level() == 0;
    GroupBox_Company->setVisible(root);
    GroupBox_Dept->setVisible(!root);
    // The name column follows whichever name editor is now visible.
    FieldsData[NameField].Control = visibleNameEdit();
}

TQXDBEdit *TDeptForm::visibleNameEdit() const
{
    // Visibility is checked relative to Panel3, so the answer holds even while the window itself
    // is hidden.
    return GroupBox_Company->isVisibleTo(Panel3) ? QXDBEdit_COMPANY_NAME : QXDBEdit_DEPT_NAME;
}

void TDeptForm::QueryAfterInsert(TQXQuery *dataSet)
{
    // A new organisation record always gets the root code, the root's PRIOR_ID and order 1.
    if (EditingRoot) {
        dataSet->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(DeptRootID);
        dataSet->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(DeptRootPriorID);
        dataSet->FieldByName(QStringLiteral("ORDER_ID"))->SetAsInteger(1);
        GroupBox_Company->setVisible(true);
        GroupBox_Dept->setVisible(false);
        QXDBEdit_COMPANY_NAME->setFocus();
        return;
    }
    // A new department hangs under the selected node.
    dataSet->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(CurrentDeptID);
    GroupBox_Company->setVisible(false);
    GroupBox_Dept->setVisible(true);
    // The department name editor becomes the name control while the record is inserted.
    FieldsData[NameField].Control = QXDBEdit_DEPT_NAME;
    QXDBEdit_DEPT_NAME->setFocus();
}

void TDeptForm::DSStateChange(TQXDataSource *dataSource)
{
    // While a record is added or edited the selection stays where the record belongs.
    const TDataSetState state = dataSource->State();
    const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
    Panel4->setEnabled(!editing);
    // Leaving edit or insert restores the group box that fits the selection, which
    // QueryAfterInsert may have switched.
    if (!editing)
        showPanelForSelection();
}

void TDeptForm::button_addClick()
{
    if (!CurrentNode) {
        WarningBox(NoNodeText);
        return;
    }
    // The level comes from the code length. For example, "001002003004" is level 4, so it takes no
    // child.
    if (DeptLevel(CurrentDeptID) >= DeptMaxLevel) {
        WarningBox(QStringLiteral("部门只能有四级"));
        return;
    }
    // Three digits per level: a parent whose children reached 999 takes no more.
    if (DeptChildrenFull(CurrentDeptID)) {
        WarningBox(QStringLiteral("部门的下级部门已满999个，不能再增加"));
        return;
    }
    const QString condition = QStringLiteral("  PRIOR_ID = ") + SqlQuote(CurrentDeptID);
    // Children of the root get bare 3-digit codes. Deeper children prefix their parent's code, so
    // under "001" the new codes read "001xxx".
    InsertData[CodeEntry].Prefix = CurrentDeptID == DeptRootID ? QString() : CurrentDeptID;
    InsertData[CodeEntry].Condition = condition;
    // Both counters count only among the siblings under the same PRIOR_ID.
    InsertData[OrderEntry].Condition = condition;
    EditingRoot = false;
    TQXDForm::button_addClick();
}

void TDeptForm::button_editClick()
{
    if (!CurrentNode) {
        WarningBox(NoNodeText);
        return;
    }
    // Any node below the root edits its department row with the department editors.
    if (CurrentNode->Level() >= 1) {
        EditingRoot = false;
        TQXDForm::button_editClick();
        if (Query->IsEditing())
            QXDBEdit_DEPT_NAME->setFocus();
        return;
    }
    EditingRoot = true;
    // An open but empty query at the root means there is no organisation row.
    if (Query->Active() && Query->IsEmpty()) {
        // The organisation record is missing: it is written anew.
        TQXDForm::button_addClick();
    } else {
        TQXDForm::button_editClick();
    }
    if (Query->IsEditing())
        QXDBEdit_COMPANY_NAME->setFocus();
}

void TDeptForm::button_saveClick()
{
    // Outside edit or insert, the save goes straight to the base class.
    if (!Query->IsEditing()) {
        TQXDForm::button_saveClick();
        return;
    }
    const bool inserting = Query->State() == TDataSetState::dsInsert;
    // The root's code and PRIOR_ID are set again before saving, whether the root row is inserted
    // or edited.
    const bool savingRoot = EditingRoot && CurrentNode && CurrentNode->Level() == 0;
    if (savingRoot) {
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(DeptRootID);
        Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(DeptRootPriorID);
    }
    TQXDForm::button_saveClick();
    // A save that was refused or left the record in editing changes neither the tree nor the
    // caption.
    if (!Query->Saved || Query->IsEditing())
        return;
    const QString savedId = Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString();
    const QString savedName = Query->FieldByName(QStringLiteral("COMPANY_NAME"))->AsString();
    LoadCurrentDept();
    // Under a node never opened a new department comes with the others at the first opening.
    QXTreeView->ShowSavedRecord(CurrentNode, CurrentDeptID, inserting && !EditingRoot, savedId, savedName);
    showPanelForSelection();
    // Renaming the organisation also renames the tree root and notifies others of the new name.
    if (savingRoot) {
        CompanyName = savedName;
        QXTreeView->RootName = DeptRootCaption();
        NotifyCompanyNameChanged();
    }
}

void TDeptForm::button_deleteClick()
{
    if (!CurrentNode) {
        WarningBox(NoNodeText);
        return;
    }
    // The root is refused first, then a department with children, then one that some employee
    // still names.
    if (CurrentNode->Level() == 0) {
        WarningBox(QStringLiteral("根节点不能删除"));
        return;
    }
    // A collapsed node with children counts through its placeholder.
    if (CurrentNode->childCount() > 0) {
        WarningBox(QStringLiteral("请先删除该部门的下级部门"));
        return;
    }
    // Nothing is deleted when no department row is loaded.
    if (!Query->Active() || Query->IsEmpty())
        return;
    if (DeptHasEmployees(Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString())) {
        WarningBox(QStringLiteral("员工数据库中有对该记录的引用,记录不能删除"));
        return;
    }
    TQXDForm::button_deleteClick();
    // If the delete was not saved, the tree keeps the node.
    if (!Query->Saved)
        return;
    TTreeNode *gone = CurrentNode;
    // CurrentNode is cleared before the node is removed, so it never refers to a removed node.
    CurrentNode = nullptr;
    QXTreeView->DeleteNode(gone, false);
    // The tree's new selection shows its record.
    QXTreeViewChange(TQXTreeView::AsNode(QXTreeView->currentItem()));
}

void TDeptForm::button_printClick()
{
    if (!CurrentNode) {
        WarningBox(QStringLiteral("必须选择一个节点"));
        return;
    }
    TOutlineListReport report;
    report.Title = QStringLiteral("单位部门资料");
    report.Subtitle = CompanyName;
    // The phone column of the rows is left empty, as the list always printed it.
    report.Fields = {{QStringLiteral("COMPANY_NAME"), QStringLiteral("部门名称")},
                     {QStringLiteral("NOTE"), QStringLiteral("备注")},
                     {QStringLiteral("COMPANY_PHONE"), QStringLiteral("电话")}};
    report.Columns = {{QStringLiteral("COMPANY_NAME"), QStringLiteral("名称"), 30},
                      {QStringLiteral("COMPANY_PHONE"), QStringLiteral("联系电话"), 20}};
    report.ExcelFields = {{QStringLiteral("COMPANY_NAME"), QString(), QStringLiteral("部门名称")},
                          {QStringLiteral("COMPANY_PHONE"), QString(), QStringLiteral("电话")},
                          {QStringLiteral("NOTE"), QString(), QStringLiteral("备注")}};
    // Children of any parent load straight from the table, ordered by ORDER_ID and then
    // COMPANY_ID.
    report.Children = [](const QString &parentId) {
        QVector<TOutlineNode> nodes;
        QSqlQuery q = OpenSql(QXDatabaseName,
                              QStringLiteral("SELECT COMPANY_ID, COMPANY_NAME, NOTE FROM SYS_COMPANY_TABLE "
                                             "WHERE PRIOR_ID = ? ORDER BY ORDER_ID, COMPANY_ID"),
                              {parentId});
        while (q.next())
            nodes.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        return nodes;
    };
    report.NodeId = CurrentDeptID;
    // Only a department gets its own heading row. For the root, the report starts from its
    // children, with the organisation name as subtitle.
    if (CurrentDeptID != DeptRootID) {
        const QVariantList own = GetSqlRow(QXDatabaseName,
                                           QStringLiteral("SELECT COMPANY_NAME, NOTE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = ?"),
                                           {CurrentDeptID})
                                     .toList();
        // If no row is found, the list is empty and value() gives empty name and note.
        report.Own = TOutlineNode{CurrentDeptID, own.value(0).toString(), own.value(1).toString()};
    }
    PrintOutlineList(this, report);
}
