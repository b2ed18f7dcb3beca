// The per-item statistics: statements and column builds.
#include "SellItemQueryUnit.h"

#include "BillTablesUnit.h"
#include "MoneyTypeDataUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXSqlUnit.h"
#include "SettledListUnit.h"

namespace {

QString head()
{
    // A line without a cost price (stored NULL) costs nothing; unguarded, it would drop its amount due
    // from the gain.
    const QString cost = QStringLiteral("(") + SqlIfNullZero(QStringLiteral("A.DETAIL_SELL_COST_PRICE")) + QStringLiteral(" * ")
                         + SqlIfNullZero(QStringLiteral("A.DETAIL_SELL_NUMBER")) + QStringLiteral(")");
    // The SELECT list ends in "FROM " so a year clause from SellItemYearClause, which opens with a
    // space, can follow it directly. The same cost expression is used twice: once summed as
    // DETAIL_SELL_COST_MONEY, and once subtracted from the amount due line by line before summing.
    // For example, cost price 2.5 × quantity 4 gives a cost of 10, and an amount due of 12 gives a
    // gain of 2.
    return QStringLiteral("SELECT A.MONEY_ITEM_ID,A.MONEY_ITEM_NAME,"
                          "SUM(A.DETAIL_SELL_NUMBER) AS NDETAIL_SELL_NUMBER,SUM(A.DETAIL_SELL_MONEY) AS NDETAIL_SELL_MONEY,"
                          "SUM(A.DETAIL_SEKICKBACK_MONEY) AS NDETAIL_SEKICKBACK_MONEY,"
                          "SUM(A.DETAIL_SELL_SHOULD_MONEY) AS NDETAIL_SELL_SHOULD_MONEY,"
                          "SUM(A.SELL_NUMBER_FIELD1) AS SELL_NUMBER_FIELD1,SUM(A.SELL_NUMBER_FIELD2) AS SELL_NUMBER_FIELD2,")
           + QStringLiteral("SUM(") + cost + QStringLiteral(") AS DETAIL_SELL_COST_MONEY,SUM((")
           + SqlIfNullZero(QStringLiteral("A.DETAIL_SELL_SHOULD_MONEY")) + QStringLiteral(" - ") + cost
           + QStringLiteral(")) AS DETAIL_SELL_GAIN_MONEY FROM ");
}
// The rows are grouped by both code and name, so one code stored under two names yields two rows.
// For that reason the line viewer filters on both.
const QString GroupBy = QStringLiteral(" GROUP BY A.MONEY_ITEM_ID,A.MONEY_ITEM_NAME ");

// Detail A and master B are joined on BILL_RECORD_ID, and the clause ends inside a WHERE, so every
// further condition must be appended with " AND ".
QString joinClause(const QString &detail, const QString &master)
{
    return QLatin1Char(' ') + detail + QStringLiteral(" A,") + master
           + QStringLiteral(" B WHERE A.BILL_RECORD_ID = B.BILL_RECORD_ID ");
}

void footer(TFieldsData &c, const QString &kind)
{
    c.FooterKind = kind;
}

// A hidden column with a text find on the detail alias. It copies the caption, width and kind of
// the summed column, so the find offers the stored per-line value under the same caption.
TFieldsData findOnly(const QString &name, const TFieldsData &from)
{
    TFieldsData c;
    c.FieldName = name;
    c.Caption = from.Caption;
    c.DisplayWidth = from.DisplayWidth;
    c.DataKind = from.DataKind;
    c.FindKind = QStringLiteral("T");
    c.TableAlias = QStringLiteral("A");
    c.Shown = false;
    return c;
}

TPrintFields totalsPrintField(const QString &name, const QString &caption)
{
    return {name, caption, QStringLiteral("D"), true, true};
}

TPrintFields linePrintField(const QString &name, const QString &caption)
{
    return {name, caption, QStringLiteral("D"), false, true};
}

// The caption is looked up first in the shared FieldCaptions map, then in the header rows'
// DisplayName, and then taken from the fallback. The result is written back into the map, fallback
// included, so later calls for the same field return it from the map.
QString headerCaption(const QString &field, const TFieldDefinitionList &headerRows, const QString &fallback)
{
    QString caption = FieldCaptions.value(field);
    if (caption.isEmpty()) {
        for (const TFieldDefinition &r : headerRows)
            if (r.FieldName == field) {
                caption = r.DisplayName;
                break;
            }
    }
    if (caption.isEmpty())
        caption = fallback;
    FieldCaptions.insert(field, caption);
    return caption;
}

} // namespace

// Only the empty year reaches the stand-by pair. Any other text goes to the year table-name
// builders.
QString SellItemYearClause(const QString &year)
{
    if (year.isEmpty())
        return joinClause(QXBillTables::StandbyDetail, QXBillTables::StandbyMaster);
    return joinClause(YearDetailTableName(year), YearMasterTableName(year));
}

QString SellItemCategoryCondition(const QString &typeId, int level, QVariantList &params)
{
    // Level 0, an empty code or the root code adds neither a condition nor a bound value, which
    // leaves params unchanged.
    if (level < 1 || typeId.isEmpty() || typeId == MoneyTypeRootID)
        return QString();
    params << typeId;
    // The condition compares a prefix of level × MoneyTypeCodeStep characters. For example, level
    // 2 compares the first 2 × MoneyTypeCodeStep characters of A.MONEY_TYPE_ID with the bound
    // code.
    return QLatin1Char(' ') + SqlSubstr(QStringLiteral("A.MONEY_TYPE_ID"), 1, level * MoneyTypeCodeStep) + QStringLiteral(" = ?");
}

TSellItemStatement BuildSellItemStatement(const TSellItemQueryRequest &request)
{
    TSellItemStatement s;
    s.YearClause = SellItemYearClause(request.DataYear);
    QStringList conditions;
    // The find text is put into the statement as written, not bound. Only the category adds to
    // LineParams, so Params and LineParams hold the same values.
    if (!request.FindCondition.isEmpty())
        conditions << request.FindCondition;
    const QString category = SellItemCategoryCondition(request.TypeID, request.TypeLevel, s.LineParams);
    if (!category.isEmpty())
        conditions << category;
    // LineCondition keeps the conditions without the leading " AND ", so the line viewer can
    // prepend its own " AND ".
    s.LineCondition = conditions.join(QStringLiteral(" AND "));
    s.Params = s.LineParams;
    s.Sql = head() + s.YearClause;
    for (const QString &c : conditions)
        s.Sql += QStringLiteral(" AND ") + c;
    // An order text made only of blanks counts as empty and falls back to SellItemDefaultOrder.
    s.Sql += GroupBy + (request.OrderText.trimmed().isEmpty() ? SellItemDefaultOrder : request.OrderText);
    return s;
}

TSellItemStatement BuildSellItemStandbyStatement()
{
    // The default order: a sort key the tables lack may be what failed.
    return BuildSellItemStatement(TSellItemQueryRequest{});
}

bool SellItemYearReadable(const QString &year)
{
    // The empty year names the stand-by tables and is accepted without a check. Any other year
    // needs YearTablesExist to be true.
    return year.isEmpty() || YearTablesExist(year);
}

TSellItemLineStatement BuildSellItemLineStatement(const TSellItemStatement &statistics, const QString &itemId,
                                                  const QString &itemName, const QString &orderText)
{
    TSellItemLineStatement l;
    // The viewer reads the same tables and conditions as the statistics, so its lines add up to
    // the row they were opened from.
    l.Sql = QStringLiteral("SELECT B.BILL_ID,B.BILL_DATE,B.BILL_TYPE,A.* FROM ") + statistics.YearClause;
    if (!statistics.LineCondition.isEmpty())
        l.Sql += QStringLiteral(" AND ") + statistics.LineCondition;
    // The statistics' bound values come first because their placeholders appear earlier in the
    // text. The item code and name values follow.
    l.Params = statistics.LineParams;
    // Empty text is stored as NULL, and the statistics group such lines under ''.
    const auto equals = [&l](const QString &column, const QString &value) {
        // An empty value gets an emptiness test instead of a placeholder, so nothing is bound for
        // it.
        if (value.isEmpty())
            return SqlIsEmpty(column);
        l.Params << value;
        return column + QStringLiteral(" = ?");
    };
    // One statement each: the values are bound in this order.
    l.Sql += QStringLiteral(" AND ") + equals(QStringLiteral("A.MONEY_ITEM_ID"), itemId);
    l.Sql += QStringLiteral(" AND ") + equals(QStringLiteral("A.MONEY_ITEM_NAME"), itemName);
    l.Sql += orderText.trimmed().isEmpty() ? SellItemLineDefaultOrder : orderText;
    return l;
}

const QStringList &SellItemResultFields()
{
    // This order matches the SELECT list in head().
    static const QStringList fields{QStringLiteral("MONEY_ITEM_ID"),          QStringLiteral("MONEY_ITEM_NAME"),
                                    QStringLiteral("NDETAIL_SELL_NUMBER"),    QStringLiteral("NDETAIL_SELL_MONEY"),
                                    QStringLiteral("NDETAIL_SEKICKBACK_MONEY"), QStringLiteral("NDETAIL_SELL_SHOULD_MONEY"),
                                    QStringLiteral("SELL_NUMBER_FIELD1"),     QStringLiteral("SELL_NUMBER_FIELD2"),
                                    QStringLiteral("DETAIL_SELL_COST_MONEY"), QStringLiteral("DETAIL_SELL_GAIN_MONEY")};
    return fields;
}

TSellItemColumns BuildSellItemColumns(const TFieldDefinitionList &headerRows, const TFieldDefinitionList &lineRows,
                                      const TBillListOptions &options, bool currencyRight)
{
    TSellItemColumns s;

    // The bill type serves the find only.
    TFieldsData type;
    type.FieldName = QStringLiteral("BILL_TYPE");
    type.Caption = QStringLiteral("单据类别");
    type.DisplayWidth = 8;
    type.DataKind = QStringLiteral("C");
    type.FindKind = QStringLiteral("B");
    // The find gets the charge or the pay bill type, depending on ChargeMode, with the refund type
    // after a ';'.
    type.SqlColumn = (options.ChargeMode ? BillTypeCharge : BillTypePay) + QLatin1Char(';') + BillTypeRefund;
    type.TableAlias = QStringLiteral("B");
    type.Shown = false;
    s.ColumnSettings.append(type);

    // Header columns: find only.
    TFieldsDataArray header;
    AppendColumnSettings(header, headerRows);
    for (int i = 0; i < header.size(); ++i) {
        TFieldsData c = header[i];
        c.TableAlias = QStringLiteral("B");
        c.Shown = false;
        footer(c, QString());
        // Header fields whose names contain NBILL_ or MONEY lose their find kind and are not
        // offered in the find.
        if (c.FieldName.contains(QLatin1String("NBILL_")) || c.FieldName.contains(QLatin1String("MONEY")))
            c.FindKind.clear();
        s.ColumnSettings.append(c);
    }
    UpdateFieldCaptions(headerRows);

    TFieldsDataArray lines;
    AppendColumnSettings(lines, lineRows);
    // lineRows[i] is read beside lines[i], so this relies on AppendColumnSettings adding one entry
    // per row, in order, to the empty array.
    for (int i = 0; i < lines.size(); ++i) {
        TFieldsData c = lines[i];
        // The discount total is summed under the stored column's name.
        if (c.FieldName == QLatin1String("NDETAIL_SELL_KICKBACK_MONEY"))
            c.FieldName = QStringLiteral("NDETAIL_SEKICKBACK_MONEY");
        c.TableAlias = QStringLiteral("A");
        c.Shown = false;
        footer(c, QString());
        if (lineRows[i].OrderType == QStringLiteral("是")) {
            s.SortCaptions << c.Caption;
            // Sorting happens on the detail alias. When DateDescending is set, any field whose
            // name contains "_DATE" is sorted descending, for example "A.<field> DESC".
            s.SortFields << QStringLiteral("A.") + c.FieldName
                                + (options.DateDescending && c.FieldName.contains(QLatin1String("_DATE")) ? QStringLiteral(" DESC")
                                                                                                         : QString());
        }
        if (c.FieldName == QLatin1String("DETAIL_RECORD_ID"))
            c.FindKind.clear();
        // Numeric line columns are summed, shown and printed, except the record id and any field
        // whose name contains PRICE.
        const bool summed = c.DataKind == QLatin1String("N") && c.FieldName != QLatin1String("DETAIL_RECORD_ID")
                            && !c.FieldName.contains(QLatin1String("PRICE"));
        bool printed = false;
        if (summed) {
            footer(c, QStringLiteral("@Sum"));
            c.Shown = true;
            printed = true;
        }
        QString storedColumn;
        // The item code and name keep their footers of 合计 and @Count, replace any earlier footer,
        // and stay findable as text.
        if (c.FieldName == QLatin1String("MONEY_ITEM_ID")) {
            footer(c, QStringLiteral("合计"));
            c.Shown = true;
            c.FindKind = QStringLiteral("T");
            printed = true;
        } else if (c.FieldName == QLatin1String("MONEY_ITEM_NAME")) {
            footer(c, QStringLiteral("@Count"));
            c.Shown = true;
            c.FindKind = QStringLiteral("T");
            printed = true;
        } else if (c.FieldName == QLatin1String("NDETAIL_SELL_NUMBER")) {
            c.FindKind.clear();
            storedColumn = QStringLiteral("DETAIL_SELL_NUMBER");
        } else if (c.FieldName == QLatin1String("NDETAIL_SELL_MONEY") || c.FieldName == QLatin1String("NDETAIL_SEKICKBACK_MONEY")
                   || c.FieldName == QLatin1String("NDETAIL_SELL_SHOULD_MONEY")) {
            c.FindKind.clear();
            // Dropping the leading 'N' gives the stored column, so NDETAIL_SELL_MONEY finds on
            // DETAIL_SELL_MONEY.
            storedColumn = c.FieldName.mid(1);
            if (options.MoneyAccountingFormat) {
                // SettledMoneyCells also sets the @Sum footer and the width of 21, and the column
                // is shown whether or not it was counted as summed above.
                SettledMoneyCells(c);
                c.Shown = true;
            }
        }
        s.ColumnSettings.append(c);
        if (printed)
            s.PrintFields.append(totalsPrintField(c.FieldName, c.Caption));
        // A find on a quantity or amount compares the single lines' stored values.
        if (!storedColumn.isEmpty())
            s.ColumnSettings.append(findOnly(storedColumn, c));
    }
    UpdateFieldCaptions(lineRows);

    // Cost and gain are computed in head(), so they have no table alias or find kind. They always
    // get @Sum, are shown and are printed.
    for (const auto &[name, caption] : {std::pair{"DETAIL_SELL_COST_MONEY", "成本金额"}, std::pair{"DETAIL_SELL_GAIN_MONEY", "利润金额"}}) {
        TFieldsData c;
        c.FieldName = QLatin1String(name);
        c.Caption = QString::fromUtf8(caption);
        c.DataKind = QStringLiteral("N");
        footer(c, QStringLiteral("@Sum"));
        c.Shown = true;
        if (currencyRight)
            SettledMoneyCells(c);
        s.ColumnSettings.append(c);
        s.PrintFields.append(totalsPrintField(c.FieldName, c.Caption));
    }

    // The audit columns of the bill headers: find only, the statistics have no such fields.
    for (TFieldsData c : BillHeaderAuditColumns()) {
        // These columns are hidden under the master alias B, so the grouped result never has to
        // carry them.
        c.TableAlias = QStringLiteral("B");
        c.Shown = false;
        s.ColumnSettings.append(c);
    }
    return s;
}

TSellItemColumns BuildSellItemLineColumns(const TFieldDefinitionList &headerRows, const TFieldDefinitionList &lineRows,
                                          bool moneyAccountingFormat)
{
    TSellItemColumns s;
    // Each bill column is shown, sortable on the master alias and printed, with its caption
    // resolved through headerCaption.
    const auto billColumn = [&](const QString &name, const QString &fallback, int width, const QString &kind,
                                const QString &find, const QString &foot) {
        TFieldsData c;
        c.FieldName = name;
        c.Caption = headerCaption(name, headerRows, fallback);
        c.DisplayWidth = width;
        c.DataKind = kind;
        c.FindKind = find;
        c.TableAlias = QStringLiteral("B");
        c.Shown = true;
        footer(c, foot);
        s.ColumnSettings.append(c);
        s.SortCaptions << c.Caption;
        s.SortFields << QStringLiteral("B.") + name;
        s.PrintFields.append(linePrintField(name, c.Caption));
    };
    billColumn(QStringLiteral("BILL_ID"), QStringLiteral("单据编号"), 15, QStringLiteral("C"), QStringLiteral("T"),
               QStringLiteral("合计"));
    billColumn(QStringLiteral("BILL_DATE"), QStringLiteral("单据日期"), 10, QStringLiteral("D"), QStringLiteral("D"),
               QStringLiteral("@Count"));

    TFieldsDataArray lines;
    AppendColumnSettings(lines, lineRows);
    for (int i = 0; i < lines.size(); ++i) {
        TFieldsData c = lines[i];
        c.TableAlias = QStringLiteral("A");
        // Numeric line columns are summed in the footer. The price column's footer is cleared just
        // below.
        footer(c, c.DataKind == QLatin1String("N") ? QStringLiteral("@Sum") : QString());
        if (lineRows[i].OrderType == QStringLiteral("是")) {
            s.SortCaptions << c.Caption;
            s.SortFields << QStringLiteral("A.") + c.FieldName;
        }
        // The record id is hidden in the grid but is still sortable and printed.
        if (c.FieldName == QLatin1String("DETAIL_RECORD_ID"))
            c.Shown = false;
        if (c.FieldName == QLatin1String("DETAIL_SELL_PRICE"))
            footer(c, QString());
        if (moneyAccountingFormat
            && (c.FieldName == QLatin1String("NDETAIL_SELL_MONEY") || c.FieldName == QLatin1String("NDETAIL_SELL_KICKBACK_MONEY")
                || c.FieldName == QLatin1String("NDETAIL_SELL_SHOULD_MONEY")))
            SettledMoneyCells(c);
        s.ColumnSettings.append(c);
        s.PrintFields.append(linePrintField(c.FieldName, c.Caption));
        // The real selling price is added only as a print field, right after the selling price,
        // and has no grid column.
        if (c.FieldName == QLatin1String("DETAIL_SELL_PRICE"))
            s.PrintFields.append(linePrintField(QStringLiteral("DETAIL_REAL_SELL_PRICE"), QStringLiteral("实售价格")));
    }
    UpdateFieldCaptions(lineRows);
    return s;
}
