// Focus and typing on a real X display (Xvfb), where a window that a modal window hands back becomes active only
// later: a focus the program gives then still selects the text, so what the user types replaces it. Keys and clicks
// go through the X server, as a user's do.
#include "DecimalFormUnit.h"
#include "EmployeeFormUnit.h"
#include "OrganisationTestSupport.h"
#include "PayMoneyFormUnit.h"
#include "QXAppTestSupport.h"
#include "QXClockUnit.h"
#include "QXDisplayUserSupport.h"
#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXMainWindowFixture.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "SelectDeptFormUnit.h"
#include "SelectMoneyItemFormUnit.h"
#include "SelectPayDetailFormUnit.h"

#include <QtTest>

namespace {

// The user id every test here logs in as; grant and the SYS_USER_TABLE inserts bind it as their
// first parameter.
const QString User = QStringLiteral("A01");

// Adds one SYS_RIGHT_TABLE row that gives User every right column on one program of one compose
// group. QVERIFY inside this void helper returns only from the helper on failure, so a caller runs
// on unless it checks for the failure itself.
void grant(int compose, int program)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, "
                    "PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (?, ?, ?, '是', '是', '是', '是', '是', '是')",
                    {User, compose, program}));
}

/// An input control of the kind named, with the text "12".
QWidget *makeControl(const QString &kind, QWidget *parent)
{
    // control is the widget placed in the window, and box is the QLineEdit that holds its text.
    // They are the same object for the two edit kinds, which the assignments below show to be
    // QLineEdits. For the combo box, box is the combo box's own line edit.
    QWidget *control = nullptr;
    QLineEdit *box = nullptr;
    if (kind == QLatin1String("edit")) {
        auto *e = new TQXEdit(parent);
        e->setEditType(TEditTypes::etInteger);
        control = box = e;
    } else if (kind == QLatin1String("button edit")) {
        auto *e = new TQXComboEdit(parent);
        control = box = e;
    } else {
        auto *c = new TQXComboBox(parent, true);
        control = c;
        // A QComboBox has a line edit only while it is editable, and the setText below
        // dereferences box, so this combo box must come out of its constructor editable.
        box = c->lineEdit();
    }
    // Every kind starts with the same two characters. The tests then compare them as the selected
    // text, as what typing replaces, or as the prefix the typing extends.
    box->setText(QStringLiteral("12"));
    return control;
}

// Gives the text box of a control made by makeControl: a QComboBox's own line edit, otherwise the
// control itself when it is a QLineEdit, otherwise null.
QLineEdit *textBox(QWidget *control)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(control);
}

} // namespace

// Each test builds its own windows or forms. init and cleanup bracket every test with a fresh
// fixture f and a fixed clock.
class tst_TypingOnDisplay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    // The rows come from controlKinds, so each test fed this way runs once per control kind: edit,
    // button edit and editable combo box.
    void focusGivenWhileAnotherWindowIsActiveSelects_data() { controlKinds(); }
    void focusGivenWhileAnotherWindowIsActiveSelects();
    void ctrlASelectsAll_data() { controlKinds(); }
    void ctrlASelectsAll();
    void comingBackKeepsTheCaret_data() { controlKinds(); }
    void comingBackKeepsTheCaret();
    // This test has its own rows because it adds an onButton column, which makes sense only for
    // the button edit.
    void clickInAnInactiveWindowIsTheMouses_data();
    void clickInAnInactiveWindowIsTheMouses();
    void clickAfterTheProgramsFocusPlacesTheCaret_data() { controlKinds(); }
    void clickAfterTheProgramsFocusPlacesTheCaret();
    // This test has no data function and runs once with the plain edit.
    void boxRightAfterAModalHandsTheWindowBack();
    void quantityTypedAfterAPickReplacesTheOne_data();
    void quantityTypedAfterAPickReplacesTheOne();
    void correctionTypedAfterARefusedSaveReplacesTheText();
    void escInTheDepartmentPickerLeavesTheEmployee();

private:
    /// A window with a plain line edit and the control of the kind named (text "12"), and another window.
    struct TWindows
    {
        explicit TWindows(const QString &kind);
        // Both windows are held by value, so they close with the TWindows at the end of each test.
        // other and control are children of window and are deleted with it.
        QWidget window;
        QWidget elsewhere;
        // other is a second focus target inside window, so a test can give window a focus widget
        // first and then move the program's focus to control.
        QLineEdit *other = nullptr;
        QWidget *control = nullptr;
        QLineEdit *box = nullptr;
    };
    // Adds the single column "kind" and one row per control kind, for the tests that vary only in
    // the control.
    static void controlKinds();
    // Returns the bill list window, active, or null if the main form or the list could not be
    // activated.
    TPayMoneyForm *openBillList();

    // Set up afresh in init and checked in cleanup, once per test function and data row.
    TQXMainWindowFixture f;
};

void tst_TypingOnDisplay::initTestCase()
{
    // Never skipped: without a display these tests fail.
    QVERIFY2(QXOnRealDisplay(), "these tests need a real X display (xcb); they run through tests/run-on-xvfb.sh");
}

void tst_TypingOnDisplay::init()
{
    // The clock is fixed so that any date the forms write or show does not depend on when the test
    // runs.
    QVERIFY(f.init());
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

void tst_TypingOnDisplay::cleanup()
{
    // The clock is reset first, so it is back to real time even when finish reports failures.
    // finish is typed with the three form classes these tests open, and any text it returns fails
    // the test.
    TQXClock::reset();
    const QStringList failures = f.finish<TPayMoneyForm, TDecimalForm, TEmployeeForm>();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

tst_TypingOnDisplay::TWindows::TWindows(const QString &kind)
{
    // The window spans x 10 to 310 and elsewhere spans x 400 to 600, so the two never overlap and
    // a click on one cannot land on the other.
    window.setGeometry(10, 10, 300, 120);
    other = new QLineEdit(&window);
    control = makeControl(kind, &window);
    // Moves the control down, away from other, which stays at the window's top-left corner.
    control->move(0, 40);
    box = textBox(control);
    elsewhere.setGeometry(400, 10, 200, 100);
}

void tst_TypingOnDisplay::controlKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("edit") << "edit";
    QTest::newRow("button edit") << "button edit";
    QTest::newRow("editable combo box") << "combo box";
}

void tst_TypingOnDisplay::focusGivenWhileAnotherWindowIsActiveSelects()
{
    // The program's focus, given while another window is active, arrives with the activation and selects.
    QFETCH(QString, kind);
    // First other takes the focus while window is active; then elsewhere becomes active. The
    // program then focuses control while window is inactive, so at that moment only the window's
    // focus widget changes and no focus-in arrives.
    TWindows t(kind);
    QVERIFY(QXActivate(&t.window));
    t.other->setFocus();
    QVERIFY(QXActivate(&t.elsewhere));
    t.control->setFocus();
    // Nothing is selected yet, which shows the selection asserted below comes with the later
    // activation and not with setFocus.
    QVERIFY(!t.box->hasSelectedText());
    QVERIFY(QXActivate(&t.window));
    // QTRY because activation reaches the program asynchronously from the X server. The typed "3"
    // must then replace the selected "12" entirely.
    QTRY_COMPARE(QApplication::focusWidget(), t.control);
    QCOMPARE(t.box->selectedText(), QStringLiteral("12"));
    QXUserTypes(QStringLiteral("3"));
    QTRY_COMPARE(t.box->text(), QStringLiteral("3"));
}

void tst_TypingOnDisplay::ctrlASelectsAll()
{
    QFETCH(QString, kind);
    TWindows t(kind);
    QVERIFY(QXActivate(&t.window));
    t.control->setFocus();
    // end(false) moves the caret to the end without selecting, so the test starts with no
    // selection and any selection afterwards is Ctrl+A's.
    t.box->end(false);
    QXUserPresses(QStringLiteral("ctrl+a"));
    QTRY_COMPARE(t.box->selectedText(), QStringLiteral("12"));
    // The text is still "12", which shows Ctrl+A selected and inserted nothing.
    QCOMPARE(t.box->text(), QStringLiteral("12"));
}

void tst_TypingOnDisplay::comingBackKeepsTheCaret()
{
    // Coming back to the window is no new focus: the caret stays where the user left it.
    QFETCH(QString, kind);
    TWindows t(kind);
    QVERIFY(QXActivate(&t.window));
    t.control->setFocus();
    // Leaves the caret after "12" with nothing selected. After the round trip through elsewhere,
    // the caret must still be there, so the typed "4" gives "124".
    t.box->end(false);
    QVERIFY(QXActivate(&t.elsewhere));
    QVERIFY(QXActivate(&t.window));
    QTRY_COMPARE(QApplication::focusWidget(), t.control);
    QVERIFY(!t.box->hasSelectedText());
    QXUserTypes(QStringLiteral("4"));
    QTRY_COMPARE(t.box->text(), QStringLiteral("124"));
}

void tst_TypingOnDisplay::clickInAnInactiveWindowIsTheMouses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("onButton");
    // Only the button edit has a Button(), and the test's static_cast to TQXComboEdit relies on
    // onButton being true only in that row.
    QTest::newRow("edit") << "edit" << false;
    QTest::newRow("button edit, its text") << "button edit" << false;
    QTest::newRow("button edit, its button") << "button edit" << true;
    QTest::newRow("editable combo box") << "combo box" << false;
}

void tst_TypingOnDisplay::clickInAnInactiveWindowIsTheMouses()
{
    // A click into the window while it is inactive is the mouse's focus: nothing is selected for the user.
    QFETCH(QString, kind);
    QFETCH(bool, onButton);
    TWindows t(kind);
    QVERIFY(QXActivate(&t.window));
    // Gives window a focus widget other than control before it loses activation, so the click is
    // what moves the focus to control.
    t.other->setFocus();
    QVERIFY(QXActivate(&t.elsewhere));
    // The text click lands 4 pixels in from the box's left edge, at half its height, inside the
    // text area and away from a button edit's button.
    if (onButton)
        QXUserClicks(static_cast<TQXComboEdit *>(t.control)->Button());
    else
        QXUserClicks(t.box, QPoint(4, t.box->height() / 2));
    // The click alone, while window is still inactive, must already have made control the window's
    // focus widget.
    QTRY_COMPARE(t.window.focusWidget(), t.control);
    QVERIFY(QXActivate(&t.window));
    QTRY_COMPARE(QApplication::focusWidget(), t.control);
    QVERIFY(!t.box->hasSelectedText());
}

void tst_TypingOnDisplay::clickAfterTheProgramsFocusPlacesTheCaret()
{
    // The program focused the control while its window was inactive; the user then clicks into its text. The click
    // decides: the caret stands where clicked, nothing is selected, and the next key goes in there.
    QFETCH(QString, kind);
    TWindows t(kind);
    // Four characters, so caret position 2 lies strictly inside the text.
    t.box->setText(QStringLiteral("1234"));
    QVERIFY(QXActivate(&t.window));
    t.other->setFocus();
    QVERIFY(QXActivate(&t.elsewhere));
    t.control->setFocus();
    // No QTRY here: setFocus on an inactive window records the focus widget at once.
    QCOMPARE(t.window.focusWidget(), t.control);
    // Between "12" and "34": neither the start nor the end, where a selection's collapse would leave the caret.
    QList<int> xs;
    // Scans every x at half height and keeps the pixels where a click would put the caret at
    // position 2.
    for (int x = 0; x < t.box->width(); ++x) {
        if (t.box->cursorPositionAt(QPoint(x, t.box->height() / 2)) == 2)
            xs << x;
    }
    QVERIFY(!xs.isEmpty());
    // Takes the middle pixel of that run, away from the boundary pixels where a click could round
    // to position 1 or 3.
    const QPoint at(xs.at(xs.size() / 2), t.box->height() / 2);
    QXUserClicks(t.box, at);
    QVERIFY(QXActivate(&t.window));
    QTRY_COMPARE(QApplication::focusWidget(), t.control);
    QCOMPARE(t.box->selectedText(), QString());
    QCOMPARE(t.box->cursorPosition(), 2);
    QXUserTypes(QStringLiteral("5"));
    // The "5" goes in at position 2: "12" + "5" + "34" = "12534".
    QTRY_COMPARE(t.box->text(), QStringLiteral("12534"));
}

void tst_TypingOnDisplay::boxRightAfterAModalHandsTheWindowBack()
{
    // A refusal box shown as soon as a picker closed still belongs to the window: once it is closed, the window is
    // active again and the keys reach its editor.
    TWindows t(QStringLiteral("edit"));
    QVERIFY(QXActivate(&t.window));
    t.control->setFocus();
    // A dialog parented to window, so it becomes a transient of window and hands activation back
    // to window when it closes.
    QDialog picker(&t.window);
    // A zero-delay timer fires once execDialog's event loop runs. It waits until the picker is
    // active, then presses Escape, which rejects a QDialog.
    QTimer::singleShot(0, &picker, [&] {
        QVERIFY(QXWaitUntilActive(&picker));
        QXUserPresses(QStringLiteral("Escape"));
    });
    // Registered before the picker runs, so the box shown right after the picker closes meets a
    // waiting expectation.
    QXExpectBoxOnScreen(f.env->dialogs(), TQXBoxKind::Warning, QStringLiteral("必须选择"));
    QCOMPARE(QXScreenDialogs().execDialog(&picker), int(QDialog::Rejected));
    WarningBox(QStringLiteral("必须选择收费类别"));
    QTRY_COMPARE(QApplication::activeWindow(), &t.window);
    QTRY_COMPARE(QApplication::focusWidget(), t.control);
    // Selected by the test, because this test checks that keys reach the editor, not whether the
    // program's focus selects.
    t.box->selectAll();
    QXUserTypes(QStringLiteral("7"));
    QTRY_COMPARE(t.box->text(), QStringLiteral("7"));
}

TPayMoneyForm *tst_TypingOnDisplay::openBillList()
{
    TQXScriptedDialogs &d = f.env->dialogs();
    // Registers what opening the bill list asks, before N13 triggers it.
    QXExpectAllData(d);
    // A sort chooser appears only when the bill list's default columns have sort captions, and it
    // is then closed with Rejected.
    if (!BuildBillListColumns(BillMasterDefaultFields()).SortCaptions.isEmpty())
        d.expectDialog(QStringLiteral("TSelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
    if (!QXActivate(f.form.get()))
        return nullptr;
    f.form->N13->trigger();
    auto *w = f.form->findChild<TPayMoneyForm *>(QStringLiteral("PayMoneyForm"));
    // Found by object name among the main form's children. Returns null when the list is missing
    // or cannot be made active.
    return w && QXActivate(w) ? w : nullptr;
}

void tst_TypingOnDisplay::quantityTypedAfterAPickReplacesTheOne_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("pick");
    // Three rows: the item button with either way of picking, and Enter in the empty code field
    // with the OK button.
    QTest::newRow("the item button, 确定") << "button" << "ok";
    QTest::newRow("the item button, a double click") << "button" << "double click";
    QTest::newRow("Enter in the empty item code, 确定") << "enter" << "ok";
}

void tst_TypingOnDisplay::quantityTypedAfterAPickReplacesTheOne()
{
    QFETCH(QString, open);
    QFETCH(QString, pick);
    QVERIFY(f.makeMainForm(User));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')", {User}));
    // The rights in program 1 of group 1, with the user and main form already set up above.
    grant(1, 1);
    QVERIFY(WriteSysId(QStringLiteral("收费单据"), QStringLiteral("是"))); // bill numbers given by the program
    // One money item, A001, with sell price 15. The test below turns its quantity 3 into the
    // amount 45.00.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_MONEY_ITEM_TABLE (MONEY_ITEM_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, MONEY_ITEM_NAME, "
                    "MONEY_ITEM_UNIT, MONEY_ITEM_COST_PRICE, MONEY_ITEM_SELL_PRICE) VALUES ('R1', '001', 'A001', '门诊挂号费', '次', 1, 15)"));
    TPayMoneyForm *list = openBillList();
    QVERIFY(list);

    TQXScriptedDialogs &d = f.env->dialogs();
    // Read inside the nested modal scripts and compared only after the list has closed the entry
    // window. done shows the script reached its end rather than leaving early on a failed QTRY.
    QString number, amount;
    bool done = false;
    // 新单 of the list opens the entry window; there 新单 again starts the bill with a line.
    d.expectDialog(QStringLiteral("SelectPayDetailForm"), [&](QDialog *dialog) {
        // The entry window runs modally with a script driven through the display. The script's
        // return becomes the dialog's result.
        auto *w = qobject_cast<TSelectPayDetailForm *>(dialog);
        const int result = QXRunModal(w, [&, w] {
            // F3 starts a new bill with a line in insert state.
            QXUserPresses(QStringLiteral("F3"));
            QTRY_COMPARE(w->Query->State(), TDataSetState::dsInsert);
            // The picker's expectation is registered before the click below opens the picker.
            d.expectDialog(QStringLiteral("SelectMoneyItemForm"), [&](QDialog *pd) {
                auto *p = qobject_cast<TSelectMoneyItemForm *>(pd);
                return QXRunModal(p, [&, p] {
                    QTRY_COMPARE(p->Query->RecordCount(), 1);
                    // The second pick clicks twice at the centre of row 0, column 1 of the grid's
                    // viewport, the double click named in the row.
                    if (pick == QLatin1String("ok"))
                        QXUserClicks(p->button_Ok);
                    else
                        QXUserClicks(p->DBGrid->viewport(), p->DBGrid->visualRect(p->DBGrid->model()->index(0, 1)).center(), 2);
                });
            });
            // Either clicks the code field's button, or clicks 8 pixels into the empty field,
            // waits for its focus and presses Return.
            if (open == QLatin1String("button")) {
                QXUserClicks(w->QXDBComboEdit_MONEY_ITEM_ID->Button());
            } else {
                QXUserClicks(w->QXDBComboEdit_MONEY_ITEM_ID, QPoint(8, w->QXDBComboEdit_MONEY_ITEM_ID->height() / 2));
                QTRY_COMPARE(QApplication::focusWidget(), w->QXDBComboEdit_MONEY_ITEM_ID);
                QXUserPresses(QStringLiteral("Return"));
            }
            QTRY_COMPARE(w->QXDBComboEdit_MONEY_ITEM_ID->text(), QStringLiteral("A001"));
            // After the pick the program moves the focus to the quantity edit while the entry
            // window is not yet active again.
            QTRY_COMPARE(QApplication::focusWidget(), w->QXEdit_DETAIL_SELL_NUMBER);
            QTRY_VERIFY(w->isActiveWindow());
            // The "3" must replace the quantity's "1" rather than join it, so the amount is 3 × 15
            // = 45.00 and not 13 × 15.
            QXUserTypes(QStringLiteral("3"));
            QTRY_COMPARE(w->QXEdit_DETAIL_SELL_MONEY->text(), QStringLiteral("45.00"));
            number = w->QXEdit_DETAIL_SELL_NUMBER->text();
            amount = w->QXEdit_DETAIL_SELL_MONEY->text();
            // F8 saves the line, then the close button ends the modal run.
            QXUserPresses(QStringLiteral("F8"));
            QTRY_COMPARE(w->Query->State(), TDataSetState::dsBrowse);
            done = true;
            w->button_close->click();
        });
        return result;
    });
    // Opens the entry window, whose expectation was registered above.
    QXUserClicks(list->button_add);
    // Up to 20 seconds, because the whole nested script runs inside this wait.
    QTRY_VERIFY_WITH_TIMEOUT(!list->EntryOpen && d.allConsumed(), 20000);
    QCOMPARE(number, QStringLiteral("3"));
    QCOMPARE(amount, QStringLiteral("45.00"));
    QVERIFY(done);
    // The stored values come back as reals, so the saved line reads "A001/3.0/45.0".
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT MONEY_ITEM_ID || '/' || DETAIL_SELL_NUMBER || '/' || DETAIL_SELL_MONEY "
                                        "FROM QX_SELL_DETAIL_TABLE"),
             QStringLiteral("A001/3.0/45.0"));
}

void tst_TypingOnDisplay::correctionTypedAfterARefusedSaveReplacesTheText()
{
    QVERIFY(f.makeMainForm(User));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')", {User}));
    // The rights in program 3 of group 2, the one N27 opens below.
    grant(2, 3);
    QVERIFY(QXActivate(f.form.get()));
    f.form->N27->trigger();
    auto *w = f.form->findChild<TDecimalForm *>(QStringLiteral("DecimalForm"));
    QVERIFY(w && QXActivate(w));
    // Picks the row of 费用项目, the row that F6 edits and that the final SELECT reads.
    QVERIFY(w->Query->Locate(QStringLiteral("FORM_NAME"), {QStringLiteral("费用项目")}));
    QXUserPresses(QStringLiteral("F6"));
    QTRY_COMPARE(QApplication::focusWidget(), w->QXDBEdit2);
    // The edit already holds a value, so text "9" afterwards shows that the program's focus
    // selected it.
    QXUserTypes(QStringLiteral("9"));
    QTRY_COMPARE(w->QXDBEdit2->text(), QStringLiteral("9"));

    // 保存 is refused with a box on the screen; the count's edit takes the focus back for the correction.
    QXExpectBoxOnScreen(f.env->dialogs(), TQXBoxKind::Warning, QStringLiteral("金额小数位数不能大于二"));
    // Saving 9 meets the refusal box expected just above. After the box, the edit gets the focus
    // back.
    QXUserPresses(QStringLiteral("F8"));
    QTRY_VERIFY(f.env->dialogs().allConsumed());
    QTRY_VERIFY(w->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), w->QXDBEdit2);
    // The "1" must replace the refused "9", which gives "1" rather than "91".
    QXUserTypes(QStringLiteral("1"));
    QTRY_COMPARE(w->QXDBEdit2->text(), QStringLiteral("1"));
    QXUserPresses(QStringLiteral("F8"));
    QTRY_COMPARE(w->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT DECIMAL_NUMBER FROM QX_DECIMAL_TABLE WHERE FORM_NAME = '费用项目'").toDouble(), 1.0);
}

void tst_TypingOnDisplay::escInTheDepartmentPickerLeavesTheEmployee()
{
    QVERIFY(f.makeMainForm(User));
    // Basic program 5, given by the helper with its three '是' rights, is what N11 needs to open
    // the employee window.
    QVERIFY(grantBasicProgram(User, 5, QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("是")));
    QVERIFY(addSampleOrganisation());
    QXExpectSortChoice(f.env->dialogs(), 0);
    QVERIFY(QXActivate(f.form.get()));
    f.form->N11->trigger();
    auto *w = f.form->findChild<TEmployeeForm *>(QStringLiteral("EmployeeForm"));
    QVERIFY(w && QXActivate(w));
    // Walks from the root to 门诊 and then to 内科, so employee 00004 can be located in the
    // department's list.
    TTreeNode *node = childNamed(w->QXTreeView->RootNode(), QStringLiteral("门诊"));
    QVERIFY(node);
    w->QXTreeView->expandItem(node);
    node = childNamed(node, QStringLiteral("内科"));
    QVERIFY(node);
    w->QXTreeView->setCurrentItem(node);
    QVERIFY(w->Query->Locate(QStringLiteral("EMPLOYEE_ID"), {QStringLiteral("00004")}));
    // Kept to compare after the picker, showing the move changed nothing in the table.
    const QString before = GetSqlText(QXDatabaseName, "SELECT COMPANY_ID FROM QX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00004'");

    // 移动, then Esc in the picker: the employee stays, and the window is active again for the next key.
    f.env->dialogs().expectDialog(QStringLiteral("SelectDeptForm"), [&](QDialog *d) {
        // The picker runs modally and gets an Escape through the display as soon as its script
        // starts.
        return QXRunModal(d, [] { QXUserPresses(QStringLiteral("Escape")); });
    });
    // button_check starts the move, which opens the department picker expected above.
    QXUserClicks(w->button_check);
    QTRY_VERIFY(f.env->dialogs().allConsumed());
    QTRY_COMPARE(QApplication::activeWindow(), w);
    // No modal is left over, so the next key goes to the employee window.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COMPANY_ID FROM QX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00004'"), before);
    QCOMPARE(w->Query->FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString(), QStringLiteral("00004"));
}

QTEST_MAIN(tst_TypingOnDisplay)
#include "tst_TypingOnDisplay.moc"
