// The program block.
#include "QXProgramUnit.h"

#include "DMUnit.h"
#include "ExceptUnit.h"
#include "MainFormUnit.h"
#include "QXMainUnit.h"
#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

int RunQXCharge(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QXSOFTWARE"));
    QApplication::setApplicationName(QStringLiteral("qxcharge"));
    QApplication::setApplicationDisplayName(QStringLiteral("启晓收费管理系统"));
    WorkDate = TQXClock::today().toString(QStringLiteral("yyyy-MM-dd"));

    TDM dm;
    DM = &dm;
    dm.DataModuleCreate();
    if (NoDatabase) {
        DM = nullptr;
        return 1;
    }
    TMainForm mainForm;
    InstallAppExceptionHandler();
    // The single-instance check comes before the connection: the first instance holds the
    // database exclusively, so a second one could not even open it.
    if (!mainForm.QXMain->StartUp(QStringLiteral("启晓收费管理系统"))) {
        DM = nullptr;
        return 0;
    }
    bool connected = QXGuard([&] {
        dm.Connect();
        DatabaseDir = QDir::cleanPath(dm.DataDirectory());
        InstallDir = QFileInfo(DatabaseDir).path();
        TempDir = QDir::tempPath() + QLatin1Char('/');
    });
    if (!connected) {
        DM = nullptr;
        return 1;
    }
    mainForm.show();
    const int rc = app.exec();
    DM = nullptr;
    return rc;
}
