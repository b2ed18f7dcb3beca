// Locales for tests.
#include "QXLocaleTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

namespace {

// The glibc variable that names an extra folder in which setlocale looks for compiled locales.
const char LocPath[] = "LOCPATH";

// One private folder for the locales this process makes, each made once.
QTemporaryDir *privateLocales()
{
    // Made on the first call and kept until the process ends, so a locale built once is found by
    // later objects; if the folder could not be made, every call returns null.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir)
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qx-locales-XXXXXX"));
    return dir->isValid() ? dir.get() : nullptr;
}

// Puts a variable back as it was: reset to its old value, or unset when it had none.
void restoreVariable(const char *variable, bool had, const QByteArray &value)
{
    if (had)
        qputenv(variable, value);
    else
        qunsetenv(variable);
}

} // namespace

TQXCLocale::TQXCLocale(const QByteArray &name)
    : m_name(name), m_before(std::setlocale(LC_ALL, nullptr)), m_oldLcAll(qgetenv("LC_ALL")),
      m_oldLocPath(qgetenv(LocPath)), m_hadLcAll(qEnvironmentVariableIsSet("LC_ALL")),
      m_hadLocPath(qEnvironmentVariableIsSet(LocPath))
{
    // The machine's own locale is used when the C library takes the name as it is; only otherwise
    // is one built.
    if (std::setlocale(LC_ALL, name.constData())) {
        m_valid = true;
        return;
    }
    QTemporaryDir *dir = privateLocales();
    if (!dir) {
        m_error = QStringLiteral("no private folder for the locale %1").arg(QString::fromLatin1(name));
        return;
    }
    m_folder = QFile::encodeName(dir->path());
    const QString target = dir->filePath(QString::fromLatin1(name));
    if (!QFileInfo::exists(target)) {
        // "ps_AF.UTF-8": the source ps_AF in the character map UTF-8.
        const qsizetype dot = name.indexOf('.');
        const QString source = QString::fromLatin1(name.left(dot));
        // A name without a dot, as "de_DE", gives the source de_DE (left(-1) keeps the whole name)
        // and the UTF-8 character map.
        const QString charmap = dot < 0 ? QStringLiteral("UTF-8") : QString::fromLatin1(name.mid(dot + 1));
        QProcess localedef;
        localedef.setProcessChannelMode(QProcess::MergedChannels);
        localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), source, QStringLiteral("-f"), charmap, target});
        // The exit code is not looked at: a normal exit that leaves the target folder in place
        // counts as success.
        if (!localedef.waitForFinished(120000) || localedef.exitStatus() != QProcess::NormalExit
            || !QFileInfo::exists(target)) {
            m_error = QStringLiteral("the machine has no locale %1, and localedef could not make it (Debian's package "
                                     "locales holds its source): %2 %3")
                          .arg(QString::fromLatin1(name), localedef.errorString(),
                               QString::fromLocal8Bit(localedef.readAll()));
            return;
        }
    }
    // LOCPATH is set only for this one setlocale call and put back at once; the environment keeps
    // it only after putInEnvironment().
    qputenv(LocPath, m_folder);
    const bool set = std::setlocale(LC_ALL, name.constData()) != nullptr;
    restoreVariable(LocPath, m_hadLocPath, m_oldLocPath);
    if (!set) {
        m_error = QStringLiteral("the C library does not take the locale %1 made in %2")
                      .arg(QString::fromLatin1(name), dir->path());
        return;
    }
    m_valid = true;
}

TQXCLocale::~TQXCLocale()
{
    // The variables are undone only when putInEnvironment() set them; the C locale from before
    // always comes back, also when construction failed.
    if (m_environment) {
        restoreVariable("LC_ALL", m_hadLcAll, m_oldLcAll);
        restoreVariable(LocPath, m_hadLocPath, m_oldLocPath);
    }
    std::setlocale(LC_ALL, m_before.constData());
}

void TQXCLocale::putInEnvironment()
{
    m_environment = true;
    qputenv("LC_ALL", m_name);
    // A locale from the machine leaves m_folder empty, so LOCPATH stays untouched.
    if (!m_folder.isEmpty())
        qputenv(LocPath, m_folder);
}

QProcessEnvironment QXFixedLocaleEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Under POSIX rules LC_ALL takes precedence over each LC_* variable and over LANG; LANG is set
    // to the same value as well.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

void QXAddForeignNumericLocaleRows()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("decimalPoint");
    QTest::newRow("ps_AF, a point of two bytes") << QByteArray("ps_AF.UTF-8") << QByteArray("\xd9\xab");
    QTest::newRow("de_DE, a comma") << QByteArray("de_DE.UTF-8") << QByteArray(",");
}
