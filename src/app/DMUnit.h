// The data module: checks the alias of the data directory and owns the one database connection.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class TFolderLock;

/// The help text shown when the database alias is missing (two paragraphs joined by LF CR).
QString NoDatabaseHelpText();

class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    /// The alias of the data directory.
    QString AliasName = QStringLiteral("VavevaZuro");

    /// Tests the alias; when it is missing (or names no database) shows the help text and sets NoDatabase.
    void DataModuleCreate();
    /// Closes the connection.
    void DataModuleDestroy();
    /// Locks the alias's folder against other processes for as long as the data module has it, finishes or undoes
    /// a restore waiting for its first start, then opens the connection on the folder; throws EQXDatabaseError
    /// when it cannot. When another process works on the folder it says so and stops (EQXAbort), touching nothing.
    void Connect();
    /// The alias's folder, links resolved: as Connect resolved it, once it ran.
    QString DataDirectory() const;

private:
    std::unique_ptr<TFolderLock> m_lock;
    QString m_dataDir;
};

extern TDM *DM;
