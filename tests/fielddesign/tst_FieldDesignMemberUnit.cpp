// The designer family without widgets: the chooser's presets and input-kind rule, its save steps against the
// definition tables, and the preview placement of each member.
#include "FieldDesignMemberUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QtTest>

Q_DECLARE_METATYPE(TFieldFamily)

namespace {

// Fills the type and widths from the first family whose FieldChoice knows the name, trying the
// four families in order. A name no family knows keeps default-constructed type and widths.
TFieldDefinition def(const QString &name, const QString &caption, const QString &find, int order,
                     const QString &sort = QString())
{
    TFieldDefinition r;
    r.FieldName = name;
    r.DisplayName = caption;
    r.FindType = find;
    r.OrderType = sort;
    r.FieldOrder = order;
    TFieldChoice c;
    for (TFieldFamily f : {TFieldFamily::Employee, TFieldFamily::MoneyItem, TFieldFamily::SellMaster,
                           TFieldFamily::SellDetail})
        if (FieldChoice(f, name, c))
            break;
    r.FieldType = c.FieldType;
    r.FieldWidth = c.FieldWidth;
    r.DisplayWidth = c.DisplayWidth;
    return r;
}

// Default rows per family. The employee note is stored at 22, while the other three families keep
// their notes at 21, and the employee table leaves slot 4 empty. Families outside the switch get
// an empty list.
TFieldDefinitionList seedRows(TFieldFamily family)
{
    switch (family) {
    case TFieldFamily::Employee:
        return {def("EMPLOYEE_ID", "员工编号", "T", 1, "是"), def("EMPLOYEE_NAME", "员工姓名", "T", 2),
                def("EMPLOYEE_TEXT_FIELD1", "性别", "DT", 3), def("EMPLOYEE_TEXT_FIELD2", "身份证号", "T", 5),
                def("EMPLOYEE_TEXT_NOTE", "备注", "T", 22)};
    case TFieldFamily::MoneyItem:
        return {def("MONEY_ITEM_ID", "收费编号", "T", 1), def("MONEY_ITEM_NAME", "收费名称", "T", 2),
                def("MONEY_ITEM_UNIT", "单位", "DT", 3), def("MONEY_ITEM_SELL_PRICE", "价格", "T", 4),
                def("MONEY_ITEM_TEXT_NOTE", "备注", "T", 21)};
    case TFieldFamily::SellMaster:
        return {def("BILL_ID", "单据编号", "T", 1), def("BILL_DATE", "单据日期", "D", 2),
                def("BILL_SELL_MONEY", "金额", "T", 3), def("BILL_TEXT_NOTE", "备注", "T", 21)};
    case TFieldFamily::SellDetail:
        return {def("MONEY_ITEM_ID", "编号", "T", 1), def("MONEY_ITEM_NAME", "名称", "DT", 2),
                def("MONEY_ITEM_UNIT", "单位", "T", 3), def("SELL_NOTE", "备注", "T", 21)};
    }
    return {};
}

// Chooser input as a user leaves it. By default the input kind is direct, the column list is
// enabled and the sort box is unchecked.
TChooserInput input(const QString &caption, const QString &list, const QString &kind = DirectInputText,
                    bool listEnabled = true, bool sort = false)
{
    TChooserInput i;
    i.Caption = caption;
    i.ListText = list;
    i.KindText = kind;
    i.ListEnabled = listEnabled;
    i.SortChecked = sort;
    return i;
}

} // namespace

// Checks the designer's rules without widgets. init gives each test a fresh database, so each
// seeds what it needs.
class tst_FieldDesignMemberUnit : public QObject
{
    Q_OBJECT
private slots:
    void init() { env = std::make_unique<TQXTestEnvironment>(); }
    void cleanup() { env.reset(); }
    void chooserAtShow_data();
    void chooserAtShow();
    void inputKindRule_data();
    void inputKindRule();
    void save_data();
    void save();
    void clearingAndFixedSlots();
    void previewBillLines();
    void previewBillHeader();
    void previewEmployee();
    void previewMoneyItem();

private:
    std::unique_ptr<TQXTestEnvironment> env;
};

// For a stored field and find type, the chooser opens with a list index (-1 when the slot is
// empty), list and kind boxes that may be locked, and a pick-list flag. Example: the header's bill
// number opens at index 0 with both the list and the kind box disabled.
void tst_FieldDesignMemberUnit::chooserAtShow_data()
{
    QTest::addColumn<TFieldFamily>("family");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("listEnabled");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("kindEnabled");
    const auto D = TFieldFamily::SellDetail, M = TFieldFamily::SellMaster, E = TFieldFamily::Employee,
               I = TFieldFamily::MoneyItem;
    QTest::newRow("lines: unit locked typed") << D << "MONEY_ITEM_UNIT" << "DT" << 3 << true << false << false;
    QTest::newRow("lines: item number locked typed") << D << "MONEY_ITEM_ID" << "DT" << 1 << true << false << false;
    QTest::newRow("lines: name locked pick list") << D << "MONEY_ITEM_NAME" << "T" << 2 << true << true << false;
    QTest::newRow("lines: note list locked") << D << "SELL_NOTE" << "DT" << 9 << false << true << true;
    QTest::newRow("lines: empty slot") << D << "" << "" << -1 << true << false << true;
    QTest::newRow("header: handler") << M << "BILL_EMPLOYEE_NAME" << "T" << 7 << true << true << false;
    QTest::newRow("header: bill number") << M << "BILL_ID" << "T" << 0 << false << false << false;
    QTest::newRow("header: text free") << M << "BILL_TEXT_FIELD5" << "DT" << 13 << true << true << true;
    QTest::newRow("employee: date") << E << "EMPLOYEE_DATE_FIELD2" << "D" << 13 << true << true << false;
    QTest::newRow("employee: number free") << E << "EMPLOYEE_NUMBER_FIELD2" << "T" << 17 << true << false << true;
    QTest::newRow("employee: name fixed") << E << "EMPLOYEE_NAME" << "T" << 23 << false << false << false;
    QTest::newRow("items: unit") << I << "MONEY_ITEM_UNIT" << "T" << 12 << true << true << false;
    QTest::newRow("items: text") << I << "MONEY_ITEM_TEXT_FIELD5" << "DT" << 4 << true << true << true;
    QTest::newRow("items: note fixed") << I << "MONEY_ITEM_TEXT_NOTE" << "DT" << 14 << false << false << false;
}

void tst_FieldDesignMemberUnit::chooserAtShow()
{
    QFETCH(TFieldFamily, family);
    QFETCH(QString, field);
    QFETCH(QString, find);
    // ChooserStateAtShow reads only the member for the family, the stored field name and the find
    // type. The database plays no part, so no seeding is needed.
    const TChooserState s = ChooserStateAtShow(FieldDesignMember(family), field, find);
    QTEST(s.ListIndex, "index");
    QTEST(s.ListEnabled, "listEnabled");
    QTEST(s.Select, "select");
    QTEST(s.KindEnabled, "kindEnabled");
}

// Picking a list entry either forces the pick-list flag and locks the kind box, or keeps the
// previous flag and leaves the box enabled. "before" is that previous flag.
void tst_FieldDesignMemberUnit::inputKindRule_data()
{
    QTest::addColumn<TFieldFamily>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("enabled");
    const auto D = TFieldFamily::SellDetail, M = TFieldFamily::SellMaster, E = TFieldFamily::Employee,
               I = TFieldFamily::MoneyItem;
    QTest::newRow("lines: unit picks") << D << "单位字段" << false << true << false;
    // Free texts such as the line number keep the prior flag (true here) and stay editable. The
    // line serial forces typed input and locks the box even though it started as true.
    QTest::newRow("lines: number stays free") << D << "编号字段" << true << true << true;
    QTest::newRow("lines: name picks") << D << "名称字段" << false << true << false;
    QTest::newRow("lines: serial typed") << D << "排列序号字段" << true << false << false;
    QTest::newRow("header: handler free") << M << "经办人员字段" << false << false << true;
    QTest::newRow("header: amount typed") << M << "已收金额字段" << true << false << false;
    QTest::newRow("header: date picks") << M << "1附加日期字段" << false << true << false;
    QTest::newRow("employee: number typed") << E << "3数据字段" << true << false << false;
    QTest::newRow("employee: text free") << E << "12字符字段" << true << true << true;
    QTest::newRow("items: name typed") << I << "名称字段" << true << false << false;
    QTest::newRow("items: unit picks") << I << "单位字段" << false << true << false;
    // Text that matches no list entry ("随便") neither forces nor locks anything, so the prior
    // pick-list flag survives.
    QTest::newRow("items: typed text keeps") << I << "随便" << true << true << true;
}

void tst_FieldDesignMemberUnit::inputKindRule()
{
    QFETCH(TFieldFamily, family);
    QFETCH(QString, text);
    QFETCH(bool, before);
    TChooserState start;
    start.Select = before;
    const TChooserState s = ChooserStateAfterChange(FieldDesignMember(family), text, start);
    QTEST(s.Select, "select");
    QTEST(s.KindEnabled, "enabled");
}

// Each row saves one chooser over the seeded family table. An empty message means saved with the
// given find type, and otherwise the exact refusal is expected.
void tst_FieldDesignMemberUnit::save_data()
{
    QTest::addColumn<TFieldFamily>("family");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // '' = saved
    QTest::addColumn<QString>("find");    // find type saved
    const auto D = TFieldFamily::SellDetail, M = TFieldFamily::SellMaster, E = TFieldFamily::Employee,
               I = TFieldFamily::MoneyItem;
    const QString sel = SelectInputText, dir = DirectInputText;
    // Number, name and note entries are tied to slots 1, 2 and 21. Offering them anywhere else is
    // refused with the message for that position.
    QTest::newRow("employee: number only first") << E << 5 << "工号" << "编号字段" << dir
                                                 << "第一个字段才能是\"编号字段\"" << "";
    QTest::newRow("employee: name only second") << E << 3 << "名字" << "名称字段" << dir
                                                << "第二个字段才能是\"名称字段\"" << "";
    QTest::newRow("employee: note only last") << E << 20 << "说明" << "备注字段" << dir
                                              << "最后一个字段才能是\"备注字段\"" << "";
    QTest::newRow("items: number only first") << I << 7 << "编号" << "编号字段" << dir
                                              << "第一个字段才能是\"编号字段\"" << "";
    QTest::newRow("items: note only last") << I << 7 << "说明" << "备注字段" << dir
                                           << "最后一个字段才能是\"备注字段\"" << "";
    QTest::newRow("no column") << E << 7 << "学历" << " " << dir << "必须选择一个字段" << "";
    // An empty kind text is neither pick list nor direct input, so the save is refused before any
    // column check.
    QTest::newRow("no input kind") << E << 7 << "学历" << "3字符字段" << "" << "必须选择输入方式" << "";
    QTest::newRow("typed text no column") << E << 7 << "学历" << "学历字段" << dir << "字段类别错误" << "";
    // The caption is trimmed before the duplicate check, so the padded copy of slot 5's caption
    // still clashes.
    QTest::newRow("caption of another row") << E << 7 << " 身份证号 " << "3字符字段" << dir << "字段名称重复" << "";
    // Eleven Chinese characters are more than the caption column holds, so the write fails and
    // only the generic save error comes back.
    QTest::newRow("caption longer than its column") << E << 7 << "一二三四五六七八九十甲" << "3字符字段" << dir
                                                    << "设置保存错误" << "";
    QTest::newRow("column in another slot") << E << 7 << "证号" << "2字符字段" << dir
                                            << "该字段已被定义为：身份证号\r\n不能重复定义" << "";
    QTest::newRow("text picked") << E << 7 << "学历" << "3字符字段" << sel << "" << "DT";
    // The find type stored does not always follow the kind box. Numbers stay "T" even when pick
    // list is chosen, dates are always "D", and the header handler and item unit always get "DT".
    QTest::newRow("number never picks") << E << 7 << "工龄" << "1数据字段" << sel << "" << "T";
    QTest::newRow("date always D") << E << 7 << "入职" << "1日期字段" << dir << "" << "D";
    QTest::newRow("lines: unit picked") << D << 3 << "单位" << "单位字段" << sel << "" << "DT";
    QTest::newRow("lines: another field, same caption") << D << 3 << "单位" << "1附加字符字段" << dir << "" << "T";
    QTest::newRow("header: handler always picks") << M << 4 << "经办人" << "经办人员字段" << dir << "" << "DT";
    QTest::newRow("items: unit always picks") << I << 3 << "计量" << "单位字段" << dir << "" << "DT";
}

// Each save is made with the sort box checked, so every accepted row must carry the flag "是". A
// refused save must leave Load equal to the earlier snapshot.
void tst_FieldDesignMemberUnit::save()
{
    QFETCH(TFieldFamily, family);
    QFETCH(int, slot);
    QFETCH(QString, caption);
    QFETCH(QString, list);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, find);
    const TFieldDefinitionRepository repo(family);
    QVERIFY(repo.SeedDefaults(seedRows(family)));
    const TFieldDefinitionList before = repo.Load();
    TFieldDefinition old;
    const bool hadOld = repo.SlotRow(slot, old);

    const TChooserSave r = SaveChooser(FieldDesignMember(family), slot, input(caption, list, kind, true, true));
    if (!message.isEmpty()) {
        QVERIFY(!r.Ok);
        QCOMPARE(r.Message, message);
        QCOMPARE(repo.Load(), before);
        return;
    }
    QVERIFY2(r.Ok, qPrintable(r.Message));
    TFieldDefinition now;
    QVERIFY(repo.SlotRow(slot, now));
    // The row reported back in Saved must be exactly the row read from the table, not just the
    // same field.
    QCOMPARE(now, r.Saved);
    QCOMPARE(now.DisplayName, caption.trimmed());
    QCOMPARE(now.FindType, find);
    QCOMPARE(now.OrderType, QStringLiteral("是"));
    // The slot's previous field, when another, lost its row; nothing else changed.
    QCOMPARE(repo.Load().size(), before.size() + (hadOld ? 0 : 1));
    if (hadOld && old.FieldName != now.FieldName)
        QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT Count(*) FROM " + repo.tableName() + " WHERE FIELD_NAME = ?",
                              {old.FieldName}),
                 0.0);
}

void tst_FieldDesignMemberUnit::clearingAndFixedSlots()
{
    // The steps share one seeded employee table, so counts carry forward. Five rows are seeded,
    // the refusal keeps 5, the note is confirmed in place, and clearing slot 3 makes 4, because
    // slot 4 was already empty.
    const TFieldDesignMember &m = FieldDesignMember(TFieldFamily::Employee);
    const TFieldDefinitionRepository repo(TFieldFamily::Employee);
    repo.SeedDefaults(seedRows(TFieldFamily::Employee));

    // An empty caption at a fixed slot (its list is disabled) is refused and changes nothing.
    TChooserSave r = SaveChooser(m, 1, input("", "编号字段", DirectInputText, false));
    QCOMPARE(r.Message, QStringLiteral("该字段是关键字段,必须输入字段名称"));
    // Focus tells the window where to put the cursor after a refusal. Here that is the caption
    // edit.
    QCOMPARE(r.Focus, TChooserFocus::Caption);
    QCOMPARE(repo.Load().size(), 5);

    // The note stored at 22 is confirmed at slot 21 in place; the sort flag follows the box.
    r = SaveChooser(m, 21, input("说明", "备注字段", DirectInputText, false, false));
    QVERIFY2(r.Ok, qPrintable(r.Message));
    TFieldDefinition note;
    QVERIFY(repo.SlotRow(21, note));
    QCOMPARE(note.FieldOrder, 21);
    QCOMPARE(note.DisplayName, QStringLiteral("说明"));
    // The sort box was passed unchecked, so the stored flag becomes "否" even though the note was
    // not moved.
    QCOMPARE(note.OrderType, QStringLiteral("否"));

    // Clearing a free slot removes its row, the chooser gives back "未定义" and no field.
    r = SaveChooser(m, 3, input("  ", "1字符字段"));
    QVERIFY(r.Ok);
    QCOMPARE(r.Saved.DisplayName, QStringLiteral("未定义"));
    QVERIFY(r.Saved.FieldName.isEmpty());
    TFieldDefinition gone;
    QVERIFY(!repo.SlotRow(3, gone));
    // Clearing an empty slot is fine too.
    QVERIFY(SaveChooser(m, 4, input("", "")).Ok);
    QCOMPARE(repo.Load().size(), 4);

    // Text field 5 of the bill header is written with the 50 bytes its column holds.
    const TFieldDefinitionRepository header(TFieldFamily::SellMaster);
    header.SeedDefaults(seedRows(TFieldFamily::SellMaster));
    // Slot 9 of the header table was empty in the seed, so this save adds a row.
    r = SaveChooser(FieldDesignMember(TFieldFamily::SellMaster), 9, input("说明5", "5附加字符字段"));
    QVERIFY2(r.Ok, qPrintable(r.Message));
    TFieldDefinition five;
    QVERIFY(header.SlotRow(9, five));
    QCOMPARE(five.FieldWidth, 50);
}

// Editors are placed on a grid of four columns at x 63, 264, 466 and 668, each 135 wide and 20
// high. Rows step down 20 from y 10, so slot s sits at column (s-1)%4 and row (s-1)/4. Example:
// slot 6 gives column 1 and row 1, which is (264, 30), and slot 20 gives (668, 90). A "DT" field
// uses the QXDBComboEdit_ editor and a "T" field the QXDBEdit_ one.
void tst_FieldDesignMemberUnit::previewBillLines()
{
    TDesignerPreview p(FieldDesignMember(TFieldFamily::SellDetail));
    // An empty list places nothing, so ShowDefinitions returns false and every button reads "未定义".
    QVERIFY(!p.ShowDefinitions({}));
    QVERIFY(!p.InSight("QXDBEdit_SELL_NOTE"));
    QCOMPARE(p.ButtonCaption(21), QStringLiteral("未定义"));

    QVERIFY(p.ShowDefinitions({def("SELL_TEXT_FIELD1", "附一", "DT", 6), def("MONEY_ITEM_UNIT", "单位", "T", 3),
                               def("SELL_NOTE", "备注", "T", 9), def("SELL_NUMBER_FIELD1", "数一", "T", 22),
                               def("DETAIL_SELL_PRICE", "价格", "T", 20)}));
    QCOMPARE(p.Geometry("QXDBComboEdit_SELL_TEXT_FIELD1"), QRect(264, 30, 135, 20));
    QVERIFY(!p.InSight("QXDBEdit_SELL_TEXT_FIELD1"));
    QCOMPARE(p.ButtonCaption(6), QStringLiteral("附一"));
    // The unit typed places nothing: its button stays undefined although the row exists.
    QCOMPARE(p.ButtonCaption(3), QStringLiteral("未定义"));
    // The note goes to its line whatever its slot, spanning the four columns.
    QCOMPARE(p.Geometry("QXDBEdit_SELL_NOTE"), QRect(63, 110, 740, 20));
    QCOMPARE(p.ButtonCaption(21), QStringLiteral("备注"));
    QCOMPARE(p.ButtonCaption(9), QStringLiteral("未定义"));
    // The number is stored at order 22, beyond the grid's slots 1..20 and the note line, so it is
    // not placed.
    QVERIFY(!p.InSight("QXDBEdit_SELL_NUMBER_FIELD1"));
    QCOMPARE(p.Geometry("QXDBComboEdit_DETAIL_SELL_PRICE"), QRect(668, 90, 135, 20));
    // The price's tab order follows its slot, 20.
    QCOMPARE(p.TabOrder("QXDBComboEdit_DETAIL_SELL_PRICE"), 20);

    // Switching the text field to typed swaps its two editors at the same place.
    QVERIFY(p.Place("SELL_TEXT_FIELD1", "T", 6, "附一"));
    QCOMPARE(p.Geometry("QXDBEdit_SELL_TEXT_FIELD1"), QRect(264, 30, 135, 20));
    QVERIFY(!p.InSight("QXDBComboEdit_SELL_TEXT_FIELD1"));
    // Another field over it is placed in front.
    QVERIFY(p.Place("SELL_DATE_FIELD1", "D", 6, "日一"));
    QCOMPARE(p.FrontOrder().last(), QStringLiteral("QXDBComboEdit_SELL_DATE_FIELD1"));
    QVERIFY(p.InSight("QXDBEdit_SELL_TEXT_FIELD1"));
    QCOMPARE(p.ButtonCaption(6), QStringLiteral("日一"));
}

// The bill header always shows its three default editors, which is why only the others need
// definitions. Its note line is 738 wide, two less than the bill lines' 740.
void tst_FieldDesignMemberUnit::previewBillHeader()
{
    TDesignerPreview p(FieldDesignMember(TFieldFamily::SellMaster));
    QVERIFY(p.ShowDefinitions({def("BILL_SELL_MONEY", "金额", "T", 2), def("BILL_EMPLOYEE_NAME", "经办人", "T", 5),
                               def("BILL_TEXT_FIELD2", "附二", "DT", 7)}));
    // The three defaults come first, also without their rows.
    QCOMPARE(p.Geometry("QXDBEdit_BILL_ID"), QRect(63, 10, 135, 20));
    QCOMPARE(p.Geometry("QXDBComboEdit_BILL_DATE"), QRect(264, 10, 135, 20));
    QCOMPARE(p.Geometry("QXDBEdit_BILL_TEXT_NOTE"), QRect(63, 110, 738, 20));
    QCOMPARE(p.ButtonCaption(21), QStringLiteral("单据备注"));
    // Amounts take slots 3 to 20 only; the handler has no typed editor.
    QVERIFY(!p.InSight("QXDBEdit_BILL_SELL_MONEY"));
    // The amount stored at slot 2 is not placed there, so button 2 keeps the default date caption.
    QCOMPARE(p.ButtonCaption(2), QStringLiteral("单据日期"));
    QCOMPARE(p.ButtonCaption(5), QStringLiteral("未定义"));
    QCOMPARE(p.Geometry("QXDBComboEdit_BILL_TEXT_FIELD2"), QRect(466, 30, 135, 20));
    // A note picked from a list takes slot 21 and moves the typed one away; elsewhere it places nothing.
    QVERIFY(!p.Place("BILL_TEXT_NOTE", "DT", 20, "备注"));
    QVERIFY(p.Place("BILL_TEXT_NOTE", "DT", 21, "备注"));
    QCOMPARE(p.Geometry("QXDBComboEdit_BILL_TEXT_NOTE"), QRect(63, 110, 135, 20));
    QVERIFY(!p.InSight("QXDBEdit_BILL_TEXT_NOTE"));
}

// Before any definitions, the employee ID and note editors already stand in view.
void tst_FieldDesignMemberUnit::previewEmployee()
{
    TDesignerPreview p(FieldDesignMember(TFieldFamily::Employee));
    QVERIFY(p.InSight("QXDBEdit_EMPLOYEE_ID"));
    QVERIFY(p.InSight("QXDBEdit_EMPLOYEE_TEXT_NOTE"));
    QVERIFY(p.ShowDefinitions(seedRows(TFieldFamily::Employee)
                              << def("EMPLOYEE_DATE_FIELD1", "生日", "D", 1) << def("EMPLOYEE_NUMBER_FIELD6", "工龄", "DT", 8)));
    QCOMPARE(p.ButtonCaption(1), QStringLiteral("员工编号"));
    QCOMPARE(p.ButtonCaption(2), QStringLiteral("员工姓名"));
    // Slot 1 sits at the grid origin (63, 10), slot 3 at (466, 10) as a pick list, and slot 5
    // starts the second row at (63, 30).
    QCOMPARE(p.Geometry("QXDBEdit_EMPLOYEE_ID"), QRect(63, 10, 135, 20));
    QCOMPARE(p.Geometry("QXDBComboEdit_EMPLOYEE_TEXT_FIELD1"), QRect(466, 10, 135, 20));
    QCOMPARE(p.Geometry("QXDBEdit_EMPLOYEE_TEXT_FIELD2"), QRect(63, 30, 135, 20));
    // The note stored at 22 is shown on its line and button.
    QCOMPARE(p.Geometry("QXDBEdit_EMPLOYEE_TEXT_NOTE"), QRect(63, 109, 740, 20));
    QCOMPARE(p.TabOrder("QXDBEdit_EMPLOYEE_TEXT_NOTE"), 22);
    QCOMPARE(p.ButtonCaption(21), QStringLiteral("备注"));
    // A date at slot 1 and a number picked from a list place nothing.
    QVERIFY(!p.InSight("QXDBComboEdit_EMPLOYEE_DATE_FIELD1"));
    QVERIFY(!p.InSight("QXDBEdit_EMPLOYEE_NUMBER_FIELD6"));
    QCOMPARE(p.ButtonCaption(8), QStringLiteral("未定义"));
}

// The money item preview uses the same four-column grid. The ID, name, unit and price fill the
// first row at slots 1 to 4.
void tst_FieldDesignMemberUnit::previewMoneyItem()
{
    TDesignerPreview p(FieldDesignMember(TFieldFamily::MoneyItem));
    QVERIFY(p.ShowDefinitions(seedRows(TFieldFamily::MoneyItem) << def("MONEY_ITEM_TEXT_FIELD3", "产地", "T", 21)));
    QCOMPARE(p.ButtonCaption(1), QStringLiteral("收费编号"));
    QCOMPARE(p.Geometry("QXDBEdit_MONEY_ITEM_NAME"), QRect(264, 10, 135, 20));
    QCOMPARE(p.Geometry("QXDBComboEdit_MONEY_ITEM_UNIT"), QRect(466, 10, 135, 20));
    QCOMPARE(p.Geometry("QXDBEdit_MONEY_ITEM_SELL_PRICE"), QRect(668, 10, 135, 20));
    // Slot 21 is a place of this member: a text field there lands on the note line, in front of the note.
    QCOMPARE(p.Geometry("QXDBEdit_TEXT_FIELD3"), QRect(63, 110, 135, 20));
    QCOMPARE(p.Geometry("QXDBEdit_TEXT_NOTE"), QRect(63, 110, 740, 20));
    QCOMPARE(p.ButtonCaption(21), QStringLiteral("产地"));
    // Slot 1 is never placed.
    QVERIFY(!p.Place("MONEY_ITEM_TEXT_FIELD4", "T", 1, "四"));
    QCOMPARE(p.ButtonCaption(1), QStringLiteral("收费编号"));
}

QTEST_MAIN(tst_FieldDesignMemberUnit)
#include "tst_FieldDesignMemberUnit.moc"
