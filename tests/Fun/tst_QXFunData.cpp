// The settings store and the common lookups on a fresh installation.
#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QtTest>

// Tests the settings table and the shared lookups against a test database that init builds before
// each test function and cleanup drops after it. Each test inserts rows through ExecSql, calls a
// lookup such as ReadSysId, GetFormDecimals or GetMoneyTypeFullName, and compares the result. The
// count helper wraps GetSqlNumber so row counts can be checked directly. cleanup checks the
// environment's scripted dialogs before dropping it, so a test that expects a warning must declare
// it first, as writeSysIdFailureWarns does.
class tst_QXFunData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readSysIdFlag_data();
    void readSysIdFlag();
    void writeSysIdUpserts();
    void writeSysIdFailureWarns();
    void formDecimals();
    void refreshWorkDate();
    void codeConditions_data();
    void codeConditions();
    void codeConditionSelectsSubtree();
    void moneyTypeFullName_data();
    void moneyTypeFullName();
    void deptFullName();
    void cyclicPriorChainEnds();
    void programNames();
    void fieldTypeLetter_data();
    void fieldTypeLetter();

private:
    // Runs a scalar query on the test database and returns it as a double, so counts are compared
    // with values such as 1.0.
    double count(const QString &sql, const QVariantList &args = {})
    {
        return GetSqlNumber(QXDatabaseName, sql, args);
    }
    // Rebuilt for each test function, so every test starts from the same fresh data; it is null
    // between cleanup and the next init.
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_QXFunData::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    // Stops the test at once if the environment could not be built, with its error as the message.
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_QXFunData::cleanup()
{
    // Checked only when init built an environment. The dialog check runs before reset, so a dialog
    // that was unexpected or missing fails the test that caused it.
    if (env)
        QX_VERIFY_DIALOGS(*env);
    env.reset();
}

void tst_QXFunData::readSysIdFlag_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("flag");
    // Of these values, only 是 reads as true. The row with a trailing blank shows that the stored
    // text is not trimmed before it is compared.
    QTest::newRow("no row") << QVariant() << false;
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<QString>()) << false;
    QTest::newRow("否") << QVariant(QStringLiteral("否")) << false;
    QTest::newRow("是 with a blank") << QVariant(QStringLiteral("是 ")) << false;
    QTest::newRow("是") << QVariant(QStringLiteral("是")) << true;
}

void tst_QXFunData::readSysIdFlag()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, flag);
    // An invalid QVariant marks the no-row case, so nothing is inserted and the read sees an
    // absent key.
    if (stored.isValid())
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_ID_TABLE VALUES ('收费单据', ?)", {stored}));
    QCOMPARE(ReadSysIdFlag(QStringLiteral("收费单据")), flag);
    // NULL and a missing row both compare equal to an empty string here.
    QCOMPARE(ReadSysId(QStringLiteral("收费单据")), stored.toString());
    // The read of several settings at once gives each as the single read does.
    const QHash<QString, QString> batch = ReadSysIds({QStringLiteral("收费单据"), QStringLiteral("实收金额")});
    // Both keys are present in the hash even when one of them has no row.
    QCOMPARE(batch.size(), 2);
    QCOMPARE(batch.value(QStringLiteral("收费单据")), stored.toString());
    QCOMPARE(batch.value(QStringLiteral("实收金额")), ReadSysId(QStringLiteral("实收金额")));
}

void tst_QXFunData::writeSysIdUpserts()
{
    const QString key = QStringLiteral("自动编号方式");
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = ?");
    QVERIFY(WriteSysId(key, QStringLiteral("1")));
    QCOMPARE(count(rows, {key}), 1.0);
    QCOMPARE(ReadSysId(key), QStringLiteral("1"));
    // The second write updates the existing row instead of adding one, so the count stays 1 and
    // the value becomes 2.
    QVERIFY(WriteSysId(key, QStringLiteral("2")));
    QCOMPARE(count(rows, {key}), 1.0);
    QCOMPARE(ReadSysId(key), QStringLiteral("2"));

    // An empty value is stored as NULL; writing it twice must not try to add a second row.
    const QString other = QStringLiteral("不自动数据备份");
    QVERIFY(WriteSysId(other, QString()));
    QVERIFY(WriteSysId(other, QString()));
    QCOMPARE(count(rows, {other}), 1.0);
    QCOMPARE(ReadSysId(other), QString());
    // A later non-empty value replaces the NULL row in place.
    QVERIFY(WriteSysId(other, QStringLiteral("是")));
    QVERIFY(ReadSysIdFlag(other));
    QCOMPARE(count(rows, {other}), 1.0);

    // Keys and values are bound: quotes are data.
    const QString quoted = QStringLiteral("it's");
    QVERIFY(WriteSysId(quoted, QStringLiteral("a'b")));
    QCOMPARE(ReadSysId(quoted), QStringLiteral("a'b"));
}

void tst_QXFunData::writeSysIdFailureWarns()
{
    // With the table gone the write must return false and show exactly this warning; cleanup then
    // checks that it was shown.
    QVERIFY(ExecSql(QXDatabaseName, "DROP TABLE SYS_ID_TABLE"));
    env->dialogs().expectWarning(QStringLiteral("参数保存过程发生错误"));
    QVERIFY(!WriteSysId(QStringLiteral("收费单据"), QStringLiteral("是")));
}

void tst_QXFunData::formDecimals()
{
    int decimals = -1;
    QString mode;
    // A form with no row in QX_DECIMAL_TABLE falls back to 1 decimal and 四舍五入. Starting decimals
    // at -1 proves the call overwrites it.
    GetFormDecimals(QStringLiteral("没有这一行"), decimals, mode);
    QCOMPARE(decimals, 1);
    QCOMPARE(mode, QStringLiteral("四舍五入"));
    GetFormDecimals(QStringLiteral("费用单据"), decimals, mode);
    QCOMPARE(decimals, 2);
    QCOMPARE(mode, QStringLiteral("四舍五入"));
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_DECIMAL_TABLE SET DECIMAL_NUMBER = 0, SET_ABANDON = '五舍六入' "
                                    "WHERE FORM_NAME = '费用项目'"));
    GetFormDecimals(QStringLiteral("费用项目"), decimals, mode);
    QCOMPARE(decimals, 0);
    QCOMPARE(mode, QStringLiteral("五舍六入"));
    // Under 五舍六入 with 0 decimals, 2.5 stays 2, because a 5 in the dropped digit rounds down in
    // this mode.
    QCOMPARE(RoundToText(2.5, decimals, mode), QStringLiteral("2"));
}

void tst_QXFunData::refreshWorkDate()
{
    // The clock is fixed one second before midnight. Advancing it by one second must move WorkDate
    // to the next day, so WorkDate follows the clock on each call.
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59)));
    RefreshWorkDate();
    QCOMPARE(WorkDate, QStringLiteral("2024-05-01"));
    TQXClock::advanceSeconds(1);
    RefreshWorkDate();
    QCOMPARE(WorkDate, QStringLiteral("2024-05-02"));
}

void tst_QXFunData::codeConditions_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("condition");
    // An empty code at level 0 gives an empty condition.
    QTest::newRow("root") << false << "" << 0 << "A" << "";
    // Each level adds three characters to the prefix: level 2 compares substr(...,1,6) with the
    // code. The condition starts with a blank so it can follow WHERE directly.
    QTest::newRow("second level") << false << "001002" << 2 << "" << " substr(MONEY_TYPE_ID,1,6) = '001002'";
    QTest::newRow("table A") << false << "001002" << 2 << "A" << " substr(A.MONEY_TYPE_ID,1,6) = '001002'";
    QTest::newRow("company T") << true << "001" << 1 << "T" << " substr(T.COMPANY_ID,1,3) = '001'";
    QTest::newRow("company root") << true << "" << 0 << "" << "";
    // A quote in the code is doubled inside the SQL literal, giving '0''1'.
    QTest::newRow("quote in code") << false << "0'1" << 1 << "" << " substr(MONEY_TYPE_ID,1,3) = '0''1'";
}

void tst_QXFunData::codeConditions()
{
    QFETCH(bool, company);
    QFETCH(QString, code);
    QFETCH(int, level);
    QFETCH(QString, table);
    QFETCH(QString, condition);
    QCOMPARE(company ? CompanyCodeCondition(code, level, table) : MoneyTypeCodeCondition(code, level, table),
             condition);
}

void tst_QXFunData::codeConditionSelectsSubtree()
{
    // Six ids form two trees: 001 with three descendants and 002 with one.
    for (const char *id : {"001", "001001", "001001001", "001002", "002", "002001"})
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_TYPE_TABLE (MONEY_TYPE_ID) VALUES (?)", {QString(id)}));
    const QString head = QStringLiteral("SELECT COUNT(*) FROM QX_MONEY_TYPE_TABLE A WHERE");
    // 001 at level 1 matches 001, 001001, 001001001 and 001002, so the count is 4. 001001 at level
    // 2 matches itself and 001001001, so the count is 2.
    QCOMPARE(count(head + MoneyTypeCodeCondition("001", 1, "A")), 4.0);
    QCOMPARE(count(head + MoneyTypeCodeCondition("001001", 2, "A")), 2.0);
    // The escaped quote is compared as data and matches no id.
    QCOMPARE(count(head + MoneyTypeCodeCondition("0'1", 1, "A")), 0.0);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MONEY_TYPE_TABLE WHERE" + MoneyTypeCodeCondition("002", 1, "")), 2.0);
    // A table alias that is not a plain name throws EQXException instead of being put into the
    // SQL. Even T.X is refused.
    QVERIFY_THROWS_EXCEPTION(EQXException, MoneyTypeCodeCondition("001", 1, "A; DROP TABLE X"));
    QVERIFY_THROWS_EXCEPTION(EQXException, CompanyCodeCondition("001", 1, "T.X"));
}

void tst_QXFunData::moneyTypeFullName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("fullName");
    // Names are joined with '-' by walking up through PRIOR_ID. The chain for 001001001 gives
    // A-B-C.
    QTest::newRow("third level") << "001001001" << "A-B-C";
    QTest::newRow("top level") << "001" << "A";
    QTest::newRow("no row") << "999" << "";
    QTest::newRow("quote in id") << "0'1" << "";
    // The top-level 001, whose parent G001 has no row, gives just A. 777001, whose parent 777 has
    // no row, gives '-孤儿' with a leading separator.
    QTest::newRow("missing parent") << "777001" << "-孤儿";
}

void tst_QXFunData::moneyTypeFullName()
{
    QFETCH(QString, id);
    QFETCH(QString, fullName);
    const char *rows[][3] = {{"001", "G001", "A"}, {"001001", "001", "B"}, {"001001001", "001001", "C"},
                             {"777001", "777", "孤儿"}};
    for (const auto &r : rows)
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME) "
                                        "VALUES (?, ?, ?)",
                        {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])}));
    QCOMPARE(GetMoneyTypeFullName(id), fullName);
}

void tst_QXFunData::deptFullName()
{
    // The expected results show the walk from 001001 ending at 001: names are joined without a
    // separator, and G001's name is left out of 总部财务 even though 001's PRIOR_ID points to that
    // row.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES "
                                    "('G001', 'G002', '启晓公司'), ('001', 'G001', '总部'), ('001001', '001', '财务')"));
    QCOMPARE(GetDeptFullName("001001"), QStringLiteral("总部财务"));
    QCOMPARE(GetDeptPathName("001001"), QStringLiteral("总部财务"));
    QCOMPARE(GetDeptFullName("001"), QStringLiteral("总部"));
    QCOMPARE(GetDeptFullName("G001"), QStringLiteral("启晓公司"));
    // An id with no row gives an empty string.
    QCOMPARE(GetDeptFullName("002"), QString());
}

void tst_QXFunData::cyclicPriorChainEnds()
{
    // 001 and 002 point at each other, and 003 points at itself. Each row's name appears once, so
    // 001 gives -Y-X and the walk stops when it comes back to a row it has already seen.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME) VALUES "
                                    "('001', '002', 'X'), ('002', '001', 'Y'), ('003', '003', 'Z')"));
    QCOMPARE(GetMoneyTypeFullName("001"), QStringLiteral("-Y-X"));
    QCOMPARE(GetMoneyTypeFullName("003"), QStringLiteral("-Z"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES "
                                    "('001', '001001', '甲'), ('001001', '001', '乙')"));
    QCOMPARE(GetDeptFullName("001001"), QStringLiteral("甲乙"));

    // A chain deeper than any real tree is cut, not followed for ever.
    for (int i = 1; i <= 100; ++i)
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME) "
                                        "VALUES (?, ?, ?)",
                        {QStringLiteral("D%1").arg(i), QStringLiteral("D%1").arg(i + 1), QString::number(i)}));
    // D1 through D100 chain towards D101, which has no row. Only the tail is checked, because the
    // depth at which the chain is cut decides how much of the front is left.
    QVERIFY(GetMoneyTypeFullName("D1").endsWith("-3-2-1"));
}

void tst_QXFunData::programNames()
{
    const QString suffix = QStringLiteral("资料录入编辑");
    // With a suffix, the stored name comes back with that suffix removed. With an empty suffix,
    // the whole stored name comes back.
    QCOMPARE(GetProgramBaseName("2", "1", suffix), QStringLiteral("收费类别"));
    QCOMPARE(GetProgramBaseName("2", "1", QString()), QStringLiteral("收费类别资料录入编辑"));
    QCOMPARE(GetProgramBaseName("3", "1", suffix), QStringLiteral("数据备份"));
    QCOMPARE(GetProgramBaseName("9", "9", suffix), QString());
    // An id carrying SQL text is treated as a value and matches no program.
    QCOMPARE(GetProgramBaseName("2 or 1=1", "1", suffix), QString());

    // The base name is stored with the suffix appended.
    QVERIFY(UpdateProgramName(QStringLiteral("付费类别"), "2", "1", suffix));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 1"),
             QStringLiteral("付费类别资料录入编辑"));

    // A name with an apostrophe is stored and read back as it is.
    const QString quoted = QStringLiteral("O'Brien's 项目");
    QVERIFY(UpdateProgramName(quoted, "2", "2", suffix));
    QCOMPARE(GetProgramBaseName("2", "2", suffix), quoted);

    const double programs = count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE");
    // Updating a program that does not exist returns false, adds no row and writes the name
    // nowhere.
    QVERIFY(!UpdateProgramName(QStringLiteral("别的"), "9", "9", suffix));
    QCOMPARE(count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), programs);
    QCOMPARE(count("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME LIKE '别的%'"), 0.0);
}

void tst_QXFunData::fieldTypeLetter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("letter");
    QTest::newRow("String") << "String" << "C";
    QTest::newRow("Integer") << "Integer" << "N";
    QTest::newRow("Float") << "Float" << "N";
    QTest::newRow("Date") << "Date" << "D";
    // Matching is case-sensitive: lower-case date and the empty string fall back to C.
    QTest::newRow("date") << "date" << "C";
    QTest::newRow("empty") << "" << "C";
}

void tst_QXFunData::fieldTypeLetter()
{
    QFETCH(QString, type);
    QFETCH(QString, letter);
    QCOMPARE(FieldTypeLetter(type), letter);
}

QTEST_MAIN(tst_QXFunData)
#include "tst_QXFunData.moc"
