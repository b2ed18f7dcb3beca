// The item line viewer.
#include "ShowSellMoneyItemFormFormUnit.h"

#include "BillCalcUnit.h"
#include "BillFieldUnit.h"
#include "BillTablesUnit.h"
#include "QXDataSourceUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXGridBaseUnit.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXQueryUnit.h"
#include "SettledListUnit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

/// Refund rows and the grid itself.
constexpr TColor RefundColor = 15265791;

} // namespace

// A fixed 900 by 520 window. The entry buttons are hidden, the top panel holds only the condition
// label, and the bottom panel holds the walking, print and close buttons.
TShowSellMoneyItemFormForm::TShowSellMoneyItemFormForm(QWidget *owner) : TQXAppPopForm(owner)
{
    setObjectName(QStringLiteral("ShowSellMoneyItemFormForm"));
    setWindowTitle(QStringLiteral("收费明细显示窗口"));
    setFixedSize(900, 520);

    for (QPushButton *b : {button_add, button_edit, button_delete, button_find, button_save, button_cancel, button_Ok})
        b->hide();

    Panel3->setFixedHeight(28);
    auto *top = new QVBoxLayout(Panel3);
    top->setContentsMargins(1, 1, 1, 1);
    Label24 = new QLabel(QStringLiteral("查找条件："), Panel3);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setAlignment(Qt::AlignCenter);
    top->addWidget(Label24);

    Panel2->setFixedHeight(59);
    // The buttons step 80 apart from x 20. Print at 340 and close at 420 keep that same step after
    // the four walking buttons.
    button1_first = QXBitButton(Panel2, "button1_first", QStringLiteral("首条"), 20, 16, 76, 27);
    button1_prior = QXBitButton(Panel2, "button1_prior", QStringLiteral("前条"), 100, 16, 76, 27);
    button1_next = QXBitButton(Panel2, "button1_next", QStringLiteral("下条"), 180, 16, 76, 27);
    button1_last = QXBitButton(Panel2, "button1_last", QStringLiteral("末条"), 260, 16, 76, 27);
    Button_Print->move(340, 16);
    button_close->move(420, 16);

    // Base and alternate base both get the refund colour, so rows do not alternate and only the
    // cell hook below sets refund rows apart.
    QPalette grid = DBGrid->palette();
    grid.setColor(QPalette::Base, QColorFromTColor(RefundColor));
    grid.setColor(QPalette::AlternateBase, QColorFromTColor(RefundColor));
    DBGrid->setPalette(grid);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every cell the grid draws passes through DBGridApplyCellAttr, which may recolour it.
    DBGrid->OnApplyCellAttr = [this](QObject *, TQXField *field, TQXCellCanvas &canvas, const TGridDrawState &state) {
        DBGridApplyCellAttr(field, canvas, state);
    };
    DBGrid->RestoreLayoutOnRightButton();

    bindClick(button1_first, &TShowSellMoneyItemFormForm::button1_firstClick);
    bindClick(button1_prior, &TShowSellMoneyItemFormForm::button1_priorClick);
    bindClick(button1_next, &TShowSellMoneyItemFormForm::button1_nextClick);
    bindClick(button1_last, &TShowSellMoneyItemFormForm::button1_lastClick);
    bindClick(Button_Print, &TShowSellMoneyItemFormForm::Button_PrintClick);
}

TShowSellMoneyItemFormForm::~TShowSellMoneyItemFormForm() = default;

void TShowSellMoneyItemFormForm::FormCreate()
{
    // The base create runs first. The grid's layout store keys are then set, and column order is
    // not saved.
    TQXAppPopForm::FormCreate();
    DBGrid->FormName = QStringLiteral("ShowSellMoneyItemForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SHOW_SELL_MONEY_ITEM_TABLE");
    DBGrid->UserID = CurrentUserID;
    DBGrid->DatabaseName = QXDatabaseName;
    DBGrid->SaveColumnOrder = false;
    Query->SetReadOnly(true);

    // Fields are declared in stored order with their types. FormShow later reorders them to follow
    // the built columns.
    for (const char *name : {"BILL_ID", "BILL_DATE", "BILL_TYPE"})
        Query->AddField(QLatin1String(name), TQXFieldType::ftString);
    Query->AddField(QStringLiteral("DETAIL_RECORD_ID"), TQXFieldType::ftFloat);
    for (const char *name : {"MONEY_TYPE_ID", "MONEY_ITEM_ID", "MONEY_ITEM_NAME", "MONEY_ITEM_UNIT"})
        Query->AddField(QLatin1String(name), TQXFieldType::ftString);
    for (const char *name : {"DETAIL_SELL_COST_PRICE", "DETAIL_SELL_PRICE"})
        Query->AddField(QLatin1String(name), TQXFieldType::ftFloat);
    for (const char *name : {"SELL_TEXT_FIELD1", "SELL_TEXT_FIELD2", "SELL_NOTE", "SELL_DATE_FIELD1", "SELL_DATE_FIELD2"})
        Query->AddField(QLatin1String(name), TQXFieldType::ftString);
    for (const char *name : {"SELL_NUMBER_FIELD1", "SELL_NUMBER_FIELD2"})
        Query->AddField(QLatin1String(name), TQXFieldType::ftFloat);
    for (const char *name : {"EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE", "BILL_RECORD_ID"})
        Query->AddField(QLatin1String(name), TQXFieldType::ftString);
    for (const char *name : {"DETAIL_SELL_NUMBER", "DETAIL_SEKICKBACK_MONEY", "DETAIL_SELL_SHOULD_MONEY", "DETAIL_SELL_MONEY"})
        Query->AddField(QLatin1String(name), TQXFieldType::ftFloat);
}

void TShowSellMoneyItemFormForm::FormShow()
{
    TQXAppPopForm::FormShow();
    setWindowTitle(ChargeMode ? QStringLiteral("收费明细显示窗口") : QStringLiteral("付费明细显示窗口"));
    // Here refund lines keep their stored sign.
    InstallBillLineCalcFields(Query, [] { return false; }, TBillMoneyFormat{ItemDecimals, ItemRoundMode});

    Columns = BuildSellItemLineColumns(HeaderRows, LineRows, MoneyAccountingFormat);
    // The query is closed before its fields are reordered and given the column settings. The grid
    // receives the same settings so both agree.
    Query->CloseQuery();
    OrderFieldsLikeColumns(Query, Columns.ColumnSettings);
    Query->SetFieldsData(Columns.ColumnSettings);
    DBGrid->SetFieldsData(Columns.ColumnSettings);
    ShowItemTitle();
    OpenItemLines();
}

bool TShowSellMoneyItemFormForm::hasItems() const
{
    // False for a null, inactive or empty statistics set, which makes every walking button and the
    // line load do nothing.
    return ItemDataSet && ItemDataSet->Active() && !ItemDataSet->IsEmpty();
}

void TShowSellMoneyItemFormForm::OpenItemLines()
{
    // The order is asked for once, and only when there are at least two sort choices. A cancelled
    // or skipped choice falls back to the default order, and the order is kept even when there are
    // no items to list.
    if (OrderText.isEmpty() && Columns.SortCaptions.size() >= 2)
        OrderText = SelectSortOrder(Columns.SortCaptions, Columns.SortFields, QString(), QStringLiteral("排序方式选择"));
    if (OrderText.isEmpty())
        OrderText = SellItemLineDefaultOrder;
    if (!hasItems())
        return;
    // The statement takes the statistics' conditions plus the current item's id and name, so the
    // lines shown always follow the statistics' row.
    const TSellItemLineStatement lines =
        BuildSellItemLineStatement(Statistics, ItemDataSet->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->AsString(),
                                   ItemDataSet->FieldByName(QStringLiteral("MONEY_ITEM_NAME"))->AsString(), OrderText);
    Query->DisableControls();
    {
        // The guard re-enables controls when the block ends, even if OpenQuery throws.
        const auto enable = qScopeGuard([this] { Query->EnableControls(); });
        Query->CloseQuery();
        Query->SetSQL(lines.Sql);
        Query->SetParams(lines.Params);
        Query->OpenQuery();
    }
    if (Query->Active()) {
        // Clearing ColumnsApplied forces the settings to be applied again to the newly opened
        // rows. This happens only when the open left the query active.
        DBGrid->ColumnsApplied = false;
        DBGrid->ApplyColumnSettings();
    }
}

void TShowSellMoneyItemFormForm::ShowItemTitle()
{
    if (!hasItems()) {
        Label24->clear();
        return;
    }
    // With captions "编号" and "名称" the label reads "编号: <id>  名称: <name>". A field with an empty
    // caption is left out, along with its separator.
    QString title;
    const QString idCaption = FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID"));
    const QString nameCaption = FieldCaptions.value(QStringLiteral("MONEY_ITEM_NAME"));
    if (!idCaption.isEmpty())
        title = idCaption + QStringLiteral(": ") + ItemDataSet->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->AsString();
    if (!nameCaption.isEmpty()) {
        if (!title.isEmpty())
            title += QStringLiteral("  ");
        title += nameCaption + QStringLiteral(": ") + ItemDataSet->FieldByName(QStringLiteral("MONEY_ITEM_NAME"))->AsString();
    }
    Label24->setText(title);
}

void TShowSellMoneyItemFormForm::button1_firstClick()
{
    if (!hasItems())
        return;
    ItemDataSet->First();
    ShowItemTitle();
    OpenItemLines();
}

void TShowSellMoneyItemFormForm::button1_priorClick()
{
    if (!hasItems())
        return;
    ItemDataSet->Prior();
    ShowItemTitle();
    OpenItemLines();
    // Prior on the first row leaves Bof set, so the lines are reloaded for that same item and the
    // warning follows.
    if (ItemDataSet->Bof())
        WarningBox(QStringLiteral("已到第一个纪录"));
}

void TShowSellMoneyItemFormForm::button1_nextClick()
{
    if (!hasItems())
        return;
    ItemDataSet->Next();
    ShowItemTitle();
    OpenItemLines();
    // Likewise, Next on the last row sets Eof and the warning shows after the reload.
    if (ItemDataSet->Eof())
        WarningBox(QStringLiteral("已到最后一个纪录"));
}

void TShowSellMoneyItemFormForm::button1_lastClick()
{
    if (!hasItems())
        return;
    ItemDataSet->Last();
    OpenItemLines();
    ShowItemTitle();
}

void TShowSellMoneyItemFormForm::DBGridApplyCellAttr(TQXField *, TQXCellCanvas &canvas, const TGridDrawState &state)
{
    // Reads BILL_TYPE from Query's current record. A missing field or a type other than refund
    // leaves the cell as drawn.
    TQXField *type = Query->FindField(QStringLiteral("BILL_TYPE"));
    if (!type || type->AsString() != BillTypeRefund)
        return;
    // A selected refund cell keeps the selection background and takes the refund colour as its
    // text.
    if (state.Selected) {
        canvas.FontColor = QColorFromTColor(RefundColor);
        return;
    }
    // An unselected refund cell gets the refund background and the window's normal text colour.
    canvas.BrushColor = QColorFromTColor(RefundColor);
    canvas.FontColor = palette().color(QPalette::WindowText);
}

void TShowSellMoneyItemFormForm::Button_PrintClick()
{
    // The grid is passed so the export can take its money and number sums.
    ExecSettledListPrint(this, QStringLiteral("ShowSellMoneyItemFormForm"), QStringLiteral("设置费用明细报表(主从报表模版)"),
                         Columns.PrintFields, Query, DBGrid, QStringLiteral("费用明细报表"));
}
