// The .XLS writer: record bytes, cell kinds, limits, refusals, safe replacement, and an independent reader.
#include "DatasetToExcelUnit.h"
#include "ExcelTestSupport.h"
#include "QXGbkUnit.h"
#include "QXTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class tst_DatasetToExcel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordSequence();
    void cellKinds_data();
    void cellKinds();
    void headingAndTotalsRows();
    void rowLimit_data();
    void rowLimit();
    void refusals_data();
    void refusals();
    void failureKeepsEarlierFile();
    void readByXlrd();
    void readByLibreOffice();

private:
    void writeReaderWorkbook();
    QString target() const { return QDir(m_dir->path()).filePath(QStringLiteral("员工资料.XLS")); }
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DatasetToExcel::init()
{
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_DatasetToExcel::cleanup()
{
    m_dir.reset();
    env.reset();
}

void tst_DatasetToExcel::recordSequence()
{
    TQXTestRows rows;
    FillFixture(rows);
    TDatasetToExcel writer;
    writer.setDataset(&rows);
    writer.setID(true);
    env->dialogs().expectWarning(QStringLiteral("数据成功导出到：") + target());
    QVERIFY(writer.Export(target(), FixtureFields(), FixtureTotals()));
    QX_VERIFY_DIALOGS(*env);

    struct Expected
    {
        quint16 code;
        const char *hex;
    };
    // row, column, format, then the cell's data; texts in GBK.
    const Expected expected[] = {
        {0x0809, "0000 1000 0000 0000"},
        {0x0042, "a803"},                         // code page 936
        {0x0204, "0000 0000 0000 0400 d0f2bac5"}, // 序号
        {0x0204, "0000 0100 0000 0400 b1e0c2eb"}, // 编码
        {0x0204, "0000 0200 0000 0400 d0d5c3fb"}, // 姓名
        {0x0204, "0000 0300 0000 0400 cafdc1bf"}, // 数量
        {0x0204, "0000 0400 0000 0400 b5a5bcdb"}, // 单价
        {0x0204, "0000 0500 0000 0400 b1b8d7a2"}, // 备注
        {0x027E, "0100 0000 0000 06000000"},      // serial 1
        {0x0204, "0100 0100 0000 0d00 30303030303030303030313233"},
        {0x0204, "0100 0200 0000 0400 d5c5c8fd"}, // 张三
        {0x027E, "0100 0300 0000 16000000"},      // 5
        {0x0203, "0100 0400 0000 0000000000002940"}, // 12.5
        {0x0204, "0100 0500 0000 0000"},          // memo: an empty text
        {0x027E, "0200 0000 0000 0a000000"},      // serial 2
        {0x0204, "0200 0100 0000 0300 413032"},   // A02
        {0x0201, "0200 0200 1700"},               // empty name
        {0x0201, "0200 0300 1700"},               // NULL quantity
        {0x0203, "0200 0400 0000 9a9999999999b93f"}, // 0.1
        {0x0201, "0200 0500 1700"},               // empty memo
        {0x0204, "0300 0200 0000 0400 bacfbcc6"}, // 合计 under 姓名
        {0x0204, "0300 0300 0000 0100 35"},       // 5 under 数量
        {0x0204, "0300 0400 0000 0400 31322e36"}, // 12.6 under 单价
        {0x000A, ""},
    };
    QVector<TXlsRecord> records;
    QVERIFY(ReadXlsRecords(ReadWholeFile(target()), &records));
    QCOMPARE(int(records.size()), int(std::size(expected)));
    for (int i = 0; i < records.size(); ++i) {
        const QByteArray where = "record " + QByteArray::number(i);
        QVERIFY2(records.at(i).code == expected[i].code, where.constData());
        QVERIFY2(records.at(i).data.toHex() == QByteArray::fromHex(expected[i].hex).toHex(),
                 (where + ": " + records.at(i).data.toHex()).constData());
    }
}

void tst_DatasetToExcel::cellKinds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("payload");

    const int I = int(TQXRowFieldType::Integer), F = int(TQXRowFieldType::Float), S = int(TQXRowFieldType::String);
    const int M = int(TQXRowFieldType::Memo), D = int(TQXRowFieldType::Date);
    const qint64 rkLow = -(qint64(1) << 29), rkHigh = (qint64(1) << 29) - 1;
    QTest::newRow("integer") << I << QVariant(5) << 0x027E << 0 << QByteArray("16000000");
    QTest::newRow("negative integer") << I << QVariant(-3) << 0x027E << 0 << QByteArray("f6ffffff");
    QTest::newRow("lowest integer cell") << I << QVariant(rkLow) << 0x027E << 0 << QByteArray("02000080");
    QTest::newRow("highest integer cell") << I << QVariant(rkHigh) << 0x027E << 0 << QByteArray("feffff7f");
    QTest::newRow("above integer cell range") << I << QVariant(rkHigh + 1) << 0x0203 << 0 << QByteArray("000000000000c041");
    QTest::newRow("below integer cell range") << I << QVariant(rkLow - 1) << 0x0203 << 0 << QByteArray("000080000000c0c1");
    QTest::newRow("beyond exact doubles") << I << QVariant(qint64(9007199254740993)) << 0x0204 << 0
                                          << QByteArray("100039303037313939323534373430393933");
    QTest::newRow("integer stored as text") << I << QVariant(QStringLiteral("42")) << 0x027E << 0 << QByteArray("aa000000");
    QTest::newRow("whole double in integer field") << I << QVariant(7.0) << 0x027E << 0 << QByteArray("1e000000");
    QTest::newRow("fraction in integer field") << I << QVariant(2.5) << 0x0203 << 0 << QByteArray("0000000000000440");
    QTest::newRow("text in integer field") << I << QVariant(QStringLiteral("abc")) << 0x0204 << 0 << QByteArray("0300616263");
    QTest::newRow("NULL integer") << I << QVariant() << 0x0201 << 0x17 << QByteArray();
    QTest::newRow("float") << F << QVariant(-1.5) << 0x0203 << 0 << QByteArray("000000000000f8bf");
    QTest::newRow("empty text") << S << QVariant(QString()) << 0x0201 << 0x17 << QByteArray();
    QTest::newRow("memo") << M << QVariant(QStringLiteral("长文本")) << 0x0204 << 0 << QByteArray("0000");
    QTest::newRow("empty memo") << M << QVariant(QString()) << 0x0201 << 0x17 << QByteArray();
    QTest::newRow("date") << D << QVariant(QDate(2024, 1, 5)) << 0x0204 << 0 << QByteArray("0a00323032342d30312d3035");
    QTest::newRow("outside GBK becomes ?") << S << QVariant(QStringLiteral("a\U0001F600汉")) << 0x0204 << 0
                                           << QByteArray("0400613fbaba");
    // Its one-byte code 0x80 is no GBK code, and the readers refuse the whole workbook for it.
    QTest::newRow("euro sign becomes ?") << S << QVariant(QStringLiteral("€5")) << 0x0204 << 0 << QByteArray("02003f35");
    QTest::newRow("long Chinese cut before a split character")
        << S << QVariant(QString(200, QChar(0x6C49))) << 0x0204 << 0 << QByteArray("fe00") + QByteArray("baba").repeated(127);
    QTest::newRow("long mixed text fills 255 bytes")
        << S << QVariant(QStringLiteral("a") + QString(200, QChar(0x6C49))) << 0x0204 << 0
        << QByteArray("ff0061") + QByteArray("baba").repeated(127);
    QTest::newRow("long ASCII text") << S << QVariant(QString(300, QLatin1Char('x'))) << 0x0204 << 0
                                     << QByteArray("ff00") + QByteArray("78").repeated(255);
}

void tst_DatasetToExcel::cellKinds()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(int, code);
    QFETCH(int, format);
    QFETCH(QByteArray, payload);

    TQXTestRows rows;
    rows.fields = {{QStringLiteral("F"), TQXRowFieldType(type)}};
    rows.rows = {{value}};
    TDatasetToExcel writer;
    writer.setDataset(&rows);
    writer.Write(target(), {{QStringLiteral("F"), QString(), QStringLiteral("F")}}, {});

    QVector<TXlsRecord> records;
    QVERIFY(ReadXlsRecords(ReadWholeFile(target()), &records));
    QCOMPARE(int(records.size()), 5); // BOF, code page, caption, the cell, EOF
    const TXlsRecord &cell = records.at(3);
    QCOMPARE(int(cell.code), code);
    QCOMPARE(cell.row(), 1);
    QCOMPARE(cell.col(), 0);
    QCOMPARE(cell.format(), format);
    QCOMPARE(cell.payload().toHex(), payload);
    if (code == 0x0204) // the text length agrees with the record length
        QCOMPARE(int(cell.word(6)) + 8, int(cell.data.size()));
    QCOMPARE(int(records.last().code), 0x000A);
}

void tst_DatasetToExcel::headingAndTotalsRows()
{
    // Heading rows push the caption row down; a totals entry with a text above takes two rows.
    TQXTestRows rows;
    FillFixture(rows);
    TDatasetToExcel writer;
    writer.setDataset(&rows);
    const TExcelFieldArray headings = {{QStringLiteral("金额"), QString(), QStringLiteral("收费")},
                                       {QStringLiteral("数量")}};
    const TExcelFieldArray totals = {{QStringLiteral("100"), QString(), QStringLiteral("小计")}};
    writer.Write(target(), {{QStringLiteral("CODE"), QString(), QStringLiteral("编码")}}, totals, headings);

    QVector<TXlsRecord> records;
    QVERIFY(ReadXlsRecords(ReadWholeFile(target()), &records));
    QStringList labels;
    for (const TXlsRecord &r : records) {
        if (r.code == 0x0204)
            labels << QStringLiteral("%1,%2 %3").arg(r.row()).arg(r.col()).arg(FromGbk(r.data.mid(8)));
    }
    QCOMPARE(labels, QStringList({QStringLiteral("0,0 收费"), QStringLiteral("1,0 金额"), QStringLiteral("0,1 数量"),
                                  QStringLiteral("2,0 编码"), QStringLiteral("3,0 0000000000123"),
                                  QStringLiteral("4,0 A02"), QStringLiteral("5,0 小计"), QStringLiteral("6,0 100")}));
}

void tst_DatasetToExcel::rowLimit_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("withTotals");
    QTest::addColumn<bool>("written");
    // The BOF declares a sheet of 16384 rows; the readers drop or refuse rows past it.
    QTest::newRow("16383 records reach the last row") << 16383 << false << true;
    QTest::newRow("16382 records and totals reach the last row") << 16382 << true << true;
    QTest::newRow("16383 records and totals are refused") << 16383 << true << false;
    QTest::newRow("16384 records are refused") << 16384 << false << false;
    QTest::newRow("65535 records are refused") << 65535 << false << false;
}

void tst_DatasetToExcel::rowLimit()
{
    QFETCH(int, records);
    QFETCH(bool, withTotals);
    QFETCH(bool, written);

    TQXTestRows rows;
    rows.fields = {{QStringLiteral("N"), TQXRowFieldType::Integer}};
    rows.generatedCount = records;
    rows.generator = [](int row, int) { return QVariant(row); };
    TDatasetToExcel writer;
    writer.setDataset(&rows);
    const TExcelFieldArray totals = withTotals ? TExcelFieldArray{{QStringLiteral("合计")}} : TExcelFieldArray{};
    if (written)
        env->dialogs().expectWarning(QStringLiteral("数据成功导出到："));
    else
        env->dialogs().expectWarning(QStringLiteral("超过Excel文件最多16384行的限制,不能导出"));
    QCOMPARE(writer.Export(target(), {{QStringLiteral("N"), QString(), QStringLiteral("N")}}, totals), written);
    QX_VERIFY_DIALOGS(*env);
    if (!written) {
        QVERIFY(!QFileInfo::exists(target()));
        return;
    }
    QVector<TXlsRecord> cells;
    QVERIFY(ReadXlsRecords(ReadWholeFile(target()), &cells));
    QCOMPARE(int(cells.size()), 2 + 1 + records + (withTotals ? 1 : 0) + 1);
    // Rows rise through the file: nothing wrapped back over an earlier row.
    int lastRow = -1;
    for (int i = 2; i + 1 < cells.size(); ++i) {
        QVERIFY(cells.at(i).row() > lastRow);
        lastRow = cells.at(i).row();
    }
    QCOMPARE(lastRow, 16383);
}

void tst_DatasetToExcel::refusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no data source") << 0 << QStringLiteral("没有数据源");
    QTest::newRow("closed data set") << 1 << QStringLiteral("没有数据源");
    QTest::newRow("no records") << 2 << QStringLiteral("没有数据");
}

void tst_DatasetToExcel::refusals()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    TQXTestRows rows;
    FillFixture(rows);
    rows.active = kind != 1;
    if (kind == 2)
        rows.rows.clear();
    {
        QFile old(target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    TDatasetToExcel writer;
    writer.setDataset(kind == 0 ? nullptr : &rows);
    env->dialogs().expectWarning(message);
    QVERIFY(!writer.Export(target(), FixtureFields(), FixtureTotals()));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(env->dialogs().shown().constLast().text, message);
    QCOMPARE(ReadWholeFile(target()), QByteArray("old"));
}

void tst_DatasetToExcel::failureKeepsEarlierFile()
{
    {
        QFile old(target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    TQXTestRows rows;
    FillFixture(rows);
    TDatasetToExcel writer;
    writer.setDataset(&rows);

    // A data set that fails half-way, and a column the data set does not have.
    rows.failAtRow = 1;
    QString error;
    try {
        writer.Export(target(), FixtureFields(), FixtureTotals());
    } catch (const EQXException &e) {
        error = e.message();
    }
    QCOMPARE(error, QStringLiteral("读取记录失败"));
    rows.failAtRow = -1;
    error.clear();
    try {
        writer.Export(target(), {{QStringLiteral("MISSING"), QString(), QStringLiteral("缺")}}, {});
    } catch (const EQXException &e) {
        error = e.message();
    }
    QCOMPARE(error, QStringLiteral("没有找到字段MISSING"));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(ReadWholeFile(target()), QByteArray("old"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({QFileInfo(target()).fileName()}));

    // A write that completes replaces the file.
    env->dialogs().expectWarning(QStringLiteral("数据成功导出到："));
    QVERIFY(writer.Export(target(), FixtureFields(), FixtureTotals()));
    QVERIFY(ReadWholeFile(target()).startsWith(QByteArray::fromHex("09080800")));
    QX_VERIFY_DIALOGS(*env);
}

// The fixture with the serial column, a euro sign in the sparse row's name, and the totals.
void tst_DatasetToExcel::writeReaderWorkbook()
{
    TQXTestRows rows;
    FillFixture(rows);
    rows.rows[1][1] = QStringLiteral("欧元€");
    TDatasetToExcel writer;
    writer.setDataset(&rows);
    writer.setID(true);
    writer.Write(target(), FixtureFields(), FixtureTotals());
}

void tst_DatasetToExcel::readByXlrd()
{
    bool skip = false;
    writeReaderWorkbook();
    const QStringList read = ReadXlsByXlrd(target(), &skip);
    if (skip)
        QSKIP("python3 with xlrd is not installed");
    // ctype 1 text, 2 number, 0 empty; the 13-digit code keeps its digits as text.
    const QString expected = QStringLiteral(
        "[[[1, \"序号\"], [1, \"编码\"], [1, \"姓名\"], [1, \"数量\"], [1, \"单价\"], [1, \"备注\"]], "
        "[[2, 1.0], [1, \"0000000000123\"], [1, \"张三\"], [2, 5.0], [2, 12.5], [1, \"\"]], "
        "[[2, 2.0], [1, \"A02\"], [1, \"欧元?\"], [0, \"\"], [2, 0.1], [0, \"\"]], "
        "[[0, \"\"], [0, \"\"], [1, \"合计\"], [1, \"5\"], [1, \"12.6\"], [0, \"\"]]]");
    QCOMPARE(read.value(0), expected);
}

void tst_DatasetToExcel::readByLibreOffice()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    writeReaderWorkbook();

    // A profile of its own, so that a running office or another test run is never joined.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcess p;
    // Its CSV writes numbers in its locale ("12,5" under de_DE): a fixed one, whatever the machine's.
    p.setProcessEnvironment(QXFixedLocaleEnvironment());
    p.setProgram(soffice);
    p.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"),
                    QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                    QStringLiteral("--outdir"), work.path(), target()});
    p.start();
    QVERIFY(p.waitForFinished(180000));
    const QString csv = work.filePath(QFileInfo(target()).completeBaseName() + QStringLiteral(".csv"));
    QVERIFY2(QFileInfo::exists(csv), p.readAllStandardError().constData());
    QString text = QString::fromUtf8(ReadWholeFile(csv));
    text.remove(QLatin1Char('\r'));
    QCOMPARE(text.trimmed().split(QLatin1Char('\n')),
             QStringList({QStringLiteral("序号,编码,姓名,数量,单价,备注"), QStringLiteral("1,0000000000123,张三,5,12.5,"),
                          QStringLiteral("2,A02,欧元?,,0.1,"), QStringLiteral(",,合计,5,12.6,")}));
}

QTEST_MAIN(tst_DatasetToExcel)
#include "tst_DatasetToExcel.moc"
