// The pickers lent by the open-bill list.
#include "BillPickerUnit.h"

#include "QXFun.h"
#include "QXSqlUnit.h"

namespace {

TBillPickers::TFactory &factory()
{
    static TBillPickers::TFactory f;
    return f;
}

} // namespace

QString TMoneyItemFilter::Condition() const
{
    switch (By) {
    case TBy::Code:
        return QStringLiteral("MONEY_ITEM_ID = ") + SqlQuote(Text);
    case TBy::Name:
        return SqlLikeClause(QStringLiteral("MONEY_ITEM_NAME"),
                             QLatin1Char('%') + SqlLikeEscape(Text) + QLatin1Char('%'));
    case TBy::None:
        break;
    }
    return QString();
}

TMoneyItemFilter TMoneyItemFilter::ForEntry(bool byName, const QString &text, bool filterOn, const QString &caption)
{
    TMoneyItemFilter f;
    f.Title = QStringLiteral("查找条件：");
    if (text.isEmpty() || !filterOn)
        return f;
    f.By = byName ? TBy::Name : TBy::Code;
    f.Text = text;
    f.Title += caption + (byName ? QStringLiteral(" 相似 ") : QStringLiteral(" 等于 ")) + text;
    return f;
}

TBillPickers::TBillPickers(QObject *owner) : QObject(owner) {}

TBillPickers::~TBillPickers() = default;

bool TBillPickers::PickMoneyItem(const TMoneyItemFilter &, int, TPickedMoneyItem &)
{
    WarningBox(QXNotAvailableText);
    return false;
}

bool TBillPickers::PickEmployee(QString &)
{
    WarningBox(QXNotAvailableText);
    return false;
}

void TBillPickers::SetFactory(TFactory f)
{
    factory() = std::move(f);
}

TBillPickers *TBillPickers::Create(QObject *owner)
{
    if (factory())
        return factory()(owner);
    return new TBillPickers(owner);
}
