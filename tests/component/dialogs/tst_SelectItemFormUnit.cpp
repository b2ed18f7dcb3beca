// The radio-choice windows: group heights, first item selected, Esc confirms, no choice refused.
#include "QXTestSupport.h"
#include "SelectItemFormUnit.h"
#include "SelectItemQueryFormUnit.h"

#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Qt Test runs each private slot in turn; a slot ending in _data fills the rows that QFETCH reads
// in the slot of the same name.
class tst_SelectItemFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void groupHeightByCount_data();
    void groupHeightByCount();
    void escConfirmsSelectedItem();
    void queryFormStartsOnFirstAndCloses();
    void okWithoutOptionIsRefused();
};

void tst_SelectItemFormUnit::groupHeightByCount_data()
{
    // The rows marked "keeps" both expect 128, at either end of the range, so only the counts 2 to
    // 4 are expected to change the group's height.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    QTest::newRow("1 keeps") << 1 << 128;
    QTest::newRow("2") << 2 << 89;
    QTest::newRow("3") << 3 << 113;
    QTest::newRow("4") << 4 << 129;
    QTest::newRow("5 keeps") << 5 << 128;
}

void tst_SelectItemFormUnit::groupHeightByCount()
{
    QFETCH(int, count);
    QFETCH(int, height);
    TQXTestEnvironment env(false);
    TSelectItemForm form;
    for (int i = 0; i < count; ++i)
        form.RadioGroup->AddItem(QStringLiteral("选项%1").arg(i + 1));
    // The height is read only after show(), so it is the size the form gives the group when it
    // appears; the first item must then be current even though none was set.
    form.show();
    QCOMPARE(form.RadioGroup->height(), height);
    QCOMPARE(form.RadioGroup->ItemIndex(), 0);
}

void tst_SelectItemFormUnit::escConfirmsSelectedItem()
{
    TQXTestEnvironment env(false);
    TSelectItemForm form;
    form.RadioGroup->SetItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    form.RadioGroup->SetItemIndex(2);
    form.show();
    QCOMPARE(form.RadioGroup->ItemIndex(), 2); // a preset choice is kept
    // The press lands at a point inside the second button, 6 pixels from its left edge and at half
    // its height, which moves the choice from the preset index 2 to index 1.
    QTest::mouseClick(form.RadioGroup->Button(1), Qt::LeftButton, {}, QPoint(6, form.RadioGroup->Button(1)->height() / 2));
    // Escape is expected to accept, not cancel, and SelectedItem to be 2, one more than the
    // clicked index 1, so the stored choice counts items from 1.
    QTest::keyClick(form.RadioGroup->Button(1), Qt::Key_Escape);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.SelectedItem, 2);
}

void tst_SelectItemFormUnit::queryFormStartsOnFirstAndCloses()
{
    TQXTestEnvironment env(false);
    TSelectItemQueryForm form;
    form.RadioGroup->SetItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    form.show();
    // Three items give 113, the same height as the three-item row of the plain form.
    QCOMPARE(form.RadioGroup->height(), 113);
    QCOMPARE(form.RadioGroup->ItemIndex(), 0);
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowSystemMenuHint));
    // Escape confirms the item selected at start, index 0, which is stored as 1 under the same
    // count-from-one rule.
    QTest::keyClick(form.RadioGroup->Button(0), Qt::Key_Escape);
    QCOMPARE(form.SelectedItem, 1);

    TSelectItemQueryForm closed;
    closed.RadioGroup->SetItems({QStringLiteral("甲"), QStringLiteral("乙")});
    closed.show();
    // Closing through Button_Close gives Rejected, and SelectedItem stays at 0, the value it has
    // when nothing was confirmed.
    QTest::mouseClick(closed.Button_Close, Qt::LeftButton);
    QCOMPARE(closed.result(), int(QDialog::Rejected));
    QCOMPARE(closed.SelectedItem, 0);
}

void tst_SelectItemFormUnit::okWithoutOptionIsRefused()
{
    TQXTestEnvironment env(false);
    TSelectItemForm form;
    form.show();
    // With no items in the group, OK must raise this warning, which is registered before the click
    // so the environment can match it; the form must stay open with SelectedItem still 0.
    env.dialogs().expectWarning(QStringLiteral("必须选择一个选项"));
    QTest::mouseClick(form.Button_ok, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QCOMPARE(form.SelectedItem, 0);
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_SelectItemFormUnit)
#include "tst_SelectItemFormUnit.moc"
