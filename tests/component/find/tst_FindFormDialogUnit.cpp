// The multi-condition find window driven through its component: conditions built by the user, run
// against a fixture table; the checks, removal, 全部数据, the date picker, the pop-up and the kept state.
#include "DateFormUnit.h"
#include "FindFormDialogUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Every definition uses table alias B, the alias selectedIds gives T_BILL, so the generated
// conditions run unchanged in the fixture query.
TFieldsData field(const QString &name, const QString &caption, const QString &findKind, const QString &dataKind,
                  const QString &sqlColumn = QString())
{
    TFieldsData f;
    f.FieldName = name;
    f.Caption = caption;
    f.FindKind = findKind;
    f.DataKind = dataKind;
    f.SqlColumn = sqlColumn;
    f.TableAlias = QStringLiteral("B");
    return f;
}

// The field list is expected to show seven of these nine definitions, because NOTE has no caption
// and MEMO has no find kind.
TFieldsDataArray billFields()
{
    TFieldsDataArray a;
    a.append(field("NAME", "名称", "T", "C"));
    a.append(field("AMOUNT", "金额", "T", "N"));
    a.append(field("BILL_DATE", "日期", "D", "D"));
    // BILL_DATE appears a second time as kind Y; for that kind the list and the condition text
    // show SqlColumn's text 收费年月 instead of the caption 年月.
    a.append(field("BILL_DATE", "年月", "Y", "D", "收费年月"));
    // For kind B, SqlColumn holds the choices separated by ';', which the form lists in ComboBox3.
    a.append(field("STATE", "状态", "B", "C", "有效;停用"));
    // BILL_EMPLOYEE_NAME is the field name that the PopupWindow callback in
    // popupWithEmployeeCondition routes to the employee picker.
    a.append(field("BILL_EMPLOYEE_NAME", "经手人", "BS", "C"));
    a.append(field("KIND", "类别", "S", "C"));
    a.append(field("NOTE", "", "T", "C"));    // no caption: not searchable
    a.append(field("MEMO", "备注", "", "C")); // no find kind
    return a;
}

void makeFixture()
{
    // Each row is built so a condition can leave it out: row 2 shares row 1's name but falls in
    // January 2006, row 4's name O'Briens matches O'Brien only by 相似, and row 3's employee name
    // ONeil lacks the apostrophe.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T_BILL (ID TEXT, NAME TEXT, AMOUNT REAL, BILL_DATE TEXT, "
                                    "STATE TEXT, EMPLOYEE_ID TEXT, EMPLOYEE_NAME TEXT, KIND TEXT)"));
    const QList<QVariantList> rows = {
        {"1", "O'Brien", 10.0, "2005-11-15", "有效", "1", "O'Neil", "甲"},
        {"2", "O'Brien", 20.0, "2006-01-03", "停用", "2", "O'Neil", "乙"},
        {"3", "Smith", 30.0, "2005-11-20", "有效", "3", "ONeil", "甲"},
        {"4", "O'Briens", 40.0, "2005-11-01", "有效", "1", "O'Neil", "乙"},
    };
    // The values are bound to ? placeholders, so the apostrophes need no quoting here, unlike in
    // the conditions under test.
    for (const QVariantList &r : rows)
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_BILL VALUES (?,?,?,?,?,?,?,?)", r));
}

/// The rows a list window would show with the find's conditions.
QStringList selectedIds(const QStringList &fragments)
{
    // The fragments are joined with no separator because every fragment after the first begins
    // with its own " and " or " or ".
    QSqlQuery q = OpenSql(QXDatabaseName,
                          "SELECT B.ID FROM T_BILL B WHERE (" + fragments.join(QString()) + ") ORDER BY B.ID");
    QStringList ids;
    while (q.next())
        ids << q.value(0).toString();
    return ids;
}

/// Walks a list to an item with the arrow keys, as the user does.
void choose(QComboBox *combo, const QString &text)
{
    // findText gives -1 for an absent text, and QVERIFY2 then stops the test with that text as the
    // message.
    const int target = combo->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    // Arrow keys are used instead of setCurrentIndex so the form reacts as it would to a user; the
    // limit of 50 steps stops a combo that ignores keys from looping forever.
    for (int i = 0; i < 50 && combo->currentIndex() != target; ++i)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), target);
}

QStringList items(QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The dialog is shown so that clicks, key presses and focus checks act on a visible window.
TQXFindForm *shown(QDialog *dialog)
{
    auto *form = qobject_cast<TQXFindForm *>(dialog);
    form->show();
    return form;
}

/// Adds one condition as the user does: field, relation, value, join, 增加.
void addCondition(TQXFindForm *form, const QString &fieldText, const QString &relation, const QString &value,
                  QRadioButton *join = nullptr)
{
    // An empty relation skips ComboBox2, which suits kinds whose relation the form fixes.
    choose(form->ComboBox1, fieldText);
    if (!relation.isEmpty())
        choose(form->ComboBox2, relation);
    // Each field kind shows only one value editor, so the value goes to whichever of TextEdit and
    // ComboBox3 is visible; YearEdit, MonthEdit and DateEdit are left to the caller.
    if (form->TextEdit->isVisibleTo(form))
        typeInto(form->TextEdit, value);
    else if (form->ComboBox3->isVisibleTo(form))
        choose(form->ComboBox3, value);
    // Passing no join is right only for the first condition; a later condition without one is
    // refused with a warning.
    if (join)
        QTest::mouseClick(join, Qt::LeftButton);
    // Clicking DownButton is the add step that moves the condition into ListBox1.
    QTest::mouseClick(form->DownButton, Qt::LeftButton);
}

} // namespace

class tst_FindFormDialogUnit : public QObject
{
    Q_OBJECT
private slots:
    void buildsConditionsThatSelectRows();
    void checksAndWarnings();
    void removingTheFirstCondition();
    void allDataAndClose();
    void datePickerAndEnter();
    void popupWithEmployeeCondition();
    void keptBetweenUsesAndPreselection();
};

void tst_FindFormDialogUnit::buildsConditionsThatSelectRows()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TFindFormDialog find;
    find.Caption = QStringLiteral("收费单据");
    find.SetFields(billFields());
    QStringList kinds;
    // SelectSQL is called for kind S fields with the field name in value and the combo to fill;
    // the recorded names show it runs once, for KIND.
    find.SelectSQL = [&](QString &value, QComboBox *combo) {
        kinds << value;
        combo->addItems({"甲", "乙"});
    };
    // The handler runs in place of the dialog's modal loop. The checks sit in a lambda called at
    // once because QCOMPARE and QVERIFY return on failure and need a void function, while the
    // handler must still return the dialog's result.
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        [&] {
            // The title is Caption followed by 查找窗口.
            QCOMPARE(form->windowTitle(), QStringLiteral("收费单据查找窗口"));
            // AllDataButton stays hidden while AllDataText is unset; allDataAndClose sets it and
            // then sees the button.
            QVERIFY(!form->AllDataButton->isVisibleTo(form));
            QCOMPARE(items(form->ComboBox1), QStringList({"名称", "金额", "日期", "收费年月", "状态", "经手人", "类别"}));
            // OK (SureButton) stays disabled while ListBox1 has no condition.
            QVERIFY(!form->SureButton->isEnabled());

            addCondition(form, "名称", "等于", "O'Brien");
            // A number field offers no 相似; the year-month field shows its two editors.
            choose(form->ComboBox1, "金额");
            QCOMPARE(items(form->ComboBox2), QStringList({"等于", "不等于", "小于等于", "大于等于"}));
            choose(form->ComboBox1, "收费年月");
            QVERIFY(form->YearEdit->isVisibleTo(form) && form->MonthEdit->isVisibleTo(form));
            QVERIFY(!form->TextEdit->isVisibleTo(form));
            choose(form->ComboBox2, "等于");
            typeInto(form->YearEdit, "2005");
            typeInto(form->MonthEdit, "11");
            // Every condition after the first needs a join, so AndButton is clicked before the
            // add.
            QTest::mouseClick(form->AndButton, Qt::LeftButton);
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            // Kind B lists the choices of SqlColumn; kind S asks the caller.
            choose(form->ComboBox1, "状态");
            QCOMPARE(items(form->ComboBox3), QStringList({"有效", "停用"}));
            addCondition(form, "类别", "等于", "甲", form->AndButton);
            QCOMPARE(kinds, QStringList({"KIND"}));
            // Three conditions were added (名称, 收费年月 and 类别); 状态 was only selected to look at its
            // choices.
            QCOMPARE(form->ListBox1->count(), 3);
            QVERIFY(form->SureButton->isEnabled());
            // F3 on the list is expected to confirm the find, as Execute then returns true.
            QTest::keyClick(form->ListBox1, Qt::Key_F3);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    QCOMPARE(find.GetConditions().size(), 3);
    // The value is quoted with its apostrophe doubled, and the expected text has two blanks after
    // =.
    QCOMPARE(find.GetConditions().first(), QStringLiteral("B.NAME =  'O''Brien'"));
    // Later fragments begin with the lower-case connective.
    QVERIFY(find.GetConditions().at(1).startsWith(" and "));
    // The condition text joins the displayed lines, with 并且 for and and the year-month value
    // written as 2005年11月.
    QCOMPARE(find.GetConditionText(),
             QStringLiteral(" 名称 等于 O'Brien 并且 收费年月 等于 2005年11月 并且 类别 等于 甲"));
    // O'Brien in November 2005 of kind 甲: not the January 2006 row, not O'Briens.
    QCOMPARE(selectedIds(find.GetConditions()), QStringList({"1"}));
    // Confirming with conditions leaves IsAllData false.
    QVERIFY(!find.IsAllData());
    QX_VERIFY_DIALOGS(env);
}

void tst_FindFormDialogUnit::checksAndWarnings()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TFindFormDialog find;
    find.SetFields(billFields());
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        [&] {
            env.dialogs().expectWarning("没有查找表达式");
            // SureButtonClick is called directly because SureButton is disabled while the list is
            // empty, which is the only way to reach this warning.
            form->SureButtonClick();
            // Each missing part is then refused in turn (field, relation and value), and after
            // each warning focus moves to the input that must be filled.
            env.dialogs().expectWarning("必须有一个查找字段");
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            choose(form->ComboBox1, "名称");
            env.dialogs().expectWarning("必须有一个查找关系");
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            QCOMPARE(form->focusWidget(), form->ComboBox2);
            choose(form->ComboBox2, "相似");
            env.dialogs().expectWarning("必须有一个查找的值");
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            QCOMPARE(form->focusWidget(), form->TextEdit);

            // The number field takes digits only; a pasted text is refused before it reaches the statement.
            choose(form->ComboBox1, "金额");
            choose(form->ComboBox2, "等于");
            QTest::keyClicks(form->TextEdit, "1 or 1=1");
            QCOMPARE(form->TextEdit->text(), QStringLiteral("111"));
            // setText bypasses the per-key digit filter, so the pasted text reaches the check that
            // runs when the condition is added.
            form->TextEdit->setText("1 or 1=1");
            env.dialogs().expectWarning("查找的值必须是一个数字");
            QTest::mouseClick(form->DownButton, Qt::LeftButton);

            choose(form->ComboBox1, "日期");
            QVERIFY(form->DateEdit->isVisibleTo(form));
            choose(form->ComboBox2, "大于等于");
            // 2000-8-8 lacks the zero padding, so the format warning is expected and focus returns
            // to DateEdit.
            form->DateEdit->setText("2000-8-8");
            env.dialogs().expectWarning("错误的日期格式");
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            QCOMPARE(form->focusWidget(), form->DateEdit);

            choose(form->ComboBox1, "收费年月");
            choose(form->ComboBox2, "等于");
            typeInto(form->YearEdit, "2005");
            // A one-digit month is refused and focus goes to MonthEdit; 11 then passes and the
            // condition is added.
            typeInto(form->MonthEdit, "1");
            env.dialogs().expectWarning("错误的月份");
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            QCOMPARE(form->focusWidget(), form->MonthEdit);
            typeInto(form->MonthEdit, "11");
            QTest::mouseClick(form->DownButton, Qt::LeftButton);

            // Only the year-month condition is in the list, since every earlier add was refused.
            QCOMPARE(form->ListBox1->count(), 1);
            // A second condition without a join is refused: the list keeps one entry and focus
            // moves to AndButton.
            env.dialogs().expectWarning("必须有一个查找逻辑");
            addCondition(form, "名称", "等于", "Smith");
            QCOMPARE(form->ListBox1->count(), 1);
            QCOMPARE(form->focusWidget(), form->AndButton);
            QTest::mouseClick(form->OrButton, Qt::LeftButton);
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            // With OrButton chosen, the line begins with 或着.
            QCOMPARE(form->ListBox1->item(1)->text(), QStringLiteral(" 或着 名称 等于 Smith"));
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    // November 2005 gives rows 1, 3 and 4, and Smith adds row 3 again, so the or selects 1, 3 and
    // 4.
    QCOMPARE(selectedIds(find.GetConditions()), QStringList({"1", "3", "4"}));
    QX_VERIFY_DIALOGS(env);
}

void tst_FindFormDialogUnit::removingTheFirstCondition()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TFindFormDialog find;
    find.SetFields(billFields());
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        [&] {
            addCondition(form, "名称", "相似", "Brien");
            addCondition(form, "状态", "等于", "有效", form->AndButton);
            // Right after an add no row is selected, so ClearButton is disabled until a row is
            // clicked.
            QVERIFY(!form->ClearButton->isEnabled());
            // The click goes to the viewport at the centre of the first item's rect, because the
            // viewport is the widget that receives QListWidget's mouse input.
            QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {},
                              form->ListBox1->visualItemRect(form->ListBox1->item(0)).center());
            QVERIFY(form->ClearButton->isEnabled());
            QTest::mouseClick(form->ClearButton, Qt::LeftButton);
            QVERIFY(!form->ClearButton->isEnabled());
            QCOMPARE(form->ListBox1->count(), 1);
            // The remaining line drops its 并且 and reads as a first condition.
            QCOMPARE(form->ListBox1->item(0)->text(), QStringLiteral(" 状态 等于 有效"));
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    // The fragment drops " and " but keeps its leading blank.
    QCOMPARE(find.GetConditions(), QStringList({" B.STATE =  '有效'"}));
    // The 有效 rows are 1, 3 and 4.
    QCOMPARE(selectedIds(find.GetConditions()), QStringList({"1", "3", "4"}));

    // Removing the last one disables OK.
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        // The list opens with the condition kept from the previous Execute; setCurrentRow selects
        // it so ClearButton can remove it.
        form->ListBox1->setCurrentRow(0);
        QTest::mouseClick(form->ClearButton, Qt::LeftButton);
        [&] { QVERIFY(!form->SureButton->isEnabled()); }();
        // F12 closes the form without confirming, so Execute returns false.
        QTest::keyClick(form->ComboBox1, Qt::Key_F12);
        return d->result();
    });
    QVERIFY(!find.Execute());
    QX_VERIFY_DIALOGS(env);
}

void tst_FindFormDialogUnit::allDataAndClose()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // No fixture is needed because no query runs in this test.
    TFindFormDialog find;
    find.SetFields(billFields());
    // A non-empty AllDataText is what makes AllDataButton visible.
    find.AllDataText = QStringLiteral("T_BILL");
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        addCondition(form, "名称", "等于", "x");
        [&] { QVERIFY(form->AllDataButton->isVisibleTo(form)); }();
        // 全部数据 ends the dialog with Execute true, IsAllData true and no conditions, even though a
        // condition had already been added.
        QTest::mouseClick(form->AllDataButton, Qt::LeftButton);
        return d->result();
    });
    QVERIFY(find.Execute());
    QVERIFY(find.IsAllData());
    QVERIFY(find.GetConditions().isEmpty());
    QCOMPARE(find.GetConditionText(), QString());

    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        // CloseButton ends the dialog without confirming, so Execute returns false.
        QTest::mouseClick(shown(d)->CloseButton, Qt::LeftButton);
        return d->result();
    });
    QVERIFY(!find.Execute());
    QX_VERIFY_DIALOGS(env);
}

void tst_FindFormDialogUnit::datePickerAndEnter()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TFindFormDialog find;
    find.SetFields(billFields());
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        [&] {
            // Enter moves from the lists to the next input.
            choose(form->ComboBox1, "日期");
            // Return in ComboBox1 moves focus on to ComboBox2.
            QTest::keyClick(form->ComboBox1, Qt::Key_Return);
            QCOMPARE(form->focusWidget(), form->ComboBox2);
            choose(form->ComboBox2, "大于等于");

            // The picker's expectation is registered before the click that opens it and is matched
            // by the object name DateForm.
            env.dialogs().expectDialog("DateForm", [](QDialog *p) {
                auto *picker = qobject_cast<TDateForm *>(p);
                [&] {
                    QCOMPARE(picker->windowTitle(), QStringLiteral("日期选择窗口"));
                    QCOMPARE(picker->button_ok->text(), QStringLiteral("确认[F3]"));
                    QCOMPARE(picker->button_close->text(), QStringLiteral("关闭[F12]"));
                }();
                picker->show();
                picker->SetCalendarDate(QDate(2005, 11, 15));
                QTest::mouseClick(picker->button_ok, Qt::LeftButton);
                return p->result();
            });
            // DateEdit's button opens the picker, and its OK writes the chosen date into the
            // editor as 2005-11-15.
            QTest::mouseClick(form->DateEdit->Button(), Qt::LeftButton);
            QCOMPARE(form->DateEdit->text(), QStringLiteral("2005-11-15"));

            // Enter in the date editor opens the picker too; F12 there closes it unchanged.
            env.dialogs().expectDialog("DateForm", [](QDialog *p) {
                auto *picker = qobject_cast<TDateForm *>(p);
                picker->show();
                // The picker opens on the date already in DateEdit.
                [&] { QCOMPARE(picker->CalendarDate(), QDate(2005, 11, 15)); }();
                picker->SetCalendarDate(QDate(2001, 1, 1));
                // F12 closes the picker without taking 2001-01-01, so DateEdit keeps its text.
                QTest::keyClick(picker->Calendar, Qt::Key_F12);
                return p->result();
            });
            QTest::keyClick(form->DateEdit, Qt::Key_Return);
            QCOMPARE(form->DateEdit->text(), QStringLiteral("2005-11-15"));
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    QCOMPARE(find.GetConditionText(), QStringLiteral(" 日期 大于等于 2005-11-15"));
    // Rows 1 (2005-11-15), 2 (2006-01-03) and 3 (2005-11-20) are on or after the date; row 4
    // (2005-11-01) is earlier.
    QCOMPARE(selectedIds(find.GetConditions()), QStringList({"1", "2", "3"}));
    QX_VERIFY_DIALOGS(env);
}

namespace {
// The picker returns a fixed name and ID without showing anything; its object name is what the
// dialog handlers match.
class TFakeEmployeePicker : public QDialog, public TEmployeePicker
{
public:
    TFakeEmployeePicker() { setObjectName(QStringLiteral("SelectEmployeeForm")); }
    QDialog *PickerWindow() override { return this; }
    QString PickedEmployeeName() const override { return QStringLiteral("O'Neil"); }
    QString PickedEmployeeID() const override { return QStringLiteral("2"); }
};
} // namespace

void tst_FindFormDialogUnit::popupWithEmployeeCondition()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TFindFormDialog find;
    find.SetFields(billFields());
    TFakeEmployeePicker picker;
    QStringList popups;
    // PopupWindow gets the field name and fills value and id through references; only
    // BILL_EMPLOYEE_NAME is sent to SelectEmployeeCondition, which fills id with a whole
    // condition.
    find.PopupWindow = [&](QString &value, QString &id, QString &fieldName) {
        popups << fieldName;
        if (fieldName == QLatin1String("BILL_EMPLOYEE_NAME"))
            SelectEmployeeCondition(&picker, value, id);
    };
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        [&] {
            choose(form->ComboBox1, "经手人");
            // Kind BS: the relation is fixed to 等于, the editor is read-only.
            QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("等于"));
            QVERIFY(!form->ComboBox2->isEnabled());
            QVERIFY(form->DateEdit->isReadOnly());
            // A cancelled pick leaves no condition to add.
            env.dialogs().expectDialog("SelectEmployeeForm", [](QDialog *) { return 2; });
            // A result of 2, which is not QDialog::Accepted, counts as a cancelled pick, and
            // DateEdit's button serves as the pop-up button for kind BS.
            QTest::mouseClick(form->DateEdit->Button(), Qt::LeftButton);
            QCOMPARE(form->DateEdit->text(), QString());
            env.dialogs().expectWarning("必须有一个查找的值");
            QTest::mouseClick(form->DownButton, Qt::LeftButton);

            // A result of 1 (Accepted) takes the picker's name into the editor.
            env.dialogs().expectDialog("SelectEmployeeForm", [](QDialog *) { return 1; });
            QTest::mouseClick(form->DateEdit->Button(), Qt::LeftButton);
            QCOMPARE(form->DateEdit->text(), QStringLiteral("O'Neil"));
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            QCOMPARE(form->ListBox1->item(0)->text(), QStringLiteral(" 经手人 等于 O'Neil"));
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    // The callback ran once per button click, and both times for BILL_EMPLOYEE_NAME.
    QCOMPARE(popups, QStringList({"BILL_EMPLOYEE_NAME", "BILL_EMPLOYEE_NAME"}));
    // For BS the pop-up's id becomes the whole fragment; because it tests both name and ID, it
    // selects row 2 alone and not rows 1 and 4, which share the name.
    QCOMPARE(find.GetConditions(), QStringList({"EMPLOYEE_NAME = 'O''Neil' AND EMPLOYEE_ID = '2'"}));
    QCOMPARE(selectedIds(find.GetConditions()), QStringList({"2"}));
    QX_VERIFY_DIALOGS(env);
}

void tst_FindFormDialogUnit::keptBetweenUsesAndPreselection()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TFindFormDialog find;
    find.SetFields(billFields());
    // FieldIndex 1 selects 金额 in the list of seven, and ConnectionIndex 3 selects 大于等于, the fourth
    // entry of that field's list 等于, 不等于, 小于等于, 大于等于.
    find.FieldIndex = 1;
    find.ConnectionIndex = 3;
    // Color is converted with QColorFromTColor and applied to TextEdit.
    find.Color = 0x00FFFF;
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        [&] {
            // The preselected field's kind applies: 金额 is a number field without 相似.
            QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("金额"));
            QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("大于等于"));
            // etFloat is the editor type set for a number field.
            QCOMPARE(form->TextEdit->EditType(), TEditTypes::etFloat);
            QCOMPARE(form->TextEdit->Color(), QColorFromTColor(0x00FFFF));
            typeInto(form->TextEdit, "30");
            QTest::mouseClick(form->DownButton, Qt::LeftButton);
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    // AMOUNT >= 30 selects rows 3 (30) and 4 (40).
    QCOMPARE(selectedIds(find.GetConditions()), QStringList({"3", "4"}));

    // The next use shows the same conditions; OK gives them again.
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        // The condition from the previous use is still listed.
        [&] { QCOMPARE(form->ListBox1->count(), 1); }();
        QTest::mouseClick(form->SureButton, Qt::LeftButton);
        return d->result();
    });
    QVERIFY(find.Execute());
    QCOMPARE(find.GetConditionText(), QStringLiteral(" 金额 大于等于 30"));

    // New definitions start afresh.
    find.SetFields(billFields());
    // Calling SetFields again discards the kept conditions.
    QVERIFY(find.GetConditions().isEmpty());
    env.dialogs().expectDialog("QXFindForm", [&](QDialog *d) {
        TQXFindForm *form = shown(d);
        [&] {
            QCOMPARE(form->ListBox1->count(), 0);
            // The same seven searchable fields are listed again.
            QCOMPARE(form->ComboBox1->count(), 7);
        }();
        // CloseButtonClick is called directly, so Execute returns false.
        form->CloseButtonClick();
        return d->result();
    });
    QVERIFY(!find.Execute());
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_FindFormDialogUnit)
#include "tst_FindFormDialogUnit.moc"
