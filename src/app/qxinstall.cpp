// qxinstall: makes a data directory from the shipped tables and names it by the alias.
//   qxinstall [--if-missing] [DIR]
// With --if-missing nothing is done when the alias is already set.
#include "QXConfigUnit.h"
#include "QXInstallUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    if (ifMissing && IsAlias(QXAliasName)) {
        out << "data directory: " << AliasPath(QXAliasName) << "\n";
        return 0;
    }
    const QString dir = QDir::cleanPath(QDir::current().absoluteFilePath(args.isEmpty() ? DefaultDataDirectory() : args.first()));
    QString error;
    if (ifMissing && QFileInfo(QDir(dir).filePath(QXDatabaseFileName)).isFile()) {
        if (!WriteAlias(QXAliasName, dir, &error)) {
            err << error << "\n";
            return 1;
        }
        out << "data directory: " << dir << "\n";
        return 0;
    }
    if (!InstallDataDirectory(dir, &error)) {
        err << error << "\n";
        return 1;
    }
    out << "data directory: " << dir << "\n";
    return 0;
}
