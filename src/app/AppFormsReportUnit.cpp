// Factories of the printing: the template catalogue, designer and previews.
#include "AppFormsUnit.h"

void RegisterReportForms()
{
}
