// The editor chain of a bill line and the refund sign rule on store.
#include "BillLineAmountUnit.h"

#include "QXFunMoney.h"

namespace {

// Code writing into an editor runs that editor's handler; the flags end a chain after one step, the
// depth bound only guards against a future handler that would write back into its own caller.
constexpr int MaxDepth = 4;

// Turns one editor text into its stored value. When kept as entered, an empty text becomes a null
// variant and any other text is kept as text. Otherwise the text is read as money and negated,
// e.g. "12.50" stores -12.5, while a text that reads as 0 stores 0.0 rather than a negative zero.
QVariant storedValue(const QString &text, bool asEntered)
{
    if (asEntered)
        return text.isEmpty() ? QVariant() : QVariant(text);
    const double v = MoneyTextToFloat(text);
    return v == 0 ? 0.0 : -v;
}

} // namespace

// There is a single flag, so an editor taking the focus replaces whichever editor held it before.
void TBillLineAmounts::Enter(TFocus editor)
{
    m_focus = editor;
}

void TBillLineAmounts::Exit(TFocus editor)
{
    // An Exit that arrives after another editor's Enter leaves the newer editor's flag in place.
    if (m_focus == editor)
        m_focus = TFocus::None;
}

// Amounts always round to 2 decimals with BillRoundMode; only a price worked back in MoneyChanged
// uses the item's decimals and mode.
QString TBillLineAmounts::round2(double value) const
{
    return RoundToText(value, 2, BillRoundMode);
}

TBillLineAmounts::TChanges TBillLineAmounts::write(TEditor editor, const QString &text)
{
    // After MaxDepth nested writes, a write is dropped and reports no editor, so a handler that
    // writes back into its caller cannot recurse without end.
    if (m_depth >= MaxDepth)
        return NoEditor;
    ++m_depth;
    // The written editor is always in the change set, together with whatever its handler rewrote
    // in turn.
    TChanges changes = editor;
    switch (editor) {
    case NumberEditor:
        changes |= NumberChanged(text);
        break;
    case PriceEditor:
        changes |= PriceChanged(text);
        break;
    case MoneyEditor:
        changes |= MoneyChanged(text);
        break;
    case KickbackEditor:
        changes |= KickbackChanged(text);
        break;
    case ShouldEditor:
        changes |= ShouldChanged(text);
        break;
    case NoEditor:
        break;
    }
    --m_depth;
    return changes;
}

TBillLineAmounts::TChanges TBillLineAmounts::amountFromPrice()
{
    // Amount is price × quantity, e.g. price "2.5" and quantity "3" give "7.50". The written
    // amount only recomputes under the amount flag, so the amount due is worked out here directly.
    TChanges changes = write(MoneyEditor, round2(MoneyTextToFloat(Price) * MoneyTextToFloat(Number)));
    changes |= dueFromAmount();
    return changes;
}

TBillLineAmounts::TChanges TBillLineAmounts::dueFromAmount()
{
    // Amount due is amount − discount, e.g. "7.50" − "1.00" gives "6.50".
    return write(ShouldEditor, round2(MoneyTextToFloat(Money) - MoneyTextToFloat(Kickback)));
}

TBillLineAmounts::TChanges TBillLineAmounts::NumberChanged(const QString &text)
{
    Number = text;
    // The quantity has no flag: while editing, every change to it reworks amount and amount due
    // from the current price.
    if (!Editing)
        return NoEditor;
    return amountFromPrice();
}

TBillLineAmounts::TChanges TBillLineAmounts::PriceChanged(const QString &text)
{
    Price = text;
    // Only a price typed or picked under the price flag reworks the amount; a price written back
    // by MoneyChanged stops here.
    if (!Editing || m_focus != TFocus::Price)
        return NoEditor;
    return amountFromPrice();
}

TBillLineAmounts::TChanges TBillLineAmounts::MoneyChanged(const QString &text)
{
    Money = text;
    if (!Editing || m_focus != TFocus::Money)
        return NoEditor;
    // A quantity that reads as 0 gives an empty price instead of a division by zero. Otherwise
    // price = amount / quantity, rounded with the item's decimals and mode.
    const double q = MoneyTextToFloat(Number);
    const QString price = q != 0 ? RoundToText(MoneyTextToFloat(Money) / q, Item.Decimals, Item.RoundMode) : QString();
    TChanges changes = write(PriceEditor, price);
    changes |= dueFromAmount();
    return changes;
}

TBillLineAmounts::TChanges TBillLineAmounts::KickbackChanged(const QString &text)
{
    Kickback = text;
    if (!Editing || m_focus != TFocus::Kickback)
        return NoEditor;
    return dueFromAmount();
}

TBillLineAmounts::TChanges TBillLineAmounts::ShouldChanged(const QString &text)
{
    Should = text;
    if (!Editing || m_focus != TFocus::Should)
        return NoEditor;
    // The discount is rewritten as amount − amount due. Its handler sees no flag, so the amount
    // due is not reworked again.
    return write(KickbackEditor, round2(MoneyTextToFloat(Money) - MoneyTextToFloat(Should)));
}

TBillLineAmounts::TChanges TBillLineAmounts::PickItem(const QString &costPrice, const QString &sellPrice)
{
    // The price flag is set only for this write. Afterwards no editor holds the flag, including
    // one that held it before.
    m_focus = TFocus::Price;
    CostPrice = costPrice;
    const TChanges changes = write(PriceEditor, sellPrice);
    m_focus = TFocus::None;
    return changes;
}

TBillLineAmounts::TChanges TBillLineAmounts::StartLine(bool numberFieldLaidOut)
{
    // A new line has no price yet: the quantity is set without working out an amount of 0.00.
    Money.clear();
    Kickback.clear();
    Should.clear();
    Number = numberFieldLaidOut ? QString() : QStringLiteral("1");
    // The set names every editor reset here, so the window copies all four back. Price is left as
    // it was.
    return NumberEditor | MoneyEditor | KickbackEditor | ShouldEditor;
}

void TBillLineAmounts::LoadLine(const QString &number, const QString &price, const QString &money,
                                const QString &kickback, const QString &should, const QString &costPrice)
{
    // These are plain assignments with no handler run, so the loaded texts stand as given and
    // nothing is recomputed.
    Number = number;
    Price = price;
    Money = money;
    Kickback = kickback;
    Should = should;
    CostPrice = costPrice;
}

TStoredLineAmounts StoredLineAmounts(const TBillLineAmounts &editors, const QString &billType, bool chargeMode)
{
    // The bill type and charge mode decide whether the texts are kept or stored negated.
    const bool asEntered = StoresLinesAsEntered(billType, chargeMode);
    return {storedValue(editors.Number, asEntered), storedValue(editors.Money, asEntered),
            storedValue(editors.Kickback, asEntered), storedValue(editors.Should, asEntered)};
}
