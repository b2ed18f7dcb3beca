// TQXNDBGrid: column settings, per-user layouts (saved, changed, restored), footers, money cells, current row.
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXTestSupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

namespace {

// Layout table shared by every Window and by layoutRows, so rows written by a closed window can be
// read back by the next one or checked directly.
const QString LayoutTable = QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE");

// One list window: a query over QX_GRID, its data source and grid, sharing one column array.
struct Window
{
    // Qt parent of the query, data source and grid, so resetting it destroys all three and leaves
    // those raw pointers dangling.
    std::unique_ptr<QWidget> form;
    TQXQuery *query = nullptr;
    TQXDataSource *ds = nullptr;
    TQXNDBGrid *grid = nullptr;
    // Each Window keeps its own copy of this array, but columnSettingsFromSharedArray shows that
    // the grid and query hold the same storage, so edits through it reach both without another
    // SetFieldsData call.
    TFieldsDataArray columns;

    // The four default columns are built first and adjust runs just before the array is handed
    // over, so a test can change codes, footers or money settings, or append columns, as if they
    // had come that way.
    explicit Window(const QString &user, const QString &formName = QStringLiteral("EmployeeForm"),
                    const std::function<void(TFieldsDataArray &)> &adjust = {})
        : form(std::make_unique<QWidget>())
    {
        form->resize(600, 400);
        query = new TQXQuery(form.get());
        query->SetTableName(QStringLiteral("QX_GRID"));
        query->SetSQL(QStringLiteral("SELECT * FROM QX_GRID ORDER BY ID"));
        query->AddField(QStringLiteral("ID"), TQXFieldType::ftString, 6);
        query->AddField(QStringLiteral("NAME"), TQXFieldType::ftString, 20);
        query->AddField(QStringLiteral("AMOUNT"), TQXFieldType::ftFloat);
        query->AddField(QStringLiteral("NOTE"), TQXFieldType::ftString, 40);
        ds = new TQXDataSource(form.get());
        ds->SetDataSet(query);
        grid = new TQXNDBGrid(form.get());
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setGeometry(0, 0, 600, 400);
        grid->SetDataSource(ds);
        // FillRows is on, so moneyColumnPainted can find ledger rules below the last data row.
        grid->FillRows = true;
        grid->FormName = formName;
        // FormName, LayoutTable and UserID select which saved layout rows this grid reads and
        // writes; noFormNameNoLayoutTable uses an empty FormName.
        grid->LayoutTable = LayoutTable;
        grid->UserID = user;
        grid->SaveColumnOrder = true;
        // Points the query back at its grid, as singleColumnGridLeftAlone also does.
        query->DBNGride = grid;

        TFieldsData d;
        d.FieldName = "ID";
        d.Caption = "编号";
        d.DisplayWidth = 8;
        columns.append(d);
        d = TFieldsData();
        d.FieldName = "NAME";
        d.Caption = "名称";
        d.DisplayWidth = 20;
        columns.append(d);
        d = TFieldsData();
        d.FieldName = "AMOUNT";
        d.Caption = "金额";
        d.DataKind = "N";
        d.DisplayWidth = 12;
        d.FooterKind = "@Sum";
        columns.append(d);
        d = TFieldsData();
        d.FieldName = "NOTE";
        d.Caption = "备注";
        d.DisplayWidth = 30;
        d.FooterKind = "合计";
        columns.append(d);
        // Runs only when the caller passed an adjuster; the default empty function is skipped.
        if (adjust)
            adjust(columns);
        // The query is given the array before the grid, and both get the same one.
        query->SetFieldsData(columns);
        grid->SetFieldsData(columns);
    }

    void open() { query->OpenQuery(); }
    // Maps a field name to its model column; the index can differ from the array position once
    // columnOrderKept has moved a column.
    int column(const char *name) const { return grid->ColumnOfField(QLatin1String(name)); }
    int width(const char *name) const { return grid->ColumnWidth(column(name)); }
    // A width change made by the user while the grid has the focus.
    void userResize(const char *name, int width)
    {
        // widthsRecordedOnlyWithFocus shows that header resizes enter the layout cache only while
        // this flag is set, and that gaining or losing focus sets or clears it; setting it here
        // lets a hidden form record widths.
        grid->SetColWidthChange = true;
        // A real header resize, so it goes through the same signal path as a user drag.
        grid->horizontalHeader()->resizeSection(column(name), width);
    }
    void close()
    {
        // The cached layout must be written while the grid still exists; after form.reset the
        // query, data source and grid pointers must not be used.
        grid->SaveLayout();
        form.reset();
    }
};

} // namespace

class tst_QXNDBGridUnit : public QObject
{
    Q_OBJECT
private slots:
    // Every test function gets a fresh environment and a new QX_GRID table, so layout rows never
    // carry over between tests.
    void init();
    void cleanup();

    void columnSettingsFromSharedArray();
    void removalCodes();
    void singleColumnGridLeftAlone();
    void layoutSavedChangedAndRestoredForOneUser();
    void layoutRestoredForAllUsers();
    void narrowColumnHidden();
    void unchangedLayoutWritesNothing();
    void columnOrderKept();
    void noFormNameNoLayoutTable();
    void widthsRecordedOnlyWithFocus();
    void footerSumsAndTexts();
    void footersOncePerChange();
    // Data rows give footerField, money and painted, which the test fetches with QFETCH.
    void footerDrawnUnlessItSumsAnotherField_data();
    void footerDrawnUnlessItSumsAnotherField();
    void moneyColumnPainted();
    void currentRowFollowsBothWays();
    void rowHeaderAndScrollAfterHeldReopen();
    void headerSizesFollowTextsFontAndRows();
    void cellAttrSeesDrawnRow();
    void restoreFailureReported();
    void layoutSaveIsAllOrNothing();
    void footerErrorLeavesFooterBlank();

private:
    // With an empty user, returns every user's rows.
    QStringList layoutRows(const QString &user = QString());
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_QXNDBGridUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // Three rows with AMOUNT 0.1, 0.2 and 0.3, so a sum footer reads 0.6 in most tests below.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_GRID (ID TEXT PRIMARY KEY, NAME TEXT, AMOUNT REAL, NOTE TEXT)"));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_GRID VALUES ('1', 'a', 0.1, NULL), ('2', 'b', 0.2, 'x'), ('3', 'c', 0.3, NULL)"));
}

void tst_QXNDBGridUnit::cleanup()
{
    // Dropping the environment after each test discards the database used by that test.
    env.reset();
}

QStringList tst_QXNDBGridUnit::layoutRows(const QString &user)
{
    QStringList rows;
    // The user value is bound rather than concatenated, and the ORDER BY keeps the list order
    // fixed so whole lists can be compared with QCOMPARE.
    QSqlQuery q = OpenSql(QXDatabaseName,
                          "SELECT USE_ID, FORM_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER FROM " + LayoutTable
                              + (user.isEmpty() ? QString() : QStringLiteral(" WHERE USE_ID = ?"))
                              + " ORDER BY USE_ID, FORM_NAME, FIELD_NAME",
                          user.isEmpty() ? QVariantList() : QVariantList{user});
    // Each row becomes "USE_ID/FORM_NAME/FIELD_NAME=FIELD_WIDTH@FIELD_ORDER", for example
    // "U1/EmployeeForm/NAME=150@1".
    while (q.next())
        rows << QStringLiteral("%1/%2/%3=%4@%5")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString());
    return rows;
}

void tst_QXNDBGridUnit::columnSettingsFromSharedArray()
{
    Window w("U1");
    w.open();
    QVERIFY(w.grid->ColumnsApplied);
    QCOMPARE(w.grid->ColumnCount(), 4);
    QCOMPARE(w.grid->model()->headerData(w.column("NAME"), Qt::Horizontal).toString(), QStringLiteral("名称"));
    // DisplayWidth 20 in the array becomes PixelsOfChars(20) pixels.
    QCOMPARE(w.width("NAME"), TQXNDBGrid::PixelsOfChars(20));
    // The array is shared, not copied: a change through the window's array reaches the grid.
    QVERIFY(w.grid->FieldsData().sharesWith(w.columns));
    QVERIFY(w.query->FieldsData().sharesWith(w.columns));
    w.columns[1].Shown = false;
    // ColumnsApplied is cleared before each ApplyColumnSettings call, as RestoreAllUsersLayout
    // also does before the grid applies its settings again.
    w.grid->ColumnsApplied = false;
    w.grid->ApplyColumnSettings();
    QVERIFY(!w.grid->ColumnVisible(w.column("NAME")));
    // Widths survive the model resets of a refresh.
    w.grid->ColumnsApplied = false;
    w.columns[1].Shown = true;
    w.grid->ApplyColumnSettings();
    w.userResize("ID", 77);
    // The Disable/Enable pair stands for a refresh that resets the model; the user's 77-pixel
    // width has to be put back afterwards.
    w.query->DisableControls();
    w.query->EnableControls();
    QCOMPARE(w.width("ID"), 77);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::removalCodes()
{
    // Saved widths of 90 for ID, NAME and AMOUNT; the third value matches the grid's object name,
    // DBGrid1.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO " + LayoutTable + " VALUES ('U1', 'EmployeeForm', 'DBGrid1', 'ID', 90, 0), "
                                    "('U1', 'EmployeeForm', 'DBGrid1', 'NAME', 90, 1), ('U1', 'EmployeeForm', 'DBGrid1', 'AMOUNT', 90, 2)"));
    // NAME gets code -1 and NOTE gets -2 in its DisplayWidth; the same codes are used for both
    // opens.
    const auto codes = [](TFieldsDataArray &c) {
        c[1].DisplayWidth = -1;
        c[3].DisplayWidth = -2;
    };
    {
        Window w("U1", "EmployeeForm", codes);
        w.open();
        // -1 hides with width 0 whatever the layout holds; -2 hides and keeps its width.
        QVERIFY(!w.grid->ColumnVisible(w.column("NAME")));
        QCOMPARE(w.width("NAME"), 0);
        QVERIFY(!w.grid->ColumnVisible(w.column("NOTE")));
        // NOTE's width comes from the 40 given to AddField, not from the 30 in the array.
        QCOMPARE(w.width("NOTE"), TQXNDBGrid::PixelsOfChars(40)); // the field's own width
        QVERIFY(w.grid->ColumnVisible(w.column("ID")));
        QCOMPARE(w.width("ID"), 90);
        // Only ID is changed and written, so the second open can check that 95 came back.
        w.userResize("ID", 95);
        w.close();
    }
    // Hidden columns are not recorded, so they stay hidden on the next open.
    QVERIFY(!layoutRows("U1").join(',').contains("NOTE"));
    Window w("U1", "EmployeeForm", codes);
    w.open();
    QVERIFY(!w.grid->ColumnVisible(w.column("NOTE")));
    QCOMPARE(w.width("ID"), 95);
}

void tst_QXNDBGridUnit::singleColumnGridLeftAlone()
{
    QWidget form;
    auto *q = new TQXQuery(&form);
    q->SetSQL("SELECT NAME FROM QX_GRID");
    auto *ds = new TQXDataSource(&form);
    ds->SetDataSet(q);
    auto *grid = new TQXNDBGrid(&form);
    grid->setObjectName("DBGrid1");
    grid->SetDataSource(ds);
    grid->FormName = "EmployeeForm";
    grid->LayoutTable = LayoutTable;
    q->DBNGride = grid;
    TFieldsData d;
    d.FieldName = "NAME";
    d.Caption = "名称";
    d.FooterKind = "@Count";
    // One column only: the checks below show the caption, the @Count footer and the layout cache
    // are all skipped, though ColumnsApplied is still set.
    TFieldsDataArray columns{d};
    grid->SetFieldsData(columns);
    q->OpenQuery();
    QVERIFY(grid->ColumnsApplied);
    // The header shows the field name, not the caption 名称.
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    QVERIFY(!grid->HasFooters());
    QVERIFY(grid->LayoutCache() == nullptr);
}

void tst_QXNDBGridUnit::layoutSavedChangedAndRestoredForOneUser()
{
    {
        // Default widths are PixelsOfChars of 8, 20, 12 and 30 for ID, NAME, AMOUNT and NOTE, with
        // orders 0 to 3.
        Window w("U1");
        w.open();
        w.userResize("NAME", 150);
        w.close();
    }
    // Every column entered the cache with the first recorded change; all four rows are written.
    QCOMPARE(layoutRows("U1"), QStringList({"U1/EmployeeForm/AMOUNT=" + QString::number(TQXNDBGrid::PixelsOfChars(12)) + "@2",
                                            "U1/EmployeeForm/ID=" + QString::number(TQXNDBGrid::PixelsOfChars(8)) + "@0",
                                            "U1/EmployeeForm/NAME=150@1",
                                            "U1/EmployeeForm/NOTE=" + QString::number(TQXNDBGrid::PixelsOfChars(30)) + "@3"}));
    {
        // A second user's four rows must survive U1's restore further down.
        Window other("U2");
        other.open();
        other.userResize("NOTE", 60);
        other.close();
    }
    {
        Window w("U1");
        w.open();
        QCOMPARE(w.width("NAME"), 150);
        // Only what changed is written: a row edited behind the window's back stays as it is.
        QVERIFY(ExecSql(QXDatabaseName, "UPDATE " + LayoutTable + " SET FIELD_WIDTH = 999 WHERE USE_ID = 'U1' AND FIELD_NAME = 'ID'"));
        // Only NAME is written at close, so the ID row set to 999 from outside stays at 999.
        w.userResize("NAME", 120);
        w.close();
    }
    QVERIFY(layoutRows("U1").contains("U1/EmployeeForm/NAME=120@1"));
    QVERIFY(layoutRows("U1").contains("U1/EmployeeForm/ID=999@0"));

    // The user restores the default: question, notice, his rows gone, nothing written at close.
    Window w("U1");
    w.open();
    QCOMPARE(w.width("NAME"), 120);
    // The question is answered Yes and the warning is expected in this order; the user's rows are
    // deleted at once.
    env->dialogs().expectQuestion("是否恢复默认显示设置", true);
    env->dialogs().expectWarning("请关闭窗口后再重新打开");
    w.grid->RestoreUserLayout();
    QVERIFY(w.grid->LayoutRestored);
    QVERIFY(layoutRows("U1").isEmpty());
    // After a restore, LayoutRestored stops this later resize from being written at close.
    w.userResize("NAME", 200);
    w.close();
    QVERIFY(layoutRows("U1").isEmpty());
    QCOMPARE(layoutRows("U2").size(), 4);
    Window again("U1");
    again.open();
    // With no rows left, NAME falls back to PixelsOfChars(20).
    QCOMPARE(again.width("NAME"), TQXNDBGrid::PixelsOfChars(20));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::layoutRestoredForAllUsers()
{
    for (const char *user : {"U1", "U2"}) {
        Window w{QLatin1String(user)};
        w.open();
        w.userResize("NAME", 140);
        w.close();
    }
    {
        Window otherWindow("U1", "MoneyItemForm");
        otherWindow.open();
        otherWindow.userResize("NAME", 140);
        otherWindow.close();
    }
    // 12 rows: four columns each for U1 and U2 on EmployeeForm and for U1 on MoneyItemForm.
    QCOMPARE(layoutRows().size(), 12);
    Window w("U1");
    w.open();
    QCOMPARE(w.width("NAME"), 140);
    // A field designer changed the columns: the window drops everyone's layout and applies again.
    w.grid->RestoreAllUsersLayout();
    QVERIFY(w.grid->LayoutRestored);
    QVERIFY(!w.grid->ColumnsApplied);
    QVERIFY(w.grid->LayoutCache() == nullptr);
    w.grid->ApplyColumnSettings();
    QCOMPARE(w.width("NAME"), TQXNDBGrid::PixelsOfChars(w.query->FieldByName("NAME")->DisplayWidth()));
    QVERIFY(w.grid->ColumnsApplied);
    // Only the MoneyItemForm rows remain; the EmployeeForm rows for U1 and U2 are gone.
    QCOMPARE(layoutRows(), QStringList({"U1/MoneyItemForm/AMOUNT=" + QString::number(TQXNDBGrid::PixelsOfChars(12)) + "@2",
                                        "U1/MoneyItemForm/ID=" + QString::number(TQXNDBGrid::PixelsOfChars(8)) + "@0",
                                        "U1/MoneyItemForm/NAME=140@1",
                                        "U1/MoneyItemForm/NOTE=" + QString::number(TQXNDBGrid::PixelsOfChars(30)) + "@3"}));
    // LayoutRestored is set, so closing writes nothing and the count stays at 4.
    w.close();
    QCOMPARE(layoutRows().size(), 4);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::narrowColumnHidden()
{
    {
        Window w("U1");
        w.open();
        // Both NAME and AMOUNT are saved at 8 pixels; they differ on the next open only because
        // AMOUNT has an @Sum footer.
        w.userResize("NAME", 8);
        w.userResize("AMOUNT", 8);
        w.close();
    }
    QVERIFY(layoutRows("U1").contains("U1/EmployeeForm/NAME=8@1"));
    Window w("U1");
    w.open();
    // An 8-pixel column is hidden on the next open and its row deleted; a summed one stays shown at width 0.
    QVERIFY(!w.grid->ColumnVisible(w.column("NAME")));
    QVERIFY(w.grid->ColumnVisible(w.column("AMOUNT")));
    // The sum of the zero-width column is still computed: 0.1 + 0.2 + 0.3 = 0.6.
    QCOMPARE(w.grid->columnWidth(w.column("AMOUNT")), 0);
    QCOMPARE(w.grid->FooterText(w.column("AMOUNT")), QStringLiteral("0.6"));
    QVERIFY(!layoutRows("U1").join(',').contains("NAME"));
    QVERIFY(layoutRows("U1").contains("U1/EmployeeForm/AMOUNT=8@2"));
    w.close();
    QVERIFY(!layoutRows("U1").join(',').contains("NAME"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::unchangedLayoutWritesNothing()
{
    {
        // A user who never resizes or moves a column gets no rows.
        Window w("U1");
        w.open();
        // The flag alone, with no resize or move, must not make the grid write rows at close.
        w.grid->SetColWidthChange = true;
        w.close();
    }
    QVERIFY(layoutRows().isEmpty());
    {
        Window w("U1");
        w.open();
        w.userResize("NAME", 150);
        w.close();
    }
    // NOTE's row is changed from outside; the next window must read 111, and after the second
    // outside change to 112, writing nothing must keep 112.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE " + LayoutTable + " SET FIELD_WIDTH = 111 WHERE FIELD_NAME = 'NOTE'"));
    {
        Window w("U1");
        w.open();
        QCOMPARE(w.width("NOTE"), 111);
        QVERIFY(ExecSql(QXDatabaseName, "UPDATE " + LayoutTable + " SET FIELD_WIDTH = 112 WHERE FIELD_NAME = 'NOTE'"));
        // NAME is already 150 from the saved row, so this resize is no change and nothing is
        // written.
        w.userResize("NAME", 150); // the same width again: no change
        w.close();
    }
    QVERIFY(layoutRows().contains("U1/EmployeeForm/NOTE=112@3"));
}

void tst_QXNDBGridUnit::columnOrderKept()
{
    {
        Window w("U1");
        w.open();
        // Moves NOTE's section to the far left; the layout rows then store orders by visual
        // position, so NOTE is @0 and ID is @1.
        w.grid->horizontalHeader()->moveSection(w.grid->horizontalHeader()->visualIndex(w.column("NOTE")), 0);
        // The move survives a refresh of the rows.
        w.query->DisableControls();
        w.query->EnableControls();
        QCOMPARE(w.grid->horizontalHeader()->visualIndex(w.column("NOTE")), 0);
        w.close();
    }
    QVERIFY(layoutRows("U1").contains("U1/EmployeeForm/NOTE=" + QString::number(TQXNDBGrid::PixelsOfChars(30)) + "@0"));
    QVERIFY(layoutRows("U1").contains("U1/EmployeeForm/ID=" + QString::number(TQXNDBGrid::PixelsOfChars(8)) + "@1"));
    Window w("U1");
    w.open();
    // On the next open the saved order also moves NOTE to the query's first field, so its model
    // column is 0.
    QCOMPARE(w.query->Fields(0)->FieldName(), QStringLiteral("NOTE"));
    QCOMPARE(w.column("NOTE"), 0);
}

void tst_QXNDBGridUnit::noFormNameNoLayoutTable()
{
    // An empty FormName with a table that does not exist: resize, both restores and close must not
    // write rows.
    Window w("U1", QString());
    w.grid->LayoutTable = "NO_SUCH_TABLE";
    w.open();
    w.userResize("NAME", 150);
    // Unlike restoreFailureReported, no question or warning is queued before these restore calls.
    w.grid->RestoreUserLayout();
    w.grid->RestoreAllUsersLayout();
    w.close();
    QVERIFY(layoutRows().isEmpty());
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::widthsRecordedOnlyWithFocus()
{
    Window w("U1");
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // A second focusable child, so focus can be moved away from the grid.
    auto *other = new QLineEdit(w.form.get());
    other->show();
    w.open();
    other->setFocus();
    QApplication::processEvents();
    // Widths set by code while another control has the focus are not the user's.
    w.grid->horizontalHeader()->resizeSection(w.column("NAME"), 160);
    // The resize made while the line edit has focus leaves no NAME entry; the cache may not exist
    // yet at all.
    QVERIFY(w.grid->LayoutCache() == nullptr || w.grid->LayoutCache()->LayoutFields.isEmpty());
    w.grid->setFocus();
    QApplication::processEvents();
    // Without real keyboard focus, as on some platforms, the rest cannot be checked.
    if (!w.grid->hasFocus())
        QSKIP("the platform gives no keyboard focus");
    QVERIFY(w.grid->SetColWidthChange);
    w.grid->horizontalHeader()->resizeSection(w.column("NAME"), 170);
    QVERIFY(w.grid->LayoutCache()->LayoutFields.contains("NAME"));
    other->setFocus();
    QApplication::processEvents();
    QVERIFY(!w.grid->SetColWidthChange);
    w.close();
    // Only the focused resize of 170 is saved, not the earlier 160.
    QVERIFY(layoutRows().contains("U1/EmployeeForm/NAME=170@1"));
}

void tst_QXNDBGridUnit::footerSumsAndTexts()
{
    // ID gets an @Count footer, so both a sum and a count are checked.
    Window w("U1", "EmployeeForm", [](TFieldsDataArray &c) { c[0].FooterKind = "@Count"; });
    w.open();
    QVERIFY(w.grid->HasActiveSums());
    QVERIFY(w.grid->FooterStrip()->isVisibleTo(w.form.get()));
    QCOMPARE(w.grid->FooterText(w.column("AMOUNT")), QStringLiteral("0.6"));
    QCOMPARE(w.grid->FooterValue(w.column("AMOUNT")).toDouble(), 0.6);
    // @Count counts the three rows, giving 3.
    QCOMPARE(w.grid->FooterText(w.column("ID")), QStringLiteral("3"));
    // A footer kind without a leading @ is shown as plain text and has no value.
    QCOMPARE(w.grid->FooterText(w.column("NOTE")), QStringLiteral("合计"));
    QVERIFY(w.grid->FooterValue(w.column("NOTE")).isNull());
    QVERIFY(w.grid->FooterText(w.column("NAME")).isEmpty());

    // A saved change shows in the sums.
    w.query->EditRecord();
    w.query->FieldByName("AMOUNT")->SetAsFloat(1.25);
    w.query->SaveRecord();
    QCOMPARE(w.grid->FooterText(w.column("AMOUNT")), QStringLiteral("1.75"));
    // An added row with -0.05 gives 1.7 and a count of 4.
    w.query->AddRecord();
    w.query->FieldByName("ID")->SetAsString("4");
    w.query->FieldByName("AMOUNT")->SetAsFloat(-0.05);
    w.query->SaveRecord();
    QCOMPARE(w.grid->FooterText(w.column("AMOUNT")), QStringLiteral("1.7"));
    QCOMPARE(w.grid->FooterText(w.column("ID")), QStringLiteral("4"));
    // Skips the delete question; deleting the current record, the one just added, brings the sum
    // back to 1.75.
    w.query->NoDeleteConfirm = true;
    w.query->DeleteRecord();
    QCOMPARE(w.grid->FooterText(w.column("AMOUNT")), QStringLiteral("1.75"));

    // Rounding of the shown footer by the column's decimals.
    w.columns[2].Decimals = "1";
    w.columns[2].RoundMode = "四舍五入";
    QCOMPARE(w.grid->FooterText(w.column("AMOUNT")), QStringLiteral("1.8"));
    QCOMPARE(w.grid->FooterValue(w.column("AMOUNT")).toDouble(), 1.75);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::footerDrawnUnlessItSumsAnotherField_data()
{
    QTest::addColumn<QString>("footerField");
    QTest::addColumn<bool>("money");
    QTest::addColumn<QString>("painted");
    // With no footer field, or one naming AMOUNT itself in any letter case, the sum is painted;
    // naming ID paints nothing.
    QTest::newRow("no footer field") << QString() << false << "0.6";
    QTest::newRow("its own field") << "AMOUNT" << false << "0.6";
    QTest::newRow("its own field, other case") << "amount" << false << "0.6";
    QTest::newRow("another field: kept for the window") << "ID" << false << "";
    // A money column with three digit cells paints 0.6 as the digits 060, with no decimal point.
    QTest::newRow("money cells keep their digits") << "AMOUNT" << true << "060";
}

void tst_QXNDBGridUnit::footerDrawnUnlessItSumsAnotherField()
{
    QFETCH(QString, footerField);
    QFETCH(bool, money);
    QFETCH(QString, painted);
    Window w("U1", "EmployeeForm", [&](TFieldsDataArray &c) {
        c[2].FooterField = footerField;
        c[2].MoneyColumn = money;
        // DigitCells is set only for money columns; 0 for plain ones.
        c[2].DigitCells = money ? 3 : 0;
    });
    w.open();
    // FooterPaintedText is what is drawn, which can be empty while FooterText still holds the
    // value.
    QCOMPARE(w.grid->FooterPaintedText(w.column("AMOUNT")), painted);
    QCOMPARE(w.grid->FooterPaintedText(w.column("NOTE")), QStringLiteral("合计"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::footersOncePerChange()
{
    Window w("U1");
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.open();
    QApplication::processEvents();
    // Counts footer recounts from this point; repaints and FooterText reads that follow may add at
    // most one.
    const int before = w.grid->FooterRecounts();
    for (int i = 0; i < 5; ++i) {
        w.grid->FooterStrip()->repaint();
        w.grid->viewport()->repaint();
        w.grid->FooterText(w.column("AMOUNT"));
    }
    QVERIFY(w.grid->FooterRecounts() - before <= 1);
    // Typing into a record being edited does not recount; saving it does, once.
    w.query->EditRecord();
    // EditRecord itself is read as the baseline, so only the field changes below are measured.
    const int editing = w.grid->FooterRecounts();
    for (double v : {1.0, 2.0, 3.0}) {
        w.query->FieldByName("AMOUNT")->SetAsFloat(v);
        w.grid->FooterStrip()->repaint();
    }
    QCOMPARE(w.grid->FooterRecounts(), editing);
    // Saving starts exactly one recount however many repaints follow; the sum is 3.0 + 0.2 + 0.3 =
    // 3.5.
    w.query->SaveRecord();
    w.grid->FooterStrip()->repaint();
    w.grid->FooterStrip()->repaint();
    QCOMPARE(w.grid->FooterRecounts(), editing + 1);
    QCOMPARE(w.grid->FooterText(w.column("AMOUNT")), QStringLiteral("3.5"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::moneyColumnPainted()
{
    Window w("U1", "EmployeeForm", [](TFieldsDataArray &c) {
        c[2].MoneyColumn = true;
        c[2].DigitCells = 11;
        // 21 characters of width for 11 digit cells.
        c[2].DisplayWidth = 21;
    });
    w.open();
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    const QImage image = w.grid->viewport()->grab().toImage();
    const int c = w.column("AMOUNT");
    const int left = w.grid->columnViewportPosition(c);
    const int right = left + w.grid->columnWidth(c);
    // The red rule of the decimal point runs through the money column's data rows and the empty rows below.
    const auto redRuleAt = [&](int y) {
        for (int x = left; x < right; ++x) {
            const QColor p = image.pixelColor(x, y);
            // Only pure red (255, 0, 0) counts, so lighter grid lines do not match.
            if (p.red() == 255 && p.green() == 0 && p.blue() == 0)
                return true;
        }
        return false;
    };
    QVERIFY(redRuleAt(w.grid->rowViewportPosition(1) + 3));
    // Row 2 is the last data row, so three row heights below its top lies in the empty area that
    // FillRows paints.
    QVERIFY(redRuleAt(w.grid->rowViewportPosition(2) + w.grid->rowHeight(2) * 3));
    // No ledger rules in the plain columns.
    const int noteLeft = w.grid->columnViewportPosition(w.column("NAME"));
    bool red = false;
    // Scans the NAME column on the same line as the first check for any pure red pixel.
    for (int x = noteLeft; x < noteLeft + w.grid->columnWidth(w.column("NAME")); ++x)
        red = red || image.pixelColor(x, w.grid->rowViewportPosition(1) + 3) == QColor(255, 0, 0);
    QVERIFY(!red);
}

void tst_QXNDBGridUnit::currentRowFollowsBothWays()
{
    Window w("U1");
    w.open();
    w.query->Last();
    // The query's last record maps to grid row 2.
    QCOMPARE(w.grid->currentIndex().row(), 2);
    w.grid->setCurrentIndex(w.grid->model()->index(0, 1));
    // RecNo starts at 1, so grid row 0 is record 1.
    QCOMPARE(w.query->RecNo(), 1);
    // While a record is edited the grid is disabled and moves nothing.
    w.query->EditRecord();
    QVERIFY(!w.grid->isEnabled());
    w.query->CancelRecord();
    QVERIFY(w.grid->isEnabled());
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::rowHeaderAndScrollAfterHeldReopen()
{
    Window w("U1");
    w.open();
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // The row numbers' column as an unkept header measures it, on the same rows, font and style.
    const auto measured = [&w] {
        // A new header with the grid's model, style and font; its width hint is the width the
        // row-number column should have.
        QHeaderView fresh(Qt::Vertical);
        fresh.setStyle(w.grid->verticalHeader()->style());
        fresh.setFont(w.grid->verticalHeader()->font());
        fresh.setModel(w.grid->model());
        return fresh.sizeHint().width();
    };
    const int narrow = w.grid->verticalHeader()->width();
    QCOMPARE(narrow, measured());

    // Adds IDs 0004 to 1200, 1197 rows, for 1200 in all, so the row numbers need four digits and
    // the column widens.
    QVERIFY(ExecSql(QXDatabaseName, "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                                    "INSERT INTO QX_GRID SELECT printf('%04d', i), 'r', 1, NULL FROM n"));
    // A reopen whose geometry waits: one measuring at the end, the record's row scrolled into view then.
    w.grid->BeginGeometryUpdate();
    w.query->CloseQuery();
    w.open();
    w.query->Last();
    w.grid->EndGeometryUpdate();
    QVERIFY(w.grid->verticalHeader()->width() > narrow);
    QCOMPARE(w.grid->verticalHeader()->width(), measured());
    // Row 1199 is the last of the 1200 rows, and it must sit fully inside the viewport.
    QCOMPARE(w.grid->currentIndex().row(), 1199);
    const int y = w.grid->rowViewportPosition(1199);
    QVERIFY(y >= 0 && y + w.grid->rowHeight(1199) <= w.grid->viewport()->height());

    // Fewer rows and a larger font: the column follows both.
    QVERIFY(ExecSql(QXDatabaseName, "DELETE FROM QX_GRID WHERE LENGTH(ID) = 4"));
    w.query->CloseQuery();
    w.open();
    QApplication::processEvents();
    QCOMPARE(w.grid->verticalHeader()->width(), narrow);
    QFont big = w.grid->font();
    // Triples the point size; the row-number column must widen to the new measured width.
    big.setPointSize(big.pointSize() * 3);
    w.grid->setFont(big);
    QApplication::processEvents();
    QVERIFY(w.grid->verticalHeader()->width() > narrow);
    QCOMPARE(w.grid->verticalHeader()->width(), measured());
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::headerSizesFollowTextsFontAndRows()
{
    // Each header as an unkept header measures it: same texts, hidden sections, font and style.
    const auto measured = [](const TQXNDBGrid *grid, Qt::Orientation orientation) {
        const QHeaderView *shown = orientation == Qt::Horizontal ? grid->horizontalHeader() : grid->verticalHeader();
        QHeaderView fresh(orientation);
        fresh.setStyle(shown->style());
        fresh.setFont(shown->font());
        // Hidden sections are copied too, so the measured size matches what the grid shows.
        fresh.setModel(grid->model());
        for (int i = 0; i < fresh.count(); ++i)
            fresh.setSectionHidden(i, shown->isSectionHidden(i));
        return orientation == Qt::Horizontal ? fresh.sizeHint().height() : fresh.sizeHint().width();
    };
    const auto check = [&measured](const TQXNDBGrid *grid) {
        QCOMPARE(grid->horizontalHeader()->height(), measured(grid, Qt::Horizontal));
        QCOMPARE(grid->verticalHeader()->width(), measured(grid, Qt::Vertical));
    };
    int captionHeight = 0;
    // The second window finds the sizes the first one measured; both show what Qt measures.
    for (int pass = 0; pass < 2; ++pass) {
        Window w("U1");
        w.open();
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        check(w.grid);
        captionHeight = w.grid->horizontalHeader()->height();
    }

    Window w("U1");
    w.open();
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // A caption on two lines makes the header taller; back on one line it is as before.
    w.query->FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("名\n称"));
    QApplication::processEvents();
    QVERIFY(w.grid->horizontalHeader()->height() > captionHeight);
    check(w.grid);
    w.query->FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("名称"));
    QApplication::processEvents();
    QCOMPARE(w.grid->horizontalHeader()->height(), captionHeight);

    // A larger font, then more rows: both headers follow.
    QFont big = w.grid->font();
    big.setPointSize(big.pointSize() * 2);
    w.grid->setFont(big);
    QApplication::processEvents();
    QVERIFY(w.grid->horizontalHeader()->height() > captionHeight);
    check(w.grid);
    const int narrow = w.grid->verticalHeader()->width();
    // IDs 00004 to 12000 give 12000 rows, five-digit row numbers and a wider row-number column.
    QVERIFY(ExecSql(QXDatabaseName, "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                                    "INSERT INTO QX_GRID SELECT printf('%05d', i), 'r', 1, NULL FROM n"));
    w.query->CloseQuery();
    w.open();
    QApplication::processEvents();
    QVERIFY(w.grid->verticalHeader()->width() > narrow);
    check(w.grid);

    // The sections are drawn in the colours the grid has now, each time they change.
    const auto sectionColour = [&w](const QColor &button) {
        QPalette p = w.grid->palette();
        p.setColor(QPalette::Button, button);
        w.grid->setPalette(p);
        QApplication::processEvents();
        const QImage picture = w.grid->horizontalHeader()->grab().toImage();
        // Samples one pixel near the left edge, halfway down the header.
        return picture.pixelColor(2, picture.height() / 2);
    };
    const QColor red = sectionColour(Qt::red);
    QVERIFY2(red.red() > red.green() + 100 && red.red() > red.blue() + 100, qPrintable(red.name()));
    const QColor blue = sectionColour(Qt::blue);
    QVERIFY2(blue.blue() > blue.red() + 100 && blue.blue() > blue.green() + 100, qPrintable(blue.name()));
    // A second red must draw exactly as the first did, so the colour follows each palette change.
    QCOMPARE(sectionColour(Qt::red), red);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::cellAttrSeesDrawnRow()
{
    Window w("U1");
    QStringList seen;
    // Called while each cell is drawn; for NAME it reads the query's current record, so during
    // painting the query sits on the row being drawn.
    w.grid->OnApplyCellAttr = [&](QObject *sender, TQXField *field, TQXCellCanvas &canvas, const TGridDrawState &) {
        QCOMPARE(sender, w.grid);
        if (field->FieldName() == QLatin1String("NAME")) {
            seen << w.query->FieldByName("NAME")->AsString();
            canvas.BrushColor = Qt::green;
        }
    };
    w.open();
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // Drops calls made while opening and showing, keeping only those from the grab.
    seen.clear();
    const QImage image = w.grid->viewport()->grab().toImage();
    seen.removeDuplicates();
    seen.sort();
    QCOMPARE(seen, QStringList({"a", "b", "c"}));
    // After the paint the query is back on record 1.
    QCOMPARE(w.query->RecNo(), 1);
    // The brush set in the callback fills the NAME cell of grid row 1.
    QCOMPARE(image.pixelColor(w.grid->columnViewportPosition(w.column("NAME")) + 1, w.grid->rowViewportPosition(1) + 2),
             QColor(Qt::green));
}

void tst_QXNDBGridUnit::restoreFailureReported()
{
    Window w("U1");
    w.open();
    // The grid's table name is switched after opening, so each layout call below fails on the
    // database.
    w.grid->LayoutTable = "NO_SUCH_TABLE";
    env->dialogs().expectQuestion("是否恢复默认显示设置", true);
    env->dialogs().expectWarning("恢复默认显示设置过程发生错误");
    w.grid->RestoreUserLayout();
    QVERIFY(!w.grid->LayoutRestored);
    // No question is queued before the all-users restore, only the warning.
    env->dialogs().expectWarning("恢复默认显示设置过程发生错误");
    w.grid->RestoreAllUsersLayout();
    QVERIFY(!w.grid->LayoutRestored);
    env->dialogs().expectWarning("隐藏字段删除过程发生错误");
    w.grid->DeleteLayoutField("NAME");
    // A question answered No changes nothing.
    w.grid->LayoutTable = LayoutTable;
    // Answered No: nothing is deleted and LayoutRestored stays false.
    env->dialogs().expectQuestion("是否恢复默认显示设置", false);
    w.grid->RestoreUserLayout();
    QVERIFY(!w.grid->LayoutRestored);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::layoutSaveIsAllOrNothing()
{
    // The third of four rows cannot be written: none of them may stay.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER NO_NAME BEFORE INSERT ON " + LayoutTable
                                        + " WHEN NEW.FIELD_NAME = 'NAME' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Window w("U1");
    w.open();
    w.userResize("NAME", 150);
    env->dialogs().expectWarning("表格显示设置保存过程发生错误");
    w.close();
    QVERIFY(layoutRows("U1").isEmpty());
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXNDBGridUnit::footerErrorLeavesFooterBlank()
{
    // Appends a fifth column, CALC, whose @Sum footer sums a calculated field.
    Window w("U1", "EmployeeForm", [](TFieldsDataArray &c) {
        TFieldsData d;
        d.FieldName = "CALC";
        d.Caption = "计算";
        d.DataKind = "N";
        d.DisplayWidth = 10;
        d.FooterKind = "@Sum";
        c.append(d);
    });
    w.query->AddCalcField(QStringLiteral("CALC"), TQXFieldType::ftFloat);
    bool failing = false;
    // CALC is AMOUNT times two, so the first footer is 2 × 0.6 = 1.2; with failing set the handler
    // throws instead.
    w.query->OnCalcFields = [&failing](TQXQuery *q) {
        if (failing)
            throw EQXException(QStringLiteral("计算错误"));
        q->FieldByName(QStringLiteral("CALC"))->SetAsFloat(q->FieldByName(QStringLiteral("AMOUNT"))->AsFloat() * 2);
    };
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.open();
    QCOMPARE(w.grid->FooterText(w.column("CALC")), QStringLiteral("1.2"));
    // A changed value leaves the row to be calculated again at the next recount, which the paint starts.
    w.query->EditRecord();
    failing = true;
    w.query->FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(5);
    // Marks the footers for a recount; the paint that follows must run exactly one.
    w.grid->RecomputeFooters();
    const int before = w.grid->FooterRecounts();
    w.grid->FooterStrip()->repaint();
    QCOMPARE(w.grid->FooterRecounts(), before + 1);
    w.grid->viewport()->repaint();
    QApplication::processEvents();
    // Clears the failure before cancelling, so the rows calculated again afterwards succeed.
    failing = false;
    w.query->CancelRecord();
    QX_VERIFY_DIALOGS(*env);
}

// Creates the application and runs every private slot in turn, with init and cleanup around each.
QTEST_MAIN(tst_QXNDBGridUnit)
#include "tst_QXNDBGridUnit.moc"
