// Message boxes and the SQL statement helpers.
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QtTest>

// init builds a new environment with table T before each test function and cleanup destroys it, so
// every test starts from an empty T.
class tst_QXFun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void questionBoxAnswers_data();
    void questionBoxAnswers();
    void boxCaptions();
    void unexpectedBoxIsReported();
    void nullAndNoRowRules();
    void numberReadsMoneyText();
    void rowOfSeveralColumns();
    void execSqlFailureIsQuiet();
    void boundValuesKeepApostropheAndPercent();
    void quotedLiteralsAndLike();
    void colonInLiteralRunsAsWritten();
    void openSqlFailureThrows();

private:
    // Held by pointer so init and cleanup can make and drop a whole environment for each test
    // function.
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_QXFun::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T (ID TEXT PRIMARY KEY, NAME TEXT, AMOUNT TEXT)"));
}

void tst_QXFun::cleanup()
{
    env.reset();
}

void tst_QXFun::questionBoxAnswers_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// QuestionBox appends " ?" to the text, offers Yes and No, shows the box top-most and returns the
// scripted answer, true for Yes and false for No.
void tst_QXFun::questionBoxAnswers()
{
    QFETCH(bool, yes);
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除 ?"), yes);
    QCOMPARE(QuestionBox(QStringLiteral("请确认是否删除")), yes);
    QX_VERIFY_DIALOGS(*env);
    const TQXBoxRequest &r = env->dialogs().shown().constLast();
    QCOMPARE(r.text, QStringLiteral("请确认是否删除 ?"));
    QCOMPARE(r.buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(r.topMost);
}

void tst_QXFun::boxCaptions()
{
    env->dialogs().expectWarning(QStringLiteral("w"));
    env->dialogs().expectError(QStringLiteral("e"));
    WarningBox(QStringLiteral("w"));
    ErrorBox(QStringLiteral("e"));
    QX_VERIFY_DIALOGS(*env);
    // Boxes are recorded in call order, so at(0) is the warning and at(1) the error, each with its
    // own caption.
    QCOMPARE(env->dialogs().shown().at(0).caption, QStringLiteral("提示信息"));
    QCOMPARE(env->dialogs().shown().at(0).text, QStringLiteral("w"));
    QCOMPARE(env->dialogs().shown().at(1).caption, QStringLiteral("错误信息"));
}

// A private script replaces the environment's dialogs and expects a warning, but gets a question;
// it answers No, records two failures, the first naming the question, and the environment's
// dialogs are restored before the checks.
void tst_QXFun::unexpectedBoxIsReported()
{
    TQXScriptedDialogs script;
    SetQXDialogService(&script);
    script.expectWarning(QStringLiteral("别的"));
    const bool answer = QuestionBox(QStringLiteral("不期望的问题"));
    SetQXDialogService(&env->dialogs());
    QVERIFY(!answer);
    QCOMPARE(script.failures().size(), 2);
    QVERIFY(script.failures().first().contains(QStringLiteral("不期望的问题")));
}

// A NULL column and a missing row both read as empty text and as a null row, and MAX over no rows
// reads as 0, so these helpers do not tell those cases apart.
void tst_QXFun::nullAndNoRowRules()
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T (ID, NAME) VALUES (?, ?)", {QStringLiteral("1"), QVariant()}));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM T WHERE ID = '1'"), QString());
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM T WHERE ID = '9'"), QString());
    QVERIFY(GetSqlRow(QXDatabaseName, "SELECT NAME FROM T WHERE ID = '1'").isNull());
    QVERIFY(GetSqlRow(QXDatabaseName, "SELECT NAME FROM T WHERE ID = '9'").isNull());
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT MAX(AMOUNT) FROM T WHERE ID = '9'"), 0.0);
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM T"), 1.0);
}

// The thousands comma in the text '2,468.5' is accepted and the value reads as 2468.5.
void tst_QXFun::numberReadsMoneyText()
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('1', 'a', '2,468.5')"));
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT AMOUNT FROM T"), 2468.5);
}

// With two rows matching, GetSqlRow returns the first in order as a list of its three columns, the
// NULL AMOUNT kept as a null QVariant.
void tst_QXFun::rowOfSeveralColumns()
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('1', 'a', NULL)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('2', 'b', NULL)"));
    const QVariant row = GetSqlRow(QXDatabaseName, "SELECT ID, NAME, AMOUNT FROM T ORDER BY ID");
    const QVariantList l = row.toList();
    QCOMPARE(l.size(), 3);
    QCOMPARE(l.at(0).toString(), QStringLiteral("1"));
    QCOMPARE(l.at(1).toString(), QStringLiteral("a"));
    QVERIFY(l.at(2).isNull());
}

// A duplicate key and a missing table both make ExecSql return false without any dialog, and the
// first row keeps its NAME.
void tst_QXFun::execSqlFailureIsQuiet()
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('1', 'a', NULL)"));
    QVERIFY(!ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('1', 'b', NULL)"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM T WHERE ID = '1'"), QStringLiteral("a"));
    QVERIFY(!ExecSql(QXDatabaseName, "INSERT INTO NO_SUCH_TABLE VALUES (1)"));
    QX_VERIFY_DIALOGS(*env);
}

// Bound values go in as written, quotes and SQL text included. The escaped pattern plus % matches
// the tricky row, but not 'O'Brien 1000', because its % is matched literally and a '0' stands
// there.
void tst_QXFun::boundValuesKeepApostropheAndPercent()
{
    const QString tricky = QStringLiteral("O'Brien 100% _x_ '); DROP TABLE T; --");
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T (ID, NAME) VALUES (?, ?)", {QStringLiteral("1"), tricky}));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T (ID, NAME) VALUES (?, ?)", {QStringLiteral("2"), QStringLiteral("O'Brien 1000")}));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM T WHERE NAME = ?", {tricky}), tricky);
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM T WHERE " + SqlLikeParam("NAME"),
                          {SqlLikeEscape(QStringLiteral("O'Brien 100%")) + "%"}),
             1.0);
}

// Escaped 'a_b' matches only 'a_b', not 'axb'; escaped '50%' alone finds nothing because the
// pattern starts at the beginning of NAME, while a leading % finds 'it''s 50%'.
void tst_QXFun::quotedLiteralsAndLike()
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T (ID, NAME) VALUES ('1', 'a_b')"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T (ID, NAME) VALUES ('2', 'axb')"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T (ID, NAME) VALUES ('3', 'it''s 50%')"));
    QCOMPARE(SqlQuote(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT ID FROM T WHERE NAME = " + SqlQuote(QStringLiteral("it's 50%"))), QStringLiteral("3"));
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM T WHERE " + SqlLikeClause("NAME", SqlLikeEscape("a_b"))), 1.0);
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM T WHERE " + SqlLikeClause("NAME", SqlLikeEscape("50%"))), 0.0);
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM T WHERE " + SqlLikeClause("NAME", "%" + SqlLikeEscape("50%"))), 1.0);
}

// Colons inside a quoted literal are not taken as placeholders; the text is stored and found as
// written.
void tst_QXFun::colonInLiteralRunsAsWritten()
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T (ID, NAME) VALUES ('1', 'a:b :x')"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM T WHERE NAME = 'a:b :x'"), QStringLiteral("a:b :x"));
}

// A statement naming an unknown column throws EQXDatabaseError with primary code 1.
void tst_QXFun::openSqlFailureThrows()
{
    bool thrown = false;
    try {
        GetSqlText(QXDatabaseName, "SELECT NOPE FROM T");
    } catch (const EQXDatabaseError &e) {
        thrown = true;
        QCOMPARE(e.primaryCode(), 1);
    }
    QVERIFY(thrown);
}

QTEST_MAIN(tst_QXFun)
#include "tst_QXFun.moc"
