// The settled bills by data year, reached from the main window, and the year dialog's checks.
#include "../bills/SettlementTestSupport.h"
#include "BillSettlementUnit.h"
#include "BillTablesUnit.h"
#include "DMUnit.h"
#include "FindFormDialogUnit.h"
#include "MainFormUnit.h"
#include "QXClockUnit.h"
#include "QXEditUnit.h"
#include "QXFindFormUnit.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXAppTestSupport.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "QueryPayMoneyFormUnit.h"
#include "ReportCatalogueUnit.h"
#include "ReportControlUnit.h"
#include "ReportPrinterUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "SetSumYearFormUnit.h"
#include "ShowPayDetailFormUnit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QRect>
#include <QtTest>

namespace {

/// True when the widget, drawn now, shows black text (the footer of a plain bill; a refund's is red).
bool hasBlackText(QWidget *w)
{
    // Pending events are processed first so that the latest palette and content changes are
    // painted before the widget is rendered.
    QApplication::processEvents();
    // grab() renders the widget as it would appear on screen, and the image form allows reading
    // each pixel.
    const QImage image = w->grab().toImage();
    // Pixels are scanned row by row and the scan stops at the first dark pixel, so the whole image
    // is read only when none is found.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as black only when all three channels are below 60. Pure red (255, 0,
            // 0) fails on its red channel, so a red footer never matches, while dark grey from
            // antialiasing such as (40, 40, 40) does.
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    // An empty grab with zero width or height also ends here and reads as having no black text.
    return false;
}

} // namespace

// Each private slot is a QtTest function, and QtTest runs init before each one and cleanup after
// it, so every test starts with a fresh environment and no main window.
class tst_QueryPayMoneyForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Feeds yearDialogChecks one row at a time, pairing an input text with the warning it should
    // raise; an empty warning means the text is accepted.
    void yearDialogChecks_data();
    void yearDialogChecks();
    void yearsFromTheMainMenu();
    void cancelledFindShowsNothing();
    void yearMenu();
    void yearMenuNeedsTheAddRight();
    void renamedYearReadsItsTables();
    void viewerShowsTheSettledBill();
    void viewerWithoutYearTables();
    void viewerPrintsTheBillToPdf();
    void findPopups();

private:
    // Builds the data module and the main window with a fixed clock, and logs in user A01. The add
    // right of A01 on the rights row follows addRight.
    void makeMainForm(bool addRight = true);
    /// X and Y settled into 2008 (Z stays open).
    void settle2008();
    // Returns nullptr when the query window is not found or is not visible, so callers can simply
    // QVERIFY the result.
    TQueryPayMoneyForm *openFromMenu();
    // Reads the window's query into strings of the form "id|money|owe", for example "BX|35|0.00",
    // so one QCOMPARE checks every row.
    QStringList bills(TQueryPayMoneyForm *w);

    // The three owners are reset in reverse order of building by cleanup: main window first, then
    // data module, then environment.
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

void tst_QueryPayMoneyForm::init()
{
    // A new environment is created for each test function. QVERIFY2 aborts the test with the
    // environment's own error text if setup failed.
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_QueryPayMoneyForm::cleanup()
{
    // Query windows found under the main window are deleted first, while the main window and the
    // data module still exist.
    if (form) {
        for (QWidget *w : form->findChildren<TQueryPayMoneyForm *>())
            delete w;
    }
    form.reset();
    // The global DM is cleared before the module it points at is freed, so it is never left
    // pointing at a deleted module.
    DM = nullptr;
    dm.reset();
    // Undoes the fixed time that makeMainForm sets, so the next test does not inherit it.
    TQXClock::reset();
    // Failures are read out before the environment that holds them is destroyed. They are checked
    // only at the end because QVERIFY2 returns on failure, and by then every reset has already
    // run.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_QueryPayMoneyForm::yearDialogChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    // Whitespace alone counts as empty input and gets its own message, separate from the length
    // check.
    QTest::newRow("empty") << "  " << "必须输入日结年份";
    QTest::newRow("short") << "08" << "日结年份必须是4位数";
    QTest::newRow("letter O") << "2O08" << "日结年份必须是4位数";
    QTest::newRow("negative") << "-200" << "日结年份必须是4位数";
    // The "2008年" caption form, which the rename dialog shows as its preset in yearMenu, is
    // refused, so the preset must be overwritten before saving.
    QTest::newRow("preset caption") << "2008年" << "日结年份必须是4位数";
    // Full-width digits are refused like letters, so only ASCII digits pass the 4-digit check.
    QTest::newRow("full-width digits") << "２００８" << "日结年份必须是4位数";
    QTest::newRow("year") << "2010" << "";
}

void tst_QueryPayMoneyForm::yearDialogChecks()
{
    QFETCH(QString, text);
    QFETCH(QString, warning);
    // The dialog is used on its own here, not through the query window, so only its input checks
    // are exercised.
    TSetSumYearForm dialog;
    dialog.show();
    dialog.QXEdit2->setText(text);
    // The expectation must be registered before the key press, because the warning pops up during
    // keyClick.
    if (!warning.isEmpty())
        env->dialogs().expectWarning(warning);
    // Esc presses 保存.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QX_VERIFY_DIALOGS(*env);
    // An accepted year sets result 1 and hides the dialog. A refused one leaves result 0 and keeps
    // the dialog open for another try.
    QCOMPARE(dialog.result(), warning.isEmpty() ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !warning.isEmpty());
    // Close is pressed in both cases and always leaves result 2, even after an accepted save.
    dialog.Button_Close->click();
    QCOMPARE(dialog.result(), 2);
}

void tst_QueryPayMoneyForm::makeMainForm(bool addRight)
{
    // The clock is pinned to the same day that WorkDate is set to below.
    TQXClock::setFixed(QDateTime(QDate(2009, 1, 5), QTime(10, 20, 30)));
    dm = std::make_unique<TDM>();
    // DM points at this module until cleanup clears it.
    DM = dm.get();
    dm->DataModuleCreate();
    form = std::make_unique<TMainForm>();
    QVERIFY(IsQXDatabaseOpen());
    // System settings are written only after the database is confirmed open.
    QVERIFY(WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
    QVERIFY(WriteSysId(QStringLiteral("收费管理"), QStringLiteral("是")));
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_DECIMAL_TABLE SET DECIMAL_NUMBER = 2 WHERE FORM_NAME = '费用单据'"));
    // User A01 gets a rights row for compose 1, program 3. Browse and print are always granted,
    // and only the add right varies, through the bound parameter.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES ('A01', '张三', '否', '有效')"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT) "
                                    "VALUES ('A01', 1, 3, ?, '是', '是')",
                    {addRight ? QStringLiteral("是") : QStringLiteral("否")}));
    // These globals make A01 the logged-in user for every window opened later.
    CurrentUserID = QStringLiteral("A01");
    CurrentUserName = QStringLiteral("张三");
    WorkDate = QStringLiteral("2009-01-05");
}

void tst_QueryPayMoneyForm::settle2008()
{
    // Leaves bills X and Y in the 2008 tables with one 2008 year row, which the later counts of
    // tree nodes and rows depend on.
    QVERIFY(QXSettlementTest::settleXYInto2008());
}

TQueryPayMoneyForm *tst_QueryPayMoneyForm::openFromMenu()
{
    // The main window is shown before the menu action fires, and the query window is then looked
    // up by object name among its children.
    form->show();
    form->N102->trigger();
    auto *w = form->findChild<TQueryPayMoneyForm *>(QStringLiteral("QueryPayMoneyForm"));
    if (!w || !w->isVisible())
        return nullptr;
    return w;
}

QStringList tst_QueryPayMoneyForm::bills(TQueryPayMoneyForm *w)
{
    QStringList out;
    // Iterates by row index through DisplayTextAt, so the strings carry the grid's display
    // formatting, as the differing "35" and "0.00" show.
    TQXQuery *q = w->Query;
    for (int row = 0; row < q->RecordCount(); ++row) {
        QStringList values;
        for (const char *f : {"BILL_RECORD_ID", "NBILL_SELL_MONEY", "BILL_SELL_OWE_MONEY"})
            values << q->DisplayTextAt(row, q->FieldByName(QLatin1String(f)));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

void tst_QueryPayMoneyForm::yearsFromTheMainMenu()
{
    makeMainForm();
    settle2008();
    // A year with a row and no tables: the newest, so it is the one shown first.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SUM_YEAR_TABLE (SUM_YEAR) VALUES ('2010')"));
    // The window raises its find dialog when it opens, so the answer is registered before N102
    // fires. cancelledFindShowsNothing answers the same dialog with 0 instead.
    QXExpectAllData(env->dialogs());
    env->dialogs().expectWarning(QStringLiteral("数据年份:2010\r\n没有该年份的日结后的费用记录"));
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->windowTitle(), QStringLiteral("已日结收费单据统计查询窗口"));
    // Years are listed newest first, and the first node is loaded on open, which is why the 2010
    // warning appears before any selection.
    QCOMPARE(w->QXTreeView->topLevelItemCount(), 2);
    QCOMPARE(w->QXTreeView->topLevelItem(0)->text(0), QStringLiteral("2010年"));
    QCOMPARE(w->QXTreeView->topLevelItem(1)->text(0), QStringLiteral("2008年"));
    QCOMPARE(w->DataYear, QStringLiteral("2010"));
    QVERIFY(w->Query->Active());
    QCOMPARE(w->Query->RecordCount(), 0);
    // Passes when either the first column is hidden or it is not bound to STATUS.
    QVERIFY(!w->DBGrid1->ColumnVisible(0) || w->DBGrid1->ColumnField(0)->FieldName() != QLatin1String("STATUS"));

    // 2008 holds X and Y; Y, a refund, shows its amount positive and owes nothing (no sort keys defined: no question).
    w->QXTreeView->setCurrentItem(w->QXTreeView->topLevelItem(1));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->DataYear, QStringLiteral("2008"));
    QCOMPARE(bills(w), QStringList({"BX|35|0.00", "BY|10|0.00"}));

    // A find reloads the same year.
    env->dialogs().expectDialog("QXFindForm", [](QDialog *d) {
        static_cast<TQXFindForm *>(d)->AllDataButton->click();
        return d->result();
    });
    // F10 in the grid opens the find dialog again and reruns the query for the year already
    // selected.
    QTest::keyClick(w->DBGrid1, Qt::Key_F10);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->RecordCount(), 2);
    // F11 prints the year's bills through the template chooser, with their Excel export.
    env->dialogs().expectDialog(QStringLiteral("TSelectPrintTableForm"), [](QDialog *d) {
        auto *chooser = static_cast<TSelectPrintTableForm *>(d);
        // QCOMPARE and QVERIFY end with a plain return on failure, so they sit in a void lambda
        // that runs at once, and the outer handler can still return its int.
        [&] {
            QCOMPARE(chooser->PrintIndex, QStringLiteral("QueryPayMoneyForm"));
            QCOMPARE(chooser->PrintKind, 1);
            QCOMPARE(chooser->ListTitle, QStringLiteral("设置费用单据(报表模版)"));
            QCOMPARE(chooser->MasterDataSetName, QStringLiteral("M,QueryPayMoneyForm.Query"));
            QVERIFY(chooser->Button_Excel->isEnabled());
            QVERIFY(!chooser->ExcelFields.isEmpty());
            // No field offered to the templates is STATUS, matching the grid, which does not show
            // it either.
            for (const TPrintFields &f : chooser->ListPrintFields)
                QVERIFY(f.FieldName != QLatin1String("STATUS"));
        }();
        // The chooser is rejected, so no print takes place.
        return int(QDialog::Rejected);
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F11);
    QX_VERIFY_DIALOGS(*env);

    // Rows take the open-bill list's colours: Y, a settled refund, its refund colour.
    w->Query->Last();
    TQXCellCanvas canvas;
    // The attribute handler is called directly with an empty draw state, and the resulting brush
    // colour is read from the canvas.
    w->DBGrid1->OnApplyCellAttr(w->DBGrid1, nullptr, canvas, TGridDrawState{});
    // The expected value is a TColor number converted with QColorFromTColor, compared as the
    // refund row colour.
    QCOMPARE(canvas.BrushColor, QColorFromTColor(15265791));
}

void tst_QueryPayMoneyForm::viewerShowsTheSettledBill()
{
    makeMainForm();
    settle2008();
    QXExpectAllData(env->dialogs());
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(bills(w), QStringList({"BX|35|0.00", "BY|10|0.00"}));
    // The list starts on Y, and the snapshot taken next lets the end of the test prove that
    // viewing wrote nothing.
    w->Query->Last();
    const QStringList before = QXSettlementTest::snapshot();

    // A double click on Y opens the viewer over Y: its refund line shows quantity 1 and amount 10.
    env->dialogs().expectDialog(QStringLiteral("ShowPayDetailForm"), [this, w](QDialog *d) {
        auto *v = static_cast<TShowPayDetailForm *>(d);
        v->show();
        [&] {
            QCOMPARE(v->windowTitle(), QStringLiteral("收费单据显示窗口"));
            QCOMPARE(v->Label240->text(), QStringLiteral("退款单"));
            // ViewerOpen stays true while the viewer runs; the check after the dialog closes shows
            // it is cleared again.
            QVERIFY(w->ViewerOpen);
            QCOMPARE(v->Query->RecordCount(), 1);
            QCOMPARE(v->Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->AsString(), QStringLiteral("A002"));
            QCOMPARE(v->Query->FieldByName(QStringLiteral("NDETAIL_SELL_NUMBER"))->AsString(), QStringLiteral("1"));
            QCOMPARE(v->Query->FieldByName(QStringLiteral("NDETAIL_SELL_MONEY"))->AsString(), QStringLiteral("10"));
            QCOMPARE(v->QXDBEdit_BILL_ID->text(), QStringLiteral("000000000002"));
            // The default line rows: the item code in slot 2 gets a red label, the unit in slot 4 a blue one.
            const auto textColour = [v](const QString &name) {
                return v->findChild<QWidget *>(name)->palette().color(QPalette::WindowText);
            };
            QCOMPARE(textColour(QStringLiteral("Label102")), QColor(255, 0, 0));
            QCOMPARE(textColour(QStringLiteral("Label104")), QColor(0, 0, 255));
            QCOMPARE(v->QXDBComboEdit_MONEY_ITEM_ID->palette().color(QPalette::Text), QColor(255, 0, 0));
            QVERIFY(v->QXDBComboEdit_MONEY_ITEM_ID->isReadOnly());
            QVERIFY(!v->QXDBComboEdit_BILL_DATE->Button()->isVisible());
            // A refund's footer sums are red as its lines are; a plain bill's footer is black.
            QVERIFY(!hasBlackText(v->DBGrid->FooterStrip()));
            // Only walking, print and close stand in view.
            for (QWidget *b : std::initializer_list<QWidget *>{v->Button_New, v->button_add, v->button_edit, v->button_delete,
                                                              v->button_save, v->button_cancel, v->button_Ok, v->Button_Copy})
                QVERIFY(!b->isVisible());
            for (QWidget *b : std::initializer_list<QWidget *>{v->button1_first, v->button1_prior, v->button1_next,
                                                              v->button1_last, v->Button_Print, v->button_close})
                QVERIFY(b->isVisible());
            // With the editing buttons hidden, the first and close buttons sit at these fixed
            // places, 76 by 27 each.
            QCOMPARE(v->button1_first->geometry(), QRect(177, 22, 76, 27));
            QCOMPARE(v->button_close->geometry(), QRect(557, 22, 76, 27));

            // The entry's keys change nothing here.
            for (Qt::Key key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
                QTest::keyClick(v, key);
            QVERIFY(!v->MasterDataSet->IsEditing());
            QVERIFY(!v->Query->IsEditing());

            // Walking walks the list: X has two lines; the last bill's next says so and keeps Y's line.
            QTest::mouseClick(v->button1_first, Qt::LeftButton);
            // The viewer's first button moves the query window's list too, so the list and the
            // viewer stay on the same bill.
            QCOMPARE(w->Query->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString(), QStringLiteral("BX"));
            QCOMPARE(v->Query->RecordCount(), 2);
            QCOMPARE(v->Query->FieldByName(QStringLiteral("NDETAIL_SELL_NUMBER"))->AsString(), QStringLiteral("3"));
            QCOMPARE(v->Label240->text(), QStringLiteral("退款单")); // the wording of the first bill shown stays
            QVERIFY(hasBlackText(v->DBGrid->FooterStrip()));
            QTest::mouseClick(v->button1_next, Qt::LeftButton);
            QCOMPARE(v->Query->FieldByName(QStringLiteral("NDETAIL_SELL_MONEY"))->AsString(), QStringLiteral("10"));
            // The warning is expected before the second next click, which is the one pressed while
            // already on the last bill.
            env->dialogs().expectWarning(QStringLiteral("已到最后一个纪录"));
            QTest::mouseClick(v->button1_next, Qt::LeftButton);
            QCOMPARE(v->Query->RecordCount(), 1);
            QCOMPARE(v->Query->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString(), QStringLiteral("BY"));
            // Prior goes back to X, which is why the list ends on BX after the viewer closes.
            QTest::mouseClick(v->button1_prior, Qt::LeftButton);

            // 打印 goes to the master-detail templates the entry window uses, bound to the query window's bills.
            env->dialogs().expectDialog(QStringLiteral("TSelectPrintTableForm"), [v](QDialog *c) {
                auto *chooser = static_cast<TSelectPrintTableForm *>(c);
                [&] {
                    QCOMPARE(chooser->PrintIndex, QStringLiteral("SelectPayDetailForm"));
                    QCOMPARE(chooser->PrintKind, 2);
                    QCOMPARE(chooser->MasterDetailTitle, QStringLiteral("设置费用单报表(主从表报表模版)"));
                    QCOMPARE(chooser->MasterDataSetName, QStringLiteral("M,QueryPayMoneyForm.Query"));
                    // The print data set handed to the chooser is the viewer's own line query.
                    QCOMPARE(chooser->PrintDataSet.data(), v->Query);
                }();
                return int(QDialog::Rejected);
            });
            QTest::keyClick(v, Qt::Key_F11);
        }();
        // F12 closes the viewer, and its result is what the handler reports.
        QTest::keyClick(v, Qt::Key_F12);
        return d->result();
    });
    // Hidden columns have empty visual rects, so columns are tried in order until one gives a cell
    // of row 1, which is Y.
    QRect cell;
    for (int column = 0; cell.isEmpty() && column < w->DBGrid1->model()->columnCount(); ++column)
        cell = w->DBGrid1->visualRect(w->DBGrid1->model()->index(1, column));
    QVERIFY(!cell.isEmpty());
    // A single click selects the cell before the double click, which is what opens the viewer.
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(!w->ViewerOpen);
    // The list stands on the last bill shown; nothing was written.
    QCOMPARE(w->Query->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString(), QStringLiteral("BX"));
    QCOMPARE(QXSettlementTest::snapshot(), before);

    // 单据明细资料 opens it as well, and stays disabled while it is up.
    env->dialogs().expectDialog(QStringLiteral("ShowPayDetailForm"), [w](QDialog *d) {
        [&] { QVERIFY(!w->SpeedButton2->isEnabled()); }();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(w->SpeedButton2->isEnabled());
}

void tst_QueryPayMoneyForm::cancelledFindShowsNothing()
{
    makeMainForm();
    settle2008();
    // The find dialog is answered with 0 instead of a choice, so the window opens without loading
    // any bills.
    env->dialogs().expectDialog("QXFindForm", [](QDialog *) { return 0; });
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->QX3DLabel1->text(), QStringLiteral("查找条件：不显示资料"));
    // The year is still selected even though no rows were loaded.
    QCOMPARE(w->DataYear, QStringLiteral("2008"));
    QCOMPARE(w->Query->RecordCount(), 0);
}

void tst_QueryPayMoneyForm::yearMenu()
{
    makeMainForm();
    settle2008();
    QXExpectAllData(env->dialogs());
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    // Registers an answer for the next year dialog: show it, optionally capture its preset text,
    // type the new year and press OK.
    const auto answerYear = [this](const QString &text, QString *preset = nullptr) {
        env->dialogs().expectDialog("SetSumYearForm", [text, preset](QDialog *d) {
            auto *dialog = static_cast<TSetSumYearForm *>(d);
            dialog->show();
            if (preset)
                *preset = dialog->QXEdit2->text();
            dialog->QXEdit2->setText(text);
            dialog->Button_ok->click();
            return d->result();
        });
    };
    // An existing year is refused.
    answerYear(QStringLiteral("2008"));
    // 2008 already has a row, so the add is refused with a warning and the tree stays unchanged.
    env->dialogs().expectWarning(QStringLiteral("已有该数据年份，数据年份重复"));
    w->N1->trigger();
    QX_VERIFY_DIALOGS(*env);
    // A new year goes last and leaves the selection.
    answerYear(QStringLiteral("2010"));
    w->N1->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->QXTreeView->topLevelItemCount(), 2);
    QCOMPARE(w->QXTreeView->topLevelItem(1)->text(0), QStringLiteral("2010年"));
    QCOMPARE(w->DataYear, QStringLiteral("2008"));

    // Renaming 2008 to 2009: the node's caption and id follow, and the list reads the 2009 tables at once.
    QString preset;
    // N3 renames the current year, and the text the dialog showed before it was overwritten is
    // captured into preset.
    answerYear(QStringLiteral("2009"), &preset);
    env->dialogs().expectWarning(QStringLiteral("数据年份:2009\r\n没有该年份的日结后的费用记录"));
    w->N3->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->RecordCount(), 0);
    // The preset is the node caption with its 年 suffix, which the dialog itself would refuse, as
    // the preset caption row of yearDialogChecks shows.
    QCOMPARE(preset, QStringLiteral("2008年"));
    QCOMPARE(w->QXTreeView->topLevelItem(0)->text(0), QStringLiteral("2009年"));
    QCOMPARE(w->QXTreeView->GetNodeID(w->QXTreeView->topLevelItem(0)), QStringLiteral("2009"));
    // Still two rows: the rename changed the 2008 row rather than adding a new one.
    QCOMPARE(QXSettlementTest::rows(QStringLiteral("QX_SUM_YEAR_TABLE"), QStringLiteral("SUM_YEAR")).size(), 2);
    QVERIFY(GetSqlText(QXDatabaseName, QStringLiteral("SELECT SUM_YEAR FROM QX_SUM_YEAR_TABLE WHERE SUM_YEAR = '2009'")) == QLatin1String("2009"));
    // Neither 2010 nor 2009 has tables, so selecting each one raises its own year warning in turn.
    env->dialogs().expectWarning(QStringLiteral("数据年份:2010"));
    w->QXTreeView->setCurrentItem(w->QXTreeView->topLevelItem(1));
    env->dialogs().expectWarning(QStringLiteral("数据年份:2009"));
    w->QXTreeView->setCurrentItem(w->QXTreeView->topLevelItem(0));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->RecordCount(), 0);

    // Deleting removes the row and the node; the tables stay and the tree's next node is loaded.
    env->dialogs().expectWarning(QStringLiteral("数据年份:2010"));
    // N5 deletes the current year 2009, and the next node, 2010, is loaded, which raises its
    // warning.
    w->N5->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->QXTreeView->topLevelItemCount(), 1);
    QVERIFY(GetSqlText(QXDatabaseName, QStringLiteral("SELECT SUM_YEAR FROM QX_SUM_YEAR_TABLE WHERE SUM_YEAR = '2009'")).isEmpty());
    // The 2008 tables are still there after that year was renamed and then deleted, since only the
    // year row was removed.
    QVERIFY(BillTableExists(QStringLiteral("QX_2008_SELL_MASTER_TABLE")));
}

void tst_QueryPayMoneyForm::yearMenuNeedsTheAddRight()
{
    // Without the add right no year is added, renamed or deleted, and no year dialog opens.
    makeMainForm(false);
    // Settles as usual, so the single 2008 year and both bills are present to show nothing
    // changes.
    settle2008();
    QXExpectAllData(env->dialogs());
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    const QStringList yearsBefore = QXSettlementTest::rows(QStringLiteral("QX_SUM_YEAR_TABLE"), QStringLiteral("SUM_YEAR"));
    env->dialogs().expectWarning(QStringLiteral("您没有编辑权限，不能增加新的数据年份"));
    // Adding gets its own message, while renaming and deleting share one message.
    w->N1->trigger();
    env->dialogs().expectWarning(QStringLiteral("您没有编辑权限，不能修改数据年份"));
    w->N3->trigger();
    env->dialogs().expectWarning(QStringLiteral("您没有编辑权限，不能修改数据年份"));
    w->N5->trigger();
    QX_VERIFY_DIALOGS(*env);
    // The year rows read back exactly as before any of the three actions.
    QCOMPARE(QXSettlementTest::rows(QStringLiteral("QX_SUM_YEAR_TABLE"), QStringLiteral("SUM_YEAR")), yearsBefore);
    QCOMPARE(w->QXTreeView->topLevelItemCount(), 1);
    QCOMPARE(w->QXTreeView->topLevelItem(0)->text(0), QStringLiteral("2008年"));
    QCOMPARE(w->DataYear, QStringLiteral("2008"));
    QCOMPARE(bills(w), QStringList({"BX|35|0.00", "BY|10|0.00"}));
}

void tst_QueryPayMoneyForm::renamedYearReadsItsTables()
{
    makeMainForm();
    settle2008();
    // 2007's tables hold bill X alone, with its two lines.
    CreateYearTables(QStringLiteral("2007"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_2007_SELL_MASTER_TABLE SELECT * FROM QX_2008_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = 'BX'"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_2007_SELL_DETAIL_TABLE SELECT * FROM QX_2008_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = 'BX'"));
    QXExpectAllData(env->dialogs());
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(bills(w), QStringList({"BX|35|0.00", "BY|10|0.00"}));

    env->dialogs().expectDialog("SetSumYearForm", [](QDialog *d) {
        auto *dialog = static_cast<TSetSumYearForm *>(d);
        dialog->show();
        dialog->QXEdit2->setText(QStringLiteral("2007"));
        dialog->Button_ok->click();
        return d->result();
    });
    // Renaming 2008 to 2007 rereads the list from the 2007 tables at once, so only X remains.
    w->N3->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->QXTreeView->topLevelItem(0)->text(0), QStringLiteral("2007年"));
    QCOMPARE(bills(w), QStringList({"BX|35|0.00"}));
    // The grid's model follows the query, showing one row as well.
    QCOMPARE(w->DBGrid1->model()->rowCount(), 1);

    // The viewer reads the same year: X with its two lines, and no error.
    w->Query->Last();
    env->dialogs().expectDialog(QStringLiteral("ShowPayDetailForm"), [](QDialog *d) {
        auto *v = static_cast<TShowPayDetailForm *>(d);
        v->show();
        [&] {
            // The viewer takes its data year from the renamed node, not from the original 2008.
            QCOMPARE(v->DataYear, QStringLiteral("2007"));
            QCOMPARE(v->MasterDataSet->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString(), QStringLiteral("BX"));
            QCOMPARE(v->Query->RecordCount(), 2);
        }();
        QTest::keyClick(v, Qt::Key_F12);
        return d->result();
    });
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QueryPayMoneyForm::viewerWithoutYearTables()
{
    makeMainForm();
    // No settle runs, so 2010 is the only year and it has no tables.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SUM_YEAR_TABLE (SUM_YEAR) VALUES ('2010')"));
    QXExpectAllData(env->dialogs());
    env->dialogs().expectWarning(QStringLiteral("数据年份:2010"));
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    // The empty list opens the viewer too; the year's line table is missing, so its grid stays empty.
    env->dialogs().expectDialog(QStringLiteral("ShowPayDetailForm"), [this](QDialog *d) {
        auto *v = static_cast<TShowPayDetailForm *>(d);
        // The error warning is registered first in the handler, so it is already expected whenever
        // the viewer's read of the missing line table reports it.
        env->dialogs().expectWarning(QStringLiteral("数据库操作过程发生错误"));
        v->show();
        [&] {
            QCOMPARE(v->DataYear, QStringLiteral("2010"));
            // Either the line query never opened or it opened empty, and both are accepted.
            QVERIFY(!v->Query->Active() || v->Query->RecordCount() == 0);
            QVERIFY(v->button_close->isVisible());
        }();
        QTest::keyClick(v, Qt::Key_F12);
        return d->result();
    });
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QueryPayMoneyForm::viewerPrintsTheBillToPdf()
{
    // The test is skipped when the pdftotext executable cannot be found on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    makeMainForm();
    settle2008();
    const QString pdf = env->root() + QStringLiteral("/bill.pdf");
    // Printing goes to a PDF file in the environment root. The scope guard unregisters the service
    // on any exit, including a failed QVERIFY.
    TPdfReportPrinters printers(pdf);
    SetReportPrinterService(&printers);
    const auto release = qScopeGuard([] { SetReportPrinterService(nullptr); });
    // Registers template BX1 under SelectPayDetailForm, which makes it the one template the
    // chooser lists.
    InsertPrintTemplate({QStringLiteral("SelectPayDetailForm"), QStringLiteral("BX1"), QStringLiteral("收款单"), QStringLiteral("MD")});
    QXExpectAllData(env->dialogs());
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    // Y is made current, so the printed bill is 000000000002 and X's number must not appear.
    w->Query->Last();

    // The template names the bill number from the header and the item code, quantity and amount from the lines,
    // by the captions the viewer hands over.
    const auto writeTemplate = [](const TPrintFieldsArray &fields) {
        // Looks up the caption that the chooser gives a field in the header or in the lines, and
        // returns an empty string when no entry matches.
        const auto caption = [&fields](const char *name, bool master) {
            for (const TPrintFields &f : fields)
                if (f.FieldName == QLatin1String(name) && (master ? f.InMaster : f.InDetail))
                    return f.FieldCaption;
            return QString();
        };
        TReportControl control;
        control.SetPageSize(794, 1123);
        control.NewTable(3, 2);
        control.Line(0)->Cell(0)->SetCellText(QStringLiteral("已日结单据"));
        // Header fields are written in braces and line fields in brackets, each using the caption
        // passed in from the chooser.
        control.Line(0)->Cell(1)->SetCellText(QStringLiteral("{") + caption("BILL_ID", true) + QStringLiteral("}"));
        control.Line(1)->Cell(0)->SetCellText(QStringLiteral("[") + caption("MONEY_ITEM_ID", false) + QStringLiteral("]"));
        control.Line(1)->Cell(1)->SetCellText(QStringLiteral("[") + caption("NDETAIL_SELL_NUMBER", false) + QStringLiteral("]"));
        control.Line(1)->Cell(2)->SetCellText(QStringLiteral("[") + caption("NDETAIL_SELL_MONEY", false) + QStringLiteral("]"));
        control.UpdateLines();
        // Saved at the path PrintTemplatePath gives for BX1, and reports success only if the file
        // opened and at least one byte was written.
        QFile file(PrintTemplatePath(DatabaseDir, QStringLiteral("BX1")));
        return file.open(QIODevice::WriteOnly) && file.write(control.SaveToBytes()) > 0;
    };
    env->dialogs().expectDialog(QStringLiteral("ShowPayDetailForm"), [&](QDialog *d) {
        auto *v = static_cast<TShowPayDetailForm *>(d);
        v->show();
        // The chooser's answer is registered inside the viewer's handler, since the chooser only
        // opens from the viewer's F11.
        env->dialogs().expectDialog(QStringLiteral("TSelectPrintTableForm"), [&](QDialog *c) {
            auto *chooser = static_cast<TSelectPrintTableForm *>(c);
            chooser->show();
            [&] {
                // The template is written from the fields the chooser holds, and only after that
                // is Print pressed, so the captions match what the chooser then fills in.
                QVERIFY(writeTemplate(chooser->MasterDetailPrintFields));
                QCOMPARE(chooser->RadioGroup1->count(), 1);
            }();
            chooser->Button_Print->click();
            chooser->close();
            return chooser->result();
        });
        // F11 prints through the chooser and then F12 closes the viewer.
        QTest::keyClick(v, Qt::Key_F11);
        QTest::keyClick(v, Qt::Key_F12);
        return d->result();
    });
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);

    // Lines are trimmed and blank lines dropped, and matching uses whole lines, so "1" and "10"
    // must each stand as their own line.
    const QString printed = QXPdfText(pdf);
    QStringList lines;
    for (const QString &line : printed.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    // Y's line: quantity 1, amount 10, shown positive.
    for (const QString &expected : {QStringLiteral("已日结单据"), QStringLiteral("000000000002"), QStringLiteral("A002"),
                                    QStringLiteral("1"), QStringLiteral("10")})
        QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + printed));
    QVERIFY(!printed.contains(QStringLiteral("000000000001")));
}

void tst_QueryPayMoneyForm::findPopups()
{
    makeMainForm();
    QXExpectAllData(env->dialogs());
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    // A header spare text offers its pick list; the handler the employee picker, made once and kept.
    QString value = QStringLiteral("甲");
    QString id = value;
    QString field = QStringLiteral("BILL_TEXT_FIELD2");
    // The pick list changes its values under the window's add right.
    bool changeable = false;
    env->dialogs().expectDialog(QStringLiteral("SelectEditForm"), [&](QDialog *d) {
        auto *list = qobject_cast<TSelectEditForm *>(d);
        list->show();
        // The add, edit and delete buttons are read while the list is shown, because A01 holds the
        // add right in this test.
        changeable = list->button_add->isEnabled() && list->button_edit->isEnabled() && list->button_delete->isEnabled();
        return 0;
    });
    w->FindFormDialog->PopupWindow(value, id, field);
    QVERIFY(changeable);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(value, QStringLiteral("甲"));
    field = QStringLiteral("BILL_EMPLOYEE_NAME");
    QDialog *first = nullptr;
    // The employee picker is opened twice. The first dialog pointer is kept, and the second
    // opening must reuse the same object.
    for (int i = 0; i < 2; ++i) {
        env->dialogs().expectDialog(QStringLiteral("SelectEmployeeForm"), [&first](QDialog *d) {
            if (!first)
                first = d;
            // The check sits in a void lambda so that QCOMPARE's early return does not leave the
            // int-returning handler.
            [&] { QCOMPARE(d, first); }();
            return 0;
        });
        w->FindFormDialog->PopupWindow(value, id, field);
        QX_VERIFY_DIALOGS(*env);
    }
    QCOMPARE(value, QStringLiteral("甲"));
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(tst_QueryPayMoneyForm)
#include "tst_QueryPayMoneyForm.moc"
