// qxinstall: makes a data directory from the shipped tables and names it by the alias.
//   qxinstall [--if-missing] [DIR]
// With --if-missing an existing data directory is kept (only the shipped templates it lacks are added).
#include "QXConfigUnit.h"
#include "QXDiskUnit.h"
#include "QXInstallUnit.h"
#include "QXLocaleUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    KeepCNumberLocale();
    QCoreApplication::setOrganizationName(QStringLiteral("QXSOFTWARE"));
    QCoreApplication::setApplicationName(QStringLiteral("qxcharge"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    const bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(QLatin1Char('-')))) {
        err << "usage: qxinstall [--if-missing] [DIR]\n";
        return 2;
    }
    QString error;
    // A data directory made by an earlier release gets the templates its catalogue names.
    const auto keepExisting = [&](const QString &named) {
        // Resolved once, as the program does: the folder locked is the one whose templates are written.
        const QString dir = ResolvedPath(named);
        // A running program holds the folder; the templates wait for a run of this without it.
        const TFolderLock lock(DataDirectoryLockFolder(dir));
        if (!lock.held())
            err << "the data directory is in use; its templates stay as they are: " << dir << "\n";
        else if (QFileInfo(QDir(dir).filePath(QXDatabaseFileName)).isFile() && !InstallShippedTemplates(dir, &error)) {
            err << error << "\n";
            return 1;
        }
        out << "data directory: " << dir << "\n";
        return 0;
    };
    if (ifMissing && IsAlias(QXAliasName))
        return keepExisting(AliasPath(QXAliasName));
    const QString dir = QDir::cleanPath(QDir::current().absoluteFilePath(args.isEmpty() ? DefaultDataDirectory() : args.first()));
    if (ifMissing && QFileInfo(QDir(dir).filePath(QXDatabaseFileName)).isFile()) {
        if (!WriteAlias(QXAliasName, dir, &error)) {
            err << error << "\n";
            return 1;
        }
        return keepExisting(dir);
    }
    if (!InstallDataDirectory(dir, &error)) {
        err << error << "\n";
        return 1;
    }
    out << "data directory: " << dir << "\n";
    return 0;
}
