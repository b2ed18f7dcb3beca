// The data module: checks the alias of the data directory and owns the one database connection.
#pragma once

#include <QObject>
#include <QString>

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
    /// Finishes or undoes a restore waiting for its first start, then opens the connection on the alias's
    /// folder; throws EQXDatabaseError when it cannot.
    void Connect();
    /// The alias's folder.
    QString DataDirectory() const;
};

extern TDM *DM;
