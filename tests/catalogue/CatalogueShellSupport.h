// The main window over a fresh installation, from which the catalogue windows are opened as a user does.
#pragma once

#include "DMUnit.h"
#include "MainFormUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXFunData.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

#include <memory>

class TCatalogueShell
{
public:
    /// Data module and main window; automatic backups off, charge mode on, the user logged on.
    void make(const QString &userId, const QString &userName)
    {
        m_dm = std::make_unique<TDM>();
        DM = m_dm.get();
        m_dm->DataModuleCreate();
        m_form = std::make_unique<TMainForm>();
        QVERIFY(IsQXDatabaseOpen());
        QVERIFY(WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
        QVERIFY(WriteSysId(QStringLiteral("收费管理"), QStringLiteral("是")));
        CurrentUserID = userId;
        CurrentUserName = userName;
    }

    /// Frees the open windows of that class, then the main window and the data module.
    template <class TWindow>
    void reset()
    {
        if (m_form) {
            for (QWidget *w : m_form->findChildren<TWindow *>())
                delete w;
        }
        m_form.reset();
        DM = nullptr;
        m_dm.reset();
    }

    /// Triggers the menu entry and returns the window it opened, active; nullptr when none came.
    template <class TWindow>
    TWindow *open(QAction *entry, const QString &objectName)
    {
        m_form->show();
        entry->trigger();
        auto *w = m_form->findChild<TWindow *>(objectName);
        if (!w || !w->isVisible())
            return nullptr;
        if (!QXMakeActive(w))
            return nullptr;
        return w;
    }

    TMainForm *form() const { return m_form.get(); }

private:
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TMainForm> m_form;
};
