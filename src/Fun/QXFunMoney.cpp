// Money text helpers.
#include "QXFunMoney.h"

double MoneyTextToFloat(const QString &text)
{
    QString s = text;
    const qsizetype yuan = s.indexOf(QChar(0xFFE5));
    if (yuan >= 0)
        s = s.mid(yuan + 1);
    s.remove(QLatin1Char(','));
    s = s.trimmed();
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0.0;
}

double MoneyTextValue(const QString &text)
{
    return MoneyTextToFloat(text);
}
