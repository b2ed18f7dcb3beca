// The windows that the main window's commands open: each subsystem registers its own in its own unit
// (AppForms<Subsystem>Unit.cpp in this folder), so the subsystems plug in side by side.
#pragma once

#include "MainCommandUnit.h"
#include "QXChildUnit.h"
#include "QXFileUnit.h"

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

/// Registers a factory unless one is registered already (a registration made before, e.g. by a test, stays).
void RegisterFormOnce(const QString &formName, TChildFormFactory factory);

/// Registers the factories of the application's own windows and of every subsystem (once).
void RegisterAppForms();
void RegisterCatalogueForms();
void RegisterOrganisationForms();
void RegisterFieldDesignForms();
void RegisterBillForms();
void RegisterSettledForms();
void RegisterReportForms();
void RegisterAdminForms();
