// The calculated fields of bill headers and lines.
#include "BillCalcUnit.h"

#include "BillTablesUnit.h"
#include "QXFunData.h"
#include "QXFunMoney.h"
#include "QXQueryUnit.h"

namespace {

// Pairs a calculated display field with the stored field it is taken from.
struct TShownPair
{
    const char *shown;
    const char *stored;
};

const TShownPair HeaderShown[] = {
    {"NBILL_SELL_MONEY", "BILL_SELL_MONEY"},
    {"NBILL_SELL_KICKBACK_MONEY", "BILL_SELL_KICKBACK_MONEY"},
    {"NBILL_SELL_SHOULD_MONEY", "BILL_SELL_SHOULD_MONEY"},
};

const TShownPair LineShown[] = {
    {"NDETAIL_SELL_NUMBER", "DETAIL_SELL_NUMBER"},
    {"NDETAIL_SELL_MONEY", "DETAIL_SELL_MONEY"},
    {"NDETAIL_SELL_KICKBACK_MONEY", "DETAIL_SEKICKBACK_MONEY"},
    {"NDETAIL_SELL_SHOULD_MONEY", "DETAIL_SELL_SHOULD_MONEY"},
};

QString text(TQXQuery *query, const char *name)
{
    // A field that is missing reads as empty text, which the callers treat as no value.
    const TQXField *f = query->FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

void put(TQXQuery *query, const char *name, const QVariant &value)
{
    // Writing to a missing field is skipped without error.
    if (TQXField *f = query->FindField(QLatin1String(name)))
        f->SetValue(value);
}

void addFloat(TQXQuery *query, const char *name)
{
    // Adding only when absent lets the add functions run more than once on the same query.
    if (!query->FindField(QLatin1String(name)))
        query->AddCalcField(QLatin1String(name), TQXFieldType::ftFloat);
}

/// An amount already rounded by its mode: a number, so that reports and exports still sum it, shown with
/// the decimals it was rounded to.
void addRounded(TQXQuery *query, const char *name, int decimals)
{
    addFloat(query, name);
    // Only 1 to 9 decimals give a fractional format: 2 gives "0.00", while 0 or 12 give "0".
    const int shown = decimals > 0 && decimals < 10 ? decimals : 0;
    query->FindField(QLatin1String(name))
        ->SetDisplayFormat(shown ? QStringLiteral("0.") + QString(shown, QLatin1Char('0')) : QStringLiteral("0"));
}

QVariant roundedValue(const QString &t)
{
    // Empty text leaves the field null, shown blank, rather than zero.
    return t.isEmpty() ? QVariant() : QVariant(MoneyTextToFloat(t));
}

QVariant textValue(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

TBillMoneyFormat TBillMoneyFormat::Read(const QString &formName)
{
    TBillMoneyFormat f;
    GetFormDecimals(formName, f.Decimals, f.RoundMode);
    return f;
}

bool IsRefundBill(const QString &billType)
{
    return billType == BillTypeRefund;
}

bool StoresLinesAsEntered(const QString &billType, bool chargeMode)
{
    // In charge mode only charge bills store their lines as entered; otherwise only pay bills do.
    return billType == (chargeMode ? BillTypeCharge : BillTypePay);
}

QString BillOweMoneyText(double shouldMoney, double payMoney, const TBillMoneyFormat &bill)
{
    // The owed amount is the should-pay amount less the paid amount, rounded by the bill's
    // decimals and round mode.
    return RoundToText(shouldMoney - payMoney, bill.Decimals, bill.RoundMode);
}

QVariant ShownAmount(const QString &storedText, bool refund)
{
    if (!refund)
        return textValue(storedText);
    const double v = MoneyTextToFloat(storedText);
    // Refund bills show their amounts negated, so stored 12.5 shows as -12.5; zero is returned as
    // plain 0.0 so no negative zero appears.
    return v == 0 ? 0.0 : -v;
}

QString RealSellPriceText(const QString &numberText, const QString &shouldText, const QString &priceText,
                          const TBillMoneyFormat &item)
{
    const double q = MoneyTextToFloat(numberText);
    // A zero quantity gives empty text instead of dividing by zero.
    if (q == 0)
        return QString();
    const double s = MoneyTextToFloat(shouldText);
    // With nothing to pay the entered price is shown as it stands.
    if (s == 0)
        return priceText;
    // Otherwise the real price is the amount due per unit, e.g. 90 due for 4 items gives 22.5
    // before rounding by the item's format.
    return RoundToText(s / q, item.Decimals, item.RoundMode);
}

void AddBillHeaderCalcFields(TQXQuery *query, int billDecimals)
{
    // The fields reach a bound grid as one column reset.
    const TQXFieldsUpdate update(query);
    for (const char *name : {"NBILL_SELL_COST_MONEY", "NBILL_SELL_MONEY", "NBILL_SELL_KICKBACK_MONEY", "NBILL_SELL_SHOULD_MONEY",
                             "NBILL_SELL_PAY_MONEY"})
        addFloat(query, name);
    for (const char *name : {"BILL_SELL_OWE_MONEY", "NBILL_SELL_OWE_MONEY"})
        addRounded(query, name, billDecimals);
}

void CalcBillHeaderFields(TQXQuery *query, const TBillMoneyFormat &bill, bool fillOwedCopy)
{
    // The refund sign is decided per row from that row's BILL_TYPE.
    const bool refund = IsRefundBill(text(query, "BILL_TYPE"));
    for (const TShownPair &p : HeaderShown)
        put(query, p.shown, ShownAmount(text(query, p.stored), refund));
    const QString owe = BillOweMoneyText(MoneyTextToFloat(text(query, "BILL_SELL_SHOULD_MONEY")),
                                         MoneyTextToFloat(text(query, "BILL_SELL_PAY_MONEY")), bill);
    put(query, "BILL_SELL_OWE_MONEY", roundedValue(owe));
    // The second owed field is left untouched unless the caller asked for the copy.
    if (fillOwedCopy)
        put(query, "NBILL_SELL_OWE_MONEY", roundedValue(owe));
}

void InstallBillHeaderCalcFields(TQXQuery *query, const TBillMoneyFormat &bill, bool fillOwedCopy)
{
    AddBillHeaderCalcFields(query, bill.Decimals);
    // The format and flag are copied into the handler, so later changes to the caller's values do
    // not reach it.
    query->OnCalcFields = [bill, fillOwedCopy](TQXQuery *q) { CalcBillHeaderFields(q, bill, fillOwedCopy); };
}

void AddBillLineCalcFields(TQXQuery *query, int itemDecimals)
{
    const TQXFieldsUpdate update(query);
    for (const TShownPair &p : LineShown)
        addFloat(query, p.shown);
    addRounded(query, "DETAIL_REAL_SELL_PRICE", itemDecimals);
}

void CalcBillLineFields(TQXQuery *query, bool refund, const TBillMoneyFormat &item)
{
    for (const TShownPair &p : LineShown)
        put(query, p.shown, ShownAmount(text(query, p.stored), refund));
    put(query, "DETAIL_REAL_SELL_PRICE",
        roundedValue(RealSellPriceText(text(query, "DETAIL_SELL_NUMBER"), text(query, "DETAIL_SELL_SHOULD_MONEY"),
                                    text(query, "DETAIL_SELL_PRICE"), item)));
}

void InstallBillLineCalcFields(TQXQuery *query, std::function<bool()> isRefund, const TBillMoneyFormat &item)
{
    AddBillLineCalcFields(query, item.Decimals);
    query->OnCalcFields = [isRefund = std::move(isRefund), item](TQXQuery *q) {
        // The refund test is asked on every calculation; an empty function counts as not a refund.
        CalcBillLineFields(q, isRefund && isRefund(), item);
    };
}
