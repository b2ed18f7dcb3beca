// Factories of the organisation: departments, employees and their attachments.
#include "AppFormsUnit.h"

#include "DeptFormUnit.h"
#include "EmployeeFormUnit.h"

void RegisterOrganisationForms()
{
    RegisterFormOnce(QStringLiteral("DeptForm"), &showListedWindow<TDeptForm>);
    RegisterFormOnce(QStringLiteral("EmployeeForm"), &showListedWindow<TEmployeeForm>);
}
