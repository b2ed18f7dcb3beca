// The item windows' shared rules without widgets: the editor grid of the edit window and the picker, the
// columns with the cost-price rule, and the item statement with its bound filters.
#include "CatalogueTestSupport.h"
#include "MoneyItemFieldUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Builds the definition for one slot. The caption is the prefix plus the slot number, such as X5.
// The type follows the field name: DATE gives Date, NUMBER or PRICE gives Float, anything else
// String. So MONEY_ITEM_NUMBER_FIELD1 becomes Float.
TFieldDefinition row(const QString &field, const QString &find, int slot, const QString &caption = QStringLiteral("X"))
{
    TFieldDefinition d;
    d.FieldName = field;
    d.DisplayName = caption + QString::number(slot);
    d.FieldType = field.contains(QLatin1String("DATE")) ? QStringLiteral("Date")
                  : (field.contains(QLatin1String("NUMBER")) || field.contains(QLatin1String("PRICE"))) ? QStringLiteral("Float")
                                                                                                          : QStringLiteral("String");
    d.FindType = find;
    d.FieldOrder = slot;
    return d;
}

// Id is the sort key and caption key checked in columns. Note is the text row placed in slot 21 in
// the editor cases.
const QString Id = QStringLiteral("MONEY_ITEM_ID");
const QString Note = QStringLiteral("MONEY_ITEM_TEXT_NOTE");

} // namespace

// Lets TFieldDefinition be held in a QVariant, which the QTest data columns rely on.
Q_DECLARE_METATYPE(TFieldDefinition)

class tst_MoneyItemFieldUnit : public QObject
{
    Q_OBJECT
private slots:
    void editorGrid_data();
    void editorGrid();
    void pickerGridWithTheDefaultRows();
    void columns_data();
    void columns();
    void statement_data();
    void statement();
};

void tst_MoneyItemFieldUnit::editorGrid_data()
{
    QTest::addColumn<TFieldDefinitionList>("rows");
    QTest::addColumn<int>("idWidth");
    QTest::addColumn<QString>("widened");
    QTest::addColumn<int>("widenedWidth");
    QTest::addColumn<int>("noteTop");

    const TFieldDefinition id = row(Id, QStringLiteral("T"), 1);
    const TFieldDefinition note = row(Note, QStringLiteral("T"), 21);
    // With the default rows, the id editor is 336 wide, the unit combo 135, and the note sits at
    // top 30.
    QTest::newRow("default rows") << MoneyItemDefaultDefinitions() << 336 << "QXDBComboEdit_MONEY_ITEM_UNIT" << 135 << 30;
    // Text fields in slots 5 and 17 push the note down to 50 and stretch both the id and the
    // slot-17 combo to 738.
    QTest::newRow("texts in 5 and 17")
        << TFieldDefinitionList{id, row(QStringLiteral("MONEY_ITEM_TEXT_FIELD1"), QStringLiteral("T"), 5),
                                row(QStringLiteral("MONEY_ITEM_TEXT_FIELD2"), QStringLiteral("DT"), 17), note}
        << 738 << "QXDBComboEdit_MONEY_ITEM_TEXT_FIELD2" << 738 << 50;
    // A field in slot 9 pushes the note further down, to 70.
    QTest::newRow("slot 9 used") << TFieldDefinitionList{id, row(QStringLiteral("MONEY_ITEM_NAME"), QStringLiteral("T"), 9), note}
                                 << 738 << "QXDBEdit_MONEY_ITEM_NAME" << 738 << 70;
    // A number field in slot 17 stays 135 wide, and the note stays at 30.
    QTest::newRow("slot 17 used") << TFieldDefinitionList{id, row(QStringLiteral("MONEY_ITEM_NUMBER_FIELD1"), QStringLiteral("T"), 17), note}
                                  << 738 << "QXDBEdit_MONEY_ITEM_NUMBER_FIELD1" << 135 << 30;
    QTest::newRow("text beside a date")
        << TFieldDefinitionList{id, row(QStringLiteral("MONEY_ITEM_TEXT_FIELD3"), QStringLiteral("T"), 5),
                                row(QStringLiteral("MONEY_ITEM_DATE_FIELD1"), QStringLiteral("D"), 6), note}
        << 738 << "QXDBEdit_MONEY_ITEM_TEXT_FIELD3" << 135 << 50;
    // With the name beside the id in slot 2, the id shrinks to 135 and the name widens to 537.
    QTest::newRow("name in slot 2") << TFieldDefinitionList{id, row(QStringLiteral("MONEY_ITEM_NAME"), QStringLiteral("T"), 2), note}
                                    << 135 << "QXDBEdit_MONEY_ITEM_NAME" << 537 << 30;
    QTest::newRow("unit typed has no editor")
        << TFieldDefinitionList{id, row(QStringLiteral("MONEY_ITEM_UNIT"), QStringLiteral("T"), 3), note} << 738
        << "QXDBComboEdit_MONEY_ITEM_UNIT" << 135 << 30;
}

void tst_MoneyItemFieldUnit::editorGrid()
{
    QFETCH(TFieldDefinitionList, rows);
    QFETCH(int, idWidth);
    QFETCH(QString, widened);
    QFETCH(int, widenedWidth);
    QFETCH(int, noteTop);
    // false selects the edit window's grid; the picker test below passes true.
    const TSlotLayoutDescriptor d = MoneyItemSlotDescriptor(false);
    const TSlotLayout layout = ComputeSlotLayout(d, SlotRowsFromDefinitions(rows));
    QCOMPARE(MoneyItemIdWidth(layout, d), idWidth);
    QCOMPARE(layout.Editors.value(widened).Geometry.width(), widenedWidth);
    const TSlotEditorPlacement note = layout.Editors.value(QStringLiteral("QXDBEdit_MONEY_ITEM_TEXT_NOTE"));
    QCOMPARE(note.Geometry.top(), noteTop);
    // Across every data row the note editor is 738 wide.
    QCOMPARE(note.Geometry.width(), 738);
    // The label of slot 21 sits 4 pixels below the top of its editor.
    QCOMPARE(layout.Labels.value(21).Top, noteTop + 4);
    // Only this case checks visibility: the unit editor is out of sight and label 3 is hidden.
    if (QTest::currentDataTag() == QByteArray("unit typed has no editor")) {
        QVERIFY(!layout.Editors.value(widened).InSight);
        QVERIFY(!layout.Labels.value(3).Visible);
    }
}

void tst_MoneyItemFieldUnit::pickerGridWithTheDefaultRows()
{
    const TSlotLayoutDescriptor d = MoneyItemSlotDescriptor(true);
    const TSlotLayout layout = ComputeSlotLayout(d, SlotRowsFromDefinitions(MoneyItemDefaultDefinitions()));
    // The picker grid puts the unit and the sell price beside the id on the first 20-pixel line,
    // and the note across the second line from left 59.
    QCOMPARE(MoneyItemIdWidth(layout, d), 315);
    QCOMPARE(layout.Editors.value(QStringLiteral("QXDBComboEdit_MONEY_ITEM_UNIT")).Geometry, QRect(429, 4, 130, 20));
    QCOMPARE(layout.Editors.value(QStringLiteral("QXDBComboEdit_MONEY_ITEM_SELL_PRICE")).Geometry, QRect(614, 4, 130, 20));
    QCOMPARE(layout.Editors.value(QStringLiteral("QXDBEdit_MONEY_ITEM_TEXT_NOTE")).Geometry, QRect(59, 24, 685, 20));
}

void tst_MoneyItemFieldUnit::columns_data()
{
    QTest::addColumn<bool>("costRight");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("footers");
    QTest::newRow("without the management right")
        << false << QStringList({"MONEY_TYPE_NAME", "MONEY_ITEM_ID", "MONEY_ITEM_UNIT", "MONEY_ITEM_SELL_PRICE", "MONEY_ITEM_TEXT_NOTE",
                                 "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        << QStringList({"合计", "@Count", "", "@Sum", "", "", "", "", ""});
    QTest::newRow("with the management right")
        << true << QStringList({"MONEY_TYPE_NAME", "MONEY_ITEM_ID", "MONEY_ITEM_UNIT", "MONEY_ITEM_COST_PRICE", "MONEY_ITEM_SELL_PRICE",
                                "MONEY_ITEM_TEXT_NOTE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        << QStringList({"合计", "@Count", "", "@Sum", "", "", "", "", "", ""});
}

void tst_MoneyItemFieldUnit::columns()
{
    QFETCH(bool, costRight);
    QFETCH(QStringList, names);
    QFETCH(QStringList, footers);
    // Process settings are reset first, so terms and captions come only from setChargeTerms.
    ResetProcessSettings();
    setChargeTerms();
    TFieldDefinitionList rows = MoneyItemDefaultDefinitions();
    // The first default row is marked as the order field, so the sort built below holds
    // MONEY_ITEM_ID alone.
    rows[0].OrderType = QStringLiteral("是");
    const TMoneyItemColumns c = BuildMoneyItemColumns(rows, costRight);
    QStringList gotNames, gotFooters;
    for (const TFieldsData &f : c.Columns) {
        gotNames << f.FieldName;
        gotFooters << f.FooterKind;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotFooters, footers);
    // The category column takes its caption from the category term.
    QCOMPARE(c.Columns[0].Caption, QStringLiteral("收费类别"));
    // The unit is no find field; the cost price takes the sell price's find kind.
    QVERIFY(c.Columns[2].FindKind.isEmpty());
    // With the right, the cost price is inserted at index 3, before the sell price, which is
    // captioned 价格. The @Sum footer then falls on the cost price.
    if (costRight) {
        QCOMPARE(c.Columns[3].Caption, QStringLiteral("成本价格"));
        QCOMPARE(c.Columns[3].FindKind, QStringLiteral("T"));
        QCOMPARE(c.Columns[4].Caption, QStringLiteral("价格"));
    }
    QCOMPARE(c.Sort.FieldNames, QStringList{Id});
    // Building the columns also records the item term as the caption of MONEY_ITEM_ID.
    QCOMPARE(FieldCaptions.value(Id), QStringLiteral("收费项目"));

    // Without rows (a failed seeding) the fallback columns stand, with the hidden keys.
    const TMoneyItemColumns fallback = BuildMoneyItemColumns({}, costRight);
    // An empty list gives ten fallback columns with this right or without it; the last is hidden
    // and there is no sort.
    QCOMPARE(fallback.Columns.size(), 10);
    QCOMPARE(fallback.Columns[1].Caption, QStringLiteral("费用编号"));
    QVERIFY(!fallback.Columns[9].Shown);
    QVERIFY(fallback.Sort.Captions.isEmpty());
}

void tst_MoneyItemFieldUnit::statement_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("ids");
    // Filter 0 means none, 1 code, 2 name. Level 0 covers every category and level 1 only category
    // 001. Ids and names contain a quote, an underscore and a percent sign, each of which must
    // match literally.
    QTest::newRow("all") << 0 << "" << 0 << QStringList({"A'1", "B_2", "C%3", "D4"});
    QTest::newRow("category") << 0 << "" << 1 << QStringList({"A'1", "B_2"});
    QTest::newRow("code with quote") << 1 << "A'1" << 0 << QStringList{"A'1"};
    // Only C%3 matches %, so % is not treated as a wildcard. Likewise _ matches B_2 alone.
    QTest::newRow("name percent literal") << 2 << "%" << 0 << QStringList{"C%3"};
    QTest::newRow("name underscore literal in category") << 2 << "_" << 1 << QStringList{"B_2"};
    QTest::newRow("name quote") << 2 << "'" << 0 << QStringList{"A'1"};
}

void tst_MoneyItemFieldUnit::statement()
{
    QFETCH(int, filter);
    QFETCH(QString, text);
    QFETCH(int, level);
    QFETCH(QStringList, ids);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyType("002", "G001", "住院", 2);
    addMoneyItem("E1", "001", "A'1", "甲'");
    addMoneyItem("E2", "001", "B_2", "乙_");
    addMoneyItem("E3", "002", "C%3", "丙%");
    addMoneyItem("E4", "002", "D4", "丁");
    // The item condition picked by filter; it is left empty for 0.
    const TMoneyItemCondition condition = filter == 1   ? MoneyItemCodeCondition(text)
                                          : filter == 2 ? MoneyItemNameCondition(text)
                                                        : TMoneyItemCondition{};
    const TMoneyItemCondition s =
        MoneyItemStatement(condition, MoneyTypeCodeCondition(QStringLiteral("001"), level, QString()), MoneyItemDefaultOrder);
    // The typed text reaches the query only through the bound values in s.Params.
    QSqlQuery q = OpenSql(QXDatabaseName, s.Sql, s.Params);
    QStringList got;
    while (q.next())
        got << q.value(QStringLiteral("MONEY_ITEM_ID")).toString();
    QCOMPARE(got, ids);
}

QTEST_MAIN(tst_MoneyItemFieldUnit)
#include "tst_MoneyItemFieldUnit.moc"
