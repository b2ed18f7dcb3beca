// Bill field definitions: default rows and the reference column builds of the bill windows.
#include "BillFieldUnit.h"

#include "BillTablesUnit.h"
#include "QXBaseFormUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"

#include <QSet>

#include <algorithm>

namespace {

// Type texts used in the default definition rows below.
const QString Str = QStringLiteral("String");
const QString Dat = QStringLiteral("Date");
const QString Flo = QStringLiteral("Float");

// The columns drawn in accounting digit cells when MoneyAccountingFormat is on.
const QStringList HeaderMoneyColumns = {QStringLiteral("BILL_SELL_MONEY"), QStringLiteral("BILL_SELL_KICKBACK_MONEY"),
                                        QStringLiteral("BILL_SELL_SHOULD_MONEY"), QStringLiteral("BILL_SELL_PAY_MONEY"),
                                        QStringLiteral("BILL_SELL_OWE_MONEY")};
const QStringList LineMoneyColumns = {QStringLiteral("NDETAIL_SELL_MONEY"), QStringLiteral("NDETAIL_SELL_KICKBACK_MONEY"),
                                      QStringLiteral("NDETAIL_SELL_SHOULD_MONEY")};
constexpr int MoneyDigitCells = 11;
constexpr int MoneyDisplayWidth = 21;

TFieldsData column(const QString &name, const QString &caption, const QString &kind, const QString &find)
{
    // Every built column starts from QXFieldColumn with the flags false and true. An empty find
    // argument leaves the column without a find kind.
    TFieldsData c = QXFieldColumn(name, caption, kind, false, true);
    c.FindKind = find;
    return c;
}

void moneyCells(TFieldsData &c, const QStringList &moneyColumns, bool on)
{
    // Nothing changes when the format is off or the column is not in the given list, so the same
    // function serves both the header and the line lists.
    if (!on || !moneyColumns.contains(c.FieldName))
        return;
    c.MoneyColumn = true;
    c.DigitCells = MoneyDigitCells;
    c.DisplayWidth = MoneyDisplayWidth;
}

// A column of the list with its two print entries at the same position.
void addListColumn(TBillListColumns &l, const TFieldsData &c)
{
    // The grid column, the list print entry (kind D, flags true/true) and the master print entry
    // (kind M, flags true/false) are appended together, which keeps the three arrays in step for
    // the columns added through here.
    l.ColumnSettings.append(c);
    l.ListPrintFields.append({c.FieldName, c.Caption, QStringLiteral("D"), true, true});
    l.MasterPrintFields.append({c.FieldName, c.Caption, QStringLiteral("M"), true, false});
}

bool hasRow(const TFieldDefinitionList &rows, const QString &fieldName)
{
    // Exact, case-sensitive match on the field name.
    for (const TFieldDefinition &r : rows) {
        if (r.FieldName == fieldName)
            return true;
    }
    return false;
}

} // namespace

const TFieldDefinitionList &BillMasterDefaultFields()
{
    // A function-local static, built on the first call and shared by every caller afterwards.
    static const TFieldDefinitionList rows = {
        {QStringLiteral("BILL_ID"), QStringLiteral("单据编号"), Str, 20, 10, QStringLiteral("T"), QString(), 1},
        {QStringLiteral("BILL_DATE"), QStringLiteral("单据日期"), Dat, 0, 10, QStringLiteral("D"), QString(), 2},
        {QStringLiteral("BILL_SELL_MONEY"), QStringLiteral("单据金额"), Flo, 0, 10, QStringLiteral("T"), QString(), 3},
        {QStringLiteral("BILL_EMPLOYEE_NAME"), QStringLiteral("经办人员"), Str, 20, 10, QStringLiteral("DT"), QString(), 4},
        {QStringLiteral("BILL_TEXT_NOTE"), QStringLiteral("备注"), Str, 160, 80, QStringLiteral("T"), QString(), 21},
    };
    return rows;
}

const TFieldDefinitionList &BillDetailDefaultFields()
{
    // The quantity and amount rows use the shown N columns, while the price row uses the stored
    // DETAIL_SELL_PRICE.
    static const TFieldDefinitionList rows = {
        {QStringLiteral("DETAIL_RECORD_ID"), QStringLiteral("序号"), Flo, 0, 5, QStringLiteral("T"), QString(), 1},
        {QStringLiteral("MONEY_ITEM_ID"), QStringLiteral("收费项目"), Str, 50, 20, QStringLiteral("T"), QString(), 2},
        {QStringLiteral("MONEY_ITEM_UNIT"), QStringLiteral("单位"), Str, 10, 4, QStringLiteral("DT"), QString(), 4},
        {QStringLiteral("NDETAIL_SELL_NUMBER"), QStringLiteral("数量"), Flo, 0, 10, QStringLiteral("T"), QString(), 5},
        {QStringLiteral("DETAIL_SELL_PRICE"), QStringLiteral("单价"), Flo, 0, 10, QStringLiteral("T"), QString(), 6},
        {QStringLiteral("NDETAIL_SELL_MONEY"), QStringLiteral("金额"), Flo, 0, 10, QStringLiteral("T"), QString(), 7},
        {QStringLiteral("SELL_NOTE"), QStringLiteral("备注"), Str, 160, 80, QStringLiteral("T"), QString(), 21},
    };
    return rows;
}

void SeedBillFieldDefinitions(bool linesFirst)
{
    const TFieldDefinitionRepository master(TFieldFamily::SellMaster);
    const TFieldDefinitionRepository detail(TFieldFamily::SellDetail);
    // Both families are always seeded; linesFirst only decides whether the detail family goes
    // before the master family.
    if (linesFirst)
        detail.SeedDefaults(BillDetailDefaultFields());
    master.SeedDefaults(BillMasterDefaultFields());
    if (!linesFirst)
        detail.SeedDefaults(BillDetailDefaultFields());
}

TBillListOptions TBillListOptions::Current()
{
    // The three globals are read at call time and aggregate-initialise the members in declaration
    // order.
    return {::ChargeMode, ::MoneyAccountingFormat, ::DateDescending};
}

TBillListColumns BuildBillListColumns(const TFieldDefinitionList &headerRows)
{
    return BuildBillListColumns(headerRows, TBillListOptions::Current());
}

TBillListColumns BuildBillListColumns(const TFieldDefinitionList &headerRows, const TBillListOptions &options)
{
    TBillListColumns l;

    // STATUS and BILL_TYPE always lead the list, ahead of every defined row. Their SqlColumn holds
    // the allowed values joined by semicolons.
    TFieldsData status = column(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"), QStringLiteral("B"));
    status.DisplayWidth = 8;
    status.SqlColumn = BillStatusOpen + QLatin1Char(';') + BillStatusCheckedOut;
    status.FooterKind = QStringLiteral("合计");
    addListColumn(l, status);

    TFieldsData type = column(QStringLiteral("BILL_TYPE"), QStringLiteral("单据类别"), QStringLiteral("C"), QStringLiteral("B"));
    type.DisplayWidth = 8;
    // The type column offers the charge type or the pay type, depending on ChargeMode, plus the
    // refund type in both modes.
    type.SqlColumn = (options.ChargeMode ? BillTypeCharge : BillTypePay) + QLatin1Char(';') + BillTypeRefund;
    type.FooterKind = QStringLiteral("@Count");
    addListColumn(l, type);

    TFieldsDataArray rowColumns;
    AppendColumnSettings(rowColumns, headerRows);
    for (int i = 0; i < rowColumns.size(); ++i) {
        TFieldsData c = rowColumns[i];
        if (c.FieldName == QLatin1String("MONEY_ITEM_UNIT"))
            c.FindKind = QStringLiteral("T");
        // Any column whose name contains NBILL_ loses its footer and is hidden, so the shown-value
        // columns never appear in the list grid.
        if (c.FieldName.contains(QLatin1String("NBILL_"))) {
            c.FooterKind.clear();
            c.Shown = false;
        }
        // The owed column gets no find kind; finds on the owed amount use the expression column
        // added below.
        if (c.FieldName == QLatin1String("BILL_SELL_OWE_MONEY"))
            c.FindKind.clear();
        moneyCells(c, HeaderMoneyColumns, options.MoneyAccountingFormat);
        addListColumn(l, c);
    }
    UpdateFieldCaptions(headerRows);

    // Only rows whose OrderType is 是 become sort choices, in row order. With DateDescending, any
    // name containing _DATE gets DESC. Example: BILL_DATE becomes "BILL_DATE DESC".
    for (const TFieldDefinition &r : headerRows) {
        if (r.OrderType != QStringLiteral("是"))
            continue;
        l.SortCaptions << r.DisplayName;
        l.SortFields << (options.DateDescending && r.FieldName.contains(QLatin1String("_DATE")) ? r.FieldName + QStringLiteral(" DESC")
                                                                                                : r.FieldName);
    }

    // Paid and owed columns are added after the defined rows only when no row defines them, so
    // neither is listed twice; the owed one gets no find kind.
    if (!hasRow(headerRows, QStringLiteral("BILL_SELL_PAY_MONEY"))) {
        TFieldsData pay = column(QStringLiteral("BILL_SELL_PAY_MONEY"), QStringLiteral("已付金额"), QStringLiteral("N"), QStringLiteral("T"));
        moneyCells(pay, HeaderMoneyColumns, options.MoneyAccountingFormat);
        addListColumn(l, pay);
    }
    if (!hasRow(headerRows, QStringLiteral("BILL_SELL_OWE_MONEY"))) {
        TFieldsData owe = column(QStringLiteral("BILL_SELL_OWE_MONEY"), QStringLiteral("未付金额"), QStringLiteral("N"), QString());
        moneyCells(owe, HeaderMoneyColumns, options.MoneyAccountingFormat);
        addListColumn(l, owe);
    }

    // Find only: a find on 未付金额 compares the expression; no grid column, no print entry.
    TFieldsData oweFind = column(QStringLiteral("(BILL_SELL_SHOULD_MONEY - BILL_SELL_PAY_MONEY)"), QStringLiteral("未付金额"),
                                 QStringLiteral("N"), QStringLiteral("T"));
    // It is hidden and appended to ColumnSettings alone, so no print entry exists for it; its
    // field name is the SQL expression itself.
    oweFind.Shown = false;
    l.ColumnSettings.append(oweFind);

    // The six audit columns close the list and, unlike the expression column, get print entries.
    for (const TFieldsData &c : BillHeaderAuditColumns())
        addListColumn(l, c);
    return l;
}

const TFieldsDataArray &BillHeaderAuditColumns()
{
    // Built once by an immediately invoked lambda. Date-kind columns get the find kind D; the
    // others get T.
    static const TFieldsDataArray columns = [] {
        const struct
        {
            const char *name;
            const char *caption;
            const char *kind;
        } audit[] = {
            {"VERIFY_NAME", "审核人员", "C"}, {"VERIFY_DATE", "审核日期", "D"}, {"CREATE_NAME", "建档人员", "C"},
            {"CREATE_DATE", "建档日期", "D"}, {"EDIT_NAME", "修改人员", "C"},   {"EDIT_DATE", "修改日期", "D"},
        };
        TFieldsDataArray l;
        for (const auto &a : audit) {
            const QString kind = QLatin1String(a.kind);
            l.append(column(QLatin1String(a.name), QString::fromUtf8(a.caption), kind,
                            kind == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("T")));
        }
        return l;
    }();
    return columns;
}

QString BillListOrderText(const QString &chosenSortField)
{
    // A blank or whitespace-only choice falls back to ordering by number, then date. Any other
    // text is appended as given, so a SortFields entry carrying DESC passes through unchanged.
    if (chosenSortField.trimmed().isEmpty())
        return QStringLiteral(" ORDER BY BILL_ID,BILL_DATE");
    return QStringLiteral(" ORDER BY ") + chosenSortField;
}

void ResetBillHeaderCaptionCells()
{
    // insert overwrites any caption already held for these three names with an empty one.
    for (const char *name : {"BILL_SELL_MONEY", "BILL_SELL_SHOULD_MONEY", "BILL_EMPLOYEE_NAME"})
        FieldCaptions.insert(QLatin1String(name), QString());
}

TPrintFieldsArray BuildBillLinePrintFields(const TFieldDefinitionList &lineRows)
{
    TPrintFieldsArray fields;
    // Line print entries follow the definition rows. DETAIL_REAL_SELL_PRICE is placed right after
    // DETAIL_SELL_PRICE, and only when that row exists.
    for (const TFieldPrintItem &p : BuildPrintFields(lineRows)) {
        fields.append({p.FieldName, p.Caption, QStringLiteral("D"), false, true});
        if (p.FieldName == QLatin1String("DETAIL_SELL_PRICE"))
            fields.append({QStringLiteral("DETAIL_REAL_SELL_PRICE"), QStringLiteral("实售价格"), QStringLiteral("D"), false, true});
    }
    UpdateFieldCaptions(lineRows);
    return fields;
}

TBillLineColumns BuildBillLineColumns(const TFieldDefinitionList &lineRows)
{
    return BuildBillLineColumns(lineRows, MoneyAccountingFormat);
}

TBillLineColumns BuildBillLineColumns(const TFieldDefinitionList &lineRows, bool moneyAccountingFormat)
{
    TBillLineColumns l;
    TFieldsDataArray rowColumns;
    AppendColumnSettings(rowColumns, lineRows);
    for (int i = 0; i < rowColumns.size(); ++i) {
        TFieldsData c = rowColumns[i];
        // The serial number carries the total label and the item code the count; the price has any
        // footer cleared.
        if (c.FieldName == QLatin1String("DETAIL_RECORD_ID")) {
            c.FooterKind = QStringLiteral("合计");
        } else if (c.FieldName == QLatin1String("MONEY_ITEM_ID")) {
            c.FooterKind = QStringLiteral("@Count");
        } else if (c.FieldName == QLatin1String("DETAIL_SELL_PRICE")) {
            c.FooterKind.clear();
        }
        moneyCells(c, LineMoneyColumns, moneyAccountingFormat);
        l.ColumnSettings.append(c);
    }
    l.PrintFields = BuildBillLinePrintFields(lineRows);

    if (!hasRow(lineRows, QStringLiteral("NDETAIL_SELL_MONEY"))) {
        // Out of view, its footer sum kept for the header total.
        TFieldsData money = column(QStringLiteral("NDETAIL_SELL_MONEY"), QString(), QStringLiteral("N"), QString());
        money.FooterKind = QStringLiteral("@Sum");
        money.DisplayWidth = -1;
        l.ColumnSettings.append(money);
    }
    // The four audit columns are added to the grid only, not to PrintFields.
    l.ColumnSettings.append(column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), QStringLiteral("T")));
    l.ColumnSettings.append(column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), QStringLiteral("D")));
    l.ColumnSettings.append(column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C"), QStringLiteral("T")));
    l.ColumnSettings.append(column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"), QStringLiteral("D")));
    return l;
}

void BuildBillExcelColumns(const TPrintFieldsArray &listPrintFields, const std::function<QString(const QString &)> &footerSum,
                           TExcelFieldArray &fields, TExcelFieldArray &totals)
{
    // Both arrays are cleared, then grow together by one entry per non-empty print field, so
    // totals[i] belongs to fields[i].
    fields.clear();
    totals.clear();
    for (const TPrintFields &p : listPrintFields) {
        if (p.FieldName.isEmpty())
            continue;
        fields.append(TExcelFieldName(p.FieldName, QString(), p.FieldCaption));
        // A column is summed only when its name contains _MONEY or BILL_NUMBER and footerSum is
        // set; otherwise its total is empty. Example: BILL_SELL_MONEY gets
        // footerSum("BILL_SELL_MONEY"), while BILL_ID gets an empty total.
        const bool summed = p.FieldName.contains(QLatin1String("_MONEY")) || p.FieldName.contains(QLatin1String("BILL_NUMBER"));
        totals.append(TExcelFieldName(summed && footerSum ? footerSum(p.FieldName) : QString()));
    }
}

void OrderFieldsLikeColumns(TQXQuery *query, const TFieldsDataArray &columns)
{
    const TQXFieldsUpdate update(query);
    // position advances only when a field is moved. A column naming an absent field, or a field
    // already placed earlier (as a repeated name would be), is skipped.
    int position = 0;
    for (const TFieldsData &c : columns) {
        TQXField *f = query->FindField(c.FieldName);
        if (f && f->Index() >= position)
            f->SetIndex(position++);
    }
}

void ShowDefinedBillFields(TQXQuery *query, const TFieldDefinitionList &rows, const QStringList &alwaysShown)
{
    const TQXFieldsUpdate update(query);
    // The field names are uppercased before comparing, but the always-shown names go in as given,
    // so they must be uppercase to match.
    QSet<QString> shown(alwaysShown.cbegin(), alwaysShown.cend());
    for (const TFieldDefinition &r : rows)
        shown.insert(r.FieldName.toUpper());
    for (int i = 0; i < query->FieldCount(); ++i) {
        TQXField *f = query->Fields(i);
        // The first field stays visible whatever the rows say.
        f->SetVisible(i == 0 || shown.contains(f->FieldName().toUpper()));
    }
}

const QStringList &BillListAlwaysShownFields()
{
    static const QStringList fields{QStringLiteral("STATUS"),      QStringLiteral("BILL_TYPE"), QStringLiteral("BILL_ID"),
                                    QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE"),
                                    QStringLiteral("BILL_SELL_PAY_MONEY"), QStringLiteral("BILL_SELL_OWE_MONEY"),
                                    QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"),
                                    QStringLiteral("EDIT_NAME"),   QStringLiteral("EDIT_DATE")};
    return fields;
}

const QStringList &BillLineAlwaysShownFields()
{
    static const QStringList fields{QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"),
                                    QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")};
    return fields;
}

namespace {

bool holdsField(const TFieldDefinitionList &rows, const QString &fieldName)
{
    return std::any_of(rows.cbegin(), rows.cend(), [&](const TFieldDefinition &r) { return r.FieldName == fieldName; });
}

} // namespace

void TestCarryEmployeeSwitch(const TFieldDefinitionList &headerRows)
{
    // The switch is only ever set to true; when the row is absent, the global keeps whatever value
    // it already had.
    if (holdsField(headerRows, QStringLiteral("BILL_EMPLOYEE_NAME")))
        CarryEmployeeToNewBill = true;
}

void TestCarryUnitSwitch(const TFieldDefinitionList &lineRows)
{
    // As with the employee switch: only set to true, never cleared here.
    if (holdsField(lineRows, QStringLiteral("MONEY_ITEM_UNIT")))
        CarryUnitToNewLine = true;
}
