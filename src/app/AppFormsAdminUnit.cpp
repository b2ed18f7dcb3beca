// Factories of the administration: users and rights, backup and restore, repair, old-data deletion.
#include "AppFormsUnit.h"

#include "DataRebuildFormUnit.h"
#include "DeleteFormUnit.h"
#include "UserFormUnit.h"

void RegisterAdminForms()
{
    RegisterFormOnce(QStringLiteral("UserForm"), &showListedWindow<TUserForm>);
    // The two maintenance windows are modal dialogs of the main window, returned unshown.
    RegisterFormOnce(QStringLiteral("DeleteDataForm"), [](QWidget *owner) -> QWidget * { return QXCreateForm<TDeleteDataForm>(owner); });
    RegisterFormOnce(QStringLiteral("DataRebuildForm"), [](QWidget *owner) -> QWidget * { return new TDataRebuildForm(owner); });
}
