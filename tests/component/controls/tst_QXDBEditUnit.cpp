// The data-aware input controls: read-only outside editing, writing on leaving, Esc, limits from field sizes,
// the data source's Tag rules on them, combo, memo and lookup controls.
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXLEditUnit.h"
#include "QXTestSupport.h"

#include <QtTest>

namespace {

// Goes through QXTypeText so CJK text arrives as key events carrying the characters, which
// QTest::keyClicks cannot produce.
void typeText(QWidget *target, const QString &text)
{
    QXTypeText(target, text);
}

// Sends only a key press, straight to the widget; the Esc and Return cases pass the text
// explicitly (character 27, '\r') as a keyboard would.
void pressKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

} // namespace

class tst_QXDBEditUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editRefusesTypingInBrowse();
    void editWritesOnLeavingAndEscRestores();
    void refusedValueKeepsFocus();
    void saveTakesPendingTextsWhateverTheFocus();
    void limitFromFieldSize();
    void fieldCharactersAndDisplayText();
    void dataSourceTagsOnDataAwareControls();
    void buttonEditsFollowTheLink_data();
    void buttonEditsFollowTheLink();
    void comboBoxChoiceWritten();
    void memoWritesOnLeaving();
    void lookupListBoundAndUnbound();
    void lookupComboWritesKey();

private:
    void focus(QWidget *w);
    // Made afresh in init for each test function: a new temporary installation and tables, and a
    // shown form owning the query, the data source and every control a test adds.
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<QWidget> form;
    TQXQuery *query = nullptr;
    TQXDataSource *ds = nullptr;
    // A plain line edit that takes focus away from the control under test; leaving is when
    // data-aware controls write their text.
    QLineEdit *elsewhere = nullptr;
};

void tst_QXDBEditUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // Record 1 has a value in every column; record 2 has NULL everywhere but ID and NAME, for the
    // empty-value cases after Next().
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_EMP (ID TEXT PRIMARY KEY, NAME TEXT, PRICE REAL, QTY INTEGER, "
                                    "NOTE TEXT, DEPT TEXT)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_EMP VALUES ('1', '张三', 2.5, 3, 'memo', 'D1'), "
                                    "('2', '李四', NULL, NULL, NULL, NULL)"));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_DEPT (DEPT_ID TEXT PRIMARY KEY, DEPT_NAME TEXT)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_DEPT VALUES ('D1', '财务部'), ('D2', '总务部')"));
    form = std::make_unique<QWidget>();
    query = new TQXQuery(form.get());
    query->SetTableName("QX_EMP");
    query->SetSQL("SELECT * FROM QX_EMP ORDER BY ID");
    // These field sizes drive the controls' input limits: NAME at 10 in limitFromFieldSize, NOTE
    // at 200 once the control moves to it.
    query->AddField("ID", TQXFieldType::ftString, 6);
    query->AddField("NAME", TQXFieldType::ftString, 10);
    query->AddField("PRICE", TQXFieldType::ftFloat)->SetDisplayFormat("#,##0.00");
    query->AddField("QTY", TQXFieldType::ftInteger);
    query->AddField("NOTE", TQXFieldType::ftString, 200);
    query->AddField("DEPT", TQXFieldType::ftString, 6);
    ds = new TQXDataSource(form.get());
    ds->SetDataSet(query);
    ds->ActiveColor = true;
    query->QXDS = ds;
    elsewhere = new QLineEdit(form.get());
    query->Open();
    form->show();
    // Waiting for activation makes setFocus take effect; focus events, and with them the write on
    // leaving, only reach an active window.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void tst_QXDBEditUnit::cleanup()
{
    // The form goes first, destroying the controls, data source and query it owns while the
    // environment's database is still open; destroying the environment then fails the test on
    // unexpected or unused dialogs.
    form.reset();
    env.reset();
}

void tst_QXDBEditUnit::focus(QWidget *w)
{
    // processEvents lets the previous widget's focus-out handling run, so any write or refusal box
    // has happened when focus() returns.
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void tst_QXDBEditUnit::editRefusesTypingInBrowse()
{
    auto *edit = new TQXDBEdit(form.get());
    edit->setDataSource(ds);
    edit->setDataField("NAME");
    edit->show();
    QCOMPARE(edit->property("DataField").toString(), QStringLiteral("NAME"));
    QCOMPARE(edit->text(), QStringLiteral("张三"));
    focus(edit);
    QVERIFY(edit->hasFocus());
    // In browse state, typing, Backspace and Delete change nothing and do not put the query into
    // edit state.
    typeText(edit, "x");
    pressKey(edit, Qt::Key_Backspace);
    pressKey(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("张三"));
    QCOMPARE(query->State(), TDataSetState::dsBrowse);
    // Scrolling shows the next record's value.
    query->Next();
    QCOMPARE(edit->text(), QStringLiteral("李四"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBEditUnit::editWritesOnLeavingAndEscRestores()
{
    auto *edit = new TQXDBEdit(form.get());
    edit->setDataSource(ds);
    edit->setDataField("NAME");
    edit->show();
    query->EditRecord();
    focus(edit);
    QVERIFY(!edit->isReadOnly());
    edit->selectAll();
    typeText(edit, "王五");
    QCOMPARE(edit->text(), QStringLiteral("王五"));
    QCOMPARE(query->FieldByName("NAME")->AsString(), QStringLiteral("张三")); // not yet
    // Esc restores the field's value and selects it all, so the next typing replaces the whole
    // text.
    pressKey(edit, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QCOMPARE(edit->text(), QStringLiteral("张三"));
    QCOMPARE(edit->selectedText(), QStringLiteral("张三"));
    typeText(edit, "赵六");
    focus(elsewhere);
    QCOMPARE(query->FieldByName("NAME")->AsString(), QStringLiteral("赵六"));
    query->SaveRecord();
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM QX_EMP WHERE ID = '1'"), QStringLiteral("赵六"));
    // Saving returns to browse, which makes the control read-only again.
    QVERIFY(edit->isReadOnly());
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBEditUnit::refusedValueKeepsFocus()
{
    auto *edit = new TQXDBEdit(form.get());
    edit->setDataSource(ds);
    edit->setDataField("PRICE");
    edit->show();
    QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Unfocused, the text follows the field's #,##0.00 display format; focused, it shows the plain
    // value for editing.
    QCOMPARE(edit->text(), QStringLiteral("2.50")); // the display text while not focused
    query->EditRecord();
    focus(edit);
    QCOMPARE(edit->text(), QStringLiteral("2.5")); // the edit text while focused
    edit->selectAll();
    typeText(edit, "1e");
    // Scripted before focus leaves because the error box appears during the leave; QTRY then waits
    // for focus and the refused text's selection to come back.
    env->dialogs().expectError("not a valid");
    focus(elsewhere);
    QTRY_VERIFY(edit->hasFocus());
    QTRY_COMPARE(edit->selectedText(), QStringLiteral("1e"));
    // The refused text never reaches the field.
    QCOMPARE(query->FieldByName("PRICE")->AsFloat(), 2.5);
    edit->selectAll();
    typeText(edit, "7.25");
    focus(elsewhere);
    QCOMPARE(query->FieldByName("PRICE")->AsFloat(), 7.25);
    QCOMPARE(edit->text(), QStringLiteral("7.25"));
    query->CancelRecord();
    // Cancel shows the stored value again in display format.
    QCOMPARE(edit->text(), QStringLiteral("2.50"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBEditUnit::saveTakesPendingTextsWhateverTheFocus()
{
    auto *name = new TQXDBEdit(form.get());
    auto *price = new TQXDBEdit(form.get());
    auto *dept = new TQXDBComboEdit(form.get());
    auto *note = new TQXDBMemo(form.get());
    name->setDataField("NAME");
    price->setDataField("PRICE");
    dept->setDataField("DEPT");
    note->setDataField("NOTE");
    for (QWidget *w : std::initializer_list<QWidget *>{name, price, dept, note}) {
        // DataField was set before DataSource; the common TQXFieldLinkControl base gives
        // setDataSource to all four kinds.
        dynamic_cast<TQXFieldLinkControl *>(w)->setDataSource(ds);
        w->show();
    }
    query->EditRecord();
    focus(name);
    // Another window takes the activation: no focus event reaches this one any more.
    QWidget other;
    other.show();
    // With another window active, no focus-out reaches these controls, so SaveRecord itself must
    // collect each control's pending text.
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    name->selectAll();
    typeText(name, "王五");
    price->selectAll();
    typeText(price, "9.5");
    dept->selectAll();
    typeText(dept, "D2");
    note->selectAll();
    typeText(note, "新备注");
    // QXGuard yields true here for the completed save and false below for the refused one.
    QVERIFY(QXGuard([this] { query->SaveRecord(); }));
    QCOMPARE(query->State(), TDataSetState::dsBrowse);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME || '/' || PRICE || '/' || DEPT || '/' || NOTE FROM QX_EMP WHERE ID = '1'"),
             QStringLiteral("王五/9.5/D2/新备注"));

    // A text its field refuses stops the save with the field's error; the record stays in edit for correction.
    query->EditRecord();
    price->selectAll();
    typeText(price, "1e");
    env->dialogs().expectError("not a valid");
    // The refusal stops the save: the state stays edit, the row keeps 9.5, and focus goes to the
    // price control.
    QVERIFY(!QXGuard([this] { query->SaveRecord(); }));
    QCOMPARE(query->State(), TDataSetState::dsEdit);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT PRICE FROM QX_EMP WHERE ID = '1'"), QStringLiteral("9.5"));
    QCOMPARE(form->focusWidget(), static_cast<QWidget *>(price));
    query->CancelRecord();
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBEditUnit::limitFromFieldSize()
{
    auto *edit = new TQXDBEdit(form.get());
    edit->setDataSource(ds);
    edit->setDataField("NAME"); // 10 GBK bytes
    edit->show();
    QCOMPARE(edit->MaxLength(), 10);
    query->EditRecord();
    focus(edit);
    edit->clear();
    typeText(edit, "一二三四五六");
    // NAME holds 10 bytes in GBK, where each of these characters takes 2, so the sixth character
    // is refused, and so is a further 'a', which would make 11 bytes.
    QCOMPARE(edit->text(), QStringLiteral("一二三四五"));
    typeText(edit, "a");
    QCOMPARE(edit->text(), QStringLiteral("一二三四五"));
    focus(elsewhere);
    QCOMPARE(query->FieldByName("NAME")->AsString(), QStringLiteral("一二三四五"));
    // Another field: the old size no longer limits.
    edit->setDataField("NOTE");
    // MaxLength follows the new field's size.
    QCOMPARE(edit->MaxLength(), 200);
    query->CancelRecord();
}

void tst_QXDBEditUnit::fieldCharactersAndDisplayText()
{
    auto *edit = new TQXDBEdit(form.get());
    edit->setDataSource(ds);
    edit->setDataField("QTY");
    edit->show();
    query->EditRecord();
    focus(edit);
    edit->selectAll();
    typeText(edit, "1a2");
    QCOMPARE(edit->text(), QStringLiteral("12")); // a letter is no character of an integer field
    focus(elsewhere);
    // The filtered text is what reaches the field on leaving: 12.
    QCOMPARE(query->FieldByName("QTY")->AsInteger(), 12);
    query->CancelRecord();
    // A closed data set shows nothing.
    query->Close();
    // Closing the data set empties the control and leaves it read-only.
    QCOMPARE(edit->text(), QString());
    QVERIFY(edit->isReadOnly());
}

void tst_QXDBEditUnit::dataSourceTagsOnDataAwareControls()
{
    auto *name = new TQXDBEdit(form.get());
    name->setDataSource(ds);
    name->setDataField("NAME");
    auto *id = new TQXDBEdit(form.get());
    id->setDataSource(ds);
    id->setDataField("ID");
    // Tag 2 keeps the ID control read-only even in edit state; Tag 3 does too and limits it to
    // click focus, so Tab passes it by.
    SetQXTag(id, 2);
    auto *shown = new TQXDBEdit(form.get());
    shown->setDataSource(ds);
    shown->setDataField("QTY");
    SetQXTag(shown, 3);
    auto *pick = new TQXDBComboEdit(form.get());
    pick->setDataSource(ds);
    pick->setDataField("DEPT");
    auto *memo = new TQXDBMemo(form.get());
    memo->setDataSource(ds);
    memo->setDataField("NOTE");
    // After HookStateChange, browse state locks every control and the combo's button; edit unlocks
    // those without a locking Tag, and cancel locks them again.
    ds->HookStateChange();
    QVERIFY(name->ReadOnly());
    QVERIFY(!pick->ButtonEnabled());
    query->EditRecord();
    QVERIFY(!name->isReadOnly());
    QVERIFY(id->isReadOnly());
    QVERIFY(shown->isReadOnly());
    QCOMPARE(shown->focusPolicy(), Qt::ClickFocus);
    QVERIFY(!pick->isReadOnly());
    QVERIFY(pick->ButtonEnabled());
    QVERIFY(!memo->isReadOnly());
    query->CancelRecord();
    QVERIFY(name->isReadOnly());
    QVERIFY(pick->isReadOnly());
    QVERIFY(memo->isReadOnly());
    // The query focuses a failing field's control through its DataField.
    QCOMPARE(pick->property("DataField").toString(), QStringLiteral("DEPT"));
}

void tst_QXDBEditUnit::buttonEditsFollowTheLink_data()
{
    QTest::addColumn<bool>("label");
    // Both classes are handled through TQXHolderEdit and must behave alike: refuse typing in
    // browse, restore on Esc, write on leaving, revert on cancel.
    QTest::newRow("TQXDBComboEdit") << false;
    QTest::newRow("TQXLDBComboEdit") << true;
}

void tst_QXDBEditUnit::buttonEditsFollowTheLink()
{
    QFETCH(bool, label);
    TQXHolderEdit *edit = nullptr;
    if (label) {
        auto *e = new TQXLDBComboEdit(form.get());
        e->setDataSource(ds);
        e->setDataField("NAME");
        edit = e;
    } else {
        auto *e = new TQXDBComboEdit(form.get());
        e->setDataSource(ds);
        e->setDataField("NAME");
        edit = e;
    }
    edit->show();
    QVERIFY(edit->ReadOnly());
    focus(edit);
    typeText(edit, "x");
    QCOMPARE(edit->text(), QStringLiteral("张三"));
    query->EditRecord();
    QVERIFY(!edit->isReadOnly());
    edit->selectAll();
    typeText(edit, "新");
    pressKey(edit, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QCOMPARE(edit->text(), QStringLiteral("张三"));
    edit->selectAll();
    typeText(edit, "新名");
    focus(elsewhere);
    QCOMPARE(query->FieldByName("NAME")->AsString(), QStringLiteral("新名"));
    query->CancelRecord();
    QCOMPARE(edit->text(), QStringLiteral("张三"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBEditUnit::comboBoxChoiceWritten()
{
    auto *combo = new TQXDBComboBox(form.get());
    combo->addItems({"有效", "停用"});
    combo->setEditable(false);
    combo->setDataSource(ds);
    combo->setDataField("NOTE");
    combo->show();
    // NOTE of record 1 is 'memo', which is not among the items, so no item is current.
    QCOMPARE(combo->currentIndex(), -1);
    // Nothing can be chosen in browse state.
    focus(combo);
    pressKey(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(query->State(), TDataSetState::dsBrowse);
    query->EditRecord();
    combo->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so the
    // test emits it to trigger the write.
    emit combo->activated(1);
    QCOMPARE(query->FieldByName("NOTE")->AsString(), QStringLiteral("停用"));
    query->SaveRecord();
    QCOMPARE(combo->currentText(), QStringLiteral("停用"));
    query->Next();
    // Record 2's NOTE is NULL and selects no item.
    QCOMPARE(combo->currentIndex(), -1);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBEditUnit::memoWritesOnLeaving()
{
    auto *memo = new TQXDBMemo(form.get());
    memo->setDataSource(ds);
    memo->setDataField("NOTE");
    memo->show();
    QCOMPARE(memo->toPlainText(), QStringLiteral("memo"));
    focus(memo);
    typeText(memo, "x");
    // Typing in browse state leaves the memo unchanged, as in the line edits.
    QCOMPARE(memo->toPlainText(), QStringLiteral("memo"));
    query->EditRecord();
    focus(memo);
    memo->selectAll();
    typeText(memo, "第一行");
    // Return with text '\r' inserts a line break, stored in the field as '\n'.
    pressKey(memo, Qt::Key_Return, Qt::NoModifier, "\r");
    typeText(memo, "2");
    focus(elsewhere);
    QCOMPARE(query->FieldByName("NOTE")->AsString(), QStringLiteral("第一行\n2"));
    focus(memo);
    typeText(memo, "z");
    // Esc after refocusing restores the value last written on leaving, not the record's original
    // one.
    pressKey(memo, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QCOMPARE(memo->toPlainText(), QStringLiteral("第一行\n2"));
    query->CancelRecord();
    // Cancel discards the written note and shows the stored one.
    QCOMPARE(memo->toPlainText(), QStringLiteral("memo"));
}

void tst_QXDBEditUnit::lookupListBoundAndUnbound()
{
    auto *depts = new TQXQuery(form.get());
    depts->SetSQL("SELECT * FROM QX_DEPT ORDER BY DEPT_ID");
    auto *deptDS = new TQXDataSource(form.get());
    deptDS->SetDataSet(depts);
    depts->Open();

    auto *bound = new TQXDBLookupListBox(form.get());
    bound->setListSource(deptDS);
    bound->setKeyField("DEPT_ID");
    bound->setListField("DEPT_NAME");
    bound->setDataSource(ds);
    bound->setDataField("DEPT");
    // The list takes its rows from deptDS and its current row from the record's key D1.
    QCOMPARE(bound->count(), 2);
    QCOMPARE(bound->item(0)->text(), QStringLiteral("财务部"));
    QCOMPARE(bound->currentRow(), 0); // D1
    // Browse state: the choice is refused.
    bound->setCurrentRow(1);
    QCOMPARE(bound->currentRow(), 0);
    QCOMPARE(query->FieldByName("DEPT")->AsString(), QStringLiteral("D1"));
    query->EditRecord();
    QSignalSpy clicks(bound, &TQXDBLookupListBox::OnClick);
    bound->setCurrentRow(1);
    QCOMPARE(query->FieldByName("DEPT")->AsString(), QStringLiteral("D2"));
    // A choice in edit state writes the key and emits OnClick exactly once.
    QCOMPARE(clicks.count(), 1);
    query->CancelRecord();
    QCOMPARE(bound->currentRow(), 0);

    // Unbound (a list over the window's own data set, Tag 200): a choice moves the list data set.
    auto *unbound = new TQXDBLookupListBox(form.get());
    // Tag 200 with no data source: a choice only moves the list data set, and the list follows
    // that data set's cursor back when it moves.
    SetQXTag(unbound, 200);
    unbound->setListSource(deptDS);
    unbound->setKeyField("DEPT_ID");
    unbound->setListField("DEPT_NAME");
    QCOMPARE(unbound->currentRow(), 0);
    unbound->setCurrentRow(1);
    QCOMPARE(depts->FieldByName("DEPT_ID")->AsString(), QStringLiteral("D2"));
    depts->First();
    QCOMPARE(unbound->currentRow(), 0);
    // The data source leaves a Tag 200 lookup writable in browse state.
    ds->HookStateChange();
    // HookStateChange leaves the Tag 200 list writable in browse while the bound one stays
    // read-only.
    QVERIFY(!unbound->ReadOnly());
    QVERIFY(bound->ReadOnly());
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBEditUnit::lookupComboWritesKey()
{
    auto *depts = new TQXQuery(form.get());
    depts->SetSQL("SELECT * FROM QX_DEPT ORDER BY DEPT_ID");
    auto *deptDS = new TQXDataSource(form.get());
    deptDS->SetDataSet(depts);
    depts->Open();
    auto *combo = new TQXDBLookupComboBox(form.get());
    combo->setListSource(deptDS);
    combo->setKeyField("DEPT_ID");
    combo->setListField("DEPT_NAME");
    combo->setDataSource(ds);
    combo->setDataField("DEPT");
    QCOMPARE(combo->currentText(), QStringLiteral("财务部"));
    combo->setCurrentIndex(1);
    // In browse the combo refuses the change and stays on the record's key.
    QCOMPARE(combo->currentIndex(), 0);
    query->EditRecord();
    combo->setCurrentIndex(1);
    QCOMPARE(query->FieldByName("DEPT")->AsString(), QStringLiteral("D2"));
    QCOMPARE(combo->KeyValue().toString(), QStringLiteral("D2"));
    query->CancelRecord();
    // Cancel brings back the stored key's name.
    QCOMPARE(combo->currentText(), QStringLiteral("财务部"));
    query->Next();
    QCOMPARE(combo->currentIndex(), -1); // NULL key
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_QXDBEditUnit)
#include "tst_QXDBEditUnit.moc"
