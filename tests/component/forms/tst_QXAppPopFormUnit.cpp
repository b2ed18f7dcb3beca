// The pick window: kept by its opener, shown modally again and again; the first-show work runs once, the
// per-use fields are taken at every show, the record and the window's place are kept.
#include "QXAppPopFormUnit.h"
#include "QXDataSourceUnit.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestListWindow.h"
#include "QXTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

/// A picker over the fixture items with one per-use field of its own.
class TTestPicker : public TQXAppPopForm
{
public:
    explicit TTestPicker(QWidget *owner) : TQXAppPopForm(owner)
    {
        setObjectName(QStringLiteral("TestPicker"));
        HintLabel = new QLabel(Panel3);
        HintLabel->setObjectName(QStringLiteral("HintLabel"));
    }

    /// Set by the opener before each show.
    QString Hint;
    QLabel *HintLabel;
    int Shows = 0;

protected:
    void FormCreate() override
    {
        TQXAppPopForm::FormCreate();
        Query->SetTableName(QStringLiteral("QX_TEST_ITEM"));
        Query->SetSQL(QStringLiteral("SELECT * FROM QX_TEST_ITEM ORDER BY ITEM_ID"));
        Query->OpenQuery();
    }
    void FormShow() override
    {
        TQXAppPopForm::FormShow();
        ++Shows;
        HintLabel->setText(Hint);
    }
    void FormReshow() override
    {
        TQXAppPopForm::FormReshow();
        HintLabel->setText(Hint);
    }
};

} // namespace

class tst_QXAppPopFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void shownConfirmedAndShownAgain();
    void okNeedsARecord();
    void failedRightsReadAllowsNothing();
    void closeRefusedWhileEditing();
};

void tst_QXAppPopFormUnit::shownConfirmedAndShownAgain()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(3));
    QWidget opener;
    auto *picker = QXCreateForm<TTestPicker>(&opener);

    // First use: no rights given, so no add; the user picks the second item and moves the window.
    picker->Hint = QStringLiteral("第一次");
    QPoint placed;
    env.dialogs().expectDialog(QStringLiteral("TestPicker"), [&](QDialog *d) {
        auto *f = static_cast<TTestPicker *>(d);
        f->show();
        [&] {
            QVERIFY(!f->button_add->isEnabled());
            QCOMPARE(f->HintLabel->text(), QStringLiteral("第一次"));
            QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->DBGrid));
        }();
        // The record follows the row clicked in the grid.
        const QModelIndex second = f->DBGrid->model()->index(1, 0);
        QTest::mouseClick(f->DBGrid->viewport(), Qt::LeftButton, {}, f->DBGrid->visualRect(second).center());
        [&] { QCOMPARE(f->Query->RecNo(), 2); }();
        f->move(123, 45);
        placed = f->pos();
        QTest::keyClick(f->DBGrid, Qt::Key_F3);
        return f->result();
    });
    QCOMPARE(QXExecDialog(picker), int(QDialog::Accepted));
    QVERIFY(!picker->isVisible());
    QCOMPARE(picker->Query->FieldByName(QStringLiteral("ITEM_ID"))->AsString(), QStringLiteral("002"));

    // Second use: the opener sets new per-use fields; the show handler does not run again.
    picker->Hint = QStringLiteral("第二次");
    TProgramRights rights;
    rights.AddRight = true;
    picker->Rights = rights;
    env.dialogs().expectDialog(QStringLiteral("TestPicker"), [&](QDialog *d) {
        auto *f = static_cast<TTestPicker *>(d);
        f->show();
        [&] {
            QCOMPARE(f->Shows, 1);
            QCOMPARE(f->Query->RecNo(), 2);
            QCOMPARE(f->DBGrid->currentIndex().row(), 1);
            QCOMPARE(f->pos(), placed);
            QCOMPARE(f->HintLabel->text(), QStringLiteral("第二次"));
            QVERIFY(f->button_add->isEnabled());
            QVERIFY(f->DS->RightAdd);
        }();
        QTest::keyClick(f->DBGrid, Qt::Key_F12);
        return f->result();
    });
    QCOMPARE(QXExecDialog(picker), int(QDialog::Rejected));
    QVERIFY(!picker->isVisible());
    QX_VERIFY_DIALOGS(env);
}

void tst_QXAppPopFormUnit::okNeedsARecord()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(0));
    QWidget opener;
    auto *picker = QXCreateForm<TTestPicker>(&opener);
    picker->show();
    env.dialogs().expectWarning(QStringLiteral("必须选择一个记录"));
    picker->button_Ok->click();
    QVERIFY(picker->isVisible());
    QX_VERIFY_DIALOGS(env);
}

void tst_QXAppPopFormUnit::failedRightsReadAllowsNothing()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(2));
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("DROP TABLE SYS_RIGHT_TABLE")));
    QWidget opener;
    auto *picker = QXCreateForm<TTestPicker>(&opener);
    picker->ProgramGroupName = QStringLiteral("基本数据录入编辑");
    picker->ProgramName = QStringLiteral("单位部门资料录入编辑");
    picker->Rights.AddRight = true; // the rights key decides, not what was there before
    env.dialogs().expectError(QString());
    picker->show();
    for (QPushButton *b : {picker->button_add, picker->button_edit, picker->button_delete, picker->Button_Print})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(!picker->DS->RightAdd);
    QTest::keyClick(picker->DBGrid, Qt::Key_F5);
    QTest::keyClick(picker->DBGrid, Qt::Key_F7);
    QCOMPARE(picker->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(picker->Query->RecordCount(), 2);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXAppPopFormUnit::closeRefusedWhileEditing()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(1));
    QWidget opener;
    auto *picker = QXCreateForm<TTestPicker>(&opener);
    picker->Rights.AddRight = true;
    picker->show();
    QTest::keyClick(picker->DBGrid, Qt::Key_F5);
    QCOMPARE(picker->Query->State(), TDataSetState::dsInsert);
    QVERIFY(!picker->button_close->isEnabled()); // the data source allows only save and cancel
    QVERIFY(!picker->DBGrid->isEnabled());           // the grid never moves off a record being edited
    env.dialogs().expectWarning(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
    QVERIFY(!picker->close()); // the window's close box
    QVERIFY(picker->isVisible());
    picker->button_cancel->click();
    QVERIFY(picker->DBGrid->isEnabled());
    picker->button_close->click();
    QVERIFY(!picker->isVisible());
    QCOMPARE(picker->result(), int(QDialog::Rejected));
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_QXAppPopFormUnit)
#include "tst_QXAppPopFormUnit.moc"
