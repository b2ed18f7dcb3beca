// Factories of the field designers.
#include "AppFormsUnit.h"

void RegisterFieldDesignForms()
{
}
