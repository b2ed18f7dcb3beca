// The two-option window.
#include "QXTestSupport.h"
#include "SelectReportFormUnit.h"

#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Covers the report form that offers two visible options and keeps a third radio button hidden.
class tst_SelectReportFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void escConfirmsChosenOption();
    void noOptionIsRefused();
};

void tst_SelectReportFormUnit::escConfirmsChosenOption()
{
    TQXTestEnvironment env(false);
    TSelectReportForm form;
    // The caller sets the title and both option texts; the form itself is expected to start with
    // the first option checked and the third hidden.
    form.setWindowTitle(QStringLiteral("操作选择窗口"));
    form.RadioButton1->setText(QStringLiteral("设置新的窗口背景图像"));
    form.RadioButton2->setText(QStringLiteral("清除窗口背景图像"));
    form.show();
    QVERIFY(form.RadioButton1->isChecked());
    QVERIFY(form.RadioButton3->isHidden());
    // The point (6, 8) lies inside the second radio button, so the click checks it; Escape then
    // accepts with that option still checked.
    QTest::mouseClick(form.RadioButton2, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::keyClick(form.RadioButton2, Qt::Key_Escape);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(form.RadioButton2->isChecked());
    QX_VERIFY_DIALOGS(env);
}

void tst_SelectReportFormUnit::noOptionIsRefused()
{
    TQXTestEnvironment env(false);
    TSelectReportForm form;
    form.show();
    form.RadioButton3->setChecked(true); // the hidden third option does not count
    env.dialogs().expectWarning(QStringLiteral("必须选择一个选项"));
    // OK must raise the warning and leave the form visible, so a checked hidden option is not
    // enough to close it.
    QTest::mouseClick(form.Button_ok, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_SelectReportFormUnit)
#include "tst_SelectReportFormUnit.moc"
