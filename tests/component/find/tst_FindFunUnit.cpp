// Find conditions per field kind, run against a fixture table; the condition list; the employee condition.
#include "FindFunUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QDialog>
#include <QtTest>

// Declaring TFindRequest as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(TFindRequest)

namespace {

// Every request uses alias F, the alias of the fixture query, and uses the field name as its
// caption.
TFindRequest req(const QString &kind, const QString &dataKind, const QString &field, const QString &relation,
                 const QString &value)
{
    TFindRequest r;
    r.Field.FindKind = kind;
    r.Field.DataKind = dataKind;
    r.Field.FieldName = field;
    r.Field.TableAlias = QStringLiteral("F");
    r.Field.Caption = field;
    r.Relation = relation;
    r.Value = value;
    return r;
}

// The Simple variant applies the single-condition window's rules.
TFindRequest simple(TFindRequest r)
{
    r.Variant = TFindVariant::Simple;
    return r;
}

// Server requests produce different SQL (ifnull, text dates), yet they run against the same test
// database, so the expected SQL must also work there.
TFindRequest server(TFindRequest r)
{
    r.SqlType = TSqlType::urSql_Server;
    return r;
}

// Sub-select kinds carry the "ID IN (SELECT ..." prefix in FieldName, so the alias is cleared to
// keep it off the front.
TFindRequest noAlias(TFindRequest r)
{
    r.Field.TableAlias.clear();
    return r;
}

// Year-month requests carry Year and Month instead of Value.
TFindRequest yearMonth(const QString &dataKind, const QString &field, const QString &year, const QString &month)
{
    TFindRequest r = req("Y", dataKind, field, "=", QString());
    r.Year = year;
    r.Month = month;
    return r;
}

TFindRequest withColumn(TFindRequest r, const QString &sqlColumn)
{
    r.Field.SqlColumn = sqlColumn;
    return r;
}

/// A value the pop-up returned (ID and the value it put into the editor).
TFindRequest picked(TFindRequest r, const QString &id, const QString &shown)
{
    r.PopupID = id;
    r.PopupValue = shown;
    return r;
}

// A DS condition compares SqlColumn with the LookupColumn values of LookupTable whose LookupKey
// matches the value, as the DS rows show.
TFindRequest lookup(TFindRequest r)
{
    r.Field.SqlColumn = QStringLiteral("EMP_ID");
    r.Field.LookupTable = QStringLiteral("T_EMP");
    r.Field.LookupColumn = QStringLiteral("EMP_ID");
    r.Field.LookupKey = QStringLiteral("EMP_NAME");
    return r;
}

// The sub-select prefix is left open; the expected conditions of the kinds that use it, such as
// LS, DLS and LBS, close the bracket themselves.
const QString SubSelect = QStringLiteral("ID IN (SELECT ID FROM T_FIND WHERE");

} // namespace

class tst_FindFunUnit : public QObject
{
    Q_OBJECT
private slots:
    void conditions_data();
    void conditions();
    void kindSetup_data();
    void kindSetup();
    void conditionList();
    void employeeCondition();
};

void tst_FindFunUnit::conditions_data()
{
    // Each row gives the request, the expected warning (empty when the request is valid), the
    // exact condition if one is checked (empty skips that check), and the fixture IDs it must
    // select.
    QTest::addColumn<TFindRequest>("request");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("ids");
    using L = QStringList;
    const QString noValue = QStringLiteral("必须有一个查找的值");
    const QString notNumber = QStringLiteral("查找的值必须是一个数字");
    const QString badDate = QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");
    const QString noPick = QStringLiteral("必须从弹出的窗口里选择一个值");

    // T: text, numbers checked, LIKE patterns escaped.
    QTest::newRow("T text equal with apostrophe") << req("T", "C", "NAME", "=", "O'Brien") << ""
        << "F.NAME =  'O''Brien'" << L{"1"};
    // 相似 wraps the escaped value in % and adds ESCAPE '\\', so O'Brien also matches O'Briens in
    // row 2, while the equality row above matches row 1 alone.
    QTest::newRow("T text like") << req("T", "C", "NAME", "Like", "O'Brien") << ""
        << "F.NAME LIKE '%O''Brien%' ESCAPE '\\'" << L{"1", "2"};
    // 50% must match only 50%_off in row 4 and not 50 cents in row 6, so a % in the value is taken
    // literally.
    QTest::newRow("T like percent matches itself") << req("T", "C", "NAME", "Like", "50%") << "" << "" << L{"4"};
    QTest::newRow("T not equal") << req("T", "C", "NAME", "<>", "Smith") << "" << "" << L{"1", "2", "4", "5", "6"};
    // The NULL amounts of rows 3 and 6 fail >= 20, which leaves 2 (20) and 5 (100).
    QTest::newRow("T number") << req("T", "N", "AMOUNT", ">=", "20") << "" << "F.AMOUNT >=  20" << L{"2", "5"};
    // The leading blank in " 5.5" is accepted; only row 4 (5.5) is <= 5.5.
    QTest::newRow("T number decimal") << req("T", "N", "AMOUNT", "<=", " 5.5") << "" << "" << L{"4"};
    QTest::newRow("T number refuses injection") << req("T", "N", "AMOUNT", "=", "1 or 1=1") << notNumber << "" << L{};
    QTest::newRow("T number refuses text") << req("T", "N", "AMOUNT", "=", "ten") << notNumber << "" << L{};
    // ifnull counts a NULL amount as 0, so rows 3 and 6 pass <> 10; the DT row below shows that
    // the plain form drops them.
    QTest::newRow("T ISNULL form keeps null rows") << server(req("T", "N", "AMOUNT", "<>", "10")) << ""
        << "ifnull(F.AMOUNT,0) <>  10" << L{"2", "3", "4", "5", "6"};
    // A value made only of blanks counts as empty.
    QTest::newRow("T empty value") << req("T", "C", "NAME", "=", "  ") << noValue << "" << L{};
    QTest::newRow("no relation") << req("T", "C", "NAME", "", "x") << "必须有一个查找关系" << "" << L{};
    QTest::newRow("LT as T") << req("LT", "C", "NAME", "=", "Smith") << "" << "" << L{"3"};
    // The expected text closes the sub-select with ")" and a trailing blank.
    QTest::newRow("LS closes the sub-select") << noAlias(req("LS", "C", SubSelect + " NAME", "=", "Smith")) << ""
        << SubSelect + " NAME =  'Smith') " << L{"3"};

    // Y: the year-month number; 2005-11 is not 2006-01.
    QTest::newRow("Y 2005-11") << yearMonth("D", "BILL_DATE", "2005", "11") << ""
        << "(100 * CAST(strftime('%Y',F.BILL_DATE) AS INTEGER) + CAST(strftime('%m',F.BILL_DATE) AS INTEGER)) =  200511"
        << L{"1"};
    // The year-month number is 100 * year + month, so 2005-11 gives 200511 and 2006-01 gives
    // 200601, which only row 2 has.
    QTest::newRow("Y 2006-01") << yearMonth("D", "BILL_DATE", "2006", "01") << "" << "" << L{"2"};
    // On a text column the value is compared as stored, with 年 and 月 between its parts.
    QTest::newRow("Y text column") << yearMonth("C", "MONTH_TEXT", "2006", "01") << ""
        << "F.MONTH_TEXT =  '2006年01月'" << L{"2"};
    // <= 200512 takes row 1 (200511), rows 3 and 4 (200008) and row 5 (200007); row 6's NULL date
    // fails.
    QTest::newRow("Y before") << [] { auto r = yearMonth("D", "BILL_DATE", "2005", "12"); r.Relation = "<="; return r; }()
        << "" << "" << L{"1", "3", "4", "5"};
    QTest::newRow("Y no year") << yearMonth("D", "BILL_DATE", "", "11") << "必须有一个查找的年份" << "" << L{};
    // A two-digit year is refused, as below are an empty month and a one-digit month.
    QTest::newRow("Y short year") << yearMonth("D", "BILL_DATE", "05", "11")
        << "错误的年份,正确的年份如2000年是:“2000”" << "" << L{};
    QTest::newRow("Y no month") << yearMonth("D", "BILL_DATE", "2005", "") << "必须有一个查找的月份" << "" << L{};
    QTest::newRow("Y one-digit month") << yearMonth("D", "BILL_DATE", "2005", "1")
        << "错误的月份,正确的月份如8月是:“08”" << "" << L{};

    // D and DLS: the date number, or the date text.
    QTest::newRow("D date >=") << req("D", "D", "BILL_DATE", ">=", "2000-08-08") << ""
        << "(10000 * CAST(strftime('%Y',F.BILL_DATE) AS INTEGER) + 100 * CAST(strftime('%m',F.BILL_DATE) AS INTEGER)"
           " + CAST(strftime('%d',F.BILL_DATE) AS INTEGER)) >=  20000808"
        << L{"1", "2", "3"};
    // The number form above folds 2000-08-08 into 20000808; server requests compare the ISO text
    // instead, which orders the same way, so both select rows 1, 2 and 3.
    QTest::newRow("D server compares text") << server(req("D", "D", "BILL_DATE", ">=", "2000-08-08")) << ""
        << "F.BILL_DATE >=  '2000-08-08'" << L{"1", "2", "3"};
    // On a text column (data kind C) the date is matched against row 4's stored text.
    QTest::newRow("D text column") << req("D", "C", "BILL_DATE", "=", "2000-08-07") << "" << "" << L{"4"};
    QTest::newRow("D empty") << req("D", "D", "BILL_DATE", "=", "") << "必须有一个查找的日期" << "" << L{};
    QTest::newRow("D short") << req("D", "D", "BILL_DATE", "=", "2000-8-8") << badDate << "" << L{};
    // 2000-02-30 has the right shape but no such day exists, so it gets the same warning as a bad
    // format.
    QTest::newRow("D no such day") << req("D", "D", "BILL_DATE", "=", "2000-02-30") << badDate << "" << L{};
    // For DLS the date column comes from SqlColumn while FieldName holds the sub-select; <
    // 2000-08-08 selects rows 4 and 5.
    QTest::newRow("DLS") << noAlias(withColumn(req("DLS", "D", SubSelect, "<", "2000-08-08"), "BILL_DATE")) << ""
        << "" << L{"4", "5"};
    QTest::newRow("DLS server") << server(noAlias(withColumn(req("DLS", "D", SubSelect, "=", "2000-08-08"), "BILL_DATE")))
        << "" << SubSelect + " BILL_DATE =  '2000-08-08')" << L{"3"};

    // B, BLS, S: a chosen item.
    QTest::newRow("B") << withColumn(req("B", "C", "STATE", "=", "停用"), "有效;停用") << "" << "" << L{"2"};
    // For B and BLS, SqlColumn lists the allowed choices; <> 有效 selects only row 2, because row
    // 6's NULL state fails <>.
    QTest::newRow("BLS") << noAlias(withColumn(req("BLS", "C", SubSelect + " STATE", "<>", "有效"), "有效;停用"))
        << "" << "" << L{"2"};
    QTest::newRow("S") << req("S", "C", "STATE", "=", "有效") << "" << "" << L{"1", "3", "4", "5"};
    QTest::newRow("S empty") << req("S", "C", "STATE", "=", "") << noValue << "" << L{};

    // DS: the sub-select over the lookup table.
    QTest::newRow("DS like") << lookup(req("DS", "C", "EMP", "Like", "O'N")) << ""
        << "F.EMP_ID IN (SELECT EMP_ID FROM T_EMP WHERE EMP_NAME LIKE '%O''N%' ESCAPE '\\') " << L{"4"};
    // 李四 is E2 in T_EMP, which only row 2 holds.
    QTest::newRow("DS equal") << lookup(req("DS", "C", "EMP", "=", "李四")) << "" << "" << L{"2"};
    // With a number data kind the value is checked as a number even through the lookup.
    QTest::newRow("DS number checked") << lookup(req("DS", "N", "EMP", "=", "1 or 1=1")) << notNumber << "" << L{};

    // DSF, DT, LDT: text rules without the ISNULL form.
    QTest::newRow("DSF") << req("DSF", "C", "NAME", "=", "ab cd") << "" << "" << L{"5"};
    // DSF keeps the inner blank of "ab cd". Without ifnull, the NULL amounts fail <> 10, so rows 3
    // and 6 drop out compared with the T server row.
    QTest::newRow("DT number no ISNULL") << server(req("DT", "N", "AMOUNT", "<>", "10")) << ""
        << "F.AMOUNT <>  10" << L{"2", "4", "5"};
    QTest::newRow("LDT") << noAlias(req("LDT", "C", SubSelect + " NAME", "=", "Smith")) << "" << "" << L{"3"};

    // ES, ESB, ELS: a value picked in the pop-up, unchanged.
    QTest::newRow("ES") << picked(withColumn(req("ES", "C", "EMP", "=", "李四"), "EMP_ID"), "E2", "李四") << ""
        << "F.EMP_ID =  'E2'" << L{"2"};
    // ES compares PopupID, not the shown value, so the 相似 row uses E as a prefix and matches E1 to
    // E5; row 6's NULL fails.
    QTest::newRow("ES like takes the ID as prefix")
        << picked(withColumn(req("ES", "C", "EMP", "Like", "x"), "EMP_ID"), "E", "x") << "" << ""
        << L{"1", "2", "3", "4", "5"};
    // Without a PopupID the pick is refused.
    QTest::newRow("ES not picked") << withColumn(req("ES", "C", "EMP", "=", "李四"), "EMP_ID") << noPick << "" << L{};
    // An editor value (李) that differs from the picked value (李四) is refused.
    QTest::newRow("ES changed") << picked(withColumn(req("ESB", "C", "EMP", "=", "李"), "EMP_ID"), "E2", "李四")
        << "选择出来的值不能改变" << "" << L{};
    // With a number data kind the picked ID itself must be a number.
    QTest::newRow("ES number ID checked")
        << picked(withColumn(req("ES", "N", "AMOUNT", "=", "x"), "AMOUNT"), "1 or 1=1", "x") << notNumber << "" << L{};
    // For ELS the sub-select comes from SqlColumn; ID E3 gives row 3.
    QTest::newRow("ELS") << picked(noAlias(withColumn(req("ELS", "C", "", "=", "王五"), SubSelect + " EMP_ID")), "E3",
                                   "王五")
        << "" << "" << L{"3"};

    // BS, LBS, BT, BF: the pop-up's ID makes the condition.
    QTest::newRow("BS") << picked(req("BS", "C", "EMP", "=", "王五"), "F.EMP_ID = 'E3'", "王五") << ""
        << "F.EMP_ID = 'E3'" << L{"3"};
    // For BS, PopupID is taken as the whole condition, so without one the pick is refused.
    QTest::newRow("BS cancelled pick") << req("BS", "C", "EMP", "=", "王五") << noPick << "" << L{};
    // LBS appends the ID to the FieldName prefix and closes the bracket.
    QTest::newRow("LBS") << picked(req("LBS", "C", SubSelect + " ", "=", "张三"), "EMP_ID = 'E1'", "张三") << ""
        << SubSelect + " EMP_ID = 'E1')" << L{"1"};
    // BT is expected to produce a 相似 match on the trimmed value even though the relation is =.
    QTest::newRow("BT trims and escapes") << req("BT", "C", "NAME", "=", " Brien ") << ""
        << "F.NAME LIKE '%Brien%' ESCAPE '\\'" << L{"1", "2"};
    // With no * in the ID, BF uses the ID alone.
    QTest::newRow("BF ID alone") << picked(req("BF", "C", "NAME", "=", "李四"), "F.EMP_ID = 'E2'", "李四") << ""
        << "F.EMP_ID = 'E2'" << L{"2"};
    // The expected text has * replaced by an equality on NAME, the text after it dropped and the
    // leading blank trimmed; row 3 is the 有效 Smith.
    QTest::newRow("BF value placed at star")
        << picked(req("BF", "C", "NAME", "<>", "Smith"), " F.STATE = '有效' AND * @tail", "Smith") << ""
        << "F.STATE = '有效' AND F.NAME =  'Smith'" << L{"3"};

    // A hostile pop-up ID: only a condition of quoted values passes; a quote, bracket or U+0000 outside a
    // quoted literal, or a bare value, is refused; a hostile value inside the quotes stays a value.
    for (const QString &id : {QStringLiteral("O'Brien"), QStringLiteral("F.NAME = 'x' OR 1=1"),
                              QStringLiteral("F.NAME = 'x'' OR ''1''=''1"), QStringLiteral("F.EMP_ID = 'E1') OR (1=1"),
                              QStringLiteral("F.EMP_ID = 'E1'; DELETE FROM T_FIND"),
                              QStringLiteral("F.EMP_ID = 'E1' -- "), QStringLiteral("F.EMP_ID = 'E1") + QChar(0) + "'",
                              QStringLiteral("F.EMP_ID = 'E1'") + QChar(0)}) {
        // Each hostile ID is tried with all three ID kinds and must give the no-pick warning, so
        // no condition is built.
        for (const char *kind : {"BS", "LBS", "BF"})
            QTest::addRow("%s hostile ID %s", kind, qPrintable(id.toHtmlEscaped()))
                << picked(req(kind, "C", kind == QByteArray("LBS") ? SubSelect + " " : QStringLiteral("NAME"), "=", "x"),
                          id, "x")
                << noPick << "" << L{};
    }
    // Inside quotes the injected text stays part of a value: the condition is accepted and matches
    // no row.
    QTest::newRow("BS hostile value quoted") << picked(req("BS", "C", "NAME", "=", "x"),
                                                       "F.NAME = 'O''Brien'' OR ''1''=''1' AND (F.STATE IS NULL OR F.STATE = '')", "x")
        << "" << "" << L{};
    // The doubled quote keeps O'Brien as a value, which matches row 1.
    QTest::newRow("LBS quoted value") << picked(req("LBS", "C", SubSelect + " ", "=", "x"), "NAME = 'O''Brien'", "x")
        << "" << SubSelect + " NAME = 'O''Brien')" << L{"1"};
    // Row 3's NULL amount passes the IS NULL test, and * becomes the NAME condition for Smith.
    QTest::newRow("BF empty test and star") << picked(req("BF", "C", "NAME", "=", "Smith"),
                                                      "(F.AMOUNT IS NULL OR F.AMOUNT = '') AND *", "Smith")
        << "" << "" << L{"3"};

    // The single-condition window: single blanks, no ISNULL form, ")" closings.
    QTest::newRow("simple status") << simple(withColumn(req("B", "C", "STOP_RIGHT", "=", "停用"), "有效;停用"))
        << "" << "F.STOP_RIGHT = '停用'" << L{};
    // The simple window writes single blanks and drops the ifnull form, so rows 3 and 6 fail <>
    // 10.
    QTest::newRow("simple number no ISNULL") << simple(server(req("T", "N", "AMOUNT", "<>", "10"))) << ""
        << "F.AMOUNT <> 10" << L{"2", "4", "5"};
    QTest::newRow("simple LS") << simple(noAlias(req("LS", "C", SubSelect + " NAME", "=", "Smith"))) << ""
        << SubSelect + " NAME = 'Smith')" << L{"3"};
    // BT has no place in the simple window and gets the field warning.
    QTest::newRow("simple has no BT") << simple(req("BT", "C", "NAME", "=", "x")) << "必须有一个查找字段" << ""
        << L{};
}

void tst_FindFunUnit::conditions()
{
    QFETCH(TFindRequest, request);
    QFETCH(QString, message);
    QFETCH(QString, condition);
    QFETCH(QStringList, ids);
    const TFindResult result = BuildFindCondition(request);
    QCOMPARE(result.Message, message);
    // Ok must be true exactly when no warning is expected.
    QCOMPARE(result.Ok, message.isEmpty());
    if (!condition.isEmpty())
        QCOMPARE(result.Condition, condition);
    // Refused requests end after the message check; the STOP_RIGHT row is not run because T_FIND
    // has no such column.
    if (!result.Ok || request.Field.FieldName == QLatin1String("STOP_RIGHT"))
        return;

    // Each valid row builds its own environment and fixture from scratch.
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T_FIND (ID TEXT, NAME TEXT, AMOUNT REAL, BILL_DATE TEXT, "
                                    "STATE TEXT, EMP_ID TEXT, MONTH_TEXT TEXT)"));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T_EMP (EMP_ID TEXT, EMP_NAME TEXT)"));
    // Row 3's NULL amount and row 6's mostly NULL columns show how each kind treats NULL values.
    const QList<QVariantList> rows = {
        {"1", "O'Brien", 10.0, "2005-11-15", "有效", "E1", "2005年11月"},
        {"2", "O'Briens", 20.0, "2006-01-03", "停用", "E2", "2006年01月"},
        {"3", "Smith", QVariant(), "2000-08-08", "有效", "E3", "2000年08月"},
        {"4", "50%_off", 5.5, "2000-08-07", "有效", "E4", "2000年08月"},
        {"5", "ab cd", 100.0, "2000-07-31", "有效", "E5", "2000年07月"},
        {"6", "50 cents", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const QVariantList &r : rows)
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_FIND VALUES (?,?,?,?,?,?,?)", r));
    for (const QStringList &e : QList<QStringList>{{"E1", "张三"}, {"E2", "李四"}, {"E3", "王五"}, {"E4", "O'Neil"},
                                                    {"E5", "赵六"}})
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_EMP VALUES (?,?)", {e[0], e[1]}));

    // The condition is placed in brackets inside the WHERE clause, as a list window would use it.
    QSqlQuery q = OpenSql(QXDatabaseName, "SELECT F.ID FROM T_FIND F WHERE (" + result.Condition
                                              + ") ORDER BY F.ID");
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    QCOMPARE(got, ids);
    QX_VERIFY_DIALOGS(env);
}

void tst_FindFunUnit::kindSetup_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("dataKind");
    QTest::addColumn<bool>("simpleWindow");
    QTest::addColumn<int>("editor");
    QTest::addColumn<QString>("flags");
    // flags: L removes 相似, N numbers only, R read-only, F fixed 等于, E set 等于, P pop-up, C date picker.
    QTest::newRow("T text") << "T" << "C" << false << int(TFindEditor::Text) << "";
    // A number data kind adds the digits-only flag and removes 相似 for kind T.
    QTest::newRow("T number") << "T" << "N" << false << int(TFindEditor::Text) << "LN";
    QTest::newRow("Y") << "Y" << "D" << false << int(TFindEditor::YearMonth) << "L";
    QTest::newRow("D") << "D" << "D" << false << int(TFindEditor::Date) << "LC";
    QTest::newRow("B") << "B" << "C" << false << int(TFindEditor::Choice) << "L";
    QTest::newRow("S") << "S" << "C" << false << int(TFindEditor::Choice) << "";
    QTest::newRow("DS") << "DS" << "C" << false << int(TFindEditor::Date) << "P";
    QTest::newRow("DT number") << "DT" << "N" << false << int(TFindEditor::Date) << "LNP";
    QTest::newRow("ES") << "ES" << "C" << false << int(TFindEditor::Date) << "LP";
    QTest::newRow("ESB") << "ESB" << "C" << false << int(TFindEditor::Date) << "LRP";
    QTest::newRow("BS") << "BS" << "C" << false << int(TFindEditor::Date) << "RFP";
    QTest::newRow("BT") << "BT" << "C" << false << int(TFindEditor::Date) << "FP";
    QTest::newRow("BF") << "BF" << "C" << false << int(TFindEditor::Date) << "REP";
    // In the simple window ELS pops up, while ESB is unknown there: editor None, Known false and
    // no flags.
    QTest::newRow("simple ELS pops up") << "ELS" << "C" << true << int(TFindEditor::Date) << "LP";
    QTest::newRow("simple has no ESB") << "ESB" << "C" << true << int(TFindEditor::None) << "";
    // An unknown kind is Known false, with no editor and no flags.
    QTest::newRow("unknown kind") << "ZZ" << "C" << false << int(TFindEditor::None) << "";
}

void tst_FindFunUnit::kindSetup()
{
    QFETCH(QString, kind);
    QFETCH(QString, dataKind);
    QFETCH(bool, simpleWindow);
    QFETCH(int, editor);
    QFETCH(QString, flags);
    TFieldsData f;
    f.FindKind = kind;
    f.DataKind = dataKind;
    f.Caption = QStringLiteral("字段");
    const TFindKindSetup s = FindKindSetup(f, simpleWindow ? TFindVariant::Simple : TFindVariant::Multi);
    QCOMPARE(int(s.Editor), editor);
    QCOMPARE(s.Known, editor != int(TFindEditor::None));
    QString got;
    // Each set flag adds its letter; both strings are sorted before the compare, so the order of
    // the letters in the data does not matter.
    const QList<QPair<QChar, bool>> bits = {{'L', s.RemoveLike}, {'N', s.NumbersOnly}, {'R', s.ReadOnly},
                                            {'F', s.FixedEqual}, {'E', s.SetEqual},    {'P', s.Popup},
                                            {'C', s.DatePicker}};
    for (const auto &b : bits)
        if (b.second)
            got += b.first;
    QString want = flags;
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    QCOMPARE(got, want);
    // A kind is listed only when it is known, so an unknown kind gets empty list text.
    QCOMPARE(FindFieldListText(f, simpleWindow ? TFindVariant::Simple : TFindVariant::Multi).isEmpty(), !s.Known);
}

void tst_FindFunUnit::conditionList()
{
    TFindConditionList list;
    // The first condition needs no join.
    QVERIFY(list.Add("A = 1", "甲", "等于", false, "1", TFindJoin::None));
    QString message;
    // A later condition without a join is refused, and the warning comes back through the optional
    // message pointer.
    QVERIFY(!list.Add("B = 2", "乙", "等于", false, "2", TFindJoin::None, &message));
    QCOMPARE(message, QStringLiteral("必须有一个查找逻辑"));
    QVERIFY(list.Add("B = 2", "乙", "大于等于", false, "2", TFindJoin::And));
    // With the fourth argument true and an empty relation, the line still reads 等于 and has an
    // extra blank before the caption, as the expected Lines show.
    QVERIFY(list.Add("C = 3", "丙", "", true, "3", TFindJoin::Or));
    QCOMPARE(list.Fragments(), QStringList({"A = 1", " and B = 2", " or C = 3"}));
    QCOMPARE(list.Lines(), QStringList({" 甲 等于 1", " 并且 乙 大于等于 2", " 或着  丙 等于 3"}));
    QCOMPARE(list.Text(), QStringLiteral(" 甲 等于 1 并且 乙 大于等于 2 或着  丙 等于 3"));

    // Removing the first: the second reads as a first condition and loses its connective.
    list.Remove(0);
    QCOMPARE(list.Lines(), QStringList({" 乙 大于等于 2", " 或着  丙 等于 3"}));
    // The new first fragment loses " and" but keeps its leading blank.
    QCOMPARE(list.Fragments(), QStringList({" B = 2", " or C = 3"}));
    list.Remove(0);
    // After the next removal the line keeps its extra blank, while the fragment drops " or "
    // completely.
    QCOMPARE(list.Lines(), QStringList({"  丙 等于 3"}));
    QCOMPARE(list.Fragments(), QStringList({"C = 3"}));
    // An index past the end is ignored.
    list.Remove(5);
    QCOMPARE(list.Count(), 1);
    list.Clear();
    QVERIFY(list.IsEmpty());
}

namespace {
// name and id are set by each dialog handler before it returns its result, so the values read
// afterwards are the ones that handler chose.
class TFakePicker : public QDialog, public TEmployeePicker
{
public:
    TFakePicker()
    {
        setObjectName(QStringLiteral("SelectEmployeeForm"));
    }
    QDialog *PickerWindow() override { return this; }
    QString PickedEmployeeName() const override { return name; }
    QString PickedEmployeeID() const override { return id; }
    QString name;
    QString id;
};
} // namespace

void tst_FindFunUnit::employeeCondition()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // Two employees share the name O'Neil, so only the ID tells them apart; ONeil differs from
    // them only by the apostrophe.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T_E (EMPLOYEE_ID TEXT, EMPLOYEE_NAME TEXT)"));
    for (const QStringList &e : QList<QStringList>{{"1", "O'Neil"}, {"2", "O'Neil"}, {"3", "ONeil"}})
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_E VALUES (?,?)", {e[0], e[1]}));
    TFakePicker picker;
    env.dialogs().expectDialog("SelectEmployeeForm", [&](QDialog *) {
        picker.name = QStringLiteral("O'Neil");
        picker.id = QStringLiteral("2");
        return 1;
    });
    // name and condition start non-empty, which shows that each call overwrites them.
    QString name = QStringLiteral("旧");
    QString condition = QStringLiteral("旧");
    QVERIFY(SelectEmployeeCondition(&picker, name, condition));
    QCOMPARE(name, QStringLiteral("O'Neil"));
    QCOMPARE(condition, QStringLiteral("EMPLOYEE_NAME = 'O''Neil' AND EMPLOYEE_ID = '2'"));
    // group_concat of the matching IDs gives "2" alone.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT group_concat(EMPLOYEE_ID) FROM T_E WHERE " + condition),
             QStringLiteral("2"));

    // An employee without a name: empty text is stored as NULL, and the condition finds it.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_E VALUES ('4', NULL)"));
    env.dialogs().expectDialog("SelectEmployeeForm", [&](QDialog *) {
        picker.name.clear();
        picker.id = QStringLiteral("4");
        return 1;
    });
    // The condition built from the empty name must still find the employee stored with a NULL
    // name.
    QVERIFY(SelectEmployeeCondition(&picker, name, condition));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT group_concat(EMPLOYEE_ID) FROM T_E WHERE " + condition),
             QStringLiteral("4"));

    // A result of 2 still returns true but clears both name and condition.
    env.dialogs().expectDialog("SelectEmployeeForm", [](QDialog *) { return 2; });
    QVERIFY(SelectEmployeeCondition(&picker, name, condition));
    QCOMPARE(condition, QString());
    QCOMPARE(name, QString());
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_FindFunUnit)
#include "tst_FindFunUnit.moc"
