// TQXQuery editing protocol: status rules, saving, checks, deleting with details, cancelling.
#include "QXClockUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"

#include <QLineEdit>
#include <QtTest>

class tst_QXQueryEditUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void statusRules_data();
    void statusRules();
    void saveNewAndEdited();
    void validationRefusals_data();
    void validationRefusals();
    void refusedDuplicateKey();
    void uniquenessProbeWithApostrophe();
    void regeneratePath();
    void quietAndProgramChangeSaves();
    void askInsteadAndCollectedMessages();
    void deleteWithDetailsRolledBack();
    void cancelRestoresOldValues();
    void editOnEmptyDatasetStartsANewRecord();
    void rowDeletedMeanwhile();
    void setRecordStatusIgnoresRules();
    void deferredNewBill();
    void addWhileEditingKeepsTheChange();
    void fullSerialAtSaveKeepsTheRecord();
    void unverifiedInsertIsRolledBack();
    void numberProbeOnTextColumn();
    void editedRecordKeepsItsNumbers();
    void editToATakenNameIsRefused();
    void timeStampCheckedAgainstTheTable();
    void counterMaximumLeavesRoomForThePrefix();

private:
    TQXQuery *newQuery(const QString &table, const QString &sql = QString());
    TQXQuery *itemQuery();
    double count(const QString &sql) { return GetSqlNumber(QXDatabaseName, sql); }
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<QWidget> form;
};

void tst_QXQueryEditUnit::init()
{
    // QtTest runs init before every test function, so each one starts from a fresh environment, a
    // fresh form and the seed rows below; a failed environment stops the function with its own
    // error text.
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    form = std::make_unique<QWidget>();
    // B1 carries the status that the edit lists allow and has two lines, B2 carries the status the
    // end list names and has one line, and the one item row (ID 240101000000, CODE I0001, NAME
    // with an apostrophe) is what the probe, counter and time-stamp cases collide with.
    const char *schema[] = {
        "CREATE TABLE QX_MASTER (BILL_ID TEXT PRIMARY KEY, STATUS TEXT, NAME TEXT, VERIFY_NAME TEXT, VERIFY_DATE TEXT)",
        "CREATE TABLE QX_DETAIL (BILL_ID TEXT, LINE_ID INTEGER, AMOUNT REAL, STATUS TEXT, PRIMARY KEY (BILL_ID, LINE_ID))",
        "CREATE TABLE QX_ITEM (ID TEXT PRIMARY KEY, CODE TEXT, NAME TEXT, PRICE REAL, BILL_DATE TEXT, EDIT_NAME TEXT)",
        "INSERT INTO QX_MASTER VALUES ('B1', '未结账', '一', NULL, NULL), ('B2', '已结账', '二', NULL, NULL)",
        "INSERT INTO QX_DETAIL VALUES ('B1', 1, 10, NULL), ('B1', 2, 20, NULL), ('B2', 1, 5, NULL)",
        "INSERT INTO QX_ITEM VALUES ('240101000000', 'I0001', 'O''Neil', 3, '2024-01-01', NULL)",
    };
    // Each statement's own text is the failure message, so a broken seed names the statement that
    // failed.
    for (const char *sql : schema)
        QVERIFY2(ExecSql(QXDatabaseName, QString::fromUtf8(sql)), sql);
}

void tst_QXQueryEditUnit::cleanup()
{
    // The form owns every query as its QObject parent, so resetting it first deletes the queries
    // before the environment they were opened in.
    form.reset();
    env.reset();
}

// Both the object name and the table name are set to the table; the SQL is set only when one is
// given.
TQXQuery *tst_QXQueryEditUnit::newQuery(const QString &table, const QString &sql)
{
    auto *q = new TQXQuery(form.get());
    q->setObjectName(table);
    q->SetTableName(table);
    if (!sql.isEmpty())
        q->SetSQL(sql);
    return q;
}

TQXQuery *tst_QXQueryEditUnit::itemQuery()
{
    TQXQuery *q = newQuery(QStringLiteral("QX_ITEM"));
    q->AddField(QStringLiteral("ID"), TQXFieldType::ftString, 12);
    q->AddField(QStringLiteral("CODE"), TQXFieldType::ftString, 5);
    q->AddField(QStringLiteral("NAME"), TQXFieldType::ftString, 20);
    q->AddField(QStringLiteral("PRICE"), TQXFieldType::ftString, 12);
    q->AddField(QStringLiteral("BILL_DATE"), TQXFieldType::ftString, 10);
    q->AddField(QStringLiteral("EDIT_NAME"), TQXFieldType::ftString, 10);

    TInsertData id;
    id.FieldName = "ID";
    id.Kind = "T";
    TInsertData code;
    code.FieldName = "CODE";
    code.Caption = "编码";
    code.Kind = "C";
    code.Width = 4;
    code.Prefix = "I";
    q->SetInsertData({id, code});
    // Edit data fills EDIT_NAME only when a record is edited; a new record is saved with EDIT_NAME
    // still NULL.
    TEditData edit;
    edit.FieldName = "EDIT_NAME";
    edit.Value = "操作员";
    q->SetEditData({edit});

    TFieldsDataArray columns;
    TFieldsData d;
    d.FieldName = "NAME";
    d.Caption = "名称";
    d.Required = true;
    columns.append(d);
    d = TFieldsData();
    d.FieldName = "PRICE";
    d.Caption = "单价";
    d.DataKind = "N";
    columns.append(d);
    d = TFieldsData();
    d.FieldName = "BILL_DATE";
    d.Caption = "日期";
    d.DataKind = "D";
    columns.append(d);
    q->SetFieldsData(columns);

    TCheckData unique;
    unique.FieldName = "NAME";
    unique.ProbeSql = "SELECT NAME FROM QX_ITEM WHERE ";
    unique.Fields[0].FieldName = "NAME";
    unique.Fields[0].ColumnName = "NAME";
    unique.Fields[0].Kind = "C";
    unique.MustBeAbsent = true;
    unique.Message = "名称重复";
    TCheckData uniqueCode;
    uniqueCode.FieldName = "CODE";
    uniqueCode.ProbeSql = "SELECT CODE FROM QX_ITEM WHERE ";
    uniqueCode.Fields[0].FieldName = "CODE";
    uniqueCode.Fields[0].ColumnName = "CODE";
    uniqueCode.Fields[0].Kind = "C";
    uniqueCode.MustBeAbsent = true;
    uniqueCode.Message = "编码重复";
    // Both probes end in "WHERE " so that the query can append the condition built from Fields[0];
    // Kind C makes the compared value text.
    q->SetCheckData({unique, uniqueCode});
    q->OpenQuery();
    return q;
}

void tst_QXQueryEditUnit::statusRules_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("ownStatus");
    QTest::addColumn<QString>("ownList");
    QTest::addColumn<QString>("masterStatus");
    QTest::addColumn<QString>("masterList");
    QTest::addColumn<QString>("statusMsg");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("message");
    // These short codes stand for the list kinds, and applyList turns each one into ActiveStatus
    // plus an edit list or an end list.
    const QString e = "edit", n = "end", x = "none";
    // Own record.
    QTest::newRow("edit: own status outside the edit list") << "edit" << "已结账" << e << "" << x << "" << false << "状态为： “ 已结账 ”  的记录不能编辑";
    QTest::newRow("edit: own status in the end list") << "edit" << "已结账" << n << "" << x << "" << false << "状态为： “ 已结账 ”  的记录不能编辑";
    QTest::newRow("edit: own status in the edit list") << "edit" << "未结账" << e << "" << x << "" << false << "";
    // A status of spaces only is treated as empty, so it passes even though it is not in the edit
    // list.
    QTest::newRow("edit: empty status") << "edit" << "  " << e << "" << x << "" << false << "";
    QTest::newRow("edit: no list") << "edit" << "已结账" << x << "" << x << "" << false << "";
    // Quiet mode silences the own-status rule for edit and delete, but the master rows below
    // marked "still" warn and abort in quiet mode too.
    QTest::newRow("edit: quiet mode") << "edit" << "已结账" << e << "" << x << "" << true << "";
    QTest::newRow("delete: own end list") << "delete" << "已结账" << n << "" << x << "" << false << "状态为：  “ 已结账 ”   的记录不能删除";
    QTest::newRow("delete: own edit list") << "delete" << "已结账" << e << "" << x << "" << false << "状态为： “ 已结账 ”   的记录不能删除";
    QTest::newRow("delete: quiet mode") << "delete" << "已结账" << e << "" << x << "" << true << "";
    // Master record.
    QTest::newRow("edit: master end list, caption") << "edit" << "" << x << "已结账" << n << "单据" << false << "单据的状态是 “已结账 ” , 不能修改记录";
    QTest::newRow("edit: master end list") << "edit" << "" << x << "已结账" << n << "" << false << "主档纪录状态为：  “已结账 ”  的记录不能编辑";
    QTest::newRow("edit: master edit list, caption") << "edit" << "" << x << "已结账" << e << "单据" << false << "单据的状态是 “ 已结账 ” , 不能修改记录";
    QTest::newRow("edit: master edit list") << "edit" << "" << x << "已结账" << e << "" << false << "主档纪录状态为： “ 已结账 ”的记录不能编辑";
    QTest::newRow("edit: master, quiet mode") << "edit" << "" << x << "已结账" << e << "" << true << "";
    QTest::newRow("delete: master, caption") << "delete" << "" << x << "已结账" << n << "单据" << false << "单据的状态是 “ 已结账 ” , 该记录不能删除";
    QTest::newRow("delete: master, quiet mode still") << "delete" << "" << x << "已结账" << e << "" << true << "主档纪录状态为： “ 已结账 ”   的记录不能删除";
    // With "<empty>" the master query selects no row, and adding a line is refused because its
    // master has no record.
    QTest::newRow("add: master empty") << "add" << "" << x << "<empty>" << x << "" << false << "主数据库页面没有数据纪录，从数据页面不能有新的纪录";
    QTest::newRow("add: master end list, caption") << "add" << "" << x << "已结账" << n << "单据" << false << "单据的状态是 “已结账 ” , 不能增加新的记录";
    QTest::newRow("add: master end list") << "add" << "" << x << "已结账" << n << "" << false << "主档纪录状态为：  “已结账 ”  的从档不能增加新记录";
    QTest::newRow("add: master edit list, caption") << "add" << "" << x << "已结账" << e << "单据" << false << "单据的状态是 “ 已结账 ” , 不能增加新的记录";
    QTest::newRow("add: master edit list, quiet mode still") << "add" << "" << x << "已结账" << e << "" << true << "主档纪录状态为： “ 已结账 ”的从档不能增加新记录";
    QTest::newRow("add: master allows") << "add" << "" << x << "未结账" << e << "单据" << false << "";
}

void tst_QXQueryEditUnit::statusRules()
{
    QFETCH(QString, operation);
    QFETCH(QString, ownStatus);
    QFETCH(QString, ownList);
    QFETCH(QString, masterStatus);
    QFETCH(QString, masterList);
    QFETCH(QString, statusMsg);
    QFETCH(bool, quiet);
    QFETCH(QString, message);
    // The own status goes on both of B1's lines, so whichever line is current carries it.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_DETAIL SET STATUS = ? WHERE BILL_ID = 'B1'", {SqlTextValue(ownStatus)}));
    // For the "<empty>" rows B1's master status is left as seeded, because the master query opens
    // on no row at all.
    if (masterStatus != QLatin1String("<empty>"))
        QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_MASTER SET STATUS = ? WHERE BILL_ID = 'B1'", {SqlTextValue(masterStatus)}));
    const auto applyList = [](TQXQuery *q, const QString &list) {
        // Only "none" turns status checking off; "edit" allows just the open status, and "end"
        // forbids just the closed one.
        q->ActiveStatus = list != QLatin1String("none");
        if (list == QLatin1String("edit"))
            q->SetStatusEditValue(QStringLiteral("未结账"));
        else if (list == QLatin1String("end"))
            q->SetStatusEditEndValue(QStringLiteral("已结账"));
    };
    TQXQuery *master = newQuery("QX_MASTER", masterStatus == QLatin1String("<empty>")
                                                 ? "SELECT * FROM QX_MASTER WHERE BILL_ID = 'none'"
                                                 : "SELECT * FROM QX_MASTER WHERE BILL_ID = 'B1'");
    applyList(master, masterList);
    master->OpenQuery();
    TQXQuery *lines = newQuery("QX_DETAIL", "SELECT * FROM QX_DETAIL WHERE BILL_ID = 'B1' ORDER BY LINE_ID");
    applyList(lines, ownList);
    // Linking the master makes the master's status and list rules apply to the lines as well as
    // their own.
    lines->QyMaster = master;
    lines->StatusMsg = statusMsg;
    lines->OpenQuery();
    lines->QuietMode = quiet;
    // Deleting would otherwise ask a question first; with no confirmation the only dialog a row
    // can raise is its expected warning.
    lines->NoDeleteConfirm = true;

    if (!message.isEmpty())
        env->dialogs().expectWarning(message);
    const auto run = [&] {
        if (operation == QLatin1String("add"))
            lines->AddRecord();
        else if (operation == QLatin1String("edit"))
            lines->EditRecord();
        else
            lines->DeleteRecord();
    };
    // On success a delete removes one of B1's two lines, while add and edit leave the lines in
    // insert or edit state.
    if (message.isEmpty()) {
        run();
        if (operation == QLatin1String("delete"))
            QCOMPARE(count("SELECT COUNT(*) FROM QX_DETAIL WHERE BILL_ID = 'B1'"), 1.0);
        else
            QCOMPARE(lines->State(), operation == QLatin1String("add") ? TDataSetState::dsInsert : TDataSetState::dsEdit);
    } else {
        // A refusal throws EQXAbort and leaves the dataset browsing with both lines, and the table
        // untouched.
        QVERIFY_THROWS_EXCEPTION(EQXAbort, run());
        QCOMPARE(env->dialogs().shown().constLast().text, message);
        QCOMPARE(lines->State(), TDataSetState::dsBrowse);
        QCOMPARE(lines->RecordCount(), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM QX_DETAIL WHERE BILL_ID = 'B1'"), 2.0);
    }
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::saveNewAndEdited()
{
    // With the clock fixed at 2024-05-01 09:00:00 the stamp reads yyMMddhhmmss, which gives
    // 240501090000.
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0)));
    TQXQuery *q = itemQuery();
    q->AddRecord();
    QCOMPARE(q->FieldByName("ID")->AsString(), QStringLiteral("240501090000"));
    QCOMPARE(q->FieldByName("CODE")->AsString(), QStringLiteral("I0002"));
    q->FieldByName("NAME")->SetAsString("新项目");
    q->FieldByName("PRICE")->SetAsString("12.5");
    // The short date 2024-5-1 is stored and shown as 2024-05-01 because BILL_DATE has DataKind D.
    q->FieldByName("BILL_DATE")->SetAsString("2024-5-1");
    q->SaveRecord();
    QVERIFY(q->Saved);
    QCOMPARE(q->State(), TDataSetState::dsBrowse);
    QCOMPARE(q->FieldByName("BILL_DATE")->AsString(), QStringLiteral("2024-05-01"));
    QCOMPARE(GetSqlRow(QXDatabaseName, "SELECT CODE, NAME, PRICE, BILL_DATE, EDIT_NAME FROM QX_ITEM WHERE ID = '240501090000'"),
             QVariant(QVariantList{"I0002", "新项目", 12.5, "2024-05-01", QVariant()}));

    q->EditRecord();
    // Editing fills EDIT_NAME from the edit data, and the update writes it; the insert above left
    // it NULL.
    QCOMPARE(q->FieldByName("EDIT_NAME")->AsString(), QStringLiteral("操作员"));
    q->FieldByName("NAME")->SetAsString("改名");
    q->SaveRecord();
    QVERIFY(q->Saved);
    QCOMPARE(GetSqlRow(QXDatabaseName, "SELECT NAME, EDIT_NAME FROM QX_ITEM WHERE ID = '240501090000'"),
             QVariant(QVariantList{"改名", "操作员"}));
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM"), 2.0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::validationRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("controlText");
    QTest::addColumn<QString>("message");
    QTest::newRow("required field empty") << "" << "1" << "" << "" << "名称必须有一个值";
    // The field is empty, but its control shows text, and that satisfies the required rule with no
    // message.
    QTest::newRow("required field shown by its control") << "" << "1" << "" << "甲" << "";
    QTest::newRow("not a number") << "甲" << "1.2.3" << "" << "" << "单价是错误的数据";
    QTest::newRow("not a date") << "甲" << "" << "2024-02-30" << "" << "日期是错误的数据";
    // Spaces around a number are accepted, and 2024/2/29 is a real leap day, while 2024-02-30 in
    // the row above is refused.
    QTest::newRow("all good") << "甲" << " 7 " << "2024/2/29" << "" << "";
}

void tst_QXQueryEditUnit::validationRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, date);
    QFETCH(QString, controlText);
    QFETCH(QString, message);
    TQXQuery *q = itemQuery();
    auto *edit = new QLineEdit(controlText, form.get());
    TFieldsDataArray columns = q->FieldsData();
    // The NAME entry gets the line edit as its control, and the "shown by its control" row depends
    // on this.
    columns[0].Control = edit;
    q->AddRecord();
    q->FieldByName("NAME")->SetAsString(name);
    q->FieldByName("PRICE")->SetAsString(price);
    q->FieldByName("BILL_DATE")->SetAsString(date);
    if (message.isEmpty()) {
        q->SaveRecord();
        QVERIFY(q->Saved);
    } else {
        env->dialogs().expectWarning(message);
        // Every refusal throws, keeps the record in insert state with Saved false, and leaves only
        // the seed row in the table.
        QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
        QCOMPARE(q->State(), TDataSetState::dsInsert);
        QVERIFY(!q->Saved);
        QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM"), 1.0);
    }
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::refusedDuplicateKey()
{
    TQXQuery *q = itemQuery();
    // With no checks left, only the table's primary key can refuse the repeated ID.
    q->SetCheckData({});
    q->AddRecord();
    q->FieldByName("ID")->SetAsString("240101000000");
    q->FieldByName("NAME")->SetAsString("别的");
    env->dialogs().expectWarning(QStringLiteral("数据库主键重复"));
    // A key clash warns without throwing, so the record stays in insert state for the user to
    // correct.
    q->SaveRecord();
    QVERIFY(!q->Saved);
    QCOMPARE(q->State(), TDataSetState::dsInsert);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM QX_ITEM WHERE ID = '240101000000'"), QStringLiteral("O'Neil"));

    // Keys the window names are no constraint of the table, and still never written over.
    q->CancelRecord();
    // CODE has no constraint in the table; naming it as a key field is enough for I0001 to be
    // refused as a duplicate.
    q->SetKeyFields({"CODE"});
    q->AddRecord();
    q->FieldByName("CODE")->SetAsString("I0001");
    q->FieldByName("NAME")->SetAsString("别的");
    env->dialogs().expectWarning(QStringLiteral("数据库主键重复"));
    q->SaveRecord();
    QVERIFY(!q->Saved);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM"), 1.0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::uniquenessProbeWithApostrophe()
{
    TQXQuery *q = itemQuery();
    q->AddRecord();
    // The probe has to quote the apostrophe to find the seed row; O'Neil is then refused and
    // O'Neil's is not.
    q->FieldByName("NAME")->SetAsString("O'Neil");
    env->dialogs().expectWarning(QStringLiteral("名称重复"));
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
    QX_VERIFY_DIALOGS(*env);
    // After the refusal the record is still being inserted, so the name can be changed and saved
    // again.
    q->FieldByName("NAME")->SetAsString("O'Neil's");
    q->SaveRecord();
    QVERIFY(q->Saved);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM"), 2.0);

    // Editing without changing the probed field does not find the record itself.
    QVERIFY(q->Locate("NAME", {"O'Neil"}));
    // The located row is the seed row itself, whose NAME the probe would find; the save still goes
    // through because that match is the record being edited.
    q->EditRecord();
    q->FieldByName("PRICE")->SetAsString("4");
    q->SaveRecord();
    QVERIFY(q->Saved);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::regeneratePath()
{
    TQXQuery *q = itemQuery();
    q->AddRecord();
    QCOMPARE(q->FieldByName("CODE")->AsString(), QStringLiteral("I0002"));
    q->FieldByName("NAME")->SetAsString("甲");
    // Another window takes the number meanwhile: the save makes the next one and goes on.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_ITEM (ID, CODE, NAME) VALUES ('x1', 'I0002', '乙')"));
    q->SaveRecord();
    QVERIFY(q->Saved);
    QCOMPARE(q->FieldByName("CODE")->AsString(), QStringLiteral("I0003"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT CODE FROM QX_ITEM WHERE NAME = '甲'"), QStringLiteral("I0003"));

    // With NoRegenerate the duplicate is refused.
    TCheckDataArray checks = q->CheckData();
    // checks[1] is the CODE probe; NoRegenerate turns the same clash into a refusal that keeps
    // I0004.
    checks[1].NoRegenerate = true;
    q->AddRecord();
    q->FieldByName("NAME")->SetAsString("丙");
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_ITEM (ID, CODE, NAME) VALUES ('x2', 'I0004', '丁')"));
    env->dialogs().expectWarning(QStringLiteral("编码重复"));
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
    QCOMPARE(q->FieldByName("CODE")->AsString(), QStringLiteral("I0004"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::quietAndProgramChangeSaves()
{
    TQXQuery *q = itemQuery();
    // Quiet mode: no validation and no check.
    q->AddRecord();
    q->FieldByName("NAME")->SetAsString("O'Neil");
    q->FieldByName("PRICE")->SetAsString("abc");
    // Quiet mode skips both the number rule (abc) and the duplicate-name probe, and the save sets
    // QuietMode back to false.
    q->QuietMode = true;
    q->SaveRecord();
    QVERIFY(q->Saved);
    QVERIFY(!q->QuietMode);
    // Program change: only the checks marked AlwaysCheck run.
    TCheckDataArray checks = q->CheckData();
    q->AddRecord();
    q->FieldByName("NAME")->SetAsString("O'Neil");
    q->ProgramChange = true;
    // With ProgramChange set, only probes marked AlwaysCheck run: marked, the name probe refuses;
    // unmarked, the same save passes.
    checks[0].AlwaysCheck = true;
    env->dialogs().expectWarning(QStringLiteral("名称重复"));
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
    checks[0].AlwaysCheck = false;
    q->SaveRecord();
    QVERIFY(q->Saved);
    // Three rows are expected: the seed row, the quiet insert and the program-change insert.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM WHERE NAME = 'O''Neil'"), 3.0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::askInsteadAndCollectedMessages()
{
    TQXQuery *q = itemQuery();
    TCheckDataArray checks = q->CheckData();
    // AskInstead turns the refusal into a question whose text is the message followed by " ?"; No
    // aborts the save, Yes lets it go on.
    checks[0].AskInstead = true;
    checks[0].Message = "名称已经存在,是否继续";
    q->AddRecord();
    q->FieldByName("NAME")->SetAsString("O'Neil");
    env->dialogs().expectQuestion(QStringLiteral("名称已经存在,是否继续 ?"), false);
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
    env->dialogs().expectQuestion(QStringLiteral("名称已经存在,是否继续 ?"), true);
    q->SaveRecord();
    QVERIFY(q->Saved);
    QX_VERIFY_DIALOGS(*env);

    checks[0].AskInstead = false;
    checks[0].Message = "名称重复";
    // While collecting, refusals throw without showing a dialog: only the two earlier questions
    // are counted, and after two refusals with the same message it appears once.
    q->CollectCheckMessages = true;
    for (int i = 0; i < 2; ++i) {
        q->AddRecord();
        q->FieldByName("NAME")->SetAsString("O'Neil");
        QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
        q->CancelRecord();
    }
    QCOMPARE(q->CollectedCheckMessages, QStringLiteral("名称重复"));
    QCOMPARE(env->dialogs().shown().size(), 2);
}

void tst_QXQueryEditUnit::deleteWithDetailsRolledBack()
{
    TQXQuery *bills = newQuery("QX_MASTER", "SELECT * FROM QX_MASTER ORDER BY BILL_ID");
    // DetailTable and KeyValue tell the master's delete to remove the detail rows that share
    // BILL_ID; DetailDError is the prefix of the message shown when that part fails.
    bills->DetailTable = "QX_DETAIL";
    bills->KeyValue = "BILL_ID";
    bills->DetailDError = "单据明细";
    TQXQuery *lines = newQuery("QX_DETAIL", "SELECT * FROM QX_DETAIL WHERE BILL_ID = 'B1'");
    bills->QyDetail = lines;
    bills->OpenQuery();
    lines->OpenQuery();

    // The bill's row cannot go: its lines stay too.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER NO_BILL BEFORE DELETE ON QX_MASTER BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    env->dialogs().expectWarning(QStringLiteral("数据删除过程发生错误"));
    QVERIFY_THROWS_EXCEPTION(EQXAbort, bills->DeleteRecord());
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_DETAIL WHERE BILL_ID = 'B1'"), 2.0);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MASTER"), 2.0);
    QCOMPARE(bills->RecordCount(), 2);
    QCOMPARE(bills->FieldByName("BILL_ID")->AsString(), QStringLiteral("B1"));
    QVERIFY(!bills->Saved);
    // After the failed delete the bills stay on B1 with Saved false, and the detail query is left
    // closed.
    QVERIFY(!lines->Active());

    // The lines cannot go: the message names them.
    QVERIFY(ExecSql(QXDatabaseName, "DROP TRIGGER NO_BILL"));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER NO_LINE BEFORE DELETE ON QX_DETAIL BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    bills->NoDeleteConfirm = true;
    // The warning starts with DetailDError, so the user can tell that the lines failed and not the
    // bill.
    env->dialogs().expectWarning(QStringLiteral("单据明细删除过程发生错误"));
    QVERIFY_THROWS_EXCEPTION(EQXAbort, bills->DeleteRecord());
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MASTER"), 2.0);
    QCOMPARE(bills->RecordCount(), 2);

    // No to the question: nothing happens.
    QVERIFY(ExecSql(QXDatabaseName, "DROP TRIGGER NO_LINE"));
    // The question is expected again even though NoDeleteConfirm was set, so that flag does not
    // last past the delete that used it.
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), false);
    QVERIFY_THROWS_EXCEPTION(EQXAbort, bills->DeleteRecord());
    QCOMPARE(bills->RecordCount(), 2);

    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    bills->DeleteRecord();
    QVERIFY(bills->Saved);
    // B1 and both its lines are gone, B2's single line remains, and the bills query moves on to
    // B2.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_DETAIL"), 1.0);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MASTER"), 1.0);
    QCOMPARE(bills->RecordCount(), 1);
    QCOMPARE(bills->FieldByName("BILL_ID")->AsString(), QStringLiteral("B2"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::cancelRestoresOldValues()
{
    TQXQuery *q = itemQuery();
    q->EditRecord();
    q->FieldByName("NAME")->SetAsString("临时");
    q->FieldByName("PRICE")->SetAsString("99");
    q->QuietMode = true;
    // Cancel sets QuietMode back to false and puts back the loaded values, including EDIT_NAME,
    // which the edit had filled.
    q->CancelRecord();
    QVERIFY(!q->QuietMode);
    QCOMPARE(q->State(), TDataSetState::dsBrowse);
    QCOMPARE(q->FieldByName("NAME")->AsString(), QStringLiteral("O'Neil"));
    QCOMPARE(q->FieldByName("PRICE")->AsString(), QStringLiteral("3"));
    QCOMPARE(q->FieldByName("EDIT_NAME")->AsString(), QString());
    // An added record that is then cancelled is dropped, so the count stays at one row and the
    // seed row is unchanged.
    q->AddRecord();
    q->CancelRecord();
    QCOMPARE(q->RecordCount(), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM WHERE NAME = 'O''Neil' AND PRICE = 3"), 1.0);
}

void tst_QXQueryEditUnit::editOnEmptyDatasetStartsANewRecord()
{
    // 编辑 of an empty list starts a new record: the edit values are written, the generated ones are not.
    TQXQuery *q = itemQuery();
    q->SetSQL(QStringLiteral("SELECT * FROM QX_ITEM WHERE ID = 'none'"));
    q->InsertAutoFill = true;
    q->OpenQuery();
    // On an empty dataset, save and delete both abort, with no dialog expected.
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->DeleteRecord());
    // EditRecord on no rows starts an insert; InsertAutoFill is on, yet ID and CODE stay empty
    // while EDIT_NAME gets its edit value.
    q->EditRecord();
    QCOMPARE(q->State(), TDataSetState::dsInsert);
    QCOMPARE(q->RecordCount(), 1);
    QCOMPARE(q->FieldByName("EDIT_NAME")->AsString(), QStringLiteral("操作员"));
    QCOMPARE(q->FieldByName("ID")->AsString(), QString());
    QCOMPARE(q->FieldByName("CODE")->AsString(), QString());
    q->CancelRecord();
    QCOMPARE(q->State(), TDataSetState::dsBrowse);
    QCOMPARE(q->RecordCount(), 0);

    // Saved, it is a new row of its own (the uniqueness check treats it as new).
    q->EditRecord();
    q->FieldByName("ID")->SetAsString("240101000009");
    q->FieldByName("NAME")->SetAsString("新项");
    q->SaveRecord();
    QCOMPARE(q->State(), TDataSetState::dsBrowse);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM WHERE ID = '240101000009' AND NAME = '新项' AND EDIT_NAME = '操作员'"), 1.0);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM"), 2.0);

    // A detail query under an empty master starts nothing: the rule of adding says why.
    TQXQuery *master = newQuery("QX_MASTER", "SELECT * FROM QX_MASTER WHERE BILL_ID = 'none'");
    master->OpenQuery();
    TQXQuery *lines = newQuery("QX_DETAIL", "SELECT * FROM QX_DETAIL WHERE BILL_ID = 'none'");
    lines->QyMaster = master;
    lines->OpenQuery();
    env->dialogs().expectWarning(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
    // This is the same refusal that adding raises under an empty master, and it leaves the lines
    // browsing with no row.
    QVERIFY_THROWS_EXCEPTION(EQXAbort, lines->EditRecord());
    QCOMPARE(lines->State(), TDataSetState::dsBrowse);
    QCOMPARE(lines->RecordCount(), 0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::rowDeletedMeanwhile()
{
    TQXQuery *q = itemQuery();
    q->EditRecord();
    q->FieldByName("PRICE")->SetAsString("8");
    // The row under edit is deleted from outside; the save must neither update nothing silently
    // nor insert the row again.
    QVERIFY(ExecSql(QXDatabaseName, "DELETE FROM QX_ITEM"));
    env->dialogs().expectWarning(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    // The warning comes without a throw, so the record stays in edit state with Saved false and
    // the table stays empty.
    q->SaveRecord();
    QVERIFY(!q->Saved);
    QCOMPARE(q->State(), TDataSetState::dsEdit);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM"), 0.0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::setRecordStatusIgnoresRules()
{
    TQXQuery *bills = newQuery("QX_MASTER", "SELECT * FROM QX_MASTER WHERE BILL_ID = 'B2'");
    bills->ActiveStatus = true;
    bills->SetStatusEditValue(QStringLiteral("未结账"));
    bills->OperatorName = "张三";
    bills->WorkDateText = "2024-05-01";
    bills->OpenQuery();
    // B2's status is not in the edit list, yet SetRecordStatus still writes the new status,
    // OperatorName into VERIFY_NAME and WorkDateText into VERIFY_DATE, with no dialog.
    bills->SetRecordStatus(QStringLiteral("未结账"));
    QVERIFY(bills->Saved);
    QVERIFY(!bills->QuietMode);
    QCOMPARE(bills->State(), TDataSetState::dsBrowse);
    QCOMPARE(GetSqlRow(QXDatabaseName, "SELECT STATUS, VERIFY_NAME, VERIFY_DATE FROM QX_MASTER WHERE BILL_ID = 'B2'"),
             QVariant(QVariantList{"未结账", "张三", "2024-05-01"}));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::deferredNewBill()
{
    TQXQuery *bills = newQuery("QX_MASTER");
    TInsertData id;
    id.FieldName = "BILL_ID";
    // Kind A takes the key straight from Value, so the new bill is B9.
    id.Kind = "A";
    id.Value = "B9";
    bills->SetInsertData({id});
    TEditData edit;
    edit.FieldName = "NAME";
    edit.Value = "编辑过";
    bills->SetEditData({edit});
    bills->OpenQuery();

    bills->ProgramChange = true;
    bills->QuietMode = true;
    bills->AddRecord();
    // DeferApply makes SaveRecord report Saved without writing: B9 is not yet in the table, and
    // the save clears DeferApply, QuietMode and ProgramChange.
    bills->DeferApply = true;
    bills->AppendIfMissing = true;
    bills->SaveRecord();
    QVERIFY(bills->Saved);
    QVERIFY(!bills->DeferApply && !bills->QuietMode && !bills->ProgramChange);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MASTER WHERE BILL_ID = 'B9'"), 0.0);
    // With NotEdit set, EditRecord leaves NAME null although the edit data names it, and it clears
    // NotEdit.
    bills->NotEdit = true;
    bills->EditRecord();
    QVERIFY(!bills->NotEdit);
    QVERIFY(bills->FieldByName("NAME")->IsNull());
    bills->FieldByName("STATUS")->SetAsString("未结账");
    // AppendIfMissing makes this save insert B9, which is missing from the table, and the save
    // clears the flag.
    bills->SaveRecord();
    QVERIFY(bills->Saved);
    QVERIFY(!bills->AppendIfMissing);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT STATUS FROM QX_MASTER WHERE BILL_ID = 'B9'"), QStringLiteral("未结账"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::addWhileEditingKeepsTheChange()
{
    TQXQuery *q = itemQuery();
    q->EditRecord();
    q->FieldByName("NAME")->SetAsString("changed");
    // Adding while a change is pending shows an error and throws, with the edit state and the
    // changed NAME kept.
    env->dialogs().expectError(QString());
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->AddRecord());
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(q->State(), TDataSetState::dsEdit);
    QCOMPARE(q->FieldByName("NAME")->AsString(), QStringLiteral("changed"));
    q->SaveRecord();
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM QX_ITEM"), QStringLiteral("changed"));
}

void tst_QXQueryEditUnit::fullSerialAtSaveKeepsTheRecord()
{
    TQXQuery *q = itemQuery();
    q->AddRecord();
    q->FieldByName("NAME")->SetAsString("甲");
    // Meanwhile the number is taken and the serial is full: the save is refused, the record stays.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_ITEM (ID, CODE, NAME) VALUES ('x1', 'I0002', '乙'), ('x2', 'I9999', '丙')"));
    // Two warnings are expected in order: the first for the CODE caption, then the probe's
    // duplicate message; the record stays in insert state with its NAME.
    env->dialogs().expectWarning(QStringLiteral("编码"));
    env->dialogs().expectWarning(QStringLiteral("编码重复"));
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(q->State(), TDataSetState::dsInsert);
    QCOMPARE(q->FieldByName("NAME")->AsString(), QStringLiteral("甲"));
}

void tst_QXQueryEditUnit::unverifiedInsertIsRolledBack()
{
    // This table has only an integer primary key and NAME, and the query gets no fields or insert
    // data of its own.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_ROWID (ID INTEGER PRIMARY KEY, NAME TEXT)"));
    TQXQuery *q = newQuery(QStringLiteral("QX_ROWID"));
    q->OpenQuery();
    q->AddRecord();
    q->FieldByName("NAME")->SetAsString("x");
    env->dialogs().expectWarning(QStringLiteral("数据保存过程发生错误"));
    // The save may throw or return, so both are accepted; either way it must warn, leave Saved
    // false and roll its insert back to zero rows.
    try {
        q->SaveRecord();
    } catch (const EQXAbort &) {
    }
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(!q->Saved);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ROWID"), 0.0);
}

void tst_QXQueryEditUnit::numberProbeOnTextColumn()
{
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_CODE (ID TEXT PRIMARY KEY, NO TEXT)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_CODE VALUES ('a', '1')"));
    TQXQuery *q = newQuery(QStringLiteral("QX_CODE"));
    TCheckData unique;
    unique.FieldName = "NO";
    unique.ProbeSql = "SELECT NO FROM QX_CODE WHERE ";
    unique.Fields[0].FieldName = "NO";
    unique.Fields[0].ColumnName = "NO";
    // Kind N compares the value as a number against a TEXT column holding '1'; the probe must
    // still find it and refuse.
    unique.Fields[0].Kind = "N";
    unique.MustBeAbsent = true;
    unique.Message = "号码重复";
    q->SetCheckData({unique});
    q->OpenQuery();
    q->AddRecord();
    q->FieldByName("ID")->SetAsString("b");
    q->FieldByName("NO")->SetAsString("1");
    env->dialogs().expectWarning(QStringLiteral("号码重复"));
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_CODE"), 1.0);
}

void tst_QXQueryEditUnit::editedRecordKeepsItsNumbers()
{
    // Values generated at save belong to new records only: an edited record keeps its key and code.
    TQXClock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(8, 0, 0)));
    TQXQuery *q = itemQuery();
    // InsertValuesOnSave generates values at save, but only for new records: with the clock at
    // 2024-06-01 08:00 the edit must not turn the ID into 240601080000 or the code into I0002.
    q->InsertValuesOnSave = true;
    QVERIFY(q->Locate("ID", {"240101000000"}));
    q->EditRecord();
    q->FieldByName("NAME")->SetAsString("改名");
    q->SaveRecord();
    QVERIFY(q->Saved);
    QCOMPARE(GetSqlRow(QXDatabaseName, "SELECT ID, CODE, NAME FROM QX_ITEM"),
             QVariant(QVariantList{"240101000000", "I0001", "改名"}));
    QCOMPARE(q->FieldByName("ID")->AsString(), QStringLiteral("240101000000"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::editToATakenNameIsRefused()
{
    // The probed column is not the key: the uniqueness check alone stops the edit, with its own message.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_ITEM (ID, CODE, NAME) VALUES ('x1', 'I0002', '乙')"));
    TQXQuery *q = itemQuery();
    QVERIFY(q->Locate("ID", {"x1"}));
    q->EditRecord();
    // The new NAME belongs to the seed row, so the probe refuses; neither NAME nor CODE of x1
    // changes, and the record stays in edit state.
    q->FieldByName("NAME")->SetAsString("O'Neil");
    env->dialogs().expectWarning(QStringLiteral("名称重复"));
    QVERIFY_THROWS_EXCEPTION(EQXAbort, q->SaveRecord());
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(q->State(), TDataSetState::dsEdit);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM QX_ITEM WHERE ID = 'x1'"), QStringLiteral("乙"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT CODE FROM QX_ITEM WHERE ID = 'x1'"), QStringLiteral("I0002"));
}

void tst_QXQueryEditUnit::timeStampCheckedAgainstTheTable()
{
    // The stored stamp is not among the loaded rows: the table itself must be asked.
    TQXClock::setFixed(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)));
    // The filter loads no rows, so only asking the table can show that the stamp is taken; the
    // next free one is 240101000001.
    TQXQuery *q = newQuery(QStringLiteral("QX_ITEM"), QStringLiteral("SELECT * FROM QX_ITEM WHERE NAME = '无'"));
    q->AddField(QStringLiteral("ID"), TQXFieldType::ftString, 12);
    q->AddField(QStringLiteral("NAME"), TQXFieldType::ftString, 20);
    TInsertData id;
    id.FieldName = "ID";
    id.Kind = "T";
    q->SetInsertData({id});
    q->OpenQuery();
    QCOMPARE(q->RecordCount(), 0);
    q->AddRecord();
    QCOMPARE(q->FieldByName("ID")->AsString(), QStringLiteral("240101000001"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXQueryEditUnit::counterMaximumLeavesRoomForThePrefix()
{
    // CODE holds 5 characters; with the prefix "AB" three digits are left, so 999 is the last number.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_ITEM (ID, CODE, NAME) VALUES ('x1', '999', '乙')"));
    TQXQuery *q = newQuery(QStringLiteral("QX_ITEM"));
    q->AddField(QStringLiteral("ID"), TQXFieldType::ftString, 12);
    q->AddField(QStringLiteral("CODE"), TQXFieldType::ftString, 5);
    TInsertData code;
    code.FieldName = "CODE";
    code.Caption = "编码";
    code.Kind = "C";
    code.Prefix = "AB";
    // Condition limits the counter to the x1 row, so 999 is the highest code found.
    code.Condition = "ID = 'x1'";
    q->SetInsertData({code});
    q->OpenQuery();
    // Running out of numbers warns, then reports an insert error; the add may throw, and
    // afterwards the dataset is browsing again with no AB code written.
    env->dialogs().expectWarning(QStringLiteral("编码字段的编号已用完"));
    env->dialogs().expectError(QStringLiteral("数据插入错误"));
    try {
        q->AddRecord();
    } catch (const EQXAbort &) {
    }
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(q->State(), TDataSetState::dsBrowse);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_ITEM WHERE CODE LIKE 'AB%'"), 0.0);
}

QTEST_MAIN(tst_QXQueryEditUnit)
#include "tst_QXQueryEditUnit.moc"
