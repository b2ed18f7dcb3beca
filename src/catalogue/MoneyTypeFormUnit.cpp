// The charge-category window.
#include "MoneyTypeFormUnit.h"

#include "MoneyTypeDataUnit.h"
#include "PrevFormUnit.h"
#include "QXNewFun.h"
#include "QXRowSourceUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXTreeViewUnit.h"
#include "SetTitleNameFormUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

QX_REGISTER_LIST_WINDOW(TMoneyTypeForm)

namespace {

const QString WindowSuffix = QStringLiteral("资料录入编辑窗口");
const QString NoNodeText = QStringLiteral("必须选择一个节点");

// These are indexes into InsertData, in the order FormShow builds it. button_addClick sets Prefix
// and Condition through them, so both lists must change together.
enum InsertEntry { CodeEntry, CreateNameEntry, CreateDateEntry, OrderEntry };

// MONEY_TYPE_ID uses width MoneyTypeCodeStep, which makes each new code one three-digit group
// longer than its parent. ORDER_ID uses width 0.
TInsertData counter(const QString &field, const QString &caption, int width)
{
    TInsertData d;
    d.FieldName = field;
    d.Caption = caption;
    d.Kind = QStringLiteral("C");
    d.Width = width;
    return d;
}

// Each listed field becomes one probe column with its kind. The last field names the check, and
// the control gets the message. MustBeAbsent refuses the save when the probe finds a row.
TCheckData unique(const QStringList &fields, const QStringList &kinds, const QString &message, QWidget *control)
{
    TCheckData c;
    c.FieldName = fields.last();
    for (int i = 0; i < fields.size(); ++i) {
        c.Fields[static_cast<size_t>(i)].FieldName = fields.at(i);
        c.Fields[static_cast<size_t>(i)].ColumnName = fields.at(i);
        c.Fields[static_cast<size_t>(i)].Kind = kinds.at(i);
    }
    c.ProbeSql = QStringLiteral("SELECT MONEY_TYPE_ID FROM QX_MONEY_TYPE_TABLE WHERE ");
    c.Message = message;
    c.MustBeAbsent = true;
    c.Control = control;
    return c;
}

} // namespace

TMoneyTypeForm::TMoneyTypeForm(QWidget *owner) : TQXDForm(owner)
{
    setObjectName(QStringLiteral("MoneyTypeForm"));
    setFixedSize(754, 475);
    createControls();
}

TMoneyTypeForm::~TMoneyTypeForm() = default;

void TMoneyTypeForm::createControls()
{
    // Find and the four navigation buttons are not offered: the tree is the way through the categories.
    for (QToolButton *b : {button_find, button_First, button_Prior, button_next, button_Last, button_check})
        b->hide();
    DS->ButtonFind = nullptr;
    DS->ButtonFirst = nullptr;
    DS->ButtonPrior = nullptr;
    DS->ButtonNext = nullptr;
    DS->ButtonLast = nullptr;
    DS->ButtonCheck = nullptr;
    Button_Other->setText(QStringLiteral("设置"));
    bindClick(button_print, &TMoneyTypeForm::button_printClick);
    bindClick(Button_Other, &TMoneyTypeForm::Button_OtherClick);

    auto *layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tree panel on the left takes all the stretch, and the edit panel beside it keeps a fixed
    // 399-pixel width.
    QXTreeView = QXTreePanel(Panel1, Panel4);
    layout->addWidget(Panel4, 1);

    Panel2 = QXPanel(Panel1, "Panel2");
    Panel2->setFixedWidth(399);
    layout->addWidget(Panel2);

    // Every caption is a right-aligned 80×22 label placed at the given position.
    auto label = [](QWidget *parent, const char *name, const QString &caption, int left, int top) {
        auto *l = new QLabel(caption, parent);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(left, top, 80, 22);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Every editor is 220 pixels wide and bound to DS on the given field, so it follows the
    // current record of Query.
    auto edit = [this](QWidget *parent, const char *name, const QString &field, int left, int top) {
        auto *e = new TQXDBEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(left, top, 220, 22);
        e->setDataSource(DS);
        e->setDataField(field);
        return e;
    };
    Label3 = label(Panel2, "Label3", QStringLiteral("序号"), 10, 40);
    QXDBEdit3 = edit(Panel2, "QXDBEdit3", QStringLiteral("ORDER_ID"), 100, 40);
    QXDBEdit3->setEditType(TEditTypes::etInteger);
    // The caption is left empty here because applyTermCaptions sets it from the category term,
    // which can be renamed.
    Label1 = label(Panel2, "Label1", QString(), 10, 80);
    QXDBEdit1 = edit(Panel2, "QXDBEdit1", QStringLiteral("MONEY_TYPE_NAME"), 100, 80);
    Label2 = label(Panel2, "Label2", QStringLiteral("备注"), 10, 120);
    QXDBEdit2 = edit(Panel2, "QXDBEdit2", QStringLiteral("NOTE"), 100, 120);

    Panel3 = QXPanel(Panel2, "Panel3");
    Panel3->setGeometry(2, 230, 395, 150);
    // The four audit editors get tag 4, no focus and a fixed background colour, so they show the
    // audit values without taking the cursor.
    const auto audit = [&](const char *labelName, const QString &caption, const char *name, const QString &field, int top) {
        label(Panel3, labelName, caption, 8, top);
        TQXDBEdit *e = edit(Panel3, name, field, 98, top);
        SetQXTag(e, 4);
        e->setFocusPolicy(Qt::NoFocus);
        e->setColor(QColorFromTColor(14548991));
        return e;
    };
    QXDBEdit14 = audit("Label14", QStringLiteral("修改人员"), "QXDBEdit14", QStringLiteral("EDIT_NAME"), 10);
    QXDBEdit15 = audit("Label15", QStringLiteral("修改日期"), "QXDBEdit15", QStringLiteral("EDIT_DATE"), 44);
    QXDBEdit18 = audit("Label18", QStringLiteral("建档人员"), "QXDBEdit18", QStringLiteral("CREATE_NAME"), 78);
    QXDBEdit23 = audit("Label23", QStringLiteral("建档日期"), "QXDBEdit23", QStringLiteral("CREATE_DATE"), 112);
}

void TMoneyTypeForm::FormCreate()
{
    TQXDForm::FormCreate();
    Query->SetTableName(QStringLiteral("QX_MONEY_TYPE_TABLE"));
    // Declared with the column widths, so the edits take no more than a column holds.
    Query->AddField(QStringLiteral("MONEY_TYPE_ID"), TQXFieldType::ftString, 16);
    Query->AddField(QStringLiteral("PRIOR_ID"), TQXFieldType::ftString, 16);
    Query->AddField(QStringLiteral("MONEY_TYPE_NAME"), TQXFieldType::ftString, 20);
    Query->AddField(QStringLiteral("ORDER_ID"), TQXFieldType::ftInteger);
    Query->AddField(QStringLiteral("NOTE"), TQXFieldType::ftString, 40);
    Query->AddField(QStringLiteral("EDIT_NAME"), TQXFieldType::ftString, 10);
    Query->AddField(QStringLiteral("EDIT_DATE"), TQXFieldType::ftDate);
    Query->AddField(QStringLiteral("CREATE_NAME"), TQXFieldType::ftString, 10);
    Query->AddField(QStringLiteral("CREATE_DATE"), TQXFieldType::ftDate);

    // The order matters: applyTermCaptions rewrites the caption at index 2, which must stay the
    // MONEY_TYPE_NAME column.
    FieldsData = TFieldsDataArray{
        QXFieldColumn(QStringLiteral("ORDER_ID"), QStringLiteral("纪录编号"), QStringLiteral("C"), true, true, QXDBEdit3),
        QXFieldColumn(QStringLiteral("MONEY_TYPE_ID"), QStringLiteral("纪录编号"), QStringLiteral("C"), false, true),
        QXFieldColumn(QStringLiteral("MONEY_TYPE_NAME"), MoneyTypeTitle, QStringLiteral("C"), true, true, QXDBEdit1),
        QXFieldColumn(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C"), false, true),
        QXFieldColumn(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), false, true),
        QXFieldColumn(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), false, true),
        QXFieldColumn(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C"), false, true),
        QXFieldColumn(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"), false, true),
    };
    Query->SetFieldsData(FieldsData);
    // A typed 序号 that a sibling holds is refused, never silently replaced by the next free one.
    TCheckData order = unique({QStringLiteral("PRIOR_ID"), QStringLiteral("ORDER_ID")}, {QStringLiteral("C"), QStringLiteral("N")},
                              QStringLiteral("序号重复"), QXDBEdit3);
    order.NoRegenerate = true;
    // The 序号 must be unique among the children of the same PRIOR_ID, while the code must be unique
    // across the whole table.
    CheckData = TCheckDataArray{
        order,
        unique({QStringLiteral("MONEY_TYPE_ID")}, {QStringLiteral("C")}, QStringLiteral("纪录编号重复"), nullptr),
    };
    Query->SetCheckData(CheckData);

    ProgramGroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = MoneyTypeWindowCaption;
    // Only administrators see the term-renaming button.
    Button_Other->setVisible(IsAdministrator);
    applyTermCaptions();
    OrderClause = QStringLiteral(" ORDER BY ORDER_ID");
    // The form starts on the root until buildTree chooses a node.
    CurrentTypeID = MoneyTypeRootID;

    Query->ActiveControl = QStringLiteral("QXDBEdit1");
    // Every new record is placed under the category selected when it was added.
    Query->AfterInsert = [this](TQXQuery *dataSet) { QueryAfterInsert(dataSet); };
    // The state handler runs inside QXGuard.
    DS->OnStateChange = [this](TQXDataSource *dataSource) { QXGuard([&] { DSStateChange(dataSource); }); };

    SetupMoneyTypeTree(QXTreeView, MoneyTypeTitle);
    QXTreeView->OnChange = [this](TTreeNode *node) { QXTreeViewChange(node); };
    // OnChange is connected before the build, so the selection the rebuild makes loads its record.
    buildTree();
}

void TMoneyTypeForm::FormShow()
{
    TQXDForm::FormShow();
    // This is built at show time, so the creator name and date are the values current when the
    // window opens. Its order must match InsertEntry.
    InsertData = TInsertDataArray{
        counter(QStringLiteral("MONEY_TYPE_ID"), QStringLiteral("纪录编号"), MoneyTypeCodeStep),
        QXInsertConstant(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), CurrentUserName),
        QXInsertConstant(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), WorkDate),
        counter(QStringLiteral("ORDER_ID"), QStringLiteral("序号"), 0),
    };
    Query->SetInsertData(InsertData);
    EditData = QXAuditEditData();
    Query->SetEditData(EditData);
    QXTreeView->setFocus();
}

void TMoneyTypeForm::applyTermCaptions()
{
    Label1->setText(MoneyTypeTitle);
    setWindowTitle(MoneyTypeTitle + WindowSuffix);
    FieldsData[2].Caption = MoneyTypeTitle;
}

void TMoneyTypeForm::buildTree()
{
    QXTreeView->RootName = MoneyTypeTitle;
    // When the rebuild selects no node, the form falls back to the root code, and add, edit and
    // delete warn until a node is chosen.
    CurrentNode = QXTreeView->RebuildFromRoot();
    CurrentTypeID = CurrentNode ? QXTreeView->GetNodeID(CurrentNode) : MoneyTypeRootID;
    LoadCurrentType();
}

void TMoneyTypeForm::LoadCurrentType()
{
    // A record being edited or inserted is never replaced by a reload.
    if (Query->IsEditing())
        return;
    // Nothing is reopened when the query already shows the selected category.
    if (Query->Active() && !Query->IsEmpty() && Query->FieldByName(QStringLiteral("MONEY_TYPE_ID"))->AsString() == CurrentTypeID)
        return;
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  QX_MONEY_TYPE_TABLE WHERE  MONEY_TYPE_ID = ?") + OrderClause);
    Query->SetParams({CurrentTypeID});
    Query->OpenQuery();
}

void TMoneyTypeForm::QXTreeViewChange(TTreeNode *node)
{
    // A missing node, or one without Data, leaves nothing to show. The query is closed and
    // CurrentNode is cleared, so add, edit, delete and print all warn.
    if (!node || !node->Data) {
        Query->CloseQuery();
        CurrentTypeID = MoneyTypeRootID;
        CurrentNode = nullptr;
        return;
    }
    CurrentNode = node;
    CurrentTypeID = QXTreeView->GetNodeID(node);
    LoadCurrentType();
}

void TMoneyTypeForm::QueryAfterInsert(TQXQuery *dataSet)
{
    // DSStateChange disables the tree while editing, so CurrentTypeID cannot change between the
    // insert and the save.
    dataSet->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(CurrentTypeID);
}

void TMoneyTypeForm::DSStateChange(TQXDataSource *dataSource)
{
    // While a category is added or edited the selection stays where the record belongs.
    const TDataSetState state = dataSource->State();
    const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
    // Disabling the tree panel keeps the selection from moving while a record is open.
    Panel4->setEnabled(!editing);
    Button_Other->setEnabled(!editing);
}

void TMoneyTypeForm::button_addClick()
{
    if (!CurrentNode) {
        WarningBox(NoNodeText);
        return;
    }
    // For example, "001002003004" has length 12, which is level 4, so it can take no children. The
    // root is level 0 and always passes.
    if (MoneyTypeLevel(CurrentTypeID) >= MoneyTypeMaxLevel) {
        WarningBox(QStringLiteral("收费类别只能有四级"));
        return;
    }
    // Three digits per level: a parent whose children reached 999 takes no more.
    if (MoneyTypeChildrenFull(CurrentTypeID)) {
        WarningBox(MoneyTypeChildrenFullText(MoneyTypeTitle));
        return;
    }
    // The counters only look at the siblings under this parent.
    const QString condition = QStringLiteral("  PRIOR_ID = ") + SqlQuote(CurrentTypeID);
    // A child code is the parent code plus the next three-digit group; for example, parent "001"
    // gives "001xxx". Children of the root get no prefix, because "G001" is never part of a stored
    // code.
    InsertData[CodeEntry].Prefix = CurrentTypeID == MoneyTypeRootID ? QString() : CurrentTypeID;
    InsertData[CodeEntry].Condition = condition;
    InsertData[OrderEntry].Condition = condition;
    TQXDForm::button_addClick();
}

void TMoneyTypeForm::button_editClick()
{
    if (!CurrentNode) {
        WarningBox(NoNodeText);
        return;
    }
    // The root has no stored row, so nothing happens here and no warning is shown.
    if (CurrentTypeID == MoneyTypeRootID)
        return;
    TQXDForm::button_editClick();
}

void TMoneyTypeForm::button_saveClick()
{
    // The state is read before saving, because after the save it no longer shows whether this was
    // an insert.
    const bool inserting = Query->State() == TDataSetState::dsInsert;
    if (!Query->IsEditing()) {
        TQXDForm::button_saveClick();
        return;
    }
    TQXDForm::button_saveClick();
    // Nothing more is done when the save failed or the record is still open.
    if (!Query->Saved || Query->IsEditing())
        return;
    // These are read before LoadCurrentType runs. After an insert, the query holds the new child,
    // whose id differs from CurrentTypeID (its parent), so the query reopens on the parent and
    // these values would be lost.
    const QString savedId = Query->FieldByName(QStringLiteral("MONEY_TYPE_ID"))->AsString();
    const QString savedName = Query->FieldByName(QStringLiteral("MONEY_TYPE_NAME"))->AsString();
    LoadCurrentType();
    // The tree gets the selected node, whether this was an insert, and the saved id and name.
    QXTreeView->ShowSavedRecord(CurrentNode, CurrentTypeID, inserting, savedId, savedName);
}

void TMoneyTypeForm::button_deleteClick()
{
    if (!CurrentNode) {
        WarningBox(NoNodeText);
        return;
    }
    if (CurrentTypeID == MoneyTypeRootID) {
        WarningBox(QStringLiteral("根节点不能删除"));
        return;
    }
    // A category is deleted only after its sub-categories, so deleting one never leaves orphaned
    // children.
    if (CurrentNode->childCount() > 0) {
        WarningBox(QStringLiteral("请先删除该") + MoneyTypeTitle + QStringLiteral("的下级") + MoneyTypeTitle);
        return;
    }
    // When no record is loaded, there is nothing to delete.
    if (!Query->Active() || Query->IsEmpty())
        return;
    const QString code = Query->FieldByName(QStringLiteral("MONEY_TYPE_ID"))->AsString();
    // Categories that items, bill lines or settlement lines still use are refused before any
    // delete happens.
    const TMoneyTypeUse use = MoneyTypeInUse(code);
    if (use != TMoneyTypeUse::None) {
        WarningBox(MoneyTypeInUseText(use, MoneyTypeTitle, MoneyItemTitle));
        return;
    }
    TQXDForm::button_deleteClick();
    // When the delete was cancelled or failed, the tree is left unchanged.
    if (!Query->Saved)
        return;
    // CurrentNode is cleared before removing the node, so nothing in the form keeps pointing at
    // the node being removed.
    TTreeNode *gone = CurrentNode;
    CurrentNode = nullptr;
    QXTreeView->DeleteNode(gone, false);
    // The tree's new selection shows its record.
    QXTreeViewChange(TQXTreeView::AsNode(QXTreeView->currentItem()));
}

void TMoneyTypeForm::button_printClick()
{
    if (!CurrentNode) {
        WarningBox(QStringLiteral("必须选择一个节点"));
        return;
    }
    // The list starts from the selected category; on the root, it covers the whole tree.
    PrintOutlineList(this, MoneyTypeOutlineList(CurrentTypeID));
}

void TMoneyTypeForm::Button_OtherClick()
{
    // Only an administrator renames the term (the button is hidden for everyone else).
    if (!IsAdministrator || Query->IsEditing())
        return;
    // The old term is kept so the captions and tree are only rebuilt when the dialog really
    // changed MoneyTypeTitle.
    const QString before = MoneyTypeTitle;
    TSetTitleNameForm dialog(this);
    dialog.TitleMode = 1;
    ForceWindowFocus(&dialog);
    QXExecDialog(&dialog);
    if (MoneyTypeTitle == before)
        return;
    applyTermCaptions();
    ProgramName = MoneyTypeWindowCaption;
    // The tree is rebuilt so the root shows the new term. This resets the selection and reloads
    // its record.
    buildTree();
}
