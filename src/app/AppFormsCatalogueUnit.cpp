// Factories of the charge catalogue: categories, items, their terms and pickers.
#include "AppFormsUnit.h"

#include "MoneyTypeFormUnit.h"

void RegisterCatalogueForms()
{
    RegisterFormOnce(QStringLiteral("MoneyTypeForm"), &showListedWindow<TMoneyTypeForm>);
}
