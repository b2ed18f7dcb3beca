// TQXDBGrid: memo cells, the memo pop-up, the cell-attribute event and the focus colour.
#include "QXDBGridUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

// Every test works on a fresh two-row QX_MEMO table and a shown form. Clicks go to real cell
// rectangles, so the grid, the query and the memo pop-up run together the way they do for a user.
class tst_QXDBGridUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void memoCellText_data();
    void memoCellText();
    void memoPopupShowsWholeText();
    void typedMemoTextGoesToItsRecord();
    void typedMemoTextSurvivesAMoveToAnotherRow();
    void closingDataSetHidesPopup();
    void focusColourAndCellAttr();

private:
    void click(int row, const char *field);
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<QWidget> form;
    TQXQuery *query = nullptr;
    TQXDBGrid *grid = nullptr;
};

// Order matters here: NOTE is listed in MemoFields before SetDataSource, and the query opens only
// once the grid is bound to its data source.
void tst_QXDBGridUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // The query reads ORDER BY ID, so grid row 0 is ID '1' with the long note and row 1 is ID '2'
    // with 'second'.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_MEMO (ID TEXT PRIMARY KEY, NOTE TEXT)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MEMO VALUES ('1', '第一行备注的全部文字'), ('2', 'second')"));
    form = std::make_unique<QWidget>();
    form->resize(400, 300);
    query = new TQXQuery(form.get());
    query->SetTableName("QX_MEMO");
    query->SetSQL("SELECT * FROM QX_MEMO ORDER BY ID");
    auto *ds = new TQXDataSource(form.get());
    ds->SetDataSet(query);
    grid = new TQXDBGrid(form.get());
    grid->setGeometry(0, 0, 400, 300);
    grid->MemoFields << "NOTE";
    grid->SetDataSource(ds);
    query->Open();
    form->show();
    // click() works from visualRect, which gives usable cell rectangles only once the form is
    // shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void tst_QXDBGridUnit::cleanup()
{
    // FormMemo() is reached without the form. It is unbound before form.reset() deletes the query
    // whose field it may still be showing.
    if (FormMemo())
        FormMemo()->Unbind();
    form.reset();
    env.reset();
}

// Turns a row number and a field name into a model index through the field's column Index(). It
// then clicks the centre of that cell on the viewport, which is the widget that receives the
// grid's mouse input.
void tst_QXDBGridUnit::click(int row, const char *field)
{
    const QModelIndex index = grid->model()->index(row, query->FieldByName(QLatin1String(field))->Index());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Every row expects the ellipsis even when the text fits. For example 'abc' at 400 pixels shows
// 'ab...', so the last character is always dropped, and an empty or one-character memo shows only
// '...'.
void tst_QXDBGridUnit::memoCellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits, still shortened") << "abc" << 400 << "ab...";
    QTest::newRow("empty memo") << "" << 400 << "...";
    QTest::newRow("one character") << "a" << 400 << "...";
}

void tst_QXDBGridUnit::memoCellText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, shown);
    QCOMPARE(QXMemoCellText(text, QFontMetrics(QFont()), width), shown);
    // A long text is cut to the room left for "...".
    const QFontMetrics metrics{QFont()};
    const QString cut = QXMemoCellText(QString(200, QLatin1Char('w')), metrics, 100);
    QVERIFY(cut.endsWith("..."));
    // 200 'w's cannot fit in 100 pixels. The kept part must be strictly narrower than 100 minus 2
    // pixels of margin minus the width of '...'.
    QVERIFY(metrics.horizontalAdvance(cut.chopped(3)) < 100 - 2 - metrics.horizontalAdvance("..."));
}

void tst_QXDBGridUnit::memoPopupShowsWholeText()
{
    // With MemoEditable off the pop-up shows the note but its editor is disabled. The image part
    // stays hidden for a text field.
    grid->MemoEditable = false;
    click(0, "NOTE");
    TFormMemo *memo = FormMemo();
    QVERIFY(memo);
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->windowTitle(), QStringLiteral("NOTE"));
    QCOMPARE(memo->DBMemo1->toPlainText(), QStringLiteral("第一行备注的全部文字"));
    QVERIFY(!memo->DBMemo1->isEnabled());
    QVERIFY(memo->DBImage1->isHidden());
    // Another row's memo in the same pop-up.
    click(1, "NOTE");
    // Clicking a second memo cell reuses the same pop-up and also moves the query. RecNo is
    // 1-based, so grid row 1 is record 2.
    QCOMPARE(FormMemo(), memo);
    QCOMPARE(memo->DBMemo1->toPlainText(), QStringLiteral("second"));
    QCOMPARE(query->RecNo(), 2);
    // A plain cell opens nothing new.
    click(0, "ID");
    // A click on the plain ID cell leaves the pop-up showing the last memo.
    QCOMPARE(memo->DBMemo1->toPlainText(), QStringLiteral("second"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBGridUnit::typedMemoTextSurvivesAMoveToAnotherRow()
{
    click(0, "NOTE");
    TFormMemo *memo = FormMemo();
    memo->DBMemo1->setPlainText("typed for row 1");
    // The click on another row moves the grid before the pop-up hears of the focus change; the record
    // being edited then refuses the grid's move, and says so.
    env->dialogs().expectError(QStringLiteral("请先保存或取消正在编辑的记录"));
    click(1, "NOTE");
    // The focus-out is sent by hand after the click, in the order the comment above describes.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(memo->DBMemo1, &out);
    // The query stays on record 1 in edit state holding the typed text, so nothing typed for row 1
    // reaches row 2.
    QCOMPARE(query->RecNo(), 1);
    QVERIFY(query->IsEditing());
    QCOMPARE(query->FieldByName("NOTE")->AsString(), QStringLiteral("typed for row 1"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBGridUnit::typedMemoTextGoesToItsRecord()
{
    click(1, "NOTE");
    TFormMemo *memo = FormMemo();
    // MemoEditable keeps its default in this test, and the enabled editor shows that this default
    // allows typing.
    QVERIFY(memo->DBMemo1->isEnabled());
    memo->DBMemo1->setPlainText("changed");
    // Going back to the grid writes the text into the record it was typed for, which is then being edited.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(memo->DBMemo1, &out);
    QVERIFY(query->IsEditing());
    QCOMPARE(query->RecNo(), 2);
    QCOMPARE(query->FieldByName("NOTE")->AsString(), QStringLiteral("changed"));
    // After Post the value stays, and First shows record 1's note unchanged, so the text went only
    // to record 2.
    query->Post();
    QCOMPARE(query->FieldByName("NOTE")->AsString(), QStringLiteral("changed"));
    query->First();
    QCOMPARE(query->FieldByName("NOTE")->AsString(), QStringLiteral("第一行备注的全部文字"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDBGridUnit::closingDataSetHidesPopup()
{
    click(0, "NOTE");
    QVERIFY(FormMemo()->isVisible());
    // Closing the query alone hides the pop-up and clears its bound field; no further grid click
    // is needed.
    query->Close();
    QVERIFY(!FormMemo()->isVisible());
    QVERIFY(FormMemo()->BoundField() == nullptr);
}

void tst_QXDBGridUnit::focusColourAndCellAttr()
{
    // A second focusable control lets the grid gain and lose focus through real focus changes.
    auto *other = new QLineEdit(form.get());
    other->show();
    other->setFocus();
    QApplication::processEvents();
    grid->FocusColorChange = true;
    // ColorOnFocus holds a TColor with red in the low byte, so 0x00FFFF compares equal to
    // QColor(255, 255, 0) below.
    grid->ColorOnFocus = 0x00FFFF; // yellow
    const QColor before = grid->palette().color(QPalette::Base);
    grid->setFocus();
    QApplication::processEvents();
    if (!grid->hasFocus())
        QSKIP("the platform gives no keyboard focus");
    QCOMPARE(grid->palette().color(QPalette::Base), QColor(255, 255, 0));
    other->setFocus();
    QApplication::processEvents();
    // Losing focus brings back exactly the base colour read before focus, not a fixed default.
    QCOMPARE(grid->palette().color(QPalette::Base), before);

    QStringList seen;
    // The handler reads ID from the query, not from the cell. Collecting both '1' and '2'
    // therefore shows that the query is positioned on each row while that row's cells are painted.
    grid->OnApplyCellAttr = [&](QObject *, TQXField *field, TQXCellCanvas &, const TGridDrawState &) {
        if (field->FieldName() == QLatin1String("ID"))
            seen << query->FieldByName("ID")->AsString();
    };
    // grab() forces a paint of the viewport so that the handler runs. A row can be painted more
    // than once, so duplicates are removed before the sorted comparison.
    grid->viewport()->grab();
    seen.removeDuplicates();
    seen.sort();
    QCOMPARE(seen, QStringList({"1", "2"}));
}

QTEST_MAIN(tst_QXDBGridUnit)
#include "tst_QXDBGridUnit.moc"
