// "导出到Excel中": refusals, the workbook in the private folder, the hand-over and its failures.
#include "ExcelTestSupport.h"
#include "QXExcelUnit.h"
#include "QXTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class tst_QXExcel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void writesTheWorkbookAndOpensIt();
    void openerFailure();
    void desktopProgramFailsLater_data();
    void desktopProgramFailsLater();
    void writeFailure();
    void fileBaseName_data();
    void fileBaseName();

private:
    std::unique_ptr<TQXTestEnvironment> env;
    // m_oldOpener is restored in cleanup; m_opened records each url handed over, and m_openResult
    // is what the test opener reports.
    TQXUrlOpener m_oldOpener;
    QList<QUrl> m_opened;
    bool m_openResult = true;
};

void tst_QXExcel::init()
{
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    m_opened.clear();
    m_openResult = true;
    // The test opener starts no program: it records the url and returns m_openResult, which init
    // resets to true.
    m_oldOpener = TQXExcel::SetOpener([this](const QUrl &url) {
        m_opened << url;
        return m_openResult;
    });
}

void tst_QXExcel::cleanup()
{
    // The opener is restored before the environment goes, so no later test calls into this object.
    TQXExcel::SetOpener(m_oldOpener);
    env.reset();
}

void tst_QXExcel::refusals_data()
{
    // kind picks the case: 0 no data set, 1 an inactive one, 2 a blank name, 3 no records, 4 too
    // many rows.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QString>("message");
    QTest::newRow("no data source") << 0 << QStringLiteral("员工资料") << QStringLiteral("没有数据源");
    QTest::newRow("closed data set") << 1 << QStringLiteral("员工资料") << QStringLiteral("没有数据源");
    QTest::newRow("blank report name") << 2 << QStringLiteral("  ") << QStringLiteral("没有报表名称");
    QTest::newRow("no records") << 3 << QStringLiteral("员工资料") << QStringLiteral("没有数据");
    // A generated count of 16384 makes the total in the message 16385, one past the 16384-row
    // limit.
    QTest::newRow("more rows than the file holds") << 4 << QStringLiteral("员工资料")
                                                    << QStringLiteral("数据连同标题和合计共需16385行,超过Excel文件最多16384行的限制,不能导出");
}

void tst_QXExcel::refusals()
{
    QFETCH(int, kind);
    QFETCH(QString, reportName);
    QFETCH(QString, message);
    TQXTestRows rows;
    FillFixture(rows);
    // Case 1 keeps the rows but marks the set inactive.
    rows.active = kind != 1;
    if (kind == 3)
        rows.rows.clear();
    if (kind == 4) {
        rows.generatedCount = 16384;
        // The generator gives every cell the value 1 without storing 16384 rows.
        rows.generator = [](int, int) { return QVariant(1); };
    }
    TQXExcel excel;
    excel.setDataSet(kind == 0 ? nullptr : &rows);
    excel.setReportName(reportName);
    env->dialogs().expectWarning(message);
    // Each refusal returns false, shows exactly its warning, opens nothing and leaves no workbook
    // name.
    QVERIFY(!excel.Export(FixtureFields()));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(env->dialogs().shown().constLast().text, message);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(excel.WorkbookFileName().isEmpty());
}

void tst_QXExcel::writesTheWorkbookAndOpensIt()
{
    TQXTestRows rows;
    FillFixture(rows);
    TQXExcel excel;
    excel.setDataSet(&rows);
    excel.setReportName(QStringLiteral("员工资料"));
    excel.setID(true);
    QVERIFY(excel.Export(FixtureFields(), {}, FixtureTotals()));
    QX_VERIFY_DIALOGS(*env); // no message on success

    // The private folder: owner-only, under the system's temporary folder.
    const QString folder = TQXExcel::PrivateFolder();
    QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The user bits are masked out because Qt reports them for the current user beside the owner
    // bits; what is left must be owner read, write and execute only, with no group or other bits.
    QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The workbook is named after the report with an upper-case ".XLS" extension.
    const QString first = QDir(folder).filePath(QStringLiteral("员工资料.XLS"));
    QCOMPARE(excel.WorkbookFileName(), first);
    QCOMPARE(m_opened, QList<QUrl>({QUrl::fromLocalFile(first)}));

    // The same workbook as the file export writes.
    QTemporaryDir dir;
    const QString reference = QDir(dir.path()).filePath(QStringLiteral("reference.XLS"));
    TDatasetToExcel writer;
    writer.setDataset(&rows);
    writer.setID(true);
    // The reference is written straight through TDatasetToExcel with the same fields, ID setting
    // and totals, so byte equality shows that Export adds nothing of its own.
    writer.Write(reference, FixtureFields(), FixtureTotals());
    const QByteArray workbook = ReadWholeFile(first);
    QVERIFY(!workbook.isEmpty());
    QCOMPARE(workbook, ReadWholeFile(reference));

    // A second export never overwrites the workbook that may still be open.
    rows.rows.removeLast();
    QVERIFY(excel.Export(FixtureFields(), {}, FixtureTotals()));
    // The second name gets "(2)" before the extension.
    const QString second = QDir(folder).filePath(QStringLiteral("员工资料(2).XLS"));
    QCOMPARE(excel.WorkbookFileName(), second);
    QCOMPARE(m_opened.constLast(), QUrl::fromLocalFile(second));
    QCOMPARE(ReadWholeFile(first), workbook);
    QVERIFY(ReadWholeFile(second).size() < workbook.size());
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXExcel::openerFailure()
{
    TQXTestRows rows;
    FillFixture(rows);
    TQXExcel excel;
    excel.setDataSet(&rows);
    excel.setReportName(QStringLiteral("费用明细报表"));
    // When the opener reports failure, Export returns false, but the workbook stays on disk and
    // its path is put at the end of the warning.
    m_openResult = false;
    env->dialogs().expectWarning(QStringLiteral("必须安装Microsoft Excel"));
    QVERIFY(!excel.Export(FixtureFields()));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(env->dialogs().shown().constLast().text,
             QStringLiteral("必须安装Microsoft Excel才能将数据导出到Excel中 \n数据已导出到：") + excel.WorkbookFileName());
    QVERIFY(QFileInfo::exists(excel.WorkbookFileName()));
    QCOMPARE(m_opened.size(), 1);
}

void tst_QXExcel::desktopProgramFailsLater_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no program for the file") << 3;
    QTest::newRow("the program fails") << 4;
    QTest::newRow("a program takes the file") << 0;
}

void tst_QXExcel::desktopProgramFailsLater()
{
    // xdg-open starts, then ends with its exit code; the desktop's own opener is in force.
    QFETCH(int, exitCode);
    // A fake xdg-open in a temporary folder writes its argument to the marker file and exits with
    // the row's code.
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("opened"));
    {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n").arg(marker).arg(exitCode).toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // The folder is put first in PATH, so the fake is found before any installed xdg-open.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // A null opener puts the default one back, the one that runs xdg-open.
    TQXExcel::SetOpener(nullptr);

    TQXTestRows rows;
    FillFixture(rows);
    TQXExcel excel;
    excel.setDataSet(&rows);
    excel.setReportName(QStringLiteral("员工资料"));
    const QString expected = QStringLiteral("必须安装Microsoft Excel才能将数据导出到Excel中 \n数据已导出到：");
    if (exitCode != 0)
        env->dialogs().expectWarning(expected);
    // Export returns true once the program has started; PATH is restored at once so the fake
    // cannot leak into later tests.
    const bool handedOver = excel.Export(FixtureFields());
    qputenv("PATH", path);
    QVERIFY(handedOver);
    // The shell makes the marker before it writes to it: wait for its text, not for the file.
    QTRY_COMPARE(QString::fromUtf8(ReadWholeFile(marker)).trimmed(), excel.WorkbookFileName());
    if (exitCode != 0) {
        // A non-zero exit is reported only after the process ends, so the warning is waited for.
        QTRY_COMPARE(env->dialogs().shown().size(), 1);
        QCOMPARE(env->dialogs().shown().constLast().text, expected + excel.WorkbookFileName());
    } else {
        // With exit code 0 the test waits a while to see that no late warning comes.
        QTest::qWait(300);
        QVERIFY(env->dialogs().shown().isEmpty());
    }
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(QFileInfo::exists(excel.WorkbookFileName()));
}

void tst_QXExcel::writeFailure()
{
    TQXTestRows rows;
    FillFixture(rows);
    // Reading fails at row 1: the export shows a warning, opens nothing and leaves no file, hidden
    // ones included, with the report's name in the private folder.
    rows.failAtRow = 1;
    TQXExcel excel;
    excel.setDataSet(&rows);
    excel.setReportName(QStringLiteral("读取失败的报表"));
    env->dialogs().expectWarning(QStringLiteral("Excel打开过程发生错误"));
    QVERIFY(!excel.Export(FixtureFields()));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(env->dialogs().shown().constLast().text, QStringLiteral("Excel打开过程发生错误"));
    QVERIFY(m_opened.isEmpty());
    const QStringList left = QDir(TQXExcel::PrivateFolder()).entryList({QStringLiteral("读取失败的报表*")}, QDir::Files | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

void tst_QXExcel::fileBaseName_data()
{
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QString>("baseName");
    // Spaces around the name are trimmed; "/", "\\", ":" and control characters become "_"; a
    // leading dot gets a "_" in front, so "../x" gives "_.._x"; 100 copies of one character are
    // cut to 80 whole characters.
    QTest::newRow("plain") << QStringLiteral(" 员工资料 ") << QStringLiteral("员工资料");
    QTest::newRow("separators") << QStringLiteral("a/b\\c:d") << QStringLiteral("a_b_c_d");
    QTest::newRow("parent folder") << QStringLiteral("../x") << QStringLiteral("_.._x");
    QTest::newRow("control character") << QStringLiteral("a\tb") << QStringLiteral("a_b");
    QTest::newRow("long name keeps whole characters") << QString(100, QChar(0x6C49)) << QString(80, QChar(0x6C49));
}

void tst_QXExcel::fileBaseName()
{
    QFETCH(QString, reportName);
    QFETCH(QString, baseName);
    QCOMPARE(ExcelFileBaseName(reportName), baseName);
}

QTEST_MAIN(tst_QXExcel)
#include "tst_QXExcel.moc"
