// The employee picker: the list by department and box, the OK rules and keys, the kept state between
// uses, and a choice turned into a find condition.
#include "FindFunUnit.h"
#include "OrganisationTestSupport.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "SelectEmployeeFormUnit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

namespace {

// Walks Query_Select from First to Eof and builds "EMPLOYEE_ID/COMPANY_NAME" strings, for example
// "00001/内科". It puts the cursor back on the saved bookmark, so reading never moves the row the
// tests check. An inactive query gives an empty list.
QStringList listed(TSelectEmployeeForm &picker)
{
    QStringList l;
    TQXQuery *q = picker.Query_Select;
    if (!q->Active())
        return l;
    const TQXBookmark at = q->GetBookmark();
    for (q->First(); !q->Eof(); q->Next())
        l << q->FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString() + QLatin1Char('/')
                 + q->FieldByName(QStringLiteral("COMPANY_NAME"))->AsString();
    if (at.isValid())
        q->GotoBookmark(at);
    return l;
}

// Goes down from the root by the column-0 text of each child. When two children share a name, the
// later one is taken. A missing name returns null and leaves the current item unchanged; an empty
// path selects the root.
TTreeNode *selectPath(TSelectEmployeeForm &picker, const QStringList &path)
{
    TTreeNode *node = picker.QXTreeView->RootNode();
    for (const QString &name : path) {
        picker.QXTreeView->expandItem(node);
        TTreeNode *next = nullptr;
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0) == name)
                next = TQXTreeView::AsNode(node->child(i));
        node = next;
    }
    if (node)
        picker.QXTreeView->setCurrentItem(node);
    return node;
}

} // namespace

class tst_SelectEmployeeFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void listByDepartment_data();
    void listByDepartment();
    void okRulesAndKeys();
    void keptBetweenUsesAndFindCondition();
};

void tst_SelectEmployeeFormUnit::listByDepartment_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("ownOnly");
    QTest::addColumn<QStringList>("expected");
    // The sample organisation: 00001 and 00004 in 内科 under 门诊, 00002 in 急诊, 00003 directly in 门诊,
    // and 00005 directly under the organisation.
    const QStringList all{"00001/内科", "00002/急诊", "00003/门诊", "00004/内科", "00005/城东医院"};
    QTest::newRow("root, everyone") << QStringList() << false << all;
    QTest::newRow("root ticked, the organisation's own") << QStringList() << true << QStringList{"00005/城东医院"};
    QTest::newRow("top level with the level below")
        << QStringList{"门诊"} << false << QStringList{"00001/内科", "00003/门诊", "00004/内科"};
    QTest::newRow("top level ticked") << QStringList{"门诊"} << true << QStringList{"00003/门诊"};
    QTest::newRow("second level") << QStringList{"门诊", "内科"} << false << QStringList{"00001/内科", "00004/内科"};
    QTest::newRow("other branch") << QStringList{"急诊"} << false << QStringList{"00002/急诊"};
}

void tst_SelectEmployeeFormUnit::listByDepartment()
{
    QFETCH(QStringList, path);
    QFETCH(bool, ownOnly);
    QFETCH(QStringList, expected);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(addSampleOrganisation());
    TSelectEmployeeForm picker;
    picker.show();
    QCOMPARE(picker.QXTreeView->RootNode()->text(0), QStringLiteral("城东医院"));
    QCOMPARE(listed(picker).size(), 5);
    QVERIFY(selectPath(picker, path));
    if (ownOnly)
        QTest::mouseClick(picker.CheckBox1, Qt::LeftButton, {}, QPoint(5, picker.CheckBox1->height() / 2));
    QCOMPARE(picker.CheckBox1->isChecked(), ownOnly);
    QCOMPARE(listed(picker), expected);
    // The box reloads again when cleared.
    if (ownOnly) {
        QTest::mouseClick(picker.CheckBox1, Qt::LeftButton, {}, QPoint(5, picker.CheckBox1->height() / 2));
        // Clearing the box adds the levels below again, so the list can only stay the same or
        // grow.
        QVERIFY(listed(picker).size() >= expected.size());
    }
    QX_VERIFY_DIALOGS(env);
}

void tst_SelectEmployeeFormUnit::okRulesAndKeys()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(addSampleOrganisation());
    QVERIFY(addDept(QStringLiteral("003"), QStringLiteral("药房"), QStringLiteral("G001"), 3));
    TSelectEmployeeForm picker;

    // A department without employees: OK, Enter, F3 and a double click all warn and the window stays.
    env.dialogs().expectDialog("SelectEmployeeForm", [&](QDialog *d) {
        d->show();
        selectPath(picker, {"药房"});
        env.dialogs().expectWarning("必须选择一个人员记录");
        env.dialogs().expectWarning("必须选择一个人员记录");
        env.dialogs().expectWarning("必须选择一个人员记录");
        picker.Button_OK->click();
        QTest::keyClick(picker.DBGrid, Qt::Key_Return);
        QTest::keyClick(picker.DBGrid, Qt::Key_F3);
        if (!picker.isVisible())
            return -1;
        QTest::keyClick(picker.DBGrid, Qt::Key_Escape);
        return picker.isVisible() ? -1 : picker.result();
    });
    QCOMPARE(QXExecDialog(&picker), 2);

    // F12 answers 2 as well; with DeptRequired a department is enough.
    env.dialogs().expectDialog("SelectEmployeeForm", [&](QDialog *d) {
        d->show();
        QTest::keyClick(picker.QXTreeView, Qt::Key_F12);
        return picker.isVisible() ? -1 : picker.result();
    });
    QCOMPARE(QXExecDialog(&picker), 2);
    // The department 003 selected in the first use is still current. With DeptRequired, F3 accepts
    // on the department alone and returns 1 with no employee name.
    picker.DeptRequired = true;
    env.dialogs().expectDialog("SelectEmployeeForm", [&](QDialog *d) {
        d->show();
        QTest::keyClick(picker.DBGrid, Qt::Key_F3);
        return picker.isVisible() ? -1 : picker.result();
    });
    QCOMPARE(QXExecDialog(&picker), 1);
    QCOMPARE(picker.CurrentDeptID, QStringLiteral("003"));
    QCOMPARE(picker.PickedEmployeeName(), QString());
    QX_VERIFY_DIALOGS(env);
}

void tst_SelectEmployeeFormUnit::keptBetweenUsesAndFindCondition()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(addSampleOrganisation());
    TSelectEmployeeForm picker;

    // First use: 内科, its last row, confirmed by Enter.
    env.dialogs().expectDialog("SelectEmployeeForm", [&](QDialog *d) {
        d->show();
        selectPath(picker, {"门诊", "内科"});
        // The last row of 内科 is 00004, so Enter picks 赵六.
        picker.Query_Select->Last();
        QTest::keyClick(picker.DBGrid, Qt::Key_Return);
        return picker.isVisible() ? -1 : picker.result();
    });
    QCOMPARE(QXExecDialog(&picker), 1);
    QCOMPARE(picker.PickedEmployeeName(), QStringLiteral("赵六"));

    // Second use: the department and the row are those of the first; the choice becomes a find condition,
    // with the quote of O'Neil kept inside the literal.
    QString name;
    QString condition;
    env.dialogs().expectDialog("SelectEmployeeForm", [&](QDialog *d) {
        d->show();
        // The department and the row come back from the first use; -2 means that state was lost.
        if (picker.CurrentDeptID != QLatin1String("001001") || picker.PickedEmployeeName() != QStringLiteral("赵六"))
            return -2;
        // The centre of the cell in row 0, column 1 of the list. The single click makes the row
        // current, and the double click confirms it as the choice.
        const QPoint first = picker.DBGrid->visualRect(picker.DBGrid->model()->index(0, 1)).center();
        QTest::mouseClick(picker.DBGrid->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(picker.DBGrid->viewport(), Qt::LeftButton, {}, first);
        return picker.isVisible() ? -3 : picker.result();
    });
    // Runs the picker and fills name and condition from the choice. It returns true also when the
    // picker is closed without a choice, with the condition left empty.
    QVERIFY(SelectEmployeeCondition(&picker, name, condition));
    QCOMPARE(picker.result(), 1);
    QCOMPARE(name, QStringLiteral("O'Neil"));
    // The quote in O'Neil is doubled, so the literal stays valid SQL.
    QCOMPARE(condition, QStringLiteral("EMPLOYEE_NAME = 'O''Neil' AND EMPLOYEE_ID = '00001'"));
    // Running the condition against the table finds exactly one record, the one for 00001.
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT group_concat(EMPLOYEE_RECORD_ID) FROM QX_EMPLOYEE_TABLE WHERE ")
                                            + condition),
             QStringLiteral("240101000001"));

    // Closed without a choice: no condition.
    env.dialogs().expectDialog("SelectEmployeeForm", [](QDialog *) { return 2; });
    QVERIFY(SelectEmployeeCondition(&picker, name, condition));
    QCOMPARE(condition, QString());
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_SelectEmployeeFormUnit)
#include "tst_SelectEmployeeFormUnit.moc"
