// Transactions, the guard, the clock, GBK widths, the dialect helpers and the installer.
#include "QXClockUnit.h"
#include "QXConfigUnit.h"
#include "QXDiskUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGbkUnit.h"
#include "QXInstallUnit.h"
#include "QXSqlUnit.h"
#include "QXTestSupport.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <memory>
#include <vector>

// Most slots open their own TQXTestEnvironment and create their tables inside it, so no slot
// depends on rows left by another; the clock, GBK, year-name and splitter checks need no database
// at all.
class tst_QXFoundation : public QObject
{
    Q_OBJECT
private slots:
    void transactionRollsBackUnlessCommitted();
    void nestedTransactionRollsBackInner();
    void guardStopsSilentAbortAndReportsErrors();
    void clockCanBeFixed();
    void gbkWidths_data();
    void gbkWidths();
    void gbkRoundTripAndReplacement();
    void yearTableNamesAreChecked_data();
    void yearTableNamesAreChecked();
    void dialectRenderings();
    void quotingRefusesWhatWouldBreakTheStatement();
    void installerMakesShippedRows();
    void installerRefusesExistingDatabase();
    void installerFailsWhenAliasCannotBeWritten();
    void installerLeavesAFolderInUseAlone();
    void scriptSplitterKeepsQuotedSemicolons();
    void processSettingsStartValues();
};

// Three endings of a transaction are checked in turn: leaving its scope without commit() rolls
// back, commit() keeps the row, and a throw inside rolls back during unwinding, so the count reads
// 0, then 1, then still 1.
void tst_QXFoundation::transactionRollsBackUnlessCommitted()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T (ID TEXT PRIMARY KEY)"));
    {
        // While t lives, InQXTransaction() is true; once the scope closes without commit() it must
        // be false again and the insert of 'a' gone.
        TQXTransaction t;
        QVERIFY(InQXTransaction());
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('a')"));
    }
    QVERIFY(!InQXTransaction());
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM T"), 0.0);
    {
        TQXTransaction t;
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('b')"));
        t.commit();
    }
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM T"), 1.0);
    // The throw leaves the block before any commit, so t is destroyed during unwinding and 'c'
    // must not be counted.
    try {
        TQXTransaction t;
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('c')"));
        throw EQXException(QStringLiteral("boom"));
    } catch (const EQXException &) {
    }
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM T"), 1.0);
}

// The inner transaction ends without commit while the outer one commits later, so its rollback
// must take back only its own insert of 'b' and leave 'a' for the outer commit.
void tst_QXFoundation::nestedTransactionRollsBackInner()
{
    TQXTestEnvironment env;
    QVERIFY(env.isValid());
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T (ID TEXT PRIMARY KEY)"));
    {
        TQXTransaction outer;
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('a')"));
        {
            TQXTransaction inner;
            QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('b')"));
        }
        outer.commit();
    }
    // A result holding 'b' would show the inner insert had been carried into the outer commit.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT group_concat(ID) FROM T"), QStringLiteral("a"));
}

// QXGuard returns false for both an Abort() and an exception, but only the exception reaches the
// dialog service as an error box.
void tst_QXFoundation::guardStopsSilentAbortAndReportsErrors()
{
    TQXTestEnvironment env(false);
    QVERIFY(!QXGuard([] { Abort(); }));
    // Nothing shown yet, so the Abort raised no box at all.
    QVERIFY(env.dialogs().shown().isEmpty());
    // The error is scripted before the guarded throw; QX_VERIFY_DIALOGS below checks the shown
    // boxes against this script.
    env.dialogs().expectError(QStringLiteral("出错了"));
    QVERIFY(!QXGuard([] { throw EQXException(QStringLiteral("出错了")); }));
    QVERIFY(QXGuard([] {}));
    QX_VERIFY_DIALOGS(env);

    QString seen;
    // The translator captures seen by reference, so it is cleared before the comparison; left set,
    // it would hold a reference to a local that dies with this function.
    SetExceptionTranslator([&](const std::exception &e) { seen = QString::fromUtf8(e.what()); });
    QXGuard([] { throw std::runtime_error("x"); });
    SetExceptionTranslator(nullptr);
    QCOMPARE(seen, QStringLiteral("x"));

    // Both guards share one flag: the first finds it clear and enters, the second finds it set and
    // does not, which is how a second entry into a busy routine is refused.
    bool busy = false;
    TQXReentryGuard first(busy);
    TQXReentryGuard second(busy);
    QVERIFY(first.entered());
    QVERIFY(!second.entered());
}

void tst_QXFoundation::clockCanBeFixed()
{
    // 23:59:59 on 31 January plus one second crosses both a day and a month, so today() must give
    // 1 February.
    const QDateTime t(QDate(2006, 1, 31), QTime(23, 59, 59));
    TQXClock::setFixed(t);
    QCOMPARE(TQXClock::now(), t);
    TQXClock::advanceSeconds(1);
    QCOMPARE(TQXClock::today(), QDate(2006, 2, 1));
    TQXClock::reset();
    QVERIFY(!TQXClock::isFixed());
}

// width is GbkLength of the whole text, one byte per ASCII character and two per Chinese one; head
// is the longest prefix whose width fits limit. For "a收费" with limit 4: 'a' gives 1, 收 brings it
// to 3, 费 would make 5, so the head stops at "a收" and no half character is kept.
void tst_QXFoundation::gbkWidths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("head");
    QTest::newRow("ascii") << "abcdef" << 4 << 6 << "abcd";
    QTest::newRow("five Chinese in ten bytes") << "收费管理系统" << 10 << 12 << "收费管理系";
    QTest::newRow("no half character") << "a收费" << 4 << 5 << "a收";
    QTest::newRow("empty") << "" << 3 << 0 << "";
}

void tst_QXFoundation::gbkWidths()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(int, width);
    QFETCH(QString, head);
    QCOMPARE(GbkLength(text), width);
    QCOMPARE(GbkLeft(text, limit), head);
    // ToGbkLimited gives bytes, and for every row their count stays within limit.
    QVERIFY(ToGbkLimited(text, limit).size() <= limit);
}

void tst_QXFoundation::gbkRoundTripAndReplacement()
{
    bool ok = false;
    const QByteArray b = ToGbk(QStringLiteral("收费a"), &ok);
    QVERIFY(ok);
    // The expected bytes are written out literally, so the round trip is checked against fixed
    // data and not only against the decoder.
    QCOMPARE(b, QByteArray("\xCA\xD5\xB7\xD1" "a"));
    QCOMPARE(FromGbk(b, &ok), QStringLiteral("收费a"));
    QVERIFY(ok);
    // U+1F600 lies outside the Basic Multilingual Plane; its two UTF-16 units become a single '?',
    // the letters around it are kept and ok turns false.
    QCOMPARE(ToGbk(QStringLiteral("a\U0001F600b"), &ok), QByteArray("a?b"));
    QVERIFY(!ok);
    // A single byte that ends inside a character sets ok to false.
    FromGbk(QByteArray("\x81"), &ok);
    QVERIFY(!ok);

    // The converters stay open: a call that ended inside a character leaves nothing for the next,
    // and threads that convert at the same time each get their own.
    QCOMPARE(FromGbk(QByteArray("\xCA\xD5\x81")), QStringLiteral("收\uFFFD"));
    // Run right after a call that ended inside a character: if the converter kept that partial
    // byte, this decode of b would start wrong.
    QCOMPARE(FromGbk(b), QStringLiteral("收费a"));
    // Four threads each convert 2000 texts both ways, through bytes and through the code form, and
    // decode a cut-off sequence; i * 4 + t gives every thread its own numbers, and any mismatch
    // bumps wrong, which must stay 0.
    std::atomic<int> wrong{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                const QString text = QStringLiteral("第%1项收费").arg(i * 4 + t);
                if (FromGbk(ToGbk(text)) != text || FromGbkCodes(ToGbkCodes(text)) != text
                    || FromGbk(QByteArray("\xCA\xD5\xB7")) != QStringLiteral("收\uFFFD"))
                    ++wrong;
            }
        }));
        threads.back()->start();
    }
    // Each wait is capped at a minute so a hang fails the test instead of blocking it, and every
    // thread must have finished before its unique_ptr destroys it.
    for (auto &thread : threads)
        QVERIFY(thread->wait(60000));
    QCOMPARE(wrong.load(), 0);
}

// Only a four-digit year passes; the injection row shows that text after the digits is refused
// rather than pasted into a table name.
void tst_QXFoundation::yearTableNamesAreChecked_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("valid");
    QTest::newRow("2006") << "2006" << true;
    QTest::newRow("short") << "206" << false;
    QTest::newRow("injection") << "2006_X; DROP" << false;
    QTest::newRow("letters") << "abcd" << false;
}

void tst_QXFoundation::yearTableNamesAreChecked()
{
    QFETCH(QString, year);
    QFETCH(bool, valid);
    bool threw = false;
    QString name;
    try {
        name = YearTableName(year, QStringLiteral("SELL_MASTER_TABLE"));
    } catch (const EQXException &) {
        threw = true;
    }
    // Throwing must match invalidity both ways: a bad year has to throw and a good one must not.
    QCOMPARE(threw, !valid);
    // A valid year yields QX_, the year, an underscore and the table name, as
    // QX_2006_SELL_MASTER_TABLE.
    if (valid)
        QCOMPARE(name, QStringLiteral("QX_2006_SELL_MASTER_TABLE"));
}

// The date is stored through SqlDateValue and read back through the extract helpers, so both sides
// must agree on how it is stored.
void tst_QXFoundation::dialectRenderings()
{
    TQXTestEnvironment env;
    QVERIFY(env.isValid());
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE D (X TEXT)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO D VALUES (?)", {SqlDateValue(QDate(2005, 11, 7))}));
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT " + SqlExtractYear("X") + " FROM D"), 2005.0);
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT " + SqlExtractMonth("X") + " FROM D"), 11.0);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT " + SqlYearMonth("X") + " FROM D"), QStringLiteral("2005-11"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT " + SqlSubstr("X", 6, 2) + " FROM D"), QStringLiteral("11"));
    // A null QString bound as text must count as empty under SqlIsEmpty, while the stored date
    // does not, so exactly one row matches.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO D VALUES (?)", {SqlTextValue(QString())}));
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM D WHERE " + SqlIsEmpty("X")), 1.0);
}

void tst_QXFoundation::quotingRefusesWhatWouldBreakTheStatement()
{
    // Both SqlQuote and SqlLikeEscape must throw with QXNulCharText when a U+0000 is present, and
    // HasNulChar must find it.
    const QString nul = QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B");
    QVERIFY(HasNulChar(nul));
    QVERIFY(!HasNulChar(QStringLiteral("AB")));
    for (const auto &helper : {std::function<QString(const QString &)>(SqlQuote), std::function<QString(const QString &)>(SqlLikeEscape)}) {
        try {
            helper(nul);
            QFAIL("a U+0000 went through");
        } catch (const EQXException &e) {
            QCOMPARE(e.message(), QXNulCharText);
        }
    }
    // SQLite refuses a LIKE pattern past 50,000 bytes: the search is refused first, with a message.
    const QString longest(QXMaxSearchBytes / 3, QChar(u'中'));
    QCOMPARE(SqlLikeEscape(longest), longest);
    try {
        SqlLikeEscape(longest + QStringLiteral("中"));
        QFAIL("an over-long search went through");
    } catch (const EQXException &e) {
        QCOMPARE(e.message(), QXLongSearchText);
    }
    TQXTestEnvironment env;
    QVERIFY(env.isValid());
    // The longest allowed pattern, wrapped in %, must still run in SQLite and simply match
    // nothing.
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE " + SqlLikeClause("PROGRAM_NAME", "%" + SqlLikeEscape(longest) + "%")), 0.0);
}

// After the environment installs, the alias points at its data folder and the shipped rows are
// present: 11 programs, compose 3, the rounding rule for 费用单据 and no users.
void tst_QXFoundation::installerMakesShippedRows()
{
    TQXTestEnvironment env;
    QVERIFY(env.isValid());
    QCOMPARE(AliasPath(QXAliasName), env.dataDir());
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), 11.0);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COMPOSE_NAME FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = 3"), QStringLiteral("系统管理"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT SET_ABANDON FROM QX_DECIMAL_TABLE WHERE FORM_NAME = '费用单据'"), QStringLiteral("四舍五入"));
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM SYS_USER_TABLE"), 0.0);
    QVERIFY(QFileInfo(QDir(InstallDir).filePath("DataFile")).isDir());
}

// A second CreateDataDirectory on a folder that already holds a database fails with a message and
// leaves that database non-empty; an empty path fails too.
void tst_QXFoundation::installerRefusesExistingDatabase()
{
    TQXTestEnvironment env(false);
    QVERIFY(env.isValid());
    QString error;
    QVERIFY(!CreateDataDirectory(env.dataDir(), &error));
    QVERIFY(error.contains(QStringLiteral("已经有数据库")));
    QVERIFY(QFileInfo(QDir(env.dataDir()).filePath(QXDatabaseFileName)).size() > 0);
    QVERIFY(!CreateDataDirectory(QString(), &error));
}

void tst_QXFoundation::installerFailsWhenAliasCannotBeWritten()
{
    TQXTestEnvironment env(false);
    QVERIFY(env.isValid());
    // A settings folder under a plain file cannot be made, not even by root.
    QFile blocker(QDir(env.root()).filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The old value is put back right after the call and before any check, since a failing QVERIFY
    // returns at once and would leave the settings folder pointed under the blocker.
    const QByteArray old = qgetenv("QXCHARGE_CONFIG_DIR");
    qputenv("QXCHARGE_CONFIG_DIR", blocker.fileName().toLocal8Bit() + "/config");
    const QString dir = QDir(env.root()).filePath(QStringLiteral("second"));
    QString error;
    const bool ok = InstallDataDirectory(dir, &error);
    qputenv("QXCHARGE_CONFIG_DIR", old);
    QVERIFY(!ok);
    QVERIFY2(error.contains(QStringLiteral("不能写入")), qPrintable(error));
    // The failed alias write leaves no database in the new folder and the alias still naming the
    // first data folder.
    QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QXDatabaseFileName)));
    QCOMPARE(AliasPath(QXAliasName), env.dataDir());
}

void tst_QXFoundation::installerLeavesAFolderInUseAlone()
{
    TQXTestEnvironment env(false);
    QVERIFY(env.isValid());
    // A program of another process on the folder the new data folder goes into holds its lock.
    const QString dir = QDir(env.root()).filePath(QStringLiteral("second"));
    QStringList tried;
    // The hook answers EWOULDBLOCK for every lock, returns 0 for every other disk call, and
    // records each path a lock is asked for.
    SetDiskFaultHook([&tried](TDiskCall call, const QString &path) {
        if (call != TDiskCall::Lock)
            return 0;
        tried << path;
        return EWOULDBLOCK;
    });
    QString error;
    const bool ok = InstallDataDirectory(dir, &error);
    // Cleared before the checks, so a failing QVERIFY cannot leave the hook on.
    SetDiskFaultHook(nullptr);
    QVERIFY(!ok);
    // One lock is tried, on the resolved path of the folder that would hold the new one, and the
    // install stops at that first refusal.
    QCOMPARE(tried, QStringList{ResolvedPath(env.root())});
    QCOMPARE(error, QStringLiteral("数据目录正被其它程序使用：") + dir);
    // Nothing is created and the alias is unchanged.
    QVERIFY(!QFileInfo::exists(dir));
    QCOMPARE(AliasPath(QXAliasName), env.dataDir());
}

// The comment line and its semicolon are dropped, the semicolon inside quotes does not split, and
// each statement loses its closing ';', leaving two statements.
void tst_QXFoundation::scriptSplitterKeepsQuotedSemicolons()
{
    const QStringList s = SplitSqlScript("-- note; here\nINSERT INTO A VALUES ('x;y');\nSELECT 1;");
    QCOMPARE(s.size(), 2);
    QCOMPARE(s.at(0), QStringLiteral("INSERT INTO A VALUES ('x;y')"));
}

void tst_QXFoundation::processSettingsStartValues()
{
    // Values are pinned right after ResetProcessSettings, so any other code that changed the
    // globals has no effect here; a field can be present in FieldCaptions with an empty caption,
    // as BILL_ID is.
    ResetProcessSettings();
    QCOMPARE(CurrentUserID, QStringLiteral("G001"));
    QVERIFY(MustPayInFull);
    QVERIFY(!PrintBillAfterCheckout);
    QCOMPARE(ChildShowMode, 90);
    QCOMPARE(QColorFromTColor(DefaultColor), QColor(0xFE, 0xFA, 0xF1));
    QVERIFY(FieldCaptions.contains(QStringLiteral("EMPLOYEE_TEXT_FIELD12")));
    QVERIFY(FieldCaptions.value(QStringLiteral("BILL_ID")).isEmpty());
}

QTEST_MAIN(tst_QXFoundation)
#include "tst_QXFoundation.moc"
