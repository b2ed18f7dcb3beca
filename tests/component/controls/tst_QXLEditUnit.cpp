// Edits with a caption label: the time filter, the label's room and the click key that does nothing.
#include "QXLEditUnit.h"

#include <QApplication>
#include <QStyle>
#include <QtTest>

class tst_QXLEditUnit : public QObject
{
    Q_OBJECT
private slots:
    void timeFilter();
    void labelRoom();
    void clickKeyDoesNothing();
};

// Typing "12:3a-0" leaves "12:30", so the time edit type drops the letter and the minus sign and
// keeps the digits and the colon.
void tst_QXLEditUnit::timeFilter()
{
    TQXLComboEdit edit;
    edit.setEditType(TEditTypes::etTime);
    QTest::keyClicks(&edit, QStringLiteral("12:3a-0"));
    QCOMPARE(edit.text(), QStringLiteral("12:30"));
}

void tst_QXLEditUnit::labelRoom()
{
    TQXLComboEdit edit;
    edit.resize(200, 24);
    edit.setButtonCaption(QStringLiteral("元"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    // The holder sits at the right edge inside the frame, 21 wide and as tall as the client area;
    // with a frame of 1 that is QRect(178, 1, 21, 22).
    QCOMPARE(edit.holder()->geometry(), QRect(200 - frame - 21, frame, 21, 24 - 2 * frame));
    QCOMPARE(edit.Button()->text(), QStringLiteral("元"));
    QCOMPARE(edit.Button()->y(), 2);
    // The right text margin is the holder's width 21 plus the 2 that remain when the label is
    // hidden, so text never runs under the label.
    QCOMPARE(edit.textMargins().right(), 23);

    // The bill windows hide the label: the text takes the client width less 2.
    edit.setButtonWidth(0);
    QVERIFY(!edit.holder()->isVisible());
    QVERIFY(!edit.Button()->isVisible());
    QCOMPARE(edit.holder()->width(), 0);
    QCOMPARE(edit.textMargins().right(), 2);

    // Disabling the edit disables the caption button with it.
    edit.setEnabled(false);
    QVERIFY(!edit.Button()->isEnabled());
}

void tst_QXLEditUnit::clickKeyDoesNothing()
{
    TQXLComboEdit edit;
    QVERIFY(edit.ClickKey().isEmpty());
    edit.setClickKey(QKeySequence(Qt::ALT | Qt::Key_Down));
    edit.setText(QStringLiteral("12.50"));
    // Alt+Down matches the click key set above, yet the event stays unaccepted and the text
    // unchanged, so the key triggers nothing.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(&edit, &press);
    QCOMPARE(edit.text(), QStringLiteral("12.50"));
    QVERIFY(!press.isAccepted());
}

QTEST_MAIN(tst_QXLEditUnit)
#include "tst_QXLEditUnit.moc"
