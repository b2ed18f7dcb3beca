// The per-item statistics and the item line viewer, reached from the main window's 已日结收费明细统计查询.
#include "../bills/SettlementTestSupport.h"
#include "../common/QXMainWindowFixture.h"
#include "QXClockUnit.h"
#include "QXExcelUnit.h"
#include "QXFileUnit.h"
#include "QXFindFormUnit.h"
#include "QXGridBaseUnit.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "QuerySellMoneyItemFormUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectSumPayMoneyYearFormUnit.h"
#include "BillFieldUnit.h"
#include "ShowSellMoneyItemFormFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Each test builds the main form with makeMainForm, usually settles data into 2008, then opens the
// statistics window from the menu. Handlers queued on env answer the year chooser, find dialog,
// viewer and print chooser in the order they pop up. QX_VERIFY_DIALOGS then checks that every
// queued handler was used.
class tst_QuerySellMoneyItemForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void totalsCategoryAndLines();
    void viewerWalksTheItems();
    void cancelledYearAndMissingTables();
    void cancelledFindShowsNothing();
    void printThroughTheChooser();
    void findPopups();
    void failingSortFallsBack();

private:
    // Fixes the clock and sets WorkDate to the same day. Creates user A01 with add, browse and
    // print rights on program 4, and gives the currency right only when the flag is true. Adds
    // category 001 under root G001 and category 001001 under 001.
    void makeMainForm(bool currencyRight = true);
    /// X and Y settled into 2008 (Z stays open); A002 in category 001001, A001 in 001.
    void settle2008();
    // Triggers the main window's menu action N46 and returns the child window that the fixture
    // finds under the object name QuerySellMoneyItemForm.
    TQuerySellMoneyItemForm *openFromMenu();
    /// Opened on the first year of the chooser with all data.
    TQuerySellMoneyItemForm *openAllOfFirstYear();
    // Queues a year-chooser handler that selects the top-level node at index node. An index past
    // the end leaves the chooser's own selection in place. It then clicks OK and returns the
    // dialog's result, so the form sees a cancel if OK did not accept.
    void expectYear(int node);
    // Queues a find-dialog handler that presses the all-data button, so the search has no
    // conditions.
    void expectAllData();
    /// One text per row: code|quantity|money|discount|due|cost|gain.
    static QStringList totals(TQXQuery *q);
    // One text per row: bill|item name|quantity|amount, for the viewer's line query.
    static QStringList lines(TQXQuery *q);
    // Names of the query's visible fields, in field order; used to check which columns the grid
    // shows.
    static QStringList shownFields(TQXQuery *q);
    // Finds the child of parent whose node id equals id. Returns nullptr when parent is null or no
    // child matches.
    static TTreeNode *childById(TQXTreeView *tree, QTreeWidgetItem *parent, const QString &id);

    // Owns the test environment and the main form; env below only borrows fx.env and is cleared in
    // cleanup.
    TQXMainWindowFixture fx;
    TQXTestEnvironment *env = nullptr;
};

void tst_QuerySellMoneyItemForm::init()
{
    // A failed fixture start aborts the test before env is taken.
    QVERIFY(fx.init());
    env = fx.env.get();
}

void tst_QuerySellMoneyItemForm::cleanup()
{
    env = nullptr;
    // The clock is reset before fx.finish, so the fixed time set by makeMainForm does not carry
    // over into the next test.
    TQXClock::reset();
    // finish checks the form type's leftovers and returns failure texts. They are joined into one
    // message so every problem shows at once.
    const QStringList failures = fx.finish<TQuerySellMoneyItemForm>();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_QuerySellMoneyItemForm::makeMainForm(bool currencyRight)
{
    // Every test that calls makeMainForm runs at the same fixed moment on 2009-01-05.
    TQXClock::setFixed(QDateTime(QDate(2009, 1, 5), QTime(10, 20, 30)));
    QVERIFY(fx.makeMainForm(QStringLiteral("A01")));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES ('A01', '张三', '否', '有效')"));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, CURRENCY_RIGHT) "
                    "VALUES ('A01', 1, 4, '是', '是', '是', ?)",
                    {currencyRight ? QStringLiteral("是") : QStringLiteral("否")}));
    // 001001 starts with 001, so the category prefix filter of 001 also takes in 001001's items.
    for (const auto &[id, prior, name] : {std::tuple{"001", "G001", "服务"}, std::tuple{"001001", "001", "维修"}})
        QVERIFY(ExecSql(QXDatabaseName,
                        "INSERT INTO QX_MONEY_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, ORDER_ID) VALUES (?, ?, ?, 1)",
                        {QString::fromUtf8(id), QString::fromUtf8(prior), QString::fromUtf8(name)}));
    WorkDate = QStringLiteral("2009-01-05");
}

void tst_QuerySellMoneyItemForm::settle2008()
{
    // The callback moves A002's detail lines to category 001001. A001's lines keep their own
    // category, which the totals test finds under 001 but not under 001001.
    QVERIFY(QXSettlementTest::settleXYInto2008([] {
        return ExecSql(QXDatabaseName, "UPDATE QX_SELL_DETAIL_TABLE SET MONEY_TYPE_ID = '001001' WHERE MONEY_ITEM_ID = 'A002'");
    }));
}

TQuerySellMoneyItemForm *tst_QuerySellMoneyItemForm::openFromMenu()
{
    return fx.open<TQuerySellMoneyItemForm>(fx.form->N46, QStringLiteral("QuerySellMoneyItemForm"));
}

TQuerySellMoneyItemForm *tst_QuerySellMoneyItemForm::openAllOfFirstYear()
{
    expectYear(0);
    expectAllData();
    TQuerySellMoneyItemForm *w = openFromMenu();
    // Returns null unless both the year and find handlers were used, so a form that skipped a
    // dialog fails the caller's QVERIFY(w).
    return env->dialogs().allConsumed() ? w : nullptr;
}

void tst_QuerySellMoneyItemForm::expectYear(int node)
{
    env->dialogs().expectDialog("SelectSumPayMoneyYearForm", [node](QDialog *d) {
        auto *chooser = static_cast<TSelectSumPayMoneyYearForm *>(d);
        // Guard for an empty chooser; clicking OK then still decides the result.
        if (node < chooser->QXTreeView->topLevelItemCount())
            chooser->QXTreeView->setCurrentItem(chooser->QXTreeView->topLevelItem(node));
        QTest::mouseClick(chooser->Button_ok, Qt::LeftButton);
        return chooser->result();
    });
}

void tst_QuerySellMoneyItemForm::expectAllData()
{
    env->dialogs().expectDialog("QXFindForm", [](QDialog *d) {
        static_cast<TQXFindForm *>(d)->AllDataButton->click();
        return d->result();
    });
}

QStringList tst_QuerySellMoneyItemForm::totals(TQXQuery *q)
{
    QStringList out;
    for (int row = 0; row < q->RecordCount(); ++row) {
        // The item code comes first, read as text; the six numbers follow in the order the header
        // comment gives.
        QStringList values{q->TextAt(row, q->FieldByName(QStringLiteral("MONEY_ITEM_ID")))};
        for (const char *f : {"NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY", "NDETAIL_SEKICKBACK_MONEY", "NDETAIL_SELL_SHOULD_MONEY",
                              "DETAIL_SELL_COST_MONEY", "DETAIL_SELL_GAIN_MONEY"})
            values << QString::number(q->ValueAt(row, q->FieldByName(QLatin1String(f))).toDouble());
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

QStringList tst_QuerySellMoneyItemForm::lines(TQXQuery *q)
{
    QStringList out;
    for (int row = 0; row < q->RecordCount(); ++row) {
        // Bill number and item name stay text; quantity and amount are formatted like totals.
        QStringList values{q->TextAt(row, q->FieldByName(QStringLiteral("BILL_ID"))),
                           q->TextAt(row, q->FieldByName(QStringLiteral("MONEY_ITEM_NAME")))};
        for (const char *f : {"NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY"})
            values << QString::number(q->ValueAt(row, q->FieldByName(QLatin1String(f))).toDouble());
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

QStringList tst_QuerySellMoneyItemForm::shownFields(TQXQuery *q)
{
    QStringList out;
    for (int i = 0; i < q->FieldCount(); ++i)
        if (q->Fields(i)->Visible())
            out << q->Fields(i)->FieldName();
    return out;
}

TTreeNode *tst_QuerySellMoneyItemForm::childById(TQXTreeView *tree, QTreeWidgetItem *parent, const QString &id)
{
    // parent is checked on every pass, so a null parent returns nullptr without touching
    // childCount.
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (tree->GetNodeID(parent->child(i)) == id)
            return TQXTreeView::AsNode(parent->child(i));
    }
    return nullptr;
}

void tst_QuerySellMoneyItemForm::totalsCategoryAndLines()
{
    makeMainForm();
    settle2008();
    TQuerySellMoneyItemForm *w = openAllOfFirstYear();
    QVERIFY(w);
    // Opening on year 0 with all data shows 2008, the only settled year. The year button text and
    // DataYear both carry it.
    QCOMPARE(w->windowTitle(), QStringLiteral("已日结收费明细统计查询窗口"));
    QCOMPARE(w->SpeedButton2->text(), QStringLiteral("日结年份: 2008"));
    QCOMPARE(w->DataYear, QStringLiteral("2008"));
    // The tool bar reads only: find, the four moves, 审核, print and close.
    QStringList bar;
    // Every tool button is listed, so the test also proves that add, edit, delete, save, cancel
    // and Button_Other are hidden. isVisibleTo(w) works before the window is shown on screen.
    for (QToolButton *b : {w->button_add, w->button_edit, w->button_delete, w->button_save, w->button_cancel, w->button_find,
                           w->button_First, w->button_Prior, w->button_next, w->button_Last, w->Button_Other, w->button_check,
                           w->button_print, w->button_close})
        if (b->isVisibleTo(w))
            bar << b->text().trimmed();
    QCOMPARE(bar, QStringList({"查找F10", "头一条", "前一条", "下一条", "末一条", "审核", "打印F11", "关闭F12"}));
    QTest::mouseClick(w->button_next, Qt::LeftButton);
    // RecNo counts from 1; one click on the next button moves from row 1 to row 2.
    QCOMPARE(w->Query->RecNo(), 2);
    QTest::mouseClick(w->button_First, Qt::LeftButton);
    QCOMPARE(w->Query->RecNo(), 1);
    // Y, a refund stored negative, reduces A002's sums.
    QCOMPARE(totals(w->Query), QStringList({"A001|2|5|1|4|3|1", "A002|2|20|0|20|8|12"}));
    // The default line definitions show the code, quantity and amount; cost and gain follow.
    QCOMPARE(shownFields(w->Query), QStringList({"MONEY_ITEM_ID", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY",
                                                 "DETAIL_SELL_COST_MONEY", "DETAIL_SELL_GAIN_MONEY"}));
    // With the management right cost and gain are digit cells.
    for (const TFieldsData &c : w->FieldsData)
        if (c.FieldName == QLatin1String("DETAIL_SELL_COST_MONEY") || c.FieldName == QLatin1String("DETAIL_SELL_GAIN_MONEY"))
            QVERIFY(c.MoneyColumn);

    // Category 001001 leaves A002.
    TTreeNode *root = w->QXTreeView->RootNode();
    // The tree's root stands for G001; the categories hang below it.
    QVERIFY(root);
    TTreeNode *top = childById(w->QXTreeView, root, QStringLiteral("001"));
    QVERIFY(top);
    // 001 is expanded before its children are searched, and childById only looks at children
    // already present.
    w->QXTreeView->ExpandNode(top);
    TTreeNode *sub = childById(w->QXTreeView, top, QStringLiteral("001001"));
    QVERIFY(sub);
    // Choosing a node refilters the grid at once. The dialog check then proves it raised no
    // dialog.
    w->QXTreeView->setCurrentItem(sub);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(totals(w->Query), QStringList({"A002|2|20|0|20|8|12"}));

    // A confirmed find keeps the category.
    expectAllData();
    // F10 on the grid opens the find dialog. After confirming, the 001001 filter still applies, so
    // only A002 remains.
    QTest::keyClick(w->DBGrid1, Qt::Key_F10);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(totals(w->Query), QStringList({"A002|2|20|0|20|8|12"}));
    // The category 001 holds both.
    w->QXTreeView->setCurrentItem(top);
    // Moving between nodes refilters each time: 001 shows 2 rows, 001001 shows 1.
    QCOMPARE(w->Query->RecordCount(), 2);
    w->QXTreeView->setCurrentItem(sub);
    QCOMPARE(w->Query->RecordCount(), 1);

    // A002's lines: X's as stored, Y's negative and in the refund colour.
    QStringList shown;
    // Filled inside the viewer handler, because the viewer's query and grid are only reachable
    // while the dialog is open.
    QColor refundBrush, chargeBrush;
    QString title;
    // The viewer's handler queues the sort-chooser handler itself. The sort choice only appears
    // when the viewer lists its lines, after the viewer has opened.
    env->dialogs().expectDialog("ShowSellMoneyItemFormForm", [&](QDialog *d) {
        auto *viewer = static_cast<TShowSellMoneyItemFormForm *>(d);
        // The sort choice comes at the first listing; closed, the lines go by bill number, date and type.
        env->dialogs().expectDialog("SelectItemForm", [](QDialog *) { return 0; });
        viewer->show();
        title = viewer->Label24->text();
        shown = lines(viewer->Query);
        shown << shownFields(viewer->Query).join(QLatin1Char(','));
        for (const auto &[bill, brush] : {std::pair{"000000000002", &refundBrush}, std::pair{"000000000001", &chargeBrush}}) {
            viewer->Query->Locate(QStringLiteral("BILL_ID"), {QString::fromLatin1(bill)});
            TQXCellCanvas canvas;
            // The brush starts as an odd colour, so an untouched cell can be told from a coloured
            // one. The charge row keeps (1,2,3); the refund row is set to the refund colour.
            canvas.BrushColor = QColor(1, 2, 3);
            // Locate makes that bill the current row, and the cell-attribute hook colours the
            // current row.
            viewer->DBGridApplyCellAttr(nullptr, canvas, TGridDrawState{});
            *brush = canvas.BrushColor;
        }
        viewer->button_close->click();
        return d->result();
    });
    // SpeedButton3 opens the viewer for the current statistics row, here A002, the only row under
    // 001001.
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(title, QStringLiteral("收费项目: A002"));
    // The last entry lists the viewer's visible fields. These differ from the statistics grid:
    // bill, date, unit, price and note, with no cost or gain.
    QCOMPARE(shown, QStringList({"000000000001|乙|3|30", "000000000002|乙|-1|-10",
                                 "BILL_ID,BILL_DATE,MONEY_ITEM_ID,MONEY_ITEM_UNIT,NDETAIL_SELL_NUMBER,DETAIL_SELL_PRICE,"
                                 "NDETAIL_SELL_MONEY,SELL_NOTE"}));
    QCOMPARE(refundBrush, QColorFromTColor(15265791));
    QCOMPARE(chargeBrush, QColor(1, 2, 3));
    // The viewer button is enabled again after the viewer closes.
    QVERIFY(w->SpeedButton3->isEnabled());
}

void tst_QuerySellMoneyItemForm::viewerWalksTheItems()
{
    // false withholds the currency (management) right.
    makeMainForm(false);
    // An item name with a quote goes into the line query as a value.
    settle2008();
    // The doubled quote in the SQL literal stores the name as Tom's.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_2008_SELL_DETAIL_TABLE SET MONEY_ITEM_NAME = 'Tom''s' WHERE MONEY_ITEM_ID = 'A001'"));
    TQuerySellMoneyItemForm *w = openAllOfFirstYear();
    QVERIFY(w);
    // Without the management right cost and gain are plain numbers.
    for (const TFieldsData &c : w->FieldsData)
        if (c.FieldName == QLatin1String("DETAIL_SELL_COST_MONEY"))
            QVERIFY(!c.MoneyColumn);
    // The viewer starts from the statistics window's current row, which is row 1, A001.
    QCOMPARE(w->Query->RecNo(), 1);

    QStringList seen;
    env->dialogs().expectDialog("ShowSellMoneyItemFormForm", [&](QDialog *d) {
        auto *viewer = static_cast<TShowSellMoneyItemFormForm *>(d);
        env->dialogs().expectDialog("SelectItemForm", [](QDialog *) { return 0; });
        viewer->show();
        // Each entry is the viewer's title, then '=', then its lines. A quote in the name must not
        // break the line query: A001's line shows Tom's.
        seen << viewer->Label24->text() + QLatin1Char('=') + lines(viewer->Query).join(QLatin1Char(','));
        viewer->button1_next->click();
        seen << viewer->Label24->text() + QLatin1Char('=') + lines(viewer->Query).join(QLatin1Char(','));
        // On the last item 下条 lists it again, then says so.
        env->dialogs().expectWarning(QStringLiteral("已到最后一个纪录"));
        viewer->button1_next->click();
        // After the warning the title still reads A002; next on the last item does not wrap
        // around.
        seen << viewer->Label24->text();
        viewer->button1_first->click();
        seen << viewer->Label24->text();
        env->dialogs().expectWarning(QStringLiteral("已到第一个纪录"));
        // Prior on the first item only warns. The last button then goes back to A002, the final
        // title recorded.
        viewer->button1_prior->click();
        viewer->button1_last->click();
        seen << viewer->Label24->text();
        env->dialogs().expectDialog("SelectPrintTableForm", [&](QDialog *c) {
            auto *chooser = static_cast<TSelectPrintTableForm *>(c);
            // From the viewer, F11 passes the viewer's own query (flag 1) and ExcelID 1 to the
            // print chooser. The chooser returning 0 prints nothing.
            seen << chooser->PrintIndex + QLatin1Char('/') + chooser->ListTitle + QLatin1Char('/')
                        + chooser->QXExcel->ReportName() + QLatin1Char('/') + QString::number(chooser->PrintDataSet == viewer->Query)
                        + QLatin1Char('/') + QString::number(chooser->ExcelID);
            return 0;
        });
        QTest::keyClick(viewer, Qt::Key_F11);
        viewer->button_close->click();
        return d->result();
    });
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(seen, QStringList({"收费项目: A001=000000000001|Tom's|2|5",
                                "收费项目: A002=000000000001|乙|3|30,000000000002|乙|-1|-10", "收费项目: A002",
                                "收费项目: A001", "收费项目: A002",
                                "ShowSellMoneyItemFormForm/设置费用明细报表(主从报表模版)/费用明细报表/1/1"}));
    // The statistics' row is the last item viewed.
    QCOMPARE(w->Query->RecNo(), 2);
}

void tst_QuerySellMoneyItemForm::cancelledYearAndMissingTables()
{
    makeMainForm();
    settle2008();
    // Adds a year row for 2010 without creating its tables, so the chooser offers a year that
    // cannot be read.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SUM_YEAR_TABLE (SUM_YEAR) VALUES ('2010')"));
    // Cancelling the year chooser still opens the window. The button shows no year, the label
    // reads no data, and the query is open with 0 rows.
    env->dialogs().expectDialog("SelectSumPayMoneyYearForm", [](QDialog *) { return 0; });
    TQuerySellMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->SpeedButton2->text(), QStringLiteral("日结年份"));
    QCOMPARE(w->QX3DLabel1->text(), QStringLiteral("查找条件：不显示资料"));
    QVERIFY(w->Query->Active());
    QCOMPARE(w->Query->RecordCount(), 0);
    // The viewer button does nothing on the empty grid.
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);

    // A year chosen afterwards shows all its items. 2010 comes first, newest first.
    expectYear(1);
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->RecordCount(), 2);

    // 2010 has a row but no tables: the message, and the empty stand-by result.
    expectYear(0);
    // The warning is followed by the empty stand-by result instead of an error. DataYear still
    // switches to 2010.
    env->dialogs().expectWarning(QStringLiteral("数据年份:2010\r\n没有该年份的日结后的费用记录或数据库打开过程发生错误"));
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->DataYear, QStringLiteral("2010"));
    QVERIFY(w->Query->Active());
    QCOMPARE(w->Query->RecordCount(), 0);
}

void tst_QuerySellMoneyItemForm::cancelledFindShowsNothing()
{
    makeMainForm();
    settle2008();
    expectYear(0);
    // The find dialog returns 0 (cancelled), so the window opens with no data even though 2008 has
    // rows.
    env->dialogs().expectDialog("QXFindForm", [](QDialog *) { return 0; });
    TQuerySellMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->QX3DLabel1->text(), QStringLiteral("查找条件：不显示资料"));
    QCOMPARE(w->Query->RecordCount(), 0);
    // Still nothing under another category, until a find is confirmed.
    TTreeNode *top = childById(w->QXTreeView, w->QXTreeView->RootNode(), QStringLiteral("001"));
    QVERIFY(top);
    w->QXTreeView->setCurrentItem(top);
    // Changing category while no find is confirmed keeps the grid empty; the cancelled find is
    // remembered.
    QCOMPARE(w->Query->RecordCount(), 0);
    expectAllData();
    QTest::keyClick(w->DBGrid1, Qt::Key_F10);
    QX_VERIFY_DIALOGS(*env);
    // A confirmed all-data find restores both items.
    QCOMPARE(w->Query->RecordCount(), 2);
}

void tst_QuerySellMoneyItemForm::printThroughTheChooser()
{
    makeMainForm();
    settle2008();
    TQuerySellMoneyItemForm *w = openAllOfFirstYear();
    QVERIFY(w);
    QStringList printed;
    env->dialogs().expectDialog("SelectPrintTableForm", [&](QDialog *c) {
        auto *chooser = static_cast<TSelectPrintTableForm *>(c);
        // The chooser is shown so its lists are filled before they are read.
        chooser->show();
        printed << chooser->PrintIndex << QString::number(chooser->PrintKind) << chooser->ListTitle
                << QString::number(chooser->PrintDataSet == w->Query) << chooser->QXExcel->ReportName()
                // The sheet numbers its rows.
                << QString::number(chooser->ExcelID);
        for (int i = 0; i < chooser->ExcelFields.size(); ++i)
            printed << chooser->ExcelFields[i].FieldName + QLatin1Char('=') + chooser->ExcelTotals[i].FieldName;
        return 0;
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F11);
    QX_VERIFY_DIALOGS(*env);
    // The first six entries are PrintIndex, PrintKind, list title, whether the data set is the
    // window's query, report name and ExcelID.
    QCOMPARE(printed.mid(0, 6), QStringList({"QuerySellMoneyItemForm", "1", "设置费用明细统计报表(报表模版)", "1", "费用明细统计报表", "1"}));
    QVERIFY2(printed.contains(QStringLiteral("NDETAIL_SELL_MONEY=25")), qPrintable(printed.join(',')));
    QVERIFY2(printed.contains(QStringLiteral("DETAIL_SELL_GAIN_MONEY=13")), qPrintable(printed.join(',')));
}

void tst_QuerySellMoneyItemForm::findPopups()
{
    makeMainForm();
    // No data is settled and the year is cancelled; the pop-ups do not depend on rows.
    env->dialogs().expectDialog("SelectSumPayMoneyYearForm", [](QDialog *) { return 0; });
    TQuerySellMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    // The handler column asks the employee picker, made on first use and kept for the next find.
    QList<QDialog *> pickers;
    for (int i = 0; i < 2; ++i)
        env->dialogs().expectDialog("SelectEmployeeForm", [&](QDialog *d) {
            pickers << d;
            // Returning 2 does not accept the picker, so value stays "x" and id stays empty after
            // each call.
            return 2;
        });
    for (int i = 0; i < 2; ++i) {
        QString value = QStringLiteral("x");
        QString id;
        QString field = QStringLiteral("BILL_EMPLOYEE_NAME");
        w->FindFormDialogPopupWindow(value, id, field);
        QCOMPARE(value, QStringLiteral("x"));
        QVERIFY(id.isEmpty());
    }
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(pickers.size(), 2);
    // Both finds got the same dialog object: the picker is made once and kept.
    QCOMPARE(pickers[0], pickers[1]);
    // A line's text field opens its pick list; the item code has no pop-up.
    env->dialogs().expectDialog("SelectEditForm", [](QDialog *) { return 0; });
    QString value;
    QString id;
    QString field = QStringLiteral("SELL_TEXT_FIELD1");
    w->FindFormDialogPopupWindow(value, id, field);
    field = QStringLiteral("MONEY_ITEM_ID");
    // MONEY_ITEM_ID raises no dialog. Only one SelectEditForm was queued, so any further pop-up
    // fails the check below.
    w->FindFormDialogPopupWindow(value, id, field);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QuerySellMoneyItemForm::failingSortFallsBack()
{
    makeMainForm();
    settle2008();
    // Item code and quantity offered as sort keys; the quantity names a column the line table lacks.
    SeedBillFieldDefinitions(true);
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE SYS_SELL_DETAIL_FIELD_TABLE SET FIELD_ORDER_TYPE = '是' "
                                    "WHERE FIELD_NAME IN ('MONEY_ITEM_ID', 'NDETAIL_SELL_NUMBER')"));
    // Sets the chooser's SelectedItem and accepts it, so the chosen sort key is used.
    const auto expectSort = [this](int choice) {
        env->dialogs().expectDialog("SelectItemForm", [choice](QDialog *d) {
            static_cast<TSelectItemForm *>(d)->SelectedItem = choice;
            return int(QDialog::Accepted);
        });
    };
    expectYear(0);
    expectAllData();
    // Choice 2 leads to the failed sort. Its database error is followed by the year warning, and
    // the window falls back to the empty result.
    expectSort(2);
    env->dialogs().expectWarning(QStringLiteral("数据库操作过程发生错误"));
    env->dialogs().expectWarning(QStringLiteral("数据年份:2008\r\n没有该年份的日结后的费用记录或数据库打开过程发生错误"));
    TQuerySellMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(w->Query->Active());
    QCOMPARE(w->Query->RecordCount(), 0);
    // DataYear keeps 2008 although the listing failed, so a later find runs against the same year.
    QCOMPARE(w->DataYear, QStringLiteral("2008"));
    // A confirmed find asks for the order again and tries anew.
    expectAllData();
    // Choice 1 gives a sort that works: the same totals as the unsorted listing appear.
    expectSort(1);
    QTest::keyClick(w->DBGrid1, Qt::Key_F10);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(totals(w->Query), QStringList({"A001|2|5|1|4|3|1", "A002|2|20|0|20|8|12"}));
}

QTEST_MAIN(tst_QuerySellMoneyItemForm)
#include "tst_QuerySellMoneyItemForm.moc"
