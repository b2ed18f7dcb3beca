// Factories of the application's own windows.
#include "AppFormsUnit.h"

#include "DecimalFormUnit.h"
#include "MainCommandUnit.h"
#include "PasswordChangeUnit.h"
#include "QXChildUnit.h"
#include "QXFileUnit.h"
#include "SetAutoIDFormUnit.h"

namespace {

/// A window opened once from the main window: created with the main window as owner, placed and shown
/// by its framework component; nullptr when it could not be shown.
template <class TWindow>
QWidget *showListedWindow(QWidget *owner)
{
    TWindow *form = QXCreateForm<TWindow>(owner);
    form->QXChild->NotTopShow = true;
    QWidget *shown = form->QXChild->ShowChild(ChildShowMode);
    if (!shown)
        form->deleteLater();
    return shown;
}

void registerOnce(const QString &formName, TChildFormFactory factory)
{
    if (!ChildFormFactory(formName))
        SetChildFormFactory(formName, std::move(factory));
}

} // namespace

void RegisterAppForms()
{
    registerOnce(QStringLiteral("SetAutoIDForm"), [](QWidget *owner) -> QWidget * {
        auto *form = new TSetAutoIDForm(owner);
        form->FormShow();
        return form;
    });
    registerOnce(QStringLiteral("PasswordChangeForm"), &showListedWindow<TPasswordChangeForm>);
    registerOnce(QStringLiteral("DecimalForm"), &showListedWindow<TDecimalForm>);
}
