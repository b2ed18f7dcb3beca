// Factories of the charge catalogue: categories, items, their terms and pickers.
#include "AppFormsUnit.h"

#include "MoneyItemFormUnit.h"
#include "MoneyTypeFormUnit.h"

void RegisterCatalogueForms()
{
    RegisterFormOnce(QStringLiteral("MoneyTypeForm"), &showListedWindow<TMoneyTypeForm>);
    RegisterFormOnce(QStringLiteral("MoneyItemForm"), &showListedWindow<TMoneyItemForm>);
}
