// The list report and its preview: pages of a fixed number of rows, the outline rows of a code tree,
// paging texts, printing to PDF and the Excel export read back by xlrd.
#include "ExcelTestSupport.h"
#include "ListReportUnit.h"
#include "PrevFormUnit.h"
#include "QXClockUnit.h"
#include "QXExcelUnit.h"
#include "QXRowSourceUnit.h"
#include "QXTestSupport.h"
#include "ReportPrinterUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Builds an in-memory row set with USE_ID and USE_NAME fields; row i gets "U" plus i padded to
// three digits and the name with i appended, so i = 7 gives "U007" and "用户7". A count of 0 gives a
// set with no rows.
std::unique_ptr<TQXMemoryRows> userRows(int count)
{
    auto rows = std::make_unique<TQXMemoryRows>(
        QList<TQXMemoryRows::Field>{{QStringLiteral("USE_ID"), QString()}, {QStringLiteral("USE_NAME"), QString()}});
    for (int i = 1; i <= count; ++i)
        rows->appendRow({QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("用户%1").arg(i)});
    return rows;
}

TListReportLayout userLayout()
{
    TListReportLayout layout;
    layout.Title = QStringLiteral("用户列表");
    // At 38 rows per page, 39 rows need two pages and 80 rows need three.
    layout.RowsPerPage = 38;
    layout.Columns = {{QStringLiteral("USE_ID"), QStringLiteral("用户编号"), 10},
                      {QStringLiteral("USE_NAME"), QStringLiteral("用户姓名"), 20}};
    return layout;
}

// Installs the given printer service for the scope's lifetime and sets it back to nullptr on
// destruction, so no later test prints through a service object that is gone.
class TPrinterScope
{
public:
    explicit TPrinterScope(TReportPrinterService *service) { SetReportPrinterService(service); }
    ~TPrinterScope() { SetReportPrinterService(nullptr); }
};

} // namespace

class tst_PrevFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesHoldTheirRows();
    void outlineNumbersLineUp();
    void pagingTexts();
    void printsEveryPageToPdf();
    void exportsTheRowsToExcel();

private:
    std::unique_ptr<TQXTestEnvironment> env;
    TQXUrlOpener oldOpener;
};

void tst_PrevFormUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // The replacement opener reports success for any url without starting a program; the previous
    // one is kept for cleanup.
    oldOpener = TQXExcel::SetOpener([](const QUrl &) { return true; });
    // A fixed clock makes the footer's print date a known "2024-03-05".
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

void tst_PrevFormUnit::cleanup()
{
    TQXClock::reset();
    TQXExcel::SetOpener(oldOpener);
    // The dialog failures are read before env.reset() destroys the environment that records them;
    // the check comes after the reset, so teardown happens even when it fails.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_PrevFormUnit::pagesHoldTheirRows()
{
    const auto rows = userRows(39);
    TListReportLayout layout = userLayout();
    // The serial column is put in front, which makes three columns and moves the name to column 2.
    layout.SerialColumn = true;
    TListReport report(layout, rows.get());
    QCOMPARE(report.PageCount(), 2);
    QCOMPARE(report.Layout().Columns.size(), 3);
    // Row 38 is the 39th row, the only row on page 2, and its serial cell counts from 1.
    QCOMPARE(report.CellText(38, 0), QStringLiteral("39"));
    QCOMPARE(report.CellText(38, 2), QStringLiteral("用户39"));
    QCOMPARE(report.FooterText(2), QStringLiteral("共:2页  第:2页  打印日期:2024-03-05"));
    // No rows still make one (empty) page.
    const auto none = userRows(0);
    QCOMPARE(TListReport(userLayout(), none.get()).PageCount(), 1);
}

void tst_PrevFormUnit::outlineNumbersLineUp()
{
    // Twelve children under the root, the first of which has one child of its own.
    const TOutlineChildren children = [](const QString &parent) {
        QVector<TOutlineNode> nodes;
        // "G001" yields twelve nodes coded "001" to "012"; "001" yields one node with a note; any
        // other parent yields none, which ends the descent.
        if (parent == QLatin1String("G001")) {
            for (int i = 1; i <= 12; ++i)
                nodes.append({QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("部门%1").arg(i), QString()});
        } else if (parent == QLatin1String("001")) {
            nodes.append({QStringLiteral("001001"), QStringLiteral("科室"), QStringLiteral("备注")});
        }
        return nodes;
    };
    TQXMemoryRows numbered({{QStringLiteral("NAME"), QString()}, {QStringLiteral("NOTE"), QString()}});
    // Thirteen rows: twelve nodes plus the grandchild, which follows its parent directly as row 1.
    // Numbers below 10 get a blank after the point ("1. 部门1") so that they line up with "12.部门12",
    // and the child is numbered within its own parent and indented two spaces.
    AppendOutlineRows(numbered, children, QStringLiteral("G001"), QString(), true);
    QCOMPARE(numbered.recordCount(), 13);
    QCOMPARE(numbered.text(0, 0), QStringLiteral("1. 部门1"));
    QCOMPARE(numbered.text(1, 0), QStringLiteral("  1.科室"));
    QCOMPARE(numbered.text(1, 1), QStringLiteral("备注"));
    QCOMPARE(numbered.text(12, 0), QStringLiteral("12.部门12"));
    TQXMemoryRows plain({{QStringLiteral("NAME"), QString()}, {QStringLiteral("NOTE"), QString()}});
    // Without numbers the given prefix "  " comes before top-level names, and the next level down
    // gets two more spaces.
    AppendOutlineRows(plain, children, QStringLiteral("G001"), QStringLiteral("  "), false);
    QCOMPARE(plain.text(0, 0), QStringLiteral("  部门1"));
    QCOMPARE(plain.text(1, 0), QStringLiteral("    科室"));
}

void tst_PrevFormUnit::pagingTexts()
{
    // The form takes the rows, and the global PrevForm is set to the shown form.
    TPrevForm *form = ShowListPreview(nullptr, userLayout(), userRows(80));
    QCOMPARE(PrevForm.data(), form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->windowTitle(), QStringLiteral("打印预览窗口"));
    // The Excel button stays hidden unless a caller shows it.
    QVERIFY(form->Button_Excel->isHidden());
    // No blank after the comma until a paging button is used.
    QCOMPARE(form->StatusBar1->text(), QStringLiteral("总共3页,第1页"));
    form->Button_Next->click();
    QCOMPARE(form->StatusBar1->text(), QStringLiteral("总共3页, 第2页"));
    // Last and then Next stays on page 3; First and then Prior stays on page 1, so paging never
    // leaves the range.
    form->Button_Last->click();
    form->Button_Next->click();
    QCOMPARE(form->CurrentPage(), 3);
    form->Button_First->click();
    form->Button_Prior->click();
    QCOMPARE(form->CurrentPage(), 1);
    // Requests above 500 are clamped, so 1000 becomes 500.
    form->SetZoom(1000);
    QCOMPARE(form->Zoom(), 500);
    form->Button_Zoom100->click();
    QCOMPARE(form->PageView->size(), TListReport::PageSize);
    QTest::keyClick(form, Qt::Key_Escape);
    // QTRY waits, because PrevForm clears only once the form object is destroyed.
    QTRY_VERIFY(PrevForm.isNull());
    QX_VERIFY_DIALOGS(*env);
}

void tst_PrevFormUnit::printsEveryPageToPdf()
{
    // The PDF is read back as text below; without pdftotext the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    const QString pdf = env->root() + QStringLiteral("/users.pdf");
    TPdfReportPrinters printers(pdf);
    // From here until the end of the scope, printing from the form goes to the PDF file.
    const TPrinterScope scope(&printers);
    TPrevForm form(userLayout(), userRows(40));
    // F11 prints every page of the 40 rows: 38 on the first page and 2 on the second.
    QTest::keyClick(&form, Qt::Key_F11);
    const QString text = QXPdfText(pdf);
    for (const QString &expected : {QStringLiteral("用户列表"), QStringLiteral("用户姓名"), QStringLiteral("用户1"),
                                    QStringLiteral("U040"), QStringLiteral("第:2页")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    // pdftotext ends each page with a form feed, so two pages give two.
    QCOMPARE(text.count(QLatin1Char('\f')), 2);
    QX_VERIFY_DIALOGS(*env);
}

void tst_PrevFormUnit::exportsTheRowsToExcel()
{
    TPrevForm form(userLayout(), userRows(2));
    // ExcelID puts a "序号" column in front, read back below as the numbers 1.0 and 2.0.
    form.ExcelID = true;
    form.ExcelFields = {{QStringLiteral("USE_ID"), QString(), QStringLiteral("用户编号")},
                        {QStringLiteral("USE_NAME"), QString(), QStringLiteral("用户姓名")}};
    // The button is hidden by default and is shown before the click.
    form.Button_Excel->show();
    form.Button_Excel->click();
    const QString file = form.QXExcel->WorkbookFileName();
    QVERIFY(QFileInfo(file).isFile());
    bool skip = false;
    // The first string holds one list per row of [type, value] pairs, where xlrd's type 1 is text
    // and 2 is a number; skip is set when python3 or xlrd is missing.
    const QStringList read = ReadXlsByXlrd(file, &skip);
    if (skip)
        QSKIP("python3 with xlrd is not installed");
    QCOMPARE(read.value(0), QStringLiteral("[[[1, \"序号\"], [1, \"用户编号\"], [1, \"用户姓名\"]], "
                                          "[[2, 1.0], [1, \"U001\"], [1, \"用户1\"]], "
                                          "[[2, 2.0], [1, \"U002\"], [1, \"用户2\"]]]"));
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_PrevFormUnit)
#include "tst_PrevFormUnit.moc"
