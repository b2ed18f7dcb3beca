// The program block.
#include "QXProgramUnit.h"

#include "QXLocaleUnit.h"

#include "AboutFormUnit.h"
#include "CreportFormUnit.h"
#include "DMUnit.h"
#include "QXDatabaseUnit.h"
#include "ExceptUnit.h"
#include "LogonFormUnit.h"
#include "EnrolFormUnit.h"
#include "MainFormUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "ShowFormUnit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <memory>

namespace {

/// Frees the global windows in the order the application would: the last made first.
struct TProgramObjects
{
    std::unique_ptr<TShowForm> splash;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<TAboutForm> about;

    ~TProgramObjects()
    {
        splash.reset();
        AboutForm = nullptr;
        about.reset();
        MainForm = nullptr;
        mainForm.reset();
        DM = nullptr;
        dm.reset();
    }
};

QString exceptionText(const std::exception &e)
{
    if (const auto *qx = dynamic_cast<const EQXException *>(&e))
        return qx->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

int RunQXProgram(const TQXProgramOptions &options)
{
    TProgramObjects objects;
    objects.splash = std::make_unique<TShowForm>();
    objects.splash->tmMainTimer->setInterval(options.splashInterval);
    objects.splash->show();
    objects.splash->raise();
    QCoreApplication::processEvents();

    QApplication::setApplicationDisplayName(QXApplicationTitle);

    objects.dm = std::make_unique<TDM>();
    DM = objects.dm.get();
    QXGuard([&] { objects.dm->DataModuleCreate(); });
    if (NoDatabase)
        return 1;

    // Errors that escape a handler are shown in Chinese from here on.
    InstallAppExceptionHandler();
    objects.mainForm = std::make_unique<TMainForm>();
    MainForm = objects.mainForm.get();
    if (options.mainWindowMade)
        options.mainWindowMade();
    // A second instance has said so and asked the first to come forward: it ends here, without
    // waiting for the splash or asking for a login.
    if (MainForm->Terminated)
        return 0;
    // The connection failed and has said why: nothing can be done without it.
    if (!IsQXDatabaseOpen())
        return 1;

    objects.about = std::make_unique<TAboutForm>();
    AboutForm = objects.about.get();

    objects.splash->WaitForTimer();
    objects.splash.reset();

    double administrators = 0;
    try {
        administrators = GetSqlNumber(QXDatabaseName, QXAdministratorCountSql);
    } catch (const std::exception &e) {
        // Without the user table nobody can be admitted: say why and end.
        ErrorBox(exceptionText(e));
        return 1;
    }

    const int result = administrators > 0 ? RunLogonForm() : RunEnrolForm();
    if (result != 1)
        return 0;
    MainForm->show();
    return QApplication::exec();
}

bool LoadQtChineseTranslation()
{
    // The application owns the translator, so it lives as long as the texts it translates.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int RunQXCharge(int argc, char **argv, const TQXProgramOptions &options)
{
    TQXChineseLocale locale;
    QApplication app(argc, argv);
    locale.Apply();
    LoadQtChineseTranslation();
    QApplication::setOrganizationName(QStringLiteral("QXSOFTWARE"));
    QApplication::setApplicationName(QStringLiteral("qxcharge"));
    // A template file named on the command line opens in the designer when it is created.
    SetReportDesignerArguments(QApplication::arguments().mid(1));
    return RunQXProgram(options);
}
