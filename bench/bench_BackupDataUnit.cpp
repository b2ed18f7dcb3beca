// Backup and restore of a whole data folder (database and files, restore staged, checked and swapped in)
// beside plain zlib level 1 over the same bytes, in the same run.
// Usage: bench_BackupDataUnit [megabytes, default 200]
#include "BackupDataUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXInstallUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <zlib.h>

namespace {

// A row of a bill table as text: codes, a name, amounts and dates.
QByteArray rowText(QRandomGenerator &g)
{
    // The row text is a six-digit code (100000 plus 0 to 899999), a fixed name, a number below
    // 5000, an amount with two decimals (g.bounded(100000) / 100.0, so 0.00 to 999.99), a fixed
    // date and 0 to 23 'x', so rows vary in length and content.
    return QByteArray::number(100000 + g.bounded(900000)) + " 收费项目 " + QByteArray::number(g.bounded(5000)) + ' '
           + QByteArray::number(g.bounded(100000) / 100.0, 'f', 2) + " 2024-05-01 " + QByteArray(g.bounded(24), 'x');
}

double seconds(qint64 ns)
{
    // Turns the nanoseconds of QElapsedTimer into seconds for printing, e.g. 1500000000 gives 1.5.
    return double(ns) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number reads as 0 through toLongLong, and then neither the rows
    // nor the files get any content.
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    // QTemporaryDir removes itself and everything under it when main returns, so the data folder
    // and the archive are both made below it.
    QTemporaryDir tmp;
    const QString dataDir = tmp.filePath(QStringLiteral("install/data"));
    QString error;
    if (!CreateDataDirectory(dataDir, &error)) {
        std::fprintf(stderr, "cannot make the data folder: %s\n", qPrintable(error));
        return 1;
    }
    OpenQXDatabase(dataDir);
    // A fixed seed makes every run write the same rows and files, so timings from different runs
    // compare.
    QRandomGenerator g(7);
    // Half of the size in table rows, the other half in files beside the database.
    ExecSqlChecked(QXDatabaseName, QStringLiteral("CREATE TABLE BENCH_ROWS (ID INTEGER PRIMARY KEY, T TEXT)"));
    {
        TQXTransaction transaction;
        QSqlQuery q(QXDatabase());
        q.prepare(QStringLiteral("INSERT INTO BENCH_ROWS (T) VALUES (?)"));
        qint64 written = 0;
        // Stops once the counted bytes reach half the target; each row counts its text size plus
        // 8, so 200 MB stops at 104857600 counted bytes.
        while (written < megabytes * 1024 * 1024 / 2) {
            const QByteArray t = rowText(g);
            q.addBindValue(QString::fromUtf8(t));
            q.exec();
            written += t.size() + 8;
        }
        transaction.commit();
    }
    // Five files, each grown to at least a tenth of the target, make the other half: 200 MB gives
    // five files of at least 20971520 bytes.
    for (int i = 0; i < 5; ++i) {
        // Names are eleven zeros followed by the index, e.g. 000000000003.
        QFile f(QDir(dataDir).filePath(QStringLiteral("00000000000%1").arg(i)));
        f.open(QIODevice::WriteOnly);
        QByteArray b;
        while (b.size() < megabytes * 1024 * 1024 / 10)
            b += rowText(g) + '\n';
        f.write(b);
    }

    QList<QByteArray> contents;
    qint64 total = 0;
    // Only plain files directly in the folder are read, database included; their summed size is
    // the reported total.
    for (const QString &n : QDir(dataDir).entryList(QDir::Files)) {
        QFile f(QDir(dataDir).filePath(n));
        f.open(QIODevice::ReadOnly);
        contents << f.readAll();
        total += contents.last().size();
    }

    QElapsedTimer t;
    QList<QByteArray> packed;
    t.start();
    for (const QByteArray &c : std::as_const(contents)) {
        // compressBound gives a buffer large enough for any input of that size; compress2 then
        // sets len to the real packed size and the buffer is cut to it.
        uLongf len = compressBound(uLong(c.size()));
        QByteArray out(qsizetype(len), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(c.constData()), uLong(c.size()), 1);
        out.resize(qsizetype(len));
        packed << out;
    }
    const qint64 zlibNs = t.nsecsElapsed();
    t.start();
    for (int i = 0; i < packed.size(); ++i) {
        // The destination is exactly the original size known from contents, so no buffer has to
        // grow; the output is dropped, only the time counts.
        uLongf len = uLongf(contents.at(i).size());
        QByteArray out(qsizetype(len), Qt::Uninitialized);
        uncompress(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(packed.at(i).constData()),
                   uLong(packed.at(i).size()));
    }
    const qint64 unzlibNs = t.nsecsElapsed();

    const QString archive = tmp.filePath(QStringLiteral("backup"));
    t.start();
    const bool backedUp = BackupDataFolder(dataDir, archive);
    const qint64 backupNs = t.nsecsElapsed();
    t.start();
    const TRestoreFailure failure = RestoreDataFolder(archive, dataDir);
    const qint64 restoreNs = t.nsecsElapsed();
    // The restore is timed even when the backup failed; both results are checked only after both
    // timings.
    if (!backedUp || failure != TRestoreFailure::None) {
        std::fprintf(stderr, "backup or restore failed\n");
        return 1;
    }
    std::printf("data folder        %8.1f MB in %lld files\n", double(total) / 1048576.0, static_cast<long long>(contents.size()));
    std::printf("zlib 1 compress    %8.2f s\n", seconds(zlibNs));
    std::printf("zlib 1 uncompress  %8.2f s\n", seconds(unzlibNs));
    // A ratio above 1 means the backup is slower than bare zlib, e.g. 3.0 s over 1.5 s prints 2.00
    // x.
    std::printf("backup             %8.2f s  %.2f x zlib compress\n", seconds(backupNs), double(backupNs) / double(zlibNs));
    std::printf("restore            %8.2f s  %.2f x zlib uncompress\n", seconds(restoreNs), double(restoreNs) / double(unzlibNs));
    CloseQXDatabase();
    return 0;
}
