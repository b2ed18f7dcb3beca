// The per-item statistics.
#include "QuerySellMoneyItemFormUnit.h"

#include "SettledListUnit.h"
#include "ShowSellMoneyItemFormFormUnit.h"

#include "BillListUnit.h"
#include "BillPickerUnit.h"
#include "FindFormDialogUnit.h"
#include "MoneyTypeDataUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXQueryUnit.h"
#include "QXTreeViewUnit.h"
#include "SelectSumPayMoneyYearFormUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

QX_REGISTER_LIST_WINDOW(TQuerySellMoneyItemForm)

namespace {

// The caption of the year button; after a choice it reads "日结年份: 2024" for year 2024.
const QString YearCaption = QStringLiteral("日结年份");
const QString NoDataText = QStringLiteral("查找条件：不显示资料");

} // namespace

TQuerySellMoneyItemForm::TQuerySellMoneyItemForm(QWidget *owner) : TQXDForm(owner)
{
    setObjectName(QStringLiteral("QuerySellMoneyItemForm"));
    setWindowTitle(QStringLiteral("已日结收费明细统计查询窗口"));

    SetupReadOnlyListBar(this);

    const TSettledTreeList layout =
        BuildSettledTreeList(this, QStringLiteral("Panel2"), 217, QStringLiteral("SpeedButton3"), QStringLiteral("收费明细资料"));
    // SpeedButton2 sits above the category tree and reopens the year chooser; SpeedButton3, taken
    // from the layout, opens the item viewer.
    SpeedButton2 = new QPushButton(YearCaption, layout.Left);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setFixedHeight(22);
    SpeedButton2->setFlat(true);
    SpeedButton2->setCursor(Qt::PointingHandCursor);
    layout.LeftLayout->insertWidget(0, SpeedButton2);
    QXTreeView = layout.Tree;
    QXTreeView->setIndentation(27);
    QXTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QX3DLabel1 = layout.Condition;
    DBGrid1 = layout.Grid;
    Panel6 = layout.Strip;
    Panel3 = layout.ButtonPanel;
    SpeedButton3 = layout.Button;

    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        QXGuard([&] { FindFormDialogPopupWindow(value, id, fieldName); });
    };

    bindClick(button_find, &TQuerySellMoneyItemForm::button_findClick);
    bindClick(button_print, &TQuerySellMoneyItemForm::button_printClick);
    bindClick(SpeedButton2, &TQuerySellMoneyItemForm::SpeedButton2Click);
    bindClick(SpeedButton3, &TQuerySellMoneyItemForm::SpeedButton3Click);
    DBGrid1->RestoreLayoutOnRightButton();
}

TQuerySellMoneyItemForm::~TQuerySellMoneyItemForm()
{
    // YearChooser is made without a parent in chooseYear, so this form deletes it; if the QPointer
    // is null, the delete does nothing.
    delete YearChooser.data();
}

void TQuerySellMoneyItemForm::FormCreate()
{
    TQXDForm::FormCreate();
    SetupSettledList(this, DBGrid1, FindFormDialog, QStringLiteral("QuerySellMoneyItemForm"), QStringLiteral("SYS_QUERY_MONEY_ITEM_TABLE"),
                     QStringLiteral("收费单据"));
    ProgramGroupName = ChargeGroupName;
    ProgramName = SettledItemQueryProgramName;
    GetFormDecimals(QStringLiteral("费用项目"), ItemDecimals, ItemRoundMode);
    SeedBillFieldDefinitions(true);

    Query->SetReadOnly(true);
    Query->BeforeEdit = [](TQXQuery *) { RefreshWorkDate(); };
    Query->BeforeInsert = [](TQXQuery *) { RefreshWorkDate(); };
    // The result fields are declared here, before FormShow orders them and applies the columns
    // over them.
    declareFields();

    SetupMoneyTypeTree(QXTreeView, MoneyTypeTitle.isEmpty() ? QStringLiteral("收费类别") : MoneyTypeTitle);
    QXTreeView->OnChange = [this](TTreeNode *node) { QXTreeViewChange(node); };
    TypeID = MoneyTypeRootID;
    TypeLevel = 0;
    // The pickers are made up front and kept for the form's life rather than on first use.
    m_pickers = std::make_unique<TBillPickers>();
}

void TQuerySellMoneyItemForm::declareFields()
{
    // The first two result fields are 50-character strings and all later ones floats, so five
    // fields give two strings and three floats.
    const QStringList &fields = SellItemResultFields();
    for (int i = 0; i < fields.size(); ++i)
        Query->AddField(fields[i], i < 2 ? TQXFieldType::ftString : TQXFieldType::ftFloat, i < 2 ? 50 : 0);
}

// Definitions and columns are rebuilt on each show, and Query is closed before its fields are
// reordered. A chosen year leads to the find window, where a cancel installs the no-lines
// condition. A cancelled year keeps DataYear and FindCondition and only sets the default order.
// The query runs in every case.
void TQuerySellMoneyItemForm::FormShow()
{
    setWindowTitle(ChargeMode ? QStringLiteral("已日结收费明细统计查询窗口") : QStringLiteral("已日结付费明细统计查询窗口"));
    SpeedButton3->setText(ChargeMode ? QStringLiteral("收费明细资料") : QStringLiteral("付费明细资料"));
    FindFormDialog->Caption = ChargeMode ? QStringLiteral("收费单据") : QStringLiteral("付费单据");
    TQXDForm::FormShow();

    QX3DLabel1->clear();
    HeaderRows = TFieldDefinitionRepository(TFieldFamily::SellMaster).Load();
    LineRows = TFieldDefinitionRepository(TFieldFamily::SellDetail).Load();
    Columns = BuildSellItemColumns(HeaderRows, LineRows, TBillListOptions::Current(), Rights.CurrencyRight);
    FieldsData = Columns.ColumnSettings;
    Query->CloseQuery();
    OrderFieldsLikeColumns(Query, Columns.ColumnSettings);
    ApplySettledColumns(FieldsData, Query, DBGrid1, FindFormDialog);

    QXTreeView->RebuildFromRoot();

    if (chooseYear()) {
        if (!runFind()) {
            FindCondition = SellItemNoLinesCondition;
            OrderClause = SellItemDefaultOrder;
            showCondition(NoDataText);
        }
    } else {
        OrderClause = SellItemDefaultOrder;
        showCondition(NoDataText);
    }
    RunItemQuery();
}

bool TQuerySellMoneyItemForm::chooseYear()
{
    if (!YearChooser)
        YearChooser = new TSelectSumPayMoneyYearForm(nullptr);
    // The chooser is kept between calls, and only a result of 1 takes its SumYear.
    if (QXExecDialog(YearChooser) != 1)
        return false;
    DataYear = YearChooser->SumYear;
    SpeedButton2->setText(YearCaption + QStringLiteral(": ") + DataYear);
    return true;
}

void TQuerySellMoneyItemForm::showCondition(const QString &text)
{
    QX3DLabel1->setText(text);
}

bool TQuerySellMoneyItemForm::runFind()
{
    if (!FindFormDialog->Execute())
        return false;
    FindCondition = FindFormDialog->IsAllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog->GetConditions().join(QString()) + QStringLiteral(")");
    showCondition(QStringLiteral("查找条件：") + FindFormDialog->GetConditionText());
    return true;
}

void TQuerySellMoneyItemForm::RunItemQuery()
{
    // Type and year are stored before the attempt. After a failure the stand-by is active, so the
    // same type and year are not retried until button_findClick clears QueriedTypeID.
    if (Query->Active() && TypeID == QueriedTypeID && DataYear == QueriedYear)
        return;
    QueriedTypeID = TypeID;
    QueriedYear = DataYear;
    if (OrderClause.isEmpty() && !Columns.SortCaptions.isEmpty())
        OrderClause = SelectSortOrder(Columns.SortCaptions, Columns.SortFields, QString(), QStringLiteral("排序方式选择"));
    if (OrderClause.isEmpty())
        OrderClause = SellItemDefaultOrder;
    // The selected category always applies, also after a find or another year.
    const TSellItemQueryRequest request{DataYear, FindCondition, TypeID, TypeLevel, OrderClause};
    bool failed = false;
    try {
        // The statement is built before the year check, so Statement and LineCondition keep the
        // requested year even when the stand-by replaces the rows; only YearClause comes from the
        // stand-by.
        Statement = BuildSellItemStatement(request);
        LineCondition = Statement.LineCondition;
        if (!SellItemYearReadable(DataYear))
            throw EQXException(QStringLiteral("no year tables"));
        Query->CloseQuery();
        Query->SetSQL(Statement.Sql);
        Query->SetParams(Statement.Params);
        Query->OpenQuery();
    } catch (...) {
        failed = true;
    }
    if (!failed)
        return;
    const TSellItemStatement standby = BuildSellItemStandbyStatement();
    Statement.YearClause = standby.YearClause;
    Query->CloseQuery();
    Query->SetSQL(standby.Sql);
    Query->SetParams(standby.Params);
    Query->OpenQuery();
    WarningBox(QStringLiteral("数据年份:") + DataYear + QStringLiteral("\r\n没有该年份的日结后的费用记录或数据库打开过程发生错误"));
}

void TQuerySellMoneyItemForm::QXTreeViewChange(TTreeNode *node)
{
    // With no node the query closes and the category returns to the root at level 0, without a
    // reload.
    if (!node) {
        Query->CloseQuery();
        TypeID = MoneyTypeRootID;
        TypeLevel = 0;
        return;
    }
    TypeID = QXTreeView->GetNodeID(node);
    // The node's level goes into the request together with its id.
    TypeLevel = node->Level();
    RunItemQuery();
}

void TQuerySellMoneyItemForm::SpeedButton2Click()
{
    if (!chooseYear())
        return;
    RunItemQuery();
}

void TQuerySellMoneyItemForm::button_findClick()
{
    if (!runFind())
        return;
    // Clearing QueriedTypeID forces a rerun under the new condition; clearing OrderClause makes
    // the sort order be asked again.
    QueriedTypeID.clear();
    OrderClause.clear();
    RunItemQuery();
}

void TQuerySellMoneyItemForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    PickBillFindValue(this, m_pickers.get(), value, id, fieldName, Rights.AddRight);
}

void TQuerySellMoneyItemForm::button_printClick()
{
    ExecSettledListPrint(this, QStringLiteral("QuerySellMoneyItemForm"), QStringLiteral("设置费用明细统计报表(报表模版)"),
                         Columns.PrintFields, Query, DBGrid1, QStringLiteral("费用明细统计报表"));
}

void TQuerySellMoneyItemForm::SpeedButton3Click()
{
    // Needs an active, non-empty result whose current row has an item id or name; a row with both
    // empty opens nothing.
    if (m_viewerOpen || !Query->Active() || Query->IsEmpty())
        return;
    if (Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->AsString().isEmpty()
        && Query->FieldByName(QStringLiteral("MONEY_ITEM_NAME"))->AsString().isEmpty())
        return;
    m_viewerOpen = true;
    // The flag and the disabled button stop a second viewer, and the guard restores both on any
    // exit.
    SpeedButton3->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        m_viewerOpen = false;
        SpeedButton3->setEnabled(true);
    });
    std::unique_ptr<TShowSellMoneyItemFormForm> viewer(QXCreateForm<TShowSellMoneyItemFormForm>(this));
    viewer->ItemDataSet = Query;
    // The viewer gets the same Statement that produced the rows, including its LineCondition.
    viewer->Statistics = Statement;
    viewer->HeaderRows = HeaderRows;
    viewer->LineRows = LineRows;
    viewer->ItemDecimals = ItemDecimals;
    viewer->ItemRoundMode = ItemRoundMode;
    viewer->Rights = Rights;
    QXExecDialog(viewer.get());
}
