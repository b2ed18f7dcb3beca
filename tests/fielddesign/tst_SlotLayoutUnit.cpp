// Slot layout of the employee editor: placing, widening, the note line, and the widget applier.
#include "SlotLayoutUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {
// Object name of the number editor; an employee number row in slot 1 puts it at (63, 10, 135, 20)
// with tab order 0.
const QString Id = "QXDBEdit41";
const QString Note = "QXDBEdit_EMPLOYEE_TEXT_NOTE";
// Editor object names are built from the field name: a pick-list text field gets the ComboEdit
// prefix and a typed one the plain Edit prefix, so each text field has two twin editors.
QString pick(int n) { return "QXDBComboEdit_EMPLOYEE_TEXT_FIELD" + QString::number(n); }
QString typed(int n) { return "QXDBEdit_EMPLOYEE_TEXT_FIELD" + QString::number(n); }
QString dateEd(int n) { return "QXDBComboEdit_EMPLOYEE_DATE_FIELD" + QString::number(n); }
QString numberEd(int n) { return "QXDBEdit_EMPLOYEE_NUMBER_FIELD" + QString::number(n); }

// Rows written as "FIELD:FIND:SLOT" (caption = field); the number, name and note rows always come first.
QVector<TSlotRow> rows(const QStringList &spares, bool withNote = true)
{
    // The number and name rows take slots 1 and 2. The note row takes slot 22, which becomes the
    // note editor's tab order.
    QVector<TSlotRow> l{{"EMPLOYEE_ID", "T", 1, "员工编号"}, {"EMPLOYEE_NAME", "T", 2, "员工姓名"}};
    if (withNote)
        l << TSlotRow{"EMPLOYEE_TEXT_NOTE", "T", 22, "备注"};
    for (const QString &s : spares) {
        const QStringList p = s.split(':');
        l << TSlotRow{p[0], p[1], p[2].toDouble(), p[0]};
    }
    return l;
}
} // namespace

class tst_SlotLayoutUnit : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void emptyLayoutMovesNoteUnderNumber();
    void noteMove_data();
    void noteMove();
    void fixedFieldsAndLabels();
    void previewHasNoTidy();
    void applier();
};

void tst_SlotLayoutUnit::placement_data()
{
    QTest::addColumn<QStringList>("spares");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QRect>("geometry"); // top 1000: out of sight
    QTest::addColumn<int>("tabOrder");

    // The expected geometries follow a grid. Rows of four slots have tops 10, 30, 50, 70 and 90
    // (slots 1-4, 5-8, and so on). Columns start at 63, 264, 465 and 666, each 135 wide. A widened
    // text editor runs to right edge 801: for slot 3, 801 - 465 = 336.
    QTest::newRow("row-major: slot 3") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:3"} << typed(1) << QRect(465, 10, 336, 20) << 3;
    QTest::newRow("slot 4 top right") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:4"} << typed(1) << QRect(666, 10, 135, 20) << 4;
    QTest::newRow("slot 17 bottom left, alone in row") << QStringList{"EMPLOYEE_TEXT_FIELD1:DT:17"} << pick(1) << QRect(63, 90, 738, 20) << 17;
    QTest::newRow("slot 5 alone widens to 738") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:5"} << typed(1) << QRect(63, 30, 738, 20) << 5;
    // Widening stops at the next used slot in the row. A date in slot 8 leaves slots 6 and 7
    // (width 336). A number in slot 7 leaves only slot 6 (width 135).
    QTest::newRow("slot 6 stops at date in 8") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:6", "EMPLOYEE_DATE_FIELD1:D:8"} << typed(1) << QRect(264, 30, 336, 20) << 6;
    QTest::newRow("slot 6 stops at number in 7") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:6", "EMPLOYEE_NUMBER_FIELD1:T:7"} << typed(1) << QRect(264, 30, 135, 20) << 6;
    QTest::newRow("slot 10 up to 537") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:10"} << typed(1) << QRect(264, 50, 537, 20) << 10;
    QTest::newRow("slot 13 with 15 used") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:13", "EMPLOYEE_TEXT_FIELD2:T:15"} << typed(1) << QRect(63, 70, 336, 20) << 13;
    QTest::newRow("date never widens") << QStringList{"EMPLOYEE_DATE_FIELD1:D:5"} << dateEd(1) << QRect(63, 30, 135, 20) << 5;
    QTest::newRow("number placed") << QStringList{"EMPLOYEE_NUMBER_FIELD2:T:20"} << numberEd(2) << QRect(666, 90, 135, 20) << 20;
    // The kind picks one twin. DT places the pick-list editor, T the typed one, and the twin not
    // chosen stays out of sight with tab order -1.
    QTest::newRow("pick list hides typed twin") << QStringList{"EMPLOYEE_TEXT_FIELD2:DT:8"} << typed(2) << QRect(63, 1000, 135, 20) << -1;
    QTest::newRow("typed hides pick-list twin") << QStringList{"EMPLOYEE_TEXT_FIELD2:T:8"} << pick(2) << QRect(63, 1000, 135, 20) << -1;
    // A number field is placed only with kind T. Date fields use kind D, and any other kind places
    // nothing.
    QTest::newRow("number with D places nothing") << QStringList{"EMPLOYEE_NUMBER_FIELD1:D:5"} << numberEd(1) << QRect(63, 1000, 135, 20) << -1;
    QTest::newRow("number with DT places nothing") << QStringList{"EMPLOYEE_NUMBER_FIELD1:DT:5"} << numberEd(1) << QRect(63, 1000, 135, 20) << -1;
    QTest::newRow("date with T places nothing") << QStringList{"EMPLOYEE_DATE_FIELD1:T:5"} << dateEd(1) << QRect(63, 1000, 135, 20) << -1;
    QTest::newRow("unknown kind places nothing") << QStringList{"EMPLOYEE_TEXT_FIELD1:X:5"} << typed(1) << QRect(63, 1000, 135, 20) << -1;
    // Slots 1 and 2 belong to the fixed rows, 21 and 22 to the note, and non-whole slots are
    // rejected. Each of these leaves the editor at its unplaced default.
    for (double slot : {0.0, 1.0, 2.0, 21.0, 22.0, 5.5})
        QTest::newRow(qPrintable("slot outside 3..20: " + QString::number(slot)))
            << QStringList{"EMPLOYEE_TEXT_FIELD1:T:" + QString::number(slot)} << typed(1) << QRect(63, 1000, 135, 20) << -1;
}

void tst_SlotLayoutUnit::placement()
{
    QFETCH(QStringList, spares);
    QFETCH(QString, editor);
    QFETCH(QRect, geometry);
    QFETCH(int, tabOrder);
    const TSlotLayout l = ComputeSlotLayout(EmployeeSlotDescriptor(), rows(spares));
    const TSlotEditorPlacement p = l.Editors.value(editor);
    QCOMPARE(p.Geometry, geometry);
    QCOMPARE(p.TabOrder, tabOrder);
    // InSight must agree with the geometry: only editors parked at top 1000 count as out of sight.
    QCOMPARE(p.InSight, geometry.top() != 1000);
}

// With no spare fields, labels 3 to 20 are hidden and the note rises to row 1. There it spans the
// full row width of 738, and its label sits 4 pixels below the editor top.
void tst_SlotLayoutUnit::emptyLayoutMovesNoteUnderNumber()
{
    const TSlotLayout l = ComputeSlotLayout(EmployeeSlotDescriptor(), rows({}));
    for (int i = 3; i <= 20; ++i)
        QVERIFY2(!l.Labels[i].Visible, qPrintable(QString::number(i)));
    QCOMPARE(l.Editors.value(Note).Geometry, QRect(63, 30, 738, 20));
    QCOMPARE(l.Labels[21].Top, 34);
    QCOMPARE(l.Labels[21].Text, QString("备注"));
    QVERIFY(l.Labels[21].Visible);
    QCOMPARE(l.Editors.value(Note).TabOrder, 22);
}

// The note lands one row below the last used row. If every row is used, it stays at its own top of
// 110.
void tst_SlotLayoutUnit::noteMove_data()
{
    QTest::addColumn<QStringList>("spares");
    QTest::addColumn<int>("noteTop");
    QTest::newRow("rows 0-3 used") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:13"} << 90;
    QTest::newRow("row 2 last used") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:9"} << 70;
    QTest::newRow("row 1 last used") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:5"} << 50;
    QTest::newRow("all rows used") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:5", "EMPLOYEE_TEXT_FIELD2:T:9",
                                                  "EMPLOYEE_TEXT_FIELD3:T:13", "EMPLOYEE_TEXT_FIELD4:T:17"} << 110;
    // Rows 2 and 4 used with row 3 empty puts the note at 70, the row 3 top, rather than below row
    // 4.
    QTest::newRow("rows 2 and 4 used, 3 empty") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:17", "EMPLOYEE_TEXT_FIELD2:T:9"} << 70;
    // Each rule looks at its two rows only: rows 1 and 2 empty takes the note up to row 1.
    QTest::newRow("only row 4 used") << QStringList{"EMPLOYEE_TEXT_FIELD1:T:17"} << 30;
}

void tst_SlotLayoutUnit::noteMove()
{
    QFETCH(QStringList, spares);
    QFETCH(int, noteTop);
    const TSlotLayout l = ComputeSlotLayout(EmployeeSlotDescriptor(), rows(spares));
    QCOMPARE(l.Editors.value(Note).Geometry.top(), noteTop);
    // Label 21 always follows the note editor with a 4-pixel offset.
    QCOMPARE(l.Labels[21].Top, noteTop + 4);
}

// The fields are checked without a note row, so none of the note moves apply.
void tst_SlotLayoutUnit::fixedFieldsAndLabels()
{
    const TSlotLayout l = ComputeSlotLayout(EmployeeSlotDescriptor(), rows({"EMPLOYEE_TEXT_FIELD1:T:14"}, false));
    QCOMPARE(l.Editors.value(Id).Geometry, QRect(63, 10, 135, 20));
    QCOMPARE(l.Editors.value(Id).TabOrder, 0);
    QCOMPARE(l.Labels[1].Text, QString("员工编号"));
    QCOMPARE(l.Labels[14].Text, QString("EMPLOYEE_TEXT_FIELD1"));
    // A label's right edge sits just left of its slot's editor: 262 in column 1 and 60 in column
    // 0.
    QCOMPARE(l.Labels[14].Right, 262);
    QCOMPARE(l.Labels[13].Right, 60);
    // No note row: its label hidden, its editor out of sight, nothing moves.
    QVERIFY(!l.Labels[21].Visible);
    QCOMPARE(l.Labels[21].Top, 114);
    QVERIFY(!l.Editors.value(Note).InSight);
    QCOMPARE(l.Editors.value(Note).Geometry.top(), 1000);
}

// With Tidy off, slot 5 keeps its single cell width of 135 and the note keeps top 110. With
// HasLabels off, no labels are produced.
void tst_SlotLayoutUnit::previewHasNoTidy()
{
    TSlotLayoutDescriptor d = EmployeeSlotDescriptor();
    d.Tidy = false;
    d.HasLabels = false;
    const TSlotLayout l = ComputeSlotLayout(d, rows({"EMPLOYEE_TEXT_FIELD1:T:5"}));
    QVERIFY(l.Labels.isEmpty());
    QCOMPARE(l.Editors.value(typed(1)).Geometry, QRect(63, 30, 135, 20));
    QCOMPARE(l.Editors.value(Note).Geometry.top(), 110);
}

// The applier finds widgets by object name. QXDBEdit5 comes second in the tab chain after the
// number editor, and labels are named Label1 to Label21.
void tst_SlotLayoutUnit::applier()
{
    QWidget panel;
    panel.resize(807, 146);
    const TSlotLayoutDescriptor d = EmployeeSlotDescriptor();
    QVector<QLineEdit *> edits;
    for (const QString &name : {Id, QString("QXDBEdit5"), Note, typed(1), pick(1), typed(2)}) {
        auto *e = new QLineEdit(&panel);
        e->setObjectName(name);
        edits << e;
    }
    for (int i = 1; i <= 21; ++i)
        (new QLabel(&panel))->setObjectName("Label" + QString::number(i));
    // isVisible is false for any child of a hidden parent, so the panel must be shown before the
    // visibility checks can mean anything.
    panel.show();
    ApplySlotLayout(ComputeSlotLayout(d, rows({"EMPLOYEE_TEXT_FIELD1:T:3", "EMPLOYEE_TEXT_FIELD2:T:5"})), &panel);

    auto *t1 = panel.findChild<QLineEdit *>(typed(1));
    QCOMPARE(t1->geometry(), QRect(465, 10, 336, 20));
    QVERIFY(t1->isVisible());
    // typed(1) is placed in slot 3 with kind T, so its pick-list twin is hidden.
    QVERIFY(!panel.findChild<QLineEdit *>(pick(1))->isVisible());
    auto *label3 = panel.findChild<QLabel *>("Label3");
    QCOMPARE(label3->text(), QString("EMPLOYEE_TEXT_FIELD1"));
    QCOMPARE(label3->geometry().right(), 463);
    // Label4 is hidden because slot 3's editor has widened over slot 4.
    QVERIFY(!panel.findChild<QLabel *>("Label4")->isVisible());
    // Tab order: number, name, slot 3, slot 5, note.
    QCOMPARE(panel.findChild<QWidget *>(Id)->nextInFocusChain()->objectName(), QString("QXDBEdit5"));
    QCOMPARE(panel.findChild<QWidget *>("QXDBEdit5")->nextInFocusChain()->objectName(), typed(1));
    // Slot 3 (tab order 3) is followed directly by slot 5 (tab order 5), since no editor is placed
    // at order 4.
    QCOMPARE(t1->nextInFocusChain()->objectName(), typed(2));
    QCOMPARE(panel.findChild<QWidget *>(typed(2))->nextInFocusChain()->objectName(), Note);
}

QTEST_MAIN(tst_SlotLayoutUnit)
#include "tst_SlotLayoutUnit.moc"
