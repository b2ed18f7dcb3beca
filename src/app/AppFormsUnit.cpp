// Factories of the application's own windows.
#include "AppFormsUnit.h"

#include "DecimalFormUnit.h"
#include "PasswordChangeUnit.h"
#include "SetAutoIDFormUnit.h"

// Registration is keyed by form name. When that name already has a factory, the new one is dropped
// and the existing one stays in effect.
void RegisterFormOnce(const QString &formName, TChildFormFactory factory)
{
    if (!ChildFormFactory(formName))
        SetChildFormFactory(formName, std::move(factory));
}

void RegisterAppForms()
{
    // SetAutoIDForm is not created through showListedWindow. The lambda builds it with the given
    // owner, runs its FormShow and returns it, so it never returns nullptr.
    RegisterFormOnce(QStringLiteral("SetAutoIDForm"), [](QWidget *owner) -> QWidget * {
        auto *form = new TSetAutoIDForm(owner);
        form->FormShow();
        return form;
    });
    RegisterFormOnce(QStringLiteral("PasswordChangeForm"), &showListedWindow<TPasswordChangeForm>);
    RegisterFormOnce(QStringLiteral("DecimalForm"), &showListedWindow<TDecimalForm>);
    RegisterCatalogueForms();
    RegisterOrganisationForms();
    RegisterFieldDesignForms();
    RegisterBillForms();
    RegisterSettledForms();
    RegisterReportForms();
    RegisterAdminForms();
}
