// Definition rows: seeding, replacing and clearing a slot, and the column builders.
#include "FieldDefinitionUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QtTest>

namespace {
// Builds a definition row carrying only what the repository tests read: FieldWidth keeps its
// default, the sort flag defaults to empty (no sort offer) and DisplayWidth to 10.
TFieldDefinition def(const QString &name, const QString &caption, const QString &type, const QString &find,
                     int order, const QString &sort = QString(), int displayWidth = 10)
{
    TFieldDefinition r;
    r.FieldName = name;
    r.DisplayName = caption;
    r.FieldType = type;
    r.DisplayWidth = displayWidth;
    r.FindType = find;
    r.OrderType = sort;
    r.FieldOrder = order;
    return r;
}

// Six employee defaults that later tests depend on: fixed slots 1 and 2, a pick-list ("DT") text
// field at 3, slot 4 left empty, a Float column at 11 and the note stored at order 22 with width
// 80. Only the ID, the name and the Float column carry the sort flag "是".
TFieldDefinitionList employeeRows()
{
    return {def("EMPLOYEE_ID", "员工编号", "String", "T", 1, "是"),
            def("EMPLOYEE_NAME", "员工姓名", "String", "T", 2, "是"),
            def("EMPLOYEE_TEXT_FIELD1", "性别", "String", "DT", 3),
            def("EMPLOYEE_TEXT_FIELD2", "身份证号", "String", "T", 5),
            def("EMPLOYEE_NUMBER_FIELD1", "养老保险", "Float", "T", 11, "是"),
            def("EMPLOYEE_TEXT_NOTE", "备注", "String", "T", 22, QString(), 80)};
}
} // namespace

// Every test runs against the environment that init creates and cleanup drops, so the database
// starts empty each time. The tests that seed, replace or clear therefore never see each other's
// rows.
class tst_FieldDefinitionUnit : public QObject
{
    Q_OBJECT
private slots:
    void init() { env = std::make_unique<TQXTestEnvironment>(); }
    void cleanup() { env.reset(); }
    void seedsOnlyAnEmptyTable();
    void loadsInSlotOrder();
    void replaceSlot_data();
    void replaceSlot();
    void replaceFailingMidwayKeepsTable();
    void replaceMovesFieldAndKeepsCaption();
    void clearSlot();
    void builders();

private:
    std::unique_ptr<TQXTestEnvironment> env;
    // Shared by every test and tied to the employee family. Its rows live in the environment's
    // database, so seedsOnlyAnEmptyTable can expect IsEmpty even when another test has seeded
    // before it.
    TFieldDefinitionRepository repo{TFieldFamily::Employee};
};

// SeedDefaults succeeds only while the table holds no rows at all, and writes either the whole
// list or nothing.
void tst_FieldDefinitionUnit::seedsOnlyAnEmptyTable()
{
    QVERIFY(repo.IsEmpty());
    QVERIFY(repo.SeedDefaults(employeeRows()));
    QCOMPARE(repo.Load().size(), 6);
    // A table left with only its note row is not empty: no second seeding.
    for (int slot = 3; slot <= 20; ++slot)
        QVERIFY(repo.ClearSlot(slot).Ok);
    // Raw SQL is needed for orders 1 and 2 because ClearSlot refuses the fixed slots (see
    // clearSlot). The note sits at 22, outside the cleared range 3..20, so exactly one row
    // survives.
    QVERIFY(ExecSql(QXDatabaseName, "DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER IN (1, 2)"));
    QCOMPARE(repo.Load().size(), 1);
    QVERIFY(!repo.SeedDefaults(employeeRows()));
    QCOMPARE(repo.Load().size(), 1);
    // An unknown field among the defaults writes nothing at all.
    TFieldDefinitionRepository detail(TFieldFamily::SellDetail);
    QVERIFY_THROWS_EXCEPTION(EQXException,
                             detail.SeedDefaults({def("SELL_NOTE", "备注", "String", "T", 21),
                                                  def("X; DROP TABLE Y", "坏", "String", "T", 3)}));
    QVERIFY(detail.IsEmpty());
}

// Seeding the defaults in reverse shows that Load orders rows by slot, not by insertion order. The
// first loaded row must equal the first default in every field.
void tst_FieldDefinitionUnit::loadsInSlotOrder()
{
    TFieldDefinitionList rows = employeeRows();
    std::reverse(rows.begin(), rows.end());
    repo.SeedDefaults(rows);
    const TFieldDefinitionList loaded = repo.Load();
    QStringList names;
    for (const auto &r : loaded)
        names << r.FieldName;
    QCOMPARE(names, QStringList({"EMPLOYEE_ID", "EMPLOYEE_NAME", "EMPLOYEE_TEXT_FIELD1", "EMPLOYEE_TEXT_FIELD2",
                                 "EMPLOYEE_NUMBER_FIELD1", "EMPLOYEE_TEXT_NOTE"}));
    QCOMPARE(loaded.first(), employeeRows().first());
    // A row written behind the designers' back with a name that is no column never reaches a reader.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_ORDER) VALUES (?, 4)",
                    {"1; DROP TABLE QX_EMPLOYEE_TABLE"}));
    QCOMPARE(repo.Load().size(), loaded.size());
}

// Each row replaces one slot over the six employee defaults. The expected message is either empty
// (accepted) or the exact refusal text.
void tst_FieldDefinitionUnit::replaceSlot_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("message"); // '' = accepted

    QTest::newRow("caption only, in place") << 3 << "EMPLOYEE_TEXT_FIELD1" << "性別" << "T" << "";
    // A slot's own caption may be reused by the new field in that slot. Duplicates count only
    // against other rows, as the next two rows show.
    QTest::newRow("another field, same caption") << 3 << "EMPLOYEE_TEXT_FIELD7" << "性别" << "DT" << "";
    QTest::newRow("empty slot") << 7 << "EMPLOYEE_DATE_FIELD3" << "入职日期" << "D" << "";
    QTest::newRow("duplicate caption") << 7 << "EMPLOYEE_TEXT_FIELD8" << "身份证号" << "T" << "字段名称重复";
    QTest::newRow("duplicate caption over another field") << 3 << "EMPLOYEE_TEXT_FIELD8" << "员工姓名" << "T"
                                                          << "字段名称重复";
    // EMPLOYEE_TEXT_FIELD2 already sits at slot 5, so the refusal names that row's caption.
    QTest::newRow("field in another slot") << 7 << "EMPLOYEE_TEXT_FIELD2" << "证号" << "T"
                                           << "该字段已被定义为：身份证号\r\n不能重复定义";
    QTest::newRow("fixed slot, other field") << 1 << "EMPLOYEE_TEXT_FIELD9" << "编号" << "T"
                                             << "该字段是关键字段,必须输入字段名称";
    // A caption of one space counts as empty, and slot 21 is fixed, so it is refused like a
    // cleared key field.
    QTest::newRow("fixed slot, empty caption") << 21 << "EMPLOYEE_TEXT_NOTE" << " " << "T"
                                               << "该字段是关键字段,必须输入字段名称";
    QTest::newRow("fixed field in a free slot") << 7 << "EMPLOYEE_NAME" << "姓名2" << "T"
                                                << "该字段是关键字段,必须输入字段名称";
    // Neither this name nor a stored column of another family is a column of the employee family,
    // so both get the field-type error.
    QTest::newRow("unknown field") << 7 << "EMPLOYEE_NAME'--" << "坏" << "T" << "字段类别错误";
    QTest::newRow("stored column of another family") << 7 << "BILL_TEXT_FIELD1" << "坏" << "T" << "字段类别错误";
    QTest::newRow("no input kind") << 7 << "EMPLOYEE_TEXT_FIELD8" << "新字段" << "X" << "必须选择输入方式";
    // The note is stored at order 22, yet 22 is out of range as a target slot. Only the generic
    // save error is returned.
    QTest::newRow("slot out of range") << 22 << "EMPLOYEE_TEXT_FIELD8" << "新字段" << "T" << "设置保存错误";
}

// A refusal must leave Load identical to the earlier snapshot. On success, the "ignored" type and
// order 0 passed in are replaced. Type and width come from FieldChoice for the field and the order
// comes from the slot. Example: "empty slot" puts EMPLOYEE_DATE_FIELD3 at 7, and the row count
// grows from six to seven. A slot that already had a row keeps the count.
void tst_FieldDefinitionUnit::replaceSlot()
{
    QFETCH(int, slot);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, find);
    QFETCH(QString, message);
    repo.SeedDefaults(employeeRows());
    const TFieldDefinitionList before = repo.Load();
    TFieldDefinition old;
    const bool hadOld = repo.SlotRow(slot, old);

    const TFieldWriteResult r = repo.ReplaceSlot(slot, def(field, caption, "ignored", find, 0, "是"));
    QCOMPARE(r.Message, message);
    QCOMPARE(r.Ok, message.isEmpty());
    if (!r.Ok) {
        QCOMPARE(repo.Load(), before);
        return;
    }
    TFieldDefinition now;
    QVERIFY(repo.SlotRow(slot, now));
    QCOMPARE(now.FieldName, field);
    QCOMPARE(now.DisplayName, caption);
    QCOMPARE(now.FindType, find);
    QCOMPARE(now.FieldOrder, slot);
    TFieldChoice choice;
    QVERIFY(FieldChoice(TFieldFamily::Employee, field, choice));
    QCOMPARE(now.FieldType, choice.FieldType);
    QCOMPARE(now.FieldWidth, choice.FieldWidth);
    QCOMPARE(repo.Load().size(), before.size() + (hadOld ? 0 : 1));
}

// The trigger aborts only the insert of FIELD9. By then the old row of slot 3 has already been
// deleted, so the repository has to undo the delete, report the generic save error and leave no
// transaction open.
void tst_FieldDefinitionUnit::replaceFailingMidwayKeepsTable()
{
    repo.SeedDefaults(employeeRows());
    const TFieldDefinitionList before = repo.Load();
    // The insert of the new row fails after the slot's old row was deleted.
    QVERIFY(ExecSql(QXDatabaseName,
                    "CREATE TRIGGER fail_insert BEFORE INSERT ON SYS_EMPLOYEE_FIELD_TABLE "
                    "WHEN NEW.FIELD_NAME = 'EMPLOYEE_TEXT_FIELD9' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const TFieldWriteResult r =
        repo.ReplaceSlot(3, def("EMPLOYEE_TEXT_FIELD9", "籍贯", "String", "T", 3));
    QVERIFY(!r.Ok);
    QCOMPARE(r.Message, QString("设置保存错误"));
    QCOMPARE(repo.Load(), before);
    QVERIFY(!InQXTransaction());
}

// Replacing a slot with a field held elsewhere is refused until that other slot is cleared.
// Captions are checked against one family's table only.
void tst_FieldDefinitionUnit::replaceMovesFieldAndKeepsCaption()
{
    repo.SeedDefaults(employeeRows());
    // Slot 5's field can go to slot 7 only once slot 5 is cleared.
    QVERIFY(!repo.ReplaceSlot(7, def("EMPLOYEE_TEXT_FIELD2", "身份证号", "", "T", 0)).Ok);
    QVERIFY(repo.ClearSlot(5).Ok);
    QVERIFY(repo.ReplaceSlot(7, def("EMPLOYEE_TEXT_FIELD2", "身份证号", "", "T", 0)).Ok);
    TFieldDefinition r;
    QVERIFY(!repo.SlotRow(5, r));
    QVERIFY(repo.SlotRow(7, r));
    // The same caption in another table is allowed.
    TFieldDefinitionRepository item(TFieldFamily::MoneyItem);
    QVERIFY(item.ReplaceSlot(3, def("MONEY_ITEM_TEXT_FIELD1", "身份证号", "", "T", 0)).Ok);
    // The note row stored at 22 is found by name and rewritten at 21.
    QVERIFY(repo.ReplaceSlot(21, def("EMPLOYEE_TEXT_NOTE", "说明", "", "T", 0)).Ok);
    QVERIFY(repo.SlotRow(21, r));
    QCOMPARE(r.DisplayName, QString("说明"));
    QCOMPARE(r.FieldOrder, 21);
}

// ClearSlot refuses fixed slot 1 with the key-field message. Slot 4 was never seeded, yet clearing
// it is still Ok. Only clearing slot 3 removes a row, so six rows become five.
void tst_FieldDefinitionUnit::clearSlot()
{
    repo.SeedDefaults(employeeRows());
    QCOMPARE(repo.ClearSlot(1).Message, QString("该字段是关键字段,必须输入字段名称"));
    QVERIFY(repo.ClearSlot(4).Ok); // already empty
    QVERIFY(repo.ClearSlot(3).Ok);
    QCOMPARE(repo.Load().size(), 5);
}

// Each column keeps its row's order. The footer map sets the footers of the ID and the name. The
// Float column gets data kind "N" and a "@Sum" footer without any map entry, and the note keeps
// width 80.
void tst_FieldDefinitionUnit::builders()
{
    const TFieldDefinitionList rows = employeeRows();
    TFieldsDataArray columns;
    AppendColumnSettings(columns, rows, {{"EMPLOYEE_ID", "合计:"}, {"EMPLOYEE_NAME", "@Count"}});
    QCOMPARE(columns.size(), 6);
    QCOMPARE(columns[0].FooterKind, QString("合计:"));
    QCOMPARE(columns[1].FooterKind, QString("@Count"));
    QCOMPARE(columns[2].FooterKind, QString());
    QCOMPARE(columns[2].FindKind, QString("DT"));
    QCOMPARE(columns[4].DataKind, QString("N"));
    QCOMPARE(columns[4].FooterKind, QString("@Sum"));
    QCOMPARE(columns[5].DisplayWidth, 80);

    // The given offers come first, then the captions of rows flagged "是" in slot order: the ID,
    // the name and the Float column at 11.
    const TFieldSortOffers sort = BuildSortOffers(rows, {{"排列序号"}, {"EMPLOYEE_ORDER_ID,EMPLOYEE_ID"}});
    QCOMPARE(sort.Captions, QStringList({"排列序号", "员工编号", "员工姓名", "养老保险"}));
    QCOMPARE(sort.FieldNames.last(), QString("EMPLOYEE_NUMBER_FIELD1"));

    QCOMPARE(BuildPrintFields(rows).at(2).Caption, QString("性别"));

    // UpdateFieldCaptions writes into the global FieldCaptions only for names it knows as caption
    // columns. The unknown name is left out.
    UpdateFieldCaptions({def("MONEY_ITEM_ID", "项目编号", "String", "T", 1),
                         def("NOT_A_CAPTION_COLUMN", "x", "String", "T", 2)});
    QCOMPARE(FieldCaptions.value("MONEY_ITEM_ID"), QString("项目编号"));
    QVERIFY(!FieldCaptions.contains("NOT_A_CAPTION_COLUMN"));
}

QTEST_MAIN(tst_FieldDefinitionUnit)
#include "tst_FieldDefinitionUnit.moc"
