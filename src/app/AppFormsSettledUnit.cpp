// Factories of the settled bills and statistics.
#include "AppFormsUnit.h"

#include "QueryPayMoneyFormUnit.h"
#include "QuerySellMoneyItemFormUnit.h"
#include "ShowSumPayMoneyFormUnit.h"
#include "SumPayMoneyQueryFormUnit.h"

void RegisterSettledForms()
{
    RegisterFormOnce(QStringLiteral("QueryPayMoneyForm"), &showListedWindow<TQueryPayMoneyForm>);
    RegisterFormOnce(QStringLiteral("QuerySellMoneyItemForm"), &showListedWindow<TQuerySellMoneyItemForm>);
    RegisterFormOnce(QStringLiteral("SumPayMoneyQueryForm"), &showListedWindow<TSumPayMoneyQueryForm>);
    // The day-end settlement of the bill list ends with the sheet of this subsystem.
    SetSettlementSheetOpener(&ShowSettlementSheet);
}
