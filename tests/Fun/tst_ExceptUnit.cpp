// Exception translation: each engine error kind reached by a real SQLite error, and the other classes.
#include "ExceptUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <stdexcept>

// Checks how HandleAppException turns errors into message boxes, using the dialogs the test
// environment records. Each test gets a fresh environment with tables P and C, where C's P_ID
// references P, and one row in each. Real SQLite statements then raise foreign-key, primary-key,
// unique, lock, size and open errors. Data rows pair a statement or an exception with the one box
// text expected. QX_VERIFY_DIALOGS checks the expected boxes against those shown, and cleanup
// clears the exception translator before the environment is dropped.
class tst_ExceptUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void engineErrorsOfTheTable_data();
    void engineErrorsOfTheTable();
    void unmappedEngineErrorShowsTwoBoxes();
    void otherErrors_data();
    void otherErrors();
    void guardUsesTheTranslation();

private:
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_ExceptUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // Foreign keys must be on before the tables are made. Otherwise deleting P's row referenced by
    // C would succeed instead of raising the referenced-record error.
    QVERIFY(ExecSql(QXDatabaseName, "PRAGMA foreign_keys=ON"));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE P (ID TEXT PRIMARY KEY, NAME TEXT UNIQUE)"));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE C (ID TEXT PRIMARY KEY, P_ID TEXT REFERENCES P(ID))"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO P VALUES ('1', 'a')"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO C VALUES ('1', '1')"));
}

void tst_ExceptUnit::cleanup()
{
    SetExceptionTranslator(nullptr);
    env.reset();
}

// Each row names a mode: main runs on the program's connection, other on a second connection, and
// reading while a cursor on C is still open. zeroblob of two billion bytes exceeds SQLite's
// default length limit, and the ATTACH path lies in a folder that does not exist.
void tst_ExceptUnit::engineErrorsOfTheTable_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::newRow("referenced record") << "main" << "DELETE FROM P WHERE ID = '1'"
                                       << "其它的数据库表中存在对该纪录的引用,纪录不能删除";
    QTest::newRow("file cannot be opened") << "main" << "ATTACH DATABASE '/nonexistent/qx/none.db' AS x"
                                           << "数据库打开过程发生错误";
    QTest::newRow("duplicate primary key") << "main" << "INSERT INTO P VALUES ('1', 'b')" << "数据库主键重复";
    QTest::newRow("duplicate unique index") << "main" << "INSERT INTO P VALUES ('2', 'a')" << "数据库主键重复";
    QTest::newRow("held by another connection") << "other" << "UPDATE P SET NAME = 'z'"
                                                << "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据";
    QTest::newRow("value over the limit") << "main" << "SELECT zeroblob(2000000000)" << "数据太大,不能保存数据";
    QTest::newRow("table still being read") << "reading" << "DROP TABLE C" << "有未关闭的数据表";
}

void tst_ExceptUnit::engineErrorsOfTheTable()
{
    QFETCH(QString, mode);
    QFETCH(QString, sql);
    QFETCH(QString, text);
    bool caught = false;
    try {
        if (mode == QLatin1String("other")) {
            // The program's connection holds the database exclusively; a second one is refused.
            const QString name = QStringLiteral("second");
            {
                // The connection is opened in an inner scope so the local handle is gone before
                // removeDatabase runs. The zero busy timeout makes the lock refusal come at once
                // instead of after a wait.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(QXDatabase().databaseName());
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
                QVERIFY(db.open());
            }
            try {
                OpenSql(name, sql);
            } catch (...) {
                // The second connection is closed and removed before rethrowing, so the next test
                // does not inherit it. The error then reaches the outer catch like the other
                // modes.
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
                throw;
            }
        } else if (mode == QLatin1String("reading")) {
            // The cursor has read one row and is still open when DROP TABLE C runs, so SQLite
            // refuses the drop because the table is in use.
            QSqlQuery reading = OpenSql(QXDatabaseName, QStringLiteral("SELECT * FROM C"));
            QVERIFY(reading.next());
            OpenSql(QXDatabaseName, sql);
        } else {
            OpenSql(QXDatabaseName, sql);
        }
    } catch (const EQXDatabaseError &e) {
        caught = true;
        env->dialogs().expectWarning(text);
        HandleAppException(e);
    }
    // Every row must both throw EQXDatabaseError and show exactly one box, whose text is the
    // translated message.
    QVERIFY(caught);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(env->dialogs().shown().size(), 1);
    QCOMPARE(env->dialogs().shown().at(0).text, text);
}

void tst_ExceptUnit::unmappedEngineErrorShowsTwoBoxes()
{
    try {
        // Three values for two columns is an error with no mapped kind. It yields a warning plus
        // an error box carrying the class name and codes, and that box's text must end with a
        // carriage return.
        OpenSql(QXDatabaseName, QStringLiteral("INSERT INTO P (ID, NAME) VALUES (NULL, NULL, NULL)"));
        QFAIL("no error");
    } catch (const EQXDatabaseError &e) {
        env->dialogs().expectWarning(QStringLiteral("数据库操作错误"));
        env->dialogs().expectError(QStringLiteral("EQXDatabaseError:ErrorCode: (1,1,0)\t"));
        HandleAppException(e);
    }
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(env->dialogs().shown().at(1).text.endsWith(QLatin1Char('\r')));

    // A constraint the table does not name (NOT NULL) is not taken for a duplicate key.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE N (ID TEXT NOT NULL)"));
    try {
        OpenSql(QXDatabaseName, QStringLiteral("INSERT INTO N VALUES (NULL)"));
        QFAIL("no error");
    } catch (const EQXDatabaseError &e) {
        // Only the kind is checked here. HandleAppException is not called, so no box is expected.
        QCOMPARE(EngineErrorKindOf(e.nativeCode()), TEngineErrorKind::None);
    }
}

// The which column picks the exception thrown in the switch. A kind of -1 means no box is expected
// at all.
void tst_ExceptUnit::otherErrors_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // Conversion errors are matched by their message: the date and format messages become fixed
    // warnings, and any other text is shown as it is. Dataset, standard and own errors show an
    // error box with the class name before a colon.
    QTest::newRow("bad date") << 0 << int(TQXBoxKind::Warning) << "请按格式YYYY-MM-DD 输入日期";
    QTest::newRow("format mismatch") << 1 << int(TQXBoxKind::Warning) << "指定的格式与参数类型不匹配!";
    QTest::newRow("other conversion") << 2 << int(TQXBoxKind::Warning) << "'x' is not a valid integer value";
    QTest::newRow("dataset error") << 3 << int(TQXBoxKind::Error) << "EQXDatabaseError:Q: Field 'X' not found";
    QTest::newRow("range") << 4 << int(TQXBoxKind::Error) << "std::out_of_range:index 7";
    QTest::newRow("own error") << 5 << int(TQXBoxKind::Error) << "EQXException:出错了";
    QTest::newRow("silent abort") << 6 << -1 << "";
}

void tst_ExceptUnit::otherErrors()
{
    QFETCH(int, which);
    QFETCH(int, kind);
    QFETCH(QString, text);
    if (kind >= 0)
        env->dialogs().expectBox(TQXBoxKind(kind), text);
    // Each case throws nothing. It hands a constructed exception straight to HandleAppException.
    switch (which) {
    case 0: HandleAppException(EQXConvertError(QStringLiteral("'2024-13-01' is not a valid date"))); break;
    case 1: HandleAppException(EQXConvertError(QStringLiteral("Format '%d' invalid or incompatible with argument"))); break;
    case 2: HandleAppException(EQXConvertError(QStringLiteral("'x' is not a valid integer value"))); break;
    case 3: HandleAppException(EQXDatabaseError(QStringLiteral("Q: Field 'X' not found"), 0)); break;
    case 4: HandleAppException(std::out_of_range("index 7")); break;
    case 5: HandleAppException(EQXException(QStringLiteral("出错了"))); break;
    default: HandleAppException(EQXAbort()); break;
    }
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(env->dialogs().shown().size(), kind >= 0 ? 1 : 0);
    if (kind >= 0)
        QCOMPARE(env->dialogs().shown().at(0).text, text);
}

void tst_ExceptUnit::guardUsesTheTranslation()
{
    // With the handler installed, QXGuard returns false on an exception and routes it through the
    // same translation. The duplicate key shows its warning, and Abort shows nothing, so only one
    // box is expected.
    InstallAppExceptionHandler();
    env->dialogs().expectWarning(QStringLiteral("数据库主键重复"));
    QVERIFY(!QXGuard([] { OpenSql(QXDatabaseName, QStringLiteral("INSERT INTO P VALUES ('1', 'q')")); }));
    QVERIFY(!QXGuard([] { Abort(); }));
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_ExceptUnit)
#include "tst_ExceptUnit.moc"
