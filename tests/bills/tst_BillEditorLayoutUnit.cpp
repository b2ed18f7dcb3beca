// The bill entry's editor layout computed from definition rows: the default rows of both areas, empty
// tables, the twin editors of the spare texts, slot 1 of the header, widening and the note row.
#include "BillEditorLayoutUnit.h"
#include "BillFieldUnit.h"

#include <QtTest>

namespace {

// Builds one definition row. The caption defaults to "甲" for tests that do not check labels.
TSlotRow row(const QString &field, const QString &findType, double slot, const QString &caption = QStringLiteral("甲"))
{
    return TSlotRow{field, findType, slot, caption};
}

// An editor name not in the layout yields a default entry, so its geometry is a null QRect.
QRect at(const TSlotLayout &l, const QString &editor)
{
    return l.Editors.value(editor).Geometry;
}

} // namespace

// Each test computes a layout from a slot descriptor and definition rows, then checks geometry,
// visibility, tab order and panel height.
class tst_BillEditorLayoutUnit : public QObject
{
    Q_OBJECT
private slots:
    void defaultHeader();
    void defaultLines();
    void emptyTables();
    void spareTextTwins_data();
    void spareTextTwins();
    void headerSlotOne();
    void widening_data();
    void widening();
    void noteRowBetweenUsedRows();
    void settledItemCode_data();
    void settledItemCode();
    void settledDefaultLinesAsEntry();
};

void tst_BillEditorLayoutUnit::defaultHeader()
{
    const TSlotLayout l = ComputeSlotLayout(BillHeaderSlotDescriptor(), SlotRowsFromDefinitions(BillMasterDefaultFields()));
    // Row 1 starts at top 7 with 20-high, 135-wide editors. Slots step 201 across: 63, 264, 465
    // and 666.
    QCOMPARE(at(l, "QXDBEdit_BILL_ID"), QRect(63, 7, 135, 20));
    QCOMPARE(at(l, "QXDBComboEdit_BILL_DATE"), QRect(264, 7, 135, 20));
    QCOMPARE(at(l, "QXDBEdit_BILL_SELL_MONEY"), QRect(465, 7, 135, 20));
    QCOMPARE(at(l, "QXDBComboEdit_BILL_EMPLOYEE_NAME"), QRect(666, 7, 135, 20));
    // The note row moves up into row 2, still 738 wide.
    QCOMPARE(at(l, "QXDBEdit_BILL_TEXT_NOTE"), QRect(63, 27, 738, 20));
    QCOMPARE(l.Labels.at(21).Top, 29);
    // Labels 5 to 20 belong to rows that no default definition uses.
    for (int i = 5; i <= 20; ++i)
        QVERIFY(!l.Labels.at(i).Visible);
    // 54 is the note editor's bottom (27 + 20 = 47) plus 7. The passed height of 25 only shows
    // when the table is empty.
    QCOMPARE(BillEditorPanelHeight(l, 25), 54);
    const QStringList tabOrder{"QXDBEdit_BILL_ID", "QXDBComboEdit_BILL_DATE", "QXDBEdit_BILL_SELL_MONEY",
                               "QXDBComboEdit_BILL_EMPLOYEE_NAME", "QXDBEdit_BILL_TEXT_NOTE"};
    // Tab order follows slot order, counted from 0.
    for (int i = 0; i < tabOrder.size(); ++i)
        QCOMPARE(l.Editors.value(tabOrder.at(i)).TabOrder, i);
}

void tst_BillEditorLayoutUnit::defaultLines()
{
    const TSlotLayout l = ComputeSlotLayout(BillLineSlotDescriptor(), SlotRowsFromDefinitions(BillDetailDefaultFields()));
    // The item code covers slots 2 and 3: 264 to 600, which is 201 + 135 = 336 wide.
    QCOMPARE(at(l, "QXDBComboEdit_MONEY_ITEM_ID"), QRect(264, 7, 336, 20));
    QCOMPARE(at(l, "QXDBEdit_MONEY_ITEM_UNIT"), QRect(666, 7, 135, 20));
    QCOMPARE(at(l, "QXDBEdit_DETAIL_SELL_NUMBER"), QRect(63, 27, 135, 20));
    QCOMPARE(at(l, "QXDBEdit_DETAIL_SELL_MONEY"), QRect(465, 27, 135, 20));
    QCOMPARE(at(l, "QXDBEdit_SELL_MONEY_ITEM_NOTE").top(), 47);
    // In the line area a label sits 5 below its row's editors (47 → 52); in the header it sits 2
    // below (27 → 29).
    QCOMPARE(l.Labels.at(21).Top, 52);
    // 74 = note top 47 + 20 + 7.
    QCOMPARE(BillEditorPanelHeight(l, 22), 74);
    // A spare number field with no definition row stays out of sight.
    QVERIFY(!l.Editors.value("QXDBEdit_SELL_MONEY_ITEM_NUMBER_FIELD1").InSight);
}

void tst_BillEditorLayoutUnit::emptyTables()
{
    // With no rows, header label 1 keeps the bill-number caption and label 2 reads "未定义", yet the
    // bill-number editor is not shown.
    const TSlotLayout header = ComputeSlotLayout(BillHeaderSlotDescriptor(), {});
    QCOMPARE(header.Labels.at(1).Text, QStringLiteral("单据编号"));
    QCOMPARE(header.Labels.at(2).Text, QStringLiteral("未定义"));
    QVERIFY(header.Labels.at(1).Visible && header.Labels.at(2).Visible);
    QVERIFY(!header.Editors.value("QXDBEdit_BILL_ID").InSight);
    // With nothing to show, the panel height is the height passed in.
    QCOMPARE(BillEditorPanelHeight(header, 25), 25);
    const TSlotLayout lines = ComputeSlotLayout(BillLineSlotDescriptor(), {});
    QCOMPARE(lines.Labels.at(1).Text, QStringLiteral("产品名称"));
    // In the line area the slot 2 label is hidden instead.
    QVERIFY(!lines.Labels.at(2).Visible);
    QCOMPARE(BillEditorPanelHeight(lines, 22), 22);
}

void tst_BillEditorLayoutUnit::spareTextTwins_data()
{
    QTest::addColumn<QString>("findType");
    QTest::addColumn<bool>("pickListShown");
    QTest::addColumn<bool>("typedShown");
    // For a spare text field, DT and ES show the pick-list twin, T shows the typed twin, and D
    // shows neither.
    QTest::newRow("DT: pick list") << "DT" << true << false;
    QTest::newRow("ES: pick list") << "ES" << true << false;
    QTest::newRow("T: typed") << "T" << false << true;
    QTest::newRow("D: nothing") << "D" << false << false;
}

void tst_BillEditorLayoutUnit::spareTextTwins()
{
    QFETCH(QString, findType);
    QFETCH(bool, pickListShown);
    QFETCH(bool, typedShown);
    const TSlotLayout l = ComputeSlotLayout(BillHeaderSlotDescriptor(), {row("BILL_TEXT_FIELD3", findType, 6)});
    QCOMPARE(l.Editors.value("QXDBComboEdit_BILL_TEXT_FIELD3").InSight, pickListShown);
    QCOMPARE(l.Editors.value("QXDBEdit_BILL_TEXT_FIELD3").InSight, typedShown);
    if (pickListShown || typedShown) {
        const QString other = pickListShown ? "QXDBEdit_BILL_TEXT_FIELD3" : "QXDBComboEdit_BILL_TEXT_FIELD3";
        // The unused twin is parked at top 1000.
        QCOMPARE(at(l, other).top(), 1000);
    }
}

void tst_BillEditorLayoutUnit::headerSlotOne()
{
    // Slot 1 of the header is the bill number's: a typed row there shows nothing, a date row takes it.
    const TSlotLayout typed = ComputeSlotLayout(BillHeaderSlotDescriptor(), {row("BILL_TEXT_FIELD1", "T", 1)});
    QVERIFY(!typed.Editors.value("QXDBEdit_BILL_TEXT_FIELD1").InSight);
    QVERIFY(typed.Editors.value("QXDBEdit_BILL_TEXT_FIELD1").TabStop);
    const TSlotLayout date = ComputeSlotLayout(BillHeaderSlotDescriptor(), {row("BILL_DATE_FIELD1", "BS", 1, "到期")});
    // A date row in slot 1 takes the bill number's position and caption.
    QCOMPARE(at(date, "QXDBComboEdit_BILL_DATE_FIELD1"), QRect(63, 7, 135, 20));
    QCOMPARE(date.Labels.at(1).Text, QStringLiteral("到期"));
    // An order that is no whole slot binds the editor out of sight.
    const TSlotLayout half = ComputeSlotLayout(BillHeaderSlotDescriptor(), {row("BILL_NUMBER_FIELD1", "T", 2.5)});
    // Bound to its field but not shown.
    QVERIFY(half.Editors.value("QXDBEdit_BILL_NUMBER_FIELD1").Bound);
    QVERIFY(!half.Editors.value("QXDBEdit_BILL_NUMBER_FIELD1").InSight);
}

void tst_BillEditorLayoutUnit::widening_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("findType");
    QTest::addColumn<bool>("slot8Used");
    QTest::addColumn<int>("width");
    // Starting at slot 5, the editor widens over the free slots to its right: 201 × 2 + 135 = 537
    // for slots 5–7 when slot 8 is used, and 738 for slots 5–8.
    QTest::newRow("pick list over 6, 7") << "BILL_TEXT_FIELD1" << "DT" << true << 537;
    QTest::newRow("pick list over 6 to 8") << "BILL_TEXT_FIELD1" << "DT" << false << 738;
    // Date and number editors stay 135 wide even with free slots beside them.
    QTest::newRow("date keeps its width") << "BILL_DATE_FIELD1" << "D" << false << 135;
    QTest::newRow("number keeps its width") << "BILL_NUMBER_FIELD1" << "T" << false << 135;
}

void tst_BillEditorLayoutUnit::widening()
{
    QFETCH(QString, field);
    QFETCH(QString, findType);
    QFETCH(bool, slot8Used);
    QFETCH(int, width);
    QVector<TSlotRow> rows{row(field, findType, 5)};
    if (slot8Used)
        rows << row("BILL_NUMBER_FIELD2", "T", 8);
    const TSlotLayout l = ComputeSlotLayout(BillHeaderSlotDescriptor(), rows);
    // DT and D rows are looked up under the combo prefix, and T rows under the plain edit prefix.
    const QString editor = findType == "DT" ? "QXDBComboEdit_" + field : (findType == "D" ? "QXDBComboEdit_" + field : "QXDBEdit_" + field);
    QCOMPARE(at(l, editor).width(), width);
}

void tst_BillEditorLayoutUnit::noteRowBetweenUsedRows()
{
    const TSlotLayout l = ComputeSlotLayout(BillHeaderSlotDescriptor(),
                                            {row("BILL_NUMBER_FIELD1", "T", 9), row("BILL_NUMBER_FIELD2", "T", 17),
                                             row("BILL_TEXT_NOTE", "T", 21, "备注")});
    // Rows at slots 9 and 17 use rows 3 and 5. The note takes the free row 4 between them, at top
    // 7 + 3 × 20 = 67, with its label 2 lower at 69.
    QCOMPARE(l.Labels.at(21).Top, 69);
    QCOMPARE(at(l, "QXDBEdit_BILL_TEXT_NOTE").top(), 67);
    // Slot 3 stays empty: the note is 336 wide.
    QCOMPARE(at(l, "QXDBEdit_BILL_TEXT_NOTE").width(), 336);
}

void tst_BillEditorLayoutUnit::settledItemCode_data()
{
    QTest::addColumn<QString>("findType");
    QTest::addColumn<bool>("entryShows");
    QTest::addColumn<bool>("viewerShows");
    // Pick-list item codes (DT, ES) show only on the entry layout. A typed item code shows on
    // both.
    QTest::newRow("DT") << "DT" << true << false;
    QTest::newRow("ES") << "ES" << true << false;
    QTest::newRow("T") << "T" << true << true;
}

void tst_BillEditorLayoutUnit::settledItemCode()
{
    // The viewer has no pick-list item code: such a row leaves slot 6 empty, its label hidden.
    QFETCH(QString, findType);
    QFETCH(bool, entryShows);
    QFETCH(bool, viewerShows);
    const QVector<TSlotRow> rows{row("MONEY_ITEM_ID", findType, 6, "项目")};
    const TSlotLayout entry = ComputeSlotLayout(BillLineSlotDescriptor(), rows);
    const TSlotLayout viewer = ComputeSlotLayout(SettledBillLineSlotDescriptor(), rows);
    QCOMPARE(entry.Editors.value("QXDBComboEdit_MONEY_ITEM_ID").InSight, entryShows);
    QCOMPARE(viewer.Editors.value("QXDBComboEdit_MONEY_ITEM_ID").InSight, viewerShows);
    // In the viewer, the slot 6 label follows the item code editor's visibility.
    QCOMPARE(viewer.Labels.at(6).Visible, viewerShows);
    if (viewerShows)
        QCOMPARE(at(viewer, "QXDBComboEdit_MONEY_ITEM_ID"), at(entry, "QXDBComboEdit_MONEY_ITEM_ID"));
}

void tst_BillEditorLayoutUnit::settledDefaultLinesAsEntry()
{
    const QVector<TSlotRow> rows = SlotRowsFromDefinitions(BillDetailDefaultFields());
    const TSlotLayout entry = ComputeSlotLayout(BillLineSlotDescriptor(), rows);
    const TSlotLayout viewer = ComputeSlotLayout(SettledBillLineSlotDescriptor(), rows);
    // For the default line rows, the viewer must match the entry layout in editor names, geometry,
    // tab order and panel height.
    QCOMPARE(viewer.Editors.keys(), entry.Editors.keys());
    for (const QString &editor : entry.Editors.keys()) {
        QCOMPARE(at(viewer, editor), at(entry, editor));
        QCOMPARE(viewer.Editors.value(editor).TabOrder, entry.Editors.value(editor).TabOrder);
    }
    QCOMPARE(BillEditorPanelHeight(viewer, 22), BillEditorPanelHeight(entry, 22));
    // Item names are coloured red and units blue. The note gets an invalid colour, that is, no
    // colour of its own.
    QCOMPARE(SettledBillLineColour("MONEY_ITEM_NAME"), QColor(255, 0, 0));
    QCOMPARE(SettledBillLineColour("MONEY_ITEM_UNIT"), QColor(0, 0, 255));
    QVERIFY(!SettledBillLineColour("SELL_NOTE").isValid());
}

QTEST_MAIN(tst_BillEditorLayoutUnit)
#include "tst_BillEditorLayoutUnit.moc"
