// The cell-table control as a window: mouse selection, border drags with their limits, the in-place
// editor, the zoomed click and the print mode. Assertions are on the model.
#include "QXGbkUnit.h"
#include "ReportEditControlUnit.h"
#include "ReportTestSupport.h"

#include <QtTest>

namespace {

// A 3 × 2 table on the 758 × 1037 page: cells of 214 pixels from x = 77, lines of 20 from y = 77.
constexpr int Edge0 = 291; // right edge of the first column
// Right edge of the second column, 291 + 214. The third column ends at 719. Each column is
// trunc((758 - 77 - 38) / 3 + 0.5) = 214.
constexpr int Edge1 = 505;

void send(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    // The left button counts as held during the press and the moves and is released only on
    // release, so moves read as a left-button drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // Move events carry no button of their own; only the held-buttons state reports the left
    // button.
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, keys);
    QApplication::sendEvent(w, &e);
}

// Sends a press, a move to the midpoint, a move to the end and a release, so the control sees two
// moves before the release.
void drag(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, keys);
    send(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, keys);
    send(w, QEvent::MouseMove, to, Qt::LeftButton, keys);
    send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, keys);
}

// Gives the vertical middle of a line, 10 pixels from either border of a 20-pixel line, so a press
// there grabs no row edge.
int midY(const TReportControl &c, int line)
{
    const TReportRect r = c.Line(line)->LineRect();
    return (r.Top + r.Bottom) / 2;
}

} // namespace

class tst_ReportEditControlUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void edgeGrip_data();
    void edgeGrip();
    void columnDragMovesTheWholeColumn();
    void columnDragWithSelectionMovesSelectedLines();
    void columnDragLimits_data();
    void columnDragLimits();
    void columnDragBlockedByMergeBelow();
    void rowDrag();
    void rowDragOfMergedOwnerMovesLowestSlave();
    void clickShiftClickAndRectangle();
    void shiftRectangleKeepsCellsOutside();
    void rightClickSelects();
    void inPlaceEditor();
    void editorLimitAndNarrowCell();
    void zoomedClickOnlyRestores100();
    void printModeTakesNoMouse();

private:
    std::unique_ptr<TReportTestScope> scope;
    // Built in init with a 3 × 2 table and shown, so mouse events reach a visible widget.
    std::unique_ptr<TReportEditControl> control;
};

void tst_ReportEditControlUnit::init()
{
    scope = std::make_unique<TReportTestScope>();
    control = std::make_unique<TReportEditControl>();
    // Three columns and two lines. The widths checked below give Edge0.
    control->NewTable(3, 2);
    control->show();
    QCOMPARE(LineWidths(control->Line(0)), QList<int>({214, 214, 214}));
    QCOMPARE(control->Line(0)->Cell(0)->CellRect().Right, Edge0);
}

void tst_ReportEditControlUnit::cleanup()
{
    // The control is destroyed before the dialogs are verified, so dialogs raised while it closes
    // are included in the check.
    control.reset();
    QX_VERIFY_DIALOGS(*scope);
    scope.reset();
}

void tst_ReportEditControlUnit::edgeGrip_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("drag");
    // x = 288 is inside the grip of the border at 291. x = 287 is outside it, so that press
    // selects cell (0,0) instead.
    QTest::newRow("3 left of the edge") << Edge0 - 3 << true;
    QTest::newRow("4 left of the edge") << Edge0 - 4 << false;
    QTest::newRow("inside") << 150 << false;
}

void tst_ReportEditControlUnit::edgeGrip()
{
    QFETCH(int, x);
    QFETCH(bool, drag);
    send(control.get(), QEvent::MouseButtonPress, QPoint(x, midY(*control, 0)));
    QCOMPARE(control->Tracking() == TReportEditControl::TTracking::ColumnDrag, drag);
    // A press that grabs a border selects nothing; any other press on a cell selects that one
    // cell.
    QCOMPARE(control->SelectCells().size(), drag ? std::size_t(0) : std::size_t(1));
    send(control.get(), QEvent::MouseButtonRelease, QPoint(x, midY(*control, 0)));
    // The release ends tracking in both cases.
    QCOMPARE(control->Tracking(), TReportEditControl::TTracking::Idle);
}

void tst_ReportEditControlUnit::columnDragMovesTheWholeColumn()
{
    QSignalSpy changed(control.get(), &TReportEditControl::sheetChanged);
    // Grabbed at 290 and released at 331. The border goes to the mouse position, not by the
    // 41-pixel movement, giving 214 + 40 = 254 and 214 - 40 = 174.
    drag(control.get(), QPoint(Edge0 - 1, midY(*control, 0)), QPoint(Edge0 + 40, midY(*control, 0)));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(LineWidths(control->Line(i)), QList<int>({254, 174, 214}));
        QCOMPARE(control->Line(i)->Cell(1)->CellLeft(), 331);
    }
    // The drag's two moves raise sheetChanged only once.
    QCOMPARE(changed.count(), 1);
}

void tst_ReportEditControlUnit::columnDragWithSelectionMovesSelectedLines()
{
    SelectAt(*control, {{1, 0}});
    drag(control.get(), QPoint(Edge0 - 1, midY(*control, 1)), QPoint(Edge0 - 50, midY(*control, 1)));
    QCOMPARE(LineWidths(control->Line(0)), QList<int>({214, 214, 214}));
    // The border lands at 241: 214 - 50 = 164 and 214 + 50 = 264.
    QCOMPARE(LineWidths(control->Line(1)), QList<int>({164, 264, 214}));
    // The selection stays: a drag is no selection.
    QCOMPARE(control->SelectCells().size(), std::size_t(1));
}

void tst_ReportEditControlUnit::columnDragLimits_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("widths");
    // Dragging to x = 0 stops when the left cell is 10 wide. Its neighbour takes the rest of the
    // 428 pixels, 418.
    QTest::newRow("to the left edge") << Edge0 << 0 << QList<int>({10, 418, 214});
    // Past the neighbour, the neighbour is held at 10 and the first cell gets 418.
    QTest::newRow("past the neighbour") << Edge0 << 700 << QList<int>({418, 10, 214});
    // Grabbed at the last cell's right edge, 719. The border stops at the page width minus 10,
    // 748, so the cell is 748 - 505 = 243 wide.
    QTest::newRow("last cell, past the page") << 719 << 2000 << QList<int>({214, 214, 758 - 10 - Edge1});
}

void tst_ReportEditControlUnit::columnDragLimits()
{
    QFETCH(int, edge);
    QFETCH(int, to);
    QFETCH(QList<int>, widths);
    // Presses one pixel left of the edge, inside the grip.
    drag(control.get(), QPoint(edge - 1, midY(*control, 0)), QPoint(to, midY(*control, 0)));
    QCOMPARE(LineWidths(control->Line(0)), widths);
}

void tst_ReportEditControlUnit::columnDragBlockedByMergeBelow()
{
    // Cells (0,1) and (1,1) merged. With nothing selected the border left of the merge moves in both
    // lines, the merge with it.
    SelectAt(*control, {{0, 1}, {1, 1}});
    control->CombineCell();
    control->ClearSelect();
    drag(control.get(), QPoint(Edge0 - 1, midY(*control, 1)), QPoint(Edge0 + 30, midY(*control, 1)));
    QCOMPARE(LineWidths(control->Line(0)), QList<int>({244, 184, 214}));
    QCOMPARE(LineWidths(control->Line(1)), QList<int>({244, 184, 214}));
    QCOMPARE(control->Line(0)->Cell(1)->CellRect().Left, Edge0 + 30);

    // With only the upper cell selected, its border would cut the merge: nothing moves.
    SelectAt(*control, {{0, 0}});
    // The border now lies at 321, and 320 is inside its grip.
    drag(control.get(), QPoint(Edge0 + 29, midY(*control, 0)), QPoint(Edge0, midY(*control, 0)));
    QCOMPARE(LineWidths(control->Line(0)), QList<int>({244, 184, 214}));
    QCOMPARE(LineWidths(control->Line(1)), QList<int>({244, 184, 214}));
}

void tst_ReportEditControlUnit::rowDrag()
{
    TReportLine *line = control->Line(0);
    const int top = line->LineTop();
    const int bottom = line->LineRect().Bottom;
    drag(control.get(), QPoint(150, bottom - 1), QPoint(150, bottom + 30));
    QCOMPARE(line->DragHeight(), bottom + 30 - top);
    QCOMPARE(line->LineHeight(), bottom + 30 - top);
    QCOMPARE(control->Line(1)->LineTop(), bottom + 30);

    // Above the text height the line keeps its text height; the lowest limit is top + 5.
    drag(control.get(), QPoint(150, line->LineRect().Bottom - 1), QPoint(150, 0));
    QCOMPARE(line->DragHeight(), 5);
    QCOMPARE(line->LineHeight(), line->MinHeight());
}

void tst_ReportEditControlUnit::rowDragOfMergedOwnerMovesLowestSlave()
{
    control->AddLine();
    SelectAt(*control, {{0, 0}, {1, 0}, {2, 0}});
    control->CombineCell();
    control->ClearSelect();
    const TReportCell *owner = control->Line(0)->Cell(0);
    const int bottom = owner->CellRect().Bottom;
    // The owner's bottom is the bottom of the last slave's line.
    QCOMPARE(bottom, control->Line(2)->LineRect().Bottom);
    drag(control.get(), QPoint(150, bottom - 1), QPoint(150, bottom + 20));
    QCOMPARE(control->Line(0)->DragHeight(), 0);
    QCOMPARE(control->Line(2)->DragHeight(), bottom + 20 - control->Line(2)->LineTop());
    QCOMPARE(owner->CellRect().Bottom, bottom + 20);
}

void tst_ReportEditControlUnit::clickShiftClickAndRectangle()
{
    const TReportLine *l0 = control->Line(0);
    const TReportLine *l1 = control->Line(1);
    // x = 150 lies inside column 0, which runs from 77 to 291, and away from any border.
    send(control.get(), QEvent::MouseButtonPress, QPoint(150, midY(*control, 0)));
    send(control.get(), QEvent::MouseButtonRelease, QPoint(150, midY(*control, 0)));
    QCOMPARE(control->SelectCells(), std::vector<TReportCell *>({l0->Cell(0)}));

    send(control.get(), QEvent::MouseButtonPress, QPoint(600, midY(*control, 1)), Qt::LeftButton, Qt::ShiftModifier);
    send(control.get(), QEvent::MouseButtonRelease, QPoint(600, midY(*control, 1)), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(control->SelectCells(), std::vector<TReportCell *>({l0->Cell(0), l1->Cell(2)}));
    QCOMPARE(control->LastSelectedCell(), l1->Cell(2));

    // A plain drag from (0,0) to (1,1) selects the four cells it covers and nothing else.
    drag(control.get(), QPoint(150, midY(*control, 0)), QPoint(400, midY(*control, 1)));
    QCOMPARE(control->SelectCells().size(), std::size_t(4));
    QVERIFY(!control->IsCellSelected(l1->Cell(2)));
    QVERIFY(control->IsCellSelected(l1->Cell(1)));

    // Dragging back to a smaller rectangle deselects what it no longer covers.
    send(control.get(), QEvent::MouseButtonPress, QPoint(150, midY(*control, 0)));
    send(control.get(), QEvent::MouseMove, QPoint(400, midY(*control, 1)));
    send(control.get(), QEvent::MouseMove, QPoint(400, midY(*control, 0)));
    send(control.get(), QEvent::MouseButtonRelease, QPoint(400, midY(*control, 0)));
    QCOMPARE(control->SelectCells(), std::vector<TReportCell *>({l0->Cell(0), l0->Cell(1)}));

    // A click outside every cell empties the selection.
    send(control.get(), QEvent::MouseButtonPress, QPoint(10, 10));
    send(control.get(), QEvent::MouseButtonRelease, QPoint(10, 10));
    QVERIFY(control->SelectCells().empty());
}

void tst_ReportEditControlUnit::shiftRectangleKeepsCellsOutside()
{
    // Selected in advance, outside the rectangle the drag will cover.
    SelectAt(*control, {{1, 2}});
    // A Shift drag over (0,0) and (0,1) adds them to (1,2) rather than replacing it.
    drag(control.get(), QPoint(150, midY(*control, 0)), QPoint(400, midY(*control, 0)), Qt::ShiftModifier);
    QCOMPARE(control->SelectCells().size(), std::size_t(3));
    QVERIFY(control->IsCellSelected(control->Line(1)->Cell(2)));
}

void tst_ReportEditControlUnit::rightClickSelects()
{
    SelectAt(*control, {{0, 0}, {0, 1}});
    // A right-click on a cell that is already selected keeps the whole selection.
    send(control.get(), QEvent::MouseButtonPress, QPoint(150, midY(*control, 0)), Qt::RightButton);
    QCOMPARE(control->SelectCells().size(), std::size_t(2));
    // A right-click on an unselected cell makes it the only selected cell.
    send(control.get(), QEvent::MouseButtonPress, QPoint(150, midY(*control, 1)), Qt::RightButton);
    QCOMPARE(control->SelectCells(), std::vector<TReportCell *>({control->Line(1)->Cell(0)}));
}

void tst_ReportEditControlUnit::inPlaceEditor()
{
    QSignalSpy changed(control.get(), &TReportEditControl::sheetChanged);
    TReportCell *cell = control->Line(0)->Cell(1);
    // Horizontal alignment 2 appears as right alignment in the editor.
    cell->SetHorzAlign(2);
    control->SetCellsText(QString());
    const QPoint at(400, midY(*control, 0));
    QTest::mouseDClick(control.get(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(control->Editor());
    QCOMPARE(control->EditCell(), cell);
    // Opening the editor clears the selection.
    QVERIFY(control->SelectCells().empty());
    QCOMPARE(control->Editor()->document()->defaultTextOption().alignment(), Qt::AlignRight);
    // The editor covers the cell's text rectangle, mapped into window coordinates.
    QCOMPARE(control->Editor()->geometry(), control->WindowRect(cell->TextRect()));

    const int height = control->Line(0)->LineHeight();
    // The typed text, the Return key and the inserted text all reach the cell. Return is stored
    // there as "\r\n".
    QTest::keyClicks(control->Editor(), QStringLiteral("ab"));
    QTest::keyClick(control->Editor(), Qt::Key_Return);
    control->Editor()->insertPlainText(QStringLiteral("收费"));
    QCOMPARE(cell->CellText(), QStringLiteral("ab\r\n收费"));
    // The line grows while typing and the editor follows the text rectangle.
    QVERIFY(control->Line(0)->LineHeight() > height);
    QCOMPARE(control->Editor()->geometry(), control->WindowRect(cell->TextRect()));
    QVERIFY(changed.count() >= 1);

    // The next click ends editing; the text stays in the cell.
    send(control.get(), QEvent::MouseButtonPress, QPoint(150, midY(*control, 1)));
    send(control.get(), QEvent::MouseButtonRelease, QPoint(150, midY(*control, 1)));
    QVERIFY(!control->Editor());
    QCOMPARE(control->EditCell(), nullptr);
    QCOMPARE(cell->CellText(), QStringLiteral("ab\r\n收费"));

    // A cell that already has line breaks shows them as lines.
    control->EditCellInPlace(cell);
    QCOMPARE(control->Editor()->toPlainText(), QStringLiteral("ab\n收费"));
    control->EndEdit();
    QVERIFY(!control->Editor());
}

void tst_ReportEditControlUnit::editorLimitAndNarrowCell()
{
    TReportCell *cell = control->Line(0)->Cell(0);
    control->EditCellInPlace(cell);
    // 1499 two-byte characters make 2998 GBK bytes and "abc" adds 3, 3001 in all. The cell and the
    // editor are both held to 3000.
    control->Editor()->setPlainText(QString(1499, QChar(0x6C49)) + QStringLiteral("abc"));
    QCOMPARE(GbkLength(cell->CellText()), 3000);
    QCOMPARE(GbkLength(control->Editor()->toPlainText()), 3000);
    control->EndEdit();

    // Double click on a cell 10 pixels wide opens no editor.
    SelectAt(*control, {{1, 0}});
    drag(control.get(), QPoint(Edge0 - 1, midY(*control, 1)), QPoint(0, midY(*control, 1)));
    QCOMPARE(control->Line(1)->Cell(0)->CellWidth(), 10);
    // x = 82 lies inside the narrow cell, which runs from 77 to 87.
    QTest::mouseDClick(control.get(), Qt::LeftButton, Qt::NoModifier, QPoint(82, midY(*control, 1)));
    QVERIFY(!control->Editor());
}

void tst_ReportEditControlUnit::zoomedClickOnlyRestores100()
{
    control->SetScale(50);
    // At 50 the window is trunc(758 / 2 + 0.5) = 379 pixels wide.
    QCOMPARE(control->width(), ReportTruncHalf(control->PageWidth() / 2.0));
    // At 50 this point maps to (150, 88) on the page, inside cell (0,0). The click still selects
    // nothing and only returns the zoom to 100.
    send(control.get(), QEvent::MouseButtonPress, QPoint(75, 44));
    send(control.get(), QEvent::MouseButtonRelease, QPoint(75, 44));
    QCOMPARE(control->ReportScale(), 100);
    QCOMPARE(control->width(), control->PageWidth());
    QVERIFY(control->SelectCells().empty());
}

void tst_ReportEditControlUnit::printModeTakesNoMouse()
{
    // In print mode, presses, releases and double clicks are all ignored.
    control->SetPrintMode(true);
    send(control.get(), QEvent::MouseButtonPress, QPoint(150, midY(*control, 0)));
    send(control.get(), QEvent::MouseButtonRelease, QPoint(150, midY(*control, 0)));
    QTest::mouseDClick(control.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, midY(*control, 0)));
    QVERIFY(control->SelectCells().empty());
    QVERIFY(!control->Editor());
    // Painting in print mode runs without the selection marks.
    control->repaint();
}

QTEST_MAIN(tst_ReportEditControlUnit)
#include "tst_ReportEditControlUnit.moc"
