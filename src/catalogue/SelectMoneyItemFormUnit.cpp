// The charge-item picker.
#include "SelectMoneyItemFormUnit.h"

#include "CostPriceFormUnit.h"
#include "FindFormDialogUnit.h"
#include "MoneyItemFieldUnit.h"
#include "MoneyTypeDataUnit.h"
#include "QX3DLABELUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXFunText.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXQueryUnit.h"
#include "QXTreeViewUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString FilterTitle = QStringLiteral("查找条件：");

// Looks the field up by name and returns its text, or an empty string when Query has no such
// field, so CurrentItem gets empty members instead of failing on an undeclared column.
QString fieldText(const TQXQuery *query, const char *name)
{
    const TQXField *f = query->FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

} // namespace

TSelectMoneyItemForm::TSelectMoneyItemForm(QWidget *owner) : TQXAppPopForm(owner)
{
    setObjectName(QStringLiteral("SelectMoneyItemForm"));
    createControls();
}

TSelectMoneyItemForm::~TSelectMoneyItemForm() = default;

void TSelectMoneyItemForm::createControls()
{
    // Equal minimum and maximum sizes fix the window at 960 by 550.
    setMinimumSize(960, 550);
    setMaximumSize(960, 550);
    resize(960, 550);

    // The tree goes left of everything the base form built; the title strip above the displays.
    delete layout();
    // A widget holds only one layout, so the old one is deleted first; this new row then holds the
    // fixed 201-pixel tree panel and, with stretch 1, Panel400, which takes all the remaining
    // width.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Panel5 = QXPanel(this, "Panel5");
    Panel5->setFixedWidth(201);
    QXTreeView = new TQXTreeView(Panel5);
    QXTreeView->setObjectName(QStringLiteral("QXTreeView"));
    QPalette p = QXTreeView->palette();
    p.setColor(QPalette::Base, Qt::white);
    QXTreeView->setPalette(p);
    QXTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QXTreeView->setCursor(Qt::PointingHandCursor);
    QXColumn(Panel5)->addWidget(QXTreeView);
    row->addWidget(Panel5);
    row->addWidget(Panel400, 1);

    Panel4 = QXPanel(Panel400, "Panel4");
    Panel4->setFixedHeight(22);
    Panel4->setAutoFillBackground(true);
    QPalette p4 = Panel4->palette();
    p4.setColor(QPalette::Window, QColorFromTColor(16761414));
    Panel4->setPalette(p4);
    QX3DLabel1 = new TQX3DLabel(Panel4);
    QX3DLabel1->setObjectName(QStringLiteral("QX3DLabel1"));
    QX3DLabel1->setGeometry(4, 5, 734, 14);
    QX3DLabel1->setAlignment(Qt::AlignCenter);
    QX3DLabel1->setLightColor(Qt::white);
    QX3DLabel1->setDarkColor(Qt::black);
    QX3DLabel1->setDrawType(TDrawType::dtLightInsert);
    QX3DLabel1->setCaption(FilterTitle);
    // Index 0 puts the title strip above everything Panel400 already holds; the cast relies on
    // Panel400's layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(Panel400->layout())->insertWidget(0, Panel4);

    // The picker never edits: only find, OK and close stay.
    for (QPushButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, Button_Print})
        b->hide();
    // Besides hiding the buttons, the data source is detached from them, so its own button
    // handling no longer reaches them.
    DS->Button_Add = nullptr;
    DS->Button_Edit = nullptr;
    DS->Button_Delete = nullptr;
    DS->Button_Save = nullptr;
    DS->Button_Cancel = nullptr;
    DS->Button_Print = nullptr;
    // The three remaining buttons sit side by side, each 76 wide, at 76-pixel steps.
    button_find->setGeometry(261, 22, 76, 27);
    button_Ok->setGeometry(337, 22, 76, 27);
    button_close->setGeometry(413, 22, 76, 27);
    bindClick(button_find, &TSelectMoneyItemForm::button_findClick);

    // The field displays, out of sight until the layout places them.
    CreateMoneyItemEditors(Panel3, DS, MoneyItemSlotDescriptor(true));
    // Labels 1..21 are fetched by object name after the editors exist; index 0 stays null, and a
    // name that is not found gives nullptr.
    for (int i = 1; i <= 21; ++i)
        Labels[static_cast<size_t>(i)] = Panel3->findChild<QLabel *>(QStringLiteral("Label") + QString::number(i));
    QXDBEdit_MONEY_ITEM_ID = Panel3->findChild<TQXDBEdit *>(QStringLiteral("QXDBEdit_MONEY_ITEM_ID"));
    QXDBComboEdit_MONEY_ITEM_SELL_PRICE = Panel3->findChild<TQXDBComboEdit *>(QStringLiteral("QXDBComboEdit_MONEY_ITEM_SELL_PRICE"));
    // The sell-price editor's button opens the cost-price view through QXGuard.
    connect(QXDBComboEdit_MONEY_ITEM_SELL_PRICE, &TQXCustomComboEdit::OnButtonClick, this,
            [this] { QXGuard([this] { QXDBComboEdit_MONEY_ITEM_SELL_PRICEButtonClick(); }); });
    DBGrid->RestoreLayoutOnRightButton();

    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));
}

void TSelectMoneyItemForm::FormCreate()
{
    TQXAppPopForm::FormCreate();
    DBGrid->FormName = QStringLiteral("SelectMoneyItemForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SELECT_MONEY_ITEM_NAME_TABLE");
    DBGrid->DatabaseName = QXDatabaseName;
    DBGrid->UserID = CurrentUserID;
    DBGrid->SaveColumnOrder = true;
    DBGrid->FillRows = true;
    ProgramGroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = MoneyItemWindowCaption;
    // While Loading is true, tree changes during setup only record the node and do not re-query.
    Loading = true;

    Query->SetTableName(QStringLiteral("QX_MONEY_ITEM_TABLE"));
    // The picker only browses, so its query is read-only.
    Query->SetReadOnly(true);
    DeclareMoneyItemFields(Query);

    FindFormDialog->Caption = QStringLiteral("产品资料");
    FindFormDialog->ColorOnFocus = DefaultColorOnFocus;
    FindFormDialog->Color = DefaultEditColor;
    FindFormDialog->ColorNotOnFocus = DefaultEditColor;
    FindFormDialog->AllDataText = QStringLiteral("QX_MONEY_ITEM_TABLE");
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };

    // These stay the root code and the category term until the tree reports a node.
    CurrentTypeID = MoneyTypeRootID;
    CurrentTypeName = MoneyTypeTitle;
    SetupMoneyTypeTree(QXTreeView, MoneyTypeTitle);
    QXTreeView->OnChange = [this](TTreeNode *node) { QXTreeViewChange(node); };
}

void TSelectMoneyItemForm::FormShow()
{
    TQXAppPopForm::FormShow();
    // FormShow and FormReshow both go through prepareShow, so the first show and a later reshow of
    // the kept picker do the same work.
    prepareShow();
}

void TSelectMoneyItemForm::FormReshow()
{
    TQXAppPopForm::FormReshow();
    prepareShow();
}

void TSelectMoneyItemForm::prepareShow()
{
    setWindowTitle(MoneyItemTitle + QStringLiteral("选择窗口"));
    DBGrid->UserID = CurrentUserID;
    // Every show starts at the root, the tree closed but for the top level; the re-query below is the only one.
    Loading = true;
    // Loading is set before the tree is rebuilt, so the QXTreeViewChange call for the root only
    // takes the node; RefreshItems at the end does the query and clears Loading.
    QXTreeView->ClearTree();
    QXTreeView->SetNodeSQL(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
    QXTreeView->CreateRootNode();
    if (TTreeNode *root = QXTreeView->RootNode()) {
        QXTreeView->setCurrentItem(root);
        QXTreeViewChange(root);
    }
    // The columns come first because layoutEditors uses the m_rows that setupColumns fills.
    setupColumns();
    layoutEditors();
    // The cost-price button shows only with the currency right; only then is it made 19 wide and
    // enabled.
    QXDBComboEdit_MONEY_ITEM_SELL_PRICE->setButtonVisible(Rights.CurrencyRight);
    if (Rights.CurrencyRight) {
        QXDBComboEdit_MONEY_ITEM_SELL_PRICE->setButtonWidth(19);
        QXDBComboEdit_MONEY_ITEM_SELL_PRICE->setButtonEnabled(true);
    }
    RefreshItems();
    DBGrid->setFocus();
}

void TSelectMoneyItemForm::setupColumns()
{
    // The definitions are read at every show: a designer change shows at the next use, never half-way.
    const TMoneyItemSetup setup = SetupMoneyItemColumns(Query, DBGrid, FindFormDialog, Rights.CurrencyRight);
    // m_rows drives the editor layout; the sort captions and fields are passed to OpenMoneyItems
    // at each re-query.
    m_rows = setup.Rows;
    m_fieldsData = setup.Columns.Columns;
    SortCaptions = setup.Columns.Sort.Captions;
    SortFields = setup.Columns.Sort.FieldNames;
}

void TSelectMoneyItemForm::layoutEditors()
{
    const TSlotLayout layout = LayoutMoneyItemEditors(Panel3, MoneyItemSlotDescriptor(true), m_rows);
    // The panel height is the lowest top among visible labels 3..21 plus 25; for example, a lowest
    // top of 200 gives 225, and no visible label gives 25.
    int bottom = 0;
    for (int i = 3; i <= 21; ++i)
        if (layout.Labels.value(i).Visible)
            bottom = std::max(bottom, layout.Labels.value(i).Top);
    Panel3->setFixedHeight(bottom + 25);
    // The displays only show: the picker's data source never leaves browse state.
    for (QWidget *w : Panel3->findChildren<QWidget *>())
        if (dynamic_cast<TQXFieldLinkControl *>(w))
            w->setFocusPolicy(Qt::NoFocus);
}

void TSelectMoneyItemForm::SetItemFilter(TMoneyItemFilterKind kind, const QString &text)
{
    // A new caller filter drops the condition of any earlier find.
    m_findActive = false;
    m_findFragments.clear();
    // An empty text means no filter whatever the kind: Code with "" becomes None, the stored text
    // is cleared, and the title is FilterTitle alone.
    m_filterKind = text.isEmpty() ? TMoneyItemFilterKind::None : kind;
    m_filterText = m_filterKind == TMoneyItemFilterKind::None ? QString() : text;
    QString title = FilterTitle;
    if (m_filterKind == TMoneyItemFilterKind::Code)
        title += FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID")) + QStringLiteral(" 等于 ") + text;
    else if (m_filterKind == TMoneyItemFilterKind::Name)
        title += FieldCaptions.value(QStringLiteral("MONEY_ITEM_NAME")) + QStringLiteral(" 相似 ") + text;
    QX3DLabel1->setCaption(title);
    // The alignment is set again after the caption changes.
    QX3DLabel1->setAlignment(Qt::AlignCenter);
}

TMoneyItemChoice TSelectMoneyItemForm::CurrentItem() const
{
    TMoneyItemChoice c;
    // A closed or empty query gives a choice with all members empty.
    if (!Query->Active() || Query->IsEmpty())
        return c;
    c.MoneyItemID = fieldText(Query, "MONEY_ITEM_ID");
    c.MoneyItemName = fieldText(Query, "MONEY_ITEM_NAME");
    c.MoneyItemUnit = fieldText(Query, "MONEY_ITEM_UNIT");
    c.MoneyTypeID = fieldText(Query, "MONEY_TYPE_ID");
    c.CostPrice = fieldText(Query, "MONEY_ITEM_COST_PRICE");
    c.SellPrice = fieldText(Query, "MONEY_ITEM_SELL_PRICE");
    return c;
}

void TSelectMoneyItemForm::RefreshItems()
{
    // From here on, tree changes re-query; QueriedTypeID records the category this query was built
    // for.
    Loading = false;
    QueriedTypeID = CurrentTypeID;
    TMoneyItemCondition filter;
    // A find's condition wins, then a code filter, then a name filter; None leaves the default
    // condition.
    if (m_findActive)
        filter = MoneyItemFindCondition(m_findFragments);
    else if (m_filterKind == TMoneyItemFilterKind::Code)
        filter = MoneyItemCodeCondition(m_filterText);
    else if (m_filterKind == TMoneyItemFilterKind::Name)
        filter = MoneyItemNameCondition(m_filterText);
    // One sort key is no choice.
    TypeCondition = OpenMoneyItems(Query, QXTreeView, CurrentTypeID, filter, OrderClause, {SortCaptions, SortFields}, 2);
}

void TSelectMoneyItemForm::QXTreeViewChange(TTreeNode *node)
{
    // When the node cannot be taken, the query is closed so the grid shows no items of a category
    // that is no longer selected.
    if (!TakeMoneyTypeNode(QXTreeView, node, CurrentTypeID, CurrentTypeName)) {
        Query->CloseQuery();
        return;
    }
    // TypeCondition is cleared so the next re-query builds it for the new category; while Loading,
    // only the codes change.
    TypeCondition.clear();
    if (!Loading)
        QXGuard([this] { RefreshItems(); });
}

void TSelectMoneyItemForm::button_findClick()
{
    // A cancelled find leaves the filter and the list as they were.
    if (!FindFormDialog->Execute())
        return;
    m_findActive = true;
    // An all-data find stores empty fragments, but it still replaces the caller's filter because
    // m_findActive is set.
    m_findFragments = FindFormDialog->IsAllData() ? QStringList() : FindFormDialog->GetConditions();
    ShowMoneyItemFindTitle(QX3DLabel1, FindFormDialog->GetConditionText(), Panel4->width() - 10);
    // With OrderClause empty, RefreshItems chooses the sort key again.
    QueriedTypeID.clear();
    OrderClause.clear();
    RefreshItems();
}

void TSelectMoneyItemForm::button_OkClick()
{
    // OK needs a current row; otherwise it warns and the dialog stays open.
    if (!Query->Active() || Query->IsEmpty()) {
        WarningBox(QStringLiteral("必须选择一个") + MoneyItemTitle);
        return;
    }
    // Result 1 is the only one callers treat as a choice.
    done(1);
}

void TSelectMoneyItemForm::DBGridDblClick()
{
    // After the base handling, a double-click takes the OK path, so an empty grid warns instead of
    // closing.
    TQXAppPopForm::DBGridDblClick();
    button_OkClick();
}

void TSelectMoneyItemForm::QXDBComboEdit_MONEY_ITEM_SELL_PRICEButtonClick()
{
    // Without the currency right nothing happens, even if the button is triggered.
    if (!Rights.CurrencyRight)
        return;
    if (!Query->Active() || Query->IsEmpty()) {
        WarningBox(QStringLiteral("没有") + MoneyItemTitle + QStringLiteral("纪录，不能显示成本价格"));
        return;
    }
    // A local modal dialog shows the current row's cost price read-only.
    TCostPriceForm dialog(this);
    dialog.PriceText = fieldText(Query, "MONEY_ITEM_COST_PRICE");
    dialog.Editable = false;
    ForceWindowFocus(&dialog);
    QXExecDialog(&dialog);
}

void TSelectMoneyItemForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    PickMoneyItemFindValue(value, id, fieldName);
}
