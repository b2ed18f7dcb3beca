// The window manager.
#include "QXMainUnit.h"

#include "QXConfigUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFormMessageUnit.h"
#include "QXFun.h"
#include "QXSingleInstanceUnit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>

// DataBaseName is taken from the global database name at construction.
TQXMain::TQXMain(QMainWindow *owner) : QObject(owner), m_owner(owner)
{
    DataBaseName = QXDatabaseName;
    // This object is already a child of the owner here, so a count above one means another manager
    // exists, and construction throws.
    if (owner && owner->findChildren<TQXMain *>(QString(), Qt::FindDirectChildrenOnly).size() > 1)
        throw EQXException(QStringLiteral("TQXMain"));
    setObjectName(QStringLiteral("QXMain"));
    // The windows post their notices to the main window; they arrive here queued.
    connect(&QXFormMessages(), &TQXFormMessages::HideFormMessage, this, &TQXMain::HideFormMessage);
    connect(&QXFormMessages(), &TQXFormMessages::ShowFormMessage, this, &TQXMain::ShowFormMessage);
    connect(&QXFormMessages(), &TQXFormMessages::CloseFormMessage, this, &TQXMain::CloseFormMessage);
}

TQXMain::~TQXMain() = default;

bool TQXMain::StartUp(const QString &title)
{
    // The single-instance helper is created once and reused by later StartUp calls.
    if (!m_instance) {
        m_instance = new TQXSingleInstance(title, this);
        connect(m_instance, &TQXSingleInstance::RaiseRequested, this, &TQXMain::RaiseRequested);
    }
    // When another instance holds the title, a warning is shown and false tells the caller to end.
    if (m_instance->Acquire())
        return true;
    WarningBoxWnd(nullptr, QStringLiteral("程序已经运行"));
    return false;
}

bool TQXMain::CheckBrowseRight(const QString &groupName, const QString &programName, const QString &userId) const
{
    const QVariant row = GetSqlRow(DataBaseName,
                                   QStringLiteral("SELECT R.BROWSE_RIGHT FROM SYS_RIGHT_TABLE R "
                                                  "JOIN SYS_COMPOSE_TABLE C ON C.COMPOSE_ID = R.COMPOSE_ID "
                                                  "JOIN SYS_PROGRAM_TABLE P ON P.COMPOSE_ID = R.COMPOSE_ID AND P.PROGRAM_ID = R.PROGRAM_ID "
                                                  "WHERE C.COMPOSE_NAME = ? AND P.PROGRAM_NAME = ? AND R.USE_ID = ?"),
                                   {groupName, programName, userId});
    // The right is granted only when the stored value equals "是"; any other value denies.
    return row.toString() == QStringLiteral("是");
}

int TQXMain::indexOf(QWidget *window) const
{
    // Entries are matched on the stored key pointer, and -1 means the window is not listed.
    for (int i = 0; i < m_children.size(); ++i)
        if (m_children.at(i).key == window)
            return i;
    return -1;
}

void TQXMain::removeAt(int index)
{
    Child c = m_children.takeAt(index);
    if (c.menuItem) {
        if (WindowMenu)
            WindowMenu->removeAction(c.menuItem);
        // The menu item is removed at once but deleted later, through deleteLater.
        c.menuItem->deleteLater();
    }
    updateWindowMenu();
}

void TQXMain::updateWindowMenu()
{
    if (!WindowMenu)
        return;
    QAction *menuAction = WindowMenu->menuAction();
    // The window menu is hidden and its caption blanked whenever no window is listed.
    if (m_children.isEmpty()) {
        menuAction->setText(QString());
        menuAction->setVisible(false);
    } else {
        menuAction->setText(QStringLiteral("打开的窗口"));
        menuAction->setVisible(true);
    }
}

bool TQXMain::ActivateChild(const QString &formName)
{
    // Because RegisterChild prepends, the newest window of that name is found first.
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children.at(i).formName != formName)
            continue;
        QWidget *w = m_children.at(i).window;
        // A listed entry whose window is null is dropped, and false is returned as if none were
        // listed.
        if (!w) {
            removeAt(i);
            return false;
        }
        // A minimized window is restored; otherwise it is just shown, then raised and activated.
        if (w->isMinimized())
            w->showNormal();
        else
            w->show();
        w->raise();
        w->activateWindow();
        return true;
    }
    return false;
}

void TQXMain::RegisterChild(const QString &formName, QWidget *window, std::function<void()> onClick, const QString &caption)
{
    Child c;
    c.formName = formName;
    c.window = window;
    // The key keeps the window pointer for matching the hide, show and close notices.
    c.key = window;
    if (WindowMenu) {
        c.menuItem = WindowMenu->addAction(caption);
        // The click handler runs inside QXGuard.
        if (onClick)
            connect(c.menuItem, &QAction::triggered, this, [onClick] { QXGuard(onClick); });
    }
    // New windows go to the front, so ChildNames lists the newest first.
    m_children.prepend(c);
    updateWindowMenu();
}

void TQXMain::HideFormMessage(QWidget *window)
{
    const int i = indexOf(window);
    if (i >= 0)
        m_children[i].visible = false;
}

void TQXMain::ShowFormMessage(QWidget *window)
{
    const int i = indexOf(window);
    if (i >= 0)
        m_children[i].visible = true;
}

void TQXMain::CloseFormMessage(QWidget *window)
{
    const int i = indexOf(window);
    if (i < 0)
        return;
    // Closing any listed window clears MaintenanceOpen, whichever window it was.
    MaintenanceOpen = false;
    removeAt(i);
}

QStringList TQXMain::ChildNames() const
{
    QStringList l;
    for (const Child &c : m_children)
        l << c.formName;
    return l;
}

bool TQXMain::IsChildVisible(const QString &formName) const
{
    for (const Child &c : m_children)
        if (c.formName == formName)
            return c.visible;
    return false;
}

bool TQXMain::CanCloseMain()
{
    // Any live listed window refuses the exit, not only the newest: a newer one gone without its
    // close notice must not let the program end under an older open window.
    for (int i = m_children.size() - 1; i >= 0; --i)
        if (!m_children.at(i).window)
            removeAt(i);
    if (!m_children.isEmpty()) {
        WarningBoxWnd(nullptr, QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
        return false;
    }
    return true;
}

QString TQXMain::GetBackgroundPicture() const
{
    // ImageFile is the settings key. With an empty key no picture is read, chosen or cleared.
    if (ImageFile.isEmpty())
        return QString();
    const QString path = QXOpenSettings()->value(ImageFile).toString();
    // A stored path is returned only while it still names an existing file.
    return (!path.isEmpty() && QFileInfo(path).isFile()) ? path : QString();
}

QString TQXMain::ChooseBackgroundPicture()
{
    if (ImageFile.isEmpty())
        return QString();
    QFileDialog dialog(m_owner);
    dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The case variants are listed because the filter patterns may be matched case-sensitively on
    // some platforms.
    dialog.setNameFilter(QStringLiteral("BMP,JPG,JPEG (*.bmp *.jpg *.jpeg *.Bmp *.JPG *.JPEG)"));
    // Cancelling or selecting nothing returns empty and leaves the stored setting untouched.
    if (QXExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString file = dialog.selectedFiles().first();
    if (!QFileInfo(file).isFile()) {
        WarningBoxWnd(nullptr, QStringLiteral("图像文件不存在"));
        return QString();
    }
    // The absolute path is stored so later reads do not depend on the working directory.
    const QString full = QFileInfo(file).absoluteFilePath();
    QXOpenSettings()->setValue(ImageFile, full);
    return full;
}

void TQXMain::ClearBackgroundPicture()
{
    if (!ImageFile.isEmpty())
        QXOpenSettings()->remove(ImageFile);
}
