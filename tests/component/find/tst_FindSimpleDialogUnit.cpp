// The single-condition find window driven through its component: the users window's status find, a
// contains search, the checks, the pop-up, 全部数据 and the state kept between uses.
#include "FindSimpleDialogUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QPushButton>
#include <QtTest>

namespace {

// Builds one field description for the find window. In userFields the last argument does more than
// one job: for the status field it is the semicolon-separated list of values that ComboBox3 later
// offers, and for the department field it is the column name that the pop-up callback is checked
// against.
TFieldsData field(const QString &name, const QString &caption, const QString &findKind, const QString &dataKind,
                  const QString &sqlColumn = QString())
{
    TFieldsData f;
    f.FieldName = name;
    f.Caption = caption;
    f.FindKind = findKind;
    f.DataKind = dataKind;
    f.SqlColumn = sqlColumn;
    return f;
}

// Four fields go in, but the form lists only three of them (ComboBox1->count() is 3). The "BT"
// field is left out, so the indexes in the combo do not match the indexes in this array.
TFieldsDataArray userFields()
{
    TFieldsDataArray a;
    a.append(field("USE_NAME", "用户名称", "T", "C"));
    a.append(field("STOP_RIGHT", "状态", "B", "C", "有效;停用"));
    a.append(field("USE_DEPT", "部门", "ES", "C", "USE_DEPT"));
    a.append(field("USE_LEVEL", "级别", "BT", "C")); // not a kind of this window
    return a;
}

// The rows are picked to catch quoting and escaping errors. "O'Hara" needs its quote doubled
// inside an equals condition. "a_b" holds a LIKE wildcard character. A contains search for "a_"
// that left '_' unescaped would match "abc" and "xaby" as well, but only "a_b" holds a real
// underscore.
void makeFixture()
{
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T_USER (USE_NAME TEXT, STOP_RIGHT TEXT, USE_DEPT TEXT)"));
    for (const QStringList &r : QList<QStringList>{{"abc", "有效", "D1"}, {"xaby", "停用", "D2"},
                                                     {"O'Hara", "停用", "D1"}, {"a_b", "有效", "D2"}})
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_USER VALUES (?,?,?)", {r[0], r[1], r[2]}));
}

// Runs the condition against the fixture, so each expected string is also shown to be valid SQL
// that picks the right rows. The expected lists are written in the order the query returns them.
QStringList selectedNames(const QString &condition)
{
    QSqlQuery q = OpenSql(QXDatabaseName, "SELECT USE_NAME FROM T_USER WHERE " + condition + " ORDER BY USE_NAME");
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Moves the selection with arrow keys instead of setCurrentIndex, so the combo's own key handling
// drives the form as a user would. For example, from index 0 to a target of 2 it sends two Down
// presses. The limit of 50 keeps a combo that refuses to move from looping forever, and the final
// QCOMPARE reports such a case.
void choose(QComboBox *combo, const QString &text)
{
    const int target = combo->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    for (int i = 0; i < 50 && combo->currentIndex() != target; ++i)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), target);
}

// Shows the form so that focus changes and mouse clicks are delivered as they would be on screen;
// the focusWidget checks depend on the form being visible.
TQXFindSimpleForm *shown(QDialog *dialog)
{
    auto *form = qobject_cast<TQXFindSimpleForm *>(dialog);
    form->show();
    return form;
}

} // namespace

class tst_FindSimpleDialogUnit : public QObject
{
    Q_OBJECT
private slots:
    void statusAndContains();
    void keptBetweenUses();
    void checksPopupAndAllData();
};

// Runs two finds through one dialog object. The first is a status find: choosing the "B" field
// shows the value list ComboBox3, leaves 相似 out of the relations, and F3 confirms. The second is a
// contains search on the text field, confirmed with the OK button.
void tst_FindSimpleDialogUnit::statusAndContains()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TFindSimpleFormDialog find;
    find.Caption = QStringLiteral("用户");
    find.SetFields(userFields());
    // The handler runs in place of the dialog's event loop and returns the code that Execute then
    // acts on.
    env.dialogs().expectDialog("QXFindSimpleForm", [&](QDialog *d) {
        TQXFindSimpleForm *form = shown(d);
        // QCOMPARE and QVERIFY leave their function with a plain return on failure. Wrapping them
        // in a void lambda keeps that return out of the handler, which must still return an int
        // result.
        [&] {
            // The title is built from Caption "用户" followed by 查找窗口.
            QCOMPARE(form->windowTitle(), QStringLiteral("用户查找窗口"));
            QCOMPARE(form->ComboBox1->count(), 3);
            choose(form->ComboBox1, "状态");
            QVERIFY(form->ComboBox3->isVisibleTo(form));
            QCOMPARE(form->ComboBox2->findText("相似"), -1);
            // Enter moves on through the lists; the arrows move between them.
            QTest::keyClick(form->ComboBox1, Qt::Key_Return);
            QCOMPARE(form->focusWidget(), form->ComboBox2);
            choose(form->ComboBox2, "等于");
            QTest::keyClick(form->ComboBox2, Qt::Key_Right);
            QCOMPARE(form->focusWidget(), form->ComboBox3);
            choose(form->ComboBox3, "停用");
            QTest::keyClick(form->ComboBox3, Qt::Key_F3);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    QCOMPARE(find.GetCondition(), QStringLiteral("STOP_RIGHT = '停用'"));
    // Only the two 停用 rows come back: xaby and O'Hara.
    QCOMPARE(selectedNames(find.GetCondition()), QStringList({"O'Hara", "xaby"}));

    env.dialogs().expectDialog("QXFindSimpleForm", [&](QDialog *d) {
        TQXFindSimpleForm *form = shown(d);
        [&] {
            choose(form->ComboBox1, "用户名称");
            choose(form->ComboBox2, "相似");
            QTest::keyClicks(form->TextEdit, "a_");
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    // "a_" becomes '%a\_%' with '\' declared as the escape character. In the C++ literal, "\\_" is
    // a single backslash followed by the underscore.
    QCOMPARE(find.GetCondition(), QStringLiteral("USE_NAME LIKE '%a\\_%' ESCAPE '\\'"));
    QCOMPARE(selectedNames(find.GetCondition()), QStringList({"a_b"}));
    QX_VERIFY_DIALOGS(env);
}

// Checks that the settings given before the first Execute are used (FieldIndex picks the first
// listed field, 等于 is the default relation, and with these settings the font is 11 points), and
// that the field, relation and value typed in one use appear again in the next.
void tst_FindSimpleDialogUnit::keptBetweenUses()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TFindSimpleFormDialog find;
    find.SetFields(userFields());
    find.FieldIndex = 0;
    find.ConnectionIndex = 1;
    find.Language = TLanguage::BIG5;
    env.dialogs().expectDialog("QXFindSimpleForm", [&](QDialog *d) {
        TQXFindSimpleForm *form = shown(d);
        [&] {
            QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("用户名称"));
            QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("等于"));
            QCOMPARE(form->font().pointSize(), 11);
            QTest::keyClicks(form->TextEdit, "O'Hara");
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    // The quote in O'Hara goes through the equals condition, and exactly that row is selected.
    QCOMPARE(selectedNames(find.GetCondition()), QStringList({"O'Hara"}));

    // The chosen field, relation and value stay; FieldIndex no longer applies.
    find.FieldIndex = 1;
    env.dialogs().expectDialog("QXFindSimpleForm", [&](QDialog *d) {
        TQXFindSimpleForm *form = shown(d);
        [&] {
            QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("用户名称"));
            QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("等于"));
            QCOMPARE(form->TextEdit->text(), QStringLiteral("O'Hara"));
        }();
        // This is sent outside the checking lambda so the dialog is closed even when a check above
        // has failed. F12 rejects the dialog, so Execute returns false.
        QTest::keyClick(form->TextEdit, Qt::Key_F12);
        return d->result();
    });
    QVERIFY(!find.Execute());
    QX_VERIFY_DIALOGS(env);
}

// The department field uses the pop-up kind "ES". A value counts only when the pop-up supplied it:
// the callback sets the text shown (一部) and an id (D1), and the condition is built from the id.
// Setting AllDataText brings up the 全部数据 button, and pressing it is reported through IsAllData.
void tst_FindSimpleDialogUnit::checksPopupAndAllData()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TFindSimpleFormDialog find;
    find.SetFields(userFields());
    find.AllDataText = QStringLiteral("SYS_USER_TABLE");
    int popups = 0;
    // Counts its calls so the test can show that Enter in the edit opens the pop-up exactly once.
    // A failed QCOMPARE here only leaves this callback.
    find.PopupWindow = [&](QString &value, QString &id, QString &fieldName) {
        ++popups;
        QCOMPARE(fieldName, QStringLiteral("USE_DEPT"));
        value = QStringLiteral("一部");
        id = QStringLiteral("D1");
    };
    env.dialogs().expectDialog("QXFindSimpleForm", [&](QDialog *d) {
        TQXFindSimpleForm *form = shown(d);
        [&] {
            env.dialogs().expectWarning("必须有一个查找字段");
            // OK is pressed before any field is chosen, and the warning is expected first.
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
            choose(form->ComboBox1, "部门");
            choose(form->ComboBox2, "等于");
            // A typed value that did not come from the pop-up is refused.
            QTest::keyClicks(form->DateEdit, "D1");
            env.dialogs().expectWarning("必须从弹出的窗口里选择一个值");
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
            // Enter in the pop-up edit calls PopupWindow. The edit then shows the returned text,
            // 一部.
            QTest::keyClick(form->DateEdit, Qt::Key_Return);
            QCOMPARE(popups, 1);
            QCOMPARE(form->DateEdit->text(), QStringLiteral("一部"));
            // Adding "x" alters the picked value, and the next OK is refused with 选择出来的值不能改变.
            QTest::keyClicks(form->DateEdit, "x");
            env.dialogs().expectWarning("选择出来的值不能改变");
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
            // After the edit's own button is clicked, OK is accepted again.
            QTest::mouseClick(form->DateEdit->Button(), Qt::LeftButton);
            QTest::mouseClick(form->SureButton, Qt::LeftButton);
        }();
        return d->result();
    });
    QVERIFY(find.Execute());
    QVERIFY(!find.IsAllData());
    // The condition holds the id D1 and not the shown 一部. It selects the two D1 rows.
    QCOMPARE(find.GetCondition(), QStringLiteral("USE_DEPT = 'D1'"));
    QCOMPARE(selectedNames(find.GetCondition()), QStringList({"O'Hara", "abc"}));

    env.dialogs().expectDialog("QXFindSimpleForm", [&](QDialog *d) {
        TQXFindSimpleForm *form = shown(d);
        [&] { QVERIFY(form->AllDataButton->isVisibleTo(form)); }();
        // This is sent outside the lambda so the dialog closes even if the visibility check fails.
        // Execute returns true and IsAllData is set.
        QTest::mouseClick(form->AllDataButton, Qt::LeftButton);
        return d->result();
    });
    QVERIFY(find.Execute());
    QVERIFY(find.IsAllData());
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_FindSimpleDialogUnit)
#include "tst_FindSimpleDialogUnit.moc"
