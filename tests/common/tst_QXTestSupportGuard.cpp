// The fixture's own guard: a box nobody scripted fails the test even when the test never asks. This program
// must fail; ctest expects it to.
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QtTest>

class tst_QXTestSupportGuard : public QObject
{
    Q_OBJECT
private slots:
    void unexpectedBoxFailsTheTest()
    {
        TQXTestEnvironment env;
        QVERIFY(env.isValid());
        WarningBox(QStringLiteral("无人等待的提示"));
    }
};

QTEST_MAIN(tst_QXTestSupportGuard)
#include "tst_QXTestSupportGuard.moc"
