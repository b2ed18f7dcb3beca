// TQXQuery: opening, walking, bookmarks, states, old values, generated values and the keyed write-back.
#include "QXClockUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXSqlRowReaderUnit.h"
#include "QXTestSupport.h"

#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QtTest>

#include <sqlite3.h>

// Each slot gets a fresh environment from init. The queries made by openT and genQuery are owned
// by the queries vector until cleanup, so the raw pointers they return stay valid for the whole
// test.
class tst_QXQueryUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openWalkAndBookmarks();
    void tableNameRules();
    void statesAndSignals();
    void oldValuesAfterEdit();
    void failedOpenShowsMessage_data();
    void failedOpenShowsMessage();
    void fieldsFromResultAndCalculated();
    void textFieldsTakeTheirColumnWidths();
    void valuesAsTheDriverReadsThem();
    void readerThroughTheQuery();
    void declaredTypesAndStatements_data();
    void declaredTypesAndStatements();
    void savedLayoutAndColumnDefinitions();

    void generatedValues_data();
    void generatedValues();
    void plainCounterPerBill();
    void refusedGeneratedValues_data();
    void refusedGeneratedValues();
    void timeStampsInOneSecondDiffer();

    void keyedWriteBack();

private:
    // Builds an open query over QX_T, ordered by ID, with four declared fields. Its owner is the
    // queries vector.
    TQXQuery *openT();
    // Builds a query over QX_GEN that is left closed. Its work date of 2024-05-01 is the day that
    // the day, month and year serials in the generated-value rows build on.
    TQXQuery *genQuery();
    std::unique_ptr<TQXTestEnvironment> env;
    std::vector<std::unique_ptr<TQXQuery>> queries;
};

void tst_QXQueryUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // There are five rows. Row 04 holds an apostrophe for the quoting and Locate checks, and rows
    // 03 and 05 have a NULL STATUS. QX_GEN starts empty.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_T (ID TEXT PRIMARY KEY, NAME TEXT, AMOUNT REAL, STATUS TEXT)"));
    const QVariantList rows[] = {{"01", "甲", 1.5, "未审核"}, {"02", "乙", 2.0, "已审核"}, {"03", "丙", 3.25, QVariant()},
                                 {"04", "O'Neil", 4.0, "未审核"}, {"05", "戊", 5.0, QVariant()}};
    for (const QVariantList &r : rows)
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_T VALUES (?,?,?,?)", r));
    QVERIFY(ExecSql(QXDatabaseName,
                    "CREATE TABLE QX_GEN (ID TEXT PRIMARY KEY, CODE TEXT, SHORT_CODE TEXT, FLAG INTEGER, MASTER_ID TEXT)"));
}

void tst_QXQueryUnit::cleanup()
{
    // The queries are freed before the environment, the reverse of their creation.
    queries.clear();
    env.reset();
}

TQXQuery *tst_QXQueryUnit::openT()
{
    queries.push_back(std::make_unique<TQXQuery>());
    TQXQuery *q = queries.back().get();
    q->setObjectName(QStringLiteral("Query"));
    q->SetTableName(QStringLiteral("QX_T"));
    q->SetSQL(QStringLiteral("SELECT * FROM QX_T ORDER BY ID"));
    q->AddField(QStringLiteral("ID"), TQXFieldType::ftString, 2);
    q->AddField(QStringLiteral("NAME"), TQXFieldType::ftString, 20);
    q->AddField(QStringLiteral("AMOUNT"), TQXFieldType::ftFloat);
    q->AddField(QStringLiteral("STATUS"), TQXFieldType::ftString, 6);
    q->OpenQuery();
    return q;
}

TQXQuery *tst_QXQueryUnit::genQuery()
{
    queries.push_back(std::make_unique<TQXQuery>());
    TQXQuery *q = queries.back().get();
    q->setObjectName(QStringLiteral("GenQuery"));
    q->SetTableName(QStringLiteral("QX_GEN"));
    q->AddField(QStringLiteral("ID"), TQXFieldType::ftString, 14);
    q->AddField(QStringLiteral("CODE"), TQXFieldType::ftString, 20);
    q->AddField(QStringLiteral("SHORT_CODE"), TQXFieldType::ftString, 2);
    q->AddField(QStringLiteral("FLAG"), TQXFieldType::ftBoolean);
    q->AddField(QStringLiteral("MASTER_ID"), TQXFieldType::ftString, 2);
    q->SetWorkDate(QStringLiteral("2024-05-01"));
    return q;
}

// Walks from First until Eof, so it leaves the cursor past the last record. The caller relies on
// this when it checks Eof afterwards.
static QStringList ids(TQXQuery *q)
{
    QStringList out;
    q->First();
    while (!q->Eof()) {
        out << q->FieldByName(QStringLiteral("ID"))->AsString();
        q->Next();
    }
    return out;
}

void tst_QXQueryUnit::openWalkAndBookmarks()
{
    TQXQuery *q = openT();
    QVERIFY(q->Active());
    QCOMPARE(q->State(), TDataSetState::dsBrowse);
    QCOMPARE(q->RecordCount(), 5);
    QCOMPARE(ids(q), QStringList({"01", "02", "03", "04", "05"}));
    QVERIFY(q->Eof());
    // Stepping past the end leaves RecNo on the last record, 5.
    QCOMPARE(q->RecNo(), 5);

    q->First();
    QVERIFY(q->Bof());
    // Prior on the first record does not move: Bof stays set and RecNo stays 1.
    q->Prior();
    QVERIFY(q->Bof());
    QCOMPARE(q->RecNo(), 1);
    // MoveBy returns the distance actually moved. From record 1, asking for 10 only reaches record
    // 5, which is 4 steps. Then -2 lands on record 3, and the lowercase "id" still finds the
    // field.
    QCOMPARE(q->MoveBy(10), 4);
    QVERIFY(q->Eof());
    QCOMPARE(q->MoveBy(-2), -2);
    QCOMPARE(q->FieldByName("id")->AsString(), QStringLiteral("03"));

    // A bookmark follows its row while rows before it come and go.
    const TQXBookmark mark = q->GetBookmark();
    // The mark is on 03, which is record 3. Deleting 01 makes it record 2, and appending 06 at the
    // end leaves it there, as the check below expects.
    q->First();
    q->Delete();
    q->Last();
    q->Append();
    q->FieldByName("ID")->SetAsString("06");
    q->Post();
    QVERIFY(q->BookmarkValid(mark));
    q->GotoBookmark(mark);
    QCOMPARE(q->FieldByName("ID")->AsString(), QStringLiteral("03"));
    QCOMPARE(q->RecNo(), 2);
    // Deleting the marked row itself invalidates the bookmark, and going to it then throws.
    q->Delete();
    QVERIFY(!q->BookmarkValid(mark));
    QVERIFY_THROWS_EXCEPTION(EQXDatabaseError, q->GotoBookmark(mark));

    QVERIFY(q->Locate("NAME", {"O'Neil"}));
    QCOMPARE(q->FieldByName("ID")->AsString(), QStringLiteral("04"));
    // Names separated by ';' match several fields at once. The invalid QVariant matches the NULL
    // STATUS of row 05.
    QVERIFY(q->Locate("AMOUNT;STATUS", {5, QVariant()}));
    QCOMPARE(q->FieldByName("ID")->AsString(), QStringLiteral("05"));
    // A plain Locate needs the exact text. With both trailing flags set, the lowercase "o'n" finds
    // "O'Neil".
    QVERIFY(!q->Locate("NAME", {"o'n"}));
    QVERIFY(q->Locate("NAME", {"o'n"}, true, true));

    // Nothing reached the table: the low-level operations change memory only.
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_T"), 5.0);
    q->CloseQuery();
    QVERIFY(!q->Active());
    // Closing clears the records, so the count falls to 0.
    QCOMPARE(q->RecordCount(), 0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryUnit::tableNameRules()
{
    TQXQuery q;
    q.SetTableName(QStringLiteral("QX_T"));
    // Setting a table on a query without SQL generates the default SELECT, with its doubled
    // spaces.
    QCOMPARE(q.SQL(), QStringLiteral("SELECT  *  FROM  QX_T"));
    q.SetSQL(QStringLiteral("SELECT ID FROM QX_T WHERE ID > '02'"));
    q.SetTableName(QStringLiteral("QX_T"));
    QCOMPARE(q.SQL(), QStringLiteral("SELECT ID FROM QX_T WHERE ID > '02'"));
    q.SetTableName(QStringLiteral("QX_GEN"));
    QCOMPARE(q.SQL(), QStringLiteral("SELECT  *  FROM  QX_GEN"));
    // A name carrying a second statement is refused with an exception, and the previous table name
    // stays.
    QVERIFY_THROWS_EXCEPTION(EQXException, q.SetTableName(QStringLiteral("QX_T; DROP TABLE QX_T")));
    QCOMPARE(q.TableName(), QStringLiteral("QX_GEN"));
    // The key fields default to QX_GEN's primary key, ID, until they are set explicitly.
    QCOMPARE(q.KeyFields(), QStringList({"ID"}));
    q.SetKeyFields({"CODE", "FLAG"});
    QCOMPARE(q.KeyFields(), QStringList({"CODE", "FLAG"}));
}

void tst_QXQueryUnit::statesAndSignals()
{
    TQXQuery *q = openT();
    QSignalSpy states(q, &TQXQuery::stateChanged);
    QSignalSpy fields(q, &TQXQuery::fieldChanged);
    // A field can't be set while browsing. The refused set emits neither state nor field signals.
    QVERIFY_THROWS_EXCEPTION(EQXDatabaseError, q->FieldByName("NAME")->SetAsString("x"));

    q->Edit();
    QCOMPARE(q->State(), TDataSetState::dsEdit);
    q->FieldByName("NAME")->SetAsString("改");
    QVERIFY(q->Modified());
    // Moving away from a modified edit throws instead of posting it.
    QVERIFY_THROWS_EXCEPTION(EQXDatabaseError, q->Next());
    q->Cancel();
    q->Append();
    QCOMPARE(q->State(), TDataSetState::dsInsert);
    // Append adds the new record to the count at once, giving 6.
    QCOMPARE(q->RecordCount(), 6);
    q->Post();
    q->Close();
    // These are Edit, Cancel, Append, Post and Close, in order. The refused calls added nothing.
    const QList<TDataSetState> expected = {TDataSetState::dsEdit, TDataSetState::dsBrowse, TDataSetState::dsInsert,
                                           TDataSetState::dsBrowse, TDataSetState::dsInactive};
    QCOMPARE(states.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(states.at(i).at(0).value<TDataSetState>(), expected.at(i));
    QCOMPARE(fields.size(), 1);

    // Controls disabled: no signal until they are enabled again, then one refresh.
    QSignalSpy refreshed(q, &TQXQuery::dataSetChanged);
    // Every change between DisableControls and EnableControls is collapsed into the single
    // dataSetChanged emitted on enabling.
    q->DisableControls();
    q->Open();
    q->Edit();
    q->Cancel();
    QCOMPARE(refreshed.size(), 0);
    q->EnableControls();
    QCOMPARE(refreshed.size(), 1);

    // Edit on an empty dataset starts a new record.
    q->SetSQL(QStringLiteral("SELECT * FROM QX_T WHERE ID = 'none'"));
    q->Open();
    QVERIFY(q->IsEmpty());
    q->Edit();
    QCOMPARE(q->State(), TDataSetState::dsInsert);

    // A read-only query refuses every change.
    q->Cancel();
    q->SetReadOnly(true);
    // On a read-only query, Append throws.
    QVERIFY_THROWS_EXCEPTION(EQXDatabaseError, q->Append());
}

void tst_QXQueryUnit::oldValuesAfterEdit()
{
    TQXQuery *q = openT();
    // Record 4 is ID 04: O'Neil, 4.0, 未审核.
    q->SetRecNo(4);
    q->Edit();
    // TakeOldValues after Edit records the current values, so OldValue keeps returning the
    // pre-edit ones.
    q->TakeOldValues();
    TQXField *name = q->FieldByName("NAME");
    TQXField *amount = q->FieldByName("AMOUNT");
    name->SetAsString("新名");
    amount->SetAsFloat(9.75);
    QCOMPARE(name->AsString(), QStringLiteral("新名"));
    QCOMPARE(name->OldValue().toString(), QStringLiteral("O'Neil"));
    QCOMPARE(amount->OldValue().toDouble(), 4.0);
    // All fields are returned as text in field order, so AMOUNT 4.0 shows as "4".
    QCOMPARE(q->OldValues(), QStringList({"04", "O'Neil", "4", "未审核"}));
    q->Cancel();
    QCOMPARE(name->AsString(), QStringLiteral("O'Neil"));
    QCOMPARE(amount->AsString(), QStringLiteral("4"));

    q->Edit();
    name->SetAsString("再改");
    q->Post();
    // After Post without a fresh TakeOldValues, OldValue equals the posted value.
    QCOMPARE(name->AsString(), QStringLiteral("再改"));
    QCOMPARE(name->OldValue().toString(), QStringLiteral("再改"));
    q->Append();
    // A newly appended record has no old values.
    QVERIFY(name->OldValue().isNull());
}

void tst_QXQueryUnit::failedOpenShowsMessage_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("declareMissing");
    QTest::newRow("missing table") << "SELECT * FROM QX_NONE" << false;
    QTest::newRow("bad statement") << "SELECT FROM" << false;
    // Declaring NAME, which this SELECT does not return, makes the open fail.
    QTest::newRow("declared field not in the result") << "SELECT ID FROM QX_T" << true;
    // The first rows read; the third fails: no part of the rows passes for all of them.
    QTest::newRow("error on a later row")
        << "SELECT ID, CASE WHEN ID = '03' THEN abs(-9223372036854775807 - 1) ELSE 1 END AS X FROM QX_T ORDER BY ID"
        << false;
}

void tst_QXQueryUnit::failedOpenShowsMessage()
{
    QFETCH(QString, sql);
    QFETCH(bool, declareMissing);
    TQXQuery q;
    q.SetSQL(sql);
    if (declareMissing) {
        q.AddField(QStringLiteral("ID"), TQXFieldType::ftString, 2);
        q.AddField(QStringLiteral("NAME"), TQXFieldType::ftString, 20);
    }
    // The open must show this warning and then abort. Afterwards the query is inactive with no
    // records, even when some rows had been read before the failure.
    env->dialogs().expectWarning(QStringLiteral("数据库操作过程发生错误"));
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q.OpenQuery());
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(!q.Active());
    QCOMPARE(q.State(), TDataSetState::dsInactive);
    QCOMPARE(q.RecordCount(), 0);
}

void tst_QXQueryUnit::fieldsFromResultAndCalculated()
{
    TQXQuery q;
    // The named parameter limits the rows to 01–03, whose amounts are 1.5, 2.0 and 3.25.
    q.SetSQL(QStringLiteral("SELECT ID, AMOUNT FROM QX_T WHERE ID <= :LAST ORDER BY ID"));
    q.SetParam(QStringLiteral(":LAST"), QStringLiteral("03"));
    TQXField *doubled = q.AddCalcField(QStringLiteral("DOUBLED"), TQXFieldType::ftFloat);
    int calculations = 0;
    q.OnCalcFields = [&](TQXQuery *ds) {
        ++calculations;
        ds->FieldByName(QStringLiteral("DOUBLED"))->SetAsFloat(ds->FieldByName(QStringLiteral("AMOUNT"))->AsFloat() * 2);
    };
    // No data fields are declared, so Open makes ID and AMOUNT from the result. AMOUNT, a REAL
    // column, becomes ftFloat, and the calculated field stays last.
    q.Open();
    QCOMPARE(q.FieldCount(), 3);
    QCOMPARE(q.Fields(0)->FieldName(), QStringLiteral("ID"));
    QCOMPARE(q.Fields(1)->DataType(), TQXFieldType::ftFloat);
    QCOMPARE(q.Fields(2), doubled);
    QCOMPARE(q.RecordCount(), 3);
    // Calculated values are not computed on open, only when a row's value is asked for.
    QCOMPARE(calculations, 0);
    // Row 2 gives 3.25 × 2 = 6.5. The current row 0 gives 1.5 × 2 = 3. That makes two
    // calculations, one per row asked.
    QCOMPARE(q.TextAt(2, doubled), QStringLiteral("6.5"));
    QCOMPARE(doubled->AsString(), QStringLiteral("3"));
    QCOMPARE(calculations, 2);
    // Asking the current row again does not recalculate.
    QCOMPARE(doubled->AsString(), QStringLiteral("3"));
    QCOMPARE(calculations, 2);
    q.Edit();
    // Changing AMOUNT while editing recalculates DOUBLED, here to 20.
    q.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(10);
    QCOMPARE(doubled->AsString(), QStringLiteral("20"));
    q.Cancel();
    // After Cancel the sum is 3 + 4 + 6.5 = 13.5, so the edit no longer counts.
    QCOMPARE(q.SumOfField(QStringLiteral("DOUBLED")), 13.5);
    q.Close();
    // Close drops the fields made from the result and keeps the calculated one.
    QCOMPARE(q.FieldCount(), 1);
    QVERIFY(!q.FindField(QStringLiteral("ID")));
}

void tst_QXQueryUnit::textFieldsTakeTheirColumnWidths()
{
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_W (ID TEXT(6) PRIMARY KEY, NOTE TEXT(10), FREE TEXT, PRICE REAL)"));
    TQXQuery q;
    q.SetTableName(QStringLiteral("QX_W"));
    // A size of its own wins; a declared field without one, and the fields made from the result, take the width.
    q.AddField(QStringLiteral("ID"), TQXFieldType::ftString);
    q.AddField(QStringLiteral("NOTE"), TQXFieldType::ftString, 4);
    q.AddField(QStringLiteral("FREE"), TQXFieldType::ftString);
    q.AddField(QStringLiteral("PRICE"), TQXFieldType::ftFloat);
    q.Open();
    // ID has no size of its own and takes the column's 6. NOTE keeps its 4. FREE's TEXT column has
    // no width, giving 0.
    QCOMPARE(q.FieldByName(QStringLiteral("ID"))->Size(), 6);
    QCOMPARE(q.FieldByName(QStringLiteral("NOTE"))->Size(), 4);
    QCOMPARE(q.FieldByName(QStringLiteral("FREE"))->Size(), 0);
    // ColumnWidth reports the declared column width, found case-insensitively, whatever size the
    // field has.
    QCOMPARE(q.ColumnWidth(QStringLiteral("note")), 10);
    q.Close();
    TQXQuery automatic;
    automatic.SetTableName(QStringLiteral("QX_W"));
    automatic.Open();
    QCOMPARE(automatic.FieldByName(QStringLiteral("NOTE"))->Size(), 10);
    QCOMPARE(automatic.FieldByName(QStringLiteral("FREE"))->Size(), 0);
    // The shipped bill tables declare theirs.
    TQXQuery bills;
    bills.SetTableName(QStringLiteral("QX_SELL_MASTER_TABLE"));
    bills.Open();
    QCOMPARE(bills.FieldByName(QStringLiteral("BILL_ID"))->Size(), 16);
    QCOMPARE(bills.FieldByName(QStringLiteral("BILL_TEXT_NOTE"))->Size(), 160);
}

void tst_QXQueryUnit::valuesAsTheDriverReadsThem()
{
    // Every storage class, NULLs, and texts whose bytes are not all UTF-8, in the first row and in later ones.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_V (K INTEGER, I INTEGER, R REAL, T TEXT, B BLOB, U)"));
    const QStringList texts = {"'甲乙'", "x'F09F98800041'", "x'610062'", "x'EFBBBF41'", "x'80'", "x'C0AF'",
                               "x'EDA080'", "x'F4908080'", "x'E4B8'", "x'41EFBFBE'", "x'EFBFBF'",
                               "x'EFBFBD'", "''", "NULL"};
    for (int k = 0; k < texts.size(); ++k) {
        // Hex literals are cast to TEXT, so SQLite stores their bytes as text rather than as a
        // blob.
        const QString t = texts.at(k).startsWith(QLatin1Char('x')) ? "CAST(" + texts.at(k) + " AS TEXT)" : texts.at(k);
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_V VALUES (%1, %2, %3, %4, %5, %6)")
                                            .arg(k)
                                            .arg(k % 3 ? QStringLiteral("9223372036854775807") : QStringLiteral("NULL"))
                                            .arg(k % 2 ? QStringLiteral("-0.1") : QStringLiteral("NULL"))
                                            .arg(t, k % 2 ? QStringLiteral("x'00FF'") : QStringLiteral("NULL"),
                                                 k % 4 == 0 ? QStringLiteral("1.5") : k % 4 == 1 ? QStringLiteral("7") : t)));
    }
    const QString sql = QStringLiteral("SELECT K, I, R, T, B, U FROM QX_V WHERE K >= ? ORDER BY K");
    // These are the reference rows, read by a plain forward-only QSqlQuery with the same SQL and
    // the bound value 0.
    const auto driverRows = [&] {
        QSqlQuery plain(QXDatabase());
        plain.setForwardOnly(true);
        plain.prepare(sql);
        plain.addBindValue(0);
        plain.exec();
        QList<QVariantList> rows;
        while (plain.next()) {
            rows.append(QVariantList());
            for (int c = 0; c < 6; ++c)
                rows.last() << plain.value(c);
        }
        return rows;
    };
    // Reads each cell through the dataset's ValueAt, in the same order as the reference rows.
    const auto datasetRows = [&](TQXQuery &q) {
        QList<QVariantList> rows;
        for (int row = 0; row < q.RecordCount(); ++row) {
            rows.append(QVariantList());
            for (int c = 0; c < 6; ++c)
                rows.last() << q.ValueAt(row, q.Fields(c));
        }
        return rows;
    };

    // Within a transaction the dataset reads on the same connection: it sees the rows not yet committed.
    TQXTransaction transaction;
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_V VALUES (99, 1, 2.5, 'x', NULL, NULL)"));
    TQXQuery q;
    q.SetSQL(sql);
    q.SetParams({0});
    q.Open();
    const QList<QVariantList> expected = driverRows();
    // There are 14 text rows, plus row 99 seen inside the transaction.
    QCOMPARE(expected.size(), texts.size() + 1);
    const QList<QVariantList> got = datasetRows(q);
    QCOMPARE(got.size(), expected.size());
    for (int row = 0; row < got.size(); ++row) {
        for (int c = 0; c < 6; ++c) {
            const QVariant &v = got.at(row).at(c);
            // The dataset shows every NULL as an invalid value.
            const QVariant e = expected.at(row).at(c).isNull() ? QVariant() : expected.at(row).at(c);
            const QByteArray where = QByteArray::number(row) + "," + QByteArray::number(c);
            // The type is compared as well as the value, so an equal number read under another
            // type still fails.
            QVERIFY2(v.metaType() == e.metaType(), where.constData());
            QVERIFY2(v == e, where.constData());
        }
    }
    QCOMPARE(q.Fields(5)->FieldName(), QStringLiteral("U"));
    q.Close();
    // After the rollback, row 99 is gone and the reopened dataset holds only the 14 committed
    // rows.
    transaction.rollback();
    q.Open();
    QCOMPARE(q.RecordCount(), texts.size());
}

void tst_QXQueryUnit::readerThroughTheQuery()
{
    // A query SQLite's statement cannot serve (here a scrollable one) is read through QSqlQuery: the same
    // rows, and the same error for a row that cannot be read.
    const QString failing =
        QStringLiteral("SELECT ID, CASE WHEN ID = '03' THEN abs(-9223372036854775807 - 1) ELSE 1 END FROM QX_T ORDER BY ID");
    // Runs sql through QSqlQuery in the given mode and reads it with TQXSqlRowReader. It collects
    // column 0 plus column 1 per row, and turns a thrown EQXDatabaseError into "message/native
    // code".
    const auto read = [](const QString &sql, bool forwardOnly, QStringList *ids, QString *error) {
        QSqlQuery q(QXDatabase());
        q.setForwardOnly(forwardOnly);
        q.prepare(sql);
        q.exec();
        TQXSqlRowReader reader(q, sql);
        try {
            while (reader.next())
                *ids << reader.value(0).toString() + reader.value(1).toString();
        } catch (const EQXDatabaseError &e) {
            *error = e.message() + QLatin1Char('/') + QString::number(e.nativeCode());
        }
    };
    // Both modes must give the same rows and errors.
    for (const bool forwardOnly : {true, false}) {
        QStringList ids;
        QString error;
        read(QStringLiteral("SELECT ID, NAME FROM QX_T ORDER BY ID"), forwardOnly, &ids, &error);
        QCOMPARE(ids, QStringList({"01甲", "02乙", "03丙", "04O'Neil", "05戊"}));
        QCOMPARE(error, QString());
        ids.clear();
        read(failing, forwardOnly, &ids, &error);
        // Rows 01 and 02 read as "01"+"1" and "02"+"1". abs of the smallest 64-bit integer then
        // overflows on row 03, which SQLite reports with code 1.
        QCOMPARE(ids, QStringList({"011", "021"}));
        QCOMPARE(error, QStringLiteral("integer overflow/1"));

        // Interrupted part-way: the same error either way, and the connection goes on (the statement was reset).
        sqlite3 *db = *static_cast<sqlite3 *const *>(QXDatabase().driver()->handle().constData());
        int ticks = 0;
        // SQLite calls the handler about every 100 virtual-machine steps. After 50 calls it
        // returns nonzero, which makes SQLite interrupt the statement with code 9.
        sqlite3_progress_handler(db, 100, [](void *n) { return ++*static_cast<int *>(n) > 50 ? 1 : 0; }, &ticks);
        ids.clear();
        error.clear();
        read(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                            "SELECT x, '' FROM c"),
             forwardOnly, &ids, &error);
        // The handler is removed before any further statement runs on the connection.
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        QVERIFY(ids.size() > 1 && ids.size() < 100000);
        QCOMPARE(error, QStringLiteral("interrupted/9"));
        TQXTransaction transaction;
        // A write in a committed transaction shows that the connection is usable after the
        // interrupt.
        QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_T SET NAME = NAME"));
        transaction.commit();
    }
}

void tst_QXQueryUnit::declaredTypesAndStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::newRow("declared types") << "SELECT * FROM QX_D ORDER BY K" << QVariantList();
    QTest::newRow("aliases and expressions")
        << "SELECT K AS \"键\", D || '' AS DD, N * 1 AS NN, typeof(N) AS TN, V + 0 AS VV, K / 2, K / 2.0 FROM QX_D ORDER BY K"
        << QVariantList();
    QTest::newRow("bound, one row") << "SELECT * FROM QX_D WHERE K = ?" << QVariantList{2};
    QTest::newRow("bound, no row") << "SELECT * FROM QX_D WHERE K = ?" << QVariantList{99};
    QTest::newRow("pragma") << "PRAGMA table_info(QX_D)" << QVariantList();
    QTest::newRow("values") << "VALUES (1, 'a', NULL), (2.5, x'00', 'b'), (NULL, NULL, NULL)" << QVariantList();
    // The recursive CTE yields 300 rows of integer, real and text values.
    QTest::newRow("with") << "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) "
                             "SELECT x, x * 1.5, 'n' || x FROM c" << QVariantList();
}

void tst_QXQueryUnit::declaredTypesAndStatements()
{
    // Declared types the driver names specially, values stored under each, and NULLs in every column.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_D (K INTEGER, D DATE, DT DATETIME, B BOOLEAN, N NUMERIC, "
                                    "DC DECIMAL(10,2), BI BIGINT, F FLOAT, DB DOUBLE, V VARCHAR(10), TM TIME, BL BLOB)"));
    // The rows hold typical values, values of a storage class other than the declared type, all
    // NULLs, empty texts with the 64-bit extremes, and blob literals in every column.
    const QStringList rows = {
        "1, '2024-05-01', '2024-05-01 10:00:00', 1, '1.50', '007', 9223372036854775807, 1e300, -0.0, '12', '10:00:00', x''",
        "2, 20240501, 1.5, 'true', '1e3', 2.25, '42', '3', 3, 12.5, 36000, 'x'",
        "3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "4, '', '', 0, 'abc', '', -9223372036854775808, '1.0', '', '', '', ''",
        "5, x'31', x'32', x'33', x'34', x'35', x'36', x'37', x'38', x'39', x'3A', x'3B'"};
    for (const QString &r : rows)
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_D VALUES (" + r + ")"));
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    // The reference is read with a plain QSqlQuery, with each NULL turned into an invalid QVariant
    // to match how the dataset shows NULLs.
    QSqlQuery plain(QXDatabase());
    plain.setForwardOnly(true);
    QVERIFY(plain.prepare(sql));
    for (const QVariant &p : params)
        plain.addBindValue(p);
    QVERIFY(plain.exec());
    QList<QVariantList> expected;
    while (plain.next()) {
        expected.append(QVariantList());
        for (int c = 0; c < plain.record().count(); ++c)
            expected.last() << (plain.value(c).isNull() ? QVariant() : plain.value(c));
    }
    // finish releases the reference statement before the dataset runs the same SQL.
    plain.finish();
    TQXQuery q;
    q.SetSQL(sql);
    q.SetParams(params);
    // Opened twice: the second open reads what the first did.
    for (int pass = 0; pass < 2; ++pass) {
        q.Open();
        QCOMPARE(q.RecordCount(), int(expected.size()));
        for (int row = 0; row < q.RecordCount(); ++row) {
            QCOMPARE(q.FieldCount(), int(expected.at(row).size()));
            for (int c = 0; c < q.FieldCount(); ++c) {
                const QVariant v = q.ValueAt(row, q.Fields(c));
                const QVariant &e = expected.at(row).at(c);
                const QByteArray where = QByteArray::number(row) + "," + QByteArray::number(c) + " " + v.toString().toUtf8()
                                         + " " + v.typeName() + " / " + e.toString().toUtf8() + " " + e.typeName();
                QVERIFY2(v.metaType() == e.metaType() && v == e, where.constData());
            }
        }
        q.Close();
    }
}

// A grid stand-in that keeps a saved layout.
class TFakeGrid : public QWidget, public TQXQueryGridLink
{
public:
    // An empty layout makes ReadLayout report that nothing was saved.
    QList<TQXLayoutRow> layout;
    // Records each field the query asks the grid to drop from its layout.
    QStringList deleted;
    // Counts calls to ReapplyColumnSettings.
    int reapplied = 0;
    void MarkColumnWidthsUnchanged() override {}
    bool ReadLayout(QList<TQXLayoutRow> &rows) override
    {
        rows = layout;
        return !rows.isEmpty();
    }
    void DeleteLayoutField(const QString &fieldName) override { deleted << fieldName; }
    void ReapplyColumnSettings() override { ++reapplied; }
    bool HasActiveSums() const override { return false; }
    void RecomputeFooters() override {}
};

void tst_QXQueryUnit::savedLayoutAndColumnDefinitions()
{
    TFakeGrid grid;
    // Saved order NAME, AMOUNT, ID; AMOUNT narrowed to 8 pixels keeps its sum column at width 0; STATUS
    // narrowed without a footer is hidden and its row deleted.
    grid.layout = {{"ID", 100, 2}, {"NAME", 150, 0}, {"AMOUNT", 8, 1}, {"STATUS", 10, 3}};
    TFieldsDataArray columns;
    // d is reused, so each entry keeps the previous entry's values. NAME inherits DataKind "C",
    // and STATUS must clear the FooterKind it would take over from AMOUNT.
    TFieldsData d;
    d.FieldName = "ID";
    d.Caption = "编号";
    d.DataKind = "C";
    columns.append(d);
    d.FieldName = "NAME";
    d.Caption = "名称";
    columns.append(d);
    d.FieldName = "AMOUNT";
    d.Caption = "金额";
    d.DataKind = "N";
    d.FooterKind = "@Sum";
    columns.append(d);
    d.FieldName = "STATUS";
    d.Caption = "状态";
    d.DataKind = "C";
    d.FooterKind.clear();
    columns.append(d);

    TQXQuery q;
    q.SetTableName(QStringLiteral("QX_T"));
    for (const char *name : {"ID", "NAME", "AMOUNT", "STATUS"})
        q.AddField(QLatin1String(name), TQXFieldType::ftString, 20);
    q.FieldByName("AMOUNT")->SetTag(1);
    // Linking the grid makes the open read its saved layout.
    q.DBNGride = &grid;
    q.SetFieldsData(columns);
    int scrolls = 0;
    q.AfterScroll = [&](TQXQuery *) { ++scrolls; };
    q.OpenQuery();
    // Opening scrolls once and reapplies the grid's column settings twice.
    QCOMPARE(scrolls, 1);
    QCOMPARE(grid.reapplied, 2);
    QCOMPARE(q.Fields(0)->FieldName(), QStringLiteral("NAME"));
    QCOMPARE(q.Fields(1)->FieldName(), QStringLiteral("AMOUNT"));
    QCOMPARE(q.Fields(2)->FieldName(), QStringLiteral("ID"));
    // The query's column definitions share their data with columns, so the widths and visibility
    // the query set are visible here.
    QVERIFY(columns.sharesWith(q.FieldsData()));
    // ID's saved width of 100 becomes a display width of 14, both here and on the field.
    QCOMPARE(columns[0].DisplayWidth, 14);
    QCOMPARE(columns[2].DisplayWidth, 0);
    QVERIFY(columns[2].Shown);
    QVERIFY(!columns[3].Shown);
    QCOMPARE(grid.deleted, QStringList({"STATUS"}));
    QCOMPARE(q.FieldByName("ID")->DisplayLabel(), QStringLiteral("编号"));
    QCOMPARE(q.FieldByName("ID")->DisplayWidth(), 14);
    // AMOUNT's numeric kind "N" gives it this display format.
    QCOMPARE(q.FieldByName("AMOUNT")->DisplayFormat(), QStringLiteral("0.########"));
    QCOMPARE(q.FieldByName("AMOUNT")->DisplayWidth(), 0);
    QVERIFY(q.FieldByName("AMOUNT")->Visible());
    QCOMPARE(q.FieldByName("STATUS")->DisplayWidth(), 0);
}

void tst_QXQueryUnit::generatedValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    const QString m = "202405";
    // The highest serial after prefix A is 0009, so the next is A0010, padded to width 4.
    QTest::newRow("counter after prefix") << "C" << "CODE" << 4 << "A" << "" << m
                                          << QStringList{"A0001", "A0002", "A0009"} << "A0010";
    QTest::newRow("counter over no rows") << "C" << "CODE" << 4 << "A" << "" << m << QStringList{} << "A0001";
    QTest::newRow("counter ignores other prefixes") << "C" << "CODE" << 4 << "A" << "" << m
                                                    << QStringList{"B0042", "A0003"} << "A0004";
    // The stored "12" counts as if padded with zeros on the right to width 4, giving 1200, so the
    // next code is 1201.
    QTest::newRow("short serial reads padded") << "C" << "CODE" << 4 << "" << "" << m << QStringList{"12"} << "1201";
    QTest::newRow("serial wider than nine digits") << "C" << "CODE" << 12 << "" << "" << m
                                                   << QStringList{"000000000099"} << "000000000100";
    QTest::newRow("plain counter") << "C" << "CODE" << 0 << "" << "" << m << QStringList{"1", "2"} << "3";
    // The work date 2024-05-01 gives "20240501" followed by a 4-digit serial, for width 12. Only
    // that day's 0007 counts, so the result is 0008.
    QTest::newRow("bill number of the day") << "D" << "CODE" << 12 << "" << "" << m
                                            << QStringList{"202405010007", "202404300009", "202405020001"}
                                            << "202405010008";
    QTest::newRow("first bill number of the day") << "D" << "CODE" << 12 << "" << "" << m
                                                  << QStringList{"202404300009"} << "202405010001";
    // "202405" is followed by a 6-digit serial. The April code is ignored.
    QTest::newRow("month serial") << "M" << "CODE" << 12 << "" << "" << m
                                  << QStringList{"202405000004", "202404000009"} << "202405000005";
    QTest::newRow("first of the month") << "M" << "CODE" << 12 << "" << "" << m << QStringList{} << "202405000001";
    QTest::newRow("year serial") << "Y" << "CODE" << 11 << "" << "" << m << QStringList{} << "20240000001";
    // The prefix comes before the date. The unprefixed 202405010005 does not count.
    QTest::newRow("prefixed day serial") << "D" << "CODE" << 12 << "SK" << "" << m
                                         << QStringList{"SK202405010001", "202405010005"} << "SK202405010002";
    QTest::newRow("empty period") << "M" << "CODE" << 8 << "" << "" << "" << QStringList{"20240501"} << "01";
    QTest::newRow("constant") << "A" << "CODE" << 0 << "" << "张三" << m << QStringList{} << "张三";
    // Only 是 gives True. The next row shows that any other value gives False.
    QTest::newRow("yes") << "L" << "FLAG" << 0 << "" << "是" << m << QStringList{} << "True";
    QTest::newRow("anything else is no") << "L" << "FLAG" << 0 << "" << "否" << m << QStringList{} << "False";
    // The value names a field of the master dataset. The master sits on its first record, ID 01.
    QTest::newRow("copy of the master") << "B" << "MASTER_ID" << 0 << "" << "ID" << m << QStringList{} << "01";
    // The prefix is followed by yyMMddhhmmss of the fixed clock, 2024-05-01 12:34:56.
    QTest::newRow("time stamp") << "T" << "ID" << 0 << "P" << "" << m << QStringList{} << "P240501123456";
    // A missing field is skipped without failing the fill, so nothing is compared.
    QTest::newRow("missing field skipped") << "C" << "NO_SUCH_FIELD" << 4 << "" << "" << m << QStringList{} << "";
}

void tst_QXQueryUnit::generatedValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(int, width);
    QFETCH(QString, prefix);
    QFETCH(QString, value);
    QFETCH(QString, period);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    // Fixing the clock makes the time stamp row predictable.
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56)));
    int n = 0;
    for (const QString &code : existing)
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_GEN (ID, CODE) VALUES (?, ?)", {QString::number(++n), code}));
    TQXQuery *master = openT();
    TQXQuery *q = genQuery();
    q->PeriodText = period;
    TInsertData entry;
    entry.FieldName = field;
    entry.Caption = "编号";
    // Kinds are passed in lowercase here and in uppercase in the refused cases, so both are
    // accepted.
    entry.Kind = kind.toLower();
    entry.Width = width;
    entry.Prefix = prefix;
    entry.Value = value;
    entry.DataSet = master;
    q->SetInsertData({entry});
    q->OpenQuery();
    q->Append();
    // Filling succeeds and leaves the record in insert state for the user to finish.
    QVERIFY(q->FillInsertValues());
    QCOMPARE(q->State(), TDataSetState::dsInsert);
    if (TQXField *f = q->FindField(field))
        QCOMPARE(f->AsString(), expected);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryUnit::plainCounterPerBill()
{
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_LINE (BILL_ID TEXT, LINE_ID INTEGER, PRIMARY KEY (BILL_ID, LINE_ID))"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_LINE VALUES ('A''1', 1), ('A''1', 2), ('B', 1)"));
    TQXQuery q;
    q.SetTableName(QStringLiteral("QX_LINE"));
    q.AddField(QStringLiteral("BILL_ID"), TQXFieldType::ftString, 10);
    q.AddField(QStringLiteral("LINE_ID"), TQXFieldType::ftInteger);
    q.OpenQuery();
    const QStringList expected = {"3", "2", "1"};
    const QStringList bills = {"A'1", "B", "C"};
    for (int i = 0; i < bills.size(); ++i) {
        TInsertData entry;
        entry.FieldName = "LINE_ID";
        entry.Kind = "C";
        // The condition limits the counter to one bill. That gives 3 for A'1, 2 for B and 1 for C,
        // which has no lines.
        entry.Condition = "BILL_ID = " + SqlQuote(bills.at(i));
        q.SetInsertData({entry});
        q.Append();
        QVERIFY(q.FillInsertValues());
        QCOMPARE(q.FieldByName("LINE_ID")->AsString(), expected.at(i));
        // Cancel returns to browse, so the next Append starts cleanly.
        q.Cancel();
    }
}

void tst_QXQueryUnit::refusedGeneratedValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("dateKey");
    QTest::addColumn<bool>("withTable");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stillInserting");
    // With width 2, 99 is the last serial, so no new code can be made.
    QTest::newRow("serial at its last value") << "C" << "CODE" << 2 << "" << "20240501" << true
                                              << QStringList{"98", "99"} << "编号字段的编号已用完,不能生成新的编号" << false;
    // Width 10 leaves 2 digits after the 8-digit date, and 99 is used.
    QTest::newRow("day serial at its last value") << "D" << "CODE" << 10 << "" << "20240501" << true
                                                  << QStringList{"2024050199"} << "编号字段的编号已用完,不能生成新的编号" << false;
    // With no width given, the counter is bounded by SHORT_CODE's size of 2, so 100 won't fit.
    QTest::newRow("plain counter at the field's size") << "C" << "SHORT_CODE" << 0 << "" << "20240501" << true
                                                       << QStringList{"99"} << "编号字段的编号已用完,不能生成新的编号" << false;
    // Width 8 is taken up by the date alone, leaving nothing for a serial.
    QTest::newRow("period leaves no serial") << "D" << "CODE" << 8 << "" << "20240501" << true << QStringList{}
                                             << "编号字段需插入的值是空的" << false;
    QTest::newRow("constant without value") << "A" << "CODE" << 0 << "" << "20240501" << true << QStringList{}
                                            << "编号字段需插入的值是空的" << false;
    // An empty DateKey makes the day serial fail, even though genQuery set a work date. The insert
    // is kept.
    QTest::newRow("day serial without day") << "D" << "CODE" << 12 << "" << "" << true << QStringList{}
                                            << "没有Day值" << true;
    // Without a table the counter can't be read. The insert is kept with the field left NULL.
    QTest::newRow("counter without table") << "C" << "CODE" << 4 << "" << "20240501" << false << QStringList{}
                                           << "GenQuery必须有一个表名" << true;
}

void tst_QXQueryUnit::refusedGeneratedValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(int, width);
    QFETCH(QString, value);
    QFETCH(QString, dateKey);
    QFETCH(bool, withTable);
    QFETCH(QStringList, existing);
    QFETCH(QString, message);
    QFETCH(bool, stillInserting);
    int n = 0;
    for (const QString &code : existing)
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_GEN (ID, " + field + ") VALUES (?, ?)", {QString::number(++n), code}));
    TQXQuery *q = genQuery();
    q->DateKey = dateKey;
    if (!withTable) {
        // The table name is cleared and explicit SQL is set, so the query still opens.
        q->SetTableName(QString());
        q->SetSQL(QStringLiteral("SELECT * FROM QX_GEN"));
    }
    TInsertData entry;
    entry.FieldName = field;
    entry.Caption = "编号";
    entry.Kind = kind;
    entry.Width = width;
    entry.Value = value;
    q->SetInsertData({entry});
    q->OpenQuery();
    // Two dialogs are expected: the specific warning first, then the general error.
    env->dialogs().expectWarning(message);
    env->dialogs().expectError(QStringLiteral("数据插入错误"));
    q->Append();
    QVERIFY(!q->FillInsertValues());
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(env->dialogs().shown().at(0).text, message);
    QCOMPARE(q->State(), stillInserting ? TDataSetState::dsInsert : TDataSetState::dsBrowse);
    // The appended record counts only when the insert was kept.
    QCOMPARE(q->RecordCount(), existing.size() + (stillInserting ? 1 : 0));
    if (stillInserting)
        QVERIFY(q->FieldByName(field)->IsNull());
}

void tst_QXQueryUnit::timeStampsInOneSecondDiffer()
{
    // The clock stays fixed at 23:59:58, and the stamp for 23:59:59 is already taken.
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 58)));
    // A stamp already in the table moves on too.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_GEN (ID) VALUES ('240501235959')"));
    TQXQuery *q = genQuery();
    TInsertData entry;
    entry.FieldName = "ID";
    entry.Kind = "T";
    q->SetInsertData({entry});
    q->OpenQuery();
    QStringList made;
    for (int i = 0; i < 3; ++i) {
        q->Append();
        QVERIFY(q->FillInsertValues());
        made << q->FieldByName("ID")->AsString();
        q->Post();
    }
    // The first stamp is the clock time. The next second is taken, so the second stamp crosses
    // midnight to 00:00:00, and the third moves on to 00:00:01.
    QCOMPARE(made, QStringList({"240501235958", "240502000000", "240502000001"}));
    // Regenerating gives the next free stamp again.
    q->Append();
    QVERIFY(q->FillInsertValues());
    // The lowercase field name is accepted.
    QVERIFY(q->RegenerateInsertValue("id"));
    QCOMPARE(q->FieldByName("ID")->AsString(), QStringLiteral("240502000002"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryUnit::keyedWriteBack()
{
    TQXQuery *q = openT();
    // NAME becomes the key while its own value is changed in the same edit.
    q->SetKeyFields({"NAME"});
    QVERIFY(q->Locate("ID", {"04"}));
    q->Edit();
    q->FieldByName("AMOUNT")->SetAsFloat(40);
    q->FieldByName("NAME")->SetAsString("O'Neil's");
    // With true, the existing row was updated rather than a new one inserted: the count stays 5,
    // and the apostrophes are stored as typed.
    QVERIFY(q->WriteRowDirect(true));
    // Post only changes memory; the write to the table was done by WriteRowDirect.
    q->Post();
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM QX_T WHERE AMOUNT = 40"), QStringLiteral("O'Neil's"));
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_T"), 5.0);

    // The table's primary key by default; empty text is stored as NULL.
    q->SetKeyFields({});
    q->Append();
    q->FieldByName("ID")->SetAsString("09");
    q->FieldByName("NAME")->SetAsString("");
    // With false and the appended record, a new row 09 is written.
    QVERIFY(q->WriteRowDirect(false));
    q->Post();
    QVERIFY(GetSqlRow(QXDatabaseName, "SELECT NAME FROM QX_T WHERE ID = '09'").isNull());
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_T WHERE ID = '09' AND NAME IS NULL"), 1.0);
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_QXQueryUnit)
#include "tst_QXQueryUnit.moc"
