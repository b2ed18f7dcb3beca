// Factories of the charge bills: the open-bill list, bill entry, checkout and day-end settlement.
#include "AppFormsUnit.h"

#include "PayMoneyFormUnit.h"

void RegisterBillForms()
{
    RegisterFormOnce(QStringLiteral("PayMoneyForm"), &showListedWindow<TPayMoneyForm>);
}
