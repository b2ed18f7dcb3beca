// Factories of the application's own windows.
#include "AppFormsUnit.h"

#include "MainCommandUnit.h"
#include "SetAutoIDFormUnit.h"

void RegisterAppForms()
{
    if (!ChildFormFactory(QStringLiteral("SetAutoIDForm")))
        SetChildFormFactory(QStringLiteral("SetAutoIDForm"), [](QWidget *owner) -> QWidget * {
            auto *form = new TSetAutoIDForm(owner);
            form->FormShow();
            return form;
        });
}
