// The charge-item picker as the bill windows use it: kept between uses, narrowed by a code or part of a name
// (quotes and wildcards matched as typed), by the tree and by the find window, and returning the current item.
#include "CatalogueTestSupport.h"
#include "FindFormDialogUnit.h"
#include "MoneyItemFieldUnit.h"
#include "QX3DLABELUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "SelectMoneyItemFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// The user id that init makes current and that grantItems enrols, so the rights row it writes
// belongs to the logged-in user.
const QString User = QStringLiteral("A01");

// Enrols the user and gives one rights row with add and browse rights; currencyRight is '是' only
// in costPriceOnlyWithManagementRight, which expects the cost price to show, and '否' everywhere
// else.
void grantItems(const QString &currencyRight)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')", {User}));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, CURRENCY_RIGHT) "
                    "VALUES (?, 2, 2, '是', '是', ?)",
                    {User, currencyRight}));
}

// Matches rows by record id, not by code: "E3" changes the item shown as B02, and "E1" changes
// A01, as seeded in init.
void setPrices(const QString &recordId, double cost, double sell, const QString &unit)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "UPDATE QX_MONEY_ITEM_TABLE SET MONEY_ITEM_COST_PRICE = ?, MONEY_ITEM_SELL_PRICE = ?, MONEY_ITEM_UNIT = ? "
                    "WHERE MONEY_ITEM_RECORD_ID = ?",
                    {cost, sell, unit, recordId}));
}

// Reads the MONEY_ITEM_ID of every row in query order, so comparisons also check the sort order;
// an inactive query gives an empty list, the same as a query with no rows.
QStringList shownIds(TSelectMoneyItemForm *picker)
{
    QStringList l;
    TQXQuery *q = picker->Query;
    if (!q->Active())
        return l;
    for (int row = 0; row < q->RecordCount(); ++row)
        l << q->TextAt(row, q->FieldByName(QStringLiteral("MONEY_ITEM_ID")));
    return l;
}

// Keeps the query's field order and skips hidden fields, so a comparison checks both which columns
// show and where they stand.
QStringList visibleColumns(TQXQuery *q)
{
    QStringList l;
    for (int i = 0; i < q->FieldCount(); ++i)
        if (q->Fields(i)->Visible())
            l << q->Fields(i)->FieldName();
    return l;
}

} // namespace

class tst_SelectMoneyItemFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void seedsTheDefinitionsAndLaysOutTheDisplays();
    void filter_data();
    void filter();
    void categoryNarrowsTheFilteredList();
    void emptyListRefusesOk();
    void costPriceOnlyWithManagementRight();
    void findReplacesTheCallersFilter();

private:
    /// Shows the kept picker modally as the bill entry does; `drive` acts while it is shown and returns the result.
    int pick(TSelectMoneyItemForm *picker, const std::function<int(TSelectMoneyItemForm *)> &drive);

    // Rebuilt in init and dropped in cleanup, so each test starts from a fresh database and dialog
    // script.
    std::unique_ptr<TQXTestEnvironment> env;
};

// Seeds a small tree: 001 门诊 holds 001001 挂号, and 002 住院 sits beside it. The item names carry a
// quote, a percent sign and an underscore so the filter tests can tell literal matching from
// wildcard matching.
void tst_SelectMoneyItemFormUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    setChargeTerms();
    CurrentUserID = User;
    CurrentUserName = QStringLiteral("张三");
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyType("001001", "001", "挂号", 1);
    addMoneyType("002", "G001", "住院", 2);
    addMoneyItem("E1", "001001", "A01", "普通挂号");
    addMoneyItem("E2", "001", "O'1", "O'Neil 检查");
    addMoneyItem("E3", "002", "B02", "床位费 100%");
    addMoneyItem("E4", "002", "B03", "床位费 1000");
    addMoneyItem("E5", "002", "B04", "床位_费");
}

void tst_SelectMoneyItemFormUnit::cleanup()
{
    // The failures are read before the reset because the reset destroys the scripted dialogs that
    // hold them.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

// The handler returns the picker's own result, so drive's return value counts only when drive
// leaves the window open. In filter, for example, F3 accepts with 1 even though drive returns 2.
int tst_SelectMoneyItemFormUnit::pick(TSelectMoneyItemForm *picker, const std::function<int(TSelectMoneyItemForm *)> &drive)
{
    env->dialogs().expectDialog(QStringLiteral("SelectMoneyItemForm"), [picker, drive](QDialog *) {
        picker->show();
        const int result = drive(picker);
        if (picker->isVisible())
            picker->done(result);
        return picker->result();
    });
    return QXExecDialog(picker);
}

void tst_SelectMoneyItemFormUnit::seedsTheDefinitionsAndLaysOutTheDisplays()
{
    grantItems(QStringLiteral("否"));
    QVERIFY(TFieldDefinitionRepository(TFieldFamily::MoneyItem).IsEmpty());
    std::unique_ptr<TSelectMoneyItemForm> picker(QXCreateForm<TSelectMoneyItemForm>(nullptr));
    pick(picker.get(), [](TSelectMoneyItemForm *p) {
        // QCOMPARE returns from the function it sits in when it fails, so the checks go in an
        // inner void lambda that runs at once. The outer drive can still return its int.
        [&] {
            QCOMPARE(p->windowTitle(), QStringLiteral("收费项目选择窗口"));
            QCOMPARE(p->size(), QSize(960, 550));
            // Only find, OK and close are offered.
            QStringList buttons;
            for (QPushButton *b : p->Panel2->findChildren<QPushButton *>())
                if (b->isVisibleTo(p))
                    buttons << b->text();
            QCOMPARE(buttons, QStringList({"查找[F10]", "确定[F3]", "关闭[F12]"}));
            QCOMPARE(visibleColumns(p->Query),
                     QStringList({"MONEY_TYPE_NAME", "MONEY_ITEM_ID", "MONEY_ITEM_UNIT", "MONEY_ITEM_SELL_PRICE",
                                  "MONEY_ITEM_TEXT_NOTE", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"}));
            QCOMPARE(p->Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->DisplayLabel(), QStringLiteral("收费项目"));
            QCOMPARE(shownIds(p), QStringList({"A01", "B02", "B03", "B04", "O'1"}));
            // The first row is A01, which is filed under 001001, so the current category name is
            // 挂号.
            QCOMPARE(p->Query->FieldByName(QStringLiteral("MONEY_TYPE_NAME"))->AsString(), QStringLiteral("挂号"));
            // Row 1: id over the empty slot 2, unit and price; the remark moves up to row 2.
            QCOMPARE(p->QXDBEdit_MONEY_ITEM_ID->geometry(), QRect(59, 4, 315, 20));
            auto *unit = p->Panel3->findChild<QWidget *>(QStringLiteral("QXDBComboEdit_MONEY_ITEM_UNIT"));
            QCOMPARE(unit->geometry(), QRect(429, 4, 130, 20));
            QCOMPARE(p->QXDBComboEdit_MONEY_ITEM_SELL_PRICE->geometry(), QRect(614, 4, 130, 20));
            auto *note = p->Panel3->findChild<QWidget *>(QStringLiteral("QXDBEdit_MONEY_ITEM_TEXT_NOTE"));
            QCOMPARE(note->geometry(), QRect(59, 24, 685, 20));
            QCOMPARE(p->Labels[1]->text(), QStringLiteral("收费项目"));
            QCOMPARE(p->Labels[21]->text(), QStringLiteral("备注"));
            // Label 5 belongs to the empty slot 2 that the id editor spans, so it stays hidden.
            QVERIFY(!p->Labels[5]->isVisibleTo(p));
            QCOMPARE(p->Panel3->height(), 53);
            QCOMPARE(p->QXDBEdit_MONEY_ITEM_ID->text(), QStringLiteral("A01"));
            // Without the management right ('否') the sell price editor offers no button that would
            // lead to the cost price.
            QVERIFY(!p->QXDBComboEdit_MONEY_ITEM_SELL_PRICE->ButtonVisible());
        }();
        return 2;
    });
    QCOMPARE(TFieldDefinitionRepository(TFieldFamily::MoneyItem).Load(), MoneyItemDefaultDefinitions());
    QCOMPARE(FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID")), QStringLiteral("收费项目"));
}

void tst_SelectMoneyItemFormUnit::filter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("title");
    // Code rows need an exact match, and Name rows match any part of the name.
    QTest::newRow("code") << int(TMoneyItemFilterKind::Code) << "B03" << QStringList{"B03"} << "查找条件：收费项目 等于 B03";
    QTest::newRow("code with quote") << int(TMoneyItemFilterKind::Code) << "O'1" << QStringList{"O'1"} << "查找条件：收费项目 等于 O'1";
    QTest::newRow("unknown code") << int(TMoneyItemFilterKind::Code) << "ZZ" << QStringList{} << "查找条件：收费项目 等于 ZZ";
    QTest::newRow("part of name") << int(TMoneyItemFilterKind::Name) << "床位" << QStringList{"B02", "B03", "B04"} << "查找条件：费用名称 相似 床位";
    QTest::newRow("name with quote") << int(TMoneyItemFilterKind::Name) << "O'Ne" << QStringList{"O'1"} << "查找条件：费用名称 相似 O'Ne";
    // B03 is named 床位费 1000. If % acted as a wildcard it would match too, so finding only B02
    // shows the text is taken literally.
    QTest::newRow("percent is literal") << int(TMoneyItemFilterKind::Name) << "100%" << QStringList{"B02"} << "查找条件：费用名称 相似 100%";
    // If _ acted as a wildcard, "位_" would also match the 位费 in B02 and B03; only B04 holds a real
    // underscore.
    QTest::newRow("underscore is literal") << int(TMoneyItemFilterKind::Name) << "位_" << QStringList{"B04"} << "查找条件：费用名称 相似 位_";
    // With no filter every item shows, and the caption ends right after 查找条件：.
    QTest::newRow("none") << int(TMoneyItemFilterKind::None) << "" << QStringList{"A01", "B02", "B03", "B04", "O'1"} << "查找条件：";
}

void tst_SelectMoneyItemFormUnit::filter()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QFETCH(QString, title);
    grantItems(QStringLiteral("否"));
    // Gives the name field the caption that the expected title texts use.
    FieldCaptions.insert(QStringLiteral("MONEY_ITEM_NAME"), QStringLiteral("费用名称"));
    std::unique_ptr<TSelectMoneyItemForm> picker(QXCreateForm<TSelectMoneyItemForm>(nullptr));
    // The bill entry sets the filter before every use; the picker was used once before without one.
    QCOMPARE(pick(picker.get(), [](TSelectMoneyItemForm *) { return 2; }), 2);
    picker->SetItemFilter(static_cast<TMoneyItemFilterKind>(kind), text);
    QCOMPARE(picker->QX3DLabel1->Caption(), title);
    const int result = pick(picker.get(), [&](TSelectMoneyItemForm *p) {
        [&] { QCOMPARE(shownIds(p), ids); }();
        // On an empty list F3 only warns and leaves the window open, so pick closes it with 2.
        // Otherwise the last row is made current, so the check at 207 shows CurrentItem follows
        // the cursor and not the first row.
        if (ids.isEmpty())
            env->dialogs().expectWarning(QStringLiteral("必须选择一个收费项目"));
        else
            p->Query->Last();
        QTest::keyClick(p->DBGrid, Qt::Key_F3);
        return 2;
    });
    if (ids.isEmpty()) {
        QCOMPARE(result, 2);
        return;
    }
    QCOMPARE(result, 1);
    QCOMPARE(picker->CurrentItem().MoneyItemID, ids.last());
}

void tst_SelectMoneyItemFormUnit::categoryNarrowsTheFilteredList()
{
    grantItems(QStringLiteral("否"));
    setPrices("E3", 3.5, 12.25, QStringLiteral("天"));
    std::unique_ptr<TSelectMoneyItemForm> picker(QXCreateForm<TSelectMoneyItemForm>(nullptr));
    picker->SetItemFilter(TMoneyItemFilterKind::Name, QStringLiteral("费"));
    const int result = pick(picker.get(), [](TSelectMoneyItemForm *p) {
        [&] {
            QCOMPARE(shownIds(p), QStringList({"B02", "B03", "B04"}));
            TTreeNode *root = p->QXTreeView->RootNode();
            p->QXTreeView->expandItem(root);
            // Under filter "费" the 门诊 branch is empty: its items, A01 and O'1, have no 费 in their
            // names. 住院 holds B02–B04.
            p->QXTreeView->setCurrentItem(childNamed(root, QStringLiteral("门诊")));
            QCOMPARE(shownIds(p), QStringList());
            p->QXTreeView->setCurrentItem(childNamed(root, QStringLiteral("住院")));
            QCOMPARE(shownIds(p), QStringList({"B02", "B03", "B04"}));
            QVERIFY(p->Query->Locate(QStringLiteral("MONEY_ITEM_ID"), {QStringLiteral("B02")}));
        }();
        // A click first puts the grid on the row, then the double click accepts it, which makes
        // the result 1.
        const QPoint at = p->DBGrid->visualRect(p->DBGrid->currentIndex()).center();
        QTest::mouseClick(p->DBGrid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(p->DBGrid->viewport(), Qt::LeftButton, {}, at);
        return 2;
    });
    QCOMPARE(result, 1);
    const TMoneyItemChoice item = picker->CurrentItem();
    QCOMPARE(item.MoneyItemID, QStringLiteral("B02"));
    QCOMPARE(item.MoneyItemName, QStringLiteral("床位费 100%"));
    QCOMPARE(item.MoneyItemUnit, QStringLiteral("天"));
    QCOMPARE(item.MoneyTypeID, QStringLiteral("002"));
    QCOMPARE(item.CostPrice, QStringLiteral("3.5"));
    QCOMPARE(item.SellPrice, QStringLiteral("12.25"));
    // The next use starts at the root again, with the filter the caller left.
    pick(picker.get(), [](TSelectMoneyItemForm *p) {
        [&] {
            QCOMPARE(p->QXTreeView->currentItem(), p->QXTreeView->RootNode());
            QCOMPARE(shownIds(p), QStringList({"B02", "B03", "B04"}));
        }();
        return 2;
    });
}

void tst_SelectMoneyItemFormUnit::emptyListRefusesOk()
{
    grantItems(QStringLiteral("否"));
    std::unique_ptr<TSelectMoneyItemForm> picker(QXCreateForm<TSelectMoneyItemForm>(nullptr));
    picker->SetItemFilter(TMoneyItemFilterKind::Code, QStringLiteral("NONE"));
    const int result = pick(picker.get(), [this](TSelectMoneyItemForm *p) {
        // The warning is expected before the click, because the OK press raises it while the
        // picker is still shown.
        env->dialogs().expectWarning(QStringLiteral("必须选择一个收费项目"));
        p->button_Ok->click();
        [&] { QVERIFY(p->isVisible()); }();
        // The function keys of the hidden buttons do nothing.
        QTest::keyClick(p->DBGrid, Qt::Key_F5);
        QTest::keyClick(p->DBGrid, Qt::Key_F7);
        // F5 and F7 must leave the query browsing; an insert or edit state would show that a
        // hidden button had acted.
        [&] { QCOMPARE(p->Query->State(), TDataSetState::dsBrowse); }();
        // F12 closes the window, so pick does not call done(1) and the result stays Rejected even
        // though drive returns 1.
        QTest::keyClick(p->DBGrid, Qt::Key_F12);
        return 1;
    });
    QCOMPARE(result, int(QDialog::Rejected));
}

void tst_SelectMoneyItemFormUnit::costPriceOnlyWithManagementRight()
{
    // With the management right the cost price column and the sell price editor's button appear.
    grantItems(QStringLiteral("是"));
    setPrices("E1", 2, 5, QStringLiteral("次"));
    std::unique_ptr<TSelectMoneyItemForm> picker(QXCreateForm<TSelectMoneyItemForm>(nullptr));
    pick(picker.get(), [this](TSelectMoneyItemForm *p) {
        // The cost price window is expected before the button click that opens it. It must show
        // cost 2 from setPrices, read-only.
        env->dialogs().expectDialog(QStringLiteral("TCostPriceForm"), [](QDialog *d) {
            d->show();
            auto *edit = d->findChild<TQXEdit *>();
            [&] {
                QVERIFY(edit);
                QCOMPARE(edit->text(), QStringLiteral("2"));
                QVERIFY(edit->isReadOnly());
            }();
            return 2;
        });
        [&] {
            const QStringList columns = visibleColumns(p->Query);
            // Positions 0 and 1 are the category name and the item id, so the cost price is
            // checked to sit between the unit and the sell price.
            QCOMPARE(columns.mid(2, 3), QStringList({"MONEY_ITEM_UNIT", "MONEY_ITEM_COST_PRICE", "MONEY_ITEM_SELL_PRICE"}));
            QCOMPARE(p->Query->FieldByName(QStringLiteral("MONEY_ITEM_COST_PRICE"))->DisplayLabel(), QStringLiteral("成本价格"));
            QVERIFY(p->QXDBComboEdit_MONEY_ITEM_SELL_PRICE->ButtonVisible());
        }();
        p->QXDBComboEdit_MONEY_ITEM_SELL_PRICE->ButtonClick();
        return 2;
    });
}

void tst_SelectMoneyItemFormUnit::findReplacesTheCallersFilter()
{
    grantItems(QStringLiteral("否"));
    std::unique_ptr<TSelectMoneyItemForm> picker(QXCreateForm<TSelectMoneyItemForm>(nullptr));
    picker->SetItemFilter(TMoneyItemFilterKind::Code, QStringLiteral("A01"));
    pick(picker.get(), [this](TSelectMoneyItemForm *p) {
        [&] { QCOMPARE(shownIds(p), QStringList{"A01"}); }();
        // 全部数据 in the find window: every item of the selected category.
        env->dialogs().expectDialog(QStringLiteral("QXFindForm"), [](QDialog *d) {
            // The handler presses 全部数据 without showing the window, and the button's click decides
            // the result that is passed back.
            auto *all = d->findChild<QPushButton *>(QStringLiteral("AllDataButton"));
            [&] { QVERIFY(all && all->isVisibleTo(d)); }();
            all->click();
            return d->result();
        });
        // F10 opens the find window scripted above.
        QTest::keyClick(p->DBGrid, Qt::Key_F10);
        // 全部数据 drops the caller's code filter A01. With the root category current, all five items
        // show.
        [&] { QCOMPARE(shownIds(p), QStringList({"A01", "B02", "B03", "B04", "O'1"})); }();
        return 2;
    });
}

QTEST_MAIN(tst_SelectMoneyItemFormUnit)
#include "tst_SelectMoneyItemFormUnit.moc"
