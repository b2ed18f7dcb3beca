// The employee list reached from the main window: the default definitions and sort offers, employees added in
// the edit window under a sub-department and listed under its parent, the move, and the delete with the
// employee's attachments (all or nothing).
#include "EditEmployeeFormUnit.h"
#include "EmployeeFormUnit.h"
#include "OrganisationTestSupport.h"
#include "QX3DLABELUnit.h"
#include "QXAttachmentUnit.h"
#include "QXClockUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXMainUnit.h"
#include "QXMainWindowFixture.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXAppTestSupport.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "SelectDeptFormUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "DateFormUnit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The login the main form is made for; makeMainForm passes the same value to grantBasicProgram, so
// the rights the employee window checks belong to this user.
const QString User = QStringLiteral("A01");

// Walks from the root through one child per name, expanding each level before childNamed looks in
// it. It returns nullptr at the first missing name and leaves the current item as it was. An empty
// path makes the root current. The tests read w->Query right after this call and expect the list
// of the newly current department.
TTreeNode *select(TQXTreeView *tree, const QStringList &path)
{
    TTreeNode *node = tree->RootNode();
    for (const QString &name : path) {
        tree->expandItem(node);
        node = childNamed(node, name);
        if (!node)
            return nullptr;
    }
    tree->setCurrentItem(node);
    return node;
}

// Builds one "EMPLOYEE_ID/EMPLOYEE_NAME" string per row, in row order, for example "00001/O'Neil".
// Rows are read by index through TextAt, and a query with no rows gives an empty list.
QStringList listed(TQXQuery *q)
{
    QStringList l;
    for (int row = 0; row < q->RecordCount(); ++row)
        l << q->TextAt(row, q->FieldByName(QStringLiteral("EMPLOYEE_ID"))) + QLatin1Char('/')
                 + q->TextAt(row, q->FieldByName(QStringLiteral("EMPLOYEE_NAME")));
    return l;
}

// Creates the parent folders, then writes the single byte "x". The result is true only when the
// file opened and exactly one byte was written. The delete test uses these files as the stored
// copies of attachments and checks whether they still exist.
bool writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

// Qt Test runs init before each private slot and cleanup after it, so every test starts from a
// fresh fixture and leaves through its failure check.
class tst_EmployeeFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addInASubDepartmentFromTheMenu();
    void typedNumberMustBeUnique();
    void editorEnterRules();
    void printThroughTheTemplateChooser();
    void moveToAnotherDepartment();
    void deleteWithAttachments();
    void buttonsWithoutEmployees();
    void administratorOpensTheFieldDesigner();

private:
    // Makes the main form, grants the program's rights and loads the sample organisation, in that
    // order. The grant and the sample data need the environment that the main form's fixture set
    // up.
    void makeMainForm();
    // Queues the answer to the sort question before opening the window from the N11 menu action,
    // because the question is asked while the window opens. Choice 0 is the first offer, which
    // yields the clause " ORDER BY EMPLOYEE_ORDER_ID,EMPLOYEE_ID". It returns null when the
    // fixture could not open the window.
    TEmployeeForm *openFromMenu(QStringList *offered = nullptr);
    /// Adds an employee through the edit window opened by 增加F5; number '' leaves the generated one.
    void addThroughEditWindow(TEmployeeForm *w, const QString &number, const QString &name, QString *strip = nullptr);

    // Owns the test environment and the main form for one test; init and cleanup start and finish
    // it around every slot.
    TQXMainWindowFixture fixture;
    /// Where the edit window's department strip sat when addThroughEditWindow read it.
    QRect stripGeometry;
    // These references bind to fixture's members when the object is built, so they must stay
    // declared after fixture. Because they are references to the unique_ptrs, they follow whatever
    // the fixture later puts in them.
    std::unique_ptr<TQXTestEnvironment> &env = fixture.env;
    std::unique_ptr<TMainForm> &form = fixture.form;
};

void tst_EmployeeFormUnit::init()
{
    QVERIFY(fixture.init());
}

void tst_EmployeeFormUnit::cleanup()
{
    // Each returned string is one failure; they are joined one per line into the message, and an
    // empty list passes.
    const QStringList failures = fixture.finish<TEmployeeForm>();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_EmployeeFormUnit::makeMainForm()
{
    QVERIFY(fixture.makeMainForm(User));
    QVERIFY(grantBasicProgram(User, 5, QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("是")));
    QVERIFY(addSampleOrganisation());
}

TEmployeeForm *tst_EmployeeFormUnit::openFromMenu(QStringList *offered)
{
    // Must be queued before open, which raises the question. offered, when given, receives the
    // captions that were offered.
    QXExpectSortChoice(env->dialogs(), 0, offered);
    return fixture.open<TEmployeeForm>(form->N11, QStringLiteral("EmployeeForm"));
}

void tst_EmployeeFormUnit::addThroughEditWindow(TEmployeeForm *w, const QString &number, const QString &name, QString *strip)
{
    // Queued before F5, because the edit window is opened from inside that key press. The lambda's
    // return value becomes the dialog's result, and each negative value marks the first check that
    // failed: -1 when the window was not active, not editing, or the number editor lacked focus;
    // -4 when Enter did not reach the name; -2 when F8 left the record editing; -3 when F12 did
    // not close the window. 2 means a clean close.
    env->dialogs().expectDialog(QStringLiteral("EditEmployeeForm"), [&](QDialog *d) {
        auto *e = qobject_cast<TEditEmployeeForm *>(d);
        e->show();
        // The window is expected to open with the query already in an appended record and the
        // focus on the number editor.
        if (!QXMakeActive(e) || !w->Query->IsEditing() || !e->QXDBEdit41->hasFocus())
            return -1;
        if (strip)
            *strip = e->Label24->Caption();
        // Recorded on every call, so after several adds it holds the geometry from the last one.
        stripGeometry = e->Label24->geometry();
        if (!number.isEmpty()) {
            // Selecting first makes the typed number replace the generated one instead of being
            // appended to it.
            e->QXDBEdit41->selectAll();
            QXTypeText(e->QXDBEdit41, number);
        }
        // Enter moves on to the name, as the slot order says.
        QTest::keyClick(e->QXDBEdit41, Qt::Key_Return);
        if (!e->QXDBEdit5->hasFocus())
            return -4;
        QXTypeText(e->QXDBEdit5, name);
        // F8 saves the record. If the query is still editing afterwards, the save was refused.
        QTest::keyClick(e->QXDBEdit5, Qt::Key_F8);
        if (w->Query->IsEditing())
            return -2;
        QTest::keyClick(e->button_close, Qt::Key_F12);
        return e->isVisible() ? -3 : 2;
    });
    // F5 on the grid opens the edit window. The queued handler has finished by the time this
    // returns, and the callers' checks rely on that.
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
}

void tst_EmployeeFormUnit::addInASubDepartmentFromTheMenu()
{
    makeMainForm();
    // With the sample employees removed, the generated numbers start at 00001, as the later list
    // shows.
    QVERIFY(ExecSql(QXDatabaseName, "DELETE FROM QX_EMPLOYEE_TABLE"));
    // Turns on the numbering switch. Under it, numbers are generated, and a typed number that
    // already exists is replaced by a fresh one later in this test.
    QVERIFY(WriteSysId(QStringLiteral("员工编号"), QStringLiteral("是")));
    // A fixed clock makes CREATE_DATE compare as 2024-03-05.
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    QStringList offered;
    TEmployeeForm *w = openFromMenu(&offered);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("员工资料录入编辑窗口"));
    // The empty definition table got its 13 default rows, and the sort offers come from them.
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), 13.0);
    QCOMPARE(offered, QStringList({"按排列序号排序", "按员工编号排序", "按员工姓名排序", "按出生日期排序", "按任职日期排序",
                                   "按养老保险排序", "按医疗保险排序"}));
    // Sort choice 0 gave this clause; EMPLOYEE_ID after the order number breaks ties between equal
    // order numbers.
    QCOMPARE(w->OrderClause, QStringLiteral(" ORDER BY EMPLOYEE_ORDER_ID,EMPLOYEE_ID"));
    QCOMPARE(w->Label_Condition->text(), QStringLiteral("查找条件："));
    // FieldCaptions holds the captions of the field definitions, so the default rows filled it as
    // well.
    QCOMPARE(FieldCaptions.value(QStringLiteral("EMPLOYEE_TEXT_FIELD1")), QStringLiteral("性别"));
    QVERIFY(w->Query->IsEmpty());

    // Two employees added in 内科 through the edit window, numbered by the switch.
    QVERIFY(select(w->QXTreeView, {"门诊", "内科"}));
    QString strip;
    addThroughEditWindow(w, QString(), QStringLiteral("O'Neil"), &strip);
    // 001001 is the code of 内科, the department selected; the strip shows that department's full
    // name.
    QCOMPARE(strip, GetDeptFullName(QStringLiteral("001001")));
    // The path is centred over the whole strip, not sized to its text at the left.
    QCOMPARE(stripGeometry, QRect(15, 8, 777, 16));
    addThroughEditWindow(w, QString(), QStringLiteral("赵六"));
    QCOMPARE(listed(w->Query), QStringList({"00001/O'Neil", "00002/赵六"}));
    // Each row reads COMPANY_ID:EMPLOYEE_ORDER_ID:CREATE_NAME:CREATE_DATE:length of the record id.
    // The order numbers 1.0 and 2.0 follow the order of the adds, and the record id has 12
    // characters, like 240101000004 used elsewhere.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT group_concat(COMPANY_ID || ':' || EMPLOYEE_ORDER_ID || ':' || CREATE_NAME || ':' || "
                                        "CREATE_DATE || ':' || length(EMPLOYEE_RECORD_ID), ' ') FROM QX_EMPLOYEE_TABLE"),
             QStringLiteral("001001:1.0:张三:2024-03-05:12 001001:2.0:张三:2024-03-05:12"));
    // With the switch on, a typed number that exists is drawn again.
    QVERIFY(select(w->QXTreeView, {"急诊"}));
    addThroughEditWindow(w, QStringLiteral("00001"), QStringLiteral("重号"));
    // The table was emptied, so 急诊 lists only the new employee. Its number is the next one after
    // 00002, not the typed 00001.
    QCOMPARE(listed(w->Query), QStringList{"00003/重号"});

    // The parent lists the employees of its sub-department; the root lists everyone.
    QVERIFY(select(w->QXTreeView, {"门诊"}));
    QCOMPARE(listed(w->Query), QStringList({"00001/O'Neil", "00002/赵六"}));
    // The current row carries the name of its own sub-department, not the name of the parent being
    // listed.
    QCOMPARE(w->Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->AsString(), QStringLiteral("内科"));
    QVERIFY(select(w->QXTreeView, {}));
    // The root gives all three added employees: two in 内科 and one in 急诊.
    QCOMPARE(w->Query->RecordCount(), 3);
    QX_VERIFY_DIALOGS(*env);
}

void tst_EmployeeFormUnit::typedNumberMustBeUnique()
{
    makeMainForm();
    TEmployeeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(select(w->QXTreeView, {"急诊"}));
    env->dialogs().expectDialog(QStringLiteral("EditEmployeeForm"), [&](QDialog *d) {
        auto *e = qobject_cast<TEditEmployeeForm *>(d);
        e->show();
        if (!QXMakeActive(e))
            return -1;
        // An empty number or name is refused first, by its caption.
        env->dialogs().expectWarning(QStringLiteral("必须输入员工编号"));
        QTest::keyClick(e->QXDBEdit41, Qt::Key_F8);
        QXTypeText(e->QXDBEdit41, QStringLiteral("00001"));
        QTest::keyClick(e->QXDBEdit41, Qt::Key_Return);
        env->dialogs().expectWarning(QStringLiteral("必须输入员工姓名"));
        QTest::keyClick(e->QXDBEdit5, Qt::Key_F8);
        QXTypeText(e->QXDBEdit5, QStringLiteral("重号"));
        // This test does not write the numbering switch, and 00001 already exists, so F8 is
        // expected to warn of a duplicate rather than draw a new number.
        env->dialogs().expectWarning(QStringLiteral("员工编号重复"));
        QTest::keyClick(e->QXDBEdit5, Qt::Key_F8);
        // The refused save keeps the record editing and sends the focus back to the number editor.
        if (!w->Query->IsEditing() || !e->QXDBEdit41->hasFocus())
            return -2;
        // F9 abandons the new record. The unchanged list and the count of 5 sample employees show
        // that nothing was stored.
        QTest::keyClick(e->QXDBEdit41, Qt::Key_F9);
        QTest::keyClick(e->button_close, Qt::Key_F12);
        return e->isVisible() ? -3 : 2;
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    QCOMPARE(listed(w->Query), QStringList{"00002/李四"});
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_EMPLOYEE_TABLE"), 5.0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_EmployeeFormUnit::editorEnterRules()
{
    makeMainForm();
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    TEmployeeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(select(w->QXTreeView, {"急诊"}));
    QString birth;
    int outcome = 0;
    bool listChangeable = false;
    env->dialogs().expectDialog(QStringLiteral("EditEmployeeForm"), [&](QDialog *d) {
        // The checks run in an inner lambda so that every early return lands in outcome. The test
        // compares outcome after the dialog closes, and the same value is also returned as the
        // dialog's result.
        outcome = [&] {
        auto *e = qobject_cast<TEditEmployeeForm *>(d);
        e->show();
        if (!QXMakeActive(e) || !w->Query->IsEditing())
            return -1;
        // The editors are found by object names built from the field names of the default
        // definitions.
        auto *date = e->findChild<TQXDBComboEdit *>(QStringLiteral("QXDBComboEdit_EMPLOYEE_DATE_FIELD1"));
        auto *sex = e->findChild<TQXDBComboEdit *>(QStringLiteral("QXDBComboEdit_EMPLOYEE_TEXT_FIELD1"));
        if (!date || !sex || !date->isVisible() || !sex->isVisible())
            return -2;
        // Enter in the empty date editor opens the picker at the working date; closed, the focus stays.
        date->setFocus();
        env->dialogs().expectDialog(QStringLiteral("DateForm"), [](QDialog *p) {
            // Returns 0 when the calendar opened at the fixed clock's date and -1 otherwise.
            // Neither value accepts the picker, so nothing is written and the focus must stay in
            // the editor.
            return qobject_cast<TDateForm *>(p)->CalendarDate() == QDate(2024, 3, 5) ? 0 : -1;
        });
        QTest::keyClick(date, Qt::Key_Return);
        if (!date->hasFocus())
            return -3;
        // A date chosen is written and the focus moves on; a date in the editor needs no picker.
        env->dialogs().expectDialog(QStringLiteral("DateForm"), [](QDialog *p) {
            // Accepting with 1990-06-01 writes the date into the record; it is read back right
            // after, before further keys.
            qobject_cast<TDateForm *>(p)->SetCalendarDate(QDate(1990, 6, 1));
            return int(QDialog::Accepted);
        });
        QTest::keyClick(date, Qt::Key_Return);
        birth = w->Query->FieldByName(QStringLiteral("EMPLOYEE_DATE_FIELD1"))->AsString();
        if (date->hasFocus())
            return -4;
        date->setFocus();
        // The editor now holds a date, and no DateForm is queued, so Enter must move the focus
        // without opening the picker.
        QTest::keyClick(date, Qt::Key_Return);
        if (date->hasFocus())
            return -5;
        // The pick list while editing: closed without a choice, the focus stays.
        sex->setFocus();
        // It changes its values under the employee window's add right.
        env->dialogs().expectDialog(QStringLiteral("SelectEditForm"), [&](QDialog *p) {
            auto *list = qobject_cast<TSelectEditForm *>(p);
            list->show();
            // All three buttons must be enabled; grantBasicProgram gave the user these rights in
            // makeMainForm.
            listChangeable = list->button_add->isEnabled() && list->button_edit->isEnabled() && list->button_delete->isEnabled();
            return 2;
        });
        QTest::keyClick(sex, Qt::Key_Return);
        if (!sex->hasFocus())
            return -6;
        // While browsing Enter moves on without the list.
        QTest::keyClick(sex, Qt::Key_F9);
        sex->setFocus();
        QTest::keyClick(sex, Qt::Key_Return);
        if (sex->hasFocus())
            return -7;
        QTest::keyClick(e->button_close, Qt::Key_F12);
        return e->isVisible() ? -8 : 2;
        }();
        return outcome;
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    QCOMPARE(outcome, 2);
    QVERIFY(listChangeable);
    QCOMPARE(birth, QStringLiteral("1990-06-01"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_EmployeeFormUnit::printThroughTheTemplateChooser()
{
    makeMainForm();
    TEmployeeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(w->button_print->isEnabled());
    QStringList captions;
    QString index;
    QString master;
    bool excel = false;
    env->dialogs().expectDialog(QStringLiteral("SelectPrintTableForm"), [&](QDialog *d) {
        auto *c = qobject_cast<TSelectPrintTableForm *>(d);
        // Collects the print captions and reads the index, the master data set and the Excel state
        // the window handed to the chooser. It returns 2, so nothing is printed.
        for (const TPrintFields &f : c->ListPrintFields)
            captions << f.FieldCaption;
        index = c->PrintIndex;
        master = c->MasterDataSetName;
        // Excel counts as ready only when the button is enabled, ExcelID is set, and there is one
        // Excel field for every print field.
        excel = c->Button_Excel->isEnabled() && c->ExcelID && c->ExcelFields.size() == c->ListPrintFields.size();
        return 2;
    });
    QTest::mouseClick(w->button_print, Qt::LeftButton);
    QCOMPARE(index, QStringLiteral("EmployeeFormMaster"));
    QCOMPARE(master, QStringLiteral("M,EmployeeForm.Query"));
    QVERIFY(excel);
    QCOMPARE(captions.mid(0, 3), QStringList({"员工编号", "员工姓名", "性别"}));
    // 13 captions, one per default field definition, the same count the definition table receives.
    QCOMPARE(captions.size(), 13);
    QX_VERIFY_DIALOGS(*env);
}

void tst_EmployeeFormUnit::moveToAnotherDepartment()
{
    makeMainForm();
    TEmployeeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(w->button_check->isVisible());
    QCOMPARE(w->button_check->text(), QStringLiteral("移动"));
    QVERIFY(select(w->QXTreeView, {"门诊", "内科"}));
    QVERIFY(w->Query->Locate(QStringLiteral("EMPLOYEE_ID"), {QStringLiteral("00004")}));
    // The same target twice: the second pick is made while the employee is already in 急诊, and the
    // stored result must match that of a single move.
    for (const QString &target : {QStringLiteral("急诊"), QStringLiteral("急诊")}) {
        env->dialogs().expectDialog(QStringLiteral("SelectDeptForm"), [&](QDialog *d) {
            auto *p = qobject_cast<TSelectDeptForm *>(d);
            p->show();
            select(p->QXTreeView, {target});
            QTest::mouseClick(p->Button_ok, Qt::LeftButton);
            // Clicking OK sets the picker's result, and the handler passes it on as the dialog's
            // answer.
            return p->result();
        });
        QTest::mouseClick(w->button_check, Qt::LeftButton);
    }
    // 002 is the stored code of 急诊, and EDIT_NAME records who made the move.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COMPANY_ID || '/' || ifnull(EDIT_NAME, '') FROM QX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00004'"),
             QStringLiteral("002/张三"));
    // The moved employee stays in sight until the next load.
    QCOMPARE(w->Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->AsString(), QStringLiteral("急诊"));
    QX_VERIFY_DIALOGS(*env);

    // Esc cancels the picker, with the root or another node selected: the employee stays where he is.
    for (const QStringList &path : {QStringList{}, QStringList{QStringLiteral("门诊")}}) {
        env->dialogs().expectDialog(QStringLiteral("SelectDeptForm"), [&](QDialog *d) {
            auto *p = qobject_cast<TSelectDeptForm *>(d);
            p->show();
            select(p->QXTreeView, path);
            // Esc on the tree cancels the picker whichever node is current, including the root.
            QTest::keyClick(p->QXTreeView, Qt::Key_Escape);
            return p->result();
        });
        QTest::mouseClick(w->button_check, Qt::LeftButton);
        QX_VERIFY_DIALOGS(*env);
        QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COMPANY_ID FROM QX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00004'"),
                 QStringLiteral("002"));
    }
}

void tst_EmployeeFormUnit::deleteWithAttachments()
{
    makeMainForm();
    // The record id of employee 00004. It owns two file rows, one with a NULL title, and one
    // picture row.
    const QString owner = QStringLiteral("240101000004");
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) "
                                    "VALUES (?, 'F240101000001', 'a.doc'), (?, 'F240101000002', NULL)",
                    {owner, owner}));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_EMPLOYEE_MASTER_PICTURE_TABLE (EMPLOYEE_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME) "
                                    "VALUES (?, 'G240101000001', 'p.jpg')",
                    {owner}));
    // Stored copies exist only for F240101000001 and G240101000001, so a full delete removes three
    // rows but only two files.
    const QString doc = AttachmentFilePath(QStringLiteral("F240101000001"));
    const QString pic = AttachmentFilePath(QStringLiteral("G240101000001"));
    QVERIFY(writeFile(doc));
    QVERIFY(writeFile(pic));
    const auto attachmentRows = [] {
        return GetSqlNumber(QXDatabaseName, "SELECT (SELECT COUNT(*) FROM QX_EMPLOYEE_MASTER_FILE_TABLE) + "
                                            "(SELECT COUNT(*) FROM QX_EMPLOYEE_MASTER_PICTURE_TABLE)");
    };
    TEmployeeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(select(w->QXTreeView, {"门诊", "内科"}));
    QVERIFY(w->Query->Locate(QStringLiteral("EMPLOYEE_ID"), {QStringLiteral("00004")}));

    // A forced failure of the employee's own delete: nothing is deleted, rows and files stay.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER KEEP_EMPLOYEE BEFORE DELETE ON QX_EMPLOYEE_TABLE "
                                    "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    env->dialogs().expectWarning(QStringLiteral("数据删除过程发生错误"));
    QTest::keyClick(w->DBGrid1, Qt::Key_F7);
    QCOMPARE(attachmentRows(), 3.0);
    QVERIFY(QFile::exists(doc));
    QVERIFY(QFile::exists(pic));
    // 内科 still lists its two employees, and the cursor stays on 00004.
    QCOMPARE(w->Query->RecordCount(), 2);
    QCOMPARE(w->Query->FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString(), QStringLiteral("00004"));

    // Without the trigger the employee goes with its three attachment rows and the two stored copies.
    QVERIFY(ExecSql(QXDatabaseName, "DROP TRIGGER KEEP_EMPLOYEE"));
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    QTest::keyClick(w->DBGrid1, Qt::Key_F7);
    QCOMPARE(attachmentRows(), 0.0);
    QVERIFY(!QFile::exists(doc));
    QVERIFY(!QFile::exists(pic));
    // Of the two employees in 内科, only 00001 remains.
    QCOMPARE(listed(w->Query), QStringList{"00001/O'Neil"});
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00004'"), 0.0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_EmployeeFormUnit::buttonsWithoutEmployees()
{
    makeMainForm();
    // A department with no employees, so the list under it is empty.
    QVERIFY(addDept(QStringLiteral("003"), QStringLiteral("药房"), QStringLiteral("G001"), 3));
    TEmployeeForm *w = openFromMenu();
    QVERIFY(w);
    // Hidden for a user who is not an administrator; the last test shows it for one.
    QVERIFY(!w->Button_Other->isVisible());
    QVERIFY(select(w->QXTreeView, {"药房"}));
    struct Case
    {
        QAbstractButton *button;
        QString message;
    };
    const QList<Case> cases{
        {w->button_edit, QStringLiteral("没有员工资料")},
        {w->button_check, QStringLiteral("没有员工记录")},
        {w->Button_File, QStringLiteral("没有员工记录，不能有员工电子文档")},
        {w->Button_Picture, QStringLiteral("没有员工记录,不能有员工图片资料")},
    };
    for (const Case &c : cases) {
        // Queued just before each click, so every button must raise its own message.
        env->dialogs().expectWarning(c.message);
        QTest::mouseClick(c.button, Qt::LeftButton);
    }
    QX_VERIFY_DIALOGS(*env);
}

void tst_EmployeeFormUnit::administratorOpensTheFieldDesigner()
{
    makeMainForm();
    // Set before the window opens, because the test expects Button_Other to be visible once it is
    // open.
    IsAdministrator = true;
    TEmployeeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(w->Button_Other->isVisible());
    bool shown = false;
    env->dialogs().expectDialog(QStringLiteral("SetEmployeeFieldForm"), [&](QDialog *) {
        shown = true;
        return 2;
    });
    w->Button_Other->click();
    // Reset before the checks below, so a failed QVERIFY cannot leave the global set for the tests
    // that follow.
    IsAdministrator = false;
    QVERIFY(shown);
    // The employee list is still loaded after the field designer closes.
    QVERIFY(w->Query->Active());
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_EmployeeFormUnit)
#include "tst_EmployeeFormUnit.moc"
