// The date picker: month and year steps, keys and the double click.
#include "DateFormUnit.h"
#include "QXTestSupport.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Each private slot is a QtTest case, and each slot ending in _data feeds rows to the case with
// the same name.
class tst_DateFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void stepping_data();
    void stepping();
    void buttonsStepAndShowTitle();
    void keysAndDoubleClick_data();
    void keysAndDoubleClick();
};

// Each row steps a date by months or by years. A day past the end of the target month clamps to
// that month's last day: 31 Jan 2024 plus one month gives 29 Feb because 2024 is a leap year,
// while 31 Jan 2023 gives 28 Feb.
void tst_DateFormUnit::stepping_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("years");
    QTest::addColumn<QDate>("to");
    QTest::newRow("31 Jan to leap Feb") << QDate(2024, 1, 31) << 1 << 0 << QDate(2024, 2, 29);
    QTest::newRow("31 Jan to common Feb") << QDate(2023, 1, 31) << 1 << 0 << QDate(2023, 2, 28);
    QTest::newRow("31 Mar back to Feb") << QDate(2024, 3, 31) << -1 << 0 << QDate(2024, 2, 29);
    QTest::newRow("31 May to 30 Jun") << QDate(2024, 5, 31) << 1 << 0 << QDate(2024, 6, 30);
    QTest::newRow("30 Apr keeps day 30") << QDate(2024, 4, 30) << 1 << 0 << QDate(2024, 5, 30);
    QTest::newRow("29 Feb to 29 Mar") << QDate(2024, 2, 29) << 1 << 0 << QDate(2024, 3, 29);
    // A month step from December must roll over into January of the next year, keeping day 31.
    QTest::newRow("31 Dec over the year") << QDate(2024, 12, 31) << 1 << 0 << QDate(2025, 1, 31);
    QTest::newRow("Jan back over the year") << QDate(2025, 1, 15) << -1 << 0 << QDate(2024, 12, 15);
    // There is no 29 Feb in 2025, so a year step from 29 Feb 2024 lands on 28 Feb. The 28 Feb row
    // below shows that a day which fits is kept as it is, not moved to the month's end.
    QTest::newRow("29 Feb next year") << QDate(2024, 2, 29) << 0 << 1 << QDate(2025, 2, 28);
    QTest::newRow("29 Feb previous year") << QDate(2024, 2, 29) << 0 << -1 << QDate(2023, 2, 28);
    QTest::newRow("28 Feb stays 28") << QDate(2023, 2, 28) << 0 << 1 << QDate(2024, 2, 28);
}

void tst_DateFormUnit::stepping()
{
    QFETCH(QDate, from);
    QFETCH(int, months);
    QFETCH(int, years);
    QFETCH(QDate, to);
    // A non-zero months column selects the month step. Rows with months 0 use the year step, so no
    // row exercises both at once.
    const QDate got = months ? DateFormStepMonths(from, months) : DateFormStepYears(from, years);
    QCOMPARE(got, to);
}

void tst_DateFormUnit::buttonsStepAndShowTitle()
{
    TQXTestEnvironment env(false);
    TDateForm form;
    // Starting on 31 Jan means the first month step has to clamp.
    form.SetCalendarDate(QDate(2024, 1, 31));
    form.show();
    QCOMPARE(form.TitleLabel->text(), QStringLiteral("2024-01-31"));
    // 31 Jan 2024 plus one month is 29 Feb. The title shows the date in ISO form, and the calendar
    // page must follow to month 2.
    QTest::mouseClick(form.NextMonthBtn, Qt::LeftButton);
    QCOMPARE(form.TitleLabel->text(), QStringLiteral("2024-02-29"));
    QCOMPARE(form.Calendar->monthShown(), 2);
    // SpeedButton2 steps a year forward: 29 Feb 2024 becomes 28 Feb 2025.
    QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
    QCOMPARE(form.TitleLabel->text(), QStringLiteral("2025-02-28"));
    // PrevMonthBtn gives 28 Jan 2025, then SpeedButton1 steps a year back to 28 Jan 2024. The day
    // that was clamped earlier is not restored to 31.
    QTest::mouseClick(form.PrevMonthBtn, Qt::LeftButton);
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    QCOMPARE(form.CalendarDate(), QDate(2024, 1, 28));
    QX_VERIFY_DIALOGS(env);
}

// F3, Enter and a double click on a day are expected to accept the form. F4 and closing the window
// are expected to reject it.
void tst_DateFormUnit::keysAndDoubleClick_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("F3") << "F3" << int(QDialog::Accepted);
    QTest::newRow("F4") << "F4" << int(QDialog::Rejected);
    QTest::newRow("Enter on a day") << "Enter" << int(QDialog::Accepted);
    QTest::newRow("double click on a day") << "double" << int(QDialog::Accepted);
    QTest::newRow("close box") << "close" << int(QDialog::Rejected);
}

void tst_DateFormUnit::keysAndDoubleClick()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    TQXTestEnvironment env(false);
    TDateForm form;
    form.SetCalendarDate(QDate(2024, 5, 1));
    // The form runs modally, so the keys and clicks are sent from inside the handler for the
    // "DateForm" dialog. The handler returns the form's own result, which is what QXExecDialog
    // reports below.
    env.dialogs().expectDialog(QStringLiteral("DateForm"), [&](QDialog *d) {
        auto *f = qobject_cast<TDateForm *>(d);
        f->show();
        // Input goes to the calendar's internal table view, the child that holds the day cells.
        auto *table = f->Calendar->findChild<QTableView *>();
        if (action == QLatin1String("F3"))
            QTest::keyClick(table, Qt::Key_F3);
        else if (action == QLatin1String("F4"))
            QTest::keyClick(table, Qt::Key_F4);
        else if (action == QLatin1String("Enter"))
            QTest::keyClick(table, Qt::Key_Return);
        else if (action == QLatin1String("double")) {
            // Both the single click and the double click hit the centre of the current day's cell,
            // which is 1 May 2024.
            const QPoint cell = table->visualRect(table->currentIndex()).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        } else {
            f->close();
        }
        return f->result();
    });
    QCOMPARE(QXExecDialog(&form), result);
    // None of the actions changes the selected day, so the date is still 1 May 2024 whatever the
    // result.
    QCOMPARE(form.CalendarDate(), QDate(2024, 5, 1));
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_DateFormUnit)
#include "tst_DateFormUnit.moc"
