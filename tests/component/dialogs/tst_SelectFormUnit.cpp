// The grid pick list: width fitting, the rows of a statement, keys and the double click.
#include "QXFun.h"
#include "QXTestSupport.h"
#include "SelectFormUnit.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

class tst_SelectFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void fitWidths_data();
    void fitWidths();
    void showsRowsAndReturnsChoice_data();
    void showsRowsAndReturnsChoice();
    void doubleClickNeedsARecord();
};

void tst_SelectFormUnit::fitWidths_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("fitted");
    // A single field of width 50 gains 102 - 50 - 1 = 51 and becomes 101.
    QTest::newRow("one narrow field widens") << QList<int>{50} << QList<int>{101};
    // The widths sum to 30, so each field gains (102 - 30) / 2 - 1 = 35, giving 45 and 55.
    QTest::newRow("two narrow fields") << QList<int>{10, 20} << QList<int>{45, 55};
    QTest::newRow("half rounds to even") << QList<int>{10, 11} << QList<int>{50, 51};     // 81/2-1 = 39.5 -> 40
    QTest::newRow("half rounds down to even") << QList<int>{10, 13} << QList<int>{48, 51}; // 79/2-1 = 38.5 -> 38
    // The sum of 130 exceeds 102, so the wide field is reduced instead and the narrow one keeps
    // its width.
    QTest::newRow("wide and narrow") << QList<int>{100, 30} << QList<int>{74, 30};
    QTest::newRow("exactly 102 widens") << QList<int>{102} << QList<int>{106};
    QTest::newRow("every step") << QList<int>{44, 33, 25, 13, 12} << QList<int>{28, 21, 17, 9, 12}; // a = 4
    // No input widths give no fitted widths.
    QTest::newRow("no fields") << QList<int>{} << QList<int>{};
}

void tst_SelectFormUnit::fitWidths()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, fitted);
    QCOMPARE(FitSelectDisplayWidths(widths), fitted);
}

void tst_SelectFormUnit::showsRowsAndReturnsChoice_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("F3") << "F3" << int(QDialog::Accepted);
    QTest::newRow("Enter") << "Enter" << int(QDialog::Accepted);
    QTest::newRow("double click") << "double" << int(QDialog::Accepted);
    QTest::newRow("F12") << "F12" << int(QDialog::Rejected);
    QTest::newRow("close button") << "close" << int(QDialog::Rejected);
}

void tst_SelectFormUnit::showsRowsAndReturnsChoice()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // Each test creates its own table. The value "50%装" puts a percent sign into the data.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_T (UNIT_NAME TEXT PRIMARY KEY)"));
    for (const char *v : {"个", "台", "箱子", "50%装"})
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_T VALUES (?)", {QString::fromUtf8(v)}));

    TSelectForm form;
    form.SetGridColor(DefaultEditColor);
    form.Query_Select->DatabaseName = QXDatabaseName;
    form.Query_Select->SQL = QStringLiteral("SELECT UNIT_NAME FROM QX_T WHERE UNIT_NAME LIKE ? ESCAPE '\\' ORDER BY UNIT_NAME");
    // The escaped text is wrapped in % on both sides for a contains match, and ESCAPE '\\' lets
    // the escaped percent sign match itself.
    form.Query_Select->Params = {QStringLiteral("%") + SqlLikeEscape(QStringLiteral("%装")) + QStringLiteral("%")};
    form.Query_Select->Open();
    QCOMPARE(form.Query_Select->RecordCount(), 1);
    // A lone "%" lists all four rows.
    form.Query_Select->Params = {QStringLiteral("%")};
    form.Query_Select->Open();
    QCOMPARE(form.Query_Select->RecordCount(), 4);
    form.Query_Select->Field(0).DisplayLabel = QStringLiteral("单位");

    int fittedWidth = 0;
    // The handler replaces the modal run. It makes row index 2 ("台") current before performing the
    // chosen action.
    env.dialogs().expectDialog(QStringLiteral("SelectForm"), [&](QDialog *d) {
        auto *f = qobject_cast<TSelectForm *>(d);
        f->show();
        fittedWidth = f->Query_Select->Field(0).DisplayWidth;
        // Rows by UNIT_NAME: 50%装, 个, 台, 箱子.
        const QModelIndex second = f->Query_Select->index(2, 0);
        f->DBGrid->setCurrentIndex(second);
        if (action == QLatin1String("F3"))
            QTest::keyClick(f->DBGrid, Qt::Key_F3);
        else if (action == QLatin1String("Enter"))
            QTest::keyClick(f->DBGrid, Qt::Key_Return);
        else if (action == QLatin1String("F12"))
            QTest::keyClick(f->DBGrid, Qt::Key_F12);
        else if (action == QLatin1String("double")) {
            // A single click first makes the row under the pointer current, then the double click
            // acts on it.
            QTest::mouseClick(f->DBGrid->viewport(), Qt::LeftButton, {}, f->DBGrid->visualRect(second).center());
            QTest::mouseDClick(f->DBGrid->viewport(), Qt::LeftButton, {}, f->DBGrid->visualRect(second).center());
        } else
            QTest::mouseClick(f->Button_Cancel, Qt::LeftButton);
        return f->result();
    });
    // QXExecDialog returns whatever result the handler reports.
    QCOMPARE(QXExecDialog(&form), result);
    // A single field of width w gets Round(102 - w - 1) more: 101 whatever its values.
    QCOMPARE(fittedWidth, 101);
    QCOMPARE(form.Query_Select->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单位"));
    // The current row is still "台" after a reject as well, since closing does not move the cursor.
    QCOMPARE(form.CurrentText(), QStringLiteral("台"));
    QX_VERIFY_DIALOGS(env);
}

void tst_SelectFormUnit::doubleClickNeedsARecord()
{
    TQXTestEnvironment env;
    QVERIFY(env.isValid());
    TSelectForm form;
    form.Query_Select->DatabaseName = QXDatabaseName;
    form.Query_Select->SQL = QStringLiteral("SELECT 1 AS X WHERE 0");
    form.Query_Select->Open();
    form.show();
    // Calling the double-click slot directly on an empty result leaves the form open with no
    // current text.
    form.DBGridDblClick();
    QVERIFY(form.isVisible());
    QCOMPARE(form.CurrentText(), QString());
}

QTEST_MAIN(tst_SelectFormUnit)
#include "tst_SelectFormUnit.moc"
