// The program block: brings the process up and takes it down.
#pragma once

#include <QString>

#include <functional>

/// The application title; the single-instance key is built from it.
inline const QString QXApplicationTitle = QStringLiteral("启晓收费管理系统");

struct TQXProgramOptions
{
    /// How long the splash window stays up at least, in milliseconds.
    int splashInterval = 3000;
    /// Called once the main window is made, before the login (measurements of the start).
    std::function<void()> mainWindowMade;
};

/// The program block on an existing QApplication: splash, data module, main window, About window,
/// login or first-run enrolment, message loop. Returns the process exit code.
int RunQXProgram(const TQXProgramOptions &options = TQXProgramOptions());
/// Loads Qt's own Chinese texts (standard buttons; file, colour, font and print dialogs) from the system's Qt
/// translations, whatever the desktop's language. False when they are not installed.
bool LoadQtChineseTranslation();
/// Makes the application object and runs the program block.
int RunQXCharge(int argc, char **argv, const TQXProgramOptions &options = TQXProgramOptions());

/// The SQL that counts the administrators.
inline const QString QXAdministratorCountSql = QStringLiteral("SELECT  Count(USE_ID) from SYS_USER_TABLE WHERE  SYS_USER ='是'");
