// The arithmetic of a bill line while it is edited: quantity, unit price, amount, discount and amount
// due follow each other; the refund sign rule when the line is stored.
//
// TBillLineAmounts holds the five editor texts and the focus flags, without widgets. A window forwards
// its editors to it and copies back what changed:
//   - entering / leaving the price, amount, discount or amount-due editor: Enter(...) / Exit(...);
//   - a changed editor text (typed, or written by code): the matching ...Changed(text); each returns the
//     set of editors whose text the handler rewrote (the window writes those with its signals blocked,
//     or lets them fire: a write into an editor whose flag is off recomputes nothing either way);
//   - a picked charge item: PickItem(cost, price).
// Only the editor that holds the focus flag recomputes, so every chain of updates stops after one step:
// typing the amount due rewrites the discount, and the discount written by code does not recompute the
// amount due again. The quantity has no flag and always recomputes.
// The amounts are rounded to 2 decimals with the bill's rounding mode, whatever its decimals; a unit
// price worked back from an amount uses the item format ('费用项目').
#pragma once

#include "BillCalcUnit.h"

#include <QString>
#include <QVariant>

class TBillLineAmounts
{
public:
    /// The editors of a line, as bits of a change set.
    enum TEditor : unsigned {
        NoEditor = 0,
        NumberEditor = 1,
        PriceEditor = 2,
        MoneyEditor = 4,
        KickbackEditor = 8,
        ShouldEditor = 16,
    };
    using TChanges = unsigned;
    /// The editor holding the focus flag.
    enum class TFocus { None, Price, Money, Kickback, Should };

    TBillLineAmounts() = default;
    TBillLineAmounts(const QString &billRoundMode, const TBillMoneyFormat &item)
        : BillRoundMode(billRoundMode), Item(item)
    {
    }

    /// Rounding of the amounts (the '费用单据' mode; always 2 decimals) and of a worked-back price.
    QString BillRoundMode = QStringLiteral("四舍五入");
    TBillMoneyFormat Item;
    /// The handlers act only while the line is edited or inserted.
    bool Editing = false;

    /// The editor texts as shown (positive also for a refund). Price is DETAIL_SELL_PRICE itself.
    QString Number;
    QString Price;
    QString Money;
    QString Kickback;
    QString Should;
    /// DETAIL_SELL_COST_PRICE of the line (from the picked item or the cost-price dialog).
    QString CostPrice;

    TFocus Focus() const { return m_focus; }
    /// The editor got the focus: its flag is set and the others cleared.
    void Enter(TFocus editor);
    /// The editor lost the focus: its own flag is cleared.
    void Exit(TFocus editor);

    TChanges NumberChanged(const QString &text);
    TChanges PriceChanged(const QString &text);
    TChanges MoneyChanged(const QString &text);
    TChanges KickbackChanged(const QString &text);
    TChanges ShouldChanged(const QString &text);

    /// A charge item was picked: cost and list price are written under the price flag, so amount and
    /// amount due follow the new price and the current quantity; the flag is cleared afterwards.
    TChanges PickItem(const QString &costPrice, const QString &sellPrice);
    /// 新单 and 增行: empty amounts, quantity "1" (empty when the line's spare number field 1 is laid out);
    /// nothing is worked out, the line has no price yet.
    TChanges StartLine(bool numberFieldLaidOut);
    /// 编辑: the editors take the shown values of the current line (NDETAIL_... and DETAIL_SELL_PRICE).
    void LoadLine(const QString &number, const QString &price, const QString &money, const QString &kickback,
                  const QString &should, const QString &costPrice);

private:
    /// Writes one editor's text as code does, running its handler (which acts only under its flag).
    TChanges write(TEditor editor, const QString &text);
    TChanges amountFromPrice();
    TChanges dueFromAmount();
    QString round2(double value) const;

    TFocus m_focus = TFocus::None;
    int m_depth = 0;
};

/// The stored values of a line (DETAIL_SELL_NUMBER, DETAIL_SELL_MONEY, DETAIL_SEKICKBACK_MONEY,
/// DETAIL_SELL_SHOULD_MONEY) from the editor texts.
struct TStoredLineAmounts
{
    QVariant Number;
    QVariant Money;
    QVariant Kickback;
    QVariant Should;
};

/// The sign rule on store: a bill that StoresLinesAsEntered keeps the texts as they stand (an empty
/// editor stores NULL); any other bill stores −MoneyTextToFloat of each text (an empty editor stores 0).
TStoredLineAmounts StoredLineAmounts(const TBillLineAmounts &editors, const QString &billType, bool chargeMode);
