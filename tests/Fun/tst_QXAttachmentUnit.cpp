// The attachment store: id-checked paths, copy-then-rename replacement, export, private viewing, launch refusal by
// title and by stored content, and links in the store that are never read through.
#include "QXAttachmentUnit.h"
#include "QXDiskUnit.h"
#include "QXFileUnit.h"
#include "QXTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Tests the attachment store under a fresh temporary tree for each test. init empties the tree and
// points InstallDir at its install folder and TempDir at its root, so stored copies land in
// install/DataFile and sources are written under src. The tests drive StoreAttachmentFile,
// ExportAttachmentFile, ViewAttachmentFile and OpenAttachmentDocument with record ids and titles.
// Hooks stand in for disk flushes, disk calls and the document opener, so order and refusals can
// be observed without launching anything. kAnyExec gathers every execute bit so one mask shows
// whether any of them is set.
const QFileDevice::Permissions kAnyExec = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
    | QFileDevice::ExeUser;
} // namespace

class tst_QXAttachmentUnit : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString src(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }

private slots:
    void initTestCase()
    {
        // The FIFO test's writer may find its reader gone.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void init()
    {
        // Removing the whole tree before each test means no stored copy, view copy or link from an
        // earlier test remains. The install and src folders are then made again.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.filePath(QStringLiteral("install")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("src")));
        InstallDir = m_dir.filePath(QStringLiteral("install"));
        TempDir = m_dir.path();
    }

    // Each id here is refused, including ones that climb out of the folder, lower case, short
    // forms, a trailing newline and the empty id. The refusal must come before any folder is made
    // or any file is written outside it.
    void badIdRefusedBeforeAnyPath_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent") << QStringLiteral("../x");
        QTest::newRow("slash") << QStringLiteral("F240101000001/../F240101000002");
        QTest::newRow("lower") << QStringLiteral("f240101000001");
        QTest::newRow("short") << QStringLiteral("F2401");
        QTest::newRow("trailing newline") << QStringLiteral("F240101000001\n");
        QTest::newRow("empty") << QString();
    }
    void badIdRefusedBeforeAnyPath()
    {
        QFETCH(QString, id);
        QXWriteFile(src(QStringLiteral("a.txt")), "abc");
        QVERIFY(AttachmentFilePath(id).isEmpty());
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("a.txt"))), TAttachmentResult::arBadId);
        QCOMPARE(ExportAttachmentFile(id, src(QStringLiteral("out"))), TAttachmentResult::arBadId);
        QString view;
        QCOMPARE(ViewAttachmentFile(id, QStringLiteral("a.txt"), &view), TAttachmentResult::arBadId);
        // Neither the store folder nor a file named by the escaping id may appear. This shows the
        // refusal happened before any path was used.
        QVERIFY(!QFileInfo::exists(InstallDir + QStringLiteral("/DataFile")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("x"))));
    }

    void storeMakesFolderAndDropsExecute()
    {
        const QString id = QStringLiteral("F240101000001");
        QXWriteFile(src(QStringLiteral("run.sh")), "#!/bin/sh\necho hi\n");
        QFile::setPermissions(src(QStringLiteral("run.sh")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                               | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("run.sh"))), TAttachmentResult::arOk);
        const QString stored = AttachmentFilePath(id);
        QCOMPARE(QXReadFile(stored), QByteArray("#!/bin/sh\necho hi\n"));
        // The stored copy loses every execute bit even though the source had them.
        QCOMPARE(QFileInfo(stored).permissions() & kAnyExec, QFileDevice::Permissions());
        // Only the id itself is left in the store, with no temporary file beside it.
        QCOMPARE(QDir(InstallDir + QStringLiteral("/DataFile")).entryList(QDir::Files), QStringList{id});
        // A copy stored over an old one that was made executable is not executable either.
        QVERIFY(QFile::setPermissions(stored, QFileInfo(stored).permissions() | kAnyExec));
        QXWriteFile(src(QStringLiteral("note.txt")), "plain");
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("note.txt"))), TAttachmentResult::arOk);
        QCOMPARE(QXReadFile(stored), QByteArray("plain"));
        QCOMPARE(QFileInfo(stored).permissions() & kAnyExec, QFileDevice::Permissions());
    }

    void replaceKeepsOldCopyWhenCopyFails()
    {
        const QString id = QStringLiteral("P240101000002");
        QXWriteFile(src(QStringLiteral("one.jpg")), "old");
        QXWriteFile(src(QStringLiteral("two.jpg")), "new");
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("one.jpg"))), TAttachmentResult::arOk);
        // A missing source fails the copy and leaves the old stored content in place.
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("missing.jpg"))), TAttachmentResult::arCopyFailed);
        QCOMPARE(QXReadFile(AttachmentFilePath(id)), QByteArray("old"));
        // an unreadable source fails the same way
        QFile::setPermissions(src(QStringLiteral("two.jpg")), QFileDevice::WriteOwner);
        // The unreadable case runs only when the open really fails. A user who can read files
        // regardless of permission bits would otherwise store it successfully.
        if (!QFile(src(QStringLiteral("two.jpg"))).open(QIODevice::ReadOnly)) {
            QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("two.jpg"))), TAttachmentResult::arCopyFailed);
            QCOMPARE(QXReadFile(AttachmentFilePath(id)), QByteArray("old"));
        }
        QFile::setPermissions(src(QStringLiteral("two.jpg")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("two.jpg"))), TAttachmentResult::arOk);
        QCOMPARE(QXReadFile(AttachmentFilePath(id)), QByteArray("new"));
        QCOMPARE(QDir(InstallDir + QStringLiteral("/DataFile")).entryList(QDir::Files), QStringList{id});
    }

    void newCopyIsOnTheDiskBeforeItTakesTheName()
    {
        const QString id = QStringLiteral("P240101000003");
        QXWriteFile(src(QStringLiteral("one.jpg")), "old");
        QXWriteFile(src(QStringLiteral("two.jpg")), "new");
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("one.jpg"))), TAttachmentResult::arOk);
        const QString stored = AttachmentFilePath(id);
        // Each flush and rename, with what the file and the stored name held then: after a power cut the name
        // holds the old copy or the whole new one.
        QStringList events;
        // Temporary names used for writing over a file are reported as "the new file", so the
        // expected list does not depend on how they are generated.
        const auto named = [](const QString &path) {
            const QString name = QFileInfo(path).fileName();
            return IsWriteOverTemporaryName(name) ? QStringLiteral("the new file") : name;
        };
        // Flushing a folder is recorded with the stored copy's content at that moment. Flushing a
        // file is recorded with that file's own content.
        SetDiskSyncHook([&](const QString &path) {
            events << QStringLiteral("flush ") + named(path) + QStringLiteral(" holding ")
                          + QString::fromLatin1(QXReadFile(QFileInfo(path).isDir() ? stored : path));
        });
        // The hook returns 0 for every call and only records renames, so the store runs unchanged
        // while its order is observed.
        SetDiskFaultHook([&](TDiskCall call, const QString &from) {
            if (call == TDiskCall::Rename)
                events << QStringLiteral("rename ") + named(from);
            return 0;
        });
        const TAttachmentResult result = StoreAttachmentFile(id, src(QStringLiteral("two.jpg")));
        SetDiskSyncHook(nullptr);
        SetDiskFaultHook(nullptr);
        QCOMPARE(result, TAttachmentResult::arOk);
        // The expected order is: the new content is flushed under the temporary name, renamed onto
        // the id, and then the folder is flushed.
        QCOMPARE(events, QStringList({QStringLiteral("flush the new file holding new"), QStringLiteral("rename the new file"),
                                      QStringLiteral("flush DataFile holding new")}));
    }

    void exportAndMissingCopy()
    {
        const QString id = QStringLiteral("F240101000003");
        const QString out = src(QStringLiteral("exported.doc"));
        // Exporting before anything is stored reports missing and creates no output file.
        QCOMPARE(ExportAttachmentFile(id, out), TAttachmentResult::arMissing);
        QVERIFY(!QFileInfo::exists(out));
        QXWriteFile(src(QStringLiteral("a.doc")), "document");
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("a.doc"))), TAttachmentResult::arOk);
        QCOMPARE(ExportAttachmentFile(id, out), TAttachmentResult::arOk);
        QCOMPARE(QXReadFile(out), QByteArray("document"));
        // a target folder that does not exist fails and leaves nothing behind
        QCOMPARE(ExportAttachmentFile(id, src(QStringLiteral("no/such/x.doc"))), TAttachmentResult::arCopyFailed);
    }

    void viewUsesPrivateFolderAndBareTitle()
    {
        const QString id = QStringLiteral("F240101000004");
        QXWriteFile(src(QStringLiteral("a.txt")), "view me");
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("a.txt"))), TAttachmentResult::arOk);
        QString path;
        // Path parts in the title, written with backslashes, are dropped. Only "evil.txt" is used,
        // inside the view folder's subfolder for the id.
        QCOMPARE(ViewAttachmentFile(id, QStringLiteral("..\\..\\evil.txt"), &path), TAttachmentResult::arOk);
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("evil.txt"));
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(AttachmentViewFolder()).absoluteFilePath(id));
        QCOMPARE(QXReadFile(path), QByteArray("view me"));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The view folder grants nothing to group or others.
        QCOMPARE(QFileInfo(AttachmentViewFolder()).permissions() & others, QFileDevice::Permissions());
        // A title of ".." leaves no file name, so the view copy fails. An id with nothing stored
        // reports missing.
        QCOMPARE(ViewAttachmentFile(id, QStringLiteral(".."), &path), TAttachmentResult::arCopyFailed);
        QCOMPARE(ViewAttachmentFile(QStringLiteral("F240101000099"), QStringLiteral("a.txt"), &path),
                 TAttachmentResult::arMissing);
    }

    // Each row pairs a title with stored content and the expected verdict. Either a launchable
    // title or executable content, such as an ELF header or a shebang, marks the attachment
    // executable. Plain text, pictures, PDF and zip stay non-executable.
    void executableTitlesAndContents_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::newRow("sh") << QStringLiteral("run.sh") << QByteArray("echo") << true;
        QTest::newRow("desktop") << QStringLiteral("a.DESKTOP") << QByteArray("x") << true;
        QTest::newRow("appimage") << QStringLiteral("tool.AppImage") << QByteArray("x") << true;
        QTest::newRow("exe") << QStringLiteral("setup.Exe") << QByteArray("MZ") << true;
        QTest::newRow("bat") << QStringLiteral("go.bat") << QByteArray("x") << true;
        QTest::newRow("run") << QStringLiteral("install.run") << QByteArray("x") << true;
        QTest::newRow("elf") << QStringLiteral("report.pdf") << QByteArray("\x7f" "ELF\x02", 5) << true;
        QTest::newRow("shebang") << QStringLiteral("notes.txt") << QByteArray("#!/bin/sh") << true;
        QTest::newRow("plain") << QStringLiteral("notes.txt") << QByteArray("hello") << false;
        QTest::newRow("shell-like") << QStringLiteral("shell.txt") << QByteArray("# !") << false;
        // By the desktop's type of the file, its name and its content.
        QTest::newRow("jar") << QStringLiteral("tool.jar") << QByteArray("PK\x03\x04", 4) << true;
        QTest::newRow("msi") << QStringLiteral("setup.msi") << QByteArray("x") << true;
        QTest::newRow("cmd") << QStringLiteral("go.CMD") << QByteArray("echo") << true;
        QTest::newRow("com") << QStringLiteral("old.com") << QByteArray("x") << true;
        QTest::newRow("vbs") << QStringLiteral("macro.vbs") << QByteArray("MsgBox 1") << true;
        QTest::newRow("ps1") << QStringLiteral("task.ps1") << QByteArray("Write-Host 1") << true;
        QTest::newRow("python without #!") << QStringLiteral("tool.py") << QByteArray("import os") << true;
        QTest::newRow("shared library") << QStringLiteral("libx.so") << QByteArray("x") << true;
        // A file with no extension is judged by its content alone.
        QTest::newRow("windows program by content") << QStringLiteral("program") << QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8)
                                                     << true;
        QTest::newRow("pdf") << QStringLiteral("report.pdf") << QByteArray("%PDF-1.4") << false;
        QTest::newRow("spreadsheet") << QStringLiteral("sheet.xls") << QByteArray("x") << false;
        QTest::newRow("zip") << QStringLiteral("files.zip") << QByteArray("PK\x03\x04", 4) << false;
        QTest::newRow("picture") << QStringLiteral("photo.JPG") << QByteArray("\xff\xd8\xff", 3) << false;
        // Names the desktop's type list lacks, with contents it takes for text.
        QTest::newRow("psm1") << QStringLiteral("module.psm1") << QByteArray("Export-ModuleMember -Function *") << true;
        QTest::newRow("vbe") << QStringLiteral("macro.VBE") << QByteArray("WScript.Echo 1") << true;
        QTest::newRow("jse") << QStringLiteral("task.jse") << QByteArray("WScript.Echo(1);") << true;
        QTest::newRow("wsf") << QStringLiteral("job.wsf") << QByteArray("job: echo 1") << true;
        QTest::newRow("scr") << QStringLiteral("saver.scr") << QByteArray("hello") << true;
        QTest::newRow("pif") << QStringLiteral("old.pif") << QByteArray("hello") << true;
        QTest::newRow("msp") << QStringLiteral("patch.msp") << QByteArray("hello") << true;
    }
    void executableTitlesAndContents()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QXWriteFile(src(QStringLiteral("stored")), content);
        QCOMPARE(IsExecutableAttachment(title, src(QStringLiteral("stored"))), executable);
    }

    void openRefusesExecutableButExportStillWorks()
    {
        // The opener hook records URLs instead of launching anything. Its return value decides
        // between arOk and arNotOpened.
        QList<QUrl> opened;
        SetAttachmentOpener([&opened](const QUrl &url) { opened << url; return true; });
        const QString script = QStringLiteral("F240101000005");
        const QString text = QStringLiteral("F240101000006");
        QXWriteFile(src(QStringLiteral("run.sh")), "echo hi\n");
        QXWriteFile(src(QStringLiteral("a.txt")), "text");
        QCOMPARE(StoreAttachmentFile(script, src(QStringLiteral("run.sh"))), TAttachmentResult::arOk);
        QCOMPARE(StoreAttachmentFile(text, src(QStringLiteral("a.txt"))), TAttachmentResult::arOk);
        // The script is refused before any view copy is made, so neither the opener nor the view
        // folder sees it. Export of the same record still works.
        QCOMPARE(OpenAttachmentDocument(script, QStringLiteral("run.sh")), TAttachmentResult::arExecutable);
        QVERIFY(opened.isEmpty());
        QVERIFY(!QFileInfo::exists(QDir(AttachmentViewFolder()).filePath(QStringLiteral("run.sh"))));
        QCOMPARE(ExportAttachmentFile(script, src(QStringLiteral("copy.sh"))), TAttachmentResult::arOk);
        QCOMPARE(OpenAttachmentDocument(text, QStringLiteral("a.txt")), TAttachmentResult::arOk);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QFileInfo(opened.first().toLocalFile()).fileName(), QStringLiteral("a.txt"));
        SetAttachmentOpener([](const QUrl &) { return false; });
        QCOMPARE(OpenAttachmentDocument(text, QStringLiteral("a.txt")), TAttachmentResult::arNotOpened);
        // A bad id is refused even with an opener installed.
        QCOMPARE(OpenAttachmentDocument(QStringLiteral("../x"), QStringLiteral("a.txt")), TAttachmentResult::arBadId);
        SetAttachmentOpener(nullptr);
    }

    // A script stored under a harmless title is known by its content and never launched.
    void openLooksAtTheStoredContent_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("shell script as notes") << QStringLiteral("notes.txt") << QByteArray("#!/bin/sh\nrm -rf \"$HOME\"\n");
        // Both titles look harmless, but the content is a shell script or an ELF program. The
        // result must be arExecutable, with nothing opened or copied for viewing.
        QTest::newRow("program as a picture") << QStringLiteral("photo.jpg") << QByteArray("\x7f" "ELF\x02\x01\x01", 7);
    }
    void openLooksAtTheStoredContent()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, content);
        QList<QUrl> opened;
        SetAttachmentOpener([&opened](const QUrl &url) { opened << url; return true; });
        const QString id = QStringLiteral("F240101000012");
        QXWriteFile(src(QStringLiteral("stored")), content);
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("stored"))), TAttachmentResult::arOk);
        const TAttachmentResult result = OpenAttachmentDocument(id, title);
        SetAttachmentOpener(nullptr);
        QCOMPARE(result, TAttachmentResult::arExecutable);
        QVERIFY(opened.isEmpty());
        QVERIFY(!QFileInfo::exists(QDir(AttachmentViewFolder()).filePath(id)));
    }

    // A link where a stored copy belongs is no stored copy: export, view and open never read what it points to.
    void aLinkInTheStoreIsNeverRead()
    {
        const QString id = QStringLiteral("F240101000013");
        const QString secret = m_dir.filePath(QStringLiteral("secret"));
        QXWriteFile(secret, "not for the user");
        QVERIFY(QDir().mkpath(InstallDir + QStringLiteral("/DataFile")));
        // A link is planted where the stored copy belongs, pointing at a file outside the store.
        QVERIFY(QFile::link(secret, AttachmentFilePath(id)));
        QList<QUrl> opened;
        SetAttachmentOpener([&opened](const QUrl &url) { opened << url; return true; });
        const QString out = src(QStringLiteral("exported.txt"));
        // Export, view and open all report missing. The output file and the view copy never come
        // into being, so the linked file's content is never read.
        QCOMPARE(ExportAttachmentFile(id, out), TAttachmentResult::arMissing);
        QString view;
        QCOMPARE(ViewAttachmentFile(id, QStringLiteral("a.txt"), &view), TAttachmentResult::arMissing);
        QCOMPARE(OpenAttachmentDocument(id, QStringLiteral("a.txt")), TAttachmentResult::arMissing);
        SetAttachmentOpener(nullptr);
        QVERIFY(opened.isEmpty());
        QVERIFY(!QFileInfo::exists(out));
        QVERIFY(!QFileInfo::exists(QDir(AttachmentViewFolder()).filePath(id)));
    }

    // A link planted in the store under the record id is replaced, never written through.
    void storeReplacesALinkInItsFolder_data()
    {
        QTest::addColumn<bool>("victimExists");
        QTest::newRow("link to a file") << true;
        QTest::newRow("dangling link") << false;
    }
    void storeReplacesALinkInItsFolder()
    {
        QFETCH(bool, victimExists);
        const QString id = QStringLiteral("F240101000007");
        const QString victim = m_dir.filePath(QStringLiteral("victim"));
        if (victimExists) {
            QXWriteFile(victim, "victim");
            // The victim gets an execute bit so the test can show its permissions are not touched.
            QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QVERIFY(QDir().mkpath(InstallDir + QStringLiteral("/DataFile")));
        QVERIFY(QFile::link(victim, AttachmentFilePath(id)));
        QXWriteFile(src(QStringLiteral("a.txt")), "stored");
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("a.txt"))), TAttachmentResult::arOk);
        QVERIFY(!QFileInfo(AttachmentFilePath(id)).isSymLink());
        QCOMPARE(QXReadFile(AttachmentFilePath(id)), QByteArray("stored"));
        // The victim keeps its content and its execute bit, and a dangling link's target is never
        // created.
        QCOMPARE(QFileInfo::exists(victim), victimExists);
        if (victimExists) {
            QCOMPARE(QXReadFile(victim), QByteArray("victim"));
            QVERIFY(QFileInfo(victim).permissions() & QFileDevice::ExeOwner);
        }
        // Nothing but the copy is left in the store.
        QCOMPARE(QDir(InstallDir + QStringLiteral("/DataFile")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{id});
    }

    // Only a regular file is copied: a FIFO would block for good, a device never end.
    void onlyARegularFileIsASource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("device") << QStringLiteral("device");
        QTest::newRow("link to a device") << QStringLiteral("link");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void onlyARegularFileIsASource()
    {
        QFETCH(QString, kind);
        const QString id = QStringLiteral("F240101000008");
        QString source = src(QStringLiteral("odd"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            source = QStringLiteral("/dev/null");
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), source));
        else
            QVERIFY(QDir().mkpath(source));
        // A writer that turns up later ends a read that waits on the FIFO, so that a blocked copy fails the test
        // instead of hanging it.
        std::atomic<bool> done{false};
        // Opening a FIFO for writing without blocking fails until a reader has it open, so the
        // writer retries every 20 ms for up to 5 s. Once it succeeds, it waits 200 ms, writes one
        // byte and closes, which ends any read that is waiting.
        std::thread writer([&] {
            if (kind != QLatin1String("fifo"))
                return;
            const QDeadlineTimer deadline(5000);
            while (!done && !deadline.hasExpired()) {
                const int fd = ::open(QFile::encodeName(source).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    QThread::msleep(200);
                    (void)!::write(fd, "x", 1);
                    ::close(fd);
                    return;
                }
                QThread::msleep(20);
            }
        });
        const TAttachmentResult result = StoreAttachmentFile(id, source);
        // Setting done stops the writer's retries when the store returned without ever opening the
        // FIFO. Joining the thread keeps it from outliving the test's locals.
        done = true;
        writer.join();
        QCOMPARE(result, TAttachmentResult::arCopyFailed);
        QCOMPARE(QDir(InstallDir + QStringLiteral("/DataFile")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Two attachments with the same title each view their own document.
    void viewCopiesAreKeptPerRecord()
    {
        const QString one = QStringLiteral("F240101000009");
        const QString two = QStringLiteral("F240101000010");
        QXWriteFile(src(QStringLiteral("one")), "first record");
        QXWriteFile(src(QStringLiteral("two")), "second record");
        QCOMPARE(StoreAttachmentFile(one, src(QStringLiteral("one"))), TAttachmentResult::arOk);
        QCOMPARE(StoreAttachmentFile(two, src(QStringLiteral("two"))), TAttachmentResult::arOk);
        QString first, second;
        QCOMPARE(ViewAttachmentFile(one, QStringLiteral("report.txt"), &first), TAttachmentResult::arOk);
        QCOMPARE(ViewAttachmentFile(two, QStringLiteral("report.txt"), &second), TAttachmentResult::arOk);
        QVERIFY(first != second);
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("report.txt"));
        QCOMPARE(QXReadFile(first), QByteArray("first record"));
        QCOMPARE(QXReadFile(second), QByteArray("second record"));
    }

    // A title as long as a file name may be views again and again: the temporary name stays short.
    void longestTitleViewsTwice_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("249") << 249;
        QTest::newRow("255") << 255;
    }
    // The title is bytes-4 letters plus ".txt", exactly bytes characters long, so 255 reaches the
    // common file name limit. Viewing twice shows that an existing view copy can be replaced.
    void longestTitleViewsTwice()
    {
        QFETCH(int, bytes);
        const QString id = QStringLiteral("F240101000011");
        const QString title = QString(bytes - 4, QLatin1Char('a')) + QStringLiteral(".txt");
        QXWriteFile(src(QStringLiteral("long")), "long title");
        QCOMPARE(StoreAttachmentFile(id, src(QStringLiteral("long"))), TAttachmentResult::arOk);
        for (int round = 0; round < 2; ++round) {
            QString path;
            QCOMPARE(ViewAttachmentFile(id, title, &path), TAttachmentResult::arOk);
            QCOMPARE(QFileInfo(path).fileName(), title);
            QCOMPARE(QXReadFile(path), QByteArray("long title"));
        }
    }

    void titlesAndPictureNames()
    {
        QCOMPARE(AttachmentTitleFromPath(QStringLiteral("/home/u/pic.JPG")), QStringLiteral("pic.JPG"));
        QCOMPARE(AttachmentTitleFromPath(QStringLiteral("C:\\docs\\a b.doc")), QStringLiteral("a b.doc"));
        // A path ending in ".." or a slash gives an empty title.
        QCOMPARE(AttachmentTitleFromPath(QStringLiteral("/tmp/..")), QString());
        QCOMPARE(AttachmentTitleFromPath(QStringLiteral("/tmp/")), QString());
        // Only bmp, jpg and jpeg count as pictures, in any letter case. png, gif, a bare "jpg" and
        // a later extension do not.
        for (const char *name : {"a.bmp", "a.BMP", "a.Jpg", "a.jpeg", "a.JPEG"})
            QVERIFY2(IsAttachmentPictureName(QLatin1String(name)), name);
        for (const char *name : {"a.png", "a.bmp.txt", "jpg", "a.gif"})
            QVERIFY2(!IsAttachmentPictureName(QLatin1String(name)), name);
    }
};

QTEST_GUILESS_MAIN(tst_QXAttachmentUnit)
#include "tst_QXAttachmentUnit.moc"
