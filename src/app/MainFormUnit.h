// The main window: menus, tool bar, desk icons and status bar; every top-level window of the system is
// opened from here through the window manager, under the rights of the logged-in user.
#pragma once

#include <QMainWindow>

class TQXMain;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    /// Runs the create handler: connects the database, reads the settings, ensures a single instance.
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    /// Set when the create handler found another running instance: the program is to end.
    bool Terminated = false;

    // Menu
    QMenu *N23 = nullptr;
    QAction *N13 = nullptr, *N17 = nullptr, *N102 = nullptr, *N46 = nullptr;
    QMenu *N22 = nullptr;
    QAction *N14 = nullptr, *N24 = nullptr, *N27 = nullptr, *N26 = nullptr, *N11 = nullptr;
    QMenu *SYSMENU = nullptr;
    QAction *USERMENU = nullptr, *CHANGEPASSWORDMENU = nullptr, *N3 = nullptr, *N54 = nullptr, *N6 = nullptr,
            *N15 = nullptr, *N35 = nullptr, *N5 = nullptr, *N44 = nullptr, *N19 = nullptr, *EXITMENU = nullptr;
    QMenu *N9 = nullptr;
    QAction *F11 = nullptr, *N2 = nullptr;
    QMenu *N7 = nullptr;

    // Tool bar
    QToolBar *ToolBar1 = nullptr;
    QToolButton *ToolButton2 = nullptr, *ToolButton1 = nullptr, *ToolButton11 = nullptr, *ToolButton9 = nullptr,
                *ToolButton3 = nullptr;

    // Desk
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QWidget *PanelShow = nullptr;
    QFrame *PanelArchives = nullptr;
    QLabel *Image17 = nullptr, *Label27 = nullptr, *Image22 = nullptr, *Label43 = nullptr, *Image2 = nullptr,
           *Label12 = nullptr, *Image20 = nullptr, *Label45 = nullptr;
    QLabel *Label4 = nullptr, *Label6 = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;

    // Status bar and timer
    QStatusBar *QXStatusBar = nullptr;
    QLabel *StatusPanel0 = nullptr, *StatusPanel1 = nullptr;
    QTimer *Timer = nullptr;

    TQXMain *QXMain = nullptr;

    /// Runs a menu entry's command, as its click does (tool buttons and desk controls come here too).
    void RunCommand(const QString &menuName);
    /// The menu entry of that component name.
    QAction *MenuEntry(const QString &menuName) const;

    /// Backup and restore of the data directory.
    void BackupData();
    void RestoreData();

    /// The category and item entries of the menu and desk take the window captions of the two terms.
    void ApplyTermCaptions();

    /// The date text of the status bar: "YYYY年MM月DD日".
    static QString StatusDateText();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createComponents();
    QAction *addEntry(QMenu *menu, const QString &name, const QString &caption);
    QLabel *addDeskIcon(const QString &name, const QString &glyph, int left, int top, const QString &runs);
    QLabel *addDeskCaption(const QString &name, const QString &caption, int left, int top, const QString &runs, bool lower);
    void setDeskColour(const QColor &colour);
    void centreDesk();
    void openWindow(const QString &menuName, const QString &formName);
    int runModal(const QString &formName);

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void TimerTimer();
    void ShowBackgroundPicture(const QString &path);
    void SetBackgroundPicture();
    void SetInputMethod();
    void ChangeWindowColour();
    void OpenHelpFile();
};

extern TMainForm *MainForm;
