// Disk entries without surprises: a move that never replaces what stands at its target, and the lock of a folder
// between processes.
#include "QXDiskUnit.h"
#include "QXTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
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
        {
            const TFolderLock first(dir.path());
            QVERIFY(first.held());
            // The process holds it once, whichever of its parts asks.
            const TFolderLock second(dir.path() + QStringLiteral("/."));
            QVERIFY(second.held());
            // Another open of the folder, as another process would make: the lock is taken.
            const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
            QVERIFY(fd >= 0);
            QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), -1);
            ::close(fd);
        }
        // Gone with its last holder; then another holder keeps this process out.
        const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        QVERIFY(!TFolderLock(dir.path()).held());
        ::close(fd);
        QVERIFY(TFolderLock(dir.path()).held());
        // A folder that cannot be opened gives no lock to take: nothing is held against anyone there.
        QVERIFY(TFolderLock(dir.filePath(QStringLiteral("missing"))).held());
    }
};

QTEST_MAIN(tst_QXDiskUnit)
#include "tst_QXDiskUnit.moc"
