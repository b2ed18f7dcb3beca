// The designer windows driven as a user does: opened through the entry points the lists call from their 设置
// button (and registered with the application), slot buttons clicked, choosers filled and confirmed; the table,
// the buttons, the preview and the caller's stored layouts follow.
#include "AppFormsUnit.h"
#include "ColumnChooserFormUnit.h"
#include "FieldDesignerFormUnit.h"
#include "QXDatabaseUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXTestSupport.h"
#include "SlotLayoutUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

Q_DECLARE_METATYPE(TFieldFamily)

namespace {

// Looks up type and widths in one family only. The FieldChoice result is not checked, so an
// unknown name keeps default-constructed values.
TFieldDefinition def(TFieldFamily family, const QString &name, const QString &caption, const QString &find, int order)
{
    TFieldChoice c;
    FieldChoice(family, name, c);
    TFieldDefinition r;
    r.FieldName = name;
    r.DisplayName = caption;
    r.FieldType = c.FieldType;
    r.FieldWidth = c.FieldWidth;
    r.DisplayWidth = c.DisplayWidth;
    r.FindType = find;
    r.FieldOrder = order;
    return r;
}

// Five employee rows with the note at order 22 and slot 4 left empty.
void seedEmployee()
{
    const auto E = TFieldFamily::Employee;
    QVERIFY(TFieldDefinitionRepository(E).SeedDefaults(
        {def(E, "EMPLOYEE_ID", "员工编号", "T", 1), def(E, "EMPLOYEE_NAME", "员工姓名", "T", 2),
         def(E, "EMPLOYEE_TEXT_FIELD1", "性别", "DT", 3), def(E, "EMPLOYEE_TEXT_FIELD2", "身份证号", "T", 5),
         def(E, "EMPLOYEE_TEXT_NOTE", "备注", "T", 22)}));
}

// Four money item rows with the note at 21. Slot 4 is left free, where the member tests put the
// price.
void seedMoneyItem()
{
    const auto I = TFieldFamily::MoneyItem;
    QVERIFY(TFieldDefinitionRepository(I).SeedDefaults(
        {def(I, "MONEY_ITEM_ID", "收费编号", "T", 1), def(I, "MONEY_ITEM_NAME", "收费名称", "T", 2),
         def(I, "MONEY_ITEM_UNIT", "单位", "DT", 3), def(I, "MONEY_ITEM_TEXT_NOTE", "备注", "T", 21)}));
}

// Shows the dialog and waits until it is exposed, so the clicks and visibility checks that follow
// act on a mapped window. A dialog of another type, or one that never appears, gives nullptr.
TFieldDesignerForm *designerOf(QDialog *d)
{
    auto *designer = qobject_cast<TFieldDesignerForm *>(d);
    if (!designer)
        return nullptr;
    designer->show();
    // A designer that never shows is no designer to drive.
    return QTest::qWaitForWindowExposed(designer) ? designer : nullptr;
}

// Unlike designerOf, this does not wait for exposure. The chooser's checks look only at state,
// text and visibility flags.
TColumnChooserForm *chooserOf(QDialog *d)
{
    auto *chooser = qobject_cast<TColumnChooserForm *>(d);
    if (chooser)
        chooser->show();
    return chooser;
}

void pick(TQXComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    // In Qt, setCurrentIndex does not emit activated, which fires only on a user's choice. The
    // signal is emitted by hand so that the chooser's reaction to a pick (the input-kind rule)
    // runs.
    emit box->activated(i); // as the user's choice
}

// Clears the edit first, then types key by key through QXTypeText, so the edit's own length limit
// applies as it would for a user.
void typeCaption(TColumnChooserForm *c, const QString &caption)
{
    c->QXEdit1->selectAll();
    QTest::keyClick(c->QXEdit1, Qt::Key_Backspace);
    QXTypeText(c->QXEdit1, caption);
}

/// A chooser step: fill in and confirm; returns the dialog's result (0 while it stays open after a refusal).
struct TChoice
{
    QString caption;
    QString list; // '' keeps the list as shown
    QString kind; // '' keeps the input kind
};
// After 确定, a chooser that is still visible has refused the save and already shown its warning.
// Clicking 关闭 then closes it the way a user gives up, and result() reports how it ended.
int confirm(QDialog *d, const TChoice &choice)
{
    TColumnChooserForm *c = chooserOf(d);
    if (!c)
        return QDialog::Rejected;
    typeCaption(c, choice.caption);
    if (!choice.list.isEmpty())
        pick(c->QXComboBox1, choice.list);
    if (!choice.kind.isEmpty())
        c->QXComboBox2->setCurrentIndex(c->QXComboBox2->findText(choice.kind));
    QTest::mouseClick(c->Button_ok, Qt::LeftButton);
    if (c->isVisible()) // refused: the user gives up
        QTest::mouseClick(c->Button_Close, Qt::LeftButton);
    return c->result();
}

// Gives caption/find type/order/sort flag of a field's row, for example "学历/DT/7/是". The tests
// read an empty string as no row.
QString rowOf(TFieldFamily family, const QString &field)
{
    return GetSqlText(QXDatabaseName,
                      "SELECT FIELD_DISPLAY_NAME || '/' || FIELD_FIND_TYPE || '/' || FIELD_ORDER || '/' || "
                      "IFNULL(FIELD_ORDER_TYPE, '') FROM "
                          + FieldDefinitionTableName(family) + " WHERE FIELD_NAME = ?",
                      {field});
}

// Adds one stored grid layout keyed by user, window name and grid name. Only whether a row exists
// matters, so the field name and width are constants.
void addLayoutRow(const QString &table, const QString &user, const QString &form, const QString &grid)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO " + table + " (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) "
                                             "VALUES (?, ?, ?, 'F', 80)",
                    {user, form, grid}));
}

double countOf(const QString &table)
{
    return GetSqlNumber(QXDatabaseName, "SELECT Count(*) FROM " + table);
}

} // namespace

class tst_FieldDesignerFormUnit : public QObject
{
    Q_OBJECT
private slots:
    // init and cleanup pair up: init opens a valid environment as administrator, and cleanup
    // collects the dialog handlers' failures before dropping that environment.
    void init();
    void cleanup();
    void registeredWithTheApplication_data();
    void registeredWithTheApplication();
    void employeeSlotAssignedMovedCleared();
    void fixedSlotRefusalsChangeNothing_data();
    void fixedSlotRefusalsChangeNothing();
    void moneyItemChangeResetsLayouts();
    void billHeaderOverAnEmptyTable();
    void billLineChooser();
    void onlyAdministrators();

private:
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_FieldDesignerFormUnit::init()
{
    // The designers read these globals. Administrator rights are needed to open them at all (see
    // onlyAdministrators), and MoneyItemTitle feeds the item windows' titles.
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    IsAdministrator = true;
    CurrentUserID = QStringLiteral("0001");
    MoneyItemTitle = QStringLiteral("收费项目");
}

void tst_FieldDesignerFormUnit::cleanup()
{
    // The failures are read before env.reset destroys the recorder. IsAdministrator is cleared
    // before the check, so a failing check cannot leave it set for the next test.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    IsAdministrator = false;
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_FieldDesignerFormUnit::registeredWithTheApplication_data()
{
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("height");
    QTest::newRow("lines") << "SetSellDetailFieldForm" << "收费明细资料字段设置窗口" << 214;
    QTest::newRow("header") << "SetSellMasterFieldForm" << "收费单据表头字段设置窗口" << 229;
    QTest::newRow("employees") << "SetEmployeeFieldForm" << "员工资料字段设置窗口" << 230;
    QTest::newRow("items") << "SetMoneyItemFieldForm" << "服务项目字段设置窗口" << 243;
}

// Each registered name must build a TFieldDesignerForm named and titled as in the data. The width
// is 809 for all four windows, while the heights differ. Changing MoneyItemTitle before
// registering changes the item window's title.
void tst_FieldDesignerFormUnit::registeredWithTheApplication()
{
    QFETCH(QString, formName);
    MoneyItemTitle = QStringLiteral("服务项目");
    RegisterAppForms();
    const TChildFormFactory factory = ChildFormFactory(formName);
    QVERIFY(factory);
    // The factory is given no parent, so the unique_ptr owns the widget and deletes it at the end
    // of the test.
    std::unique_ptr<QWidget> w(factory(nullptr));
    auto *designer = qobject_cast<TFieldDesignerForm *>(w.get());
    QVERIFY(designer);
    QCOMPARE(designer->objectName(), formName);
    QTEST(designer->windowTitle(), "caption");
    QCOMPARE(designer->width(), 809);
    QTEST(designer->height(), "height");
    QCOMPARE(designer->SpeedButton.at(21)->text(), QStringLiteral("未定义"));
}

// Three layout rows are stored: EmployeeForm for users 0001 and 0002, and SelectEmployeeForm for
// 0002. The grid hands EmployeeForm and the layout table to the designer. After a change, every
// EmployeeForm row must go, while the other window's row stays.
void tst_FieldDesignerFormUnit::employeeSlotAssignedMovedCleared()
{
    seedEmployee();
    addLayoutRow("SYS_EMPLOYEE_DBGRID_TABLE", "0001", "EmployeeForm", "DBGrid1");
    addLayoutRow("SYS_EMPLOYEE_DBGRID_TABLE", "0002", "EmployeeForm", "DBGrid1");
    addLayoutRow("SYS_EMPLOYEE_DBGRID_TABLE", "0002", "SelectEmployeeForm", "DBGrid1");
    TQXNDBGrid grid;
    grid.setObjectName("DBGrid1");
    grid.FormName = "EmployeeForm";
    grid.LayoutTable = "SYS_EMPLOYEE_DBGRID_TABLE";

    env->dialogs().expectDialog("SetEmployeeFieldForm", [&](QDialog *dlg) {
        TFieldDesignerForm *f = designerOf(dlg);
        if (!f)
            return 0;
        // The checks sit in a void lambda that is called at once, because QVERIFY and QCOMPARE
        // return without a value on failure and cannot stand directly in a handler that returns
        // int. A failure then skips only the rest of the checks, and the designer is still closed.
        [&] {
            QVERIFY(f->DefinitionsLoaded);
            QCOMPARE(f->SpeedButton[1]->text(), QStringLiteral("员工编号"));
            QCOMPARE(f->SpeedButton[3]->text(), QStringLiteral("性别"));
            QCOMPARE(f->SpeedButton[21]->text(), QStringLiteral("备注"));
            QCOMPARE(f->PreviewEditor("QXDBComboEdit_EMPLOYEE_TEXT_FIELD1")->geometry(), QRect(466, 10, 135, 20));
            QVERIFY(f->PreviewEditor("QXDBComboEdit_EMPLOYEE_TEXT_FIELD1")->isVisible());
            QVERIFY(!f->PreviewEditor("QXDBEdit_EMPLOYEE_TEXT_FIELD1")->isVisible());
            QCOMPARE(f->PreviewEditor("QXDBEdit_EMPLOYEE_TEXT_NOTE")->geometry(), QRect(63, 109, 740, 20));
            QVERIFY(!f->FieldsChanged);

            // Assign a free column to slot 7, picked from a list.
            env->dialogs().expectDialog("SelectEmployeeFieldForm", [](QDialog *c) {
                auto *chooser = chooserOf(c);
                [&] {
                    QVERIFY(chooser);
                    QVERIFY(chooser->QXEdit1->text().isEmpty());
                    QCOMPARE(chooser->QXComboBox1->currentIndex(), -1);
                    QVERIFY(chooser->QXComboBox2->isEnabled());
                    QVERIFY(chooser->CheckBox1->isVisible());
                    // Twelve bytes at most: six Chinese characters.
                    typeCaption(chooser, "一二三四五六七");
                    QCOMPARE(chooser->QXEdit1->text(), QStringLiteral("一二三四五六"));
                    chooser->CheckBox1->setChecked(true);
                }();
                // Slot 7 falls in column 2 of the second row, so its combo editor lands at (466,
                // 30). The checked sort box gives the flag "是".
                return confirm(c, {"学历", "3字符字段", SelectInputText});
            });
            QTest::mouseClick(f->SpeedButton[7], Qt::LeftButton);
            QVERIFY(f->FieldsChanged);
            QCOMPARE(rowOf(TFieldFamily::Employee, "EMPLOYEE_TEXT_FIELD3"), QStringLiteral("学历/DT/7/是"));
            QCOMPARE(f->SpeedButton[7]->text(), QStringLiteral("学历"));
            QLineEdit *combo3 = f->PreviewEditor("QXDBComboEdit_EMPLOYEE_TEXT_FIELD3");
            QCOMPARE(combo3->geometry(), QRect(466, 30, 135, 20));
            QVERIFY(combo3->isVisible());

            // Moving it to slot 8 is refused while slot 7 holds it; the table stays as it was.
            env->dialogs().expectDialog("SelectEmployeeFieldForm",
                                        [](QDialog *c) { return confirm(c, {"学位", "3字符字段", ""}); });
            // The warning is expected before the click because the chooser shows it while its
            // handler is still running.
            env->dialogs().expectWarning("该字段已被定义为：学历\r\n不能重复定义");
            QTest::mouseClick(f->SpeedButton[8], Qt::LeftButton);
            QCOMPARE(rowOf(TFieldFamily::Employee, "EMPLOYEE_TEXT_FIELD3"), QStringLiteral("学历/DT/7/是"));
            QCOMPARE(f->SpeedButton[8]->text(), QStringLiteral("未定义"));

            // Clear slot 7: its button reads "未定义" at once, the placeholder stays until the next show.
            env->dialogs().expectDialog("SelectEmployeeFieldForm", [](QDialog *c) {
                auto *chooser = chooserOf(c);
                [&] {
                    QVERIFY(chooser);
                    QCOMPARE(chooser->QXEdit1->text(), QStringLiteral("学历"));
                    QCOMPARE(chooser->QXComboBox1->currentText(), QStringLiteral("3字符字段"));
                    QCOMPARE(chooser->QXComboBox2->currentText(), SelectInputText);
                    QVERIFY(chooser->CheckBox1->isChecked());
                }();
                return confirm(c, {"", "", ""});
            });
            QTest::mouseClick(f->SpeedButton[7], Qt::LeftButton);
            QVERIFY(rowOf(TFieldFamily::Employee, "EMPLOYEE_TEXT_FIELD3").isEmpty());
            QCOMPARE(f->SpeedButton[7]->text(), QStringLiteral("未定义"));
            // The combo editor placed for slot 7 is not removed by clearing. It hides only when
            // the field is placed again.
            QVERIFY(combo3->isVisible());

            // Now slot 8 takes it, typed this time: the plain editor stands there and the button edit goes.
            env->dialogs().expectDialog("SelectEmployeeFieldForm",
                                        [](QDialog *c) { return confirm(c, {"学历", "3字符字段", DirectInputText}); });
            QTest::mouseClick(f->SpeedButton[8], Qt::LeftButton);
            QCOMPARE(rowOf(TFieldFamily::Employee, "EMPLOYEE_TEXT_FIELD3"), QStringLiteral("学历/T/8/否"));
            QCOMPARE(f->PreviewEditor("QXDBEdit_EMPLOYEE_TEXT_FIELD3")->geometry(), QRect(668, 30, 135, 20));
            QVERIFY(!combo3->isVisible());
            QCOMPARE(f->SpeedButton[8]->text(), QStringLiteral("学历"));
        }();
        QTest::mouseClick(f->Button_Close, Qt::LeftButton);
        return f->result();
    });
    // The designer returns true here because the slots changed.
    QVERIFY(ShowEmployeeFieldDesigner(nullptr, &grid));
    QX_VERIFY_DIALOGS(*env);

    // The list's grid layouts of every user are gone; another window's stay.
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT Count(*) FROM SYS_EMPLOYEE_DBGRID_TABLE WHERE FORM_NAME = 'EmployeeForm'"),
             0.0);
    QCOMPARE(countOf("SYS_EMPLOYEE_DBGRID_TABLE"), 1.0);

    // What the list and the edit window build from the rows follows the change.
    const TFieldDefinitionList rows = TFieldDefinitionRepository(TFieldFamily::Employee).Load();
    TFieldsDataArray columns;
    AppendColumnSettings(columns, rows);
    bool found = false;
    for (const TFieldsData &c : columns)
        found = found || (c.FieldName == "EMPLOYEE_TEXT_FIELD3" && c.Caption == "学历" && c.FindKind == "T");
    QVERIFY(found);
    const TSlotLayout layout = ComputeSlotLayout(EmployeeSlotDescriptor(), SlotRowsFromDefinitions(rows));
    QCOMPARE(layout.Editors.value("QXDBEdit_EMPLOYEE_TEXT_FIELD3").Slot, 8);
    QCOMPARE(layout.Labels.at(8).Text, QStringLiteral("学历"));
}

// Each row fills a chooser that the designer must refuse with the given warning, leaving the
// family table unchanged. Slots 1 and 21 are fixed, and the number, name and note entries are tied
// to their own slots.
void tst_FieldDesignerFormUnit::fixedSlotRefusalsChangeNothing_data()
{
    QTest::addColumn<TFieldFamily>("family");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("message");
    const auto E = TFieldFamily::Employee, I = TFieldFamily::MoneyItem;
    QTest::newRow("employee: number cleared") << E << 1 << "" << "" << "该字段是关键字段,必须输入字段名称";
    QTest::newRow("employee: note cleared") << E << 21 << "" << "" << "该字段是关键字段,必须输入字段名称";
    QTest::newRow("employee: number elsewhere") << E << 5 << "工号" << "编号字段" << "第一个字段才能是\"编号字段\"";
    QTest::newRow("employee: name elsewhere") << E << 9 << "名字" << "名称字段" << "第二个字段才能是\"名称字段\"";
    QTest::newRow("employee: note elsewhere") << E << 20 << "说明" << "备注字段" << "最后一个字段才能是\"备注字段\"";
    QTest::newRow("items: number cleared") << I << 1 << "" << "" << "该字段是关键字段,必须输入字段名称";
    QTest::newRow("items: number elsewhere") << I << 7 << "编号" << "编号字段" << "第一个字段才能是\"编号字段\"";
    QTest::newRow("items: note elsewhere") << I << 7 << "说明" << "备注字段" << "最后一个字段才能是\"备注字段\"";
}

void tst_FieldDesignerFormUnit::fixedSlotRefusalsChangeNothing()
{
    QFETCH(TFieldFamily, family);
    QFETCH(int, slot);
    QFETCH(QString, caption);
    QFETCH(QString, list);
    QFETCH(QString, message);
    // Only the employee and money item tables are seeded, because the data rows use only those two
    // families.
    family == TFieldFamily::Employee ? seedEmployee() : seedMoneyItem();
    const TFieldDefinitionList before = TFieldDefinitionRepository(family).Load();
    const TFieldDesignMember &m = FieldDesignMember(family);

    env->dialogs().expectDialog(m.DesignerName, [&](QDialog *dlg) {
        TFieldDesignerForm *f = designerOf(dlg);
        if (!f)
            return 0;
        env->dialogs().expectDialog(m.ChooserName, [&](QDialog *c) {
            auto *chooser = chooserOf(c);
            // Only the fixed slots open with locked boxes. At slot 21 the employee chooser still
            // offers the note, although the row is stored at 22.
            if (chooser && (slot == 1 || slot == 21)) {
                // The fixed slot's column is locked, and so is its input kind.
                [&] {
                    QVERIFY(!chooser->QXComboBox1->isEnabled());
                    QVERIFY(!chooser->QXComboBox2->isEnabled());
                    QCOMPARE(chooser->QXComboBox1->currentText(), slot == 1 ? QStringLiteral("编号字段")
                                                                            : QStringLiteral("备注字段"));
                }();
            }
            return confirm(c, {caption, list, ""});
        });
        env->dialogs().expectWarning(message);
        const QString buttonBefore = f->SpeedButton[slot]->text();
        QTest::mouseClick(f->SpeedButton[slot], Qt::LeftButton);
        // Closed with 关闭 after the refusal: the button keeps its caption, the caller still rebuilds.
        [&] {
            QCOMPARE(f->SpeedButton[slot]->text(), buttonBefore);
            QVERIFY(f->FieldsChanged);
        }();
        QTest::mouseClick(f->Button_Close, Qt::LeftButton);
        return f->result();
    });
    // ShowFieldDesigner returns true even though every save was refused, because FieldsChanged is
    // set once a chooser has been confirmed.
    QVERIFY(ShowFieldDesigner(family));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(TFieldDefinitionRepository(family).Load(), before);
}

void tst_FieldDesignerFormUnit::moneyItemChangeResetsLayouts()
{
    seedMoneyItem();
    addLayoutRow("SYS_MONEY_ITEM_NAME_TABLE", "0001", "MoneyItemForm", "DBGrid1");
    addLayoutRow("SYS_SELECT_MONEY_ITEM_NAME_TABLE", "0002", "SelectMoneyItemForm", "DBGrid1");

    // Opened and closed without a slot: nothing to rebuild, the layouts stay.
    env->dialogs().expectDialog("SetMoneyItemFieldForm", [](QDialog *dlg) {
        TFieldDesignerForm *f = designerOf(dlg);
        if (!f)
            return 0;
        QTest::mouseClick(f->Button_Close, Qt::LeftButton);
        return f->result();
    });
    QVERIFY(!ShowMoneyItemFieldDesigner());
    QCOMPARE(countOf("SYS_MONEY_ITEM_NAME_TABLE") + countOf("SYS_SELECT_MONEY_ITEM_NAME_TABLE"), 2.0);

    // The price in a free slot: a float typed column, placed in the preview.
    env->dialogs().expectDialog("SetMoneyItemFieldForm", [&](QDialog *dlg) {
        TFieldDesignerForm *f = designerOf(dlg);
        if (!f)
            return 0;
        env->dialogs().expectDialog("SelectMoneyItemFieldForm", [](QDialog *c) {
            auto *chooser = chooserOf(c);
            [&] {
                QVERIFY(chooser);
                // Choosing the price locks the kind box at direct input, so confirm only types the
                // caption.
                pick(chooser->QXComboBox1, "价格字段");
                QVERIFY(!chooser->QXComboBox2->isEnabled());
                QCOMPARE(chooser->QXComboBox2->currentText(), DirectInputText);
            }();
            return confirm(c, {"价格", "", ""});
        });
        QTest::mouseClick(f->SpeedButton[6], Qt::LeftButton);
        [&] {
            // Slot 6 is column 1 of the second row, which gives (264, 30).
            QCOMPARE(f->PreviewEditor("QXDBEdit_MONEY_ITEM_SELL_PRICE")->geometry(), QRect(264, 30, 135, 20));
            QCOMPARE(f->SpeedButton[6]->text(), QStringLiteral("价格"));
        }();
        QTest::mouseClick(f->Button_Close, Qt::LeftButton);
        return f->result();
    });
    QVERIFY(ShowMoneyItemFieldDesigner());
    QX_VERIFY_DIALOGS(*env);
    // The stored row takes its type and widths from the column's choice, not from the chooser:
    // Float, width 0, display width 10, find type T and order 6.
    QCOMPARE(GetSqlText(QXDatabaseName,
                        "SELECT FIELD_TYPE || '/' || FIELD_WIDTH || '/' || FIELD_DISPLAY_WIDTH || '/' || FIELD_FIND_TYPE "
                        "|| '/' || FIELD_ORDER FROM SYS_MONEY_ITEM_FIELD_TABLE WHERE FIELD_NAME = 'MONEY_ITEM_SELL_PRICE'"),
             QStringLiteral("Float/0/10/T/6"));
    // The item list's and the item picker's layouts of every user are gone.
    QCOMPARE(countOf("SYS_MONEY_ITEM_NAME_TABLE") + countOf("SYS_SELECT_MONEY_ITEM_NAME_TABLE"), 0.0);
}

// No rows are seeded, so the designer opens without definitions. Only the layout row of the
// summary window exists, and saving a header slot must remove it.
void tst_FieldDesignerFormUnit::billHeaderOverAnEmptyTable()
{
    addLayoutRow("SYS_SELL_SUM_PAY_MONEY_TABLE", "0001", "SumPayMoneyForm", "DBGrid1");
    env->dialogs().expectDialog("SetSellMasterFieldForm", [&](QDialog *dlg) {
        TFieldDesignerForm *f = designerOf(dlg);
        if (!f)
            return 0;
        [&] {
            QVERIFY(!f->DefinitionsLoaded);
            for (int slot = 1; slot <= 21; ++slot)
                QCOMPARE(f->SpeedButton[slot]->text(), QStringLiteral("未定义"));
            QVERIFY(!f->PreviewEditor("QXDBEdit_BILL_ID")->isVisible());
            QVERIFY(f->Label10->isVisible());
            // With nothing loaded, the help label is shown instead of the preview.
            QVERIFY(f->Label10->text().startsWith(QStringLiteral("字符字段6")));

            // Slot 1 offers the bill number; saving it writes the row and captions the button only.
            env->dialogs().expectDialog("SelectSellMasterFieldForm", [](QDialog *c) {
                auto *chooser = chooserOf(c);
                [&] {
                    QVERIFY(chooser);
                    QCOMPARE(chooser->QXEdit1->text(), QStringLiteral("单据编号"));
                    QCOMPARE(chooser->QXComboBox1->currentText(), QStringLiteral("单据编号字段"));
                    QVERIFY(!chooser->QXComboBox1->isEnabled());
                }();
                return confirm(c, {"票号", "", ""});
            });
            QTest::mouseClick(f->SpeedButton[1], Qt::LeftButton);
            // The save captions the button but does not place the bill number editor, because the
            // preview is not rebuilt from the table during this show.
            QCOMPARE(f->SpeedButton[1]->text(), QStringLiteral("票号"));
            QVERIFY(!f->PreviewEditor("QXDBEdit_BILL_ID")->isVisible());

            // The table stays unread for this show: slot 1 offers the default again.
            env->dialogs().expectDialog("SelectSellMasterFieldForm", [](QDialog *c) {
                auto *chooser = chooserOf(c);
                [&] {
                    QVERIFY(chooser);
                    QCOMPARE(chooser->QXEdit1->text(), QStringLiteral("单据编号"));
                }();
                // The chooser is closed without saving, so the row written before is all that
                // reaches the table.
                QTest::mouseClick(chooser->Button_Close, Qt::LeftButton);
                return chooser->result();
            });
            QTest::mouseClick(f->SpeedButton[1], Qt::LeftButton);
        }();
        QTest::mouseClick(f->Button_Close, Qt::LeftButton);
        return f->result();
    });
    QVERIFY(ShowSellMasterFieldDesigner());
    QX_VERIFY_DIALOGS(*env);
    // The row keeps the typed caption at order 1, with the width 20 and display width 13 that the
    // bill number's column choice gives.
    QCOMPARE(GetSqlText(QXDatabaseName,
                        "SELECT FIELD_DISPLAY_NAME || '/' || FIELD_ORDER || '/' || FIELD_WIDTH || '/' || "
                        "FIELD_DISPLAY_WIDTH FROM SYS_SELL_MASTER_FIELD_TABLE WHERE FIELD_NAME = 'BILL_ID'"),
             QStringLiteral("票号/1/20/13"));
    QCOMPARE(countOf("SYS_SELL_SUM_PAY_MONEY_TABLE"), 0.0);
}

// The bill lines seed has a typed unit at slot 3 and the note at 21. The lines chooser has no sort
// box, so every row it saves carries the flag "否".
void tst_FieldDesignerFormUnit::billLineChooser()
{
    const auto D = TFieldFamily::SellDetail;
    QVERIFY(TFieldDefinitionRepository(D).SeedDefaults(
        {def(D, "MONEY_ITEM_ID", "编号", "T", 1), def(D, "MONEY_ITEM_UNIT", "单位", "T", 3),
         def(D, "SELL_NOTE", "备注", "T", 21)}));
    env->dialogs().expectDialog("SetSellDetailFieldForm", [&](QDialog *dlg) {
        TFieldDesignerForm *f = designerOf(dlg);
        if (!f)
            return 0;
        [&] {
            // The typed unit places nothing, so its button reads "未定义" though the row exists.
            QCOMPARE(f->SpeedButton[3]->text(), QStringLiteral("未定义"));
            QCOMPARE(f->PreviewEditor("QXDBEdit_SELL_NOTE")->geometry(), QRect(63, 110, 740, 20));

            env->dialogs().expectDialog("SelectSellDetailFieldForm", [](QDialog *c) {
                auto *chooser = chooserOf(c);
                [&] {
                    QVERIFY(chooser);
                    QVERIFY(!chooser->CheckBox1->isVisible());
                    QCOMPARE(chooser->QXEdit1->text(), QStringLiteral("单位"));
                    QCOMPARE(chooser->QXComboBox2->currentText(), DirectInputText);
                    QVERIFY(!chooser->QXComboBox2->isEnabled());
                    // Picking the unit again switches to a pick list; Esc runs 确定 with all its checks.
                    pick(chooser->QXComboBox1, "单位字段");
                    QCOMPARE(chooser->QXComboBox2->currentText(), SelectInputText);
                    QTest::keyClick(chooser, Qt::Key_Escape);
                }();
                return chooser->result();
            });
            QTest::mouseClick(f->SpeedButton[3], Qt::LeftButton);
            QCOMPARE(rowOf(D, "MONEY_ITEM_UNIT"), QStringLiteral("单位/DT/3/否"));
            // Saved as a pick list, the unit is placed at slot 3's cell (466, 10) and its button
            // takes the caption.
            QCOMPARE(f->PreviewEditor("QXDBEdit_MONEY_ITEM_UNIT")->geometry(), QRect(466, 10, 135, 20));
            QCOMPARE(f->SpeedButton[3]->text(), QStringLiteral("单位"));
        }();
        QTest::mouseClick(f->Button_Close, Qt::LeftButton);
        return f->result();
    });
    QVERIFY(ShowSellDetailFieldDesigner());
    QX_VERIFY_DIALOGS(*env);
}

// Without administrator rights the designer refuses with a warning before any window opens, and
// reports no change.
void tst_FieldDesignerFormUnit::onlyAdministrators()
{
    seedEmployee();
    IsAdministrator = false;
    env->dialogs().expectWarning("只有系统管理员才能设置");
    QVERIFY(!ShowEmployeeFieldDesigner());
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_FieldDesignerFormUnit)
#include "tst_FieldDesignerFormUnit.moc"
