// Page state, selection and the table editing operations of the cell-table control.
#include "ReportTestSupport.h"

#include <QtTest>

namespace {

// Records the window hooks, as the control window will receive them.
class TRecordingControl : public TReportControl
{
public:
    // Each counter counts hook calls, not areas, so a test can see whether an operation repainted,
    // resized or ended an edit.
    int invalidated = 0;
    int resized = 0;
    int edits = 0;

protected:
    // Both invalidation hooks feed the same counter, so marginRounding can show that a no-op
    // SetMargin asked for no repaint of any kind.
    void InvalidatePageRect(const TReportRect &) override { ++invalidated; }
    void InvalidateAll() override { ++invalidated; }
    void ControlSizeChanged() override { ++resized; }

public:
    // Counts the call, then runs the base EndEdit so the control's own edit teardown still happens
    // and EditCell() is cleared, as freedCellsNeverDangle checks.
    void EndEdit() override
    {
        ++edits;
        TReportControl::EndEdit();
    }
};

// Gives the cell count of each line from top to bottom. A line removed by DeleteCell drops out of
// the list, so {4, 2} can become {3}.
QList<int> lineCellCounts(const TReportControl &c)
{
    QList<int> counts;
    for (const auto &line : c.LineList())
        counts << line->CellCount();
    return counts;
}

// Gives the texts of one line left to right, with an empty QString for a cell without text, so a
// copied line's cleared texts compare equal to QString().
QStringList lineTexts(const TReportLine *line)
{
    QStringList texts;
    for (int i = 0; i < line->CellCount(); ++i)
        texts << line->Cell(i)->CellText();
    return texts;
}

} // namespace

class tst_ReportControlUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newControlDefaults();
    void pageSize();
    void marginRounding();
    void newTable();
    void newTableRefusedOnATable();
    void addAndInsertLine();
    void insertLineCopiesIntoMerge();
    void deleteLine();
    void addInsertDeleteCell();
    void combine2x2();
    void combineRefusals_data();
    void combineRefusals();
    void vSplit_data();
    void vSplit();
    void vSplitMergedColumn();
    void valueSetters();
    void freedCellsNeverDangle();
    void dissolvedMergeTakesItsOwnHeight();
    void saveLoadSaveIsStable_data();
    void saveLoadSaveIsStable();

private:
    // Created in init and dropped in cleanup, so the dialogs recorded by one test never carry over
    // into the next.
    std::unique_ptr<TReportTestScope> scope;
};

void tst_ReportControlUnit::init()
{
    scope = std::make_unique<TReportTestScope>();
}

void tst_ReportControlUnit::cleanup()
{
    // Copied before the reset, which discards the recorded dialogs. The check comes last so the
    // scope is torn down even when QVERIFY2 returns early.
    const QStringList failures = scope->dialogs().failures();
    scope.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void tst_ReportControlUnit::newControlDefaults()
{
    TReportControl c;
    // Millimetres at 96 dots per inch, 25 to the inch, trunc(x + 0.5).
    QCOMPARE(c.GetMargin(), (TReportRect{20, 20, 10, 15}));
    // Each pixel value is mm × 96 / 25 taken through trunc(x + 0.5): 20 → 76.8 → 77, 10 → 38.4 →
    // 38, 15 → 57.6 → 58.
    QCOMPARE(c.LeftMarginPx(), 77);
    QCOMPARE(c.TopMarginPx(), 77);
    QCOMPARE(c.RightMarginPx(), 38);
    QCOMPARE(c.BottomMarginPx(), 58);
    QCOMPARE(c.ReportScale(), 100);
    QCOMPARE(c.PageSettings().CarriedByte, quint8(1));
    QCOMPARE(c.PageSettings().CarriedIntA, 2000);
    QCOMPARE(c.PageSettings().CarriedIntB, 1);
    QCOMPARE(c.CurrentFont(), TLogFont());
    QCOMPARE(c.LineCount(), 0);
}

void tst_ReportControlUnit::pageSize()
{
    // No printer: 758 × 1037, and the window follows the zoom.
    TRecordingControl c;
    QCOMPARE(c.PageWidth(), 758);
    QCOMPARE(c.PageHeight(), 1037);
    // At 150 the window is the page times 1.5: 758 → 1137, and 1037 → 1555.5.
    c.SetScale(150);
    QCOMPARE(c.ControlWidth(), 1137);
    QCOMPARE(c.ControlHeight(), 1556); // trunc(1555.5 + 0.5)
    // The new window size is announced through ControlSizeChanged, which the recording control
    // counts.
    QVERIFY(c.resized > 0);
    c.SetScale(100);

    // A stored size wins over the printer; without a stored size the printer's page is taken.
    SetReportPrinterPageProvider([] { return std::optional<QSize>(QSize(794, 1123)); });
    // c already holds an explicit size, so UpdatePageSize must keep 500 × 600 rather than take the
    // provider's page.
    c.SetPageSize(500, 600);
    c.UpdatePageSize();
    QCOMPARE(QSize(c.PageWidth(), c.PageHeight()), QSize(500, 600));
    // Built after the provider is set and with no stored size, so it takes 794 × 1123 and records
    // that width as its saved page width.
    TReportControl withPrinter;
    QCOMPARE(QSize(withPrinter.PageWidth(), withPrinter.PageHeight()), QSize(794, 1123));
    QCOMPARE(withPrinter.SavedPageWidth(), 794);
}

void tst_ReportControlUnit::marginRounding()
{
    TRecordingControl c;
    UseA4Page(c);
    c.NewTable(2, 2);
    // The values it has: nothing changes, not even the pixels made at creation.
    c.invalidated = 0;
    c.SetMargin(20, 20, 10, 15);
    QCOMPARE(c.LeftMarginPx(), 77);
    QCOMPARE(c.invalidated, 0);

    // 25 mm at about 3.61 px/mm horizontally is 90.238 → 90, and 10 mm at about 3.49 px/mm
    // vertically is 34.916 → 35. The two axes use different factors on this page.
    c.SetMargin(25, 10, 0, 0);
    QCOMPARE(c.LeftMarginPx(), 90);  // 90.238
    QCOMPARE(c.TopMarginPx(), 35);   // 34.916
    // The table follows the margins: the first cell starts at the new left margin and the first
    // line at the new top margin.
    QCOMPARE(c.Line(0)->Cell(0)->CellLeft(), 90);
    QCOMPARE(c.Line(0)->LineTop(), 35);

    // These are the same millimetres as at creation, but they now differ from the stored ones, so
    // the pixels are recomputed with this page's factors. The result is 72, 70, 36 and 52 instead
    // of 77, 77, 38 and 58.
    c.SetMargin(20, 20, 10, 15);
    QCOMPARE(c.LeftMarginPx(), 72);
    QCOMPARE(c.TopMarginPx(), 70);
    QCOMPARE(c.RightMarginPx(), 36);
    QCOMPARE(c.BottomMarginPx(), 52);
    QCOMPARE(c.GetMargin(), (TReportRect{20, 20, 10, 15}));
    QCOMPARE(c.Line(1)->LineRect(), (TReportRect{72, 90, 72 + 2 * 340, 110}));
}

void tst_ReportControlUnit::newTable()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(6, 10);
    QCOMPARE(c.LineCount(), 10);
    for (const auto &line : c.LineList()) {
        QCOMPARE(LineWidths(line.get()), QList<int>(6, 113)); // trunc(679 / 6 + 0.5)
        QCOMPARE(line->LineHeight(), 20);
        QCOMPARE(line->LineTop(), 77 + 20 * line->LineIndex());
    }
    // The last cell runs from 77 + 565 = 642 to 77 + 678 = 755. The pixel lost to rounding stays
    // unused at the right.
    QCOMPARE(c.Line(9)->Cell(5)->CellRect(), (TReportRect{77 + 5 * 113, 257, 77 + 6 * 113, 277}));
    QCOMPARE(c.Line(9)->Cell(5)->CellIndex(), 5);
    QVERIFY(c.SelectCells().empty());

    // Zoom does not change the cell widths of a new table.
    TReportControl zoomed;
    UseA4Page(zoomed);
    // The zoom is set before NewTable to show that cell widths come from page pixels, not from the
    // zoomed window.
    zoomed.SetScale(50);
    zoomed.NewTable(6, 1);
    QCOMPARE(LineWidths(zoomed.Line(0)), QList<int>(6, 113));
}

void tst_ReportControlUnit::newTableRefusedOnATable()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(2, 2);
    // Snapshot of the serialized table, so the refused call can be shown to leave every byte
    // unchanged.
    const QByteArray before = c.SaveToBytes();
    // The refusal is reported only through this warning dialog, so its exact text is registered
    // before the call.
    scope->dialogs().expectWarning(QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"));
    c.NewTable(3, 3);
    QCOMPARE(scope->dialogs().shown().last().caption, QStringLiteral("警告"));
    QCOMPARE(c.SaveToBytes(), before);
}

void tst_ReportControlUnit::addAndInsertLine()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(3, 2);
    c.Line(1)->Cell(1)->SetCellText(QStringLiteral("乙"));
    c.Line(0)->Cell(0)->SetCellText(QStringLiteral("甲"));
    c.Line(1)->Cell(2)->SetBackColor(0x00FF00);
    // Recomputes the layout after the direct cell edits, before any line operation reads it.
    c.UpdateLines();

    // Two cells selected: AddLine does nothing.
    SelectAt(c, {{0, 0}, {1, 0}});
    // Refused because more than one cell is selected, so the table keeps two lines.
    c.AddLine();
    QCOMPARE(c.LineCount(), 2);

    // InsertLine copies the first selected cell's line above it: format, no texts.
    SelectAt(c, {{1, 1}, {0, 0}});
    c.InsertLine();
    QCOMPARE(c.LineCount(), 3);
    QCOMPARE(lineTexts(c.Line(1)), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(c.Line(1)->Cell(2)->BackColor(), 0x00FF00);
    QCOMPARE(lineTexts(c.Line(2)), (QStringList{QString(), QStringLiteral("乙"), QString()}));
    QCOMPARE(c.Line(2)->LineTop(), 117);
    QCOMPARE(int(c.SelectCells().size()), 2); // the selection stays

    // One cell selected: AddLine copies the last line below it.
    SelectAt(c, {{0, 0}});
    c.AddLine();
    QCOMPARE(c.LineCount(), 4);
    QCOMPARE(c.Line(3)->Cell(2)->BackColor(), 0x00FF00);
    QCOMPARE(c.Line(3)->LineTop(), 137);
    QCOMPARE(c.Line(3)->LineIndex(), 3);
}

void tst_ReportControlUnit::insertLineCopiesIntoMerge()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(2, 3);
    SelectAt(c, {{0, 0}, {1, 0}, {2, 0}});
    c.CombineCell();
    TReportCell *owner = c.Line(0)->Cell(0);

    // A line copied above the last slave's line joins the merge in its place; one added below joins at the end.
    SelectAt(c, {{2, 1}});
    c.InsertLine();
    QCOMPARE(c.LineCount(), 4);
    const std::vector<TReportCell *> slaves = owner->OwnedCells();
    QCOMPARE(slaves, (std::vector<TReportCell *>{c.Line(1)->Cell(0), c.Line(2)->Cell(0), c.Line(3)->Cell(0)}));
    // One cell is still selected, so AddLine copies the last line. That line's cell 0 is a slave,
    // and the copy joins the merge at its end.
    c.AddLine();
    QCOMPARE(owner->OwnedCells().back(), c.Line(4)->Cell(0));
    QCOMPARE(owner->CellRect().Height(), 100);
}

void tst_ReportControlUnit::deleteLine()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(2, 4);
    for (int i = 0; i < 4; ++i)
        c.Line(i)->Cell(0)->SetCellText(QString::number(i));
    SelectAt(c, {{0, 0}, {1, 0}, {2, 0}});
    c.CombineCell();
    TReportCell *owner = c.Line(0)->Cell(0);
    QCOMPARE(owner->CellText(), QStringLiteral("012"));

    // Deleting a slave's line shortens the merge.
    SelectAt(c, {{1, 1}});
    c.DeleteLine();
    QCOMPARE(c.LineCount(), 3);
    QCOMPARE(int(owner->OwnedCells().size()), 1);
    QCOMPARE(owner->CellRect().Height(), 40);
    // The selected cell went away with its line, and the selection is emptied.
    QVERIFY(c.SelectCells().empty());

    // Deleting the owner's line leaves its slaves as ordinary, empty cells.
    TReportCell *slave = owner->OwnedCells().front();
    SelectAt(c, {{0, 0}});
    c.DeleteLine();
    QCOMPARE(c.LineCount(), 2);
    QCOMPARE(c.Line(0)->Cell(0), slave);
    QVERIFY(!slave->IsSlave());
    // The slave held no text after the merge, so once freed it has none.
    QCOMPARE(slave->CellText(), QString());
    QCOMPARE(c.Line(0)->LineTop(), 77);
    QCOMPARE(c.Line(1)->Cell(0)->CellText(), QStringLiteral("3"));
}

void tst_ReportControlUnit::addInsertDeleteCell()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(2, 2);
    c.Line(0)->Cell(1)->SetCellWidth(50);
    c.Line(0)->Cell(0)->SetCellText(QStringLiteral("甲"));
    c.UpdateLines();

    SelectAt(c, {{0, 0}});
    c.AddCell(); // a copy of the last cell, appended
    // The 50-pixel copy goes after the last cell of the selected cell's line, so the line ends at
    // 77 + 340 + 50 + 50 = 517.
    QCOMPARE(LineWidths(c.Line(0)), (QList<int>{340, 50, 50}));
    QCOMPARE(c.Line(0)->LineRect().Right, 77 + 440);
    c.InsertCell(); // a copy of the selected cell before it, without its text
    QCOMPARE(LineWidths(c.Line(0)), (QList<int>{340, 340, 50, 50}));
    QCOMPARE(lineTexts(c.Line(0)), (QStringList{QString(), QStringLiteral("甲"), QString(), QString()}));
    // The selected cell is pushed right by the inserted copy's 340 pixels and keeps its text.
    QCOMPARE(c.Line(0)->Cell(1)->CellLeft(), 77 + 340);

    // Two cells selected: neither adds.
    SelectAt(c, {{0, 0}, {1, 0}});
    c.AddCell();
    c.InsertCell();
    QCOMPARE(lineCellCounts(c), (QList<int>{4, 2}));

    // Deleting cells closes the line up; a line left without cells goes.
    SelectAt(c, {{0, 0}, {1, 0}, {1, 1}});
    c.DeleteCell();
    QCOMPARE(lineCellCounts(c), (QList<int>{3}));
    QCOMPARE(c.Line(0)->Cell(0)->CellText(), QStringLiteral("甲"));
    QCOMPARE(c.Line(0)->Cell(0)->CellLeft(), 77);
    QVERIFY(c.SelectCells().empty());

    // Deleting an owner deletes its slaves with it.
    c.AddLine();
    c.AddLine();
    SelectAt(c, {{0, 2}, {1, 2}, {2, 2}});
    c.CombineCell();
    SelectAt(c, {{0, 2}});
    c.DeleteCell();
    QCOMPARE(lineCellCounts(c), (QList<int>{2, 2, 2}));
    QCOMPARE(c.Line(2)->LineTop(), 117);
}

void tst_ReportControlUnit::combine2x2()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(3, 3);
    const QStringList abcd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    c.Line(0)->Cell(0)->SetCellText(abcd[0]);
    c.Line(0)->Cell(1)->SetCellText(abcd[1]);
    c.Line(1)->Cell(0)->SetCellText(abcd[2]);
    c.Line(1)->Cell(1)->SetCellText(abcd[3]);
    // The cells are listed out of order, yet the top-left cell (0,0) becomes the owner.
    SelectAt(c, {{1, 1}, {0, 0}, {0, 1}, {1, 0}});
    c.CombineCell();

    TReportCell *owner = c.Line(0)->Cell(0);
    // Only the left column's texts A and C survive, joined top to bottom; B and D are not kept.
    QCOMPARE(owner->CellText(), QStringLiteral("AC"));
    QCOMPARE(lineCellCounts(c), (QList<int>{2, 2, 3}));
    QCOMPARE(owner->CellWidth(), 452);
    QCOMPARE(owner->OwnedCells(), std::vector<TReportCell *>{c.Line(1)->Cell(0)});
    QCOMPARE(owner->CellRect(), (TReportRect{77, 77, 77 + 452, 117}));
    // The selection shrinks to the owner alone.
    QCOMPARE(c.SelectCells(), std::vector<TReportCell *>{owner});
    QCOMPARE(c.CellAt(200, 110), owner);

    // Splitting leaves two cells two columns wide, the lower one empty.
    QVERIFY(c.CanSplit());
    // Only the vertical merge is undone. The horizontal widening stays, so both resulting cells
    // are 452 wide.
    c.SplitCell();
    QVERIFY(!owner->IsOwner());
    QCOMPARE(c.SelectCells(), std::vector<TReportCell *>{owner});
    QCOMPARE(LineWidths(c.Line(1)), (QList<int>{452, 226}));
    QCOMPARE(c.Line(1)->Cell(0)->CellText(), QString());
    QCOMPARE(owner->CellText(), QStringLiteral("AC"));
    QCOMPARE(owner->CellRect().Height(), 20);
}

// Each point is a (line, cell) pair. The table in combineRefusals has 3 cells in each of 4 lines,
// and (2,0) already owns (3,0).
void tst_ReportControlUnit::combineRefusals_data()
{
    QTest::addColumn<QList<QPoint>>("cells");
    QTest::newRow("one cell") << QList<QPoint>{{0, 0}};
    QTest::newRow("spans differ") << QList<QPoint>{{0, 0}, {1, 0}, {1, 1}};
    QTest::newRow("not side by side") << QList<QPoint>{{0, 0}, {0, 2}};
    QTest::newRow("owner whose slave is outside the span") << QList<QPoint>{{2, 0}, {2, 1}};
}

void tst_ReportControlUnit::combineRefusals()
{
    QFETCH(QList<QPoint>, cells);
    TReportControl c;
    UseA4Page(c);
    c.NewTable(3, 4);
    // Gives the last data row an existing owner. The snapshot is taken after this merge.
    SelectAt(c, {{2, 0}, {3, 0}});
    c.CombineCell();
    const QByteArray before = c.SaveToBytes();
    c.ClearSelect();
    for (const QPoint &p : cells)
        c.AddSelectedCell(c.Line(p.x())->Cell(p.y()));
    const std::vector<TReportCell *> selection = c.SelectCells();
    c.CombineCell();
    QCOMPARE(c.SaveToBytes(), before);
    // A refused combine must also leave the selection as it was.
    QCOMPARE(c.SelectCells(), selection); // never a slave left in it
}

void tst_ReportControlUnit::vSplit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("widths");
    // 100 / 3 gives 33 per piece with 1 left over, and the leftover goes to the second piece.
    QTest::newRow("100 in 3") << 100 << 3 << QList<int>{33, 34, 33};
    // Fifty pieces of 2 pixels are not made. The row expects 8 pieces of 12 with the leftover 4 on
    // the second piece: 12 × 7 + 16 = 100.
    QTest::newRow("100 in 50 gives 8") << 100 << 50 << QList<int>{12, 16, 12, 12, 12, 12, 12, 12};
    QTest::newRow("100 in 2") << 100 << 2 << QList<int>{50, 50};
    // Two pieces are not made from 17 pixels, so the cell stays whole.
    QTest::newRow("17 is not split") << 17 << 2 << QList<int>{17};
    QTest::newRow("count 1 does nothing") << 100 << 1 << QList<int>{100};
}

void tst_ReportControlUnit::vSplit()
{
    QFETCH(int, width);
    QFETCH(int, count);
    QFETCH(QList<int>, widths);
    TReportControl c;
    // A page width of 77 + width + 38 leaves exactly width pixels between the default margins, so
    // the one column fills it.
    c.SetPageSize(77 + width + 38, 1000);
    c.NewTable(1, 1);
    QCOMPARE(c.Line(0)->Cell(0)->CellWidth(), width);
    c.Line(0)->Cell(0)->SetCellText(QStringLiteral("原文"));
    SelectAt(c, {{0, 0}});
    c.VSplitCell(count);
    QCOMPARE(LineWidths(c.Line(0)), widths);
    QCOMPARE(c.Line(0)->Cell(0)->CellText(), QStringLiteral("原文"));
    // The pieces together fill the original cell, so the line still ends at 77 + width.
    QCOMPARE(c.Line(0)->LineRect().Right, 77 + width);
    // One cell stays selected, and the text remains in the first piece.
    QCOMPARE(int(c.SelectCells().size()), 1);
}

void tst_ReportControlUnit::vSplitMergedColumn()
{
    TReportControl c;
    // Leaves two columns of 100 pixels between the margins.
    c.SetPageSize(77 + 200 + 38, 1000);
    c.NewTable(2, 3);
    SelectAt(c, {{0, 0}, {1, 0}});
    c.CombineCell();
    c.VSplitCell(3);
    // Each piece of the owner gets a piece below it, merged with it.
    QCOMPARE(LineWidths(c.Line(0)), (QList<int>{33, 34, 33, 100}));
    QCOMPARE(LineWidths(c.Line(1)), (QList<int>{33, 34, 33, 100}));
    QCOMPARE(LineWidths(c.Line(2)), (QList<int>{100, 100}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(c.Line(0)->Cell(i)->OwnedCells(), std::vector<TReportCell *>{c.Line(1)->Cell(i)});
        QCOMPARE(c.Line(0)->Cell(i)->CellRect().Height(), 40);
    }
    QVERIFY(!c.Line(1)->Cell(3)->IsSlave());
}

void tst_ReportControlUnit::valueSetters()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(2, 2);

    // Nothing selected: nothing changes.
    const QByteArray before = c.SaveToBytes();
    c.SetCellLines(false, false, false, false, 3, 3, 3, 3);
    c.SetCellFont(TLogFont());
    c.SetCellsText(QStringLiteral("x"));
    c.SetCellAlign(2, 2);
    QCOMPARE(c.SaveToBytes(), before);

    // Two diagonal cells are selected, leaving (0,1) and (1,0) untouched for comparison.
    SelectAt(c, {{0, 0}, {1, 1}});
    c.SetCellLines(true, false, true, false, 2, 1, 3, 1);
    QCOMPARE(c.Line(1)->Cell(1)->RightLineWidth(), 3);
    QVERIFY(!c.Line(1)->Cell(1)->TopLine());
    // (0,1) is not selected and keeps its top line.
    QVERIFY(c.Line(0)->Cell(1)->TopLine());
    c.SetCellDiagonal(0x101);
    QCOMPARE(c.Line(0)->LineHeight(), 20); // diagonals never change heights
    // The first colour becomes the text colour and the second the background.
    c.SetCellColor(0x0000FF, 0x00FFFF);
    QCOMPARE(c.Line(1)->Cell(1)->TextColor(), 0x0000FF);
    QCOMPARE(c.Line(1)->Cell(1)->BackColor(), 0x00FFFF);
    c.SetCellTextColor(0x123456);
    QCOMPARE(c.Line(0)->Cell(0)->TextColor(), 0x123456);
    c.SetCellAlign(1, 2);
    QCOMPARE(c.Line(0)->Cell(0)->HorzAlign(), 1);
    QCOMPARE(c.Line(0)->Cell(0)->VertAlign(), 2);
    c.SetCellsDispFormat(QStringLiteral("大写金额"));
    QCOMPARE(c.Line(1)->Cell(1)->DisplayFormat(), QStringLiteral("大写金额"));
    c.SetCellsText(QStringLiteral("金额"));
    QCOMPARE(c.Line(0)->Cell(0)->CellText(), QStringLiteral("金额"));
    // (0,1) is not selected, so it stays empty.
    QCOMPARE(c.Line(0)->Cell(1)->CellText(), QString());

    // A larger font makes the lines taller.
    TLogFont big = DefaultReportLogFont();
    big.SetHeight(-30);
    c.SetCellFont(big);
    // A height of -30 makes each line holding a selected cell 30 + 2 + 1 + 1 = 34 pixels tall.
    QCOMPARE(c.Line(0)->LineHeight(), 34);
    QCOMPARE(c.Line(1)->LineHeight(), 30 + 2 + 1 + 1);
    QCOMPARE(c.Line(1)->LineTop(), 77 + 34);

    // Texts are cut at 3000 GBK bytes, never inside a character.
    c.SetCellsText(QString(1600, QChar(0x6C49)));
    QCOMPARE(c.Line(0)->Cell(0)->CellText().size(), 1500);
}

void tst_ReportControlUnit::freedCellsNeverDangle()
{
    // The recording control is needed here for its count of EndEdit calls.
    TRecordingControl c;
    UseA4Page(c);
    c.NewTable(3, 2);

    // Merged away in the horizontal step: the last selected cell is gone.
    SelectAt(c, {{0, 0}, {0, 1}});
    // The cell added to the selection last is reported as the last selected cell.
    QCOMPARE(c.LastSelectedCell(), c.Line(0)->Cell(1));
    c.CombineCell();
    // (0,1) was merged away, so the last selected cell moves to the surviving owner.
    QCOMPARE(c.LastSelectedCell(), c.Line(0)->Cell(0));
    SelectAt(c, {{1, 0}, {1, 2}});
    c.ClearSelect();
    QCOMPARE(c.LastSelectedCell(), c.Line(1)->Cell(2)); // clearing keeps it

    // Deleted: the cell, and the cell being edited, are forgotten.
    SelectAt(c, {{1, 2}});
    // Puts (1,2) into editing directly, without the mouse.
    c.SetEditCell(c.Line(1)->Cell(2));
    c.DeleteCell();
    QCOMPARE(c.LastSelectedCell(), nullptr);
    QCOMPARE(c.EditCell(), nullptr);
    // Deleting the edited cell ends the edit through EndEdit exactly once.
    QCOMPARE(c.edits, 1);

    // Deleted with its line.
    SelectAt(c, {{1, 1}});
    c.DeleteLine();
    QCOMPARE(c.LastSelectedCell(), nullptr);

    // Replaced by a load.
    SelectAt(c, {{0, 0}});
    // The load replaces every cell, so neither the last selected cell nor the selection may
    // survive it.
    QVERIFY(c.LoadFromBytes(c.SaveToBytes()));
    QCOMPARE(c.LastSelectedCell(), nullptr);
    QVERIFY(c.SelectCells().empty());
}

namespace {

// Nine words in five lines of a 113-pixel cell: 5 × 16 + 4 = 84 pixels.
const QString TallText = QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii");

} // namespace

void tst_ReportControlUnit::dissolvedMergeTakesItsOwnHeight()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(6, 3);
    // Kept as a raw pointer across the merges below. The same object is in turn an owner or a
    // plain cell.
    TReportCell *owner = c.Line(0)->Cell(0);
    owner->SetCellText(TallText);
    c.UpdateLines();
    QCOMPARE(c.Line(0)->LineHeight(), 84);

    // Split: the text needs its own line again, on screen as after a reload.
    SelectAt(c, {{0, 0}, {1, 0}});
    c.CombineCell();
    QCOMPARE(c.Line(0)->LineHeight(), 20);
    QCOMPARE(c.Line(1)->LineHeight(), 64);
    c.SplitCell();
    QCOMPARE(c.Line(0)->LineHeight(), 84);
    QCOMPARE(c.Line(1)->LineHeight(), 20);
    QCOMPARE(owner->TextRect().Height(), 80);
    TReportControl back;
    // A freshly loaded copy lays out from scratch, so its 84 is the reference the edited control
    // must match.
    QVERIFY(back.LoadFromBytes(c.SaveToBytes()));
    QCOMPARE(back.Line(0)->LineHeight(), 84);

    // The slave's line deleted: the same.
    SelectAt(c, {{0, 0}, {1, 0}});
    c.CombineCell();
    SelectAt(c, {{1, 1}});
    c.DeleteLine();
    QVERIFY(!owner->IsOwner());
    QCOMPARE(c.Line(0)->LineHeight(), 84);

    // A narrowed owner needs no more than an empty line; its slave lets go of the text's height.
    SelectAt(c, {{0, 0}, {1, 0}});
    c.CombineCell();
    QCOMPARE(c.Line(1)->LineHeight(), 64);
    owner->SetCellWidth(10);
    c.UpdateLines();
    QCOMPARE(c.Line(1)->LineHeight(), 20);
    QCOMPARE(owner->RequiredCellHeight(), 20);
}

void tst_ReportControlUnit::saveLoadSaveIsStable_data()
{
    QTest::addColumn<QString>("edit");

    QTest::newRow("merge split") << "split";
    QTest::newRow("slave's line deleted") << "deleteLine";
    QTest::newRow("tall cell split in three") << "vsplit";
    QTest::newRow("line added below tall text") << "addLine";
    QTest::newRow("line inserted above tall text") << "insertLine";
    QTest::newRow("cell added after tall text") << "addCell";
    QTest::newRow("cell inserted before tall text") << "insertCell";
    QTest::newRow("owner narrowed") << "narrow";
}

void tst_ReportControlUnit::saveLoadSaveIsStable()
{
    // What the editor shows is what a reload of the saved file shows: every stored height is the one
    // the layout computes.
    QFETCH(QString, edit);
    TReportControl c;
    UseA4Page(c);
    c.NewTable(6, 3);
    TReportCell *tall = c.Line(1)->Cell(5);
    tall->SetCellText(TallText);
    c.UpdateLines();
    // These three edits start from a merge of the tall cell with the cell below it.
    if (edit == QLatin1String("split") || edit == QLatin1String("deleteLine") || edit == QLatin1String("narrow")) {
        SelectAt(c, {{1, 5}, {2, 5}});
        c.CombineCell();
        if (edit == QLatin1String("split")) {
            c.SplitCell();
        } else if (edit == QLatin1String("deleteLine")) {
            SelectAt(c, {{2, 0}});
            c.DeleteLine();
        } else {
            // The owner is narrowed while it still owns the cell below, then laid out again.
            tall->SetCellWidth(10);
            c.UpdateLines();
        }
    } else {
        SelectAt(c, {{1, 5}});
        if (edit == QLatin1String("vsplit")) {
            c.VSplitCell(3);
        } else if (edit == QLatin1String("addLine")) {
            c.Line(2)->Cell(5)->SetCellText(TallText); // the line copied is the last one
            c.AddLine();
        } else if (edit == QLatin1String("insertLine")) {
            c.InsertLine();
        } else if (edit == QLatin1String("addCell")) {
            c.AddCell();
        } else {
            c.InsertCell();
        }
    }
    // The first save captures the edited layout. If a reload computed any height differently, it
    // would save different bytes.
    const QByteArray saved = c.SaveToBytes();
    TReportControl back;
    QVERIFY(back.LoadFromBytes(saved));
    QCOMPARE(back.SaveToBytes(), saved);
}

QTEST_MAIN(tst_ReportControlUnit)
#include "tst_ReportControlUnit.moc"
