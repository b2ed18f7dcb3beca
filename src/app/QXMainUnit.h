// The window manager of the main window: the list of open top-level windows and its Window menu,
// the child windows' hide/show/close notices, the browse right, the exit guard, single instance
// and the background picture.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMainWindow;
class QMenu;
class QAction;
class QWidget;
class TQXSingleInstance;

class TQXMain : public QObject
{
    Q_OBJECT
public:
    /// One per main window; a second on the same owner throws EQXException("TQXMain").
    explicit TQXMain(QMainWindow *owner);
    ~TQXMain() override;

    QString DataBaseName;
    /// The menu that lists the open windows (the main window's fifth top-level menu).
    QMenu *WindowMenu = nullptr;
    /// Name of the registry value that holds the background picture's path.
    QString ImageFile = QStringLiteral("QXCharge");
    /// Set by the main window while its modal old-data deletion window is open.
    bool MaintenanceOpen = false;

    /// Runs the single-instance check with the application title. False when another instance
    /// runs: "程序已经运行" has been shown, the first instance asked to come forward.
    bool StartUp(const QString &title);

    /// True when the user holds the browse right of the program.
    bool CheckBrowseRight(const QString &groupName, const QString &programName, const QString &userId) const;
    /// Brings the open window of that name forward; false when none is open (a window gone
    /// without its close notice is dropped from the list then).
    bool ActivateChild(const QString &formName);
    /// Lists a window opened from the main window, newest first, with its Window-menu item.
    void RegisterChild(const QString &formName, QWidget *window, std::function<void()> onClick, const QString &caption);

    /// The stored picture path, '' when none or the file is missing.
    QString GetBackgroundPicture() const;
    /// Lets the user pick a picture and stores its path; '' when cancelled or refused.
    QString ChooseBackgroundPicture();
    void ClearBackgroundPicture();

    /// The exit guard: false, after the refusal, while a listed window is still open.
    bool CanCloseMain();

    int ChildCount() const { return m_children.size(); }
    QStringList ChildNames() const;
    bool IsChildVisible(const QString &formName) const;

public slots:
    void HideFormMessage(QWidget *window);
    void ShowFormMessage(QWidget *window);
    void CloseFormMessage(QWidget *window);

signals:
    /// A second start asked this instance to come forward.
    void RaiseRequested();

private:
    struct Child
    {
        QString formName;
        QPointer<QWidget> window;
        QWidget *key = nullptr;
        bool visible = true;
        QAction *menuItem = nullptr;
    };
    int indexOf(QWidget *window) const;
    void removeAt(int index);
    void updateWindowMenu();

    QMainWindow *m_owner;
    QList<Child> m_children; // newest first
    TQXSingleInstance *m_instance = nullptr;
};
