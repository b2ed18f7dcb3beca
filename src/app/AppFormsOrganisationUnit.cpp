// Factories of the organisation: departments, employees and their attachments.
#include "AppFormsUnit.h"

void RegisterOrganisationForms()
{
}
