// The settled bills by data year.
#include "QueryPayMoneyFormUnit.h"

#include "SettledListUnit.h"

#include "BillFieldUnit.h"
#include "BillListUnit.h"
#include "BillPickerUnit.h"
#include "BillTablesUnit.h"
#include "FindFormDialogUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXDataSourceUnit.h"
#include "QXChildUnit.h"
#include "QXFun.h"
#include "QXFunText.h"
#include "QXFunMoney.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXQueryUnit.h"
#include "QXSqlUnit.h"
#include "QXTreeViewUnit.h"
#include "SetSumYearFormUnit.h"
#include "ShowPayDetailFormUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

QX_REGISTER_LIST_WINDOW(TQueryPayMoneyForm)

namespace {

// The value DataYear holds while no year is selected; it is not four digits, so OpenYearBills
// turns it away and opens the stand-by rows instead.
const QString NoYear = QStringLiteral("YEAR");

} // namespace

// Starts from the open-bill list's columns and changes them only by field name, so every other
// column and sort choice passes through as built. A BILL_ID column whose DataKind is "N" keeps
// whatever footer it came with; a text one is counted.
TBillListColumns BuildSettledBillColumns(const TFieldDefinitionList &headerRows, const TBillListOptions &options)
{
    TBillListColumns l = BuildBillListColumns(headerRows, options);
    // The print fields follow the shown columns, so the hidden status leaves them too.
    const auto withoutStatus = [](const TPrintFieldsArray &fields) {
        TPrintFieldsArray kept;
        for (const TPrintFields &f : fields)
            if (f.FieldName != QLatin1String("STATUS"))
                kept.append(f);
        return kept;
    };
    for (TFieldsData &c : l.ColumnSettings) {
        // STATUS is hidden and also loses its find entry and footer, so the find window cannot
        // search it and no sum is kept under a column nobody sees.
        if (c.FieldName == QLatin1String("STATUS")) {
            c.Shown = false;
            c.FindKind.clear();
            c.FooterKind.clear();
        } else if (c.FieldName == QLatin1String("BILL_TYPE")) {
            c.FooterKind = QStringLiteral("合计");
        } else if (c.FieldName == QLatin1String("BILL_ID") && c.DataKind != QLatin1String("N")) {
            c.FooterKind = QStringLiteral("@Count");
        }
    }
    l.ListPrintFields = withoutStatus(l.ListPrintFields);
    l.MasterPrintFields = withoutStatus(l.MasterPrintFields);
    return l;
}

TQueryPayMoneyForm::TQueryPayMoneyForm(QWidget *owner) : TQXDForm(owner)
{
    setObjectName(QStringLiteral("QueryPayMoneyForm"));
    setWindowTitle(QStringLiteral("已日结收费单据统计查询窗口"));

    SetupReadOnlyListBar(this);

    // The left panel, PanelYear, 108 wide, holds the year tree; the button made here as
    // SpeedButton2 opens the bill viewer.
    const TSettledTreeList layout =
        BuildSettledTreeList(this, QStringLiteral("PanelYear"), 108, QStringLiteral("SpeedButton2"), QStringLiteral("单据明细资料"));
    layout.LeftLayout->setContentsMargins(12, 0, 0, 0);
    layout.LeftLayout->setSpacing(3);
    auto *caption = new QLabel(QStringLiteral("数据年份"), layout.Left);
    caption->setFixedHeight(24);
    caption->setAlignment(Qt::AlignCenter);
    layout.LeftLayout->insertWidget(0, caption);
    QXTreeView = layout.Tree;
    QXTreeView->setCursor(Qt::PointingHandCursor);
    QXTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    QX3DLabel1 = layout.Condition;
    DBGrid1 = layout.Grid;
    SpeedButton2 = layout.Button;

    SumYearMenu = new QMenu(this);
    SumYearMenu->setObjectName(QStringLiteral("SumYearMenu"));
    N1 = SumYearMenu->addAction(QStringLiteral("增加数据年份"));
    SumYearMenu->addSeparator();
    N3 = SumYearMenu->addAction(QStringLiteral("修改数据年份"));
    SumYearMenu->addSeparator();
    N5 = SumYearMenu->addAction(QStringLiteral("删除数据年份"));
    connect(N1, &QAction::triggered, this, [this] { QXGuard([this] { N1Click(); }); });
    connect(N3, &QAction::triggered, this, [this] { QXGuard([this] { N3Click(); }); });
    connect(N5, &QAction::triggered, this, [this] { QXGuard([this] { N5Click(); }); });
    // On an item view, customContextMenuRequested gives the point in viewport coordinates, which
    // is why it is mapped through the viewport before the popup.
    connect(QXTreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { SumYearMenu->popup(QXTreeView->viewport()->mapToGlobal(at)); });

    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));

    bindClick(button_find, &TQueryPayMoneyForm::button_findClick);
    bindClick(button_print, &TQueryPayMoneyForm::button_printClick);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { QXGuard([this] { SpeedButton2Click(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { QXGuard([this] { DBGrid1DblClick(); }); });
    DBGrid1->OnApplyCellAttr = [this](QObject *, TQXField *, TQXCellCanvas &canvas, const TGridDrawState &state) {
        ApplyBillRowColours(Query, canvas, state, palette().color(QPalette::WindowText));
    };
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        QXGuard([&] { FindFormDialogPopupWindow(value, id, fieldName); });
    };
    DBGrid1->RestoreLayoutOnRightButton();
}

TQueryPayMoneyForm::~TQueryPayMoneyForm() = default;

void TQueryPayMoneyForm::FormCreate()
{
    TQXDForm::FormCreate();
    SetupSettledList(this, DBGrid1, FindFormDialog, QStringLiteral("QueryPayMoneyForm"), QStringLiteral("SYS_SELL_PAY_MONEY_TABLE"),
                     QStringLiteral("费用单据"));
    ProgramGroupName = ChargeGroupName;
    ProgramName = SettledBillQueryProgramName;


    // Field definitions are seeded before either repository is read. The columns must exist before
    // FieldsData is copied from them and applied to Query, grid and find window.
    SeedBillFieldDefinitions();
    Bill = TBillMoneyFormat::Read(BillMoneyFormName);
    Item = TBillMoneyFormat::Read(ItemMoneyFormName);
    MasterFields = TFieldDefinitionRepository(TFieldFamily::SellMaster).Load();
    DetailFields = TFieldDefinitionRepository(TFieldFamily::SellDetail).Load();
    Columns = BuildSettledBillColumns(MasterFields, TBillListOptions::Current());
    FieldsData = Columns.ColumnSettings;
    ApplySettledColumns(FieldsData, Query, DBGrid1, FindFormDialog);
    Query->SetReadOnly(true);
    InstallBillHeaderCalcFields(Query, Bill, true);

    QXTreeView->DataBaseName = QXDatabaseName;
    QXTreeView->HookEvents();
    QXTreeView->ImageByLevel = true;
    QXTreeView->RootName = QStringLiteral("数据年份");
    // Level-0 nodes take SUM_YEAR as their id and the year followed by 年 as their caption, newest
    // first: row 2024 becomes node "2024年" with id "2024".
    QXTreeView->SetNodeSQL(0, QStringLiteral("SELECT SUM_YEAR AS SUM_YEAR_ID,SUM_YEAR || '年' FROM QX_SUM_YEAR_TABLE "),
                           QStringLiteral(" ORDER BY SUM_YEAR DESC"), QString(), QString(), 0);
    QXTreeView->OnChange = [this](TTreeNode *node) { QXGuard([this, node] { QXTreeViewChange(node); }); };
    DataYear = NoYear;
}

// The find window runs before any year loads, so its condition is already in place; a cancel here
// installs the show-nothing condition. With no year rows only the stand-by statement opens.
// Otherwise the first node, the newest year, is selected with SetColor set around the selection,
// and its year is loaded by the explicit OpenYearBills call.
void TQueryPayMoneyForm::FormShow()
{
    setWindowTitle(ChargeMode ? QStringLiteral("已日结收费单据统计查询窗口") : QStringLiteral("已日结付费单据统计查询窗口"));
    FindFormDialog->Caption = ChargeMode ? QStringLiteral("收费单据") : QStringLiteral("付费单据");
    TQXDForm::FormShow();
    runFind(true);
    QXTreeView->LoadChildren(nullptr);
    if (QXTreeView->topLevelItemCount() == 0) {
        openStandby();
        return;
    }
    QTreeWidgetItem *first = QXTreeView->topLevelItem(0);
    QXTreeView->SetColor = true; // the selection below loads the year itself
    QXTreeView->setCurrentItem(first);
    QXTreeView->SetColor = false;
    YearNode = first;
    DataYear = QXTreeView->GetNodeID(first);
    OpenYearBills();
}

// Returns whether the find window was accepted. "All data" gives an empty condition and so no
// WHERE clause; otherwise the dialog's parts are joined without separators inside one pair of
// parentheses. A cancel after the show leaves FindCondition and OrderClause as they were.
bool TQueryPayMoneyForm::runFind(bool onShow)
{
    const auto showCondition = [this](const QString &text) {
        QX3DLabel1->setText(text);
        QX3DLabel1->setFixedWidth(qMax(10, DBGrid1->width() - 10));
    };
    if (!FindFormDialog->Execute()) {
        if (onShow) {
            // This is the same column-equals-its-own-name test as StandbyBillQuery. OrderClause is
            // set too, so no sort dialog is asked on the first load.
            FindCondition = QStringLiteral("BILL_RECORD_ID ='BILL_RECORD_ID'");
            OrderClause = QStringLiteral(" ORDER BY BILL_ID");
            showCondition(QStringLiteral("查找条件：不显示资料"));
        }
        return false;
    }
    FindCondition = FindFormDialog->IsAllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog->GetConditions().join(QString()) + QStringLiteral(")");
    showCondition(QStringLiteral("查找条件：") + FindFormDialog->GetConditionText());
    return true;
}

void TQueryPayMoneyForm::openStandby()
{
    Query->CloseQuery();
    Query->SetSQL(StandbyBillQuery);
    Query->OpenQuery();
    showDefinedFields();
}

void TQueryPayMoneyForm::showDefinedFields()
{
    // A year table's fields come in table order, all shown: order and show them as the open-bill list does, so
    // its key columns and spare fields stay out of view whatever a saved layout holds.
    OrderFieldsLikeColumns(Query, FieldsData);
    ShowDefinedBillFields(Query, MasterFields, BillListAlwaysShownFields());
    DBGrid1->ReapplyColumnSettings();
}

void TQueryPayMoneyForm::OpenYearBills()
{
    // LoadedYear is stored before any check. After a failed year, the stand-by query is active and
    // LoadedYear equals DataYear, so choosing that year again does nothing until button_findClick
    // clears LoadedYear.
    if (Query->Active() && LoadedYear == DataYear)
        return;
    LoadedYear = DataYear;
    // "0000" and anything that is not four digits counts as no year; only a checked year names a table.
    if (!IsValidDataYear(DataYear) || MoneyTextToFloat(DataYear) == 0) {
        openStandby();
        WarningBox(QStringLiteral("必须选择一个数据年份"));
        return;
    }
    try {
        const QString table = YearMasterTableName(DataYear);
        if (!BillTableExists(table))
            throw EQXException(QStringLiteral("no year table"));
        // With a find condition C, the statement is SELECT * FROM the year's master table, then
        // WHERE (C), then the order clause, e.g. ORDER BY BILL_ID,BILL_DATE.
        QString head = QStringLiteral("SELECT * FROM ") + table + QStringLiteral("  ");
        if (!FindCondition.isEmpty())
            head += QStringLiteral("WHERE   ") + FindCondition;
        // The sort dialog is asked only while OrderClause is empty. The choice then holds for
        // every year until a find clears it, and an empty choice falls back to BILL_ID,BILL_DATE.
        if (OrderClause.isEmpty() && !Columns.SortCaptions.isEmpty())
            OrderClause = SelectSortOrder(Columns.SortCaptions, Columns.SortFields, QString(), QStringLiteral("排序方式选择"));
        if (OrderClause.isEmpty())
            OrderClause = QStringLiteral(" ORDER BY BILL_ID,BILL_DATE");
        Query->CloseQuery();
        Query->SetSQL(head + OrderClause);
        Query->OpenQuery();
        showDefinedFields();
    } catch (...) {
        openStandby();
        WarningBox(QStringLiteral("数据年份:") + DataYear + QStringLiteral("\r\n没有该年份的日结后的费用记录"));
    }
}

void TQueryPayMoneyForm::QXTreeViewChange(QTreeWidgetItem *node)
{
    // Query is closed but LoadedYear is kept; the early return in OpenYearBills needs an active
    // query, so the next year chosen is always loaded.
    if (!node) {
        Query->CloseQuery();
        DataYear = NoYear;
        YearNode = nullptr;
        return;
    }
    YearNode = node;
    DataYear = QXTreeView->GetNodeID(node);
    OpenYearBills();
}

void TQueryPayMoneyForm::button_findClick()
{
    if (!runFind(false))
        return;
    // Clearing OrderClause makes the sort order be asked again; clearing LoadedYear reloads even
    // the same year under the new condition.
    OrderClause.clear();
    LoadedYear.clear();
    OpenYearBills();
}

void TQueryPayMoneyForm::button_printClick()
{
    // Prints the loaded rows with the list print fields, already stripped of STATUS; the engine
    // binds the rows through the name M,QueryPayMoneyForm.Query.
    TBillListPrintRequest r;
    r.Owner = this;
    r.PrintIndex = QStringLiteral("QueryPayMoneyForm");
    r.ListPrintFields = Columns.ListPrintFields;
    r.MasterDataSetName = QStringLiteral("M,QueryPayMoneyForm.Query");
    r.Bills = Query;
    r.Grid = DBGrid1;
    PrintBillList(r);
}

void TQueryPayMoneyForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    // Pickers are made only when the handler name field asks for them; for any other field Pickers
    // may still be null when it is passed on.
    if (fieldName == QLatin1String("BILL_EMPLOYEE_NAME") && !Pickers)
        Pickers = new TBillPickers(this);
    PickBillFindValue(this, Pickers, value, id, fieldName, Rights.AddRight);
}

void TQueryPayMoneyForm::openViewer(bool fromButton)
{
    // ViewerOpen stops a second viewer from a double click or button press while one is up. The
    // scope guard clears the flag and re-enables the button on every exit, including an exception.
    if (ViewerOpen)
        return;
    ViewerOpen = true;
    if (fromButton)
        SpeedButton2->setEnabled(false);
    const auto restore = qScopeGuard([this, fromButton] {
        if (fromButton)
            SpeedButton2->setEnabled(true);
        ViewerOpen = false;
        DBGrid1->viewport()->update();
    });
    // Opened on an empty list too: with no year the stand-by table stands in.
    if (!Query->Active())
        openStandby();
    // The viewer reads the master rows through Query, and it is deleted when this function returns
    // after its modal run.
    std::unique_ptr<TShowPayDetailForm> viewer(QXCreateForm<TShowPayDetailForm>(this));
    viewer->MasterDataSet = Query;
    viewer->SetRights(Rights);
    viewer->DataYear = DataYear;
    viewer->BillDecimals = Bill.Decimals;
    viewer->BillRoundMode = Bill.RoundMode;
    viewer->ItemDecimals = Item.Decimals;
    viewer->ItemRoundMode = Item.RoundMode;
    viewer->ReportDataSetName = QStringLiteral("M,QueryPayMoneyForm.Query");
    viewer->MasterFields = MasterFields;
    viewer->DetailFields = DetailFields;
    viewer->MasterPrintFields = Columns.MasterPrintFields;
    ForceWindowFocus(viewer.get());
    QXExecDialog(viewer.get());
}

void TQueryPayMoneyForm::DBGrid1DblClick()
{
    openViewer(false);
}

void TQueryPayMoneyForm::SpeedButton2Click()
{
    openViewer(true);
}

namespace {

const QString NoEditRightToChange = QStringLiteral("您没有编辑权限，不能修改数据年份");
const QString NoYearNode = QStringLiteral("必须选择一个数据年份(节点)");

bool yearRowExists(const QString &year)
{
    return !GetSqlText(QXDatabaseName, QStringLiteral("SELECT SUM_YEAR FROM QX_SUM_YEAR_TABLE WHERE SUM_YEAR = ?"), {year}).isEmpty();
}

/// The year dialog; the typed year after 保存, empty otherwise.
QString askYear(const QString &preset)
{
    TSetSumYearForm dialog;
    dialog.QXEdit2->setText(preset);
    // Only a result of 1 counts as saved. Any other close returns an empty string, which the
    // callers' IsValidDataYear check turns away.
    if (QXExecDialog(&dialog) != 1)
        return QString();
    return dialog.QXEdit2->text();
}

} // namespace

QTreeWidgetItem *TQueryPayMoneyForm::yearNodeToChange()
{
    // Both rename and delete need AddRight and a current node with YearNode set. Each refusal is
    // shown here, so callers just return on nullptr.
    if (!Rights.AddRight) {
        WarningBox(NoEditRightToChange);
        return nullptr;
    }
    QTreeWidgetItem *node = QXTreeView->currentItem();
    if (!node || !YearNode) {
        WarningBox(NoYearNode);
        return nullptr;
    }
    return node;
}

void TQueryPayMoneyForm::N1Click()
{
    if (!Rights.AddRight) {
        WarningBox(QStringLiteral("您没有编辑权限，不能增加新的数据年份"));
        return;
    }
    const QString year = askYear(QString());
    // Checked again here: the year becomes part of table names later.
    if (!IsValidDataYear(year))
        return;
    // The duplicate check runs before the INSERT, so a year already taken is refused with a
    // message instead of a second row being written.
    if (yearRowExists(year)) {
        WarningBox(QStringLiteral("已有该数据年份，数据年份重复"));
        return;
    }
    ExecSqlChecked(QXDatabaseName, QStringLiteral("INSERT INTO QX_SUM_YEAR_TABLE (SUM_YEAR) VALUES (?)"), {year});
    QTreeWidgetItem *node = QXTreeView->AddNode(nullptr, year + QStringLiteral("年"), year);
    // Only a year added to an empty tree is selected and loaded: adding 2024 when no years exist
    // opens its bills, while later years are only listed.
    if (QXTreeView->topLevelItemCount() == 1) {
        QXTreeView->SetColor = true;
        QXTreeView->setCurrentItem(node);
        QXTreeView->SetColor = false;
        YearNode = node;
        DataYear = year;
        OpenYearBills();
    }
}

void TQueryPayMoneyForm::N3Click()
{
    QTreeWidgetItem *node = yearNodeToChange();
    if (!node)
        return;
    const QString year = askYear(node->text(0));
    if (!IsValidDataYear(year))
        return;
    // The old year is taken from DataYear, not from the node's id. It must still have a row, or
    // the rename stops before anything changes.
    if (!yearRowExists(DataYear)) {
        WarningBox(QStringLiteral("数据年份数据查找过程发生错误"));
        return;
    }
    // When the year is unchanged, the UPDATE is skipped but the node is still rewritten and the
    // year reloaded.
    if (year != DataYear) {
        if (yearRowExists(year)) {
            WarningBox(QStringLiteral("已有该数据年份，数据年份重复"));
            WarningBox(QStringLiteral("数据年份数据保存过程发生错误"));
            return;
        }
        if (!ExecSql(QXDatabaseName, QStringLiteral("UPDATE QX_SUM_YEAR_TABLE SET SUM_YEAR = ? WHERE SUM_YEAR = ?"), {year, DataYear})) {
            WarningBox(QStringLiteral("数据年份数据保存过程发生错误"));
            return;
        }
    }
    // The node's id follows its caption, so selecting it reads the renamed year's tables.
    node->setText(0, year + QStringLiteral("年"));
    QXTreeView->SetNodeName(node, year + QStringLiteral("年"));
    if (auto *n = dynamic_cast<TTreeNode *>(node); n && n->Data)
        n->Data->ID = year;
    // After a rename DataYear differs from LoadedYear, so the OpenYearBills below reloads even
    // while the query is active.
    DataYear = year;
    // The grid reads the renamed year's tables too, as the viewer does.
    OpenYearBills();
}

void TQueryPayMoneyForm::N5Click()
{
    QTreeWidgetItem *node = yearNodeToChange();
    if (!node)
        return;
    // Deletes the row of DataYear, the year last selected, and only then its node.
    if (!ExecSql(QXDatabaseName, QStringLiteral("DELETE FROM QX_SUM_YEAR_TABLE WHERE  SUM_YEAR = ?"), {DataYear})) {
        WarningBox(QStringLiteral("数据删除过程发生错误"));
        return;
    }
    // The year's tables stay; adding the year again makes them reachable.
    QXTreeView->DeleteNode(static_cast<TTreeNode *>(node), false);
    // When no node is current after the delete, the grid closes and DataYear returns to NoYear.
    if (!QXTreeView->currentItem())
        QXTreeViewChange(nullptr);
}
