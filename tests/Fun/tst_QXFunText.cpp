// Text splitting, GBK wrapping, dates, guarded folder operations and the combo-box filler.
#include "QXClockUnit.h"
#include "QXFun.h"
#include "QXGbkUnit.h"
#include "QXTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

// Tests the text helpers, date parsing, guarded folder operations and the combo-box filler. Tests
// that fix the clock through TQXClock rely on cleanup resetting it after each test function.
// Folder tests build their trees inside a QTemporaryDir, so anything they leave behind goes away
// with it. The writeFile helper creates small files and records a failure when a file cannot be
// opened.
class tst_QXFunText : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void getDelimitedItem_data();
    void getDelimitedItem();
    void extractPathFolder_data();
    void extractPathFolder();
    void padZeros_data();
    void padZeros();
    void leadBytes();
    void wrapTextLines_data();
    void wrapTextLines();
    void wrapNeverSplitsCharacters();
    void textToDate_data();
    void textToDate();
    void checkDateText_data();
    void checkDateText();
    void deleteFolderRefusals_data();
    void deleteFolderRefusals();
    void deleteFolderKeepsLinkTargets();
    void copyFolder();
    void copyFolderRefusesItsOwnInside();
    void deleteFolderTablesOnlyScratch();
    void fillComboBoxItems();
    void folderAndFocusHelpers();
};

namespace {

// QVERIFY returns from this helper only: a failed open is recorded, and the test that called it
// goes on running.
void writeFile(const QString &path, const QByteArray &data = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

void tst_QXFunText::cleanup()
{
    // Undoes setFixed from the date tests, so a fixed clock never carries over into the next test.
    TQXClock::reset();
}

void tst_QXFunText::getDelimitedItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    const QString path = QStringLiteral("C:\\Data\\A.DB");
    // Index 1 is the item after the first delimiter, 2 is the next one and -1 is the last. Index
    // 0, other negatives and indexes past the end give an empty string: for C:\Data\A.DB, 1 is
    // Data, 2 is A.DB, and 3 or -2 give nothing.
    QTest::newRow("last") << path << "\\" << -1 << "A.DB";
    QTest::newRow("first after delimiter") << path << "\\" << 1 << "Data";
    QTest::newRow("second") << path << "\\" << 2 << "A.DB";
    QTest::newRow("zero") << path << "\\" << 0 << "";
    QTest::newRow("past the end") << path << "\\" << 3 << "";
    QTest::newRow("other negative") << path << "\\" << -2 << "";
    // With no delimiter in the text, only -1 finds an item: the whole text.
    QTest::newRow("no delimiter, last") << "A.DB" << "\\" << -1 << "A.DB";
    QTest::newRow("no delimiter, first") << "A.DB" << "\\" << 1 << "";
    QTest::newRow("slash path") << "/data/DataFile/x.jpg" << "/" << -1 << "x.jpg";
    QTest::newRow("empty item") << "a,,b" << "," << 1 << "";
    QTest::newRow("longer delimiter") << "a::b::c" << "::" << 2 << "c";
}

void tst_QXFunText::getDelimitedItem()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(int, index);
    QFETCH(QString, item);
    QCOMPARE(GetDelimitedItem(text, delimiter, index), item);
}

void tst_QXFunText::extractPathFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    // The folder keeps its trailing separator. A path that already ends in one, or a bare name,
    // gives an empty string.
    QTest::newRow("file") << "/App/Bin/Run" << "/App/Bin/";
    QTest::newRow("ends with separator") << "/App/Bin/" << "";
    QTest::newRow("bare name") << "Run" << "";
    // The last separator decides the split, so a name repeated along the path does not matter.
    QTest::newRow("name repeated along the path") << "/data/data" << "/data/";
    QTest::newRow("in root") << "/a" << "/";
    QTest::newRow("relative") << "bin/run" << "bin/";
}

void tst_QXFunText::extractPathFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(ExtractPathFolder(path), folder);
}

void tst_QXFunText::padZeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("padded");
    // Pads with zeros on the left up to count characters, and keeps only the rightmost count
    // characters of longer text: 4567 to 3 gives 567.
    QTest::newRow("7 to 3") << "7" << 3 << "007";
    QTest::newRow("4567 to 3") << "4567" << 3 << "567";
    QTest::newRow("empty") << "" << 2 << "00";
    // At most nine zeros are added, so padding 5 to 12 gives ten characters, not twelve.
    QTest::newRow("at most nine zeros") << "5" << 12 << "0000000005";
    QTest::newRow("count 0") << "5" << 0 << "";
}

void tst_QXFunText::padZeros()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, padded);
    QCOMPARE(PadZeros(text, count), padded);
}

void tst_QXFunText::leadBytes()
{
    // Widths: "a" 1 byte, "中" 2 bytes.
    const QString text = QStringLiteral("a中b");
    // Positions are 1-based over the GBK bytes: a is byte 1, 中 is bytes 2 and 3, and b is byte 4.
    // So only position 2 is a lead byte, and 0 or positions past the end give false.
    QCOMPARE(IsLeadByteAt(text, 0), false);
    QCOMPARE(IsLeadByteAt(text, 1), false);
    QCOMPARE(IsLeadByteAt(text, 2), true);
    QCOMPARE(IsLeadByteAt(text, 3), false);
    QCOMPARE(IsLeadByteAt(text, 4), false);
    QCOMPARE(IsLeadByteAt(text, 5), false);

    // Raw GBK: 丂 is 81 40 (lead below 0xA0, ASCII-range trail); 啊 is B0 A1 (trail above 0xA0).
    const QByteArray gbk = ToGbk(QStringLiteral("丂a啊丂丂"));
    QCOMPARE(gbk.toHex(), QByteArray("814061b0a181408140"));
    // Leads follow from character boundaries, not from byte values alone: A1 at byte 5 is the
    // trail of 啊, and the 40 bytes are trails too.
    const bool expected[] = {true, false, false, true, false, true, false, true, false};
    for (int i = 0; i < gbk.size(); ++i)
        QVERIFY2(IsLeadByteAt(gbk, i + 1) == expected[i], qPrintable(QString::number(i + 1)));
    QCOMPARE(IsLeadByteAt(gbk, 10), false);
    // A lone lead byte with no trail after it is not counted as a lead.
    QCOMPARE(IsLeadByteAt(QByteArray("\x81"), 1), false);
}

void tst_QXFunText::wrapTextLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("wrapped");
    // First line Width + 1 bytes, later lines Width - 1 (the break's bytes count).
    QTest::newRow("ascii") << "abcdefghij" << 4 << "abcde\r\nfgh\r\nij";
    // A break that falls at the very end of the text still writes its CR LF.
    QTest::newRow("break at the very end") << "abcde" << 4 << "abcde\r\n";
    QTest::newRow("short") << "abc" << 4 << "abc";
    // A two-byte character that would pass the limit moves whole to the next line: 中文 takes 4 of
    // the 5 allowed bytes, so 字 goes down.
    QTest::newRow("lead byte moves down") << "中文字" << 4 << "中文\r\n字";
    QTest::newRow("trail byte ends the line") << "a中文字" << 4 << "a中文\r\n字";
    QTest::newRow("low lead bytes") << "丂丂丂" << 4 << "丂丂\r\n丂";
    // Width 2 allows 3 bytes on the first line and 1 on the later ones, so each 中 ends up on its
    // own line.
    QTest::newRow("width 2") << "中中" << 2 << "中\r\n中\r\n";
    QTest::newRow("width below 2 unchanged") << "abcdef" << 1 << "abcdef";
    QTest::newRow("empty") << "" << 4 << "";
}

void tst_QXFunText::wrapTextLines()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, wrapped);
    QCOMPARE(WrapTextLines(text, width), wrapped);
}

void tst_QXFunText::wrapNeverSplitsCharacters()
{
    // Mixes one-byte characters, low-lead and high-lead GBK characters and a character outside the
    // basic plane, so widths 2 to 12 each meet a different boundary.
    const QString text = QStringLiteral("收费a管理丂系统12啊b项目𠀀名称xyz丂丂中文");
    for (int width = 2; width <= 12; ++width) {
        const QString wrapped = WrapTextLines(text, width);
        QString joined = wrapped;
        // With the breaks removed, the text must equal the input, so wrapping only inserts CR LF.
        joined.remove(QStringLiteral("\r\n"));
        QCOMPARE(joined, text);
        // In the GBK bytes every line break sits on a character boundary.
        const QByteArray gbk = ToGbk(wrapped);
        for (int i = 0; i < gbk.size(); ++i) {
            if (gbk.at(i) == '\r')
                QVERIFY2(!IsLeadByteAt(gbk, i) || i == 0, qPrintable(QString::number(width)));
        }
        const QStringList lines = wrapped.split(QStringLiteral("\r\n"));
        // Only the first line is bounded here, at width + 1 bytes.
        QVERIFY(GbkLength(lines.first()) <= width + 1);
    }
}

void tst_QXFunText::textToDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // Fields may have one or two digits, blanks may stand around the separators, and a single
    // trailing '-' is allowed.
    QTest::newRow("full") << "2000-09-18" << QDate(2000, 9, 18);
    QTest::newRow("short month") << "2000-9-18" << QDate(2000, 9, 18);
    QTest::newRow("blanks") << " 2000 - 09 - 18 " << QDate(2000, 9, 18);
    QTest::newRow("trailing separator") << "2000-09-18-" << QDate(2000, 9, 18);
    // With the clock fixed in 2024, two-digit years 54 and above map to the 1900s and 53 and below
    // to the 2000s.
    QTest::newRow("two-digit year, this century") << "24-05-01" << QDate(2024, 5, 1);
    QTest::newRow("two-digit year, window start") << "54-1-1" << QDate(1954, 1, 1);
    QTest::newRow("two-digit year, before window") << "53-1-1" << QDate(2053, 1, 1);
    // A four-digit year is kept as written, even 0024, but year 0000 is refused.
    QTest::newRow("four digits kept") << "0024-01-01" << QDate(24, 1, 1);
    // A month and day alone take the year from the clock.
    QTest::newRow("month and day") << "9-18" << QDate(2024, 9, 18);
    QTest::newRow("leap day") << "2000-02-29" << QDate(2000, 2, 29);
    QTest::newRow("month 13") << "2000-13-01" << QDate();
    QTest::newRow("no such day") << "2001-02-29" << QDate();
    QTest::newRow("day 0") << "2000-01-00" << QDate();
    QTest::newRow("year 0") << "0000-01-01" << QDate();
    // Only '-' separates the fields. Slashes, trailing text, a time part and five-digit years all
    // fail.
    QTest::newRow("slashes") << "2000/09/18" << QDate();
    QTest::newRow("trailing text") << "2000-09-18x" << QDate();
    QTest::newRow("with time") << "2000-09-18 12:30" << QDate();
    QTest::newRow("five-digit year") << "12345-1-1" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("one number") << "2000" << QDate();
}

void tst_QXFunText::textToDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    QDate parsed;
    // TryTextToDate reports whether the text parsed and fills parsed when it did; TextToDate gives
    // an invalid QDate on failure.
    QCOMPARE(TryTextToDate(text, &parsed), date.isValid());
    QCOMPARE(TextToDate(text), date);
    if (date.isValid())
        QCOMPARE(parsed, date);
}

void tst_QXFunText::checkDateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("warns");
    // Empty text is refused without a warning, but a single blank gets the warning.
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("month 13") << "2000-13-01" << false << true;
    // CheckDateText requires the full yyyy-MM-dd form, so 2000-9-18 is refused with the warning
    // even though it would parse.
    QTest::newRow("short form converts but is refused") << "2000-9-18" << false << true;
    QTest::newRow("blank") << " " << false << true;
    QTest::newRow("good") << "2000-09-18" << true << false;
    QTest::newRow("good with blanks around") << " 2000-09-18 " << true << false;
}

void tst_QXFunText::checkDateText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(bool, warns);
    TQXScriptedDialogs dialogs;
    SetQXDialogService(&dialogs);
    // The message is built from the caption passed as the second argument.
    const QString message = QStringLiteral("错误的开单日期,正确的开单日期格式是:\"2000-09-18\" ");
    if (warns)
        dialogs.expectWarning(message);
    const bool result = CheckDateText(text, QStringLiteral("开单日期"));
    SetQXDialogService(nullptr);
    QCOMPARE(result, ok);
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join('\n')));
    if (warns)
        QCOMPARE(dialogs.shown().constFirst().text, message);
}

void tst_QXFunText::deleteFolderRefusals_data()
{
    QTest::addColumn<QString>("path");
    // Each of these paths must be refused by both DeleteFolder and CopyFolder: empty, blank,
    // relative, '.', the root (also reached as /tmp/..) and the home folder.
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "  ";
    QTest::newRow("relative") << "some/folder";
    QTest::newRow("dot") << ".";
    QTest::newRow("root") << "/";
    QTest::newRow("root by dots") << "/tmp/..";
    QTest::newRow("home") << QDir::homePath();
}

void tst_QXFunText::deleteFolderRefusals()
{
    QFETCH(QString, path);
    QVERIFY(!DeleteFolder(path));
    QVERIFY(!CopyFolder(path, QDir::tempPath() + "/qx-never-made"));
    // A refused copy must not create its destination.
    QVERIFY(!QFileInfo::exists(QDir::tempPath() + "/qx-never-made"));
}

void tst_QXFunText::deleteFolderKeepsLinkTargets()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString outside = tmp.path() + "/outside";
    const QString tree = tmp.path() + "/tree";
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(QDir().mkpath(tree + "/sub/deeper"));
    writeFile(outside + "/keep.txt");
    writeFile(tree + "/a.txt");
    writeFile(tree + "/.hidden");
    writeFile(tree + "/sub/deeper/b.txt");
    // Links inside the tree, one to a folder and one to a file, point at outside content that must
    // survive the delete.
    QVERIFY(QFile::link(outside, tree + "/sub/link-to-outside"));
    QVERIFY(QFile::link(outside + "/keep.txt", tree + "/file-link"));

    // A link handed over as the folder itself is refused.
    QVERIFY(QFile::link(outside, tmp.path() + "/folder-link"));
    QVERIFY(!DeleteFolder(tmp.path() + "/folder-link"));
    QVERIFY(QFileInfo::exists(outside + "/keep.txt"));

    QVERIFY(!DeleteFolder(tmp.path() + "/missing"));
    // A trailing separator is accepted. The tree, hidden file included, is removed, while
    // outside/keep.txt stays because the links are removed and not followed.
    QVERIFY(DeleteFolder(tree + "/"));
    QVERIFY(!QFileInfo::exists(tree));
    QVERIFY(QFileInfo::exists(outside + "/keep.txt"));
}

void tst_QXFunText::copyFolder()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString source = tmp.path() + "/DataFile";
    QVERIFY(QDir().mkpath(source + "/E240501"));
    writeFile(source + "/E240501/photo.jpg", "jpeg");
    writeFile(source + "/run.sh", "#!/bin/sh");
    // The owner execute bit lets the test check that the copy does not carry it over.
    QVERIFY(QFile::setPermissions(source + "/run.sh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A new name becomes the copy.
    const QString dest = tmp.path() + "/backup/DataFile-copy";
    QVERIFY(CopyFolder(source, dest));
    QFile copied(dest + "/E240501/photo.jpg");
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("jpeg"));
    // The copy loses owner execute but stays writable.
    QVERIFY(!(QFile::permissions(dest + "/run.sh") & QFile::ExeOwner));
    QVERIFY(QFile::permissions(dest + "/run.sh") & QFile::WriteOwner);

    // An existing folder receives a copy named like the source; copying again overwrites.
    QVERIFY(CopyFolder(source, tmp.path() + "/backup"));
    QVERIFY(QFileInfo::exists(tmp.path() + "/backup/DataFile/E240501/photo.jpg"));
    QVERIFY(CopyFolder(source, tmp.path() + "/backup"));

    // A link inside is neither followed nor copied, and the copy says it is incomplete.
    const QString outside = tmp.path() + "/outside";
    QVERIFY(QDir().mkpath(outside));
    writeFile(outside + "/secret.txt");
    QVERIFY(QFile::link(outside, source + "/link"));
    // With a link in the source, the rest is still copied but the call returns false, and the link
    // is absent from the copy.
    QVERIFY(!CopyFolder(source, tmp.path() + "/third"));
    QVERIFY(QFileInfo::exists(tmp.path() + "/third/E240501/photo.jpg"));
    QVERIFY(!QFileInfo::exists(tmp.path() + "/third/link"));

    QVERIFY(!CopyFolder(tmp.path() + "/missing", tmp.path() + "/fourth"));
    // A missing source, or a file given in place of a folder, is refused.
    QVERIFY(!CopyFolder(source + "/run.sh", tmp.path() + "/fifth"));
}

void tst_QXFunText::copyFolderRefusesItsOwnInside()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString source = tmp.path() + "/src";
    QVERIFY(QDir().mkpath(source + "/sub"));
    writeFile(source + "/a.txt");
    // Copying a folder into itself or into any folder below it is refused, also when the
    // destination is reached through a link to the source. No copy folder appears in either case.
    QVERIFY(!CopyFolder(source, source + "/sub/copy"));
    QVERIFY(!CopyFolder(source, source));
    // Through a link to the source as well.
    QVERIFY(QFile::link(source, tmp.path() + "/alias"));
    QVERIFY(!CopyFolder(source, tmp.path() + "/alias/sub/copy"));
    QVERIFY(!QFileInfo::exists(source + "/sub/copy"));
}

void tst_QXFunText::deleteFolderTablesOnlyScratch()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The scratch names match in any letter case.
    const QStringList scratch = {"VERIFY.DB", "Rebuild.DB", "backup.db", "KEYVIOL.DB", "problem.Db"};
    // Other .DB files, other extensions, an extra suffix, files in subfolders and a folder named
    // like a scratch table are all left alone.
    const QStringList kept = {"qxcharge.db", "SYS_BACK_TABLE.DB", "sys_back_table.db", "OTHER.DB", "VERIFY.MB",
                              "note.txt", "VERIFY.DB.old"};
    for (const QString &name : scratch + kept)
        writeFile(tmp.path() + "/" + name);
    QVERIFY(QDir().mkpath(tmp.path() + "/sub"));
    writeFile(tmp.path() + "/sub/VERIFY.DB");
    QVERIFY(QDir().mkpath(tmp.path() + "/PROBLEM.DB"));

    // The result is the number of files removed: 5 here, and 0 for a missing folder or an empty
    // path.
    QCOMPARE(DeleteFolderTables(tmp.path()), 5);
    for (const QString &name : scratch)
        QVERIFY2(!QFileInfo::exists(tmp.path() + "/" + name), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFileInfo::exists(tmp.path() + "/" + name), qPrintable(name));
    QVERIFY(QFileInfo::exists(tmp.path() + "/sub/VERIFY.DB"));
    QVERIFY(QFileInfo(tmp.path() + "/PROBLEM.DB").isDir());
    QCOMPARE(DeleteFolderTables(tmp.path() + "/missing"), 0);
    QCOMPARE(DeleteFolderTables(QString()), 0);
}

void tst_QXFunText::fillComboBoxItems()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE U (N INTEGER, USE_NAME TEXT)"));
    // Row 2 has a NULL name and row 3 a quote, so both empty and quoted text are covered.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO U VALUES (1, '张三'), (2, NULL), (3, 'O''Brien')"));
    QComboBox box;
    box.addItems({"old1", "old2"});
    QSqlQuery q = OpenSql(QXDatabaseName, "SELECT N, USE_NAME FROM U ORDER BY N");
    // The two old items are replaced rather than added to, and the NULL becomes an empty item.
    FillComboBoxItems(&box, q, "USE_NAME");
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.itemText(0), QStringLiteral("张三"));
    QCOMPARE(box.itemText(1), QString());
    QCOMPARE(box.itemText(2), QStringLiteral("O'Brien"));
    // Walks from the first row even when the query was already read.
    FillComboBoxItems(&box, q, "USE_NAME");
    QCOMPARE(box.count(), 3);
    // Checks that filling the box showed no unexpected dialog.
    QX_VERIFY_DIALOGS(env);
}

void tst_QXFunText::folderAndFocusHelpers()
{
    // GetTempDirectory ends in '/' and names a folder that exists.
    QVERIFY(GetTempDirectory().endsWith('/'));
    QVERIFY(IsDirectory(GetTempDirectory()));
    // The private temporary folder is the user's alone, never the shared one.
    QVERIFY(QDir(GetTempDirectory()) != QDir(QDir::tempPath()));
    // No group or other permission bits may be set on it.
    QCOMPARE(QFileInfo(GetTempDirectory()).permissions()
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    QVERIFY(!IsDirectory(QString()));
    QTemporaryFile file;
    QVERIFY(file.open());
    // A plain file is not a directory, and neither is an empty path.
    QVERIFY(!IsDirectory(file.fileName()));
    QCOMPARE(IntMax(3, -4), 3);
    QCOMPARE(IntMin(3, -4), -4);
    QCOMPARE(DateToText(QDate(2024, 5, 1)), QStringLiteral("2024-05-01"));

    QWidget w;
    QLineEdit *edit = new QLineEdit(&w);
    // The result must equal QApplication::focusWidget(), both for an edit in a window that was
    // never shown and for nullptr.
    QCOMPARE(ForceWindowFocus(edit), QApplication::focusWidget());
    QCOMPARE(ForceWindowFocus(nullptr), QApplication::focusWidget());
}

QTEST_MAIN(tst_QXFunText)
#include "tst_QXFunText.moc"
