// The program's start on an installation whose attachment folder holds 20,000 stored copies, beside one whose
// attachment folder is empty, measured three ways: the data module's start alone (TDM::Connect: folder lock,
// pending-restore sweep, connection); the program's own start (offscreen, up to its login) from the first line of
// main() to the main window made; and the same from the moment the program is launched, its loading included.
// Each start runs in a fresh child process, so its peak memory is its own.
// Usage: bench_DMUnit [runs of each case, default 15]
#include "DMUnit.h"
#include "MainFormUnit.h"
#include "QXConfigUnit.h"
#include "QXDatabaseUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFunData.h"
#include "QXInstallUnit.h"
#include "QXMainUnit.h"
#include "QXProgramUnit.h"
#include "QXSingleInstanceUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

const int CopyCount = 20000;
// The environment variable that makes a child of a run, and what it measures.
const char *const MeasureVariable = "QX_BENCH_START";

enum TMeasure { MeasureConnect, MeasureWindow, MeasureCount };
const char *const MeasureArguments[MeasureCount] = {"connect", "window"};
const char *const MeasureTitles[MeasureCount] = {"data module's Connect",
                                                  "whole start, main() to main window made (offscreen)"};

// Names the sweep removes: what an interrupted write-over leaves (QTemporaryFile's ".qx-XXXXXX").
const QStringList Leftovers = {QStringLiteral(".qx-a1B2c3"), QStringLiteral(".qx-000000"), QStringLiteral(".qx-ZzZzZz"),
                               QStringLiteral(".qx-q7w8e9"), QStringLiteral(".qx-Bench1")};

// A start that asks anything (folder in use, a restore to report, no database, a second instance, the backup
// question, a login) is not the start being measured.
class TCountingDialogs : public TQXDialogService
{
public:
    int shown = 0;
    QMessageBox::StandardButton messageBox(const TQXBoxRequest &request) override
    {
        ++shown;
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    }
    int execDialog(QDialog *d) override
    {
        ++shown;
        std::fprintf(stderr, "dialog: %s\n", d ? qPrintable(d->objectName()) : "");
        return 0;
    }
};

// The system's monotonic clock, the same in every process of the machine.
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A child's figures on stdout: time (ns), peak resident size (KiB) at the end of what it measures, and the moment
// (monotonic ns) it ended.
void report(qint64 ns)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %ld %lld\n", static_cast<long long>(ns), usage.ru_maxrss, static_cast<long long>(monotonicNs()));
}

// The child of the first measure: the data module's start alone.
int startConnect(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TCountingDialogs dialogs;
    SetQXDialogService(&dialogs);
    TDM dm;
    QElapsedTimer t;
    t.start();
    try {
        dm.Connect();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "start failed: %s\n", e.what());
        return 1;
    }
    const qint64 ns = t.nsecsElapsed();
    if (dialogs.shown != 0)
        return 1;
    report(ns);
    dm.DataModuleDestroy();
    SetQXDialogService(nullptr);
    return 0;
}

// The child of the second measure: the program's own start (RunQXCharge, without arguments as a user starts it),
// timed when the main window is made. The first-run enrolment that follows would wait for the user: it is the one
// window this start may ask for, and refused, it ends the program. `sinceMain` started on main()'s first line.
int startWindow(const QElapsedTimer &sinceMain)
{
    TCountingDialogs dialogs;
    SetQXDialogService(&dialogs);
    bool made = false;
    TQXProgramOptions options;
    options.splashInterval = 0;
    options.mainWindowMade = [&] {
        const qint64 ns = sinceMain.nsecsElapsed();
        if (MainForm->Terminated || !IsQXDatabaseOpen() || dialogs.shown != 0)
            return;
        // The run counts only when this start held the single-instance lock itself, not when it went on without one.
        const auto *instance = MainForm->QXMain->findChild<TQXSingleInstance *>();
        if (!instance || !instance->IsHolder()) {
            std::fprintf(stderr, "the single-instance check did not hold its lock\n");
            return;
        }
        report(ns);
        made = true;
    };
    char name[] = "bench_DMUnit";
    char *args[] = {name, nullptr};
    int count = 1;
    RunQXCharge(count, args, options);
    SetQXDialogService(nullptr);
    return made && dialogs.shown == 1 ? 0 : 1;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct TCase
{
    const char *name;
    QString config;
    QString dataDir;
    QString attachments;
    QList<double> seconds[MeasureCount];
    QList<double> mib[MeasureCount];
    // Of the whole start: from the moment the child was launched.
    QList<double> launched;
};

// An installation made as the installer makes it, with its alias in the case's own settings; the automatic
// backup is switched off as the tests switch it off, so the main window asks nothing at its showing.
bool makeCase(TCase &c, const QString &root)
{
    c.config = QDir(root).filePath(QStringLiteral("config"));
    c.dataDir = QDir(root).filePath(QStringLiteral("install/data"));
    c.attachments = QDir(root).filePath(QStringLiteral("install/DataFile"));
    QString error;
    if (!CreateDataDirectory(c.dataDir, &error)) {
        std::fprintf(stderr, "cannot make the data folder: %s\n", qPrintable(error));
        return false;
    }
    qputenv("QXCHARGE_CONFIG_DIR", c.config.toLocal8Bit());
    if (!WriteAlias(QXAliasName, c.dataDir, &error) || !QDir(c.attachments).exists())
        return false;
    try {
        OpenQXDatabase(c.dataDir);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot open the database: %s\n", e.what());
        return false;
    }
    const bool written = WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是"));
    CloseQXDatabase();
    return written;
}

// Stored copies named as the four attachment members name them: their id letter and twelve digits.
bool fillCopies(const QString &folder)
{
    const char letters[] = {'F', 'G', 'H', 'I'};
    for (int i = 0; i < CopyCount; ++i) {
        const QString id = QLatin1Char(letters[i % 4]) + QString::number(240501000000LL + i);
        const QByteArray bytes = "copy " + id.toLatin1() + ' ' + QByteArray(64 + (i * 37) % 1900, 'x');
        if (!writeFile(QDir(folder).filePath(id), bytes))
            return false;
    }
    return true;
}

bool putLeftovers(const QString &folder)
{
    for (const QString &n : Leftovers) {
        if (!writeFile(QDir(folder).filePath(n), "half written"))
            return false;
    }
    return true;
}

// One start in a child; false when it failed or the sweep left work undone.
bool runStart(TCase &c, TMeasure measure, bool withLeftovers, bool record)
{
    if (withLeftovers && !putLeftovers(c.attachments))
        return false;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QXCHARGE_CONFIG_DIR"), c.config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(MeasureVariable), QString::fromLatin1(MeasureArguments[measure]));
    child.setProcessEnvironment(env);
    const qint64 launchedAt = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    // Qt's notes of every start (no runtime folder, the offscreen platform's limits) would bury the figures:
    // what the child said is shown only when its start failed.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s%s, %s: the start failed\n", child.readAllStandardError().constData(), c.name,
                     MeasureArguments[measure]);
        return false;
    }
    // The figures are the last line: anything the start prints comes before them.
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (figures.size() != 3)
        return false;
    for (const QString &n : Leftovers) {
        if (QFile::exists(QDir(c.attachments).filePath(n))) {
            std::fprintf(stderr, "%s, %s: leftover %s not removed\n", c.name, MeasureArguments[measure], qPrintable(n));
            return false;
        }
    }
    if (record) {
        c.seconds[measure] << figures.at(0).toDouble() / 1e9;
        c.mib[measure] << figures.at(1).toDouble() / 1024.0;
        if (measure == MeasureWindow)
            c.launched << double(figures.at(2).toLongLong() - launchedAt) / 1e9;
    }
    return true;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2.0;
}

int runParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;

    QTemporaryDir tmp;
    // Anything the set-up reads or writes of settings stays in the temporary folder.
    qputenv("QXCHARGE_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
    // A box during the set-up fails it instead of needing a screen.
    TCountingDialogs dialogs;
    SetQXDialogService(&dialogs);
    TCase none{"no copies", {}, {}, {}, {}, {}, {}};
    TCase many{"20000 copies", {}, {}, {}, {}, {}, {}};
    const bool made = makeCase(none, tmp.filePath(QStringLiteral("none")))
                      && makeCase(many, tmp.filePath(QStringLiteral("many"))) && fillCopies(many.attachments);
    SetQXDialogService(nullptr);
    if (!made || dialogs.shown != 0) {
        std::fprintf(stderr, "cannot set up the installations\n");
        return 1;
    }

    // The warm-up start of each case brings its folders and the libraries into the file cache; the measures
    // alternate run by run, so a change in the machine's load falls on both alike.
    for (int m = 0; m < MeasureCount; ++m) {
        if (!runStart(none, TMeasure(m), false, false) || !runStart(many, TMeasure(m), true, false))
            return 1;
    }
    for (int i = 0; i < runs; ++i) {
        for (int m = 0; m < MeasureCount; ++m) {
            if (!runStart(none, TMeasure(m), false, true) || !runStart(many, TMeasure(m), true, true))
                return 1;
        }
    }

    std::printf("starts per case    %8d (median of each)\n", runs);
    for (int m = 0; m < MeasureCount; ++m) {
        const double noneS = median(none.seconds[m]);
        const double manyS = median(many.seconds[m]);
        const double noneM = median(none.mib[m]);
        const double manyM = median(many.mib[m]);
        std::printf("\n%s\n", MeasureTitles[m]);
        std::printf("  no copies        %8.4f s  %7.1f MiB peak\n", noneS, noneM);
        std::printf("  %d copies     %8.4f s  %7.1f MiB peak\n", CopyCount, manyS, manyM);
        std::printf("  time             %8.2f x  (%+.4f s)\n", manyS / noneS, manyS - noneS);
        std::printf("  peak memory      %+8.1f MiB\n", manyM - noneM);
    }
    const double noneL = median(none.launched);
    const double manyL = median(many.launched);
    std::printf("\nwhole start, program launched to main window made (offscreen)\n");
    std::printf("  no copies        %8.4f s\n", noneL);
    std::printf("  %d copies     %8.4f s\n", CopyCount, manyL);
    std::printf("  time             %8.2f x  (%+.4f s)\n", manyL / noneL, manyL - noneL);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The whole-start measure counts from here, before any application object, as the program's main() does.
    QElapsedTimer sinceMain;
    sinceMain.start();
    // A child is told what to measure through its environment: the program's start sees no argument of ours.
    const QByteArray measure = qgetenv(MeasureVariable);
    if (!measure.isEmpty()) {
        // Only ever on the private settings the parent made, never the user's.
        if (qEnvironmentVariableIsEmpty("QXCHARGE_CONFIG_DIR")) {
            std::fprintf(stderr, "QXCHARGE_CONFIG_DIR is not set\n");
            return 1;
        }
        if (measure == MeasureArguments[MeasureWindow])
            return startWindow(sinceMain);
        if (measure == MeasureArguments[MeasureConnect])
            return startConnect(argc, argv);
        std::fprintf(stderr, "%s: connect or window\n", MeasureVariable);
        return 1;
    }
    return runParent(argc, argv);
}
