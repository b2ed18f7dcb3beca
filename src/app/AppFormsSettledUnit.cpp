// Factories of the settled bills and statistics.
#include "AppFormsUnit.h"

void RegisterSettledForms()
{
}
