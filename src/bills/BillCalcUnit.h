// The calculated fields of bill headers and lines: owed amount, the shown ("N") values that turn a
// refund's negative amounts positive, and the effective unit price. Computed on every fetch, never stored.
//
// Use: a window declares the fields once before opening its query and hands the calculation to it:
//     InstallBillHeaderCalcFields(Query, TBillMoneyFormat::Read(BillMoneyFormName));
//     InstallBillLineCalcFields(QyDetail, [this] { return IsRefundBill(Query->FieldByName("BILL_TYPE")->AsString()); },
//                               TBillMoneyFormat::Read(ItemMoneyFormName));
// The plain functions below are the rules themselves, for windows and reports that compute them elsewhere.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class TQXQuery;

/// The QX_DECIMAL_TABLE rows the bill windows round with.
inline const QString BillMoneyFormName = QStringLiteral("费用单据");
inline const QString ItemMoneyFormName = QStringLiteral("费用项目");

/// Decimals and rounding mode of one QX_DECIMAL_TABLE row.
struct TBillMoneyFormat
{
    int Decimals = 1;
    QString RoundMode = QStringLiteral("四舍五入");
    /// The row of that FORM_NAME; 1 and "四舍五入" without one.
    static TBillMoneyFormat Read(const QString &formName);
};

/// True when the bill type is '退款单': its amounts are stored negative and shown positive.
bool IsRefundBill(const QString &billType);
/// True when a line of this bill type stores the editors' texts as typed: '收款单' in charge mode,
/// '付款单' in pay mode. Every other type stores the negated values.
bool StoresLinesAsEntered(const QString &billType, bool chargeMode);

/// BILL_SELL_OWE_MONEY: should − pay, rounded by the '费用单据' format.
QString BillOweMoneyText(double shouldMoney, double payMoney, const TBillMoneyFormat &bill);
/// A shown ("N") value: the stored text as it stands, or −MoneyTextToFloat(text) for a refund bill
/// (an empty stored value then shows 0). Null for an empty value of a non-refund bill.
QVariant ShownAmount(const QString &storedText, bool refund);
/// DETAIL_REAL_SELL_PRICE: empty when the quantity is 0, the list price when the amount due is 0,
/// otherwise amount due ÷ quantity rounded by the '费用项目' format (positive for a refund).
QString RealSellPriceText(const QString &numberText, const QString &shouldText, const QString &priceText,
                          const TBillMoneyFormat &item);

/// Header fields: BILL_SELL_OWE_MONEY, NBILL_SELL_COST_MONEY, NBILL_SELL_MONEY, NBILL_SELL_KICKBACK_MONEY,
/// NBILL_SELL_SHOULD_MONEY, NBILL_SELL_PAY_MONEY and NBILL_SELL_OWE_MONEY.
/// The owed amounts are numbers shown with the bill decimals.
void AddBillHeaderCalcFields(TQXQuery *query, int billDecimals);
/// Fills them on the query's active record. NBILL_SELL_OWE_MONEY gets a copy of the owed amount only
/// with fillOwedCopy (the settled-bill list); NBILL_SELL_COST_MONEY and NBILL_SELL_PAY_MONEY stay empty.
void CalcBillHeaderFields(TQXQuery *query, const TBillMoneyFormat &bill, bool fillOwedCopy = false);
/// Declares the header fields and sets OnCalcFields.
void InstallBillHeaderCalcFields(TQXQuery *query, const TBillMoneyFormat &bill, bool fillOwedCopy = false);

/// Line fields: NDETAIL_SELL_NUMBER, NDETAIL_SELL_MONEY, NDETAIL_SELL_KICKBACK_MONEY,
/// NDETAIL_SELL_SHOULD_MONEY and DETAIL_REAL_SELL_PRICE.
/// The effective price is a number shown with the item decimals.
void AddBillLineCalcFields(TQXQuery *query, int itemDecimals);
/// Fills them on the line query's active record; refund is the type test of the line's bill.
void CalcBillLineFields(TQXQuery *query, bool refund, const TBillMoneyFormat &item);
/// Declares the line fields and sets OnCalcFields; isRefund is asked for every line (the bill's type).
void InstallBillLineCalcFields(TQXQuery *query, std::function<bool()> isRefund, const TBillMoneyFormat &item);
