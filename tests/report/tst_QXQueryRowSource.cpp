// The dataset exported through its row source: values by index, cursor left where it was.
#include "DatasetToExcelUnit.h"
#include "ExcelTestSupport.h"
#include "QXFun.h"
#include "QXQueryRowSourceUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"

#include <QtTest>

class tst_QXQueryRowSource : public QObject
{
    Q_OBJECT
private slots:
    void exportsTheDatasetRows();
};

void tst_QXQueryRowSource::exportsTheDatasetRows()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // Table T holds two rows; the second has a NULL NAME.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T (CODE TEXT PRIMARY KEY, NAME TEXT, QTY INTEGER, PRICE REAL)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('001', '收费', 2, 1.5), ('002', NULL, 3, 0.1)"));

    TQXQuery query;
    query.SetSQL(QStringLiteral("SELECT * FROM T ORDER BY CODE"));
    query.Open();
    // The cursor is put on the last record before the row source is made; the end of the test
    // checks that it is still there.
    query.Last();
    TQXQueryRowSource rows(&query);
    QVERIFY(rows.isActive());
    QCOMPARE(rows.recordCount(), 2);
    // Field lookup ignores case: "price" finds PRICE at index 3.
    QCOMPARE(rows.fieldIndex(QStringLiteral("price")), 3);
    QCOMPARE(rows.text(0, 0), QStringLiteral("001"));
    // NULL reads as an empty string.
    QCOMPARE(rows.text(1, 1), QString());
    QCOMPARE(rows.fieldType(3), TQXRowFieldType::Float);

    TDatasetToExcel excel;
    excel.setDataset(&rows);
    const QString file = env.root() + QStringLiteral("/t.xls");
    excel.Write(file, {{QStringLiteral("CODE"), QString(), QStringLiteral("编码")},
                       {QStringLiteral("NAME"), QString(), QStringLiteral("名称")},
                       {QStringLiteral("PRICE"), QString(), QStringLiteral("单价")}},
                {});
    QVector<TXlsRecord> records;
    QVERIFY(ReadXlsRecords(ReadWholeFile(file), &records));
    // BOF, code page, three captions, three cells in each of two rows, EOF.
    QCOMPARE(records.size(), 2 + 3 + 6 + 1);
    // The export leaves the query on record 2, where it was put before.
    QCOMPARE(query.RecNo(), 2);
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_QXQueryRowSource)
#include "tst_QXQueryRowSource.moc"
