// The main window of a fresh installation with an administrator logged in, as the administration tests
// reach their windows through it.
#pragma once

#include "DMUnit.h"
#include "MainFormUnit.h"
#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QtTest>

#include <memory>

class TAdminFixture
{
public:
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;

    /// A fresh installation, the database not yet open (a test may change the file first).
    bool init()
    {
        env = std::make_unique<TQXTestEnvironment>(false);
        return env->isValid();
    }

    /// The data module and the main window; administrator A01 "管理员" logged in; the clock at 2024-05-01 12:30.
    void makeMainForm()
    {
        dm = std::make_unique<TDM>();
        DM = dm.get();
        dm->DataModuleCreate();
        form = std::make_unique<TMainForm>();
        QVERIFY(IsQXDatabaseOpen());
        QVERIFY(WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                        "VALUES ('A01', '管理员', NULL, '是', '有效')"));
        CurrentUserID = QStringLiteral("A01");
        CurrentUserName = QStringLiteral("管理员");
        IsAdministrator = true;
        TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(12, 30)));
        RefreshWorkDate();
    }

    /// The main window and the data module go; the boxes that came unexpected or never came are returned.
    QStringList cleanup()
    {
        form.reset();
        DM = nullptr;
        dm.reset();
        TQXClock::reset();
        const QStringList failures = env ? env->dialogs().failures() : QStringList();
        env.reset();
        return failures;
    }
};
