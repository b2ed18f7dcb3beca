// Factories of the administration: users and rights, backup and restore, repair, old-data deletion.
#include "AppFormsUnit.h"

void RegisterAdminForms()
{
}
