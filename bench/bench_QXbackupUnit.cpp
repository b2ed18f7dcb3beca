// Backup archive throughput beside plain zlib level 1 on the same bytes, in the same run.
// Usage: bench_QXbackupUnit [megabytes, default 200]
#include "QXbackupUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <zlib.h>

namespace {

// Table-like content: rows of codes, names and amounts with a share of noise, so that level 1
// compresses it roughly as it does a data folder.
QByteArray makeData(qint64 size, quint32 seed)
{
    // A fixed seed for each file gives the same bytes on every run.
    QRandomGenerator g(seed);
    QByteArray b;
    b.reserve(size);
    while (b.size() < size) {
        // About one record in 100 is 512 random bytes, noise that level 1 cannot shrink.
        if (g.bounded(100) == 0) {
            for (int i = 0; i < 512; ++i)
                b.append(char(g.generate() & 0xff));
        } else {
            // Each record is a six-digit code from 100000 to 999999, a name number, an amount from
            // 0.00 to 999.99 and a fixed date, ending with 0 to 39 NUL bytes of padding.
            b.append(QByteArray::number(100000 + g.bounded(900000)));
            b.append("\tcharge item ");
            b.append(QByteArray::number(g.bounded(5000)));
            b.append('\t');
            b.append(QByteArray::number(g.bounded(100000) / 100.0, 'f', 2));
            b.append("\t2024-05-01\n");
            b.append(QByteArray(g.bounded(40), '\0'));
        }
    }
    // The last record usually overshoots, so resize cuts the data to exactly size bytes.
    b.resize(size);
    return b;
}

double mbPerSecond(qint64 bytes, qint64 ns)
{
    // Bytes become MiB and are divided by seconds; 200 MiB in 2e9 ns gives 100 MB/s. A zero time
    // gives 0 rather than a division by zero.
    return ns > 0 ? double(bytes) / (1024.0 * 1024.0) / (double(ns) / 1e9) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives toLongLong's 0 megabytes.
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    const int files = 10;
    // The default of 200 MB over 10 files gives 20,971,520 bytes a file. Integer division drops
    // any remainder, so total can fall a little short of the megabytes asked for.
    const qint64 fileSize = megabytes * 1024 * 1024 / files;

    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("data"));
    QDir().mkpath(src);
    QList<QByteArray> contents;
    for (int i = 0; i < files; ++i) {
        contents << makeData(fileSize, quint32(i + 1));
        QFile f(QStringLiteral("%1/table%2.db").arg(src).arg(i));
        if (!f.open(QIODevice::WriteOnly) || f.write(contents.last()) != contents.last().size()) {
            std::fprintf(stderr, "cannot write the source files\n");
            return 1;
        }
    }
    const qint64 total = fileSize * files;

    // Plain zlib level 1, one stream per file, from memory.
    QElapsedTimer t;
    qint64 zlibOut = 0;
    t.start();
    for (const QByteArray &c : std::as_const(contents)) {
        // compressBound sizes the buffer for the worst case. compress2 then writes the real
        // compressed length back into len.
        uLongf len = compressBound(uLong(c.size()));
        QByteArray out(qsizetype(len), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(c.constData()), uLong(c.size()), 1);
        zlibOut += qint64(len);
    }
    const qint64 zlibNs = t.nsecsElapsed();

    // The same level-1 streams cut at 16384 bytes, from memory: the format's own cost.
    qint64 chunkOut = 0;
    t.start();
    {
        z_stream zs{};
        // One stream is initialised once and reset for each chunk, so no per-chunk setup is paid.
        deflateInit(&zs, 1);
        // The buffer holds one chunk's output with 64 bytes to spare beyond the chunk size.
        QByteArray out(16384 + 64, Qt::Uninitialized);
        for (const QByteArray &c : std::as_const(contents)) {
            for (qsizetype pos = 0; pos < c.size(); pos += 16384) {
                deflateReset(&zs);
                zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(c.constData() + pos));
                // Every chunk is 16384 bytes except a file's last one, which is size - pos. A
                // 20,971,520-byte file splits into exactly 1280 full chunks.
                zs.avail_in = uInt(std::min<qsizetype>(16384, c.size() - pos));
                zs.next_out = reinterpret_cast<Bytef *>(out.data());
                zs.avail_out = uInt(out.size());
                deflate(&zs, Z_FINISH);
                // The bytes written are the buffer size minus the output space deflate left
                // unused.
                chunkOut += out.size() - zs.avail_out;
            }
        }
        deflateEnd(&zs);
    }
    const qint64 chunkNs = t.nsecsElapsed();

    // The archive: files read from disk, 16384-byte chunks, each its own stream, written to disk.
    TQXBackupFile backup;
    const QString archive = tmp.filePath(QStringLiteral("a.bak"));
    t.start();
    const bool ok = backup.Backup(src, archive, true);
    const qint64 backupNs = t.nsecsElapsed();
    // The archive's size on disk, headers included, is what the ratio compares.
    const qint64 archiveOut = QFileInfo(archive).size();

    const QString out = tmp.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    t.start();
    const bool restored = backup.Restore(archive, out);
    const qint64 restoreNs = t.nsecsElapsed();
    if (!ok || !restored) {
        std::fprintf(stderr, "backup or restore failed (error %d)\n", backup.ErrorCode);
        return 1;
    }

    std::printf("input              %8.1f MB in %d files\n", double(total) / 1048576.0, files);
    std::printf("zlib level 1       %8.1f MB/s  ratio %.3f\n", mbPerSecond(total, zlibNs), double(zlibOut) / double(total));
    std::printf("zlib 1, 16K chunks %8.1f MB/s  ratio %.3f\n", mbPerSecond(total, chunkNs), double(chunkOut) / double(total));
    std::printf("archive backup     %8.1f MB/s  ratio %.3f  (%.0f%% of zlib speed)\n", mbPerSecond(total, backupNs),
                double(archiveOut) / double(total), 100.0 * double(zlibNs) / double(backupNs));
    std::printf("archive restore    %8.1f MB/s\n", mbPerSecond(total, restoreNs));

    // Many empty files: the restore's own cost per entry, without data.
    const QString many = tmp.filePath(QStringLiteral("many"));
    QDir().mkpath(many);
    // Empty files carry no data, so restoring them measures only the cost of each entry.
    const int entries = 16000;
    for (int i = 0; i < entries; ++i) {
        // Opening for writing creates the file; it closes when f leaves scope.
        QFile f(QStringLiteral("%1/f%2").arg(many).arg(i));
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write the empty files\n");
            return 1;
        }
    }
    const QString manyArchive = tmp.filePath(QStringLiteral("many.bak"));
    const QString manyOut = tmp.filePath(QStringLiteral("many-out"));
    QDir().mkpath(manyOut);
    // Only the restore of the empty files is timed, not this backup.
    if (!backup.Backup(many, manyArchive, true)) {
        std::fprintf(stderr, "backup of the empty files failed (error %d)\n", backup.ErrorCode);
        return 1;
    }
    t.start();
    const bool manyRestored = backup.Restore(manyArchive, manyOut);
    const qint64 manyNs = t.nsecsElapsed();
    if (!manyRestored) {
        std::fprintf(stderr, "restore of the empty files failed (error %d)\n", backup.ErrorCode);
        return 1;
    }
    std::printf("restore %d empty  %8.2f s\n", entries, double(manyNs) / 1e9);
    return 0;
}
