// The read-only item model over a TQXQuery.
#include "QXFun.h"
#include "QXQueryModelUnit.h"
#include "QXTestSupport.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <QtTest>

// Each slot runs against a fresh environment and query made by init and destroyed by cleanup, so
// no test sees rows or field changes left by another.
class tst_QXQueryModelUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void columnsAndCells();
    void followsTheDataset();

private:
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TQXQuery> query;
};

// The query is configured but not opened, so each test can attach its model first and see the
// model follow the open.
void tst_QXQueryModelUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_T (ID TEXT PRIMARY KEY, NAME TEXT, AMOUNT REAL)"));
    // The third row's NULL AMOUNT is what later shows as an empty cell at row 2, column 2.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_T VALUES ('01', '甲', 1234.5), ('02', '乙', 2), ('03', '丙', NULL)"));
    query = std::make_unique<TQXQuery>();
    query->SetTableName(QStringLiteral("QX_T"));
    query->AddField(QStringLiteral("ID"), TQXFieldType::ftString, 2)->SetDisplayLabel(QStringLiteral("编号"));
    query->AddField(QStringLiteral("NAME"), TQXFieldType::ftString, 10)->SetDisplayLabel(QStringLiteral("名称"));
    // With this format, 1234.5 is displayed as "1,234.50" in the display role, while the edit role
    // keeps the raw "1234.5".
    query->AddField(QStringLiteral("AMOUNT"), TQXFieldType::ftFloat)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    query->AddCalcField(QStringLiteral("LABEL"), TQXFieldType::ftString, 20);
    // LABEL joins ID and NAME with a colon, so row 1 (ID 02, NAME 乙) gives "02:乙".
    query->OnCalcFields = [](TQXQuery *q) {
        q->FieldByName(QStringLiteral("LABEL"))->SetAsString(q->FieldByName(QStringLiteral("ID"))->AsString() + QLatin1Char(':')
                                                             + q->FieldByName(QStringLiteral("NAME"))->AsString());
    };
}

void tst_QXQueryModelUnit::cleanup()
{
    // The query is released before the environment, the reverse of the order init created them.
    query.reset();
    env.reset();
}

void tst_QXQueryModelUnit::columnsAndCells()
{
    // The model is built over a closed query, so it starts with no rows.
    TQXQueryModel model(query.get());
    // The tester checks the model's consistency on each change the model signals and reports
    // through QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    query->OpenQuery();
    QCOMPARE(model.rowCount(), 3);
    // There are four columns: the three declared data fields plus the calculated LABEL.
    QCOMPARE(model.columnCount(), 4);
    // A column's header shows the field's display label when it has one and the field name
    // otherwise, as AMOUNT shows.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("AMOUNT"));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("1,234.50"));
    QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toString(), QStringLiteral("1234.5"));
    QCOMPARE(model.data(model.index(2, 2)).toString(), QString());
    QCOMPARE(model.data(model.index(1, 3)).toString(), QStringLiteral("02:乙"));
    // The model is read-only: no cell is flagged editable and setData is refused.
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("改")));

    // Hidden fields leave the model; the order follows the fields' Index.
    query->FieldByName(QStringLiteral("NAME"))->SetVisible(false);
    // After NAME is hidden and LABEL is moved to index 0, the columns are LABEL, ID, AMOUNT. The
    // lowercase lookup still finds AMOUNT at column 2, and the hidden NAME gives -1.
    query->FieldByName(QStringLiteral("LABEL"))->SetIndex(0);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.FieldOfColumn(0)->FieldName(), QStringLiteral("LABEL"));
    QCOMPARE(model.ColumnOfField(QStringLiteral("amount")), 2);
    QCOMPARE(model.ColumnOfField(QStringLiteral("NAME")), -1);
}

void tst_QXQueryModelUnit::followsTheDataset()
{
    TQXQueryModel model(query.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTableView view;
    // A real view is attached, so the model's row and data signals also drive a view while the
    // dataset moves.
    view.setModel(&model);
    query->OpenQuery();
    query->Last();
    // After Last, only the third row (index 2) reports itself as the current record.
    QVERIFY(model.data(model.index(2, 0), TQXQueryModel::CurrentRecordRole).toBool());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    query->Append();
    QCOMPARE(model.rowCount(), 4);
    query->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("丁"));
    // Setting one field emits exactly one dataChanged.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.data(model.index(3, 1)).toString(), QStringLiteral("丁"));
    // Cancel drops the appended row, so the model is back to three rows.
    query->Cancel();
    QCOMPARE(model.rowCount(), 3);
    query->First();
    // Deleting the first row moves ID 02 up to row 0.
    query->Delete();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("02"));

    query->CloseQuery();
    QCOMPARE(model.rowCount(), 0);
    // Closing removes every row, but the declared fields remain, so the column count stays 4.
    QCOMPARE(model.columnCount(), 4);
}

QTEST_MAIN(tst_QXQueryModelUnit)
#include "tst_QXQueryModelUnit.moc"
