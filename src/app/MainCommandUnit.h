// The main window's command table: for each menu entry its guards, its rights test with the refusal
// text, and the window it opens. Windows plug in by registering a factory under their form name; an
// entry whose window is not there yet says so instead of opening it.
#pragma once

#include "QXFun.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

enum class TCommandKind {
    Window,            // a window opened once, listed by the window manager
    Backup,            // the backup command
    Restore,           // the restore command
    DeleteOldData,     // the modal old-data deletion window
    Repair,            // the modal table repair window
    NumberingOptions,  // the modal numbering options
    InputMethod,       // the modal input-method chooser
    BackgroundPicture, // the background picture choice
    WindowColour,      // the desk colour
    Exit,              // closes the main window
    Help,              // opens the help file
    About              // the About window
};

enum class TCommandRight { None, Browse, Administrator };

struct TMainCommand
{
    QString name;     // component name of the menu entry
    TCommandKind kind = TCommandKind::Window;
    QString formName; // name under which the window is listed and its factory registered
    bool maintenanceGuard = false;
    TCommandRight right = TCommandRight::None;
    std::function<QString()> groupName;   // rights test: program group ...
    std::function<QString()> programName; // ... and program, read when the command runs
    std::function<QString()> refusalName; // the name in the rights refusal
};

/// Every menu command of the main window, in menu order.
const QList<TMainCommand> &MainCommands();
/// The command of a menu entry; nullptr for an unknown name.
const TMainCommand *FindMainCommand(const QString &name);

/// Makes a window with the main window as owner. A listed window is also shown and returned
/// (nullptr when it could not be shown); a modal one is returned unshown (a QDialog).
using TChildFormFactory = std::function<QWidget *(QWidget *owner)>;
/// Registers (or, with an empty factory, removes) the window of a form name.
void SetChildFormFactory(const QString &formName, TChildFormFactory factory);
TChildFormFactory ChildFormFactory(const QString &formName);

/// "您没有在程序"name"中的权限".
QString RightsRefusalText(const QString &programName);

/// What the command decisions look at.
struct TCommandContext
{
    bool maintenanceOpen = false;
    int openWindows = 0;
    bool administrator = false;
    /// A restore of this run waits for the program to start again.
    bool restartPending = false;
    std::function<bool(const QString &group, const QString &program)> browseRight;
};

/// A refusal: its text, and whether the box is owned by the application window (else a plain box).
struct TCommandRefusal
{
    QString text;
    bool ownedByApplication = true;
};

/// The refusals that come before a window is brought forward or made: the maintenance guard and
/// the open-windows and administrator checks of the maintenance commands, in their order.
std::optional<TCommandRefusal> GuardRefusal(const TMainCommand &command, const TCommandContext &context);
/// The rights test of the command.
std::optional<TCommandRefusal> RightRefusal(const TMainCommand &command, const TCommandContext &context);
