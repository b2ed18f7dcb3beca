// Factories of the charge catalogue: categories, items, their terms and pickers.
#include "AppFormsUnit.h"

void RegisterCatalogueForms()
{
}
