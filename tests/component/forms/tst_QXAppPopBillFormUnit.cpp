// The bill window base over fixture tables: the walk through new bill, lines, save, edit, cancel and the two
// kinds of delete; a cancelled new bill; a failed line save; the refusal without rights; the keys.
#include "QXAppPopBillFormUnit.h"
#include "QXClockUnit.h"
#include "QXDataSourceUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "SelectItemQueryFormUnit.h"

#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// These are copied into the form's members of the same names in FormShow. The delete question
// 是否删除该收费单据 expected in billWalk contains BillName.
const QString BillName = QStringLiteral("收费单据");
const QString LineName = QStringLiteral("收费明细");

// Creates one bill, B001 (note 旧单), with a single line 挂号费. The && chain stops at the first
// statement that fails.
bool createTables()
{
    return ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_TEST_BILL (BILL_ID TEXT PRIMARY KEY, NOTE TEXT)"))
        && ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_TEST_LINE (BILL_ID TEXT, LINE_NO INTEGER, ITEM_NAME "
                                                  "TEXT, AMOUNT REAL, PRIMARY KEY (BILL_ID, LINE_NO))"))
        && ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_TEST_BILL VALUES ('B001', '旧单')"))
        && ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_TEST_LINE VALUES ('B001', 1, '挂号费', 5)"));
}

int count(const QString &sql)
{
    return static_cast<int>(GetSqlNumber(QXDatabaseName, sql));
}

int bills() { return count(QStringLiteral("SELECT COUNT(*) FROM QX_TEST_BILL")); }
// The bill id is bound as a parameter, so any id can be passed without quoting.
int linesOf(const QString &bill)
{
    return static_cast<int>(
        GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM QX_TEST_LINE WHERE BILL_ID = ?"), {bill}));
}

/// A bill window as the derived windows build it: a line query, its generated values and its checks.
class TTestBillForm : public TQXAppPopBillForm
{
public:
    // Lines is a child of the form and selects one bill's lines through the :BILL_ID parameter.
    // FollowBill fills that parameter in from the opener's query.
    explicit TTestBillForm(QWidget *owner = nullptr) : TQXAppPopBillForm(owner)
    {
        setWindowTitle(QStringLiteral("收费单据录入编辑"));
        Lines = new TQXQuery(this);
        Lines->setObjectName(QStringLiteral("Lines"));
        Lines->SetTableName(QStringLiteral("QX_TEST_LINE"));
        Lines->SetSQL(QStringLiteral("SELECT * FROM QX_TEST_LINE WHERE BILL_ID = :BILL_ID ORDER BY LINE_NO"));
    }

    TQXQuery *Lines;
    // Counts completed FormShow calls. refusesToOpenWithoutRights checks that it stays 0.
    int Shows = 0;

    /// Reopens the lines of the opener's current bill.
    void FollowBill()
    {
        // Nothing is reopened while a line is being edited, because reopening would throw away
        // what was typed. Nothing happens either until the opener's query is set and open.
        if (Lines->IsEditing() || !MasterDataSet || !MasterDataSet->Active())
            return;
        // An empty bill list binds a null id, so Lines opens with no rows. The query is closed and
        // opened again so the new parameter takes effect.
        Lines->SetParam(QStringLiteral("BILL_ID"), MasterDataSet->IsEmpty() ? QString() : MasterDataSet->FieldByName(QStringLiteral("BILL_ID"))->AsString());
        Lines->CloseQuery();
        Lines->OpenQuery();
    }

protected:
    void FormCreate() override
    {
        // The required ITEM_NAME field is appended after the base class has filled FieldsData. Its
        // caption 项目名称 is the text that addLineRules expects in the validation warning.
        TQXAppPopBillForm::FormCreate();
        TFieldsData name;
        name.FieldName = QStringLiteral("ITEM_NAME");
        name.Caption = QStringLiteral("项目名称");
        name.Required = true;
        FieldsData.append(name);
        Lines->SetFieldsData(FieldsData);
    }
    void FormShow() override
    {
        // BillName, LineName and DetailQuery are set before the base FormShow so they are in place
        // when it runs.
        BillName = ::BillName;
        LineName = ::LineName;
        DetailQuery = Lines;
        TQXAppPopBillForm::FormShow();
        ++Shows;
        PrepareQuery(Lines);
        // The BILL_ID of a new line is taken from the BILL_ID field of the master query; billWalk
        // checks that the new line holds the new bill's id. LINE_NO is given kind "C" and no
        // value.
        TInsertData bill;
        bill.FieldName = QStringLiteral("BILL_ID");
        bill.Kind = QStringLiteral("B");
        bill.Value = QStringLiteral("BILL_ID");
        bill.DataSet = MasterDataSet.data();
        TInsertData line;
        line.FieldName = QStringLiteral("LINE_NO");
        line.Kind = QStringLiteral("C");
        InsertData = {bill, line};
        Lines->SetInsertData(InsertData);
        // Opens the lines of the bill that is current when the window is shown. billWalk expects
        // B001's one line.
        FollowBill();
    }
    void button_cancelClick() override
    {
        TQXAppPopBillForm::button_cancelClick();
        // The base cancel closes Lines when it drops a new bill. Reopening them for the bill now
        // current is what gives cancelledNewBillLeavesNoHeader its one line again.
        if (!Lines->Active()) // closed when a new bill was dropped
            FollowBill();
    }
};

/// The opener's query of the bills, as a bill list sets it up.
struct TOpener
{
    // Members are built in declaration order, so window exists before Bills is created as its
    // child. The window deletes Bills and Form when it is destroyed. The callbacks below capture
    // this, so a TOpener must stay where it was built.
    QWidget window;
    TQXQuery *Bills = new TQXQuery(&window);
    TTestBillForm *Form = nullptr;

    TOpener()
    {
        Bills->setObjectName(QStringLiteral("Bills"));
        Bills->SetTableName(QStringLiteral("QX_TEST_BILL"));
        Bills->SetSQL(QStringLiteral("SELECT * FROM QX_TEST_BILL ORDER BY BILL_ID"));
        // Links bills to their lines by BILL_ID. A new bill id has kind "T" and prefix "B";
        // billWalk expects an id that starts with B and is not B001.
        Bills->DetailTable = QStringLiteral("QX_TEST_LINE");
        Bills->KeyValue = QStringLiteral("BILL_ID");
        TInsertData id;
        id.FieldName = QStringLiteral("BILL_ID");
        id.Kind = QStringLiteral("T");
        id.Prefix = QStringLiteral("B");
        Bills->SetInsertData({id});
        Bills->OpenQuery();
        Form = QXCreateForm<TTestBillForm>(&window);
        Bills->QyDetail = Form->Lines;
        // Moving through the bills, or adding one, reopens the form's lines for the current bill.
        Bills->AfterScroll = [this](TQXQuery *) { Form->FollowBill(); };
        Bills->AfterInsert = [this](TQXQuery *) { Form->FollowBill(); };
        Form->MasterDataSet = Bills;
    }

    QString bill() const { return Bills->FieldByName(QStringLiteral("BILL_ID"))->AsString(); }
    // Sends the key to the form. The tests use F3 for 新单, F5 for 增行, F6 for 编辑, F7 for 删除, F8 for
    // 保存 and F9 for 取消.
    void key(Qt::Key k) { QTest::keyClick(Form, k); }
    void typeLine(const QString &item, double amount)
    {
        // Writes straight into the current line's fields, without going through the grid or an
        // editor.
        Form->Lines->FieldByName(QStringLiteral("ITEM_NAME"))->SetAsString(item);
        Form->Lines->FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(amount);
    }
};

// Only AddRight and BrowseRight are set; every other field keeps the TProgramRights default.
TProgramRights addRight()
{
    TProgramRights r;
    r.AddRight = true;
    r.BrowseRight = true;
    return r;
}

// A choice of 0 closes the selection window without choosing. A choice n of 1 or more checks radio
// button n - 1 and presses OK. For example, 2 checks button 1, which in billWalk deletes the whole
// bill.
void expectChoice(TQXTestEnvironment &env, int choice)
{
    env.dialogs().expectDialog(QStringLiteral("SelectItemQueryForm"), [choice](QDialog *d) {
        auto *f = qobject_cast<TSelectItemQueryForm *>(d);
        f->show();
        if (choice == 0) {
            QTest::mouseClick(f->Button_Close, Qt::LeftButton);
        } else {
            f->RadioGroup->Button(choice - 1)->setChecked(true);
            QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        }
        return f->result();
    });
}

} // namespace

class tst_QXAppPopBillFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void billWalk();
    void cancelledNewBillLeavesNoHeader();
    void newBillKeepsUnsavedInput_data();
    void newBillKeepsUnsavedInput();
    void failedNewBillLeavesTheBillsAsTheyWere();
    void failedLineSave_data();
    void failedLineSave();
    void failedSaveOfAnEditedBill_data();
    void failedSaveOfAnEditedBill();
    void addLineRules();
    void refusesToOpenWithoutRights();
    void rightsFromTheOpenerOnly();
    void stepsThroughBills();
};

// Runs before every test function, so anything read from TQXClock gets the same time on every run.
void tst_QXAppPopBillFormUnit::init()
{
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0)));
}

void tst_QXAppPopBillFormUnit::billWalk()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0)));
    QVERIFY(createTables());
    TOpener o;
    o.Form->SetRights(addRight());
    o.Form->show();
    QCOMPARE(o.Form->Lines->RecordCount(), 1);
    // The grid shows the window's lines.
    QCOMPARE(o.Form->DBGrid->DataSet(), o.Form->Lines);
    QCOMPARE(o.Form->DBGrid->model()->rowCount(), 1);

    // 新单 (F3, not OK): a header in the cache, editable, and its first line.
    o.key(Qt::Key_F3);
    QVERIFY(o.Form->isVisible());
    QVERIFY(o.Form->NewBill);
    QCOMPARE(o.Bills->State(), TDataSetState::dsEdit);
    QCOMPARE(o.Bills->RecordCount(), 2);
    const QString newBill = o.bill();
    QVERIFY(newBill.startsWith(QLatin1Char('B')) && newBill != QLatin1String("B001"));
    QCOMPARE(bills(), 1);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsInsert);
    QCOMPARE(o.Form->Lines->FieldByName(QStringLiteral("BILL_ID"))->AsString(), newBill);
    QVERIFY(o.Form->button_save->isEnabled());
    QVERIFY(!o.Form->button_add->isEnabled());
    QVERIFY(!o.Form->Button_New->isEnabled());

    // 增行 on a line that holds a value: header and line are written, one new line appended.
    o.typeLine(QStringLiteral("化验费"), 30);
    o.Form->button_add->setEnabled(true); // a line editor's own add, as the bill window binds it
    // Writes the header and then the filled line, clears NewBill and appends another line in
    // insert state. The grid is disabled while that line is edited.
    o.Form->button_add->click();
    QCOMPARE(bills(), 2);
    QCOMPARE(linesOf(newBill), 1);
    QVERIFY(!o.Form->NewBill);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsInsert);
    QCOMPARE(o.Form->Lines->RecordCount(), 2);
    QCOMPARE(o.Form->DBGrid->model()->rowCount(), 2);
    QVERIFY(!o.Form->DBGrid->isEnabled()); // no moving off a line being edited

    // 保存 writes the second line.
    o.typeLine(QStringLiteral("药费"), 12.5);
    o.key(Qt::Key_F8);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsBrowse);
    QCOMPARE(o.Bills->State(), TDataSetState::dsBrowse);
    QCOMPARE(linesOf(newBill), 2);
    QVERIFY(o.Form->DBGrid->isEnabled());
    // RecNo counts from 1 and grid rows from 0, so RecNo 2 matches row 1.
    QCOMPARE(o.Form->DBGrid->currentIndex().row(), o.Form->Lines->RecNo() - 1);
    QVERIFY(o.Form->button_add->isEnabled());

    // 编辑 then 取消: header and current line edited, nothing written, values back.
    o.key(Qt::Key_F6);
    QCOMPARE(o.Bills->State(), TDataSetState::dsEdit);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsEdit);
    o.Bills->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("改过"));
    o.typeLine(QStringLiteral("改过"), 99);
    o.key(Qt::Key_F9);
    QCOMPARE(o.Bills->State(), TDataSetState::dsBrowse);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsBrowse);
    QCOMPARE(o.Form->Lines->FieldByName(QStringLiteral("ITEM_NAME"))->AsString(), QStringLiteral("药费"));
    // The new bill's NOTE was never set, so after the cancel it reads back empty.
    QCOMPARE(o.Bills->FieldByName(QStringLiteral("NOTE"))->AsString(), QString());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM QX_TEST_LINE WHERE ITEM_NAME = '改过'")), 0);

    // 删除 with lines: the two-choice window; the first choice deletes the current line without a question.
    expectChoice(env, 1);
    o.key(Qt::Key_F7);
    QCOMPARE(linesOf(newBill), 1);
    QCOMPARE(o.Form->Lines->RecordCount(), 1);
    // Closed without a choice: nothing.
    expectChoice(env, 0);
    o.key(Qt::Key_F7);
    QCOMPARE(linesOf(newBill), 1);
    // The second choice deletes the bill with its lines.
    expectChoice(env, 2);
    o.key(Qt::Key_F7);
    QCOMPARE(bills(), 1);
    QCOMPARE(linesOf(newBill), 0);
    QCOMPARE(o.bill(), QStringLiteral("B001"));

    // The only line deleted, the bill itself is asked for.
    expectChoice(env, 1);
    o.key(Qt::Key_F7);
    QCOMPARE(linesOf(QStringLiteral("B001")), 0);
    // B001 has no lines left, so delete asks a yes/no question instead of showing the choice
    // window. The first answer is no and keeps the bill; the second is yes and deletes it.
    env.dialogs().expectQuestion(QStringLiteral("是否删除该收费单据"), false);
    o.key(Qt::Key_F7);
    QCOMPARE(bills(), 1);
    env.dialogs().expectQuestion(QStringLiteral("是否删除该收费单据"), true);
    o.key(Qt::Key_F7);
    QCOMPARE(bills(), 0);
    QX_VERIFY_DIALOGS(env);
}

// Cancelling a new bill takes its header out of the cache and moves back to B001. The typed line
// is never written. The later edit of B001 updates its row, and the bill count stays 1.
void tst_QXAppPopBillFormUnit::cancelledNewBillLeavesNoHeader()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(createTables());
    TOpener o;
    o.Form->SetRights(addRight());
    o.Form->show();
    o.key(Qt::Key_F3);
    o.typeLine(QStringLiteral("化验费"), 30); // typed but never saved
    o.key(Qt::Key_F9);
    QVERIFY(!o.Form->NewBill);
    QCOMPARE(o.Bills->RecordCount(), 1);
    QCOMPARE(o.Bills->State(), TDataSetState::dsBrowse);
    QCOMPARE(o.bill(), QStringLiteral("B001")); // back on the bill shown before 新单
    QCOMPARE(bills(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM QX_TEST_LINE")), 1);
    QCOMPARE(o.Form->Lines->RecordCount(), 1);

    // The bill shown next saves its edits as usual: nothing of the dropped header is left to append.
    o.key(Qt::Key_F6);
    o.Bills->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("新备注"));
    o.key(Qt::Key_F8);
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT NOTE FROM QX_TEST_BILL WHERE BILL_ID = 'B001'")),
             QStringLiteral("新备注"));
    QCOMPARE(bills(), 1);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXAppPopBillFormUnit::newBillKeepsUnsavedInput_data()
{
    QTest::addColumn<bool>("lineToo");
    QTest::newRow("header and line being edited") << true;
    QTest::newRow("header alone being edited") << false;
}

void tst_QXAppPopBillFormUnit::newBillKeepsUnsavedInput()
{
    QFETCH(bool, lineToo);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(createTables());
    TOpener o;
    o.Form->SetRights(addRight());
    o.Form->show();
    if (lineToo) {
        o.key(Qt::Key_F6);
        o.typeLine(QStringLiteral("改过"), 99);
        QVERIFY(!o.Form->Button_New->isEnabled());
    } else {
        o.Bills->EditRecord(); // a derived window's header-only edit
    }
    o.Bills->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("改过"));
    // The button is enabled by hand to reach the handler, which a derived window's own button
    // could do. The handler leaves the edit as it was: no new bill is made, the typed values stay,
    // and the query's QuietMode and ProgramChange flags end up off.
    o.Form->Button_New->setEnabled(true);
    o.Form->Button_New->click();
    QVERIFY(!o.Form->NewBill);
    QCOMPARE(o.Bills->RecordCount(), 1);
    QCOMPARE(o.Bills->State(), TDataSetState::dsEdit);
    QCOMPARE(o.Bills->FieldByName(QStringLiteral("NOTE"))->AsString(), QStringLiteral("改过"));
    QCOMPARE(o.Form->Lines->State(), lineToo ? TDataSetState::dsEdit : TDataSetState::dsBrowse);
    QCOMPARE(o.Form->Lines->FieldByName(QStringLiteral("ITEM_NAME"))->AsString(),
             lineToo ? QStringLiteral("改过") : QStringLiteral("挂号费"));
    QVERIFY(!o.Bills->QuietMode && !o.Bills->ProgramChange);
    QX_VERIFY_DIALOGS(env);
}

// The opener's BeforeInsert aborts 新单. The settled status then still blocks 编辑, with the 的记录不能编辑
// warning, which shows the status check is in force after the failed attempt. The query's
// DeferApply and AppendIfMissing flags end up off.
void tst_QXAppPopBillFormUnit::failedNewBillLeavesTheBillsAsTheyWere()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(createTables());
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("ALTER TABLE QX_TEST_BILL ADD COLUMN STATUS TEXT")));
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("UPDATE QX_TEST_BILL SET STATUS = '已结账'")));
    TOpener o;
    o.Bills->CloseQuery();
    o.Bills->OpenQuery();
    // With the status check on, only rows whose STATUS equals the edit value 未结账 may be edited.
    // Every row was set to 已结账.
    o.Bills->ActiveStatus = true;
    o.Bills->SetStatusEditValue(QStringLiteral("未结账"));
    o.Bills->BeforeInsert = [](TQXQuery *) { Abort(); }; // the opener refuses before anything is appended
    o.Form->SetRights(addRight());
    o.Form->show();
    o.key(Qt::Key_F3);
    QVERIFY(!o.Form->NewBill);
    QCOMPARE(o.Bills->RecordCount(), 1);
    QCOMPARE(o.Bills->State(), TDataSetState::dsBrowse);
    // The opener's query is not left in its quiet mode: a settled bill still refuses editing.
    env.dialogs().expectWarning(QStringLiteral("的记录不能编辑"));
    o.key(Qt::Key_F6);
    QCOMPARE(o.Bills->State(), TDataSetState::dsBrowse);
    QVERIFY(!o.Bills->DeferApply && !o.Bills->AppendIfMissing);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXAppPopBillFormUnit::failedLineSave_data()
{
    // atCommit picks where the line insert fails: when the statement runs, or only at commit.
    // retry picks whether the second step saves again or cancels.
    QTest::addColumn<bool>("atCommit");
    QTest::addColumn<bool>("retry");
    QTest::newRow("line refused, then cancel removes the header") << false << false;
    QTest::newRow("line refused, then saving again writes both") << false << true;
    QTest::newRow("commit refused, then saving again writes both") << true << true;
}

void tst_QXAppPopBillFormUnit::failedLineSave()
{
    QFETCH(bool, atCommit);
    QFETCH(bool, retry);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(createTables());
    if (atCommit) {
        // A deferred foreign key that fails only when the transaction commits.
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("PRAGMA foreign_keys = ON")));
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_TEST_PARENT (ID TEXT PRIMARY KEY)")));
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_TEST_CHILD (ID TEXT REFERENCES QX_TEST_PARENT "
                                                       "(ID) DEFERRABLE INITIALLY DEFERRED)")));
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TRIGGER NO_LINES AFTER INSERT ON QX_TEST_LINE "
                                                       "BEGIN INSERT INTO QX_TEST_CHILD VALUES ('none'); END")));
    } else {
        // The BEFORE INSERT trigger refuses every line statement, so the save fails at the line
        // itself.
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TRIGGER NO_LINES BEFORE INSERT ON QX_TEST_LINE "
                                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    TOpener o;
    o.Form->SetRights(addRight());
    o.Form->show();
    o.key(Qt::Key_F3);
    const QString newBill = o.bill();
    o.typeLine(QStringLiteral("化验费"), 30);
    env.dialogs().expectWarning(QString());
    o.key(Qt::Key_F8);
    // Nothing reached the tables; the header is the editable cached header again, the line waits for correction.
    QCOMPARE(bills(), 1);
    QVERIFY(o.Form->NewBill);
    QCOMPARE(o.Bills->State(), TDataSetState::dsEdit);
    QCOMPARE(o.bill(), newBill);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsInsert);
    QCOMPARE(o.Form->Lines->FieldByName(QStringLiteral("ITEM_NAME"))->AsString(), QStringLiteral("化验费"));
    QCOMPARE(linesOf(newBill), 0);
    QVERIFY(o.Form->button_save->isEnabled());
    QVERIFY(o.Form->button_cancel->isEnabled());
    QVERIFY(!o.Form->button_add->isEnabled());
    QVERIFY(!o.Form->button_delete->isEnabled());

    if (retry) {
        // With the trigger dropped, the second save writes the header and the line together.
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("DROP TRIGGER NO_LINES")));
        o.key(Qt::Key_F8);
        QCOMPARE(bills(), 2);
        QCOMPARE(linesOf(newBill), 1);
        QVERIFY(!o.Form->NewBill);
    } else {
        o.key(Qt::Key_F9);
        QCOMPARE(o.Bills->RecordCount(), 1);
        QCOMPARE(o.bill(), QStringLiteral("B001"));
        QCOMPARE(bills(), 1);
    }
    QCOMPARE(o.Bills->State(), TDataSetState::dsBrowse);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsBrowse);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXAppPopBillFormUnit::failedSaveOfAnEditedBill_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("then cancel restores both") << false;
    QTest::newRow("then saving again writes both") << true;
}

// The trigger refuses only line updates, yet the header's NOTE is not written either, so the
// header and the line are saved together or not at all.
void tst_QXAppPopBillFormUnit::failedSaveOfAnEditedBill()
{
    QFETCH(bool, retry);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(createTables());
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TRIGGER NO_LINE_CHANGE BEFORE UPDATE ON QX_TEST_LINE "
                                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const auto noteInTable = [] {
        return GetSqlText(QXDatabaseName, QStringLiteral("SELECT NOTE FROM QX_TEST_BILL WHERE BILL_ID = 'B001'"));
    };
    const auto itemInTable = [] {
        return GetSqlText(QXDatabaseName, QStringLiteral("SELECT ITEM_NAME FROM QX_TEST_LINE WHERE BILL_ID = 'B001'"));
    };
    TOpener o;
    o.Form->SetRights(addRight());
    o.Form->show();
    o.key(Qt::Key_F6);
    o.Bills->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("改过"));
    o.typeLine(QStringLiteral("改过"), 99);
    env.dialogs().expectWarning(QString());
    o.key(Qt::Key_F8);
    // Neither reached its table; both still edit with what was typed.
    QCOMPARE(noteInTable(), QStringLiteral("旧单"));
    QCOMPARE(itemInTable(), QStringLiteral("挂号费"));
    QCOMPARE(o.Bills->State(), TDataSetState::dsEdit);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsEdit);
    QCOMPARE(o.Bills->FieldByName(QStringLiteral("NOTE"))->AsString(), QStringLiteral("改过"));
    QCOMPARE(o.Form->Lines->FieldByName(QStringLiteral("ITEM_NAME"))->AsString(), QStringLiteral("改过"));
    QVERIFY(o.Form->button_save->isEnabled());

    // Saving again writes both changes. Cancelling puts both the table values and the cached
    // values back.
    if (retry) {
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("DROP TRIGGER NO_LINE_CHANGE")));
        o.key(Qt::Key_F8);
        QCOMPARE(noteInTable(), QStringLiteral("改过"));
        QCOMPARE(itemInTable(), QStringLiteral("改过"));
    } else {
        o.key(Qt::Key_F9);
        QCOMPARE(noteInTable(), QStringLiteral("旧单"));
        QCOMPARE(o.Bills->FieldByName(QStringLiteral("NOTE"))->AsString(), QStringLiteral("旧单"));
        QCOMPARE(o.Form->Lines->FieldByName(QStringLiteral("ITEM_NAME"))->AsString(), QStringLiteral("挂号费"));
    }
    QCOMPARE(o.Bills->State(), TDataSetState::dsBrowse);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsBrowse);
    QX_VERIFY_DIALOGS(env);
}

// The tables start empty. 增行 with no bill only warns and points to 新单. After 新单, 增行 on the
// untouched line saves it, and the check on the required ITEM_NAME field stops the save: no header
// is written and the bill stays new.
void tst_QXAppPopBillFormUnit::addLineRules()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_TEST_BILL (BILL_ID TEXT PRIMARY KEY, NOTE TEXT)")));
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_TEST_LINE (BILL_ID TEXT, LINE_NO INTEGER, ITEM_NAME "
                                                   "TEXT, AMOUNT REAL, PRIMARY KEY (BILL_ID, LINE_NO))")));
    TOpener o;
    o.Form->SetRights(addRight());
    o.Form->show();
    // Without any bill: 增行 points to 新单.
    env.dialogs().expectWarning(QStringLiteral("请按[新单F3]按钮增加一个新收费单据"));
    o.key(Qt::Key_F5);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsBrowse);

    // An untouched line holds its generated values: 增行 saves it, and the save's validation decides.
    o.key(Qt::Key_F3);
    QCOMPARE(o.Form->Lines->RecordCount(), 1);
    o.Form->button_add->setEnabled(true);
    env.dialogs().expectWarning(QStringLiteral("项目名称"));
    o.Form->button_add->click();
    QCOMPARE(o.Form->Lines->RecordCount(), 1);
    QCOMPARE(bills(), 0);
    QVERIFY(o.Form->NewBill);
    QX_VERIFY_DIALOGS(env);
}

// No rights were ever given. exec returns Rejected after the warning, and show leaves the window
// hidden with Shows still 0.
void tst_QXAppPopBillFormUnit::refusesToOpenWithoutRights()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(createTables());
    TOpener o;
    env.dialogs().expectWarning(QStringLiteral("您没有在程序\"收费单据录入编辑\"中的权限"));
    QCOMPARE(o.Form->exec(), int(QDialog::Rejected));
    env.dialogs().expectWarning(QStringLiteral("您没有在程序\"收费单据录入编辑\"中的权限"));
    o.Form->show();
    QVERIFY(!o.Form->isVisible());
    QCOMPARE(o.Form->Shows, 0);
    QX_VERIFY_DIALOGS(env);
}

// Rights that were given but are all empty disable 增行, 编辑, 删除 and 新单, and clear RightAdd on both
// data sources. A forced click on 新单 makes no bill. After hiding the window and giving the add
// right, showing it again enables the add buttons.
void tst_QXAppPopBillFormUnit::rightsFromTheOpenerOnly()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(createTables());
    TOpener o;
    o.Form->SetRights(TProgramRights()); // given, but none
    o.Form->show();
    QVERIFY(!o.Form->button_add->isEnabled());
    QVERIFY(!o.Form->button_edit->isEnabled());
    QVERIFY(!o.Form->button_delete->isEnabled());
    QVERIFY(!o.Form->DSDetail->RightAdd);
    QVERIFY(!o.Form->DSMaster->RightAdd);
    QVERIFY(!o.Form->Button_New->isEnabled());
    // 新单 clicked all the same (a derived window's own button) makes no bill.
    o.Form->Button_New->setEnabled(true);
    o.Form->Button_New->click();
    QVERIFY(!o.Form->NewBill);
    QCOMPARE(o.Bills->RecordCount(), 1);
    QCOMPARE(o.Form->Lines->State(), TDataSetState::dsBrowse);
    // Shown again with the add right: the rights of this use hold.
    o.Form->hide();
    o.Form->SetRights(addRight());
    o.Form->show();
    QCOMPARE(o.Form->Shows, 1);
    QVERIFY(o.Form->button_add->isEnabled());
    QVERIFY(o.Form->Button_New->isEnabled());
    QVERIFY(o.Form->DSDetail->RightAdd);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXAppPopBillFormUnit::stepsThroughBills()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(createTables());
    // A second bill, with no lines, so stepping forward shows the lines following the current
    // bill.
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_TEST_BILL VALUES ('B002', NULL)")));
    TOpener o;
    o.Bills->OpenQuery();
    o.Form->SetRights(addRight());
    o.Form->show();
    o.Form->button1_next->click();
    QCOMPARE(o.bill(), QStringLiteral("B002"));
    QCOMPARE(o.Form->Lines->RecordCount(), 0); // the lines follow their bill
    // Stepping past the last bill warns and stays on B002. Stepping before the first bill warns in
    // the same way.
    env.dialogs().expectWarning(QStringLiteral("已到最后一个纪录"));
    o.Form->button1_next->click();
    QCOMPARE(o.bill(), QStringLiteral("B002"));
    o.Form->button1_first->click();
    QCOMPARE(o.bill(), QStringLiteral("B001"));
    QCOMPARE(o.Form->Lines->RecordCount(), 1);
    env.dialogs().expectWarning(QStringLiteral("已到第一个纪录"));
    o.Form->button1_prior->click();
    // OK and close only hide the window.
    o.Form->button_Ok->click();
    QVERIFY(!o.Form->isVisible());
    QCOMPARE(o.Form->result(), int(QDialog::Accepted));
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_QXAppPopBillFormUnit)
#include "tst_QXAppPopBillFormUnit.moc"
