// The run-time engine: templates made in code, filled from a small row source; the decoded pages are
// checked text by text, and printing goes to PDF.
#include "OtherFunUnit.h"
#include "QXClockUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXRowSourceUnit.h"
#include "ReportMarginFormUnit.h"
#include "ReportPreviewUnit.h"
#include "ReportPrinterUnit.h"
#include "ReportRunTimeUnit.h"
#include "ReportTestSupport.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFontDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

/// Rows in memory: the fixture data set.
class TTestRows : public TQXRowSource
{
public:
    // The names and types are parallel lists indexed by the same field number, so they must be the
    // same length. Each field's caption is its name. These are the names the engine matches
    // against the FieldName of the print fields: NAME, AMOUNT, UNIT, TOTAL, PHOTO or TEN.
    TTestRows(QStringList names, QList<TQXRowFieldType> types) : m_names(std::move(names)), m_types(std::move(types)) {}
    // Each row must hold one value per field, in field order. value() reads the row with at() and
    // does no check of its own.
    void addRow(const QVariantList &row) { m_rows << row; }
    // Moves the row that currentRow reports. masterRows sets it to 1, and the master fields on the
    // pages then show the second row, 第二单位 and 1234.5, not the first.
    void setCurrent(int row) { m_current = row; }

    // Always active, every field visible and a fixed display width of 10, so the engine never has
    // to open or size this source.
    bool isActive() const override { return true; }
    int fieldCount() const override { return static_cast<int>(m_names.size()); }
    QString fieldName(int field) const override { return m_names.at(field); }
    QString fieldCaption(int field) const override { return m_names.at(field); }
    TQXRowFieldType fieldType(int field) const override { return m_types.at(field); }
    bool fieldVisible(int) const override { return true; }
    int fieldDisplayWidth(int) const override { return 10; }
    // The number of rows added so far. itemRows(0) gives zero, which is the empty data set that
    // emptyDataSetSaysNoData and the padding test build on.
    int recordCount() const override { return static_cast<int>(m_rows.size()); }
    int currentRow() const override { return m_current; }
    // Reads straight from the stored rows, so the row and field must both be in range. A null
    // QVariant, as in the photo rows, is returned unchanged.
    QVariant value(int row, int field) const override { return m_rows.at(row).at(field); }

private:
    QStringList m_names;
    QList<TQXRowFieldType> m_types;
    QList<QVariantList> m_rows;
    // Starts at the first row, so a source that never calls setCurrent reports row 0 as current.
    int m_current = 0;
};

/// Items 项目1 .. 项目n with amounts i + 0.5.
std::unique_ptr<TTestRows> itemRows(int n, const QString &prefix = QStringLiteral("项目"))
{
    // A NAME string and an AMOUNT float. With n = 3 the rows are 项目1 1.5, 项目2 2.5, 项目3 3.5. The
    // amounts of rows 1..n sum to n(n+1)/2 + n/2, so 25 rows give 325 + 12.5 = 337.5, the 合计 the
    // list tests expect.
    auto rows = std::make_unique<TTestRows>(QStringList{QStringLiteral("NAME"), QStringLiteral("AMOUNT")},
                                            QList<TQXRowFieldType>{TQXRowFieldType::String, TQXRowFieldType::Float});
    for (int i = 1; i <= n; ++i)
        rows->addRow({prefix + QString::number(i), i + 0.5});
    // The caller keeps the unique_ptr and hands rows.get() to the engine, so every test holds it
    // alive until its last BuildReport, Print or Preview is done.
    return rows;
}

// Two units, with TOTAL values 10 and 1234.5, bound as the master set.
std::unique_ptr<TTestRows> masterRows()
{
    auto rows = std::make_unique<TTestRows>(QStringList{QStringLiteral("UNIT"), QStringLiteral("TOTAL")},
                                            QList<TQXRowFieldType>{TQXRowFieldType::String, TQXRowFieldType::Float});
    rows->addRow({QStringLiteral("第一单位"), 10.0});
    rows->addRow({QStringLiteral("第二单位"), 1234.5});
    // The current row is the second, so {单位} prints 第二单位 and {总额} prints 1,234.50 or 壹仟贰佰叁拾肆元伍角整
    // in the no-detail template.
    rows->setCurrent(1);
    return rows;
}

// Each entry holds a field name, its caption, the name of the data set it belongs to, and two
// flags. In rewritesReferences the captions of M fields rewrite in braces to @M.FIELD, and the
// captions of D fields rewrite in brackets to #D.FIELD.
TPrintFieldsArray printFields()
{
    TPrintFieldsArray fields;
    fields.append({QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("D"), false, true});
    fields.append({QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("D"), false, true});
    fields.append({QStringLiteral("UNIT"), QStringLiteral("单位"), QStringLiteral("M"), true, false});
    fields.append({QStringLiteral("TOTAL"), QStringLiteral("总额"), QStringLiteral("M"), true, false});
    // An entry without a field name. Its caption, {空字段}, stays as written in rewritesReferences.
    fields.append({QString(), QStringLiteral("空字段"), QStringLiteral("M"), true, true});
    return fields;
}

/// A template of four columns: lines of texts, with display formats where given ("text|format"), every
/// cell in the given face (the default font's when empty).
QByteArray makeTemplate(const QList<QStringList> &lines, int pageHeight = 400, int columns = 4,
                        const QString &face = QString())
{
    // The template is built in a control, laid out and saved, so the engine reads the same byte
    // stream a template file would hold.
    TReportControl control;
    // The width is 794 pixels and the height defaults to 400. With the fixed measurer each line is
    // 20 pixels high, which is the arithmetic the page-count tests rely on.
    control.SetPageSize(794, pageHeight);
    // One template line per entry of lines, each with the given number of columns.
    control.NewTable(columns, static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        for (int j = 0; j < columns; ++j) {
            TReportCell *cell = control.Line(i)->Cell(j);
            // The face is set on every cell, also on cells that get no text, so the whole table
            // measures and draws in one face.
            if (!face.isEmpty()) {
                TLogFont font = cell->LogFont();
                font.SetFaceName(face);
                cell->SetLogFont(font);
            }
            // A line given fewer texts than columns leaves its remaining cells empty. The continue
            // comes after the font is set, so those cells still take the face.
            if (j >= lines[i].size())
                continue;
            // "[金额]|0.00" splits into the text [金额] and the display format 0.00. A text without a
            // bar gets no format, and any part after a second bar is dropped.
            const QStringList parts = lines[i][j].split(QLatin1Char('|'));
            cell->SetCellText(parts.at(0));
            if (parts.size() > 1)
                cell->SetDisplayFormat(parts.at(1));
        }
    }
    // Each builder in this file calls UpdateLines after editing cells and before saving or using
    // the control.
    control.UpdateLines();
    return control.SaveToBytes();
}

/// The list report of the fixture: title, captions, detail, page footer, last-page footer. With the
/// fixed measurer every line is 20 pixels high; a 400-pixel page holds 10 detail rows.
QList<QStringList> listTemplate()
{
    return {{QStringLiteral("收费清单"), QStringLiteral("{单位}"), QString(), QStringLiteral("<PageNum->")},
            {QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("大写")},
            {QStringLiteral("<序号>"), QStringLiteral("[名称]"), QStringLiteral("[金额]|0.00"), QStringLiteral("[金额]|大写金额")},
            {QStringLiteral("本页小计"), QString(), QStringLiteral("<SumPage(3)>|0.00"), QStringLiteral("<PageNum/>")},
            {QStringLiteral("合计"), QString(), QStringLiteral("<Sum(3)>|0,.00"), QString()}};
}

/// A title merged down into the detail line, and a page-footer cell merged into the report-sum line.
void buildMergedTemplate(TReportControl &control)
{
    // SelectAt takes (line, cell) pairs. Cells (0,0) and (1,0) merge into a title that runs down
    // into the detail line. Cells (2,3) and (3,3) merge the page-footer cell 备注 with the
    // report-sum line below it.
    control.SetPageSize(794, 400);
    control.NewTable(4, 4);
    // After CombineCell, Line(0)->Cell(0) is the owner, as mergedCellsFollowTheirCopies checks.
    SelectAt(control, {{0, 0}, {1, 0}});
    control.CombineCell();
    // The second merge makes Line(3)->Cell(3) a slave of the page-footer cell.
    SelectAt(control, {{2, 3}, {3, 3}});
    control.CombineCell();
    control.Line(0)->Cell(0)->SetCellText(QStringLiteral("标题"));
    control.Line(1)->Cell(1)->SetCellText(QStringLiteral("[名称]"));
    control.Line(1)->Cell(2)->SetCellText(QStringLiteral("[金额]"));
    // The page footer's sum cell. SumPage(3) names detail position 3, the [金额] cell.
    control.Line(2)->Cell(0)->SetCellText(QStringLiteral("<SumPage(3)>"));
    control.Line(2)->Cell(3)->SetCellText(QStringLiteral("备注"));
    control.Line(3)->Cell(0)->SetCellText(QStringLiteral("<Sum(3)>"));
    control.UpdateLines();
}

/// The engine on the list report over the rows, bound as "D".
bool prepareList(TReportRunTime &engine, TQXRowSource *rows, int pageHeight = 400)
{
    // Print fields come first, then the D binding, then the template. The result is whether the
    // template stream loaded.
    engine.SetPrintFields(printFields());
    engine.BindDataSet(QStringLiteral("D"), rows);
    // The page height goes into the template, so callers choose how many rows a page holds.
    return engine.LoadTemplateFromStream(makeTemplate(listTemplate(), pageHeight));
}

/// The texts of a page, line by line.
QList<QStringList> pageTexts(const QByteArray &page)
{
    // Reads the page stream from offset 0 into its settings and lines.
    TReportPageSettings settings;
    TReportLineList lines;
    QString why;
    // A page that fails to read becomes one line holding the reason, so a QCOMPARE prints why
    // instead of indexing an empty list.
    if (!ReadReportStream(page, 0, settings, lines, &why))
        return {{QStringLiteral("unreadable: ") + why}};
    QList<QStringList> out;
    for (const auto &line : lines) {
        QStringList texts;
        // Only CellText is collected. Layout, fonts and pictures are left to the other checks.
        for (int i = 0; i < line->CellCount(); ++i)
            texts << line->Cell(i)->CellText();
        out << texts;
    }
    return out;
}

// Turns UTF-8 literals into a QStringList, so an expected line can be written as a braced list of
// plain strings.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out << QString::fromUtf8(s);
    return out;
}

/// Installs a printer service for one test.
class TPrinterScope
{
public:
    // Installs the service for the lifetime of this object.
    explicit TPrinterScope(TReportPrinterService *service) { SetReportPrinterService(service); }
    // Clears the service on destruction, so it is never left pointing at a test's local printer
    // object.
    ~TPrinterScope() { SetReportPrinterService(nullptr); }
};

// A machine without printers. Printer() returns null, and both Print and Preview then warn
// ReportNoPrinterText in noPrinterSaysSo.
class TNoPrinters : public TReportPrinterService
{
public:
    QPrinter *Printer() override { return nullptr; }
    // False, so this service does not claim to be a PDF-only machine.
    bool WritesPdfOnly() const override { return false; }
};

/// A machine whose only printer is the PDF printer.
class TPdfOnlyPrinters : public TReportPrinterService
{
public:
    // A high-resolution printer set to PDF output. Its paper is never chosen, which is the case
    // pdfPrinterKeepsTheTemplatePaper needs.
    TPdfOnlyPrinters() : m_printer(QPrinter::HighResolution) { m_printer.setOutputFormat(QPrinter::PdfFormat); }
    QPrinter *Printer() override { return &m_printer; }
    // Tells the engine that this machine's printer writes PDF only.
    bool WritesPdfOnly() const override { return true; }

private:
    // Owned by the service. Printer() hands out its address and that address must not outlive the
    // object.
    QPrinter m_printer;
};

} // namespace

// QtTest runs the private slots in the order declared. Each *_data slot feeds the slot of the same
// name that follows it.
class tst_ReportRunTimeUnit : public QObject
{
    Q_OBJECT
private slots:
    void rewritesReferences_data();
    void rewritesReferences();
    void formatsNumbers_data();
    void formatsNumbers();
    void templateWithoutDetailIsOnePage();
    void listRunsOverPagesWithSerialsAndSums();
    void rowEndingAtThePageBottomStays_data();
    void rowEndingAtThePageBottomStays();
    void lastRowMovesForTheLastPageFooter();
    void tallLastPageFooterGetsAPageOfItsOwn_data();
    void tallLastPageFooterGetsAPageOfItsOwn();
    void emptyDataSetSaysNoData();
    void emptyDataSetWithPaddingGivesOnePaddedPage();
    void rowTallerThanThePageSaysNoData();
    void stopKeepsThePagesMadeBeforeIt();
    void pagesReadBackBreakTextsAsMeasured();
    void mergedCellsFollowTheirCopies();
    void sumExpressions_data();
    void sumExpressions();
    void scriptBindsAndLastBindingWins();
    void scriptFindsTheQueryOfAnOpenWindow();
    void defaultDataSetStandsInForMissingBindings();
    void unknownFieldEndsTheRequest();
    void damagedTemplateKeepsTheOneBefore();
    void picturesTravelWithTheirCells();
    void picturesAreKeptOncePerRun();
    void printsToPdfInChinese();
    void noPrinterSaysSo();
    void templatePaperGoesToThePrinter_data();
    void templatePaperGoesToThePrinter();
    void previewPagesAndZooms();
    void previewOfOnePage();
    void previewPrintsKeepingBindings();
    void reportPropertiesRebuildThePreview();
    void reportPropertiesDialog();
    void pdfPrinterKeepsTheTemplatePaper();
    void pageStreamsAsRecorded_data();
    void pageStreamsAsRecorded();
};

// Caption references are rewritten only when the whole text is one reference. Braces around a
// master caption become @set.FIELD, with blanks inside trimmed. Brackets around a detail caption
// become #set.FIELD. Angle brackets become a backtick plus their contents, for variables and
// keywords alike. Anything else stays as written.
void tst_ReportRunTimeUnit::rewritesReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rewritten");
    QTest::newRow("master field") << "{单位}" << "@M.UNIT";
    QTest::newRow("blanks inside") << "{ 单位 }" << "@M.UNIT";
    QTest::newRow("detail field") << "[金额]" << "#D.AMOUNT";
    // 金额 belongs to the D set, and braces are only rewritten for master fields, so this reference
    // stays as typed.
    QTest::newRow("detail caption in braces") << "{金额}" << "{金额}";
    QTest::newRow("caption not offered") << "{未知}" << "{未知}";
    // A text that does not start with the bracket is not a reference.
    QTest::newRow("text before the bracket") << "x{单位}" << "x{单位}";
    QTest::newRow("field without a name") << "{空字段}" << "{空字段}";
    QTest::newRow("variable") << "<单位名称>" << "`单位名称";
    // A keyword keeps its argument text as written, 3+4-1 included.
    QTest::newRow("keyword") << "<Sum(3+4-1)>" << "`Sum(3+4-1)";
    QTest::newRow("brackets reversed") << "}单位{" << "}单位{";
    // Empty brackets name nothing and stay.
    QTest::newRow("empty brackets") << "<>" << "<>";
    QTest::newRow("plain") << "合计" << "合计";
}

void tst_ReportRunTimeUnit::rewritesReferences()
{
    QFETCH(QString, text);
    QFETCH(QString, rewritten);
    // printFields() supplies the captions, sets and flags the rewrite depends on.
    QCOMPARE(ReportRewriteCellText(text, printFields()), rewritten);
}

// "0" rounds to an integer (12.6 → 13). "0.0" and "0.00" fix the number of decimals (0.46 → 0.5).
// A comma adds thousands grouping (1234567.5 → 1,234,567.50). Four places round 0.12345 to 0.1235.
// 大写金额 spells the amount in Chinese capitals (23.5 → 贰拾叁元伍角整). An empty format prints the general
// form 2.25.
void tst_ReportRunTimeUnit::formatsNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 12.6 << "0" << "13";
    QTest::newRow("0.0") << 0.46 << "0.0" << "0.5";
    QTest::newRow("0.00") << 3.0 << "0.00" << "3.00";
    QTest::newRow("0,.00") << 1234567.5 << "0,.00" << "1,234,567.50";
    // The sign goes in front of the grouped digits.
    QTest::newRow("0,.000") << -1234.5 << "0,.000" << "-1,234.500";
    QTest::newRow("0,.0000") << 0.12345 << "0,.0000" << "0.1235";
    QTest::newRow("capitals") << 23.5 << "大写金额" << "贰拾叁元伍角整";
    QTest::newRow("general") << 2.25 << "" << "2.25";
}

void tst_ReportRunTimeUnit::formatsNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    // ReportFormatNumber is the same formatter the engine uses for cells with a display format.
    QCOMPARE(ReportFormatNumber(value, format), text);
}

void tst_ReportRunTimeUnit::templateWithoutDetailIsOnePage()
{
    // The scope is checked at the end by QX_VERIFY_DIALOGS, so every message box the test expects
    // must be declared before it appears.
    TReportTestScope scope;
    // A fixed clock at midnight, so <DateTime> prints the date alone.
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    const auto master = masterRows();
    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    // A variable that <单位名称> in the first cell reads.
    engine.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("某某公司"));
    QVERIFY(engine.LoadTemplateFromStream(makeTemplate(
        {{QStringLiteral("<单位名称>"), QStringLiteral("{单位}"), QStringLiteral("{总额}|0,.00"), QStringLiteral("{总额}|大写金额")},
         {QStringLiteral("{未知}"), QStringLiteral("x{单位}"), QStringLiteral("<DateTime>"), QStringLiteral("<PageNum/>")}})));
    // No line names a detail field, so the template has no detail line, and BuildReport gives
    // exactly one page.
    QCOMPARE(engine.DetailLineIndex(), -1);
    // The master set is bound as lower-case "m" while the fields name "M". The page still shows
    // 第二单位, so set names match without regard to case.
    engine.BindDataSet(QStringLiteral("m"), master.get());
    // Bound after the template is loaded. The binding only has to exist before BuildReport.
    QCOMPARE(engine.BuildReport(), 1);
    const QList<QStringList> page = pageTexts(engine.Pages().at(0));
    QCOMPARE(page.size(), 2);
    QCOMPARE(page[0], texts({"某某公司", "第二单位", "1,234.50", "壹仟贰佰叁拾肆元伍角整"}));
    // Captions that are not print fields print as they stand; midnight leaves the time out.
    QCOMPARE(page[1], texts({"{未知}", "x{单位}", "2024-03-05", "第 1/1 页"}));
    TQXClock::reset();
    QX_VERIFY_DIALOGS(scope);
}

// 25 items at 10 rows a page give pages of 10, 10 and 5 rows, and the second master row fills
// {单位}.
void tst_ReportRunTimeUnit::listRunsOverPagesWithSerialsAndSums()
{
    TReportTestScope scope;
    const auto rows = itemRows(25);
    const auto master = masterRows();
    TReportRunTime engine;
    QVERIFY(prepareList(engine, rows.get()));
    QCOMPARE(engine.DetailLineIndex(), 2);
    engine.BindDataSet(QStringLiteral("M"), master.get());
    QCOMPARE(engine.BuildReport(), 3);

    int serial = 0;
    // Page sums by rows: 1..10 give 55 + 5 = 60, 11..20 give 155 + 5 = 160, and 21..25 give 115 +
    // 2.5 = 117.5.
    const double pageSums[] = {60, 160, 117.5};
    const int rowsPerPage[] = {10, 10, 5};
    for (int p = 0; p < 3; ++p) {
        const QList<QStringList> page = pageTexts(engine.Pages().at(p));
        const bool last = p == 2;
        // Two header lines, the rows, the page footer, and on the last page the 合计 line as well.
        QCOMPARE(page.size(), 2 + rowsPerPage[p] + (last ? 2 : 1));
        QCOMPARE(page[0], (QStringList{QStringLiteral("收费清单"), QStringLiteral("第二单位"), QString(),
                                       QStringLiteral("第 3-%1 页").arg(p + 1)}));
        for (int r = 0; r < rowsPerPage[p]; ++r) {
            ++serial;
            // The amount's text with two decimals. The capitals cell must spell the same text, so
            // both are compared from one string.
            const QString amount = QString::number(serial + 0.5, 'f', 2);
            QCOMPARE(page[2 + r], (QStringList{QString::number(serial), QStringLiteral("项目%1").arg(serial), amount,
                                               ChineseCapitalsText(amount)}));
        }
        QCOMPARE(page[2 + rowsPerPage[p]],
                 (QStringList{QStringLiteral("本页小计"), QString(), QString::number(pageSums[p], 'f', 2),
                              QStringLiteral("第 %1/3 页").arg(p + 1)}));
    }
    QCOMPARE(serial, 25);
    // The 合计 line shows 337.50 under the 0,.00 format, and its fourth cell is empty.
    QCOMPARE(pageTexts(engine.Pages().at(2)).last(), texts({"合计", "", "337.50", ""}));
    QCOMPARE(pageTexts(engine.Pages().at(0))[5][3], QStringLiteral("肆元伍角整"));

    // The next report numbers from 1 again.
    QCOMPARE(engine.BuildReport(), 3);
    // A second BuildReport on the same engine starts serials from 1 again and gives the same three
    // pages.
    QCOMPARE(pageTexts(engine.Pages().at(0))[2][0], QStringLiteral("1"));
    QX_VERIFY_DIALOGS(scope);
}

// The room left on page one decides whether an 11th row fits. At −1 the tenth row moves on. At 0
// and 19 ten rows stay. At exactly one row height, 20, an 11th row fits. A row whose bottom lands
// on the page bottom therefore stays.
void tst_ReportRunTimeUnit::rowEndingAtThePageBottomStays_data()
{
    // Slack is the room left below the tenth row and the page footer of the first page.
    QTest::addColumn<int>("slack");
    QTest::addColumn<int>("firstPageRows");
    QTest::newRow("one pixel short") << -1 << 9;
    QTest::newRow("exactly full") << 0 << 10;
    QTest::newRow("a row's height less one to spare") << 19 << 10;
    QTest::newRow("room for one more") << 20 << 11;
}

void tst_ReportRunTimeUnit::rowEndingAtThePageBottomStays()
{
    QFETCH(int, slack);
    QFETCH(int, firstPageRows);
    TReportTestScope scope;
    TReportControl margins;
    // Header 2 lines, ten rows and the page footer, 20 pixels each, between the margins.
    const int full = margins.TopMarginPx() + 40 + 10 * 20 + 20 + margins.BottomMarginPx();
    const auto rows = itemRows(25);
    TReportRunTime engine;
    QVERIFY(prepareList(engine, rows.get(), full + slack));
    // 25 rows always need a second page at these heights.
    QVERIFY(engine.BuildReport() >= 2);
    const QList<QStringList> first = pageTexts(engine.Pages().at(0));
    QCOMPARE(first.size(), 2 + firstPageRows + 1);
    // The last row on page one carries serial firstPageRows, and page two's first row continues
    // from it.
    QCOMPARE(first[1 + firstPageRows][0], QString::number(firstPageRows));
    QCOMPARE(pageTexts(engine.Pages().at(1))[2][0], QString::number(firstPageRows + 1));
    QX_VERIFY_DIALOGS(scope);
}

// 400 − 77 − 58 − 40 − 20 − 20 = 185 leaves room for 9 rows with the 合计 line. Row 10 is therefore
// carried over, and page one sums 45 + 4.5 = 49.5.
void tst_ReportRunTimeUnit::lastRowMovesForTheLastPageFooter()
{
    // Ten rows fit with the page footer but not with the two-line last-page footer: the tenth row
    // moves to a page of its own and keeps its number.
    TReportTestScope scope;
    const auto rows = itemRows(10);
    TReportRunTime engine;
    QVERIFY(prepareList(engine, rows.get()));
    QCOMPARE(engine.BuildReport(), 2);
    const QList<QStringList> first = pageTexts(engine.Pages().at(0));
    QCOMPARE(first.size(), 2 + 9 + 1);
    QCOMPARE(first.last(), texts({"本页小计", "", "49.50", "第 1/2 页"}));
    const QList<QStringList> second = pageTexts(engine.Pages().at(1));
    // The second page holds two header lines, row 10, the page footer and the 合计 line.
    QCOMPARE(second.size(), 2 + 1 + 2);
    QCOMPARE(second[2][0], QStringLiteral("10"));
    QCOMPARE(second[3], texts({"本页小计", "", "10.50", "第 2/2 页"}));
    // The report sum covers all ten rows: 55 + 5 = 60.00.
    QCOMPARE(second[4], texts({"合计", "", "60.00", ""}));
    // Without a master binding its field stays empty.
    QCOMPARE(second[0][1], QString());
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::tallLastPageFooterGetsAPageOfItsOwn_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::newRow("one page of rows") << 3 << QList<int>{3};
    QTest::newRow("rows over two pages") << 12 << QList<int>{10, 2};
}

void tst_ReportRunTimeUnit::tallLastPageFooterGetsAPageOfItsOwn()
{
    // A total line 200 pixels high (room for signatures): with the 40-pixel header the last-page
    // footer leaves no room for even one row, so it follows the rows on a page of its own.
    QFETCH(int, count);
    QFETCH(QList<int>, rowsPerPage);
    TReportTestScope scope;
    const auto rows = itemRows(count);
    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    engine.BindDataSet(QStringLiteral("D"), rows.get());
    TReportControl control;
    QVERIFY(control.LoadFromBytes(makeTemplate(listTemplate())));
    // Only the last-page footer line grows. UpdateLines lays the table out again before saving.
    control.Line(4)->SetDragHeight(200);
    control.UpdateLines();
    QVERIFY(engine.LoadTemplateFromStream(control.SaveToBytes()));

    // The pages of rows plus the footer-only page: 3 rows give 2 pages, 12 rows give 3.
    const int total = static_cast<int>(rowsPerPage.size()) + 1;
    QCOMPARE(engine.BuildReport(), total);
    QCOMPARE(engine.PageCount(), total);
    int serial = 0;
    for (int p = 0; p < total - 1; ++p) {
        const QList<QStringList> page = pageTexts(engine.Pages().at(p));
        QCOMPARE(page.size(), 2 + rowsPerPage[p] + 1);
        for (int r = 0; r < rowsPerPage[p]; ++r)
            QCOMPARE(page[2 + r][1], QStringLiteral("项目%1").arg(++serial));
        QCOMPARE(page.last()[0], QStringLiteral("本页小计"));
        QCOMPARE(page.last()[3], QStringLiteral("第 %1/%2 页").arg(p + 1).arg(total));
    }
    QCOMPARE(serial, count);
    const QList<QStringList> last = pageTexts(engine.Pages().back());
    QCOMPARE(last.size(), 2 + 2);
    // On the last page total and current are equal, e.g. "第 3-3 页".
    QCOMPARE(last[0][3], QStringLiteral("第 %1-%1 页").arg(total));
    // No rows stand on this page, so its page sum is empty, as in the zero page total case of
    // sumExpressions.
    QCOMPARE(last[2], (QStringList{QStringLiteral("本页小计"), QString(), QString(), QStringLiteral("第 %1/%1 页").arg(total)}));
    // For 12 rows, 78 + 6 = 84, which prints as 84.00.
    const double sum = count * (count + 1) / 2.0 + count * 0.5;
    QCOMPARE(last[3][2], ReportFormatNumber(sum, QStringLiteral("0,.00")));
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::emptyDataSetSaysNoData()
{
    TReportTestScope scope;
    const auto rows = itemRows(0);
    TReportRunTime engine;
    QVERIFY(prepareList(engine, rows.get()));
    // With no rows, BuildReport warns ReportNoDataText and makes no page.
    scope.dialogs().expectWarning(ReportNoDataText);
    QCOMPARE(engine.BuildReport(), 0);
    QCOMPARE(engine.PageCount(), 0);
    QX_VERIFY_DIALOGS(scope);
    // The warning's caption is 提示信息.
    QCOMPARE(scope.dialogs().shown().at(0).caption, QStringLiteral("提示信息"));
}

void tst_ReportRunTimeUnit::emptyDataSetWithPaddingGivesOnePaddedPage()
{
    TReportTestScope scope;
    const auto rows = itemRows(0);
    TReportRunTime engine;
    // SetAddSpace pads the last page with blank detail rows down to the last-page footer.
    engine.SetAddSpace(true);
    QVERIFY(prepareList(engine, rows.get()));
    QCOMPARE(engine.BuildReport(), 1);
    // 400 − 77 − 58 − 40 header − 40 last-page footer leaves room for nine blank rows.
    const QList<QStringList> page = pageTexts(engine.Pages().at(0));
    // Nine blank rows between the two header lines and the two footers.
    QCOMPARE(page.size(), 2 + 9 + 2);
    for (int r = 2; r < 11; ++r)
        QCOMPARE(page[r], QStringList(4, QString()));
    QCOMPARE(page[11], texts({"本页小计", "", "", "第 1/1 页"}));
    // The zero total prints as 0 without its 0,.00 format, the same as "zero total" in
    // sumExpressions. The page sum of the blank rows is empty.
    QCOMPARE(page[12], texts({"合计", "", "0", ""}));

    // With rows, the last page is filled up to the same bottom.
    const auto three = itemRows(3);
    // Binding D again replaces the empty rows for the next BuildReport.
    engine.BindDataSet(QStringLiteral("D"), three.get());
    QCOMPARE(engine.BuildReport(), 1);
    const QList<QStringList> filled = pageTexts(engine.Pages().at(0));
    QCOMPARE(filled.size(), 2 + 9 + 2);
    QCOMPARE(filled[4][0], QStringLiteral("3"));
    QCOMPARE(filled[5][0], QString());
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::rowTallerThanThePageSaysNoData()
{
    TReportTestScope scope;
    const auto rows = itemRows(3);
    TReportRunTime engine;
    // 77 + 58 + 40 + 20 + 20 = 215: a 210-pixel page has no room for a row.
    QVERIFY(prepareList(engine, rows.get(), 210));
    scope.dialogs().expectWarning(ReportNoDataText);
    QCOMPARE(engine.BuildReport(), 0);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::stopKeepsThePagesMadeBeforeIt()
{
    // An amount that is no number on the third page: the two pages before it are the report, and
    // their page numbers count two pages.
    TReportTestScope scope;
    // Rows 21..30 land on page three. Row 23's infinite amount makes that page's sum fail.
    const auto rows = itemRows(22);
    rows->addRow({QStringLiteral("坏数"), std::numeric_limits<double>::infinity()});
    rows->addRow({QStringLiteral("项目24"), 24.5});
    TReportRunTime engine;
    QVERIFY(prepareList(engine, rows.get()));
    // The failing sum warns ReportSumErrorText, and BuildReport keeps only the pages finished
    // before it.
    scope.dialogs().expectWarning(ReportSumErrorText);
    QCOMPARE(engine.BuildReport(), 2);
    QCOMPARE(engine.PageCount(), 2);
    for (int p = 0; p < 2; ++p) {
        const QList<QStringList> page = pageTexts(engine.Pages().at(p));
        // The kept pages are numbered as a report of two pages.
        QCOMPARE(page[0][3], QStringLiteral("第 2-%1 页").arg(p + 1));
        // Page one sums 60.00 and page two 160.00, which is p × 100 + 60.
        QCOMPARE(page.last(), (QStringList{QStringLiteral("本页小计"), QString(), QStringLiteral("%1.00").arg(p * 100 + 60),
                                           QStringLiteral("第 %1/2 页").arg(p + 1)}));
    }
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::pagesReadBackBreakTextsAsMeasured()
{
    // Pages read back for painting know the texts that stood on one line; a page number written
    // after the pages were counted ("第 1/12 页" in place of its keyword) and a long name are broken
    // as if measured anew.
    TReportTestScope scope;
    // 111 rows at 10 a page give 12 pages. The 111th row, a long name, breaks over several lines
    // in the name column.
    auto rows = itemRows(110);
    rows->addRow({QStringLiteral("很长的收费项目名称在窄的列里分成几行"), 1.0});
    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    engine.BindDataSet(QStringLiteral("D"), rows.get());
    TReportControl control;
    QVERIFY(control.LoadFromBytes(makeTemplate(listTemplate())));
    // The measurer installed for this test, the fixed one unless a test installs another.
    const TReportTextMeasurer &m = ReportTextMeasurer();
    TReportCell *number = control.Line(3)->Cell(3);
    // The cell holds the keyword as rewritten, `PageNum/, so its width is what the template
    // measures, while the page prints the longer "第 1/12 页".
    const int width = static_cast<int>(std::ceil(m.TextWidth(number->LogFont(), QStringLiteral("`PageNum/"))));
    // Just wide enough for the keyword once the margins on both sides are added back.
    number->SetCellWidth(width + 2 * number->LeftMargin());
    control.UpdateLines();
    // Precondition of the test: the printed page number does not fit that width and so takes more
    // than one line.
    QVERIFY(ReportWrapText(m, number->LogFont(), QStringLiteral("第 1/12 页"), width).size() > 1);
    QVERIFY(engine.LoadTemplateFromStream(control.SaveToBytes()));
    QCOMPARE(engine.BuildReport(), 12);
    int known = 0;
    int broken = 0;
    for (int p = 1; p <= 12; ++p) {
        engine.LoadPage(p);
        for (const auto &line : engine.PageLines()) {
            for (int j = 0; j < line->CellCount(); ++j) {
                const TReportCell *c = line->Cell(j);
                // The width a cell wraps in is its width minus twice its left margin, the same as
                // the template sets it.
                const QStringList lines = ReportWrapText(m, c->LogFont(), c->CellText(), c->CellWidth() - 2 * c->LeftMargin());
                known += c->WrapsToItself() ? 1 : 0;
                // A cell marked as fitting on one line must also record the one-line width that
                // the measurer gives.
                if (c->WrapsToItself())
                    QCOMPARE(c->OneLineWidth(), m.TextWidth(c->LogFont(), c->CellText()));
                broken += lines.size() > 1 ? 1 : 0;
                // Every cell read back carries the lines a fresh wrap of its text gives, including
                // the page numbers written after counting.
                QCOMPARE(c->TextLines(), lines);
            }
        }
    }
    // Over 400 one-line cells and at least one broken cell per page, the page number.
    QVERIFY(known > 400);
    QVERIFY(broken >= 12);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::mergedCellsFollowTheirCopies()
{
    // A title merged down into the detail line, and a page-footer cell merged into the report-sum line.
    TReportTestScope scope;
    TReportControl control;
    buildMergedTemplate(control);
    // The merge built into the template: the title owns, and the report-sum cell below 备注 is a
    // slave.
    QVERIFY(control.Line(0)->Cell(0)->IsOwner());
    QVERIFY(control.Line(3)->Cell(3)->IsSlave());

    const auto rows = itemRows(25);
    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    QVERIFY(engine.LoadTemplateFromStream(control.SaveToBytes()));
    engine.BindDataSet(QStringLiteral("D"), rows.get());
    const int pages = engine.BuildReport();
    QVERIFY(pages >= 2);
    for (int p = 0; p < pages; ++p) {
        TReportPageSettings settings;
        TReportLineList lines;
        QString why;
        QVERIFY2(ReadReportStream(engine.Pages().at(p), 0, settings, lines, &why), qPrintable(why));
        const bool last = p == pages - 1;
        // Lines of a page are the title, the detail rows, the page footer, and on the last page
        // the report-sum line.
        const int detailRows = static_cast<int>(lines.size()) - 1 - (last ? 2 : 1);
        // The title owns the first cell of every detail row on its page.
        QCOMPARE(static_cast<int>(lines[0]->Cell(0)->OwnedCells().size()), detailRows);
        QCOMPARE(lines[0]->Cell(0)->CellText(), QStringLiteral("标题"));
        const TReportLine &pageFooter = *lines[static_cast<std::size_t>(1 + detailRows)];
        QCOMPARE(pageFooter.Cell(3)->CellText(), QStringLiteral("备注"));
        // The 备注 cell owns a cell only on the last page, where the report-sum line it merges with
        // is printed.
        QCOMPARE(pageFooter.Cell(3)->IsOwner(), last);
        if (last)
            QCOMPARE(lines.back()->Cell(3)->OwnerCell(), pageFooter.Cell(3));
    }
    QX_VERIFY_DIALOGS(scope);
}

// Each case puts one sum cell under the detail line and checks the printed result and the warning,
// if any.
void tst_ReportRunTimeUnit::sumExpressions_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Detail positions: 1 serial, 2 amount (1.5, 2.5, 3.5), 3 amount × 10, 4 name.
    QTest::newRow("one position") << "<Sum(2)>" << "7.5" << "";
    // TEN gives 15 + 25 + 35 = 75, and +2−2 cancels out.
    QTest::newRow("plus and minus") << "<Sum(3+2-2)>" << "75" << "";
    QTest::newRow("format") << "<Sum(3)>|0,.00" << "75.00" << "";
    QTest::newRow("capitals") << "<Sum(2)>|大写金额" << "柒元伍角整" << "";
    // A zero report sum prints 0, while a zero page sum prints nothing.
    QTest::newRow("zero total") << "<Sum(2-2)>" << "0" << "";
    QTest::newRow("zero page total") << "<SumPage(2-2)>" << "" << "";
    // The name position holds no numbers and sums to 0 without a warning.
    QTest::newRow("text field") << "<Sum(4)>" << "0" << "";
    // Position 42 is past the positions summed and adds nothing, so 7.5 remains.
    QTest::newRow("beyond 41") << "<Sum(2+42)>" << "7.5" << "";
    // Position 0 warns, and the rest of the expression is still summed.
    QTest::newRow("position 0") << "<Sum(0+2)>" << "7.5" << "模板中`SumAll()括号内参数不应为零";
    QTest::newRow("page position 0") << "<SumPage(0)>" << "" << "模板中`Sumpage()括号内参数不应为零";
    // A term that is no number warns, and the sum prints 0.
    QTest::newRow("no number") << "<Sum(2+a)>" << "0" << "统计时发生错误，请检查`SumAll()设置是否正确";
    // A missing parenthesis warns, and the page sum stays empty.
    QTest::newRow("no parenthesis") << "<SumPage(2>" << "" << "统计时发生错误，请检查`Sumpage()设置是否正确";
}

void tst_ReportRunTimeUnit::sumExpressions()
{
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TReportTestScope scope;
    // A third, Integer field gives detail position 3, holding i × 10 + 5.
    auto rows = std::make_unique<TTestRows>(
        QStringList{QStringLiteral("NAME"), QStringLiteral("AMOUNT"), QStringLiteral("TEN")},
        QList<TQXRowFieldType>{TQXRowFieldType::String, TQXRowFieldType::Float, TQXRowFieldType::Integer});
    for (int i = 1; i <= 3; ++i)
        rows->addRow({QStringLiteral("项目%1").arg(i), i + 0.5, QVariant(i * 10 + 5)});
    TPrintFieldsArray fields = printFields();
    // TEN is offered under the caption 十倍, so [十倍] rewrites to #D.TEN.
    fields.append({QStringLiteral("TEN"), QStringLiteral("十倍"), QStringLiteral("D"), false, true});
    TReportRunTime engine;
    engine.SetPrintFields(fields);
    QVERIFY(engine.LoadTemplateFromStream(makeTemplate(
        {{QStringLiteral("<序号>"), QStringLiteral("[金额]"), QStringLiteral("[十倍]"), QStringLiteral("[名称]")},
         {cell}})));
    engine.BindDataSet(QStringLiteral("D"), rows.get());
    // A warning must be declared before BuildReport shows it. Cases without one expect no dialog
    // at all.
    if (!message.isEmpty())
        scope.dialogs().expectWarning(message);
    QCOMPARE(engine.BuildReport(), 1);
    QCOMPARE(pageTexts(engine.Pages().at(0)).last().at(0), text);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::scriptBindsAndLastBindingWins()
{
    TReportTestScope scope;
    const auto first = itemRows(2, QStringLiteral("甲"));
    const auto second = itemRows(3, QStringLiteral("乙"));
    // Each registration makes a data set findable by the script under "Form.Name" for as long as
    // the object lives.
    const TReportDataSetRegistration a(QStringLiteral("TestForm.First"), first.get());
    const TReportDataSetRegistration b(QStringLiteral("TestForm.Second"), second.get());
    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    QVERIFY(engine.LoadTemplateFromStream(makeTemplate({{QStringLiteral("<序号>"), QStringLiteral("[名称]")},
                                                        {QStringLiteral("<单位名称>")}})));
    // Commands and set names match without regard to case, and text after the closing parenthesis
    // is ignored. D is bound first to First and then to Second, and the later binding is what the
    // page shows. NoForm.Query finds nothing, and the last two lines are no commands.
    engine.SetSetData({QStringLiteral("SetDataSet(d,TestForm.First);"), QStringLiteral("SetVarValue(单位名称,某某公司) tail"),
                       QStringLiteral("setdataset(D, testform.second);"), QStringLiteral("SetDataSet(D,NoForm.Query);"),
                       QStringLiteral("nonsense"), QStringLiteral("Other(a,b)")});
    // The two SetDataSet lines that found a data set.
    QCOMPARE(engine.BindingCount(), 2);
    QCOMPARE(engine.VarValue(QStringLiteral("单位名称")), QStringLiteral("某某公司"));
    QCOMPARE(engine.BuildReport(), 1);
    const QList<QStringList> page = pageTexts(engine.Pages().at(0));
    QCOMPARE(page.size(), 4);
    QCOMPARE(page[2][1], QStringLiteral("乙3"));
    // SetVarValue in the script sets the variable that <单位名称> prints.
    QCOMPARE(page[3][0], QStringLiteral("某某公司"));

    // The request frees the bindings; the next one binds the script again.
    engine.FreeBindings();
    QCOMPARE(engine.BuildReport(), 1);
    QCOMPARE(engine.BindingCount(), 2);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::scriptFindsTheQueryOfAnOpenWindow()
{
    // A test database for ExecSql and TQXQuery. The test stops if it cannot be set up.
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    TReportTestScope scope;
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T (NAME TEXT, AMOUNT REAL)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T VALUES ('收费', 2.5), ('退费', NULL)"));
    // The script names a window and its query by their object names, ItemListForm and Query.
    QWidget form;
    form.setObjectName(QStringLiteral("ItemListForm"));
    auto *query = new TQXQuery(&form);
    query->setObjectName(QStringLiteral("Query"));
    query->SetSQL(QStringLiteral("SELECT * FROM T ORDER BY NAME"));

    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    QVERIFY(engine.LoadTemplateFromStream(makeTemplate({{QStringLiteral("[名称]"), QStringLiteral("[金额]|0.00")},
                                                        {QStringLiteral("<Sum(2)>")}})));
    // Binding through the script opens the query, as the Active check that follows shows.
    engine.SetSetData({QStringLiteral("SetDataSet(D,ItemListForm.Query);")});
    QCOMPARE(engine.BindingCount(), 1);
    QVERIFY(query->Active());
    QCOMPARE(engine.BuildReport(), 1);
    const QList<QStringList> page = pageTexts(engine.Pages().at(0));
    QCOMPARE(page[0], texts({"收费", "2.50", "", ""}));
    // The NULL amount of 退费 prints empty under the 0.00 format.
    QCOMPARE(page[1], texts({"退费", "", "", ""}));
    // The report sum counts only 2.5 and prints it in the general form.
    QCOMPARE(page[2][0], QStringLiteral("2.5"));
    QCOMPARE(query->RecNo(), 1);
    QX_VERIFY_DIALOGS(scope);
}

// A template with only detail fields. The default data set serves where no set is bound.
void tst_ReportRunTimeUnit::defaultDataSetStandsInForMissingBindings()
{
    TReportTestScope scope;
    const auto rows = itemRows(2);
    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    QVERIFY(engine.LoadTemplateFromStream(makeTemplate({{QStringLiteral("[名称]"), QStringLiteral("[金额]")}})));
    // No BindDataSet call: the default set provides the D fields.
    engine.SetDefaultDataSet(rows.get());
    QCOMPARE(engine.BuildReport(), 1);
    const QList<QStringList> page = pageTexts(engine.Pages().at(0));
    // One detail line per row and nothing else.
    QCOMPARE(page.size(), 2);
    QCOMPARE(page[1], texts({"项目2", "2.5", "", ""}));
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::unknownFieldEndsTheRequest()
{
    TReportTestScope scope;
    QTemporaryDir dir;
    TPdfReportPrinters printers(dir.filePath(QStringLiteral("out.pdf")));
    const TPrinterScope printerScope(&printers);
    const auto rows = itemRows(3);
    TPrintFieldsArray fields = printFields();
    // The D field 名称 now names a field the rows do not have.
    fields[0].FieldName = QStringLiteral("NO_SUCH_FIELD");
    TReportRunTime engine;
    engine.SetPrintFields(fields);
    QVERIFY(engine.LoadTemplateFromStream(makeTemplate(listTemplate())));
    engine.BindDataSet(QStringLiteral("D"), rows.get());
    // The build fails with ReportBuildErrorText, Print returns false, and the bindings are freed.
    scope.dialogs().expectWarning(ReportBuildErrorText);
    QVERIFY(!engine.Print(true));
    QCOMPARE(engine.BindingCount(), 0);
    // A failed build writes no PDF.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::damagedTemplateKeepsTheOneBefore()
{
    TReportTestScope scope;
    QTemporaryDir dir;
    TReportRunTime engine;
    QVERIFY(engine.LoadTemplateFromStream(makeTemplate({{QStringLiteral("甲")}})));
    QByteArray damaged = makeTemplate({{QStringLiteral("乙")}});
    // Changing the first byte makes the stream unreadable as a template.
    damaged[0] = 0x58;
    scope.dialogs().expectBox(TQXBoxKind::Information, ReportStreamErrorText);
    // An unreadable stream shows ReportStreamErrorText and leaves the loaded template as it was.
    QVERIFY(!engine.LoadTemplateFromStream(damaged));
    QFile file(dir.filePath(QStringLiteral("BX1")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first 200 bytes only, so this file is also unreadable.
    file.write(damaged.left(200));
    file.close();
    scope.dialogs().expectBox(TQXBoxKind::Information, ReportOpenErrorText);
    // A file that fails to load shows ReportOpenErrorText, and the template loaded before stays,
    // still showing 甲.
    engine.SetReportFile(file.fileName());
    QCOMPARE(engine.TemplateLines().at(0)->Cell(0)->CellText(), QStringLiteral("甲"));
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::picturesTravelWithTheirCells()
{
    TReportTestScope scope;
    QTemporaryDir dir;
    // A 6 × 4 blue logo saved as a file, for LoadCellPicture.
    QImage logo(6, 4, QImage::Format_ARGB32);
    logo.fill(QColor(10, 20, 200));
    const QString logoFile = dir.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(logoFile));
    // A 3 × 5 red photo held as PNG bytes in a Blob field of the master rows.
    QImage photo(3, 5, QImage::Format_RGB32);
    photo.fill(QColor(200, 20, 10));
    QByteArray photoBytes;
    QBuffer buffer(&photoBytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(photo.save(&buffer, "PNG"));

    auto master = std::make_unique<TTestRows>(QStringList{QStringLiteral("PHOTO")}, QList<TQXRowFieldType>{TQXRowFieldType::Blob});
    master->addRow({photoBytes});
    TPrintFieldsArray fields;
    fields.append({QStringLiteral("PHOTO"), QStringLiteral("照片"), QStringLiteral("M"), true, false});

    // A fixed picture, a field's picture into a cell that carries one, and into a cell that does not.
    TReportControl control;
    control.SetPageSize(794, 400);
    control.NewTable(3, 1);
    TReportRunTime designer;
    QVERIFY(designer.LoadCellPicture(control.Line(0)->Cell(0), logoFile));
    // A file that does not exist loads no picture, and LoadCellPicture returns false.
    QVERIFY(!designer.LoadCellPicture(control.Line(0)->Cell(2), dir.filePath(QStringLiteral("none.png"))));
    QCOMPARE(designer.GetCellPicture(control.Line(0)->Cell(0)).size(), QSize(6, 4));
    // Cell 1 carries the logo and also a field reference, while cell 2 has the reference alone.
    control.Line(0)->Cell(1)->SetPicture(logo);
    control.Line(0)->Cell(1)->SetCellText(QStringLiteral("{照片}"));
    control.Line(0)->Cell(2)->SetCellText(QStringLiteral("{照片}"));

    TReportRunTime engine;
    engine.SetPrintFields(fields);
    QVERIFY(engine.LoadTemplateFromStream(control.SaveToBytes()));
    engine.BindDataSet(QStringLiteral("M"), master.get());
    QCOMPARE(engine.BuildReport(), 1);
    TReportPageSettings page;
    TReportLineList lines;
    QVERIFY(ReadReportStream(engine.Pages().at(0), 0, page, lines));
    QCOMPARE(lines[0]->Cell(0)->Picture().size(), QSize(6, 4));
    // The field's picture replaces the logo the cell carried, and the reference text is cleared.
    QCOMPARE(lines[0]->Cell(1)->Picture().size(), QSize(3, 5));
    QCOMPARE(lines[0]->Cell(1)->Picture().pixelColor(1, 1), QColor(200, 20, 10));
    QCOMPARE(lines[0]->Cell(1)->CellText(), QString());
    // A cell without a picture of its own gets none from the field.
    QVERIFY(!lines[0]->Cell(2)->HasPicture());
    // Clearing works on the template control and removes the picture from its cell.
    designer.ClearCellPicture(control.Line(0)->Cell(0));
    QVERIFY(!control.Line(0)->Cell(0)->HasPicture());
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::picturesAreKeptOncePerRun()
{
    // A logo in the title of every page: the pages share one decoded picture and the PDF holds it once.
    TReportTestScope scope;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    TPdfReportPrinters printers(file);
    const TPrinterScope printerScope(&printers);
    // A 40 × 12 logo in the title cell, so it recurs on every page.
    QImage logo(40, 12, QImage::Format_RGB32);
    logo.fill(QColor(10, 20, 200));
    TReportControl control;
    control.SetPageSize(794, 400);
    control.NewTable(4, 3);
    control.Line(0)->Cell(0)->SetPicture(logo);
    control.Line(0)->Cell(1)->SetCellText(QStringLiteral("收费清单"));
    control.Line(1)->Cell(0)->SetCellText(QStringLiteral("<序号>"));
    control.Line(1)->Cell(1)->SetCellText(QStringLiteral("[名称]"));
    control.Line(2)->Cell(0)->SetCellText(QStringLiteral("<PageNum/>"));
    control.UpdateLines();
    // The designer decodes a cell's picture once, not at every repaint.
    QCOMPARE(control.Line(0)->Cell(0)->Picture().cacheKey(), control.Line(0)->Cell(0)->Picture().cacheKey());

    const auto rows = itemRows(30);
    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    QVERIFY(engine.LoadTemplateFromStream(control.SaveToBytes()));
    engine.BindDataSet(QStringLiteral("D"), rows.get());
    // 400 − 77 − 58 − 20 − 20 = 225 fits 11 rows a page, so 30 rows give pages of 11, 11 and 8.
    QCOMPARE(engine.BuildReport(), 3);
    // The run stores the logo once for all three pages.
    QCOMPARE(engine.Pages().pictureCount(), 1);
    qint64 key = 0;
    for (int n = 1; n <= 3; ++n) {
        engine.LoadPage(n);
        const QImage picture = engine.PageLines().at(0)->Cell(0)->Picture();
        QCOMPARE(picture.pixelColor(1, 1), QColor(10, 20, 200));
        if (n == 1)
            key = picture.cacheKey();
        // Every loaded page shares the picture decoded for the first.
        QCOMPARE(picture.cacheKey(), key);
        QCOMPARE(engine.PageLines().back()->Cell(0)->CellText(), QStringLiteral("第 %1/3 页").arg(n));
    }
    // Page by page as the preview shows them, and printed.
    TReportPageSettings page;
    TReportLineList lines;
    // read() counts pages from 0, so index 2 is the third page, which starts with row 23.
    QVERIFY(engine.Pages().read(2, page, lines));
    QCOMPARE(lines.at(1)->Cell(1)->CellText(), QStringLiteral("项目23"));
    QCOMPARE(lines.at(0)->Cell(0)->Picture().cacheKey(), key);
    // Freeing the pages empties the run. Print then builds the report again.
    engine.FreePages();
    QCOMPARE(engine.PageCount(), 0);

    QVERIFY(engine.Print(true));
    QCOMPARE(engine.PageCount(), 3);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The PDF holds one image object for the logo of all three pages.
    QCOMPARE(pdf.readAll().count("/Subtype /Image"), 1);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::printsToPdfInChinese()
{
    // QXPdfText needs pdftotext from poppler-utils.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    TReportTestScope scope;
    // A null measurer puts the real font measurer in place for this test.
    SetReportTextMeasurer(nullptr); // the real fonts
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    TPdfReportPrinters printers(file);
    const TPrinterScope printerScope(&printers);
    const auto rows = itemRows(25);
    const auto master = masterRows();
    TReportRunTime engine;
    // A 1000-pixel page holds more rows a page.
    QVERIFY(prepareList(engine, rows.get(), 1000));
    engine.BindDataSet(QStringLiteral("M"), master.get());
    QVERIFY(engine.Print(true));
    // Print frees the bindings when it is done.
    QCOMPARE(engine.BindingCount(), 0);
    const QString text = QXPdfText(file);
    for (const QString &expected : {QStringLiteral("收费清单"), QStringLiteral("第二单位"), QStringLiteral("项目25"),
                                    QStringLiteral("贰拾伍元伍角整"), QStringLiteral("合计"), QStringLiteral("337.50")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    // pdftotext ends each page with a form feed, so their count is the page count.
    QCOMPARE(text.count(QLatin1Char('\f')), engine.PageCount());
    // With no report title, the print job is named ReportUntitledText.
    QCOMPARE(printers.Printer()->docName(), ReportUntitledText);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::noPrinterSaysSo()
{
    TReportTestScope scope;
    TNoPrinters none;
    const TPrinterScope printerScope(&none);
    const auto rows = itemRows(3);
    TReportRunTime engine;
    QVERIFY(prepareList(engine, rows.get()));
    scope.dialogs().expectWarning(ReportNoPrinterText);
    QVERIFY(!engine.Print(true));
    scope.dialogs().expectWarning(ReportNoPrinterText);
    QVERIFY(!engine.Preview(1));
    // Neither request builds any pages.
    QCOMPARE(engine.PageCount(), 0);
    QX_VERIFY_DIALOGS(scope);
    // The no-printer warning carries the caption 警告.
    QCOMPARE(scope.dialogs().shown().at(0).caption, QStringLiteral("警告"));
}

// The scale best fit gives a 794 × 400 page in a window of this size.
static int fitScale(const QSize &window)
{
    // The vertical scale is below 100 only when the window is less than 110 pixels taller than the
    // page's 400. The result is cut down to an integer percentage.
    const int vertical = window.height() - 110 < 400 ? static_cast<int>((window.height() - 110) / 400.0 * 100) : 100;
    // For a 715 × 550 window, 440 is not below 400, giving 100, while 545 is below 794, giving
    // int(545 / 794 × 100) = 68. The best fit is then 68.
    const int horizontal = window.width() - 170 < 794 ? static_cast<int>((window.width() - 170) / 794.0 * 100) : 100;
    // The smaller of the two scales, kept within 10 and 500.
    return std::clamp(std::min(vertical, horizontal), 10, 500);
}

void tst_ReportRunTimeUnit::templatePaperGoesToThePrinter_data()
{
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("paperMm");
    QTest::addColumn<bool>("landscape");
    // Paper 0 keeps the printer's A5 and portrait whatever the orientation says.
    QTest::newRow("printer's own") << 0 << 2 << QSizeF(148, 210) << false;
    // The millimetre size is reported as portrait, 210 × 297, and the landscape turn is checked
    // separately.
    QTest::newRow("A4 landscape") << 9 << 2 << QSizeF(210, 297) << true;
    QTest::newRow("B5 portrait") << 13 << 1 << QSizeF(182, 257) << false;
    // A user size comes from the page in pixels (758 × 1037 is 210 × 297 mm) and is always portrait.
    QTest::newRow("user size") << 256 << 2 << QSizeF(210, 297) << false;
}

void tst_ReportRunTimeUnit::templatePaperGoesToThePrinter()
{
    QFETCH(int, paperSize);
    QFETCH(int, orientation);
    QFETCH(QSizeF, paperMm);
    QFETCH(bool, landscape);
    // A5 is the printer's own paper, what remains when the page names none.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A5));
    TReportPageSettings page;
    // Page size in pixels. Only the user-size case turns it into paper.
    page.PageWidth = 758;
    page.PageHeight = 1037;
    page.PaperSize = paperSize;
    page.Orientation = orientation;
    ApplyReportPaper(printer, page);
    // QPageSize gives the size without the orientation, hence the portrait figures for A4
    // landscape.
    const QSizeF size = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    QVERIFY2(qAbs(size.width() - paperMm.width()) < 0.6 && qAbs(size.height() - paperMm.height()) < 0.6,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    QCOMPARE(printer.pageLayout().orientation() == QPageLayout::Landscape, landscape);
    // The user size is written back in tenths of a millimetre, 2100 × 2970, with orientation 1.
    if (paperSize == 256) {
        QCOMPARE(page.PaperWidth, 2100);
        QCOMPARE(page.PaperLength, 2970);
        QCOMPARE(page.Orientation, 1);
    }
}

void tst_ReportRunTimeUnit::previewPagesAndZooms()
{
    TReportTestScope scope;
    QTemporaryDir dir;
    TPdfReportPrinters printers(dir.filePath(QStringLiteral("out.pdf")));
    const TPrinterScope printerScope(&printers);
    const auto rows = itemRows(25);
    TReportRunTime engine;
    QVERIFY(prepareList(engine, rows.get()));
    bool ran = false;
    // The preview runs as a modal dialog. The scope hands it to this callback, which must return
    // the dialog's result.
    scope.dialogs().expectDialog(QStringLiteral("TPreviewForm"), [&](QDialog *dialog) {
        // QVERIFY and QCOMPARE return from the function they stand in, so the checks sit in a void
        // lambda and the callback still returns an int.
        const auto body = [&] {
            auto *preview = qobject_cast<TPreviewForm *>(dialog);
            QVERIFY(preview);
            ran = true;
            QCOMPARE(preview->windowTitle(), QStringLiteral("打印预览"));
            QCOMPARE(preview->size(), QSize(715, 550));
            // Three pages of 10, 10 and 5 rows. The status text counts from page 1.
            QCOMPARE(preview->StatusText(), QStringLiteral("第1／3页"));
            QVERIFY(preview->ReportControl()->PrintMode());
            QCOMPARE(preview->property("Tag").toInt(), 2);
            QVERIFY(engine.InPreview());
            QVERIFY(!preview->ButtonFirst->isEnabled());
            QVERIFY(!preview->ButtonPrior->isEnabled());
            QVERIFY(preview->ButtonNext->isEnabled());
            QVERIFY(preview->ButtonLast->isEnabled());
            // The print-abort button is enabled only while printing.
            QVERIFY(!preview->ButtonAbort->isEnabled());
            QCOMPARE(preview->Scale(), fitScale(preview->size()));
            QTest::mouseClick(preview->ButtonNext, Qt::LeftButton);
            QCOMPARE(preview->StatusText(), QStringLiteral("第2／3页"));
            // The second page shows "第 3-2 页" in its title and begins with row 11.
            QCOMPARE(preview->ReportControl()->Line(0)->Cell(3)->CellText(), QStringLiteral("第 3-2 页"));
            QCOMPARE(preview->ReportControl()->Line(2)->Cell(0)->CellText(), QStringLiteral("11"));
            QTest::mouseClick(preview->ButtonLast, Qt::LeftButton);
            QCOMPARE(preview->CurrentPage(), 3);
            QVERIFY(!preview->ButtonNext->isEnabled());
            QVERIFY(preview->ButtonFirst->isEnabled());
            QTest::mouseClick(preview->ButtonPrior, Qt::LeftButton);
            QCOMPARE(preview->CurrentPage(), 2);
            QTest::mouseClick(preview->ButtonFirst, Qt::LeftButton);
            QCOMPARE(preview->CurrentPage(), 1);

            const int fit = preview->Scale();
            QTest::mouseClick(preview->ButtonZoomIn, Qt::LeftButton);
            QCOMPARE(preview->Scale(), fit + 10);
            // The control's height follows the scale. ReportTruncHalf is applied to 400 × scale /
            // 100.
            QCOMPARE(preview->ReportControl()->ControlHeight(), ReportTruncHalf(400 * (fit + 10) / 100.0));
            QCOMPARE(preview->ReportControl()->ReportScale(), fit + 10);
            // Sixty steps of 10 would pass below zero, and the scale stops at 10.
            for (int i = 0; i < 60; ++i)
                QTest::mouseClick(preview->ButtonZoomOut, Qt::LeftButton);
            QCOMPARE(preview->Scale(), 10);
            QTest::mouseClick(preview->ButtonFit, Qt::LeftButton);
            QCOMPARE(preview->Scale(), fit);
            // A smaller window lowers the scale until the page fits; a larger one never passes 100.
            preview->show();
            // 700 × 320 gives int(210 / 400 × 100) = 52 and int(530 / 794 × 100) = 66, so the
            // scale is 52, below the 68 of the opening size.
            preview->resize(700, 320);
            QCOMPARE(preview->Scale(), fitScale(preview->size()));
            QVERIFY(preview->Scale() < fit);
            preview->resize(1400, 1200);
            // Both sides have room to spare, so each scale is 100.
            QCOMPARE(preview->Scale(), 100);
            QTest::mouseClick(preview->ButtonClose, Qt::LeftButton);
            QVERIFY(!preview->isVisible());
        };
        body();
        return 0;
    });
    // Preview returns true after the form closes. It leaves preview mode, drops the form and the
    // pages, frees the bindings and hides the progress form.
    QVERIFY(engine.Preview(1));
    QVERIFY(ran);
    QVERIFY(!engine.InPreview());
    QVERIFY(!engine.PreviewForm());
    QCOMPARE(engine.PageCount(), 0);
    QCOMPARE(engine.BindingCount(), 0);
    QVERIFY(!engine.ProgressForm()->isVisible());
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::previewOfOnePage()
{
    TReportTestScope scope;
    QTemporaryDir dir;
    TPdfReportPrinters printers(dir.filePath(QStringLiteral("out.pdf")));
    const TPrinterScope printerScope(&printers);
    TReportRunTime engine;
    // A template without detail fields gives one page, so every navigation button is disabled.
    QVERIFY(engine.LoadTemplateFromStream(makeTemplate({{QStringLiteral("标题")}})));
    bool ran = false;
    scope.dialogs().expectDialog(QStringLiteral("TPreviewForm"), [&](QDialog *dialog) {
        const auto body = [&] {
            auto *preview = qobject_cast<TPreviewForm *>(dialog);
            QVERIFY(preview);
            QCOMPARE(preview->StatusText(), QStringLiteral("第1／1页"));
            for (QToolButton *b : {preview->ButtonFirst, preview->ButtonPrior, preview->ButtonNext, preview->ButtonLast})
                QVERIFY(!b->isEnabled());
            QCOMPARE(preview->ReportControl()->Line(0)->Cell(0)->CellText(), QStringLiteral("标题"));
            ran = true;
        };
        body();
        return 0;
    });
    QVERIFY(engine.Preview(1));
    QVERIFY(ran);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::previewPrintsKeepingBindings()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    TReportTestScope scope;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    TPdfReportPrinters printers(file);
    const TPrinterScope printerScope(&printers);
    const auto rows = itemRows(25);
    TReportRunTime engine;
    // The report title names the print job, as the docName check at the end shows.
    engine.SetReportTitle(QStringLiteral("收费清单"));
    QVERIFY(prepareList(engine, rows.get()));
    bool ran = false;
    scope.dialogs().expectDialog(QStringLiteral("TPreviewForm"), [&](QDialog *dialog) {
        const auto body = [&] {
            auto *preview = qobject_cast<TPreviewForm *>(dialog);
            QVERIFY(preview);
            // The print dialog offers pages 1 to 3; the second page alone is printed.
            bool printDialog = false;
            // Expected inside the preview's callback, since the print dialog opens from the
            // preview.
            scope.dialogs().expectDialog(QStringLiteral("PrintDialog"), [&](QDialog *d) {
                auto *print = qobject_cast<QPrintDialog *>(d);
                // The dialog offers pages 1 to 3, and the abort button is enabled while it is
                // open.
                printDialog = print && print->minPage() == 1 && print->maxPage() == 3 && preview->ButtonAbort->isEnabled();
                if (!print)
                    return 0;
                print->printer()->setPrintRange(QPrinter::PageRange);
                // Only the second page, rows 11 to 20, is printed.
                print->printer()->setFromTo(2, 2);
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(preview->ButtonPrint, Qt::LeftButton);
            QVERIFY(printDialog);
            QVERIFY(!preview->ButtonAbort->isEnabled());
            // Printing from the preview keeps its binding and its three pages.
            QCOMPARE(engine.BindingCount(), 1);
            QCOMPARE(engine.PageCount(), 3);
            ran = true;
        };
        body();
        return 0;
    });
    QVERIFY(engine.Preview(1));
    QVERIFY(ran);
    const QString text = QXPdfText(file);
    QVERIFY2(text.contains(QStringLiteral("项目11")) && !text.contains(QStringLiteral("项目10")), qPrintable(text));
    // One form feed: one page in the PDF.
    QCOMPARE(text.count(QLatin1Char('\f')), 1);
    QCOMPARE(printers.Printer()->docName(), QStringLiteral("收费清单"));
    QCOMPARE(engine.BindingCount(), 0);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::reportPropertiesRebuildThePreview()
{
    TReportTestScope scope;
    QTemporaryDir dir;
    TPdfReportPrinters printers(dir.filePath(QStringLiteral("out.pdf")));
    const TPrinterScope printerScope(&printers);
    // A template file the engine loads by name and the properties form writes back.
    const QString file = dir.filePath(QStringLiteral("BX000000000001"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A page 1037 pixels high, with room for 100 rows over 3 pages.
        f.write(makeTemplate(listTemplate(), 1037));
    }
    const auto rows = itemRows(100);
    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    engine.SetReportFile(file);
    engine.BindDataSet(QStringLiteral("D"), rows.get());
    bool ran = false;
    scope.dialogs().expectDialog(QStringLiteral("TPreviewForm"), [&](QDialog *dialog) {
        const auto body = [&] {
            auto *preview = qobject_cast<TPreviewForm *>(dialog);
            QVERIFY(preview);
            QCOMPARE(preview->PageCount(), 3);
            QTest::mouseClick(preview->ButtonLast, Qt::LeftButton);
            // Cancelled: nothing changes.
            scope.dialogs().expectDialog(QStringLiteral("TMarginForm"), [&](QDialog *d) {
                auto *form = qobject_cast<TMarginForm *>(d);
                if (!form)
                    return 0;
                form->TopMargin->setValue(100);
                // Cancel with a changed value leaves the page and the page count as they were.
                QTest::mouseClick(form->CancelButton, Qt::LeftButton);
                return form->Result();
            });
            // The setup button opens the properties form for the template of the preview.
            QTest::mouseClick(preview->ButtonSetup, Qt::LeftButton);
            QCOMPARE(preview->CurrentPage(), 3);
            QCOMPARE(preview->PageCount(), 3);

            // A top margin of 100 millimetres leaves room for 28 rows a page: four pages.
            int top = 0;
            int bottom = 0;
            scope.dialogs().expectDialog(QStringLiteral("TMarginForm"), [&](QDialog *d) {
                auto *form = qobject_cast<TMarginForm *>(d);
                if (!form)
                    return 0;
                top = form->TopMargin->value();
                bottom = form->BottomMargin->value();
                form->TopMargin->setValue(100);
                QTest::mouseClick(form->OkButton, Qt::LeftButton);
                return form->Result();
            });
            QTest::mouseClick(preview->ButtonSetup, Qt::LeftButton);
            // The template's default top and bottom margins, in millimetres.
            QCOMPARE(top, 20);
            QCOMPARE(bottom, 15);
            // A 100 mm top margin leaves room for 28 rows a page, and 100 rows need four pages,
            // since 3 × 28 = 84.
            QCOMPARE(preview->PageCount(), 4);
            // The rebuilt preview starts again at page 1.
            QCOMPARE(preview->CurrentPage(), 1);
            QCOMPARE(preview->StatusText(), QStringLiteral("第1／4页"));
            QTest::mouseClick(preview->ButtonNext, Qt::LeftButton);
            const TReportControl *page = preview->ReportControl();
            QCOMPARE(page->TopMarginMm(), 100);
            QCOMPARE(page->FirstFooterLine(), 2 + 28);
            QCOMPARE(page->Line(page->FirstFooterLine())->Cell(3)->CellText(), QStringLiteral("第 2/4 页"));
            ran = true;
        };
        body();
        return 0;
    });
    QVERIFY(engine.Preview(1));
    // The template file keeps the new margin.
    TReportControl saved;
    QVERIFY(saved.LoadFromFile(file));
    QVERIFY(ran);
    QCOMPARE(saved.TopMarginMm(), 100);
    // The saved file keeps the new margin, and its page height equals ReportDefaultPageHeight.
    QCOMPARE(saved.PageHeight(), ReportDefaultPageHeight);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::reportPropertiesDialog()
{
    TReportTestScope scope;
    QTemporaryDir dir;
    TPdfReportPrinters printers(dir.filePath(QStringLiteral("out.pdf")));
    const TPrinterScope printerScope(&printers);
    const QString file = dir.filePath(QStringLiteral("BX000000000002"));
    const QByteArray templ = makeTemplate(listTemplate());
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(templ);
    }
    // A file that is no template gives no dialog.
    const QString other = dir.filePath(QStringLiteral("other"));
    {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a template");
    }
    scope.dialogs().expectBox(TQXBoxKind::Information, ReportBadFormatText);
    // A file that is no template shows ReportBadFormatText and returns no form.
    QVERIFY(!ExecuteMargin(nullptr, other));

    // A confirmed printer setup counts as a change even when the window is then closed; the
    // template file is not written.
    auto form = ExecuteMargin(nullptr, file);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("报表属性设置"));
    // The default left and right margins, in millimetres, with a minimum of 0.
    QCOMPARE(form->LeftMargin->value(), 20);
    QCOMPARE(form->RightMargin->value(), 10);
    QCOMPARE(form->LeftMargin->minimum(), 0);
    // A PDF printer gets its paper from a choice of its own.
    scope.dialogs().expectDialog(QStringLiteral("PageSetupDialog"), [](QDialog *d) {
        // The page-setup dialog a PDF printer gets lists paper in PaperBox and orientation in
        // OrientationBox.
        auto *paper = d->findChild<QComboBox *>(QStringLiteral("PaperBox"));
        auto *orientation = d->findChild<QComboBox *>(QStringLiteral("OrientationBox"));
        if (!paper || !orientation)
            return int(QDialog::Rejected);
        paper->setCurrentIndex(paper->findText(QPageSize::name(QPageSize::A5)));
        orientation->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(form->SetupButton, Qt::LeftButton);
    // A confirmed setup sets Result to 1.
    QCOMPARE(form->Result(), 1);
    // The choice reaches the installed printer: A5, landscape.
    QCOMPARE(printers.Printer()->pageLayout().pageSize().id(), QPageSize::A5);
    QCOMPARE(printers.Printer()->pageLayout().orientation(), QPageLayout::Landscape);
    QVERIFY(printers.PaperChosen());
    // The printer's page, as the service reports it, is now wider than high.
    const std::optional<QSize> chosen = ReportServicePrinterPage();
    QVERIFY(chosen && chosen->width() > chosen->height());
    form->reject();
    // Closing the form keeps the Result of the confirmed setup.
    QCOMPARE(form->Result(), 1);
    scope.dialogs().expectDialog(QStringLiteral("PageSetupDialog"), [](QDialog *) { return int(QDialog::Rejected); });
    QTest::mouseClick(form->SetupButton, Qt::LeftButton);
    // A setup that is then rejected sets Result back to 0.
    QCOMPARE(form->Result(), 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The template file is byte for byte as written.
    QCOMPARE(f.readAll(), templ);
    QX_VERIFY_DIALOGS(scope);
}

void tst_ReportRunTimeUnit::pdfPrinterKeepsTheTemplatePaper()
{
    // The preview's 打印设置 confirmed without a change: the A4 page the template set stays, also on
    // a PDF printer whose paper nobody chose.
    TReportTestScope scope;
    // An empty provider removes any printer page provider for this test.
    SetReportPrinterPageProvider({});
    TPdfOnlyPrinters printers;
    const TPrinterScope printerScope(&printers);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BX000000000003"));
    {
        TReportControl control;
        QVERIFY(control.LoadFromBytes(makeTemplate(listTemplate(), 1123)));
        // Paper 9 is A4 in portrait (orientation 1), length 2970 and width 2100 in tenths of a
        // millimetre, over a 794 × 1123 page.
        control.SetPaper(9, 1, 2970, 2100);
        control.SaveToFile(file);
    }
    const auto rows = itemRows(60);
    TReportRunTime engine;
    engine.SetPrintFields(printFields());
    engine.SetReportFile(file);
    engine.BindDataSet(QStringLiteral("D"), rows.get());
    QSize shown;
    scope.dialogs().expectDialog(QStringLiteral("TPreviewForm"), [&](QDialog *dialog) {
        auto *preview = qobject_cast<TPreviewForm *>(dialog);
        if (!preview)
            return 0;
        scope.dialogs().expectDialog(QStringLiteral("TMarginForm"), [&](QDialog *d) {
            auto *form = qobject_cast<TMarginForm *>(d);
            if (!form)
                return 0;
            // OK without any change.
            QTest::mouseClick(form->OkButton, Qt::LeftButton);
            return form->Result();
        });
        QTest::mouseClick(preview->ButtonSetup, Qt::LeftButton);
        shown = QSize(preview->ReportControl()->PageWidth(), preview->ReportControl()->PageHeight());
        return 0;
    });
    QVERIFY(engine.Preview(1));
    QX_VERIFY_DIALOGS(scope);
    // The page shown after the setup keeps the template's size.
    QCOMPARE(shown, QSize(794, 1123));
    TReportControl saved;
    QVERIFY(saved.LoadFromFile(file));
    QCOMPARE(QSize(saved.PageWidth(), saved.PageHeight()), QSize(794, 1123));
    QCOMPARE(saved.PaperSize(), 9);
    // The printer takes A4 from the template, although its own paper was never chosen.
    QCOMPARE(printers.Printer()->pageLayout().pageSize().id(), QPageSize::A4);
}

// Each row gives a fixture name, an optional face, and the SHA-1 of every page stream the engine
// writes for it, in page order. The number of hashes is the expected page count. The streams hold
// layout, texts and pictures, so any change in how pages are made shows up here.
void tst_ReportRunTimeUnit::pageStreamsAsRecorded_data()
{
    // The page streams of the fixtures, as the engine wrote them before it kept pages in a file and
    // pictures once per run: the layout, texts and pictures of every page stay byte for byte.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QStringList>("hashes");
    // A row without a face is measured by the fixed measurer unless its name ends in " in screen
    // fonts".
    const auto row = [](const char *name, QStringList hashes, const QString &face = QString()) {
        QTest::newRow(name) << QString::fromUtf8(name) << face << hashes;
    };
    row("list", {
        "ea545bd9d3c40cf7577921dce14a9e61a39f70d1",
        "c7da9370c2b45781500aa4d7085d48d0f1fcbc5b",
        "f54e070055cd0e778b7c72a798a87b9532b6c3ff"});
    row("last row moves", {
        "4b694d5cad133569d1c9e07a58bfecad99eb75ae",
        "e104231bf898873cc3d6748d9fb897238459109c"});
    row("padded", {"6edb75fc2b99a2914b40e9379313270901205757"});
    row("no detail", {"1cb9ed2b40be5c0233376f14545f17aeddcb11ce"});
    row("merged", {
        "ca9bd7b7dc203d3ff36be87dc22d3f033415764a",
        "3aa3bba9e30fb0f5e8100e0cfaa085b3e2da7785",
        "1697d5e6597ee29f337b83f1039abfa156bed689"});
    row("pictures", {
        "d569ec4771fbb6c100f3616bd700faf691f520b9",
        "0c548bbafc0939079bd4e4da71bd62de6b653c55",
        "4cdb89b9c1c267983261ed535d8fe99bf33ca13b"});
    row("wrapped texts", {
        "4a8a2289d0738132a63b908a2e49170d4f166387",
        "95f5e61cbf264e4de4c5386c228ed544b609d938",
        "b29e6b911adbc62f83c451f1b0ffb2ce3aec3023",
        "cb774fa262b2173200f2a8e9edfb2f6d4d0370c4",
        "919f4cf9b918baa07e26d0b5c90d5a20c6cd14de",
        "5939d6919c930f6b1717b2498d7880e65a3d1049",
        "52760ef9acbff1e4a0b5a90a38c9df6e43e583f6",
        "69a35e52b891ab594785a4feb60611e60ae88156"});
    row("list in screen fonts", {
        "2f2a362a692eb90fd913c66a289f7e8757644ea4",
        "60c43c666bd8ef7e18cf033f22656f0f8fad657d",
        "5d79b084d5e6edceb5b4a1dd5a89b2d5d36aefff",
        "2e86f7ddc483febb0c63433395684843c66301f9"});
    row("wrapped texts in screen fonts", {
        "826ec701f16baf1fc4c230ac03e9dd56642b31e8",
        "63bafce35671ea01bf4503a53b867cbc2b682afc",
        "080b9bf7a7428db0bbba89208bfe1997708f8630",
        "d839bde031aaa69d9e40c60b8705ece8c24c7a0a",
        "9ca2a61ccb6c54382e0475f35aebc1ecee2dcb55",
        "722d2f29b3b4d7a72241a6f1eb85723d2100df69",
        "6769ebbec9102e2b9a99facad5e2c67d2c69ff25",
        "773e1327bcd8a8b96e093ee496a4a168cf4df659",
        "f96756a10c9e66c60ca76bed5ffe9c7ac0f30cb4",
        "52f823d39796368836453edc86937dede4f0f1a7"});
    // An installed face named in either language breaks the same lines under every machine language.
    row("wrapped texts in WenQuanYi Micro Hei Mono", {
        "a8df03b7f5ecf5da2dab34fd9c24fe6ae9c3bd8c", "bbbd91d1323b2d4bdf910e4793aefd5ac0ed6d56",
        "611d170fd94179427c657aa0ac959af7a8cdd5b8", "0bce50c600106679950166bfbd638b8f58a312a3",
        "7fd846902a1da2d15cc3d46356d7dba7d5add109", "2f64e4e2465e805ffe01938efa73617ae5a2dcdb",
        "03787fadc651fb848e8de82bd5d5d909fb5a14ff", "579d163f6c38d5fb35c2aa9642b51b26d447090c",
        "3998599adec02ddd73768ae4acb0d6e81afa0446", "2c10b2cd1627ba1692719aa71781893c5d84a243",
        "486bd3712c9e8c66631536bc88cf9903ed3d3cce"},
        QStringLiteral("WenQuanYi Micro Hei Mono"));
    row("wrapped texts in 文泉驿等宽微米黑", {
        "a3f0467ebbd402c560cf46955d9e42820443b498", "4f2cde8495a3f5c80f82b13b4dd7c2451d24be0d",
        "7369080c6cf973a36998fd8e84482503006f6f28", "a449711bc005650615ace5923edc49a66e8522ef",
        "713691f34485bf73b1eee1092c5bd3e1409c1e82", "a9308b69d2c147f52a49e5806e26b75aecd66a5c",
        "1f52ab3b3d29e16fe6e407d372369f2ca7080472", "6c0255e128dc314df40d9710bd8a295b7b538c92",
        "53ef8cd1ea52fdd63e4799886f2f32d6c6c1547a", "002a3e516e08cbc2768d0a3f0d21fd70deca8ac0",
        "e4a3aec6852b0a4304c112f7445750e8798a9dfd"},
        QStringLiteral("文泉驿等宽微米黑"));
    // "第 n/12 页" takes two lines where its keyword takes one: the cell and its line are as tall.
    row("narrow page count", {
        "e2102c275db030b8e0922e3be5ba305341db7df5", "fc0fd7af07bc02e3712c9bc3b3f8cf3d8eea9d09",
        "9274c10fbcc39284210c3e947ebee0cbe6ac22dc", "fd85128de8cc0e73be79efcc2e96271ee5fbc88f",
        "16e6bc1a4650956466bd69b43f903d237117481f", "be26b4e8f6bfcd52de418ecf9871d0f158da1b59",
        "43f7405a5f07c89a683a9047322f9493c9e8ce6d", "0a6308e19cf2c971b19f25fcd8f4572156174f6d",
        "b87e4b4790a64966063746abb130da8d92480f00", "d0804c566c83c44d11682a3a1d255199cc6fc1e9",
        "9888f1312f0639841217babd351d748e6f6ca8ba", "02349e2675bae3bbc9130acb78f72a941dabadbc"});
    row("narrow merged page count", {
        "73a9bb4da0d72b0209501e4bce0e760039f4247c", "0fdca407960de2dd214fc7784bea9e03f408ae51",
        "4f47703be7aa6a36b25b0f00e9dfa6342192b66e", "69750ea10cbf6260d1a9f93c5a31a69917cccf6c",
        "6e375724800d5ab1a18b4e9e75c58f9363d78844", "af062653b97d27beb1f36ebd142f1e2290ffdb15",
        "ef511218f8a7a24de95d0a20d4adef892482e973", "234765148346351c999e18842d09daf6f71b5a2e",
        "920317bcba57a97008fbccbe9e3a449181d2432f", "dc64c892c6251637b93d7f2c7c115fb0594e8ad3",
        "b19d233d99892e400d55218ae73942b2a5560170"});
    // Page numbers in any case, several to a line, beside pictures before and after them.
    row("page numbers among pictures", {
        "03e14e66b51b3e85526825f2526db573a599537c", "fea1bb9785a4177a4888526d3b4cbea127bb2063",
        "01f6649663b4389df6da0aa4c62d10d2a1ef0f85"});
}

// Every fixture is built from scratch on one engine, and the page streams are hashed in order.
void tst_ReportRunTimeUnit::pageStreamsAsRecorded()
{
    QFETCH(QString, fixture);
    QFETCH(QString, face);
    QFETCH(QStringList, hashes);
    TReportTestScope scope;
    // A fixed clock with a time of day, so any date and time a page prints is the same at each
    // run.
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    // A named face, or the " in screen fonts" suffix, means the real measurer. The name is then
    // cut at the first " in ", so "wrapped texts in 文泉驿等宽微米黑" runs the "wrapped texts" fixture.
    if (!face.isEmpty() || fixture.endsWith(QStringLiteral(" in screen fonts"))) {
        // By any of its names: the machine lists a face under the name of its own language.
        if (InstalledReportFamily(face.isEmpty() ? ReportFallbackFamily : face).isEmpty())
            QSKIP("the face is not installed");
        SetReportTextMeasurer(nullptr);
        fixture.truncate(fixture.indexOf(QStringLiteral(" in ")));
    }
    TReportRunTime engine;
    const auto master = masterRows();
    // 25 items unless a fixture replaces them. The photo rows are filled only by the picture
    // fixtures.
    std::unique_ptr<TTestRows> rows = itemRows(25);
    auto photos = std::make_unique<TTestRows>(QStringList{QStringLiteral("PHOTO")}, QList<TQXRowFieldType>{TQXRowFieldType::Blob});
    if (fixture == QStringLiteral("list")) {
        QVERIFY(prepareList(engine, rows.get()));
        engine.BindDataSet(QStringLiteral("M"), master.get());
    } else if (fixture == QStringLiteral("last row moves")) {
        rows = itemRows(10);
        QVERIFY(prepareList(engine, rows.get()));
    } else if (fixture == QStringLiteral("padded")) {
        rows = itemRows(3);
        engine.SetAddSpace(true);
        QVERIFY(prepareList(engine, rows.get()));
    } else if (fixture == QStringLiteral("no detail")) {
        engine.SetPrintFields(printFields());
        engine.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("某某公司"));
        QVERIFY(engine.LoadTemplateFromStream(makeTemplate(
            {{QStringLiteral("<单位名称>"), QStringLiteral("{单位}"), QStringLiteral("{总额}|0,.00"), QStringLiteral("{总额}|大写金额")},
             {QStringLiteral("{未知}"), QStringLiteral("x{单位}"), QStringLiteral("<DateTime>"), QStringLiteral("<PageNum/>")}})));
        engine.BindDataSet(QStringLiteral("m"), master.get());
    } else if (fixture == QStringLiteral("merged")) {
        TReportControl control;
        buildMergedTemplate(control);
        engine.SetPrintFields(printFields());
        QVERIFY(engine.LoadTemplateFromStream(control.SaveToBytes()));
        engine.BindDataSet(QStringLiteral("D"), rows.get());
    } else if (fixture == QStringLiteral("pictures") || fixture == QStringLiteral("page numbers among pictures")) {
        // A fixed picture in the title, a field's picture in every detail row, over three pages.
        QImage logo(6, 4, QImage::Format_RGB32);
        logo.fill(QColor(10, 20, 200));
        QImage photo(3, 5, QImage::Format_RGB32);
        photo.fill(QColor(200, 20, 10));
        QByteArray photoBytes;
        QBuffer buffer(&photoBytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(photo.save(&buffer, "PNG"));
        for (int i = 0; i < 25; ++i)
            photos->addRow({i % 3 == 2 ? QVariant() : QVariant(photoBytes)});
        TReportControl control;
        control.SetPageSize(794, 400);
        if (fixture == QStringLiteral("pictures")) {
            control.NewTable(3, 2);
            control.Line(0)->Cell(0)->SetPicture(logo);
            control.Line(0)->Cell(1)->SetCellText(QStringLiteral("<PageNum/>"));
            control.Line(1)->Cell(0)->SetCellText(QStringLiteral("<序号>"));
            control.Line(1)->Cell(1)->SetPicture(logo);
            control.Line(1)->Cell(1)->SetCellText(QStringLiteral("[照片]"));
        } else {
            control.NewTable(5, 3);
            control.Line(0)->Cell(0)->SetPicture(logo);
            // The page-number keywords in several letter cases, several to a line, each beside or
            // between pictures.
            control.Line(0)->Cell(1)->SetCellText(QStringLiteral("<pagenum/>"));
            control.Line(0)->Cell(2)->SetPicture(logo);
            control.Line(0)->Cell(2)->SetCellText(QStringLiteral("<PageNum->"));
            control.Line(0)->Cell(3)->SetCellText(QStringLiteral("<PAGENUM/>"));
            control.Line(0)->Cell(4)->SetPicture(logo);
            control.Line(1)->Cell(0)->SetCellText(QStringLiteral("<序号>"));
            control.Line(1)->Cell(1)->SetPicture(logo);
            control.Line(1)->Cell(1)->SetCellText(QStringLiteral("[照片]"));
            control.Line(1)->Cell(2)->SetCellText(QStringLiteral("<pAgEnUm->"));
            control.Line(1)->Cell(3)->SetPicture(logo);
            control.Line(1)->Cell(3)->SetCellText(QStringLiteral("<PageNum/>"));
            control.Line(2)->Cell(0)->SetCellText(QStringLiteral("<PageNum>"));
            control.Line(2)->Cell(1)->SetCellText(QStringLiteral("<PageNum/>"));
        }
        control.UpdateLines();
        TPrintFieldsArray fields;
        fields.append({QStringLiteral("PHOTO"), QStringLiteral("照片"), QStringLiteral("D"), false, true});
        engine.SetPrintFields(fields);
        QVERIFY(engine.LoadTemplateFromStream(control.SaveToBytes()));
        engine.BindDataSet(QStringLiteral("D"), photos.get());
    } else if (fixture == QStringLiteral("wrapped texts")) {
        // Names broken over several lines in a narrow column, line breaks of their own, blanks.
        rows = std::make_unique<TTestRows>(QStringList{QStringLiteral("NAME"), QStringLiteral("AMOUNT")},
                                           QList<TQXRowFieldType>{TQXRowFieldType::String, TQXRowFieldType::Float});
        for (int i = 1; i <= 30; ++i) {
            QString name = QStringLiteral("收费项目名称很长的第%1项 with words  and blanks").arg(i);
            // Every fourth name gains CR LF, lone LF and a closing CR LF. Every fifth name is only
            // "x", which also wins at 20.
            if (i % 4 == 0)
                name += QStringLiteral("\r\n第二行\n第三行\r\n");
            if (i % 5 == 0)
                name = QStringLiteral("x");
            // Amounts of i × 12.25, summed in 0,.00 and in capitals on the last line.
            rows->addRow({name, i * 12.25});
        }
        engine.SetPrintFields(printFields());
        engine.BindDataSet(QStringLiteral("D"), rows.get());
        // Seven columns on a 600-pixel page, each cell in the fixture's face.
        QVERIFY(engine.LoadTemplateFromStream(makeTemplate(
            {{QStringLiteral("收费清单，各项的名称在窄的列里分成几行"), QString(), QStringLiteral("<PageNum/>")},
             {QStringLiteral("<序号>"), QStringLiteral("[名称]"), QStringLiteral("[金额]|0,.00"), QStringLiteral("[金额]|大写金额")},
             {QStringLiteral("合计"), QString(), QStringLiteral("<Sum(3)>|0,.00"), QStringLiteral("<Sum(3)>|大写金额")}},
            600, 7, face)));
    } else if (fixture == QStringLiteral("narrow page count") || fixture == QStringLiteral("narrow merged page count")) {
        rows = itemRows(110);
        TReportControl control;
        TReportCell *number = nullptr;
        if (fixture == QStringLiteral("narrow page count")) {
            QVERIFY(control.LoadFromBytes(makeTemplate(listTemplate())));
            number = control.Line(3)->Cell(3);
        } else {
            control.SetPageSize(794, 400);
            control.NewTable(4, 4);
            SelectAt(control, {{0, 3}, {1, 3}});
            control.CombineCell();
            control.Line(0)->Cell(0)->SetCellText(QStringLiteral("标题"));
            control.Line(0)->Cell(3)->SetCellText(QStringLiteral("<PageNum/>"));
            control.Line(2)->Cell(1)->SetCellText(QStringLiteral("[名称]"));
            control.Line(2)->Cell(2)->SetCellText(QStringLiteral("[金额]"));
            number = control.Line(0)->Cell(3);
        }
        // Just as wide as the keyword.
        const double keyword = ReportTextMeasurer().TextWidth(number->LogFont(), QStringLiteral("`PageNum/"));
        // Only the keyword fits, so the printed "第 n/12 页" takes two lines and makes the cell and
        // its line taller.
        number->SetCellWidth(static_cast<int>(std::ceil(keyword)) + 2 * number->LeftMargin());
        control.UpdateLines();
        engine.SetPrintFields(printFields());
        QVERIFY(engine.LoadTemplateFromStream(control.SaveToBytes()));
        engine.BindDataSet(QStringLiteral("D"), rows.get());
    } else {
        QFAIL("unknown fixture");
    }
    // Every fixture must yield at least one page.
    QVERIFY(engine.BuildReport() > 0);
    QStringList actual;
    for (int p = 0; p < engine.PageCount(); ++p)
        actual << QString::fromLatin1(QCryptographicHash::hash(engine.Pages().at(p), QCryptographicHash::Sha1).toHex());
    // On a mismatch the new hashes are printed on one line before the comparison fails.
    if (actual != hashes)
        qWarning().noquote() << fixture << actual.join(QLatin1Char(' '));
    QCOMPARE(actual, hashes);
    // The fixed clock is reset for the tests that follow.
    TQXClock::reset();
    QX_VERIFY_DIALOGS(scope);
}

// QTEST_MAIN creates the application and runs every slot of the class.
QTEST_MAIN(tst_ReportRunTimeUnit)
#include "tst_ReportRunTimeUnit.moc"
