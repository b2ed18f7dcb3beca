// The data module.
#include "DMUnit.h"

#include "BackupDataUnit.h"
#include "QXConfigUnit.h"
#include "QXDatabaseUnit.h"
#include "QXDiskUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXInstallUnit.h"

#include <QDir>
#include <QFileInfo>

TDM *DM = nullptr;

QString NoDatabaseHelpText()
{
    return QStringLiteral("1.没有找到软件设置的数据库连接参数，如果操作系统是Window7 或 以上的操作系统，用鼠标右键点桌面软件图标，"
                          "在弹出的菜单里点属性，点兼容方式，把 以管理员身份运行此软件 打勾,然后重新打开软件。")
        + QStringLiteral("\n\r")
        + QStringLiteral("2.如果打勾后还提示此信息，或者是XP操作系统提示此信息，就要重新安装软件，如果有录入的数据，"
                         "不要卸载和删除以前装的软件，换个盘重新安装，不要覆盖以前的软件，安装好后用最新的数据备份恢复数据");
}

TDM::TDM(QObject *parent) : QObject(parent) {}

TDM::~TDM()
{
    DataModuleDestroy();
}

QString TDM::DataDirectory() const
{
    return m_dataDir.isEmpty() ? ResolvedPath(AliasPath(AliasName)) : m_dataDir;
}

void TDM::DataModuleCreate()
{
    const QString dir = IsAlias(AliasName) ? DataDirectory() : QString();
    // A set alias whose folder or database is gone counts as missing: never make an empty database over a lost one.
    // A restore cut short in its swap may have moved the database aside: the connection puts it back.
    const bool present = !dir.isEmpty()
                         && (QFileInfo(QDir(dir).filePath(QXDatabaseFileName)).isFile() || IsRestorePending(dir));
    if (!present) {
        WarningBox(NoDatabaseHelpText());
        NoDatabase = true;
    }
}

void TDM::DataModuleDestroy()
{
    CloseQXDatabase();
    // Only while the data is this program's: a start that found it in use holds no lock by now.
    if (m_lock && m_lock->held())
        RemoveAttachmentLeftovers(m_dataDir);
    m_lock.reset();
}

void TDM::Connect()
{
    // The folder as the system reaches it, resolved once: the lock, the restore's folders beside it and the
    // connection all name that one, whatever path the alias takes and whatever a link does meanwhile.
    m_dataDir.clear();
    const QString dir = DataDirectory();
    m_dataDir = dir;
    // One process at a time works on a data folder: a second one would find the first one's restore half done.
    m_lock = std::make_unique<TFolderLock>(DataDirectoryLockFolder(dir));
    // A connection made before is made again; while it is open its database counts as held.
    CloseQXDatabase();
    // Decided before anything else looks at the data: the other process may let go meanwhile, and a restore it
    // leaves behind is then settled by a start that goes on, with its message on the screen.
    const bool held = m_lock->held();
    const TPendingRestore pending = held ? FinishPendingRestore(dir) : TPendingRestore::Busy;
    if (pending == TPendingRestore::Busy) {
        m_lock.reset();
        WarningBox(DataInUseText(dir));
        throw EQXAbort();
    }
    // The first start after a restore opens the restored data once; data it cannot open gives way to the data
    // from before the restore.
    const QString said = PendingRestoreText(pending, dir);
    if (!said.isEmpty())
        WarningBox(said);
    OpenQXDatabase(dir);
}
