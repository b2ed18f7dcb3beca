// The template chooser over the catalogue: refusals, the designer reached through its factory, printing
// with a catalogued template to PDF, deletes that keep or remove the file, and the designer's two
// catalogue windows.
#include "ExcelTestSupport.h"
#include "QXClockUnit.h"
#include "QXExcelUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXQueryRowSourceUnit.h"
#include "QXQueryUnit.h"
#include "QXAppTestSupport.h"
#include "QXTestSupport.h"
#include "ReportCatalogueUnit.h"
#include "ReportControlUnit.h"
#include "ReportPrinterUnit.h"
#include "SavePrintTableFormUnit.h"
#include "SelectItemQueryFormUnit.h"
#include "SelectPrintTableFormUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Two list fields; the designer request in the first test reports this count as 2.
TPrintFieldsArray listFields()
{
    TPrintFieldsArray fields;
    fields.append({QStringLiteral("MONEY_TYPE_ID"), QStringLiteral("编码"), QStringLiteral("D"), false, true});
    fields.append({QStringLiteral("MONEY_TYPE_NAME"), QStringLiteral("名称"), QStringLiteral("D"), false, true});
    return fields;
}

/// A list template: a title line, then one detail line per record.
QByteArray listTemplate()
{
    // Page 794 by 1123 pixels with two rows of two cells. The bracketed field names in the detail
    // row and <单位名称> are the texts the PDF test expects to see replaced by record values and the
    // company name.
    TReportControl control;
    control.SetPageSize(794, 1123);
    control.NewTable(2, 2);
    control.Line(0)->Cell(0)->SetCellText(QStringLiteral("类别清单"));
    control.Line(0)->Cell(1)->SetCellText(QStringLiteral("<单位名称>"));
    control.Line(1)->Cell(0)->SetCellText(QStringLiteral("[编码]"));
    control.Line(1)->Cell(1)->SetCellText(QStringLiteral("[名称]"));
    control.UpdateLines();
    return control.SaveToBytes();
}

// Installs a printer service for as long as the object lives and clears it on destruction, so a
// test that returns early cannot leave the PDF printer in place for later tests.
class TPrinterScope
{
public:
    explicit TPrinterScope(TReportPrinterService *service) { SetReportPrinterService(service); }
    ~TPrinterScope() { SetReportPrinterService(nullptr); }
};

} // namespace

class tst_SelectPrintTableForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyCatalogueRefusesAndAddsThroughTheDesigner();
    void noIndexSaysSo();
    void missingFileNamesItsPath();
    void printsToPdfAndKeepsTheCallersRecord();
    void chooserActsOnTheChosenRowAndDeleteKeepsTheFile();
    void tenTemplatesAtMost_data();
    void tenTemplatesAtMost();
    void wholePageSwitchIsRemembered();
    void excelFileFromTheList();
    void excelRowLimitComesBeforeAnyDialog();
    void catalogueWindowRenamesAndDeletesWithTheFile();

private:
    /// Shows the chooser for the index and hands it to the body while it is open.
    void runChooser(TSelectPrintTableForm &chooser, const std::function<void()> &body);
    // A fresh environment per test function: init creates it and cleanup destroys it, so catalogue
    // rows and files do not carry over between tests.
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_SelectPrintTableForm::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // Three money types, 001 to 003; the PDF test expects all three names and the last id to
    // appear.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, ORDER_ID) "
                                    "VALUES ('001', 'G001', '门诊', 1), ('002', 'G001', '住院', 2), ('003', 'G001', '药品', 3)"));
    // The designer request reports this company name as OrganisationName, and the printed title
    // row shows it.
    CompanyName = QStringLiteral("启晓医院");
}

void tst_SelectPrintTableForm::cleanup()
{
    // Cleared first so that a lambda capturing a finished test's locals is never called again.
    SetReportDesignerFactory({});
    // Failures are taken before the environment is destroyed and checked after, so the environment
    // is torn down even when the check fails and returns early.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_SelectPrintTableForm::runChooser(TSelectPrintTableForm &chooser, const std::function<void()> &body)
{
    chooser.show();
    // Waiting for exposure lets the clicks and key presses in body reach a shown window. A failed
    // check inside body returns only from the lambda, so the chooser is still closed.
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    body();
    chooser.close();
}

void tst_SelectPrintTableForm::emptyCatalogueRefusesAndAddsThroughTheDesigner()
{
    TReportDesignRequest seen;
    int designs = 0;
    const QString dir = DatabaseDir;
    SetReportDesignerFactory([&](const TReportDesignRequest &request) {
        seen = request;
        ++designs;
        // The designer saves a new template and catalogues it.
        if (!request.PrintId.isEmpty())
            return;
        // For a new template the id ends in the call count, so the first call gives
        // BX240305090001, the id checked when 修改 reopens it.
        const QString id = QStringLiteral("BX24030509000%1").arg(designs);
        // Both the catalogue row and the file are written, so the chooser can list the new title
        // once the designer returns.
        InsertPrintTemplate({request.PrintIndex, id, QStringLiteral("类别清单"), request.PrintType});
        QXWriteFile(PrintTemplatePath(request.TemplateDir, id), listTemplate());
    });
    TSelectPrintTableForm chooser;
    chooser.PrintIndex = QStringLiteral("MoneyTypeList");
    chooser.TemplateDir = dir;
    chooser.ListPrintFields = listFields();
    chooser.MasterDataSetName = QStringLiteral("M,MoneyItemForm.Query");
    runChooser(chooser, [&] {
        QCOMPARE(chooser.Titles(), QStringList());
        // The Excel button stays hidden unless a test enables it.
        QVERIFY(chooser.Button_Excel->isHidden());
        // Each refusal warning is registered before the action that raises it; F11 is the print
        // key.
        env->dialogs().expectWarning(QStringLiteral("没有报表模版记录,不能打印报表"));
        QTest::keyClick(&chooser, Qt::Key_F11);
        env->dialogs().expectWarning(QStringLiteral("没有报表模版记录,不能预览报表"));
        chooser.Button_Preview->click();
        env->dialogs().expectWarning(QStringLiteral("没有报表模版记录,不能修改报表模版"));
        chooser.Button_Edit->click();
        env->dialogs().expectWarning(QStringLiteral("没有报表模版记录,不能删除报表模版"));
        chooser.Button_Delete->click();
        // With only ListPrintFields given, 新增报表 goes straight to the designer with type M, without
        // asking which kind.
        chooser.Button_Add->click();
        QCOMPARE(designs, 1);
        QCOMPARE(seen.PrintType, QStringLiteral("M"));
        QCOMPARE(seen.PrintIndex, QStringLiteral("MoneyTypeList"));
        QCOMPARE(seen.PrintId, QString());
        QCOMPARE(seen.PrintFields.size(), 2);
        QCOMPARE(seen.MasterDataSetName, QStringLiteral("M,MoneyItemForm.Query"));
        QCOMPARE(seen.OrganisationName, QStringLiteral("启晓医院"));
        // After the designer returns, the chooser reloads the catalogue and selects the new row.
        QCOMPARE(chooser.Titles(), QStringList{QStringLiteral("类别清单")});
        QCOMPARE(chooser.RadioGroup1->currentRow(), 0);
        // Changing opens the designer on the chosen template.
        chooser.Button_Edit->click();
        QCOMPARE(designs, 2);
        QCOMPARE(seen.PrintId, QStringLiteral("BX240305090001"));
    });
    // With both titles set, 新增报表 asks which kind.
    TSelectPrintTableForm both;
    both.PrintIndex = QStringLiteral("Other");
    both.TemplateDir = dir;
    both.ListTitle = QStringLiteral("列表");
    both.MasterDetailTitle = QStringLiteral("主从");
    runChooser(both, [&] {
        // The second choice is the master-detail kind, which gives type MD and PrintKind 2.
        QXExpectChoice(env->dialogs(), 2);
        both.Button_Add->click();
        QCOMPARE(seen.PrintType, QStringLiteral("MD"));
        QCOMPARE(both.PrintKind, 2);
    });
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectPrintTableForm::noIndexSaysSo()
{
    TSelectPrintTableForm chooser;
    // Registered before the chooser is shown, because this warning comes when it opens without a
    // PrintIndex.
    env->dialogs().expectWarning(QStringLiteral("没有GPRINT_INDEX"));
    runChooser(chooser, [&] { QCOMPARE(chooser.Titles(), QStringList()); });
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectPrintTableForm::missingFileNamesItsPath()
{
    // Ids of no shipped template: the data directory has no file for them.
    InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX0001"), QStringLiteral("清单"), QStringLiteral("M")});
    InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX0002"), QStringLiteral("坏类型"), QStringLiteral("X")});
    TSelectPrintTableForm chooser;
    chooser.PrintIndex = QStringLiteral("W");
    chooser.TemplateDir = DatabaseDir;
    runChooser(chooser, [&] {
        // The message gives the native path of the file looked up by id, then \r\n and the reason.
        const QString path = QDir::toNativeSeparators(QDir(DatabaseDir).filePath(QStringLiteral("BX0001")));
        env->dialogs().expectWarning(QStringLiteral("报表模版文件:") + path + QStringLiteral("\r\n没有找到报表模版文件"));
        chooser.Button_Preview->click();
        // Row 1 is BX0002, of type X; previewing it gives a different warning from the missing
        // file.
        chooser.RadioGroup1->setCurrentRow(1);
        env->dialogs().expectWarning(QStringLiteral("没有打印字段列表"));
        chooser.Button_Preview->click();
        // With no row chosen, preview asks for a choice instead.
        chooser.RadioGroup1->clearSelection();
        env->dialogs().expectWarning(QStringLiteral("请选择要预览的报表模版"));
        chooser.Button_Preview->click();
    });
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectPrintTableForm::printsToPdfAndKeepsTheCallersRecord()
{
    // The PDF's text is read back for checking, which needs pdftotext; without it the test is
    // skipped rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    const QString pdf = env->root() + QStringLiteral("/out.pdf");
    TPdfReportPrinters printers(pdf);
    // All printing in this test goes to out.pdf until the scope ends.
    const TPrinterScope scope(&printers);
    InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX1"), QStringLiteral("清单"), QStringLiteral("M")});
    QXWriteFile(PrintTemplatePath(DatabaseDir, QStringLiteral("BX1")), listTemplate());
    TQXQuery query;
    query.SetSQL(QStringLiteral("SELECT * FROM QX_MONEY_TYPE_TABLE ORDER BY MONEY_TYPE_ID"));
    query.Open();
    // The caller's query is left on record 2. Printing walks all three records, yet the query must
    // be back on record 2 afterwards.
    query.SetRecNo(2);
    TSelectPrintTableForm chooser;
    chooser.PrintIndex = QStringLiteral("W");
    chooser.TemplateDir = DatabaseDir;
    chooser.ListPrintFields = listFields();
    chooser.PrintDataSet = &query;
    runChooser(chooser, [&] { chooser.Button_Print->click(); });
    const QString text = QXPdfText(pdf);
    for (const QString &expected : {QStringLiteral("类别清单"), QStringLiteral("启晓医院"), QStringLiteral("门诊"),
                                    QStringLiteral("住院"), QStringLiteral("药品"), QStringLiteral("003")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    QCOMPARE(query.RecNo(), 2);
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectPrintTableForm::chooserActsOnTheChosenRowAndDeleteKeepsTheFile()
{
    InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX1"), QStringLiteral("Bill"), QStringLiteral("MD")});
    InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX2"), QStringLiteral("BILL"), QStringLiteral("MD")});
    InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX3"), QStringLiteral("清单"), QStringLiteral("M")});
    InsertPrintTemplate({QStringLiteral("V"), QStringLiteral("BX4"), QStringLiteral("别的窗口"), QStringLiteral("M")});
    // Only BX1 and BX2 get files; BX3 is listed without one.
    for (const char *id : {"BX1", "BX2"})
        QXWriteFile(PrintTemplatePath(DatabaseDir, QLatin1String(id)), listTemplate());
    QString designed;
    // The designer only records which template it was opened on.
    SetReportDesignerFactory([&](const TReportDesignRequest &request) { designed = request.PrintId; });
    TSelectPrintTableForm chooser;
    chooser.PrintIndex = QStringLiteral("W");
    chooser.TemplateDir = DatabaseDir;
    runChooser(chooser, [&] {
        // List templates first, then in catalogue order; another window's rows are not shown.
        QCOMPARE(chooser.Titles(), QStringList({"清单", "Bill", "BILL"}));
        // "BILL" is its own row, whatever the other titles: 修改 opens it, 删除 removes its row and keeps its file.
        chooser.RadioGroup1->setCurrentRow(2);
        chooser.Button_Edit->click();
        QCOMPARE(designed, QStringLiteral("BX2"));
        chooser.RadioGroup1->setCurrentRow(2);
        env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
        chooser.Button_Delete->click();
        QCOMPARE(chooser.Titles(), QStringList({"清单", "Bill"}));
        // The MD template now listed first is BX1, so only BX2's row was removed.
        QCOMPARE(ReadPrintTemplates(QStringLiteral("W"), QStringLiteral("MD")).value(0).PrintId, QStringLiteral("BX1"));
        QVERIFY(QFile::exists(PrintTemplatePath(DatabaseDir, QStringLiteral("BX1"))));
        QVERIFY(QFile::exists(PrintTemplatePath(DatabaseDir, QStringLiteral("BX2"))));
        // A row deleted elsewhere while the list shows it is not found.
        DeletePrintTemplate(QStringLiteral("BX1"), DatabaseDir, false);
        // The list is not refreshed, so row 1 still shows Bill while its catalogue row is gone.
        chooser.RadioGroup1->setCurrentRow(1);
        env->dialogs().expectWarning(QStringLiteral("没有找到报表模版,不能修改报表模版"));
        chooser.Button_Edit->click();
        // The designer is not called, so designed keeps the previous id.
        QCOMPARE(designed, QStringLiteral("BX2"));
    });
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectPrintTableForm::tenTemplatesAtMost_data()
{
    QTest::addColumn<int>("existing");
    // With 9 stored a tenth is allowed, so 新增报表 opens the designer once.
    QTest::newRow("the tenth is accepted") << 9;
    QTest::newRow("an eleventh is refused") << 10;
    // With 11 stored, only ten are listed and adding is refused, as with ten.
    QTest::newRow("more than ten stored, ten shown") << 11;
}

void tst_SelectPrintTableForm::tenTemplatesAtMost()
{
    QFETCH(int, existing);
    for (int i = 0; i < existing; ++i)
        InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX%1").arg(i), QStringLiteral("模版%1").arg(i), QStringLiteral("M")});
    int designs = 0;
    SetReportDesignerFactory([&](const TReportDesignRequest &) { ++designs; });
    TSelectPrintTableForm chooser;
    chooser.PrintIndex = QStringLiteral("W");
    chooser.TemplateDir = DatabaseDir;
    runChooser(chooser, [&] {
        // 9 gives 9 rows; 10 and 11 both give 10.
        QCOMPARE(chooser.Titles().size(), qMin(existing, 10));
        if (existing >= 10)
            env->dialogs().expectWarning(QStringLiteral("不能超过10个报表"));
        chooser.Button_Add->click();
        QCOMPARE(designs, existing >= 10 ? 0 : 1);
    });
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectPrintTableForm::wholePageSwitchIsRemembered()
{
    {
        TSelectPrintTableForm chooser;
        chooser.PrintIndex = QStringLiteral("W");
        runChooser(chooser, [&] {
            QVERIFY(!chooser.CheckBox1->isChecked());
            // The click lands 5 pixels from the left edge at mid-height, on the box itself.
            QTest::mouseClick(chooser.CheckBox1, Qt::LeftButton, {}, QPoint(5, chooser.CheckBox1->height() / 2));
        });
    }
    // The switch is saved as the system flag 整页打印, not per index: a chooser for V opens with it
    // checked.
    QVERIFY(ReadSysIdFlag(QStringLiteral("整页打印")));
    TSelectPrintTableForm again;
    again.PrintIndex = QStringLiteral("V");
    runChooser(again, [&] { QVERIFY(again.CheckBox1->isChecked()); });
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectPrintTableForm::excelFileFromTheList()
{
    TQXQuery query;
    query.SetSQL(QStringLiteral("SELECT * FROM QX_MONEY_TYPE_TABLE ORDER BY MONEY_TYPE_ID"));
    query.Open();
    TQXQueryRowSource rows(&query);
    TSelectPrintTableForm chooser;
    chooser.PrintIndex = QStringLiteral("W");
    // The Excel button is enabled here and given a data set, a report name and one column, 名称.
    chooser.Button_Excel->setEnabled(true);
    chooser.QXExcel->setDataSet(&rows);
    chooser.QXExcel->setReportName(QStringLiteral("收费类别"));
    chooser.ExcelID = true;
    chooser.ExcelFields = {{QStringLiteral("MONEY_TYPE_NAME"), QString(), QStringLiteral("名称")}};
    const QString file = env->root() + QStringLiteral("/类别.XLS");
    runChooser(chooser, [&] {
        QVERIFY(chooser.Button_Excel->isVisible());
        // The first choice is taken; then the save dialog is answered with the file path, and a
        // success notice follows.
        QXExpectChoice(env->dialogs(), 1);
        env->dialogs().expectDialog(QStringLiteral("SaveDialog"), [&](QDialog *d) {
            auto *dialog = static_cast<QFileDialog *>(d);
            dialog->selectFile(file);
            return int(QDialog::Accepted);
        });
        env->dialogs().expectWarning(QStringLiteral("数据成功导出到"));
        chooser.Button_Excel->click();
    });
    // A written file of nonzero size is the only check on the export itself.
    QVERIFY(QFileInfo(file).size() > 0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_SelectPrintTableForm::excelRowLimitComesBeforeAnyDialog()
{
    // 16,384 records, the caption row and the totals row: three rows past what the sheet holds. The
    // refusal names the rows needed and comes before the choice and the save dialog.
    TQXTestRows rows;
    rows.fields = {{QStringLiteral("N"), TQXRowFieldType::Integer}};
    rows.generatedCount = 16384;
    rows.generator = [](int row, int) { return QVariant(row); };
    TSelectPrintTableForm chooser;
    chooser.PrintIndex = QStringLiteral("W");
    chooser.Button_Excel->setEnabled(true);
    chooser.QXExcel->setDataSet(&rows);
    chooser.QXExcel->setReportName(QStringLiteral("号码"));
    chooser.ExcelID = true;
    chooser.ExcelFields = {{QStringLiteral("N"), QString(), QStringLiteral("号码")}};
    // The totals row is what takes the count from 16385 to 16386 rows.
    chooser.ExcelTotals = {{QStringLiteral("合计")}};
    runChooser(chooser, [&] {
        env->dialogs().expectWarning(QStringLiteral("超过Excel文件最多16384行的限制"));
        chooser.Button_Excel->click();
    });
    QX_VERIFY_DIALOGS(*env);
    // Only one dialog was shown at all, so neither the choice nor the save dialog came before the
    // refusal.
    QCOMPARE(env->dialogs().shown().size(), 1);
    QCOMPARE(env->dialogs().shown().constLast().text,
             QStringLiteral("数据连同标题和合计共需16386行,超过Excel文件最多16384行的限制,不能导出"));
}

void tst_SelectPrintTableForm::catalogueWindowRenamesAndDeletesWithTheFile()
{
    InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX1"), QStringLiteral("单据"), QStringLiteral("MD")});
    InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX2"), QStringLiteral("单据"), QStringLiteral("MD")});
    InsertPrintTemplate({QStringLiteral("W"), QStringLiteral("BX3"), QStringLiteral("清单"), QStringLiteral("M")});
    for (const char *id : {"BX1", "BX2"})
        QXWriteFile(PrintTemplatePath(DatabaseDir, QLatin1String(id)), listTemplate());
    TSavePrintTableEditForm window;
    window.PrintIndex = QStringLiteral("W");
    window.PrintType = QStringLiteral("MD");
    window.TemplateDir = DatabaseDir;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only the two MD rows of W are shown; the M row BX3 is not.
    QCOMPARE(window.DBGrid1->rowCount(), 2);
    // Renaming: F6, the title, F8.
    QTest::keyClick(&window, Qt::Key_F6);
    // F6 starts editing the current row. While editing, OK is disabled and Close is refused with a
    // warning, which leaves the window open.
    QVERIFY(window.Editing());
    QVERIFY(!window.Button_Ok->isEnabled());
    env->dialogs().expectWarning(QStringLiteral("必须保存或取消新增、修改的数据"));
    window.Button_Close->click();
    QVERIFY(window.isVisible());
    window.QXDBEdit1->setText(QStringLiteral("收款单"));
    // F8 saves the new title to the first MD row, BX1.
    QTest::keyClick(&window, Qt::Key_F8);
    QVERIFY(!window.Editing());
    QCOMPARE(ReadPrintTemplates(QStringLiteral("W"), QStringLiteral("MD")).value(0).PrintName, QStringLiteral("收款单"));
    // Deleting here removes the file after the row; the other template of the old title stays.
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    // F7 deletes the current row, BX1, once the confirmation is answered yes.
    QTest::keyClick(&window, Qt::Key_F7);
    QVERIFY(!QFile::exists(PrintTemplatePath(DatabaseDir, QStringLiteral("BX1"))));
    QVERIFY(QFile::exists(PrintTemplatePath(DatabaseDir, QStringLiteral("BX2"))));
    QCOMPARE(window.DBGrid1->rowCount(), 1);
    // F3 chooses the current row and closes the window with result 1, passing back its id and
    // title.
    QTest::keyClick(&window, Qt::Key_F3);
    QCOMPARE(window.result(), 1);
    QCOMPARE(window.PrintId, QStringLiteral("BX2"));
    QCOMPARE(window.PrintName, QStringLiteral("单据"));
    // An id that is not a plain name never reaches the file system.
    QCOMPARE(PrintTemplatePath(DatabaseDir, QStringLiteral("../qxcharge.db")), QString());
    QCOMPARE(PrintTemplatePath(DatabaseDir, QStringLiteral("BX1\n")), QString());
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_SelectPrintTableForm)
#include "tst_SelectPrintTableForm.moc"
