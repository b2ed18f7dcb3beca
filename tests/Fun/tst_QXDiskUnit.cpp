// Disk entries without surprises: a move that never replaces what stands at its target, and the lock of a folder
// between processes.
#include "QXDiskUnit.h"
#include "QXTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

class tst_QXDiskUnit : public QObject
{
    Q_OBJECT
private slots:
    void moveNeverReplaces_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QByteArray>("targetAfter");
        QTest::newRow("a free name") << "none" << true << QByteArray("moved");
        QTest::newRow("another file there") << "file" << false << QByteArray("there");
        QTest::newRow("a link there") << "link" << false << QByteArray("outside");
        // A move cut short between its link and its unlink: the entry stands under both names.
        QTest::newRow("the very entry there") << "same" << true << QByteArray("moved");
    }
    void moveNeverReplaces()
    {
        QFETCH(QString, target);
        QFETCH(bool, moved);
        QFETCH(QByteArray, targetAfter);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("from"));
        const QString to = dir.filePath(QStringLiteral("to"));
        QXWriteFile(from, "moved");
        QXWriteFile(dir.filePath(QStringLiteral("outside")), "outside");
        if (target == QLatin1String("file"))
            QXWriteFile(to, "there");
        else if (target == QLatin1String("link"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")), to));
        else if (target == QLatin1String("same"))
            QCOMPARE(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
        QCOMPARE(MoveEntry(from, to), moved);
        QCOMPARE(QXReadFile(to), targetAfter);
        QCOMPARE(EntryKind(from), moved ? TEntryKind::ekNone : TEntryKind::ekRegular);
        QCOMPARE(QXReadFile(dir.filePath(QStringLiteral("outside"))), QByteArray("outside"));
    }

    void folderLockIsOnePerProcess()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        // Another open of the folder, as another process would make: whether it gets the lock.
        const auto othersGet = [&folder] {
            const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
            const bool got = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (fd >= 0)
                ::close(fd);
            return got;
        };
        // A link to it in another folder names the same folder.
        const QString link = dir.filePath(QStringLiteral("elsewhere/data"));
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        QVERIFY(QFile::link(folder, link));
        {
            const TFolderLock first(folder);
            QVERIFY(first.held());
            {
                // The process holds it once, whichever of its parts asks, by whatever name.
                const TFolderLock second(folder + QStringLiteral("/."));
                QVERIFY(second.held());
                const TFolderLock third(link);
                QVERIFY(third.held());
                QVERIFY(!othersGet());
            }
            // Those parts are done; the first still holds it.
            QVERIFY(!othersGet());
        }
        QVERIFY(othersGet());
        // Gone with its last holder; then another holder keeps this process out, by any name.
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        QVERIFY(!TFolderLock(folder).held());
        QVERIFY(!TFolderLock(link).held());
        ::close(fd);
        QVERIFY(TFolderLock(folder).held());
        // A folder that cannot be opened gives no lock to take: nothing is held against anyone there.
        QVERIFY(TFolderLock(dir.filePath(QStringLiteral("missing"))).held());
    }

    // What a proof must tell apart: the very entry, renamed, from any other put in its place.
    void entryProofTellsEntriesApart_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("renamed") << "renamed" << true;
        QTest::newRow("rewritten in place, its size and second kept") << "rewritten" << false;
        QTest::newRow("cut shorter, its time put back") << "shorter" << false;
        QTest::newRow("a copy that keeps its time") << "copy" << false;
    }
    void entryProofTellsEntriesApart()
    {
        QFETCH(QString, change);
        QFETCH(bool, same);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("entry"));
        const QString other = dir.filePath(QStringLiteral("other"));
        QXWriteFile(path, "0123456789");
        const auto setTime = [](const QString &p, long nanoseconds) {
            const struct timespec times[2] = {{1700000000, 0}, {1700000000, nanoseconds}};
            return ::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0) == 0;
        };
        QVERIFY(setTime(path, 123456789));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        if (st.st_mtim.tv_nsec != 123456789)
            QSKIP("this file system keeps no nanoseconds of a file's time");
        const QByteArray before = EntryProof(path);
        QVERIFY(!before.isEmpty());
        QString now = path;
        if (change == QLatin1String("renamed")) {
            QVERIFY(QFile::rename(path, other));
            now = other;
        } else if (change == QLatin1String("rewritten")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write("abcdefghij"), qint64(10));
            f.close();
            QVERIFY(setTime(path, 987654321));
        } else if (change == QLatin1String("shorter")) {
            QVERIFY(QFile::resize(path, 5));
            QVERIFY(setTime(path, 123456789));
        } else {
            QVERIFY(QFile::copy(path, other));
            QVERIFY(setTime(other, 123456789));
            now = other;
        }
        QCOMPARE(EntryProof(now) == before, same);
    }
};

QTEST_MAIN(tst_QXDiskUnit)
#include "tst_QXDiskUnit.moc"
