// The pick-list editor: set-up, literal search, adding and editing with audit columns, the uniqueness check,
// choosing, and the close guard.
#include "QXFun.h"
#include "QXSqlUnit.h"
#include "QXTestSupport.h"
#include "SelectEditFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Every test in this file sets the form up on this one table and column pair.
const QString Table = QStringLiteral("QX_EMPLOYEE_TEXT_FIELD1_TABLE");
const QString Column = QStringLiteral("EMPLOYEE_TEXT_FIELD1");

// Reads the column by name from each row of the query, in the query's current order.
QStringList values(TQXQuery *q)
{
    QStringList out;
    for (int row = 0; row < q->RecordCount(); ++row)
        out << q->TextAt(row, q->FieldByName(Column));
    return out;
}

} // namespace

class tst_SelectEditFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void setupBuildsTheWindow();
    void refusesUncheckedNames();
    void searchIsLiteral_data();
    void searchIsLiteral();
    void addEditAndAuditColumns();
    void duplicateValueRefused();
    void okNeedsARecord();
    void deleteAfterQuestion();
    void selectEditValueProtocol();
    void searchCannotDropAnOpenRecord();
    void rightsComeFromTheOpener_data();
    void rightsComeFromTheOpener();
    void nulCharacterRefused();

private:
    std::unique_ptr<TSelectEditForm> openForm(bool add = true, bool edit = true, bool del = true);
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_SelectEditFormUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // CurrentUserName and WorkDate are the values the form writes into the audit columns. The
    // seeded rows use a different creator and date, so saved rows can be told apart from them.
    CurrentUserName = QStringLiteral("张三");
    WorkDate = QStringLiteral("2024-05-01");
    for (const char *v : {"50%折扣", "O'Neil", "5折", "挂号费", "A'B%C", "A_B"})
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO " + Table + " (" + Column + ", CREATE_NAME, CREATE_DATE) VALUES (?, '李四', '2024-01-01')",
                        {QString::fromUtf8(v)}));
}

void tst_SelectEditFormUnit::cleanup()
{
    env.reset();
}

// Rights are set before SetupList. The table name is passed with a trailing space, and ListTable
// still compares equal to Table, so SetupList trims it.
std::unique_ptr<TSelectEditForm> tst_SelectEditFormUnit::openForm(bool add, bool edit, bool del)
{
    auto form = std::make_unique<TSelectEditForm>();
    form->RightAdd = add;
    form->RightEdit = edit;
    form->RightDelete = del;
    form->SetupList(Column, QStringLiteral("单位"), Table + QLatin1Char(' '));
    // SetupList does not open the query; the caller has to open it.
    form->Query->OpenQuery();
    form->show();
    // The form must be active for the key clicks to reach it. If it is not active, this only
    // warns.
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("pick-list editor not active");
    return form;
}

void tst_SelectEditFormUnit::setupBuildsTheWindow()
{
    auto form = openForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("单位数据选择编辑窗口"));
    QCOMPARE(form->ListTable, Table);
    // The statement selects every column, ordered by the value column.
    QCOMPARE(form->SelectText, "SELECT *  FROM " + Table + " ORDER BY " + Column);
    QCOMPARE(form->Query->RecordCount(), 6);
    QCOMPARE(form->Query->Fields(0)->DisplayWidth(), 60);
    QCOMPARE(form->DBGrid->model()->headerData(form->DBGrid->ColumnOfField(Column), Qt::Horizontal).toString(),
             QStringLiteral("单位"));
    QCOMPARE(form->DBGrid->model()->headerData(form->DBGrid->ColumnOfField("CREATE_DATE"), Qt::Horizontal).toString(),
             QStringLiteral("建档日期"));
    // Browse state: the search edit lies on top, OK goes with add.
    QCOMPARE(form->Label1->text(), QStringLiteral("按回车键进行查找"));
    // The point (200, 15) on Panel3 shows which edit lies on top: the search edit while browsing,
    // the data edit while adding.
    QCOMPARE(form->Panel3->childAt(200, 15), form->QXEdit1);
    QVERIFY(form->button_Ok->isEnabled());
    QVERIFY(!form->button_save->isEnabled());
    // While browsing, the search edit shows the currently selected value.
    QCOMPARE(form->QXEdit1->text(), form->SelectedValue());
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectEditFormUnit::refusesUncheckedNames()
{
    TSelectEditForm form;
    // A table name with a semicolon and a column name with a space are both rejected with
    // EQXException before any query is built.
    QVERIFY_THROWS_EXCEPTION(EQXException, form.SetupList(Column, "单位", "T; DROP TABLE X"));
    QVERIFY_THROWS_EXCEPTION(EQXException, form.SetupList("A B", "单位", Table));
}

void tst_SelectEditFormUnit::searchIsLiteral_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("empty lists every value") << "" << QStringList({"50%折扣", "5折", "A'B%C", "A_B", "O'Neil", "挂号费"});
    // Taken literally, "%" matches only the two values that contain a percent sign, not all six.
    QTest::newRow("percent sign") << "%" << QStringList({"50%折扣", "A'B%C"});
    QTest::newRow("apostrophe and percent") << "'B%" << QStringList({"A'B%C"});
    QTest::newRow("apostrophe") << "O'N" << QStringList({"O'Neil"});
    QTest::newRow("underscore") << "_" << QStringList({"A_B"});
    // Spaces around the typed text are trimmed before searching, so "  折  " matches the two values
    // containing "折".
    QTest::newRow("trimmed") << "  折  " << QStringList({"50%折扣", "5折"});
}

void tst_SelectEditFormUnit::searchIsLiteral()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    auto form = openForm();
    form->QXEdit1->setFocus();
    form->QXEdit1->setText(typed);
    QTest::keyClick(form->QXEdit1, Qt::Key_Return);
    // Enter in the search edit only searches; it neither accepts nor closes the form.
    QVERIFY(form->isVisible()); // Enter has no other meaning
    QStringList got = values(form->Query);
    got.sort();
    found.sort();
    QCOMPARE(got, found);
    QVERIFY(form->QXEdit1->hasFocus());
    // button_All drops the filter and lists all six seeded values again.
    QTest::mouseClick(form->button_All, Qt::LeftButton);
    QCOMPARE(form->Query->RecordCount(), 6);
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectEditFormUnit::addEditAndAuditColumns()
{
    auto form = openForm();
    // F5 starts adding. The search edit gives way to the data edit, and OK is disabled until the
    // record is saved or cancelled.
    QTest::keyClick(form.get(), Qt::Key_F5);
    QVERIFY(form->Query->IsEditing());
    QCOMPARE(form->Label1->text(), QStringLiteral("单位"));
    QCOMPARE(form->Panel3->childAt(200, 15), form->QXDBEdit1);
    QVERIFY(!form->button_Ok->isEnabled());
    QVERIFY(!form->QXDBEdit1->isReadOnly());
    form->QXDBEdit1->setText(QStringLiteral("新值"));
    // F3 while a new value is typed does nothing; closing is refused.
    QTest::keyClick(form.get(), Qt::Key_F3);
    QVERIFY(form->isVisible());
    QVERIFY(!form->button_close->isEnabled());
    env->dialogs().expectWarning("必须保存或取消新增、修改的数据");
    form->close();
    QVERIFY(form->isVisible());
    // F8 saves the new row. It takes CREATE_NAME and CREATE_DATE from the globals and leaves
    // EDIT_NAME null.
    QTest::keyClick(form.get(), Qt::Key_F8);
    QVERIFY(!form->Query->IsEditing());
    QCOMPARE(GetSqlRow(QXDatabaseName, "SELECT CREATE_NAME, CREATE_DATE, EDIT_NAME FROM " + Table + " WHERE " + Column + " = ?",
                       {QStringLiteral("新值")}),
             QVariant(QVariantList({"张三", "2024-05-01", QVariant()})));
    QCOMPARE(form->SelectedValue(), QStringLiteral("新值"));
    QCOMPARE(form->QXEdit1->text(), QStringLiteral("新值"));

    // Editing renames the value and fills the edit columns.
    WorkDate = QStringLiteral("2024-05-02");
    form->hide();
    form->show(); // the audit values are taken at every show
    // After the form is shown again, WorkDate is 2024-05-02, so the edit date saved here differs
    // from the creation date.
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    form->QXDBEdit1->setText(QStringLiteral("新值二"));
    QTest::mouseClick(form->button_save, Qt::LeftButton);
    QCOMPARE(GetSqlRow(QXDatabaseName, "SELECT EDIT_NAME, EDIT_DATE, CREATE_NAME FROM " + Table + " WHERE " + Column + " = ?",
                       {QStringLiteral("新值二")}),
             QVariant(QVariantList({"张三", "2024-05-02", "张三"})));
    // Editing renames the existing row rather than adding a new one, so the old value no longer
    // exists.
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM " + Table + " WHERE " + Column + " = ?", {QStringLiteral("新值")}), 0.0);

    // After saving, F3 chooses the saved value.
    QTest::keyClick(form.get(), Qt::Key_F3);
    // Once nothing is being edited, F3 accepts the form with the saved value.
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(form->SelectedValue(), QStringLiteral("新值二"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectEditFormUnit::duplicateValueRefused()
{
    auto form = openForm();
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    form->QXDBEdit1->setText(QStringLiteral("O'Neil"));
    // "O'Neil" already exists, so saving warns "单位重复" (the caption plus the duplicate notice). The
    // record stays in editing and the row count stays at 6.
    env->dialogs().expectWarning("单位重复");
    QTest::mouseClick(form->button_save, Qt::LeftButton);
    QVERIFY(form->Query->IsEditing());
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM " + Table), 6.0);
    QTest::mouseClick(form->button_cancel, Qt::LeftButton);
    QVERIFY(!form->Query->IsEditing());

    // Renaming a value to another existing one is refused too; keeping its own value is not.
    form->Query->Locate(Column, {QStringLiteral("5折")});
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    form->QXDBEdit1->setText(QStringLiteral("挂号费"));
    env->dialogs().expectWarning("单位重复");
    QTest::mouseClick(form->button_save, Qt::LeftButton);
    QVERIFY(form->Query->IsEditing());
    // Saving a record with its own unchanged value passes the uniqueness check.
    form->QXDBEdit1->setText(QStringLiteral("5折"));
    QTest::mouseClick(form->button_save, Qt::LeftButton);
    QVERIFY(!form->Query->IsEditing());
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectEditFormUnit::okNeedsARecord()
{
    auto form = openForm();
    form->QXEdit1->setText(QStringLiteral("没有这个"));
    QTest::keyClick(form->QXEdit1, Qt::Key_Return);
    QCOMPARE(form->Query->RecordCount(), 0);
    // With the filter leaving no rows, OK warns and the form stays open.
    env->dialogs().expectWarning("必须选择一个记录");
    QTest::mouseClick(form->button_Ok, Qt::LeftButton);
    QVERIFY(form->isVisible());
    // Double-clicking an empty grid does nothing.
    QTest::mouseDClick(form->DBGrid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(form->isVisible());
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectEditFormUnit::deleteAfterQuestion()
{
    auto form = openForm();
    QVERIFY(form->Query->Locate(Column, {QStringLiteral("A_B")}));
    // The delete question is answered yes. F7 then removes the row from the table and from the
    // open query, going from 6 to 5.
    env->dialogs().expectQuestion("请确认是否删除", true);
    QTest::keyClick(form.get(), Qt::Key_F7);
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM " + Table + " WHERE " + Column + " = 'A_B'"), 0.0);
    QCOMPARE(form->Query->RecordCount(), 5);
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectEditFormUnit::selectEditValueProtocol()
{
    // SelectEditValue opens a form named SelectEditForm. On OK it returns true and writes the
    // chosen value; on close it returns false and leaves the value untouched.
    env->dialogs().expectDialog(QStringLiteral("SelectEditForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectEditForm *>(d);
        f->show();
        f->Query->Locate(Column, {QStringLiteral("挂号费")});
        QTest::mouseClick(f->button_Ok, Qt::LeftButton);
        return f->result();
    });
    QString value = QStringLiteral("old");
    QVERIFY(SelectEditValue(Column, QStringLiteral("单位"), Table, value));
    QCOMPARE(value, QStringLiteral("挂号费"));
    env->dialogs().expectDialog(QStringLiteral("SelectEditForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectEditForm *>(d);
        f->show();
        QTest::mouseClick(f->button_close, Qt::LeftButton);
        return f->result();
    });
    QVERIFY(!SelectEditValue(Column, QStringLiteral("单位"), Table, value));
    QCOMPARE(value, QStringLiteral("挂号费"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectEditFormUnit::searchCannotDropAnOpenRecord()
{
    auto form = openForm();
    QTest::keyClick(form.get(), Qt::Key_F5);
    QVERIFY(form->Query->IsEditing());
    form->QXDBEdit1->setFocus();
    QTest::keyClicks(form->QXDBEdit1, "new");
    // The hidden search edit takes no focus, and Enter there could not close the query anyway.
    QVERIFY(!form->QXEdit1->isEnabled());
    QTest::keyClick(form->QXEdit1, Qt::Key_Return);
    QVERIFY(form->Query->IsEditing());
    QCOMPARE(form->QXDBEdit1->text(), QStringLiteral("new"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectEditFormUnit::rightsComeFromTheOpener_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("del");
    // Each row grants at most one right, so every missing right is tested on its own.
    QTest::newRow("none: pick only") << false << false << false;
    QTest::newRow("add only") << true << false << false;
    QTest::newRow("edit only") << false << true << false;
    QTest::newRow("delete only") << false << false << true;
}

void tst_SelectEditFormUnit::rightsComeFromTheOpener()
{
    QFETCH(bool, add);
    QFETCH(bool, edit);
    QFETCH(bool, del);
    auto form = openForm(add, edit, del);
    QCOMPARE(form->button_add->isEnabled(), add);
    QCOMPARE(form->button_edit->isEnabled(), edit);
    QCOMPARE(form->button_delete->isEnabled(), del);
    // Keys and direct calls change nothing without the right.
    if (!add) {
        // Both the key and the direct slot call are checked against the rights, not only the
        // button's enabled state.
        QTest::keyClick(form.get(), Qt::Key_F5);
        form->button_addClick();
        QVERIFY(!form->Query->IsEditing());
    }
    if (!edit) {
        QTest::keyClick(form.get(), Qt::Key_F6);
        form->button_editClick();
        QVERIFY(!form->Query->IsEditing());
    }
    if (!del) {
        QTest::keyClick(form.get(), Qt::Key_F7);
        form->button_deleteClick();
        QCOMPARE(form->Query->RecordCount(), 6);
    }
    // Picking needs no right.
    QVERIFY(form->button_Ok->isEnabled());
    QVERIFY(form->Query->Locate(Column, {QStringLiteral("挂号费")}));
    QTest::keyClick(form.get(), Qt::Key_F3);
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(form->SelectedValue(), QStringLiteral("挂号费"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectEditFormUnit::nulCharacterRefused()
{
    auto form = openForm();
    QTest::keyClick(form.get(), Qt::Key_F5);
    // A value with an embedded NUL character is refused on save with the QXNulCharText warning,
    // and no row is written.
    form->QXDBEdit1->setText(QStringLiteral("前") + QChar(u'\0') + QStringLiteral("后"));
    env->dialogs().expectWarning(QXNulCharText);
    QTest::keyClick(form.get(), Qt::Key_F8);
    QVERIFY(form->Query->IsEditing());
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM " + Table), 6.0);
    QTest::keyClick(form.get(), Qt::Key_F9);
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_SelectEditFormUnit)
#include "tst_SelectEditFormUnit.moc"
