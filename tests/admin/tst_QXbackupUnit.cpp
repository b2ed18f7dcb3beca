// The backup archive: byte layout, round trips, restore modes and damaged or hostile archives.
#include "QXbackupUnit.h"
#include "QXClockUnit.h"
#include "QXDiskUnit.h"
#include "QXGbkUnit.h"
#include "QXGuardUnit.h"
#include "QXTestSupport.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>
#include <zlib.h>

// Lets addColumn and QFETCH carry TRestoreMode values in data-driven rows.
Q_DECLARE_METATYPE(TRestoreMode)

namespace {

// 2024-05-01 12:30:10 local as a DOS date-time: date (44<<9 | 5<<5 | 1), time (12<<11 | 30<<5 | 10/2).
const qint32 MayDos = 0x58A163C5;
// Local time with an even second, so the two-second DOS form stores it exactly and a restored file
// gets it back unchanged.
const QDateTime May = QDateTime(QDate(2024, 5, 1), QTime(12, 30, 10));

// The archive writes every integer as four little-endian bytes; this builds expected bytes the
// same way.
QByteArray le(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Four bytes that open each entry's block run and each later volume, as the expected layouts show.
const QByteArray Sig = QByteArray("EC2\0", 4);

// A length-prefixed byte string: field("f") is 01 00 00 00 followed by the letter.
QByteArray field(const QByteArray &text)
{
    return le(qint32(text.size())) + text;
}

// One zlib stream at level 1, made without the archive code.
QByteArray zlib1(const QByteArray &data)
{
    uLongf len = compressBound(uLong(data.size()));
    QByteArray out(int(len), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), 1);
    out.resize(int(len));
    return out;
}

// Seeded noise: the same seed gives the same bytes in every run, and noise does not shrink under
// zlib, which drives the raw-block cases.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(size, '\0');
    for (char &c : b)
        c = char(g.generate() & 0xff);
    return b;
}

// Repeating text that compresses well, cut to exactly size bytes.
QByteArray textBytes(int size)
{
    QByteArray b;
    for (int i = 0; b.size() < size; ++i)
        b += "line " + QByteArray::number(i) + " of the charge table\n";
    b.resize(size);
    return b;
}

void writeFile(const QString &path, const QByteArray &data, const QDateTime &time = May)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
    // Buffered data is flushed before the time is set, so the later close does not write again and
    // move the modification time.
    f.flush();
    QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file reads as this marker, so a comparison can tell it apart from an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString &dir)
{
    // System lists dangling links too.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A temporary root, scripted boxes and the component; the boxes are checked when it goes.
struct Fixture
{
    // Declared first, so it is destroyed last, after the component and the dialog service.
    QTemporaryDir tmp;
    TQXScriptedDialogs dialogs;
    TQXBackupFile backup;

    // Routes the message boxes of the code under test to the scripted dialogs, which answer the
    // queued expectations; the destructor unhooks them.
    Fixture() { SetQXDialogService(&dialogs); }
    ~Fixture() { SetQXDialogService(nullptr); }
    QString path(const QString &name) const { return tmp.filePath(name); }
    QString mkdir(const QString &name) const
    {
        QDir(tmp.path()).mkpath(name);
        return tmp.filePath(name);
    }
    // Stored names are full paths with A-Z lowered; the temporary root is plain ASCII.
    QByteArray stored(const QString &name) const { return tmp.filePath(name).toLower().toUtf8(); }
};

// Fails the test with whatever failures the scripted dialogs report; do-while(false) makes the
// macro a single statement.
#define VERIFY_BOXES(fx)                                                                          \
    do {                                                                                          \
        const QStringList f_ = (fx).dialogs.failures();                                           \
        QVERIFY2(f_.isEmpty(), qPrintable(f_.join(QLatin1Char('\n'))));                           \
    } while (false)

} // namespace

class tst_QXbackupUnit : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void volumeLayout();
    void thousandthVolumeRefused();
    void volumeNames_data();
    void volumeNames();
    void roundTrip_data();
    void roundTrip();
    void volumePromptsOnRestore();
    void fileList();
    void fileSpecWithSubfolders();
    void backupRefusals_data();
    void backupRefusals();
    void progressAndCancel();
    void restoreModes_data();
    void restoreModes();
    void restoreMatchesNameCase();
    void restoreHandlers();
    void restoreWithoutArchiveOrTarget();
    void hostileNames_data();
    void hostileNames();
    void damagedArchive_data();
    void damagedArchive();
    void restoreNeverFollowsLinks_data();
    void restoreNeverFollowsLinks();
    void restoreListsTargetOnce();
    void archiveKeptOutOfItself_data();
    void archiveKeptOutOfItself();
    void newerModesAcross2044_data();
    void newerModesAcross2044();
    void longTitleReadsBack();
    void failedBackupKeepsEarlierArchive();
};

void tst_QXbackupUnit::layout_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName"); // empty: the folder holds no file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("titleBytes");
    QTest::addColumn<QByteArray>("nameTail"); // GBK of the file name
    QTest::addColumn<QByteArray>("blocks");

    // An empty folder writes only the title, a total size of 0, a file count of 0 and the end
    // mark; the title is stored in GBK as the bytes given here.
    QTest::newRow("empty folder with title") << QStringLiteral("备份") << QString() << QByteArray()
                                             << QByteArray("\xb1\xb8\xb7\xdd") << QByteArray() << QByteArray();
    // A zero-length file gets an entry whose block run is empty, and its stored name is lowered.
    QTest::newRow("empty file") << QString() << QStringLiteral("Empty.TXT") << QByteArray() << QByteArray()
                                << QByteArray("empty.txt") << QByteArray();
    QTest::newRow("GBK name") << QString() << QStringLiteral("数据.DB") << QByteArray() << QByteArray()
                              << QByteArray("\xca\xfd\xbe\xdd.db") << QByteArray();

    // Exactly one 16384-byte chunk of text, whose level-1 stream must be shorter than the chunk so
    // the archive stores it compressed.
    const QByteArray text = textBytes(16384);
    const QByteArray packed = zlib1(text);
    QVERIFY(packed.startsWith("\x78\x01"));
    QVERIFY(packed.size() < 16384);
    // A compressed block is written as its positive length followed by the stream.
    QTest::newRow("compressible chunk") << QString() << QStringLiteral("t.dat") << text << QByteArray()
                                        << QByteArray("t.dat") << le(qint32(packed.size())) + packed;

    const QByteArray noise = randomBytes(16384, 7);
    // Noise does not shrink, so its zlib stream exceeds 16384 bytes and the chunk is stored as is;
    // the four length bytes here equal le(-16384), the negative length that marks a raw block.
    QTest::newRow("incompressible chunk stored raw") << QString() << QStringLiteral("r.dat") << noise << QByteArray()
                                                     << QByteArray("r.dat") << QByteArray("\x00\xc0\xff\xff", 4) + noise;

    // The 10-byte tail's stream is longer than the tail but fits a chunk, so it is compressed.
    const QByteArray noise2 = randomBytes(16394, 8);
    const QByteArray tail = zlib1(noise2.right(10));
    QVERIFY(tail.size() > 10);
    // The expected blocks are the first 16384 bytes raw, then the 10-byte tail as its zlib stream.
    QTest::newRow("raw chunk then compressed tail")
            << QString() << QStringLiteral("r2.dat") << noise2 << QByteArray() << QByteArray("r2.dat")
            << le(-16384) + noise2.left(16384) + le(qint32(tail.size())) + tail;
}

void tst_QXbackupUnit::layout()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, titleBytes);
    QFETCH(QByteArray, nameTail);
    QFETCH(QByteArray, blocks);

    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("Src"));
    // The empty-folder row writes no file, so its archive has no entries.
    if (!fileName.isEmpty())
        writeFile(src + QLatin1Char('/') + fileName, content);
    fx.backup.BackupTitle = title;
    // A trailing separator on the source folder still gives stored names with a single slash
    // before the file name.
    QVERIFY(fx.backup.Backup(src + QLatin1Char('/'), fx.path(QStringLiteral("a.bak")), true));

    // The header holds the title field, the total bytes of all files and the file count; for the
    // empty-file row these are 00000000, 00000000 and 01000000.
    QByteArray expected = field(titleBytes) + le(qint32(content.size())) + le(fileName.isEmpty() ? 0 : 1);
    if (!fileName.isEmpty())
        expected += field(fx.stored(QStringLiteral("Src")) + '/' + nameTail) + le(MayDos) + Sig + blocks + le(0);
    // A zero name length ends the list of entries.
    expected += le(0);
    const QByteArray actual = readFile(fx.path(QStringLiteral("a.bak")));
    QCOMPARE(actual.size(), expected.size());
    // Comparing hex gives a readable diff at the first differing byte.
    QCOMPARE(actual.toHex(), expected.toHex());
    VERIFY_BOXES(fx);

    // and it comes back as it went
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("a.bak")), fx.mkdir(QStringLiteral("out"))));
    if (!fileName.isEmpty()) {
        // The restored name is the stored name with A-Z lowered, so Empty.TXT comes back as
        // empty.txt.
        const QString back = fx.path(QStringLiteral("out/")) + QXBackup::LowerAscii(fileName);
        QCOMPARE(readFile(back), content);
        QCOMPARE(QFileInfo(back).lastModified(), May);
        // as an ordinary file of the user's
        QVERIFY(QFileInfo(back).permissions().testFlag(QFile::ReadOwner));
        QVERIFY(QFileInfo(back).permissions().testFlag(QFile::WriteOwner));
    }
    // Nothing is restored besides the one file, and nothing at all for the empty folder.
    QCOMPARE(entries(fx.path(QStringLiteral("out"))).size(), fileName.isEmpty() ? 0 : 1);
}


void tst_QXbackupUnit::volumeLayout()
{
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    const QByteArray data = randomBytes(40000, 3);
    writeFile(src + QStringLiteral("/big.dat"), data);
    QList<int> disks;
    // With this handler set, the component calls it for each new volume instead of showing a box;
    // disks records the numbers asked for.
    fx.backup.OnNeedDisk = [&](TQXBackupFile *, int disk, bool &) { disks << disk; };
    // 40000 bytes of noise against a 20000-byte limit need three volumes.
    fx.backup.MaxSize = 20000;
    // Each volume is on the disk before any takes its name; the names are, before the backup reports success.
    QStringList flushes;
    // At each disk sync the hook records what was synced, a volume by the first six characters of
    // its name or else the folder, and which final volume names already exist.
    SetDiskSyncHook([&](const QString &path) {
        const QString named = entries(fx.tmp.path()).filter(QRegularExpression(QStringLiteral("^x\\.(bak|00[23])$"))).join(',');
        const QString what = QDir::cleanPath(path) == QDir::cleanPath(fx.tmp.path()) ? QStringLiteral("folder")
                                                                                      : QFileInfo(path).fileName().left(6);
        flushes << what + QLatin1Char(':') + named;
    });
    const bool written = fx.backup.Backup(src, fx.path(QStringLiteral("x.bak")), true);
    SetDiskSyncHook(nullptr);
    QVERIFY(written);
    // Each volume is synced under a name made of its final name and a point while no final name
    // exists yet; the folder sync comes last, once all three names are in place.
    QCOMPARE(flushes, (QStringList{"x.bak.:", "x.002.:", "x.003.:", "folder:x.002,x.003,x.bak"}));
    // The first volume needs no request; volumes 2 and 3 each need one.
    QCOMPARE(disks, (QList<int>{2, 3}));

    // A block is begun only while the volume is 16484 bytes short of the limit: one block per volume here.
    const QByteArray tail = zlib1(data.mid(32768));
    // Volume 1 holds the empty title, the total 40000, one file and one raw block of 16384 bytes;
    // no further block fits, so it ends with a zero block length and a NEXT:DISK002 field.
    const QByteArray v1 = le(0) + le(40000) + le(1) + field(fx.stored(QStringLiteral("src/big.dat"))) + le(MayDos)
            + Sig + le(-16384) + data.left(16384) + le(0) + field("NEXT:DISK002");
    // Volume 2 opens with Sig again, holds the next raw 16384 bytes and points to DISK003.
    const QByteArray v2 = Sig + le(-16384) + data.mid(16384, 16384) + le(0) + field("NEXT:DISK003");
    // Volume 3 holds the last 40000 - 32768 = 7232 bytes as a zlib stream, then the block end and
    // the entries end.
    const QByteArray v3 = Sig + le(qint32(tail.size())) + tail + le(0) + le(0);
    QCOMPARE(readFile(fx.path(QStringLiteral("x.bak"))).toHex(), v1.toHex());
    QCOMPARE(readFile(fx.path(QStringLiteral("x.002"))).toHex(), v2.toHex());
    QCOMPARE(readFile(fx.path(QStringLiteral("x.003"))).toHex(), v3.toHex());
    // Only the three volumes and the source remain; no temporary name is left.
    QCOMPARE(entries(fx.tmp.path()), (QStringList{"src", "x.002", "x.003", "x.bak"}));

    disks.clear();
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("x.bak")), fx.mkdir(QStringLiteral("out"))));
    // Restoring asks for the same disks 2 and 3 through the handler.
    QCOMPARE(disks, (QList<int>{2, 3}));
    QCOMPARE(readFile(fx.path(QStringLiteral("out/big.dat"))), data);
    QCOMPARE(QFileInfo(fx.path(QStringLiteral("out/big.dat"))).lastModified(), May);
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::thousandthVolumeRefused()
{
    // At the smallest limit the header leaves no room on volume 1 and every later volume takes one block.
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    const QString zeros = src + QStringLiteral("/zeros");
    writeFile(zeros, QByteArray());
    // Sparse zeros of 998 chunks: volume 1 holds none and volumes 2 to 999 hold one each, so there
    // are exactly 998 disk requests and x.999 is the last volume.
    QVERIFY(QFile::resize(zeros, 998 * 16384));
    fx.backup.MaxSize = QXBackup::MinVolumeSize;
    int disks = 0;
    fx.backup.OnNeedDisk = [&](TQXBackupFile *, int, bool &) { ++disks; };
    QVERIFY(fx.backup.Backup(src, fx.path(QStringLiteral("x.bak")), true));
    QCOMPARE(disks, 998);
    QVERIFY(QFile::exists(fx.path(QStringLiteral("x.999"))));

    // One byte more needs a 1000th volume, which has no name, so the backup fails with code 4 and
    // the write error box.
    QVERIFY(QFile::resize(zeros, 998 * 16384 + 1));
    const QByteArray first = readFile(fx.path(QStringLiteral("x.bak")));
    const QByteArray last = readFile(fx.path(QStringLiteral("x.999")));
    disks = 0;
    fx.dialogs.expectError(QStringLiteral("不能写备份的文件"));
    QVERIFY(!fx.backup.Backup(src, fx.path(QStringLiteral("x.bak")), true));
    QCOMPARE(fx.backup.ErrorCode, 4);
    // The failed run still asked for all 998 disks before reaching the limit.
    QCOMPARE(disks, 998);
    // The earlier archive stays whole, and no part of the failed one is left.
    QCOMPARE(entries(fx.tmp.path()).size(), 1 + 999);
    QCOMPARE(readFile(fx.path(QStringLiteral("x.bak"))), first);
    QCOMPARE(readFile(fx.path(QStringLiteral("x.999"))), last);
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::volumeNames_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("volume");
    QTest::newRow("extension replaced") << "/b/x.bak" << 2 << "/b/x.002";
    QTest::newRow("from a volume") << "/b/x.002" << 3 << "/b/x.003";
    // A point in a folder name does not count, so the number is appended.
    QTest::newRow("no extension") << "/b.d/x" << 2 << "/b.d/x.002";
    // The last point in the name is the one inside the time, so everything after it is replaced by
    // the volume number.
    QTest::newRow("point of the time stamp") << QStringLiteral("/b/某公司deveror2024-05-01 12.30备份文件") << 2
                                             << QStringLiteral("/b/某公司deveror2024-05-01 12.002");
    // 999 is the highest number that fits three digits.
    QTest::newRow("last volume") << "x.bak" << 999 << "x.999";
}

void tst_QXbackupUnit::volumeNames()
{
    QFETCH(QString, archive);
    QFETCH(int, number);
    QFETCH(QString, volume);
    // VolumeName is static and touches no file.
    QCOMPARE(TQXBackupFile::VolumeName(archive, number), volume);
}

void tst_QXbackupUnit::roundTrip_data()
{
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<bool>("stream");
    QTest::addColumn<int>("level");
    QTest::newRow("one volume") << qint64(0) << false << int(TCompressionLevel::clFastest);
    // One byte above the 16488 limit that backupRefusals expects to be refused.
    QTest::newRow("smallest volume limit") << qint64(16489) << false << int(TCompressionLevel::clFastest);
    // The archive name :STREAM makes backup write to BackupStream and restore read from
    // RestoreStream instead of a file.
    QTest::newRow("caller's stream") << qint64(0) << true << int(TCompressionLevel::clFastest);
    QTest::newRow("no compression") << qint64(0) << false << int(TCompressionLevel::clNone);
    QTest::newRow("best compression") << qint64(0) << false << int(TCompressionLevel::clMax);
    QTest::newRow("zlib default") << qint64(0) << false << int(TCompressionLevel::clDefault);
}

void tst_QXbackupUnit::roundTrip()
{
    QFETCH(qint64, maxSize);
    QFETCH(bool, stream);
    QFETCH(int, level);

    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    struct File { QString name; QByteArray data; QDateTime time; };
    // The cases are an empty file, 100000 bytes of text, 50000 bytes of noise, a GBK name with
    // mixed data, and exactly two full chunks; every time has an even second.
    const QList<File> files{
        {QStringLiteral("empty.bin"), QByteArray(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))},
        {QStringLiteral("Text.TXT"), textBytes(100000), May},
        {QStringLiteral("noise.bin"), randomBytes(50000, 11), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))},
        {QStringLiteral("收费数据.db"), textBytes(20000) + randomBytes(20000, 12), QDateTime(QDate(2030, 6, 15), QTime(8, 0))},
        {QStringLiteral("exact.bin"), textBytes(32768), May},
    };
    for (const File &f : files)
        writeFile(src + QLatin1Char('/') + f.name, f.data, f.time);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    fx.backup.BackupStream = &buffer;
    fx.backup.RestoreStream = &buffer;
    fx.backup.MaxSize = maxSize;
    fx.backup.CompressionLevel = TCompressionLevel(level);
    int disks = 0;
    fx.backup.OnNeedDisk = [&](TQXBackupFile *, int, bool &) { ++disks; };
    const QString archive = stream ? QStringLiteral(":STREAM") : fx.path(QStringLiteral("a.bak"));
    QVERIFY(fx.backup.Backup(src + QLatin1Char('/'), archive, true));
    // Without a limit no disk is asked for; at the smallest limit the 222768 bytes of these files
    // need more than five further volumes.
    QVERIFY(maxSize == 0 ? disks == 0 : disks > 5);
    if (stream) {
        QVERIFY(buffer.isOpen());
        QVERIFY(buffer.size() > 0);
        // Rewound so the restore reads the buffer from its first byte.
        buffer.seek(0);
    }
    const QString out = fx.mkdir(QStringLiteral("out"));
    QVERIFY(fx.backup.Restore(archive, out));
    // After a full restore the bytes done match the total size the archive declares.
    QCOMPARE(fx.backup.BytesDone, fx.backup.TotalSize);
    // No extra file appears, and each file comes back with its data and time under its lowered
    // name.
    QCOMPARE(entries(out).size(), files.size());
    for (const File &f : files) {
        const QString back = out + QLatin1Char('/') + QXBackup::LowerAscii(f.name);
        QCOMPARE(readFile(back), f.data);
        QCOMPARE(QFileInfo(back).lastModified(), f.time);
    }
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::volumePromptsOnRestore()
{
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    const QByteArray data = randomBytes(40000, 5);
    writeFile(src + QStringLiteral("/big.dat"), data);
    fx.backup.MaxSize = 20000;
    // Without OnNeedDisk the component shows a box for each new volume, and the answers are queued
    // in order.
    fx.dialogs.expectBox(TQXBoxKind::Information, QStringLiteral("请插入一个空白的磁盘2并且按《确定》按钮继续。"), QMessageBox::Ok);
    fx.dialogs.expectBox(TQXBoxKind::Information, QStringLiteral("请插入一个空白的磁盘3并且按《确定》按钮继续。"), QMessageBox::Ok);
    QVERIFY(fx.backup.Backup(src, fx.path(QStringLiteral("x.bak")), true));
    // The volume prompt offers Cancel as well as OK.
    QCOMPARE(fx.dialogs.shown().first().buttons, QMessageBox::Ok | QMessageBox::Cancel);

    // The third volume is missing: asked again until it is there or the user cancels.
    QVERIFY(QFile::rename(fx.path(QStringLiteral("x.003")), fx.path(QStringLiteral("elsewhere"))));
    const QString out = fx.mkdir(QStringLiteral("out"));
    // A stale copy in the target shows that a cancelled restore leaves it as it was.
    writeFile(out + QStringLiteral("/big.dat"), "old");
    fx.dialogs.expectBox(TQXBoxKind::Information, QStringLiteral("磁盘2"), QMessageBox::Ok);
    fx.dialogs.expectBox(TQXBoxKind::Information, QStringLiteral("磁盘3"), QMessageBox::Ok);
    // The prompt for volume 3 repeats while the file is missing, and cancelling ends the restore.
    fx.dialogs.expectBox(TQXBoxKind::Information, QStringLiteral("磁盘3"), QMessageBox::Cancel);
    QVERIFY(!fx.backup.Restore(fx.path(QStringLiteral("x.bak")), out));
    // A cancel is not an error: the result is false with code 0.
    QCOMPARE(fx.backup.ErrorCode, 0);
    QCOMPARE(readFile(out + QStringLiteral("/big.dat")), QByteArray("old"));
    // No partial or temporary file remains beside the old one.
    QCOMPARE(entries(out), QStringList{"big.dat"});

    QVERIFY(QFile::rename(fx.path(QStringLiteral("elsewhere")), fx.path(QStringLiteral("x.003"))));
    fx.dialogs.expectBox(TQXBoxKind::Information, QStringLiteral("磁盘2"), QMessageBox::Ok);
    fx.dialogs.expectBox(TQXBoxKind::Information, QStringLiteral("磁盘3"), QMessageBox::Ok);
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("x.bak")), out));
    QCOMPARE(readFile(out + QStringLiteral("/big.dat")), data);
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::fileList()
{
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/a.txt"), "0123456789");
    writeFile(src + QStringLiteral("/B.txt"), "01234567890123456789");
    // A fixed clock makes the date field of the list entry a known value; reset comes before the
    // QVERIFY so a failure cannot leave the clock fixed for later tests.
    TQXClock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    // SaveFileID adds a FILE:LIST entry ahead of the files.
    fx.backup.SaveFileID = true;
    const bool ok = fx.backup.Backup(src, fx.path(QStringLiteral("a.bak")), true);
    TQXClock::reset();
    QVERIFY(ok);

    // The list has one line per file: the stored name, a tab, a number, an equals sign and the
    // size, ended by CR LF; b.txt comes before a.txt here, as in the archive.
    const QByteArray list = fx.stored(QStringLiteral("src/b.txt")) + "\t1486971845=20\r\n"
            + fx.stored(QStringLiteral("src/a.txt")) + "\t1486971845=10\r\n";
    const QByteArray packedList = zlib1(list);
    const QByteArray packedB = zlib1("01234567890123456789");
    const QByteArray packedA = zlib1("0123456789");
    // The total counts the list as well, 10 + 20 bytes of files plus the list's length, while the
    // file count stays 2.
    const QByteArray expected = le(0) + le(30 + qint32(list.size())) + le(2)
            + field("FILE:LIST") + le(qint32(0x58C14000)) + Sig + le(qint32(packedList.size())) + packedList + le(0)
            + field(fx.stored(QStringLiteral("src/b.txt"))) + le(MayDos) + Sig + le(qint32(packedB.size())) + packedB + le(0)
            + field(fx.stored(QStringLiteral("src/a.txt"))) + le(MayDos) + Sig + le(qint32(packedA.size())) + packedA + le(0)
            + le(0);
    QCOMPARE(readFile(fx.path(QStringLiteral("a.bak"))).toHex(), expected.toHex());

    // The list is never restored.
    const QString out = fx.mkdir(QStringLiteral("out"));
    // Restore skips the FILE:LIST entry, so only the two files appear.
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out));
    QCOMPARE(entries(out), (QStringList{"a.txt", "b.txt"}));
    VERIFY_BOXES(fx);
}

// The names of the entries of a one-volume archive, walked without the archive code.
static QList<QByteArray> archiveNames(const QByteArray &a)
{
    QList<QByteArray> names;
    // Reads a little-endian qint32 at a byte offset.
    auto at = [&](qsizetype pos) { return qFromLittleEndian<qint32>(a.constData() + pos); };
    // Skips the title length and title, then the total size and the file count.
    qsizetype pos = 4 + at(0) + 8;
    for (qint32 n = at(pos); n != 0; n = at(pos)) {
        names << a.mid(pos + 4, n);
        // Moves past the name length, the name, the date and Sig.
        pos += 4 + n + 4 + 4;
        for (qint32 b = at(pos); b != 0; b = at(pos))
            pos += 4 + std::abs(b);
        // Moves past the zero length that ends the block run.
        pos += 4;
    }
    return names;
}

void tst_QXbackupUnit::fileSpecWithSubfolders()
{
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src/sub/deeper"));
    writeFile(fx.path(QStringLiteral("src/a.txt")), "a");
    writeFile(fx.path(QStringLiteral("src/b.log")), "b");
    writeFile(fx.path(QStringLiteral("src/sub/c.txt")), "c");
    writeFile(fx.path(QStringLiteral("src/sub/deeper/d.txt")), "d");
    writeFile(fx.path(QStringLiteral("src/sub/deeper/noext")), "e");
    // The pattern after the folder filters by extension and " /s" walks subfolders, so b.log and
    // noext are left out; the names appear from the deepest folder up.
    QVERIFY(fx.backup.Backup(fx.path(QStringLiteral("src/*.txt /s")), fx.path(QStringLiteral("a.bak")), false));
    QCOMPARE(archiveNames(readFile(fx.path(QStringLiteral("a.bak")))),
             (QList<QByteArray>{fx.stored("src/sub/deeper/d.txt"), fx.stored("src/sub/c.txt"), fx.stored("src/a.txt")}));

    // Without " /s" only the folder itself; the archive lying in the source folder is left out.
    QVERIFY(fx.backup.Backup(fx.path(QStringLiteral("src/sub/deeper/")), fx.path(QStringLiteral("src/sub/deeper/z.bak")), true));
    QCOMPARE(archiveNames(readFile(fx.path(QStringLiteral("src/sub/deeper/z.bak")))),
             (QList<QByteArray>{fx.stored("src/sub/deeper/d.txt"), fx.stored("src/sub/deeper/noext")}));
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::backupRefusals_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString nameText = QStringLiteral("文件名不能保存到备份文件中：");
    // Names that differ only in case would lower to the same stored name, so the backup refuses
    // them with code 8.
    QTest::newRow("names differing only in case") << QStringList{"Data.db", "data.DB"} << "src" << "a.bak" << qint64(0)
                                                  << 8 << nameText;
    QTest::newRow("backslash in a name") << QStringList{"a\\b"} << "src" << "a.bak" << qint64(0) << 8 << nameText;
    QTest::newRow("colon in a name") << QStringList{"a:b"} << "src" << "a.bak" << qint64(0) << 8 << nameText;
    QTest::newRow("control character in a name") << QStringList{"a\nb"} << "src" << "a.bak" << qint64(0) << 8 << nameText;
    // Characters with no GBK form cannot be stored.
    QTest::newRow("name outside GBK") << QStringList{QStringLiteral("\u00e9\u0301\u2603x")} << "src" << "a.bak" << qint64(0) << 8 << nameText;
    // One byte under the smallest limit, 16489, that roundTrip accepts.
    QTest::newRow("size limit too small") << QStringList{"x"} << "src" << "a.bak" << qint64(16488) << 4
                                          << QStringLiteral("不能写备份的文件");
    // An unreadable source gives code 1, and a missing archive folder gives code 4.
    QTest::newRow("missing source folder") << QStringList{"x"} << "nowhere" << "a.bak" << qint64(0) << 1
                                           << QStringLiteral("不能读文件");
    QTest::newRow("archive folder missing") << QStringList{"x"} << "src" << "no/a.bak" << qint64(0) << 4
                                            << QStringLiteral("不能写备份的文件");
}

void tst_QXbackupUnit::backupRefusals()
{
    QFETCH(QStringList, files);
    QFETCH(QString, source);
    QFETCH(QString, archive);
    QFETCH(qint64, maxSize);
    QFETCH(int, code);
    QFETCH(QString, text);

    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    for (const QString &f : files)
        writeFile(src + QLatin1Char('/') + f, "data");
    fx.backup.MaxSize = maxSize;
    fx.dialogs.expectError(text);
    // Each refusal returns false with the row's code and one error box.
    QVERIFY(!fx.backup.Backup(fx.path(source), fx.path(archive), true));
    QCOMPARE(fx.backup.ErrorCode, code);
    VERIFY_BOXES(fx);

    // A handler takes the place of the box.
    QList<QPair<int, QString>> errors;
    // With OnError set, the handler gets the code and text and no box is shown; the single shown
    // box comes from the first run.
    fx.backup.OnError = [&](TQXBackupFile *, int c, const QString &t) { errors.append({c, t}); };
    QVERIFY(!fx.backup.Backup(fx.path(source), fx.path(archive), true));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first, code);
    // The handler's text may carry more after the box text, so only its start is compared.
    QVERIFY(errors.first().second.startsWith(text));
    QCOMPARE(fx.dialogs.shown().size(), 1);
}

void tst_QXbackupUnit::progressAndCancel()
{
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    // Three files of 40000 bytes make 120000 in all, each split into blocks of 16384, 16384 and
    // 7232 bytes.
    for (const QString &n : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        writeFile(src + QLatin1Char('/') + n, textBytes(40000));
    QList<QPair<QString, int>> calls;
    fx.backup.OnProgress = [&](TQXBackupFile *, const QString &name, int percent, bool &) { calls.append({name, percent}); };
    QVERIFY(fx.backup.Backup(src, fx.path(QStringLiteral("a.bak")), true));
    QCOMPARE(calls.first(), qMakePair(QString(), 0));
    QCOMPARE(calls.last(), qMakePair(QString(), 100));
    // One call before the run, one after it and one per block: 2 + 3 files × 3 blocks.
    QCOMPARE(calls.size(), 2 + 3 * 3);
    QCOMPARE(calls.at(1), qMakePair(src + QStringLiteral("/a"), 13)); // 16384 * 100 / 120000
    // The percentage never goes down.
    for (int i = 1; i < calls.size(); ++i)
        QVERIFY(calls.at(i).second >= calls.at(i - 1).second);

    // A handler that clears Continue stops after the current block, without a message.
    calls.clear();
    fx.backup.OnProgress = [&](TQXBackupFile *, const QString &name, int percent, bool &cont) {
        calls.append({name, percent});
        // The first file's blocks report 13, 27 and 33 percent, so the handler first clears
        // Continue at 33.
        if (percent > 30)
            cont = false;
    };
    QVERIFY(!fx.backup.Backup(src, fx.path(QStringLiteral("b.bak")), true));
    QCOMPARE(fx.backup.ErrorCode, 0);
    QCOMPARE(calls.size(), 1 + 3 + 1);
    // A stopped backup leaves no archive file.
    QVERIFY(!QFile::exists(fx.path(QStringLiteral("b.bak"))));
    VERIFY_BOXES(fx);
}

// One entry whose single block is "new" stored raw.
static QByteArray oneFileArchive(const QByteArray &name, qint32 date, const QByteArray &data = "new")
{
    return le(0) + le(qint32(data.size())) + le(1) + field(name) + le(date) + Sig + le(-qint32(data.size())) + data
            + le(0) + le(0);
}

void tst_QXbackupUnit::restoreModes_data()
{
    QTest::addColumn<TRestoreMode>("mode");
    QTest::addColumn<int>("target"); // 0 missing, -1 older, 1 newer, 2 same date
    QTest::addColumn<bool>("written");
    QTest::newRow("all, missing") << TRestoreMode::rmAll << 0 << true;
    QTest::newRow("all, older") << TRestoreMode::rmAll << -1 << true;
    QTest::newRow("all, newer") << TRestoreMode::rmAll << 1 << true;
    QTest::newRow("no overwrite, missing") << TRestoreMode::rmNoOverwrite << 0 << true;
    QTest::newRow("no overwrite, older") << TRestoreMode::rmNoOverwrite << -1 << false;
    QTest::newRow("newer, missing") << TRestoreMode::rmNewer << 0 << true;
    QTest::newRow("newer, older") << TRestoreMode::rmNewer << -1 << true;
    // May.addSecs(1) is 12:30:11, which the two-second DOS form turns into 12:30:10, the stored
    // time, so rmNewer sees equal times and skips the file.
    QTest::newRow("newer, same date") << TRestoreMode::rmNewer << 2 << false;
    QTest::newRow("newer, newer") << TRestoreMode::rmNewer << 1 << false;
    QTest::newRow("existing, missing") << TRestoreMode::rmExisting << 0 << false;
    QTest::newRow("existing, newer") << TRestoreMode::rmExisting << 1 << true;
    QTest::newRow("existing newer, missing") << TRestoreMode::rmExistingNewer << 0 << false;
    QTest::newRow("existing newer, older") << TRestoreMode::rmExistingNewer << -1 << true;
    QTest::newRow("existing newer, same date") << TRestoreMode::rmExistingNewer << 2 << false;
    QTest::newRow("existing newer, newer") << TRestoreMode::rmExistingNewer << 1 << false;
}

void tst_QXbackupUnit::restoreModes()
{
    QFETCH(TRestoreMode, mode);
    QFETCH(int, target);
    QFETCH(bool, written);

    Fixture fx;
    const QString out = fx.mkdir(QStringLiteral("out"));
    // Only the last part of the stored name, f.db, is used under the target.
    writeFile(fx.path(QStringLiteral("a.bak")), oneFileArchive("c:\\data\\f.db", MayDos));
    writeFile(out + QStringLiteral("/keep"), "keep");
    // The date of an existing target is compared with the stored one in the DOS form.
    if (target != 0)
        writeFile(out + QStringLiteral("/f.db"), "old", target == 2 ? May.addSecs(1) : May.addDays(target));
    fx.backup.RestoreMode = mode;
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out));
    QCOMPARE(readFile(out + QStringLiteral("/f.db")), written ? QByteArray("new") : target == 0 ? QByteArray("<missing>") : QByteArray("old"));
    if (written)
        QCOMPARE(QFileInfo(out + QStringLiteral("/f.db")).lastModified(), May);
    // Files in the target that the archive does not name are left alone.
    QCOMPARE(readFile(out + QStringLiteral("/keep")), QByteArray("keep"));
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::restoreMatchesNameCase()
{
    Fixture fx;
    const QString out = fx.mkdir(QStringLiteral("out"));
    writeFile(out + QStringLiteral("/Data.DB"), "old");
    writeFile(fx.path(QStringLiteral("a.bak")), oneFileArchive("/x/data.db", MayDos));
    // The existing file whose name differs only in case is overwritten in place, so no second file
    // named data.db appears.
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out));
    QCOMPARE(entries(out), QStringList{"Data.DB"});
    QCOMPARE(readFile(out + QStringLiteral("/Data.DB")), QByteArray("new"));
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::restoreHandlers()
{
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/a.txt"), "aaa");
    writeFile(src + QStringLiteral("/b.txt"), "bbb");
    QVERIFY(fx.backup.Backup(src, fx.path(QStringLiteral("a.bak")), true));

    const QString out = fx.mkdir(QStringLiteral("out"));
    QStringList asked;
    QStringList restored;
    // The handler sees each entry's target name and stored DOS date; it may change the name, or
    // clear doRestore to skip the entry.
    fx.backup.OnRestoreFile = [&](TQXBackupFile *, QString &name, qint32 date, bool &doRestore) {
        QCOMPARE(date, MayDos);
        asked << QFileInfo(name).fileName();
        if (name.endsWith(QLatin1String("a.txt")))
            name = out + QStringLiteral("/sub/renamed.txt");
        else
            doRestore = false;
    };
    // Called after a file is written, with its final name and its open file, here 3 bytes long.
    fx.backup.OnFileRestored = [&](TQXBackupFile *, QString &name, QFileDevice &stream) {
        restored << name + QLatin1Char('=') + QString::number(stream.size());
    };
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out));
    QCOMPARE(asked, (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(restored, QStringList{out + QStringLiteral("/sub/renamed.txt=3")});
    // The new name's folder sub is created, and b.txt, which was refused, does not appear.
    QCOMPARE(entries(out), QStringList{"sub"});
    QCOMPARE(readFile(out + QStringLiteral("/sub/renamed.txt")), QByteArray("aaa"));
    // The renamed file still gets the stored time.
    QCOMPARE(QFileInfo(out + QStringLiteral("/sub/renamed.txt")).lastModified(), May);
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::restoreWithoutArchiveOrTarget()
{
    Fixture fx;
    // A missing archive fails with code 0 and no box.
    QVERIFY(!fx.backup.Restore(fx.path(QStringLiteral("missing.bak")), fx.mkdir(QStringLiteral("out"))));
    QCOMPARE(fx.backup.ErrorCode, 0);
    VERIFY_BOXES(fx);

    // The stored full path is never a destination.
    writeFile(fx.path(QStringLiteral("a.bak")), oneFileArchive(fx.stored(QStringLiteral("victim")), MayDos));
    // An empty, blank or root target is refused with code 1 and the read error box, and the stored
    // full path is not used in its place.
    for (const QString &target : {QString(), QStringLiteral("  "), QStringLiteral("/")}) {
        fx.dialogs.expectError(QStringLiteral("不能读文件"));
        QVERIFY(!fx.backup.Restore(fx.path(QStringLiteral("a.bak")), target));
        QCOMPARE(fx.backup.ErrorCode, 1);
    }
    QVERIFY(!QFile::exists(fx.path(QStringLiteral("victim"))));
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::hostileNames_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("written"); // the one file expected in the target; empty: none
    QTest::addColumn<bool>("refused");

    // Each row's archive holds one entry named as given, with the raw data "new".
    const auto named = [](const QByteArray &name) { return oneFileArchive(name, MayDos); };
    // Only the last part of the name is kept, so ../x and /etc/x both land as x in the target.
    QTest::newRow("parent path") << named("../x") << "x" << false;
    QTest::newRow("absolute path") << named("/etc/x") << "x" << false;
    // Backslashes split parts as slashes do, so the last part is b.
    QTest::newRow("backslash parent") << named("a\\..\\b") << "b" << false;
    // A drive prefix is dropped together with its colon.
    QTest::newRow("drive prefix") << named("c:evil") << "evil" << false;
    // GBK bytes in the stored name are decoded into the restored name.
    QTest::newRow("GBK name") << named("d:\\\xca\xfd\xbe\xdd.db") << QStringLiteral("数据.db") << false;
    // The file list entry is skipped, so nothing is written.
    QTest::newRow("file list") << named("FILE:LIST") << "" << false;
    // An empty title, a zero total and count, then a zero name length: the archive ends there, and
    // the junk after it is never read.
    QTest::newRow("empty name ends the archive") << le(0) + le(0) + le(0) + le(0) + QByteArray("junk") << "" << false;
    // Rows whose last part is empty, a dot or two dots, or that hold NUL, a line feed or bytes
    // that are not GBK, raise the invalid-archive exception and write nothing.
    QTest::newRow("trailing separator") << named("dir/") << "" << true;
    QTest::newRow("dot") << named(".") << "" << true;
    QTest::newRow("dot dot") << named("..") << "" << true;
    QTest::newRow("ends in dot dot") << named("a/..") << "" << true;
    QTest::newRow("ends in backslash dot") << named("a\\.") << "" << true;
    QTest::newRow("NUL inside") << named(QByteArray("x\0y", 3)) << "" << true;
    QTest::newRow("NUL in a folder part") << named(QByteArray("a\0b/x", 5)) << "" << true;
    QTest::newRow("line feed inside") << named("x\ny") << "" << true;
    QTest::newRow("not GBK") << named("\xff\xfe") << "" << true;
}

void tst_QXbackupUnit::hostileNames()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, written);
    QFETCH(bool, refused);

    Fixture fx;
    const QString out = fx.mkdir(QStringLiteral("target"));
    writeFile(fx.path(QStringLiteral("a.bak")), archive);
    QString error;
    bool result = false;
    // Refused names raise an EQXException instead of returning false, so the call is wrapped to
    // catch its message.
    try {
        result = fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out);
    } catch (const EQXException &e) {
        error = e.message();
    }
    QCOMPARE(error, refused ? QStringLiteral("无效的备份文件") : QString());
    QCOMPARE(result, !refused);
    // Nothing is written beside the archive and the target folder.
    QCOMPARE(entries(fx.tmp.path()), (QStringList{"a.bak", "target"}));
    QCOMPARE(entries(out), written.isEmpty() ? QStringList() : QStringList{written});
    if (!written.isEmpty())
        QCOMPARE(readFile(out + QLatin1Char('/') + written), QByteArray("new"));
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::damagedArchive_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<TRestoreMode>("mode"); // rmAll writes "f", rmNoOverwrite skips it
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("thrown");

    // An empty title, a claimed total of 100 bytes and one file.
    const QByteArray head = le(0) + le(100) + le(1);
    const QByteArray entry = field("f") + le(MayDos);
    // A short text whose level-1 stream serves as a well-formed block.
    const QByteArray z = zlib1("hello hello hello hello");
    const QByteArray blocks = Sig + le(qint32(z.size())) + z + le(0);
    const QByteArray good = head + entry + blocks + le(0);
    // Builds the one entry with any block bytes in place of the good ones.
    const auto with = [&](const QByteArray &b) { return head + entry + b + le(0); };
    const QString unreadable = QStringLiteral("不能读备份的文件");
    const QString invalid = QStringLiteral("无效的备份文件");
    const TRestoreMode write = TRestoreMode::rmAll;
    const TRestoreMode skip = TRestoreMode::rmNoOverwrite;

    QTest::newRow("intact") << good << write << 0 << "";
    QTest::newRow("intact, skipped") << good << skip << 0 << "";
    // Cut after the 8 bytes of Sig and length plus 5 stream bytes.
    QTest::newRow("truncated block") << good.left(head.size() + entry.size() + 8 + 5) << write << 1 << "";
    // When the entry is skipped, the short block raises the unreadable-archive exception instead
    // of code 1.
    QTest::newRow("truncated block, skipped") << good.left(head.size() + entry.size() + 8 + 5) << skip << 0 << unreadable;
    // Without the final zero name length, the archive ends in a read error.
    QTest::newRow("no end of archive") << good.chopped(4) << write << 0 << unreadable;
    // 16385 is one more than a chunk; with rmAll it is refused with code 1, and when the entry is
    // skipped it raises the invalid-archive exception.
    QTest::newRow("block over a chunk") << with(Sig + le(16385) + QByteArray(16385, 'a') + le(0)) << write << 1 << "";
    QTest::newRow("block over a chunk, skipped") << with(Sig + le(16385) + QByteArray(16385, 'a') + le(0)) << skip << 0 << invalid;
    QTest::newRow("stored block over a chunk") << with(Sig + le(-16385) + QByteArray(16385, 'a') + le(0)) << write << 1 << "";
    // The smallest qint32 has no positive counterpart, so it cannot serve as a raw block length;
    // it is refused with code 1.
    QTest::newRow("block length -2^31") << with(Sig + le(std::numeric_limits<qint32>::min()) + le(0)) << write << 1 << "";
    QTest::newRow("block length beyond the file") << with(Sig + le(9000) + QByteArray(100, 'a')) << write << 1 << "";
    const QByteArray big = zlib1(QByteArray(16385, 'a'));
    // The stream itself is small but inflates to 16385 bytes, one past a chunk.
    QTest::newRow("block inflating past a chunk") << with(Sig + le(qint32(big.size())) + big + le(0)) << write << 1 << "";
    // Two bytes follow a complete stream, inside the stated block length.
    QTest::newRow("bytes after the stream") << with(Sig + le(qint32(z.size() + 2)) + z + "xx" + le(0)) << write << 1 << "";
    QTest::newRow("stream ending early") << with(Sig + le(qint32(z.size() - 4)) + z.chopped(4) + le(0)) << write << 1 << "";
    QByteArray corrupt = z;
    corrupt[0] = '\x00';
    // Zeroing the first header byte makes inflate fail, which is reported as code 6.
    QTest::newRow("corrupt stream") << with(Sig + le(qint32(corrupt.size())) + corrupt + le(0)) << write << 6 << "";
    // Any change to the four signature bytes is refused.
    QTest::newRow("bad signature") << with(QByteArray("EC3\0", 4) + le(0)) << write << 1 << "";
    QTest::newRow("bad signature, skipped") << with(QByteArray("EC2x", 4) + le(0)) << skip << 0 << invalid;
    QTest::newRow("unreadable header") << QByteArray("\x01\x00", 2) << write << 0 << unreadable;
    QTest::newRow("title beyond the file") << le(1000) + QByteArray("abc") << write << 0 << unreadable;
    // A negative title length is refused as unreadable.
    QTest::newRow("negative title length") << le(-1) + head << write << 0 << unreadable;
    // A negative name length in place of the first name is refused as invalid.
    QTest::newRow("negative name length") << head + le(-1) + entry + blocks + le(0) << write << 0 << invalid;
    QTest::newRow("name beyond the file") << head + le(50) + "f" << write << 0 << unreadable;
    QTest::newRow("huge name length") << head + le(0x7fffffff) + "f" << write << 0 << invalid;
    // A next-disk field needs a file before it, three digits and a number above the current
    // volume; each of these rows breaks one of those rules.
    QTest::newRow("next disk before any file") << head + field("NEXT:DISK002") << write << 0 << invalid;
    QTest::newRow("next disk not digits") << head + entry + blocks + field("NEXT:DISK0x2") << write << 0 << invalid;
    QTest::newRow("next disk going back") << head + entry + blocks + field("NEXT:DISK001") << write << 0 << invalid;
    QTest::newRow("next disk too long") << head + entry + blocks + field("NEXT:DISK0020") << write << 0 << invalid;
}

void tst_QXbackupUnit::damagedArchive()
{
    QFETCH(QByteArray, archive);
    QFETCH(TRestoreMode, mode);
    QFETCH(int, code);
    QFETCH(QString, thrown);

    Fixture fx;
    const QString out = fx.mkdir(QStringLiteral("out"));
    // The old f is a day older than the stored date, so rmNoOverwrite skips it and rmAll replaces
    // it.
    writeFile(out + QStringLiteral("/f"), "old", May.addDays(-1));
    writeFile(fx.path(QStringLiteral("a.bak")), archive);
    fx.backup.RestoreMode = mode;
    if (code != 0)
        fx.dialogs.expectError(TQXBackupFile::ErrorText(code));
    QString error;
    bool result = false;
    try {
        result = fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out);
    } catch (const EQXException &e) {
        error = e.message();
    }
    QCOMPARE(error, thrown);
    // Success requires code 0 and no exception.
    QCOMPARE(result, code == 0 && thrown.isEmpty());
    QCOMPARE(fx.backup.ErrorCode, code);
    // f is replaced only by a successful rmAll restore.
    const bool restored = result && mode == TRestoreMode::rmAll;
    // The old file stays unless the new one arrived whole; nothing else appears anywhere.
    QCOMPARE(readFile(out + QStringLiteral("/f")), restored ? QByteArray("hello hello hello hello") : QByteArray("old"));
    QCOMPARE(entries(out), QStringList{"f"});
    QCOMPARE(entries(fx.tmp.path()), (QStringList{"a.bak", "out"}));
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::restoreNeverFollowsLinks_data()
{
    QTest::addColumn<QString>("link");   // its name in the target folder
    QTest::addColumn<bool>("dangling");  // points to a missing file, else to a file outside
    QTest::addColumn<QStringList>("after");
    QTest::newRow("link under the name") << "f.db" << false << QStringList{"f.db"};
    QTest::newRow("dangling link under the name") << "f.db" << true << QStringList{"f.db"};
    QTest::newRow("link under the name in capitals") << "F.DB" << false << QStringList{"F.DB", "f.db"};
    QTest::newRow("dangling link in capitals") << "F.DB" << true << QStringList{"F.DB", "f.db"};
}

void tst_QXbackupUnit::restoreNeverFollowsLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, dangling);
    QFETCH(QStringList, after);

    Fixture fx;
    const QString out = fx.mkdir(QStringLiteral("out"));
    const QString outside = fx.mkdir(QStringLiteral("outside")) + QStringLiteral("/victim");
    if (!dangling)
        writeFile(outside, "victim");
    // The link stands in the target under the name the archive restores, in the row's case.
    QVERIFY(QFile::link(outside, out + QLatin1Char('/') + link));
    writeFile(fx.path(QStringLiteral("a.bak")), oneFileArchive("c:\\data\\f.db", MayDos));
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out));
    // A lower-case link is replaced by the restored file; a capitalised one stays as it was,
    // beside a new f.db.
    QCOMPARE(entries(out), after);
    const QFileInfo restored(out + QStringLiteral("/f.db"));
    // The restored name is a regular file, not a link.
    QVERIFY(!restored.isSymLink());
    QCOMPARE(readFile(restored.filePath()), QByteArray("new"));
    // Nothing was written through the link, nor where a dangling one points.
    QCOMPARE(readFile(outside), dangling ? QByteArray("<missing>") : QByteArray("victim"));
    QCOMPARE(entries(fx.path(QStringLiteral("outside"))), dangling ? QStringList() : QStringList{"victim"});
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::restoreListsTargetOnce()
{
    // Each opening of the folder itself for a listing is counted; opening the files in it is not.
    Fixture fx;
    const QString out = fx.mkdir(QStringLiteral("out"));
    writeFile(out + QStringLiteral("/Other.TXT"), "other");
    // A zero total and 200 files, each with a signature and an empty block run.
    QByteArray archive = le(0) + le(0) + le(200);
    for (int i = 0; i < 200; ++i)
        archive += field("c:\\d\\f" + QByteArray::number(i)) + le(MayDos) + Sig + le(0);
    archive += le(0);
    writeFile(fx.path(QStringLiteral("a.bak")), archive);

    // Non-blocking, so read returns -1 once every queued event is taken, which ends the loop
    // below.
    const int watch = inotify_init1(IN_NONBLOCK);
    QVERIFY(watch >= 0);
    // IN_OPEN on a watched folder reports openings of the folder itself with no name and openings
    // of files inside it with their names.
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(out).constData(), IN_OPEN) >= 0);
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out));
    int listings = 0;
    // Aligned so the buffer can be read as inotify_event records.
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        const ssize_t n = read(watch, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Only nameless events are openings of the folder itself, as a listing makes.
            if (event->len == 0 && (event->mask & IN_OPEN))
                ++listings;
            // Each record is the fixed header plus its name bytes.
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    close(watch);
    // One listing serves all 200 entries.
    QCOMPARE(listings, 1);
    // The 200 restored files plus Other.TXT.
    QCOMPARE(entries(out).size(), 201);
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::archiveKeptOutOfItself_data()
{
    QTest::addColumn<bool>("sourceThroughLink");
    QTest::newRow("source folder reached through a link") << true;
    QTest::newRow("archive named through a link") << false;
}

void tst_QXbackupUnit::archiveKeptOutOfItself()
{
    QFETCH(bool, sourceThroughLink);
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    const QString link = fx.path(QStringLiteral("link"));
    QVERIFY(QFile::link(src, link));
    writeFile(src + QStringLiteral("/data.db"), "data");
    const QString source = sourceThroughLink ? link : src;
    // One of the two paths goes through the link, so the archive lies inside the source folder
    // under a different spelling.
    const QString archive = (sourceThroughLink ? src : link) + QStringLiteral("/a.bak");
    // The second backup finds the first one in the folder it archives.
    QVERIFY(fx.backup.Backup(source, archive, true));
    // The second run finds a.bak in the folder and leaves it out.
    QVERIFY(fx.backup.Backup(source, archive, true));
    // No temporary file is left in the source folder.
    QCOMPARE(entries(src), (QStringList{"a.bak", "data.db"}));
    const QString out = fx.mkdir(QStringLiteral("out"));
    QVERIFY(fx.backup.Restore(archive, out));
    // The archive holds only data.db.
    QCOMPARE(entries(out), QStringList{"data.db"});
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::newerModesAcross2044_data()
{
    QTest::addColumn<TRestoreMode>("mode");
    QTest::addColumn<int>("archived"); // years
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("written");
    // From 2044 on, the DOS value has its top bit set: the year field counts from 1980 in seven
    // bits, and 2044 is 64, the field's high bit, so as a qint32 the value is negative. These rows
    // check that newer still means later in time.
    QTest::newRow("newer: 2045 over 2043") << TRestoreMode::rmNewer << 2045 << 2043 << true;
    QTest::newRow("newer: 2045 over 2044") << TRestoreMode::rmNewer << 2045 << 2044 << true;
    QTest::newRow("newer: 2043 not over 2045") << TRestoreMode::rmNewer << 2043 << 2045 << false;
    // 2100 is 120 years after 1980 and still fits the seven-bit field.
    QTest::newRow("newer: 2044 not over 2100") << TRestoreMode::rmNewer << 2044 << 2100 << false;
    QTest::newRow("existing newer: 2045 over 2043") << TRestoreMode::rmExistingNewer << 2045 << 2043 << true;
    QTest::newRow("existing newer: 2043 not over 2045") << TRestoreMode::rmExistingNewer << 2043 << 2045 << false;
}

void tst_QXbackupUnit::newerModesAcross2044()
{
    QFETCH(TRestoreMode, mode);
    QFETCH(int, archived);
    QFETCH(int, existing);
    QFETCH(bool, written);

    Fixture fx;
    const QString out = fx.mkdir(QStringLiteral("out"));
    const QDateTime archivedTime(QDate(archived, 5, 1), QTime(12, 30, 10));
    // The stored date is built by the component's own conversion.
    writeFile(fx.path(QStringLiteral("a.bak")), oneFileArchive("f.db", QXBackup::DosDateTime(archivedTime)));
    writeFile(out + QStringLiteral("/f.db"), "old", QDateTime(QDate(existing, 5, 1), QTime(12, 30, 10)));
    fx.backup.RestoreMode = mode;
    QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out));
    QCOMPARE(readFile(out + QStringLiteral("/f.db")), written ? QByteArray("new") : QByteArray("old"));
    if (written)
        QCOMPARE(QFileInfo(out + QStringLiteral("/f.db")).lastModified(), archivedTime);
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::longTitleReadsBack()
{
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/f"), "data");
    // 70000 ASCII letters are 70000 GBK bytes; 40000 copies of U+5907 take two GBK bytes each,
    // 80000 in all.
    for (const QString &title : {QString(70000, QLatin1Char('x')), QString(40000, QChar(0x5907))}) {
        fx.backup.BackupTitle = title;
        QVERIFY(fx.backup.Backup(src, fx.path(QStringLiteral("a.bak")), true));
        // Cut to the longest title a restore reads, never inside a character.
        const QByteArray archive = readFile(fx.path(QStringLiteral("a.bak")));
        const qint32 length = qFromLittleEndian<qint32>(archive.constData());
        // The letters stop at 65535 bytes; the two-byte characters stop at 65534, since 65535
        // would split one of them.
        QCOMPARE(length, title.at(0) == QLatin1Char('x') ? 65535 : 65534);
        // The stored title is the start of its GBK form.
        QCOMPARE(archive.mid(4, length), ToGbk(title).left(length));
        const QString out = fx.mkdir(QStringLiteral("out"));
        QVERIFY(fx.backup.Restore(fx.path(QStringLiteral("a.bak")), out));
        // The restore reads past the cut title to the file.
        QCOMPARE(readFile(out + QStringLiteral("/f")), QByteArray("data"));
    }
    VERIFY_BOXES(fx);
}

void tst_QXbackupUnit::failedBackupKeepsEarlierArchive()
{
    Fixture fx;
    const QString src = fx.mkdir(QStringLiteral("src"));
    for (const QString &n : {QStringLiteral("a"), QStringLiteral("b")})
        writeFile(src + QLatin1Char('/') + n, randomBytes(40000, 5));
    QVERIFY(fx.backup.Backup(src, fx.path(QStringLiteral("a.bak")), true));
    const QByteArray earlier = readFile(fx.path(QStringLiteral("a.bak")));

    // Cancelled half-way: the earlier archive stays as it was, and nothing else is left beside it.
    writeFile(src + QStringLiteral("/c"), randomBytes(40000, 6));
    // Stops once the progress passes 30 percent.
    fx.backup.OnProgress = [](TQXBackupFile *, const QString &, int percent, bool &cont) {
        if (percent > 30)
            cont = false;
    };
    QVERIFY(!fx.backup.Backup(src, fx.path(QStringLiteral("a.bak")), true));
    // The earlier archive is the same byte for byte.
    QCOMPARE(readFile(fx.path(QStringLiteral("a.bak"))), earlier);
    QCOMPARE(entries(fx.tmp.path()), (QStringList{"a.bak", "src"}));

    // A cancelled first backup leaves no file at all.
    QVERIFY(!fx.backup.Backup(src, fx.path(QStringLiteral("b.bak")), true));
    QCOMPARE(entries(fx.tmp.path()), (QStringList{"a.bak", "src"}));
    VERIFY_BOXES(fx);
}

QTEST_GUILESS_MAIN(tst_QXbackupUnit)
#include "tst_QXbackupUnit.moc"
