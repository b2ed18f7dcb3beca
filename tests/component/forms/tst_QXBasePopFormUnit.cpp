// The small modal editor and the record edit dialog: rights only from the opener or the rights key, OK rules,
// close rules, the per-use data set, the activation rule and the keys.
#include "QXBasePopEditShowFormUnit.h"
#include "QXBasePopFormUnit.h"
#include "QXDataSourceUnit.h"
#include "QXQueryUnit.h"
#include "QXTestListWindow.h"
#include "QXTestSupport.h"

#include <QPushButton>
#include <QtTest>

namespace {

// Small modal editor over the fixture items that counts clicks on its find button, so key tests
// can see the find action fire.
class TTestPopForm : public TQXBasePopForm
{
public:
    using TQXBasePopForm::TQXBasePopForm;
    int Finds = 0;

protected:
    // Calls the base first so the base setup has run before the query is pointed at the item table
    // and opened, ordered by ITEM_ID so row positions are predictable.
    void FormCreate() override
    {
        TQXBasePopForm::FormCreate();
        Query->SetTableName(QStringLiteral("QX_TEST_ITEM"));
        Query->SetSQL(QStringLiteral("SELECT * FROM QX_TEST_ITEM ORDER BY ITEM_ID"));
        Query->OpenQuery();
        // Each click of button_find adds one to Finds; popFormOkAndKeys expects exactly one after
        // a single F10.
        connect(button_find, &QPushButton::clicked, this, [this] { ++Finds; });
    }
};

// Builds and opens an item query parented to owner, so it is deleted with that widget; the edit
// dialog tests use it as the opener's data set.
TQXQuery *openItems(QObject *owner)
{
    auto *q = new TQXQuery(owner);
    q->SetTableName(QStringLiteral("QX_TEST_ITEM"));
    q->SetSQL(QStringLiteral("SELECT * FROM QX_TEST_ITEM ORDER BY ITEM_ID"));
    q->OpenQuery();
    return q;
}

} // namespace

class tst_QXBasePopFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void popFormRights_data();
    void popFormRights();
    void failedRightsReadAllowsNothing_data();
    void failedRightsReadAllowsNothing();
    void popFormOkAndKeys();
    void editDialogWithEmptyDataSet();
    void editDialogRules();
};

// Three cases: no key and no copied rights, copied rights only, and a rights key that overrides
// the copied rights.
void tst_QXBasePopFormUnit::popFormRights_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<bool>("mayAdd");
    QTest::newRow("nothing given: nothing allowed") << false << false << false;
    QTest::newRow("rights copied in by the opener") << false << true << true;
    // Rights are copied in, but the key is set and the rights table has no row for it, so the
    // key's empty answer wins and nothing is allowed.
    QTest::newRow("rights key without a rights row") << true << true << false;
}

void tst_QXBasePopFormUnit::popFormRights()
{
    QFETCH(bool, named);
    QFETCH(bool, copied);
    QFETCH(bool, mayAdd);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(2));
    QWidget opener;
    auto *form = QXCreateForm<TTestPopForm>(&opener);
    if (named) {
        form->ProgramGroupName = QStringLiteral("基本数据录入编辑");
        form->ProgramName = QStringLiteral("单位部门资料录入编辑");
    }
    if (copied) {
        form->Rights.AddRight = true;
        form->Rights.PrintRight = true;
    }
    form->show();
    // All four buttons must match mayAdd, even though only AddRight and PrintRight were copied in.
    QCOMPARE(form->Button_add->isEnabled(), mayAdd);
    QCOMPARE(form->button_edit->isEnabled(), mayAdd);
    QCOMPARE(form->button_delete->isEnabled(), mayAdd);
    QCOMPARE(form->Button_Print->isEnabled(), mayAdd);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXBasePopFormUnit::failedRightsReadAllowsNothing_data()
{
    QTest::addColumn<bool>("editDialog");
    QTest::newRow("small editor") << false;
    QTest::newRow("record edit dialog") << true;
}

void tst_QXBasePopFormUnit::failedRightsReadAllowsNothing()
{
    QFETCH(bool, editDialog);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(2));
    // With the rights table gone, reading the rights for the key fails, and the form must then
    // allow nothing.
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("DROP TABLE SYS_RIGHT_TABLE")));
    QWidget opener;
    TQXBaseForm *form = nullptr;
    if (editDialog) {
        auto *dialog = QXCreateForm<TQXBasePopEditShowForm>(&opener);
        dialog->EditDataSet = openItems(&opener);
        form = dialog;
    } else {
        form = QXCreateForm<TTestPopForm>(&opener);
    }
    form->ProgramGroupName = QStringLiteral("基本数据录入编辑");
    form->ProgramName = QStringLiteral("单位部门资料录入编辑");
    form->Rights.AddRight = true; // the rights key decides, not what was there before
    env.dialogs().expectError(QString());
    form->show();
    // The form is held through its base type, so the buttons are found by object name; the names
    // differ in case, as both form types spell them.
    for (const char *name : {"Button_add", "button_edit", "button_delete", "Button_Print"})
        QVERIFY2(!form->findChild<QPushButton *>(QLatin1String(name))->isEnabled(), name);
    auto *ds = form->findChild<TQXDataSource *>(QStringLiteral("DS"));
    QVERIFY(!ds->RightAdd);
    // F5 and F7 must change neither the state nor the record count when no right is granted.
    QTest::keyClick(form, Qt::Key_F5);
    QTest::keyClick(form, Qt::Key_F7);
    QCOMPARE(ds->DataSet()->State(), TDataSetState::dsBrowse);
    QCOMPARE(ds->DataSet()->RecordCount(), 2);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXBasePopFormUnit::popFormOkAndKeys()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(1));
    QWidget opener;
    auto *form = QXCreateForm<TTestPopForm>(&opener);
    form->Rights.AddRight = true;
    form->show();
    // F10 reaches button_find, so Finds goes from 0 to 1.
    QTest::keyClick(form, Qt::Key_F10);
    QCOMPARE(form->Finds, 1);
    QTest::keyClick(form, Qt::Key_F5);
    QCOMPARE(form->Query->State(), TDataSetState::dsInsert);
    QVERIFY(form->Adding);
    // While inserting, OK is off, so F3 must leave the form open; only after F9 does F3 close it
    // with Accepted.
    QVERIFY(!form->button_Ok->isEnabled()); // OK is the data source's last-record button
    QTest::keyClick(form, Qt::Key_F3);
    QVERIFY(form->isVisible());
    QTest::keyClick(form, Qt::Key_F9);
    QTest::keyClick(form, Qt::Key_F3);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QX_VERIFY_DIALOGS(env);
}

// With zero records, edit, delete and every step button must leave the data set in browse, and OK
// warns that a record must be chosen and keeps the dialog open.
void tst_QXBasePopFormUnit::editDialogWithEmptyDataSet()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(0));
    QWidget opener;
    TQXQuery *items = openItems(&opener);
    auto *dialog = QXCreateForm<TQXBasePopEditShowForm>(&opener);
    dialog->EditDataSet = items;
    dialog->Rights.AddRight = true;
    dialog->show();
    dialog->button_edit->click();
    dialog->button_delete->click();
    for (QPushButton *step : {dialog->button1_first, dialog->button1_prior, dialog->button1_next, dialog->button1_last})
        step->click();
    QCOMPARE(items->State(), TDataSetState::dsBrowse);
    env.dialogs().expectWarning(QStringLiteral("必须选择一个记录"));
    dialog->button_Ok->click();
    QVERIFY(dialog->isVisible());
    QX_VERIFY_DIALOGS(env);
}

void tst_QXBasePopFormUnit::editDialogRules()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(3));
    QWidget opener;
    TQXQuery *items = openItems(&opener);
    auto *dialog = QXCreateForm<TQXBasePopEditShowForm>(&opener);
    dialog->EditDataSet = items;
    dialog->Rights.AddRight = true;
    dialog->show();
    // The dialog's data source works on the opener's query itself, so record moves made in the
    // dialog show in the opener.
    QCOMPARE(dialog->DS->DataSet(), items);

    // OK while the opener's record has unsaved changes: the close is refused.
    dialog->button_edit->click();
    QCOMPARE(items->State(), TDataSetState::dsEdit);
    env.dialogs().expectWarning(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
    dialog->button_Ok->click();
    QVERIFY(dialog->isVisible());
    dialog->button_cancel->click();

    // Stepping through the opener's records; the opener sees where the user stopped.
    dialog->button1_last->click();
    // Three records: last puts RecNo at 3, next past the end warns, and prior brings it back to 2.
    env.dialogs().expectWarning(QStringLiteral("已到最后一个纪录"));
    dialog->button1_next->click();
    dialog->button1_prior->click();
    QCOMPARE(items->RecNo(), 2);
    QTest::keyClick(dialog, Qt::Key_F10); // no find key here
    dialog->button_Ok->click();
    QVERIFY(!dialog->isVisible());
    // Closing with OK keeps the opener's position at 2 and leaves its query open.
    QCOMPARE(items->RecNo(), 2);
    QVERIFY(items->Active());

    // The opener's data set left editing while the dialog's save button is off: activation cancels it.
    items->EditRecord();
    // Save is turned off so that the window activation, delivered at once by sendEvent, has to
    // cancel the opener's edit and return it to browse.
    dialog->button_save->setEnabled(false);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(dialog, &activate);
    QCOMPARE(items->State(), TDataSetState::dsBrowse);

    // Shown again for another data set: it takes the data set of this use.
    TQXQuery *other = openItems(&opener);
    // The data set is set again before the next show, and the show must bind DS to it; three
    // records make last give RecNo 3.
    dialog->EditDataSet = other;
    dialog->show();
    QCOMPARE(dialog->DS->DataSet(), other);
    dialog->button1_last->click();
    QCOMPARE(other->RecNo(), 3);
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_QXBasePopFormUnit)
#include "tst_QXBasePopFormUnit.moc"
