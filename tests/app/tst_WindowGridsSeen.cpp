// What the grids of the list, picker, bill and statistics windows show a user, reached from the main window on a
// small data set, with the accounting money format on and off: the visible columns, the cells and the footers
// ("合计", the record count, the sums) as the grid paints them.
#include "../bills/SettlementTestSupport.h"
#include "QXGridSeenSupport.h"
#include "QXPrintWindowWalk.h"
#include "SelectMoneyItemFormUnit.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

/// Saves a picture of the window for a person to look at, when QX_GRAB_DIR names a folder.
void keepPicture(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QX_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

const QString User = QStringLiteral("A01");

/// A footer expected under a caption: the text in the plain format, and the digits in the accounting format
/// (empty: the same text in both).
struct TFooter
{
    QString caption;
    QString plain;
    QString accounting;
};

} // namespace

Q_DECLARE_METATYPE(TQXPrintWindow)
Q_DECLARE_METATYPE(QList<TFooter>)

class tst_WindowGridsSeen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gridShowsItsColumnsAndFooters_data();
    void gridShowsItsColumnsAndFooters();
    void owedAmountsShowAsMoney();
    void storedLayoutKeepsRawColumnsOut();
    void conditionLineAfterAllData();
    void treesShowFolderAndFileIcons();
    void lastRowShowsAboveTheFooters();
    void rightButtonRestoresTheLayout_data();
    void rightButtonRestoresTheLayout();

private:
    /// Opens the window from the main menu (with `picker`, the item picker of the bill entry) and reads its grid;
    /// false when a step failed.
    bool seeWindow(TQXPrintWindow window, TQXGridSeen &seen, const QString &picture, bool picker = false);
    TQXMainWindowFixture fixture;
};

void tst_WindowGridsSeen::init()
{
    QVERIFY(fixture.init());
    QVERIFY(fixture.makeMainForm(User));
    QVERIFY(QXGrantPrintWindowRights(User, false));
    // Two items of one category, two employees.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, ORDER_ID) "
                                    "VALUES ('001', '', '门诊', 1)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_ITEM_TABLE (MONEY_ITEM_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, "
                                    "MONEY_ITEM_NAME, MONEY_ITEM_SELL_PRICE) VALUES ('I1', '001', 'A001', '甲', 2.5), "
                                    "('I2', '001', 'A002', '乙', 10)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
                                    "VALUES ('E1', 'G001', '01', '李四'), ('E2', 'G001', '02', '王五')"));
    // X and Y settled into 2008, Z open; W checked out with 5 owed.
    QVERIFY(QXSettlementTest::settleXYInto2008());
    QVERIFY(QXSettlementTest::insertBill(QStringLiteral("BW"), QStringLiteral("000000000004"), QStringLiteral("收款单"),
                                         QStringLiteral("已结账"), {0, 20, 0, 20, 15}));
}

void tst_WindowGridsSeen::cleanup()
{
    const QStringList failures = fixture.finish<TPayMoneyForm, TMoneyItemForm, TSumPayMoneyQueryForm, TQueryPayMoneyForm,
                                                TQuerySellMoneyItemForm, TEmployeeForm>();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

bool tst_WindowGridsSeen::seeWindow(TQXPrintWindow window, TQXGridSeen &seen, const QString &picture, bool picker)
{
    TQXScriptedDialogs &dialogs = fixture.env->dialogs();
    bool read = false;
    const auto look = [&](QWidget *w, TQXNDBGrid *grid) {
        QApplication::processEvents();
        seen = QXGridSeen(grid);
        keepPicture(w, picture);
        read = true;
    };
    // The row whose entry or viewer opens: the open bill Z, the first settled bill, item A002 (on X and Y).
    const auto seek = [](TQXQuery *list, const QString &field, const QString &value) {
        list->First();
        while (!value.isEmpty() && !list->Eof() && list->FieldByName(field)->AsString() != value)
            list->Next();
    };
    const auto pickRow = [&](TQXQuery *list) {
        if (window == TQXPrintWindow::BillEntry)
            seek(list, QStringLiteral("BILL_RECORD_ID"), QStringLiteral("BZ"));
        else if (window == TQXPrintWindow::SettledBillViewer)
            seek(list, {}, {});
        else if (window == TQXPrintWindow::ItemLineViewer)
            seek(list, QStringLiteral("MONEY_ITEM_ID"), QStringLiteral("A002"));
    };
    const auto atPrint = [&](const TQXPrintStop &stop) {
        if (window == TQXPrintWindow::BillEntry)
            QApplication::setActiveWindow(stop.window);
        if (!picker) {
            look(stop.window, stop.grid);
            return;
        }
        auto *w = qobject_cast<TSelectPayDetailForm *>(stop.window);
        QTest::keyClick(w, Qt::Key_F5);
        dialogs.expectDialog(QStringLiteral("SelectMoneyItemForm"), [&](QDialog *d) {
            auto *p = qobject_cast<TSelectMoneyItemForm *>(d);
            p->show();
            look(p, p->DBGrid);
            p->done(QDialog::Rejected);
            return int(QDialog::Rejected);
        });
        w->QXDBComboEdit_MONEY_ITEM_ID->Button()->click();
        QTest::keyClick(w, Qt::Key_F9);
    };
    QXWalkToPrintWindow(fixture, window, atPrint, pickRow);
    return read && !QTest::currentTestFailed();
}

void tst_WindowGridsSeen::gridShowsItsColumnsAndFooters_data()
{
    QTest::addColumn<TQXPrintWindow>("window");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<bool>("accounting");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<TFooter>>("footers");
    // `picker`: the item picker of the bill entry.
    const auto rows = [](const char *name, TQXPrintWindow window, const QStringList &captions, const QList<TFooter> &footers,
                         bool picker = false) {
        for (const bool accounting : {false, true})
            QTest::newRow(qPrintable(QString::fromUtf8(name) + (accounting ? QStringLiteral(", accounting") : QStringLiteral(", plain"))))
                << window << picker << accounting << captions << footers;
    };
    const QStringList audit{"审核人员", "审核日期", "建档人员", "建档日期", "修改人员", "修改日期"};
    const QStringList billHeader{"单据编号", "单据日期", "单据金额", "经办人员", "备注", "已付金额", "未付金额"};
    // Plain text, and the digits of the money cells in the accounting format.
    rows("item list", TQXPrintWindow::ItemList, {}, {{"收费类别", "合计", {}}, {"收费项目", "2", {}}, {"价格", "12.5", {}}});
    rows("item picker", TQXPrintWindow::BillEntry, {}, {{"收费类别", "合计", {}}, {"收费项目", "2", {}}, {"价格", "12.5", {}}}, true);
    rows("employee list", TQXPrintWindow::EmployeeList, {}, {{"员工编号", "合计:", {}}, {"员工姓名", "2", {}}});
    rows("open-bill list", TQXPrintWindow::BillList, QStringList{"状态", "单据类别"} + billHeader + audit,
         {{"状态", "合计", {}}, {"单据类别", "2", {}}, {"单据金额", "30", "3000"}});
    rows("bill entry", TQXPrintWindow::BillEntry, {},
         {{"序号", "合计", {}}, {"收费项目", "1", {}}, {"数量", "1", {}}, {"金额", "10", "1000"}});
    rows("settlement list", TQXPrintWindow::SettlementList, {},
         {{"日结编号", "合计", {}}, {"日结日期", "1", {}}, {"单据金额", "25", "2500"}, {"已付金额", "24", "2400"},
          {"未付金额", "0", "000"}});
    rows("settlement sheet", TQXPrintWindow::SettlementSheet, {},
         {{"收费项目", "合计", {}}, {"数量", "4", {}}, {"金额", "25", "2500"}, {"成本金额", "11", {}}, {"利润金额", "13", {}}});
    // The year table's key, record id and spare columns stay out of view; the status column is not shown.
    rows("settled-bill list", TQXPrintWindow::SettledBillList, QStringList{"单据类别"} + billHeader + audit,
         {{"单据类别", "合计", {}}, {"单据编号", "2", {}}, {"单据金额", "25", "2500"}});
    rows("settled-bill viewer", TQXPrintWindow::SettledBillViewer, {},
         {{"序号", "合计", {}}, {"收费项目", "2", {}}, {"数量", "5", {}}, {"金额", "35", "3500"}});
    rows("per-item statistics", TQXPrintWindow::ItemTotals, {},
         {{"收费项目", "合计", {}}, {"数量", "4", {}}, {"金额", "25", "2500"}, {"成本金额", "11", {}}, {"利润金额", "13", {}}});
    rows("item line viewer", TQXPrintWindow::ItemLineViewer, {},
         {{"单据编号", "合计", {}}, {"单据日期", "2", {}}, {"数量", "2", {}}, {"金额", "20", "2000"}});
}

void tst_WindowGridsSeen::gridShowsItsColumnsAndFooters()
{
    QFETCH(TQXPrintWindow, window);
    QFETCH(bool, picker);
    QFETCH(bool, accounting);
    QFETCH(QStringList, captions);
    QFETCH(QList<TFooter>, footers);
    QVERIFY(WriteSysId(QStringLiteral("非财务格式"), accounting ? QStringLiteral("否") : QStringLiteral("是")));
    MoneyAccountingFormat = accounting;
    TQXGridSeen seen;
    const QString picture = QStringLiteral("seen-%1%2-%3").arg(int(window)).arg(picker ? "-picker" : "").arg(accounting ? "acc" : "plain");
    QVERIFY(seeWindow(window, seen, picture, picker));
    QX_VERIFY_DIALOGS(*fixture.env);
    qInfo().noquote() << seen.dump();
    if (!captions.isEmpty())
        QCOMPARE(seen.Captions, captions);
    QVERIFY2(seen.FooterShown, qPrintable(seen.dump()));
    for (const TFooter &f : footers) {
        const QString expected = accounting && !f.accounting.isNull() ? f.accounting : f.plain;
        QVERIFY2(seen.footer(f.caption) == expected,
                 qPrintable(QStringLiteral("%1: %2, expected %3\n%4").arg(f.caption, seen.footer(f.caption), expected, seen.dump())));
    }
}

void tst_WindowGridsSeen::owedAmountsShowAsMoney()
{
    // With the accounting format off, an owed amount shows the bill's two decimals, right-aligned like the
    // other amounts, in the open-bill list, the bill entry and the settlement sheet.
    QVERIFY(WriteSysId(QStringLiteral("非财务格式"), QStringLiteral("是")));
    MoneyAccountingFormat = false;
    TQXGridSeen seen;
    QVERIFY(seeWindow(TQXPrintWindow::BillList, seen, QStringLiteral("owed-list")));
    QCOMPARE(seen.cell(0, "未付金额"), QStringLiteral("10.00"));
    QCOMPARE(seen.cell(1, "未付金额"), QStringLiteral("5.00"));
    auto *list = fixture.form->findChild<TPayMoneyForm *>(QStringLiteral("PayMoneyForm"));
    const int owe = list->DBGrid1->ColumnOfField(QStringLiteral("BILL_SELL_OWE_MONEY"));
    QVERIFY(list->DBGrid1->model()->index(0, owe).data(Qt::TextAlignmentRole).value<Qt::Alignment>().testFlag(Qt::AlignRight));

    // The bill entry of Z: the display editor of the owed amount, and the four amount inputs of a new line.
    list->Query->First();
    fixture.env->dialogs().expectDialog(QStringLiteral("SelectPayDetailForm"), [](QDialog *d) {
        auto *w = qobject_cast<TSelectPayDetailForm *>(d);
        w->show();
        [w] {
            for (QLineEdit *e : {static_cast<QLineEdit *>(w->QXEdit_DETAIL_SELL_NUMBER), static_cast<QLineEdit *>(w->QXEdit_DETAIL_SELL_MONEY),
                                 static_cast<QLineEdit *>(w->QXEdit_DETAIL_SELL_KICKBACK_MONEY),
                                 static_cast<QLineEdit *>(w->QXEdit_DETAIL_SELL_SHOULD_MONEY)})
                QVERIFY2(e->alignment().testFlag(Qt::AlignRight), qPrintable(e->objectName()));
        }();
        w->button_close->click();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(list->button_edit, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*fixture.env);
    QVERIFY(!QTest::currentTestFailed());

    // The settlement sheet's owed amount.
    QXExpectAllData(fixture.env->dialogs());
    fixture.env->dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
    auto *settlements = fixture.open<TSumPayMoneyQueryForm>(fixture.form->N17, QStringLiteral("SumPayMoneyQueryForm"));
    QVERIFY(settlements);
    QString sheetOwe;
    bool sheetRight = false;
    fixture.env->dialogs().expectDialog(QStringLiteral("ShowSumPayMoneyForm"), [&](QDialog *d) {
        auto *sheet = qobject_cast<TShowSumPayMoneyForm *>(d);
        sheet->show();
        QApplication::processEvents();
        sheetOwe = sheet->EditOweMoney->text();
        sheetRight = sheet->EditOweMoney->alignment().testFlag(Qt::AlignRight);
        return 0;
    });
    QTest::mouseClick(settlements->SpeedButton1, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*fixture.env);
    QCOMPARE(sheetOwe, QStringLiteral("0.00"));
    QVERIFY(sheetRight);
}

void tst_WindowGridsSeen::storedLayoutKeepsRawColumnsOut()
{
    // A layout saved while the settled-bill list showed the year table's own columns puts them first, wide.
    const QStringList saved{"SUM_RECORD_ID", "BILL_RECORD_ID", "NBILL_SELL_COST_MONEY", "BILL_TEXT_FIELD1", "BILL_TYPE",
                            "BILL_ID",       "BILL_DATE",      "BILL_SELL_MONEY",       "BILL_SELL_PAY_MONEY", "BILL_SELL_OWE_MONEY"};
    for (int i = 0; i < saved.size(); ++i)
        QVERIFY(ExecSql(QXDatabaseName,
                        "INSERT INTO SYS_SELL_PAY_MONEY_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) "
                        "VALUES (?, 'QueryPayMoneyForm', 'DBGrid1', ?, 90, ?)",
                        {User, saved.at(i), i}));
    MoneyAccountingFormat = false;
    TQXGridSeen seen;
    QVERIFY(seeWindow(TQXPrintWindow::SettledBillList, seen, QStringLiteral("settled-saved-layout")));
    for (const QString &raw : {"SUM_RECORD_ID", "BILL_RECORD_ID", "NBILL_SELL_COST_MONEY", "BILL_TEXT_FIELD1"})
        QVERIFY2(!seen.Captions.contains(raw), qPrintable(seen.dump()));
    for (const QString &shown : {"单据类别", "单据编号", "单据日期", "单据金额", "已付金额", "未付金额"})
        QVERIFY2(seen.Captions.contains(shown), qPrintable(seen.dump()));
    QCOMPARE(seen.footer("单据类别"), QStringLiteral("合计"));
}

void tst_WindowGridsSeen::conditionLineAfterAllData()
{
    // 全部数据 in the settlement list's find: the condition line reads as the settled-bill list's does.
    QXExpectAllData(fixture.env->dialogs());
    fixture.env->dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
    auto *w = fixture.open<TSumPayMoneyQueryForm>(fixture.form->N17, QStringLiteral("SumPayMoneyQueryForm"));
    QVERIFY(w);
    QCOMPARE(w->Label1->text(), QStringLiteral("查找条件："));
    QXExpectAllData(fixture.env->dialogs());
    fixture.env->dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
    QTest::mouseClick(w->button_find, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*fixture.env);
    QCOMPARE(w->Label1->text(), QStringLiteral("查找条件："));
}

void tst_WindowGridsSeen::treesShowFolderAndFileIcons()
{
    // The category tree of the item list and the year list of the settled-bill list (whose images follow the
    // level) show the style's icons; no image files ship.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, ORDER_ID) "
                                    "VALUES ('001001', '001', '内科', 1), ('002', '', '住院', 2)"));
    QXExpectAllData(fixture.env->dialogs());
    auto *items = fixture.open<TMoneyItemForm>(fixture.form->N24, QStringLiteral("MoneyItemForm"));
    QVERIFY(items);
    items->QXTreeView->expandItem(items->QXTreeView->topLevelItem(0));
    QApplication::processEvents();
    keepPicture(items, QStringLiteral("seen-tree"));
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(items->QXTreeView); *it; ++it)
        nodes << *it;
    QVERIFY(!nodes.isEmpty());
    // Each node shows one of the style's folder, opened-folder and file icons.
    QList<QImage> standard;
    for (const QStyle::StandardPixmap p : {QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon})
        standard << items->QXTreeView->style()->standardIcon(p).pixmap(16).toImage();
    for (QTreeWidgetItem *n : nodes) {
        QVERIFY2(!n->icon(0).isNull(), qPrintable(n->text(0)));
        QVERIFY2(standard.contains(n->icon(0).pixmap(16).toImage()), qPrintable(n->text(0)));
    }

    QXExpectAllData(fixture.env->dialogs());
    auto *settled = fixture.open<TQueryPayMoneyForm>(fixture.form->N102, QStringLiteral("QueryPayMoneyForm"));
    QVERIFY(settled);
    QVERIFY(settled->QXTreeView->topLevelItemCount() > 0);
    QVERIFY(!settled->QXTreeView->topLevelItem(0)->icon(0).isNull());
}

void tst_WindowGridsSeen::lastRowShowsAboveTheFooters()
{
    // Forty open bills: 末一条 brings the last one into view above the footer strip, and so does scrolling to the
    // end of the rows.
    MoneyAccountingFormat = false;
    for (int i = 0; i < 40; ++i)
        QVERIFY(QXSettlementTest::insertBill(QStringLiteral("BL%1").arg(i), QStringLiteral("1%1").arg(i, 11, 10, QLatin1Char('0')),
                                             QStringLiteral("收款单"), QStringLiteral("未结账"), {0, 1, 0, 1, 0}));
    QXExpectAllData(fixture.env->dialogs());
    auto *list = fixture.open<TPayMoneyForm>(fixture.form->N13, QStringLiteral("PayMoneyForm"));
    QVERIFY(list);
    QVERIFY(list->DBGrid1->FooterStrip()->isVisible());
    QTest::mouseClick(list->button_Last, Qt::LeftButton);
    QApplication::processEvents();
    keepPicture(list, QStringLiteral("seen-last-row"));
    QCOMPARE(list->Query->RecNo(), list->Query->RecordCount());
    QVERIFY(QXGridLastRowSeen(list->DBGrid1));
    QTest::mouseClick(list->button_First, Qt::LeftButton);
    list->DBGrid1->verticalScrollBar()->setValue(list->DBGrid1->verticalScrollBar()->maximum());
    QApplication::processEvents();
    QVERIFY(QXGridLastRowSeen(list->DBGrid1));
}

void tst_WindowGridsSeen::rightButtonRestoresTheLayout_data()
{
    QTest::addColumn<TQXPrintWindow>("window");
    QTest::newRow("open-bill list") << TQXPrintWindow::BillList;
    QTest::newRow("bill entry") << TQXPrintWindow::BillEntry;
}

void tst_WindowGridsSeen::rightButtonRestoresTheLayout()
{
    // A narrowed column's saved width goes when the user answers the right button's question with yes.
    QFETCH(TQXPrintWindow, window);
    const bool list = window == TQXPrintWindow::BillList;
    const QString table = list ? QStringLiteral("SYS_SELL_PAY_MONEY_TABLE") : QStringLiteral("SYS_SELL_MONEY_ITEM_DETAIL_TABLE");
    const QString form = list ? QStringLiteral("PayMoneyForm") : QStringLiteral("SelectPayDetailForm");
    const QString grid = list ? QStringLiteral("DBGrid1") : QStringLiteral("DBGrid");
    QVERIFY(ExecSql(QXDatabaseName,
                    QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) "
                                   "VALUES (?, ?, ?, ?, 5, 3)")
                        .arg(table),
                    {User, form, grid, list ? QStringLiteral("BILL_DATE") : QStringLiteral("MONEY_ITEM_UNIT")}));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = '%2' AND FORM_NAME = '%3'").arg(table, User, form);
    TQXScriptedDialogs &dialogs = fixture.env->dialogs();
    const auto rightClick = [&](TQXNDBGrid *g) {
        dialogs.expectQuestion(QStringLiteral("是否恢复默认显示设置"), true);
        dialogs.expectWarning(QStringLiteral("请关闭窗口后再重新打开"));
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    };
    QString left;
    QXExpectAllData(dialogs);
    auto *bills = fixture.open<TPayMoneyForm>(fixture.form->N13, QStringLiteral("PayMoneyForm"));
    QVERIFY(bills);
    if (list) {
        rightClick(bills->DBGrid1);
        left = GetSqlText(QXDatabaseName, count);
    } else {
        dialogs.expectDialog(QStringLiteral("SelectPayDetailForm"), [&](QDialog *d) {
            auto *w = qobject_cast<TSelectPayDetailForm *>(d);
            w->show();
            rightClick(w->DBGrid);
            left = GetSqlText(QXDatabaseName, count);
            w->button_close->click();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(bills->button_edit, Qt::LeftButton);
    }
    QX_VERIFY_DIALOGS(*fixture.env);
    QCOMPARE(left, QStringLiteral("0"));
}

QTEST_MAIN(tst_WindowGridsSeen)
#include "tst_WindowGridsSeen.moc"
