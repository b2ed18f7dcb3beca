// The busy window: bars, maxima, animation, stop request and the cursor.
#include "QXScreenCursorUnit.h"
#include "QXThreadUnit.h"
#include "QXTestSupport.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

// Each test builds its own environment and TQXThread, so no window or cursor state carries over
// between tests.
class tst_QXThreadUnit : public QObject
{
    Q_OBJECT
private slots:
    void stopWithoutStartOnlyResets();
    void maximaBeforeAndWhileUp();
    void barsFollowTheirPropertiesAtOnce();
    void kindChoosesAnimation_data();
    void kindChoosesAnimation();
    void secondStartKeepsFirstWindow();
    void stopButtonIsPolled();
};

void tst_QXThreadUnit::stopWithoutStartOnlyResets()
{
    TQXTestEnvironment env(false);
    TQXThread t;
    // Calling Stop twice with no Start must leave no window, no active state and the normal arrow
    // cursor.
    t.Stop();
    t.Stop();
    QVERIFY(!t.Active());
    QVERIFY(!t.Form());
    QCOMPARE(TQXScreenCursor::current(), Qt::ArrowCursor);
    t.SetPosition1(5); // no window: nothing, no crash
    QX_VERIFY_DIALOGS(env);
}

void tst_QXThreadUnit::maximaBeforeAndWhileUp()
{
    TQXTestEnvironment env(false);
    TQXThread t;
    t.SetProgressBar1(true);
    // Maxima set before Start are stored and applied to the bars when the window opens.
    t.SetMax1(50);
    t.SetMax2(7);
    // Start shows a non-modal window and switches the screen to the wait cursor.
    t.Start();
    QVERIFY(t.Active());
    QCOMPARE(TQXScreenCursor::current(), Qt::WaitCursor);
    QVERIFY(t.Form()->isVisible());
    QVERIFY(!t.Form()->isModal());
    QCOMPARE(t.Form()->ProgressBar1->maximum(), 50);
    QCOMPARE(t.Form()->ProgressBar2->maximum(), 7);
    // Bar 3 was never given a maximum, so it opens at 0.
    QCOMPARE(t.Form()->ProgressBar3->maximum(), 0);
    QCOMPARE(t.Form()->ProgressBar1->value(), 0);

    t.SetPosition1(20);
    QCOMPARE(t.Form()->ProgressBar1->value(), 20);
    t.SetPosition1(80); // past the end: shows full
    // The position is clamped to the bar's maximum: 80 against a maximum of 50 shows 50.
    QCOMPARE(t.Form()->ProgressBar1->value(), 50);
    t.SetMax1(10); // while up: resets the bar, not remembered
    QCOMPARE(t.Form()->ProgressBar1->maximum(), 10);
    QCOMPARE(t.Form()->ProgressBar1->value(), 0);
    t.Stop();
    QVERIFY(!t.Active());
    QVERIFY(!t.Form());
    QCOMPARE(TQXScreenCursor::current(), Qt::ArrowCursor);

    t.Start();
    // The window reopens with the remembered maximum of 50, not the 10 set while the previous
    // window was up.
    QCOMPARE(t.Form()->ProgressBar1->maximum(), 50);
    t.Stop();
    QX_VERIFY_DIALOGS(env);
}

void tst_QXThreadUnit::barsFollowTheirPropertiesAtOnce()
{
    TQXTestEnvironment env(false);
    TQXThread t;
    t.SetProgressBar2(true);
    // The bar properties read the window's bars. With no window they read false, yet the stored
    // setting still shows bar 2 once Start runs.
    QVERIFY(!t.ProgressBar2()); // no window: reads False
    t.Start();
    QVERIFY(t.ProgressBar2());
    QVERIFY(!t.ProgressBar1());
    t.SetProgressBar1(true);
    QVERIFY(t.ProgressBar1());
    QVERIFY(!t.Form()->ProgressBar1->isHidden());
    t.SetProgressBar2(false);
    QVERIFY(t.Form()->ProgressBar2->isHidden());
    // Bar 1 is the lowest of the three.
    QVERIFY(t.Form()->ProgressBar1->y() > t.Form()->ProgressBar2->y());
    QVERIFY(t.Form()->ProgressBar2->y() > t.Form()->ProgressBar3->y());
    t.Stop();
    QVERIFY(!t.ProgressBar1());
}

void tst_QXThreadUnit::kindChoosesAnimation_data()
{
    QTest::addColumn<TOptionKind>("kind");
    QTest::addColumn<TCommonAVI>("avi");
    // Each Kind picks its own common animation in the window, and the animation is running once
    // the window is up.
    QTest::newRow("copy") << TOptionKind::crCopy << TCommonAVI::aviCopyFile;
    QTest::newRow("delete") << TOptionKind::crDelete << TCommonAVI::aviDeleteFile;
    QTest::newRow("find") << TOptionKind::crFind << TCommonAVI::aviFindFolder;
}

void tst_QXThreadUnit::kindChoosesAnimation()
{
    QFETCH(TOptionKind, kind);
    QFETCH(TCommonAVI, avi);
    TQXTestEnvironment env(false);
    TQXThread t;
    t.Kind = kind;
    t.Caption = QStringLiteral("正在读取数据，请稍候.....");
    t.Start();
    QCOMPARE(t.Form()->Animate1->CommonAVI(), avi);
    QVERIFY(t.Form()->Animate1->Active());
    // Caption becomes the window title.
    QCOMPARE(t.Form()->windowTitle(), t.Caption);
    t.Stop();
}

void tst_QXThreadUnit::secondStartKeepsFirstWindow()
{
    TQXTestEnvironment env(false);
    TQXThread t;
    t.Start();
    TThreadForm *first = t.Form();
    t.Start();
    // A second Start while the window is up reuses that window instead of opening another.
    QCOMPARE(t.Form(), first);
    t.Stop();
}

void tst_QXThreadUnit::stopButtonIsPolled()
{
    TQXTestEnvironment env(false);
    auto t = std::make_unique<TQXThread>();
    t->SetProgressBar1(true);
    t->SetMax1(100);
    t->Start();
    QVERIFY(!t->StopRequested());
    int done = 0;
    // The loop works like a worker that checks StopRequested before each step. The click comes at
    // step 30 before the check, so step 30 breaks out, and both done and bar 1 stay at 29.
    for (int step = 1; step <= 100; ++step) {
        if (step == 30)
            QTest::mouseClick(t->Form()->button_close, Qt::LeftButton);
        if (t->StopRequested())
            break;
        t->SetPosition1(step);
        done = step;
    }
    QCOMPARE(done, 29);
    QCOMPARE(t->Form()->ProgressBar1->value(), 29);
    t->Stop();
    t->Start(); // a new window starts without the request
    QVERIFY(!t->StopRequested());
    t.reset(); // destroying while up takes the window and the busy cursor away
    QCOMPARE(TQXScreenCursor::current(), Qt::ArrowCursor);
}

QTEST_MAIN(tst_QXThreadUnit)
#include "tst_QXThreadUnit.moc"
