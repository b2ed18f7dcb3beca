// The decimals window: edit only, the limits 0 to 2 with their messages, the stored edit marks, the rights,
// and the arrow keys left to the controls while editing.
#include "DecimalFormUnit.h"
#include "QXClockUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"

#include <QToolButton>
#include <QtTest>

namespace {

// Gives the current user a rights row on group 2, program 3, with browse set to 是 and the given
// add right. Tests call it before openForm; noRightNoEdit leaves it out.
void grantDecimals(const QString &addRight)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) VALUES (?, 2, 3, ?, '是')",
                    {CurrentUserID, addRight}));
}

// Reads a row as count/mode/editor/date, with a NULL editor or date read as empty, so an untouched
// row reads "2.0/四舍五入//". The count shows as 2.0 because the stored value is a real.
QString decimalRow(const QString &formName)
{
    return GetSqlText(QXDatabaseName,
                      "SELECT DECIMAL_NUMBER || '/' || SET_ABANDON || '/' || IFNULL(EDIT_NAME, '') || '/' || IFNULL(EDIT_DATE, '') "
                      "FROM QX_DECIMAL_TABLE WHERE FORM_NAME = ?",
                      {formName});
}

// Returns null if the window never becomes active; callers check for that before use.
std::unique_ptr<TDecimalForm> openForm()
{
    std::unique_ptr<TDecimalForm> form(QXCreateForm<TDecimalForm>(nullptr));
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}

} // namespace

class tst_DecimalFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsAreOnlyEdited();
    void decimalLimits_data();
    void decimalLimits();
    void refusedTextStopsTheSave();
    void roundingModeIsChosenFromTheList();
    void noRightNoEdit();

private:
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_DecimalFormUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // CurrentUserName is what a save writes to EDIT_NAME, as the expected rows show.
    CurrentUserID = QStringLiteral("U1");
    CurrentUserName = QStringLiteral("操作员");
    // The window takes the working date from the clock when it is created.
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

void tst_DecimalFormUnit::cleanup()
{
    // The fixed clock is released so it does not carry into the next test.
    TQXClock::reset();
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_DecimalFormUnit::rowsAreOnlyEdited()
{
    grantDecimals(QStringLiteral("是"));
    std::unique_ptr<TDecimalForm> form = openForm();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("金额小数位数修改编辑窗口"));
    QCOMPARE(form->size(), QSize(670, 420));
    QStringList shown;
    // isVisibleTo(form) picks out the buttons shown within the form, whatever the toolbar's own
    // state.
    for (QToolButton *b : form->ToolBar1->findChildren<QToolButton *>())
        if (b->isVisibleTo(form.get()))
            shown << b->text();
    QCOMPARE(shown, QStringList({"编辑F6", "保存F8", "取消F9", "关闭F12"}));
    QVERIFY(!form->button_add->isEnabled());
    QVERIFY(!form->button_delete->isEnabled());
    QVERIFY(form->button_edit->isEnabled());
    // The table holds two rows, 费用项目 and 费用单据.
    QCOMPARE(form->Query->RecordCount(), 2);

    // The grid shows the kinds with their captions; the creation marks are hidden.
    TQXNDBGrid *grid = form->QXDBGrid1;
    QCOMPARE(grid->ColumnField(grid->ColumnOfField("FORM_NAME"))->DisplayLabel(), QStringLiteral("窗口名称"));
    QVERIFY(grid->ColumnVisible(grid->ColumnOfField("EDIT_DATE")));
    QVERIFY(!grid->ColumnVisible(grid->ColumnOfField("CREATE_NAME")));

    // F5 and F7 add and delete nothing; while editing the kind's name stays locked and the arrows stay put.
    QTest::keyClick(form->QXDBGrid1, Qt::Key_F5);
    QTest::keyClick(form->QXDBGrid1, Qt::Key_F7);
    QCOMPARE(form->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(form->Query->RecordCount(), 2);
    // In browse the arrows move between rows (moUpDn); editing drops that flag and F9 puts it
    // back.
    QCOMPARE(form->QXChild->Options, TMoveOptions(moEnter) | moUpDn);
    QTest::keyClick(form->QXDBGrid1, Qt::Key_F6);
    QCOMPARE(form->Query->State(), TDataSetState::dsEdit);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->QXDBEdit2));
    QVERIFY(form->QXDBEdit1->isReadOnly());
    QVERIFY(!form->QXDBEdit2->isReadOnly());
    QCOMPARE(form->QXChild->Options, TMoveOptions(moEnter));
    QTest::keyClick(form->QXDBEdit2, Qt::Key_F9);
    QCOMPARE(form->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(form->QXChild->Options, TMoveOptions(moEnter) | moUpDn);
    QVERIFY(form->QXDBEdit1->isReadOnly());
}

void tst_DecimalFormUnit::decimalLimits_data()
{
    QTest::addColumn<QString>("typed"); // '' = -1 set in code (a one-character edit cannot hold it)
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // "3" is above the limit, and "" stands for -1 set in code; both leave the stored row
    // untouched. "x" is not taken by the edit, so the count stays 2 and F8 saves it with the edit
    // marks.
    QTest::newRow("3 refused") << "3" << "金额小数位数不能大于二" << "2.0/四舍五入//";
    QTest::newRow("-1 refused") << "" << "金额小数位数不能小于零" << "2.0/四舍五入//";
    QTest::newRow("0 saved") << "0" << "" << "0.0/四舍五入/操作员/2024-03-05";
    QTest::newRow("2 saved") << "2" << "" << "2.0/四舍五入/操作员/2024-03-05";
    QTest::newRow("a letter is not taken") << "x" << "" << "2.0/四舍五入/操作员/2024-03-05";
}

void tst_DecimalFormUnit::decimalLimits()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    grantDecimals(QStringLiteral("是"));
    std::unique_ptr<TDecimalForm> form = openForm();
    QVERIFY(form);
    QVERIFY(form->Query->Locate(QStringLiteral("FORM_NAME"), {QStringLiteral("费用项目")}));
    form->button_edit->click();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->QXDBEdit2));
    if (typed.isEmpty()) {
        // The focus leaves the count's edit before -1 is written through the field, and the edit
        // then shows the field's value.
        form->QXDBComboBox1->setFocus();
        form->Query->FieldByName(QStringLiteral("DECIMAL_NUMBER"))->SetAsFloat(-1);
        QCOMPARE(form->QXDBEdit2->text(), QStringLiteral("-1"));
    } else {
        form->QXDBEdit2->selectAll();
        QTest::keyClicks(form->QXDBEdit2, typed);
    }
    if (!message.isEmpty())
        env->dialogs().expectWarning(message);
    // F8 is sent from whichever widget holds the focus, which is the combo box in the -1 case.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(decimalRow(QStringLiteral("费用项目")), stored);
    // The other row is never touched.
    QCOMPARE(decimalRow(QStringLiteral("费用单据")), QStringLiteral("2.0/四舍五入//"));
    if (!message.isEmpty()) {
        // Refused: still editing, the count's edit has the focus for a correction.
        QCOMPARE(form->Query->State(), TDataSetState::dsEdit);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->QXDBEdit2));
        form->QXDBEdit2->selectAll();
        QTest::keyClicks(form->QXDBEdit2, QStringLiteral("1"));
        QTest::keyClick(form->QXDBEdit2, Qt::Key_F8);
        // The corrected 1 is saved with the editor's name and the fixed date.
        QCOMPARE(decimalRow(QStringLiteral("费用项目")), QStringLiteral("1.0/四舍五入/操作员/2024-03-05"));
    }
    QCOMPARE(form->Query->State(), TDataSetState::dsBrowse);
}

void tst_DecimalFormUnit::refusedTextStopsTheSave()
{
    grantDecimals(QStringLiteral("是"));
    std::unique_ptr<TDecimalForm> form = openForm();
    QVERIFY(form);
    QVERIFY(form->Query->Locate(QStringLiteral("FORM_NAME"), {QStringLiteral("费用项目")}));
    form->button_edit->click();
    form->QXDBEdit2->selectAll();
    QTest::keyClick(form->QXDBEdit2, Qt::Key_Backspace);
    QTest::keyClicks(form->QXDBEdit2, QStringLiteral("-"));
    // The count's text is no number: the error is shown, nothing is saved, the row stays in edit.
    env->dialogs().expectError(QStringLiteral("-"));
    QTest::keyClick(form->QXDBEdit2, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(form->Query->State(), TDataSetState::dsEdit);
    // Nothing reached the table.
    QCOMPARE(decimalRow(QStringLiteral("费用项目")), QStringLiteral("2.0/四舍五入//"));
}

void tst_DecimalFormUnit::roundingModeIsChosenFromTheList()
{
    grantDecimals(QStringLiteral("是"));
    std::unique_ptr<TDecimalForm> form = openForm();
    QVERIFY(form);
    // The rounding mode can only be picked from the list, not typed.
    QVERIFY(!form->QXDBComboBox1->isEditable());
    QTest::keyClick(form->QXDBGrid1, Qt::Key_F6);
    form->QXDBComboBox1->setFocus();
    // The arrows choose in the list instead of moving the focus.
    QTest::keyClick(form->QXDBComboBox1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->QXDBComboBox1));
    // With no Locate, the edited row is the first one, and the stored result shows it is 费用单据.
    // Down moves its mode from 四舍五入 to the next entry, 五舍六入.
    QCOMPARE(form->QXDBComboBox1->currentText(), QStringLiteral("五舍六入"));
    QTest::keyClick(form->QXDBComboBox1, Qt::Key_F8);
    QCOMPARE(form->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(decimalRow(QStringLiteral("费用单据")), QStringLiteral("2.0/五舍六入/操作员/2024-03-05"));
}

void tst_DecimalFormUnit::noRightNoEdit()
{
    std::unique_ptr<TDecimalForm> form = openForm();
    QVERIFY(form);
    // With no rights row the edit button is disabled, F6 does nothing and the count's edit stays
    // read-only.
    QVERIFY(!form->button_edit->isEnabled());
    QTest::keyClick(form->QXDBGrid1, Qt::Key_F6);
    QCOMPARE(form->Query->State(), TDataSetState::dsBrowse);
    QVERIFY(form->QXDBEdit2->isReadOnly());
}

QTEST_MAIN(tst_DecimalFormUnit)
#include "tst_DecimalFormUnit.moc"
