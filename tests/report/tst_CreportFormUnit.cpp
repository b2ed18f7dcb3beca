// The template designer driven as a user drives it: a new table, typing, merging and splitting, border
// drags, borders, fonts and formats, files and the catalogue, leaving with the save question, preview
// and print, and the designer's dialogs. Assertions are on the model.
#include "CreportFormUnit.h"
#include "QXAppTestSupport.h"
#include "QXDesignerTestSupport.h"
#include "QXWindowTestSupport.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "ReportDesignDialogsUnit.h"
#include "ReportPreviewUnit.h"
#include "ReportPrinterUnit.h"
#include "ReportRunTimeUnit.h"
#include "ReportTestSupport.h"
#include "SavePrintTableFormUnit.h"
#include "SelectItemQueryFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QPageSize>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Printer service that reports no printer at all; noPrinter installs it to check that preview and
// print both stop with the no-printer warning instead of reaching the engine.
class TNoPrinters : public TReportPrinterService
{
public:
    QPrinter *Printer() override { return nullptr; }
    bool WritesPdfOnly() const override { return false; }
};

// Presses on the centre of the first cell, moves to the centre of the second and releases there,
// so the control selects every cell between the two, as a mouse drag by a user does; merge and
// alignment steps then act on that selection.
void dragCells(TReportEditControl *control, const TReportCell *from, const TReportCell *to)
{
    QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, QXCellCentre(from));
    QTest::mouseMove(control, QXCellCentre(to));
    QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, QXCellCentre(to));
}

// Looks the action up by its object name and triggers it as a menu or toolbar click would; the
// name is the failure message, so a renamed action shows up at once.
void trigger(TCreportForm &form, const char *name)
{
    QAction *a = form.Action(QString::fromLatin1(name));
    QVERIFY2(a, name);
    a->trigger();
}

} // namespace

class tst_CreportFormUnit : public QObject
{
    Q_OBJECT
private slots:
    // Builds a fresh test environment per test and installs the fixed measurer, a page provider
    // with no printer page and a PDF printer service, so that no test needs fonts, printers or a
    // real database directory.
    void init();
    void cleanup();
    void designATableSaveAndLoadBack();
    void damagedFileIsRefused();
    void leavingAsksToSave();
    void leavingWithCancelledSaveAsStaysOpen();
    void closeTemplateKeepsModified();
    void newTableOnATable();
    void commandsWithoutACell();
    void fieldsAndFunctions();
    void catalogueSaveAsTwiceRenamesOneRow();
    void catalogueTemplateOpensById();
    void openedFileGivesTheTitle_data();
    void openedFileGivesTheTitle();
    void previewAndPrintThroughTheEngine();
    void noPrinter();
    void newTableDialog();
    void borderDiagonalColourDialogs();
    void customPaper();
    void cellPictures();
    void zoomStaysInBounds();
    void wholePageReachableAfterTheClickThatRestores100_data();
    void wholePageReachableAfterTheClickThatRestores100();
    void alignmentButtonsStartFromTheCell();

private:
    std::unique_ptr<TCreportForm> openDesigner();
    // Owns the temporary directories and the scripted dialogs; every expected box, dialog and file
    // choice of a test is queued on it before the action that shows it.
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TFixedReportTextMeasurer> measurer;
    // Printer service that writes to the file in pdf; previewAndPrintThroughTheEngine checks that
    // this file is written.
    std::unique_ptr<TPdfReportPrinters> printers;
    QString pdf;
};

void tst_CreportFormUnit::init()
{
    // The environment must be valid before anything else is installed; a failed setup stops the
    // test here with its reason.
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    measurer = std::make_unique<TFixedReportTextMeasurer>();
    SetReportTextMeasurer(measurer.get());
    // An empty optional means no printer page size is known, so the model falls back on its own
    // page size rather than on whatever printer the machine has.
    SetReportPrinterPageProvider([] { return std::optional<QSize>(); });
    pdf = env->root() + QStringLiteral("/out.pdf");
    printers = std::make_unique<TPdfReportPrinters>(pdf);
    SetReportPrinterService(printers.get());
    SetReportDesignerArguments({});
    // Catalogue templates are read and written under this directory, which is why the catalogue
    // tests look for their files in env->dataDir().
    DatabaseDir = env->dataDir();
    CompanyName = QStringLiteral("启晓公司");
}

void tst_CreportFormUnit::cleanup()
{
    // Undoes the global hooks in reverse order of init, so no later test sees a chooser, printer
    // service or measurer that points into destroyed objects.
    SetReportCatalogueChooser({});
    SetReportPrinterService(nullptr);
    SetReportPrinterPageProvider({});
    SetReportTextMeasurer(nullptr);
    printers.reset();
    // The unmet or unexpected dialogs are read before env is destroyed, since env owns them; the
    // check comes after the reset so the environment is torn down even when QVERIFY2 returns early
    // on failure.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

std::unique_ptr<TCreportForm> tst_CreportFormUnit::openDesigner()
{
    // Creates the designer with no parent, shows it at a fixed size and sets 100 % after it is
    // shown, so the cell geometry used by the mouse helpers is the same in every test.
    std::unique_ptr<TCreportForm> form(CreateReportDesigner(nullptr));
    form->resize(1200, 1300);
    form->show();
    form->SetZoom(100);
    return form;
}

void tst_CreportFormUnit::designATableSaveAndLoadBack()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    TReportEditControl *c = form->ReportControl1;
    // A fresh designer holds no template: the placeholder title and no file mode.
    QCOMPARE(form->windowTitle(), QStringLiteral("[无报表]"));
    QVERIFY(!form->FileMode());

    // A new table of the dialog's 10 lines and 6 columns.
    env->dialogs().expectDialog(QStringLiteral("frmNewTable"), [](QDialog *) { return int(QDialog::Accepted); });
    trigger(*form, "mnNewTable");
    QCOMPARE(c->LineCount(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(c->Line(i)->CellCount(), 6);
    // A new table counts as a file template and as modified, so leaving would ask to save it.
    QVERIFY(form->FileMode());
    QVERIFY(form->Modified());
    form->SetZoom(100);

    // Typing into a cell.
    QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, QXCellCentre(c->Line(0)->Cell(0)));
    QVERIFY(c->Editor());
    QTest::keyClicks(c->Editor(), QStringLiteral("No."));
    c->Editor()->insertPlainText(QStringLiteral("收费单"));
    QXClickCell(c, c->Line(5)->Cell(5));
    QVERIFY(!c->Editor());
    QCOMPARE(c->Line(0)->Cell(0)->CellText(), QStringLiteral("No.收费单"));

    // Merging two cells of a line and two of a column; splitting the column merge again.
    dragCells(c, c->Line(1)->Cell(0), c->Line(1)->Cell(1));
    QCOMPARE(c->SelectCells().size(), std::size_t(2));
    const int width = c->Line(1)->Cell(0)->CellWidth();
    trigger(*form, "tbCombine");
    QCOMPARE(c->Line(1)->CellCount(), 5);
    QCOMPARE(c->Line(1)->Cell(0)->CellWidth(), 2 * width);
    // A vertical merge keeps the cell count of both lines: the upper cell becomes the owner, the
    // lower its slave, and the selection collapses to the owner alone; splitting clears both roles
    // again.
    dragCells(c, c->Line(2)->Cell(3), c->Line(3)->Cell(3));
    trigger(*form, "mnCombine");
    TReportCell *owner = c->Line(2)->Cell(3);
    QVERIFY(owner->IsOwner());
    QCOMPARE(c->SelectCells(), std::vector<TReportCell *>({owner}));
    trigger(*form, "mnSplit");
    QVERIFY(!owner->IsOwner());
    QVERIFY(!c->Line(3)->Cell(3)->IsSlave());

    // Splitting a cell into three side by side.
    QXClickCell(c, c->Line(4)->Cell(2));
    env->dialogs().expectDialog(QStringLiteral("VSplitForm"), [](QDialog *d) {
        qobject_cast<TVSplitForm *>(d)->VSplitCount->setValue(3);
        return int(QDialog::Accepted);
    });
    trigger(*form, "tbVSplit");
    QCOMPARE(c->Line(4)->CellCount(), 8);

    // A column border dragged to the left as far as it goes: 10 pixels from the cell's left edge.
    c->ClearSelect();
    const TReportCell *first = c->Line(6)->Cell(0);
    const int edge = first->CellRect().Right;
    const int y = QXCellCentre(first).y();
    QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, QPoint(edge - 1, y));
    QTest::mouseMove(c, QPoint(0, y));
    QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, QPoint(0, y));
    QCOMPARE(c->Line(6)->Cell(0)->CellWidth(), 10);
    QCOMPARE(c->Line(9)->Cell(0)->CellWidth(), 10);

    // Borders, font and display format on one cell.
    TReportCell *cell = c->Line(7)->Cell(1);
    QXClickCell(c, cell);
    // The callback rejects unless the dialog opened with the cell's own borders, so a wrong preset
    // makes the later checks fail; SpinEdit4's value ends up as the bottom width, 3.
    env->dialogs().expectDialog(QStringLiteral("BorderForm"), [](QDialog *d) {
        auto *f = qobject_cast<TBorderForm *>(d);
        // Preset from the cell: every border set, width 1.
        if (!f->LeftLine->isChecked() || f->SpinEdit4->value() != 1)
            return int(QDialog::Rejected);
        f->LeftLine->setChecked(false);
        f->SpinEdit4->setValue(3);
        return int(QDialog::Accepted);
    });
    trigger(*form, "tbBorder");
    QVERIFY(!cell->LeftLine());
    QVERIFY(cell->TopLine());
    QCOMPARE(cell->BottomLineWidth(), 3);

    // Face, size and bold apply to the selected cell as each control changes; the height −16
    // matches 12 points at 96 dots per inch, 12 × 96 / 72 = 16, stored negative.
    form->FontBox->setCurrentText(QStringLiteral("黑体"));
    form->SizeBox->setCurrentText(QStringLiteral("12"));
    QTest::mouseClick(form->BoldButton, Qt::LeftButton);
    QCOMPARE(cell->LogFont().FaceName(), QStringLiteral("黑体"));
    QCOMPARE(cell->LogFont().Height(), -16);
    QCOMPARE(cell->LogFont().Weight(), 700);

    // textActivated is emitted directly, as the box does when an entry is chosen; a text that is
    // no entry of the box leaves the earlier format in place.
    emit form->DispFormatBox->textActivated(QStringLiteral("0,.00"));
    QCOMPARE(cell->DisplayFormat(), QStringLiteral("0,.00"));
    // Typed text that is no entry is not applied.
    emit form->DispFormatBox->textActivated(QStringLiteral("0.0#"));
    QCOMPARE(cell->DisplayFormat(), QStringLiteral("0,.00"));

    // Right alignment sets HorzAlign to 2 and leaves the vertical alignment at its value 1, so the
    // two alignments are set independently.
    QTest::mouseClick(form->RightAlignButton, Qt::LeftButton);
    QCOMPARE(cell->HorzAlign(), 2);
    QCOMPARE(cell->VertAlign(), 1);

    // Save as a .Rep file: the designer now belongs to it.
    const QString file = env->root() + QStringLiteral("/bill.Rep");
    // Choice 2 takes the file branch of save as; choice 1 takes the catalogue branch, as the
    // catalogue tests use it.
    QXExpectChoice(env->dialogs(), 2);
    QXExpectFileDialog(env->dialogs(), QStringLiteral("SaveDialog1"), file);
    trigger(*form, "mnSaveAs");
    QVERIFY(QFileInfo(file).isFile());
    QVERIFY(!form->Modified());
    QCOMPARE(form->FileName(), file);
    QCOMPARE(form->windowTitle(), file);
    // These bytes are the reference for the round trip: the second designer must write back
    // exactly the same stream after loading the file.
    const QByteArray saved = form->ReportControl1->SaveToBytes();

    // Loaded back into another designer it is the same template.
    std::unique_ptr<TCreportForm> other = openDesigner();
    QVERIFY(other->OpenFile(file));
    QCOMPARE(other->ReportControl1->SaveToBytes(), saved);
    QCOMPARE(other->ReportControl1->Line(0)->Cell(0)->CellText(), QStringLiteral("No.收费单"));
    QCOMPARE(other->ReportControl1->Line(7)->Cell(1)->DisplayFormat(), QStringLiteral("0,.00"));
    QCOMPARE(LineWidths(other->ReportControl1->Line(6)), LineWidths(c->Line(6)));

    // F2 saves to the same file again.
    form->ReportControl1->Line(0)->Cell(1)->SetCellText(QStringLiteral("x"));
    trigger(*form, "mnSave");
    QVERIFY(other->OpenFile(file));
    QCOMPARE(other->ReportControl1->Line(0)->Cell(1)->CellText(), QStringLiteral("x"));
}

void tst_CreportFormUnit::damagedFileIsRefused()
{
    // Writes a valid two-by-two template first, then a copy cut to its first 80 bytes, so the
    // damaged file starts like a real template but ends too early.
    const QString good = env->root() + QStringLiteral("/good.Rep");
    {
        TReportEditControl source;
        source.NewTable(2, 2);
        source.Line(0)->Cell(0)->SetCellText(QStringLiteral("good"));
        source.SaveToFile(good);
    }
    const QString bad = env->root() + QStringLiteral("/bad.Rep");
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes = QFile(good).exists() ? QByteArray() : QByteArray();
        QFile g(good);
        QVERIFY(g.open(QIODevice::ReadOnly));
        bytes = g.readAll().left(80); // cut short
        f.write(bytes);
    }
    std::unique_ptr<TCreportForm> form = openDesigner();
    // The good file is open before the damaged one is tried, so the test can check that the
    // refusal leaves the loaded template, its file name and title untouched.
    QVERIFY(form->OpenFile(good));
    const QByteArray before = form->ReportControl1->SaveToBytes();

    QXExpectChoice(env->dialogs(), 2);
    QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), bad);
    // The refusal is an information box with the model's bad-format text; the stream, text and
    // title compared afterwards are those of the good file.
    env->dialogs().expectBox(TQXBoxKind::Information, ReportBadFormatText);
    trigger(*form, "mnOpen");
    QCOMPARE(form->FileName(), good);
    QCOMPARE(form->windowTitle(), good);
    QCOMPARE(form->ReportControl1->SaveToBytes(), before);
    QCOMPARE(form->ReportControl1->Line(0)->Cell(0)->CellText(), QStringLiteral("good"));
}

void tst_CreportFormUnit::leavingAsksToSave()
{
    const QString file = env->root() + QStringLiteral("/a.Rep");
    {
        TReportEditControl source;
        source.NewTable(2, 2);
        source.SaveToFile(file);
    }
    // The file bytes before any change, used to check that answering No writes nothing.
    const QByteArray original = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString question = QStringLiteral("保存报表按“是”");
    std::unique_ptr<TCreportForm> form = openDesigner();
    QVERIFY(form->OpenFile(file));
    // Unchanged: leaves without a question.
    form->reject();
    QVERIFY(!form->isVisible());

    form->show();
    QXClickCell(form->ReportControl1, form->ReportControl1->Line(0)->Cell(0));
    trigger(*form, "tbAddLine");
    QVERIFY(form->Modified());
    // Esc does not leave the designer.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY(form->isVisible());
    // Cancel on the save question keeps the designer open; the caption of the box shown is checked
    // as well.
    env->dialogs().expectBox(TQXBoxKind::Warning, question, QMessageBox::Cancel);
    trigger(*form, "tbExit");
    QVERIFY(form->isVisible());
    QCOMPARE(env->dialogs().shown().last().caption, QStringLiteral("注意"));

    // No leaves without saving, so the file still holds the original two lines.
    env->dialogs().expectBox(TQXBoxKind::Warning, question, QMessageBox::No);
    form->reject();
    QVERIFY(!form->isVisible());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), original);
    f.close();

    // Yes saves and leaves.
    form->show();
    trigger(*form, "tbAddLine");
    // Yes saves before leaving: two lines added, one before each leave, give 2 + 2 = 4 lines in
    // the file.
    env->dialogs().expectBox(TQXBoxKind::Warning, question, QMessageBox::Yes);
    form->reject();
    QVERIFY(!form->isVisible());
    TReportControl check;
    QVERIFY(check.LoadFromFile(file));
    QCOMPARE(check.LineCount(), 4);
}

void tst_CreportFormUnit::leavingWithCancelledSaveAsStaysOpen()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    // QXExpectNewTable fills in the new table dialog with 2 lines and 2 columns.
    QXExpectNewTable(env->dialogs(), QStringLiteral("2"), QStringLiteral("2"));
    trigger(*form, "tbNewTable");
    env->dialogs().expectBox(TQXBoxKind::Warning, QStringLiteral("保存报表按“是”"), QMessageBox::Yes);
    QXExpectChoice(env->dialogs(), 2);
    // An empty path stands for a cancelled file dialog; the designer must then stay open and still
    // be modified.
    QXExpectFileDialog(env->dialogs(), QStringLiteral("SaveDialog1"), QString());
    form->reject();
    QVERIFY(form->isVisible());
    QVERIFY(form->Modified());

    // Cancelling the title of a catalogue save keeps it open as well.
    env->dialogs().expectBox(TQXBoxKind::Warning, QStringLiteral("保存报表按“是”"), QMessageBox::Yes);
    // On the catalogue branch a rejected title dialog gives a warning that nothing reached the
    // database, and the designer again stays open.
    QXExpectChoice(env->dialogs(), 1);
    env->dialogs().expectDialog(QStringLiteral("SavePrintTableForm"), [](QDialog *) { return int(QDialog::Rejected); });
    env->dialogs().expectWarning(QStringLiteral("报表模板没有保存到数据库里"));
    form->reject();
    QVERIFY(form->isVisible());
}

void tst_CreportFormUnit::closeTemplateKeepsModified()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    QXExpectNewTable(env->dialogs(), QStringLiteral("3"), QStringLiteral("3"));
    trigger(*form, "tbNewTable");
    // Cancel on the close question keeps all three lines.
    env->dialogs().expectBox(TQXBoxKind::Question, QStringLiteral("确实要关闭报表吗？"), QMessageBox::Cancel);
    trigger(*form, "tbCloseTemplate");
    QCOMPARE(form->ReportControl1->LineCount(), 3);
    env->dialogs().expectBox(TQXBoxKind::Question, QStringLiteral("确实要关闭报表吗？"), QMessageBox::Ok);
    trigger(*form, "mnClose");
    // Ok empties the sheet and restores the placeholder title, but the designer stays in file mode
    // with no file name and still modified, so leaving afterwards still asks to save.
    QCOMPARE(form->ReportControl1->LineCount(), 0);
    QCOMPARE(form->windowTitle(), QStringLiteral("[无报表]"));
    QVERIFY(form->FileMode());
    QVERIFY(form->FileName().isEmpty());
    QVERIFY(form->Modified());
    env->dialogs().expectBox(TQXBoxKind::Warning, QStringLiteral("保存报表按“是”"), QMessageBox::No);
    form->reject();
    QVERIFY(!form->isVisible());
}

void tst_CreportFormUnit::newTableOnATable()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    const QString file = env->root() + QStringLiteral("/t.Rep");
    {
        TReportEditControl source;
        source.NewTable(2, 2);
        source.SaveToFile(file);
    }
    // Loads a template from the data directory by its id, which puts the designer into catalogue
    // mode before the new table is asked for.
    form->TemplateDir = env->dataDir();
    form->PrintId = QStringLiteral("BX240101000000");
    QFile::copy(file, env->dataDir() + QStringLiteral("/BX240101000000"));
    form->LoadTemplateById();
    QVERIFY(form->CatalogueMode());
    QXExpectNewTable(env->dialogs(), QStringLiteral("4"), QStringLiteral("4"));
    // A new table is refused while a template is open: a warning with the close-first text, and
    // the old two lines remain.
    env->dialogs().expectWarning(ReportCloseFirstText);
    trigger(*form, "mnNewTable");
    QCOMPARE(form->ReportControl1->LineCount(), 2);
    // After the refusal the designer is in file mode and no longer in catalogue mode, as these
    // checks require.
    QVERIFY(form->FileMode());
    QVERIFY(!form->CatalogueMode());
    QCOMPARE(env->dialogs().shown().last().caption, QStringLiteral("警告"));
}

void tst_CreportFormUnit::commandsWithoutACell()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    // Each command that needs a selected cell warns instead of acting; the captions differ by
    // command, which the two caption checks pin down.
    env->dialogs().expectWarning(QStringLiteral("请选择单元格!!!"));
    trigger(*form, "tbBorder");
    QCOMPARE(env->dialogs().shown().last().caption, QStringLiteral("警告"));
    env->dialogs().expectWarning(QStringLiteral("请选择单元格!!!"));
    trigger(*form, "mnFont");
    QCOMPARE(env->dialogs().shown().last().caption, QStringLiteral("提示信息"));
    env->dialogs().expectWarning(QStringLiteral("请选择单元格!!!"));
    trigger(*form, "mnColor");
    env->dialogs().expectWarning(QStringLiteral("请先选择单元格!!!"));
    trigger(*form, "tbLoadPicture");
    env->dialogs().expectWarning(QStringLiteral("请先选择单元格!!!"));
    QTest::mouseClick(form->MasterFieldButton, Qt::LeftButton);
    // These do nothing at all.
    for (const char *name : {"tbDiagonal", "tbVSplit", "mnAddLine", "mnDeleteCell", "mnCombine"})
        trigger(*form, name);
    emit form->FunctionBox->textActivated(QStringLiteral("Date"));
    // None of the commands above marks the template as modified.
    QVERIFY(!form->Modified());
}

void tst_CreportFormUnit::fieldsAndFunctions()
{
    // The fields and master data set must be set before show, since the lists and the run-time
    // data line are filled from them when the designer opens.
    std::unique_ptr<TCreportForm> form(CreateReportDesigner(nullptr));
    TPrintFields name;
    name.FieldName = QStringLiteral("EMPLOYEE_NAME");
    name.FieldCaption = QStringLiteral("员工姓名");
    name.DataSetName = QStringLiteral("M");
    name.InMaster = true;
    name.InDetail = true;
    TPrintFields code;
    code.FieldName = QStringLiteral("EMPLOYEE_ID");
    code.FieldCaption = QStringLiteral("员工编号");
    code.DataSetName = QStringLiteral("M");
    code.InDetail = true;
    TPrintFields hidden;
    hidden.FieldName = QStringLiteral("X");
    hidden.InMaster = true;
    // Only fields with a caption are listed: the master list holds name alone and the detail list
    // name and code, while hidden, with no caption, is in neither.
    form->PrintFields = TPrintFieldsArray{name, code, hidden};
    form->MasterDataSetName = QStringLiteral("M,EmployeeForm.Query");
    form->resize(1200, 1300);
    form->show();
    form->SetZoom(100);
    QCOMPARE(form->MasterFieldList->count(), 1);
    QCOMPARE(form->DetailFieldList->count(), 2);
    // The master data set text becomes one SetDataSet line for the run-time engine.
    QCOMPARE(form->RunTime()->SetData(), QStringList({QStringLiteral("SetDataSet(M,EmployeeForm.Query);")}));

    TReportEditControl *c = form->ReportControl1;
    c->NewTable(3, 2);
    QXClickCell(c, c->Line(0)->Cell(0));
    // No field chosen yet.
    env->dialogs().expectWarning(QStringLiteral("没有选择数据字段"));
    QTest::mouseClick(form->MasterFieldButton, Qt::LeftButton);
    form->MasterFieldList->setCurrentRow(0);
    // Shift-click extends the selection; size 14 is applied to both cells before the field goes
    // in, and −19 matches 14 × 96 / 72 ≈ 18.67 rounded.
    QXClickCell(c, c->Line(0)->Cell(1), Qt::ShiftModifier);
    form->SizeBox->setCurrentText(QStringLiteral("14"));
    QTest::mouseClick(form->MasterFieldButton, Qt::LeftButton);
    for (int i = 0; i < 2; ++i) {
        // A master field is written as its caption in braces, a detail field in square brackets,
        // and a function in angle brackets.
        QCOMPARE(c->Line(0)->Cell(i)->CellText(), QStringLiteral("{员工姓名}"));
        QCOMPARE(c->Line(0)->Cell(i)->LogFont().Height(), -19);
    }
    form->DetailFieldList->setCurrentRow(1);
    QXClickCell(c, c->Line(1)->Cell(2));
    QTest::mouseClick(form->DetailFieldButton, Qt::LeftButton);
    QCOMPARE(c->Line(1)->Cell(2)->CellText(), QStringLiteral("[员工编号]"));

    emit form->FunctionBox->textActivated(QStringLiteral("PageNum/"));
    QCOMPARE(c->Line(1)->Cell(2)->CellText(), QStringLiteral("<PageNum/>"));

    // A last selected cell that is no longer selected takes no field.
    c->ClearSelect();
    env->dialogs().expectWarning(QStringLiteral("请先选择单元格"));
    QTest::mouseClick(form->DetailFieldButton, Qt::LeftButton);
    emit form->FunctionBox->textActivated(QStringLiteral("Date"));
    QCOMPARE(c->Line(1)->Cell(2)->CellText(), QStringLiteral("<PageNum/>"));
}

void tst_CreportFormUnit::catalogueSaveAsTwiceRenamesOneRow()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    form->PrintIndex = QStringLiteral("EmployeeFormMaster");
    form->PrintType = QStringLiteral("M");
    QXExpectNewTable(env->dialogs(), QStringLiteral("2"), QStringLiteral("3"));
    trigger(*form, "tbNewTable");
    // One catalogue save as: choice 1 picks the catalogue, and the title dialog is filled in and
    // accepted.
    const auto saveAs = [&](const QString &title) {
        QXExpectChoice(env->dialogs(), 1);
        env->dialogs().expectDialog(QStringLiteral("SavePrintTableForm"), [title](QDialog *d) {
            qobject_cast<TSavePrintTableForm *>(d)->Edit1->setText(title);
            return int(QDialog::Accepted);
        });
        trigger(*form, "mnSaveAs");
    };
    saveAs(QStringLiteral("员工名单"));
    QVERIFY(form->CatalogueMode());
    QVERIFY(!form->Modified());
    const QString id = form->PrintId;
    // A new catalogue id is BX followed by 12 digits, and the template file is stored under that
    // id in the data directory.
    QVERIFY2(QRegularExpression(QStringLiteral("^BX[0-9]{12}$")).match(id).hasMatch(), qPrintable(id));
    QCOMPARE(form->TemplateTitle, QStringLiteral("员工名单"));
    QVERIFY(QFileInfo(env->dataDir() + QLatin1Char('/') + id).isFile());
    // The catalogue row joins index, title and type with slashes so one query checks all three.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT PRINT_INDEX || '/' || PRINT_NAME || '/' || PRINT_TYPE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?", {id}),
             QStringLiteral("EmployeeFormMaster/员工名单/M"));

    form->ReportControl1->Line(0)->Cell(0)->SetCellText(QStringLiteral("second"));
    // The second save as keeps the same id: the one row is renamed rather than a second row added,
    // and the file holds the newer text.
    saveAs(QStringLiteral("员工名单二"));
    QCOMPARE(form->PrintId, id);
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), 1.0);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?", {id}), QStringLiteral("员工名单二"));
    TReportControl check;
    QVERIFY(check.LoadFromFile(env->dataDir() + QLatin1Char('/') + id));
    QCOMPARE(check.Line(0)->Cell(0)->CellText(), QStringLiteral("second"));

    // An empty title is refused in the title dialog.
    TSavePrintTableForm title;
    title.show();
    env->dialogs().expectWarning(QStringLiteral("必须输入报表模板标题"));
    QTest::mouseClick(title.Button_Ok, Qt::LeftButton);
    QVERIFY(title.isVisible());
}

void tst_CreportFormUnit::catalogueTemplateOpensById()
{
    const QString dir = env->dataDir();
    {
        TReportEditControl source;
        source.NewTable(2, 1);
        source.Line(0)->Cell(0)->SetCellText(QStringLiteral("catalogued"));
        // A template saved under a plain id in the data directory, which LoadTemplateById finds
        // through DatabaseDir.
        source.SaveToFile(dir + QStringLiteral("/200700000001"));
    }
    std::unique_ptr<TCreportForm> form = openDesigner();
    form->PrintId = QStringLiteral("200700000001");
    form->LoadTemplateById();
    QVERIFY(form->CatalogueMode());
    QCOMPARE(form->ReportControl1->Line(0)->Cell(0)->CellText(), QStringLiteral("catalogued"));
    // Loading a catalogue template leaves the zoom at 100.
    QCOMPARE(form->Zoom(), 100);

    // Save writes the catalogue file.
    form->ReportControl1->Line(0)->Cell(0)->SetCellText(QStringLiteral("changed"));
    // In catalogue mode tbSave writes back to the file named by the id.
    trigger(*form, "tbSave");
    TReportControl check;
    QVERIFY(check.LoadFromFile(dir + QStringLiteral("/200700000001")));
    QCOMPARE(check.Line(0)->Cell(0)->CellText(), QStringLiteral("changed"));

    // A missing file (no shipped template has this id), or an id that is no plain name, leaves the sheet as it was.
    for (const QString &id : {QStringLiteral("BX0009"), QStringLiteral("../200700000001")}) {
        std::unique_ptr<TCreportForm> other = openDesigner();
        other->PrintId = id;
        env->dialogs().expectWarning(QStringLiteral("没有找到报表模版文件"));
        other->LoadTemplateById();
        QVERIFY(!other->CatalogueMode());
        QCOMPARE(other->ReportControl1->LineCount(), 0);
    }

    // Opening from the catalogue goes through the catalogue window.
    SetReportCatalogueChooser([](TCreportForm &, QString &id, QString &title) {
        id = QStringLiteral("200700000001");
        title = QStringLiteral("收费单");
        return true;
    });
    std::unique_ptr<TCreportForm> third = openDesigner();
    QXExpectChoice(env->dialogs(), 1);
    trigger(*third, "tbOpen");
    QVERIFY(third->CatalogueMode());
    QCOMPARE(third->PrintId, QStringLiteral("200700000001"));
    QCOMPARE(third->TemplateTitle, QStringLiteral("收费单"));
    QCOMPARE(third->ReportControl1->Line(0)->Cell(0)->CellText(), QStringLiteral("changed"));
}

void tst_CreportFormUnit::openedFileGivesTheTitle_data()
{
    // Each row gives a file name and the title it must give; the extension is dropped whatever its
    // case.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("upper") << "A.REP" << "A";
    QTest::newRow("lower") << "a.rep" << "a";
}

void tst_CreportFormUnit::openedFileGivesTheTitle()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    const QString file = env->root() + QLatin1Char('/') + name;
    {
        TReportEditControl source;
        source.NewTable(1, 1);
        source.SaveToFile(file);
    }
    std::unique_ptr<TCreportForm> form = openDesigner();
    // Opening by file, with choice 2, leaves the designer in file mode and not in catalogue mode.
    QXExpectChoice(env->dialogs(), 2);
    QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), file);
    trigger(*form, "mnOpen");
    QCOMPARE(form->TemplateTitle, title);
    QVERIFY(form->FileMode());
    QVERIFY(!form->CatalogueMode());
}

void tst_CreportFormUnit::previewAndPrintThroughTheEngine()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    // The organisation name fills the name field of the first cell when the engine runs; the
    // second cell carries the page number function.
    form->OrganisationName = QStringLiteral("启晓公司");
    TReportEditControl *c = form->ReportControl1;
    c->NewTable(2, 1);
    c->Line(0)->Cell(0)->SetCellText(QStringLiteral("<单位名称>"));
    c->Line(0)->Cell(1)->SetCellText(QStringLiteral("Page <PageNum>"));
    int pages = 0;
    // The preview dialog is rejected after its page count is read, so only the one-page result is
    // checked; printing then goes to the PDF service from init.
    env->dialogs().expectDialog(QStringLiteral("TPreviewForm"), [&pages](QDialog *d) {
        pages = qobject_cast<TPreviewForm *>(d)->PageCount();
        return int(QDialog::Rejected);
    });
    trigger(*form, "tbPreview");
    QCOMPARE(pages, 1);
    trigger(*form, "tbPrint");
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void tst_CreportFormUnit::noPrinter()
{
    TNoPrinters none;
    // Installs the service with no printer for this test alone.
    SetReportPrinterService(&none);
    std::unique_ptr<TCreportForm> form = openDesigner();
    form->ReportControl1->NewTable(2, 1);
    env->dialogs().expectWarning(ReportNoPrinterText);
    trigger(*form, "tbPreview");
    env->dialogs().expectWarning(ReportNoPrinterText);
    trigger(*form, "tbPrint");
    // The caption of the last warning, the print one, is checked.
    QCOMPARE(env->dialogs().shown().last().caption, QStringLiteral("提示信息"));
    // The designer goes first, then the fixture's service is restored, so none is no longer
    // installed when it goes out of scope.
    form.reset();
    SetReportPrinterService(printers.get());
}

void tst_CreportFormUnit::newTableDialog()
{
    TfrmNewTable dialog;
    dialog.show();
    // The dialog opens with 10 lines and 6 columns.
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("10"));
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("6"));
    dialog.Edit1->clear();
    // Only digits are accepted while typing: a-5x becomes 5.
    QTest::keyClicks(dialog.Edit1, QStringLiteral("a-5x"));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("5"));
    // A table needs a line and a column.
    dialog.Edit2->setText(QStringLiteral("0"));
    // Zero columns are refused with a warning and the dialog stays open; with 3 it accepts and
    // gives 5 lines and 3 columns.
    env->dialogs().expectWarning(QStringLiteral("列数必须大于0"));
    QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    dialog.Edit2->setText(QStringLiteral("3"));
    QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Rows(), 5);
    QCOMPARE(dialog.Columns(), 3);
}

void tst_CreportFormUnit::borderDiagonalColourDialogs()
{
    TBorderForm border;
    // A standalone border dialog starts with the bottom border set and the left one unset;
    // AllButton sets all borders without touching the width, NoneButton clears them, and SpinEdit1
    // goes up to 6.
    QVERIFY(border.BottomLine->isChecked());
    QVERIFY(!border.LeftLine->isChecked());
    border.SpinEdit2->setValue(4);
    QTest::mouseClick(border.AllButton, Qt::LeftButton);
    QVERIFY(border.LeftLine->isChecked() && border.TopLine->isChecked() && border.RightLine->isChecked());
    QCOMPARE(border.SpinEdit2->value(), 4);
    QTest::mouseClick(border.NoneButton, Qt::LeftButton);
    QVERIFY(!border.BottomLine->isChecked());
    QCOMPARE(border.SpinEdit1->maximum(), 6);

    std::unique_ptr<TCreportForm> form = openDesigner();
    TReportEditControl *c = form->ReportControl1;
    c->NewTable(2, 1);
    // The first cell gets a diagonal first; both selected cells end with the same value, so the
    // dialog sets the value rather than adding to each cell's own.
    c->Line(0)->Cell(0)->SetDiagonal(DiagonalLeftToBottomRight);
    QXClickCell(c, c->Line(0)->Cell(0));
    QXClickCell(c, c->Line(0)->Cell(1), Qt::ShiftModifier);
    env->dialogs().expectDialog(QStringLiteral("DiagonalForm"), [](QDialog *d) {
        auto *f = qobject_cast<TDiagonalForm *>(d);
        // The dialog opens with no box ticked even though the first cell has a diagonal; otherwise
        // the callback rejects and the value checks fail.
        if (f->Bits() != 0)
            return int(QDialog::Rejected); // it opens with no box ticked
        f->LeftDiagonal3->setChecked(true);
        f->RightDiagonal2->setChecked(true);
        return int(QDialog::Accepted);
    });
    trigger(*form, "mnDiagonal");
    QCOMPARE(c->Line(0)->Cell(0)->Diagonal(), 0x204);
    QCOMPARE(c->Line(0)->Cell(1)->Diagonal(), 0x204);

    // Confirming the colour dialog unchanged gives a white fill and the window-text colour.
    c->Line(0)->Cell(0)->SetBackColor(0x0000FF);
    env->dialogs().expectDialog(QStringLiteral("ColorForm"), [](QDialog *) { return int(QDialog::Accepted); });
    trigger(*form, "tbColor");
    // An unchanged colour dialog gives the no-fill value for the back colour, and the palette's
    // window text colour packed with red in the low byte, green in the next and blue in the third.
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    QCOMPARE(c->Line(0)->Cell(0)->BackColor(), ReportNoFill);
    QCOMPARE(c->Line(0)->Cell(1)->TextColor(), text.red() | (text.green() << 8) | (text.blue() << 16));
    // Colours set in the dialog reach the cells as given.
    env->dialogs().expectDialog(QStringLiteral("ColorForm"), [](QDialog *d) {
        auto *f = qobject_cast<TColorForm *>(d);
        f->SetTextColor(0x00FF00);
        f->SetBackColor(0x123456);
        return int(QDialog::Accepted);
    });
    trigger(*form, "mnColor");
    QCOMPARE(c->Line(0)->Cell(1)->TextColor(), 0x00FF00);
    QCOMPARE(c->Line(0)->Cell(1)->BackColor(), 0x123456);

    // The font dialog sets the selection's font.
    env->dialogs().expectDialog(QStringLiteral("FontDialog1"), [](QDialog *d) {
        QFont f(QStringLiteral("黑体"));
        f.setPointSize(18);
        f.setItalic(true);
        auto *dialog = qobject_cast<QFontDialog *>(d);
        dialog->setCurrentFont(f);
        dialog->accept();
        return dialog->result();
    });
    trigger(*form, "mnFont");
    QCOMPARE(c->Line(0)->Cell(0)->LogFont().Height(), -24);
    QVERIFY(c->Line(0)->Cell(1)->LogFont().Italic());
}

void tst_CreportFormUnit::customPaper()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    TReportEditControl *c = form->ReportControl1;
    c->NewTable(2, 1);
    // 758 × 1037 is the page the paper dialog shows as 210 × 297 millimetres.
    c->SetPageSize(758, 1037);

    // Opens the properties dialog; inside it the setup button is clicked, choice 1 picks a custom
    // paper, and the paper dialog gets width w and height h. The left margin is then set to 30,
    // and cancelProperties decides whether the properties dialog is cancelled or confirmed.
    const auto chooseCustom = [&](const QString &w, const QString &h, bool cancelProperties) {
        env->dialogs().expectDialog(QStringLiteral("MarginkForm"), [&, w, h, cancelProperties](QDialog *d) {
            auto *f = qobject_cast<TMarginkForm *>(d);
            QXExpectChoice(env->dialogs(), 1);
            env->dialogs().expectDialog(QStringLiteral("SetPrintPaperForm"), [w, h](QDialog *p) {
                auto *paper = qobject_cast<TSetPrintPaperForm *>(p);
                // The dialog shows the page in millimetres.
                if (paper->QXEdit1->text() != QStringLiteral("210") || paper->QXEdit2->text() != QStringLiteral("297"))
                    return int(QDialog::Rejected);
                paper->QXEdit1->setText(w);
                paper->QXEdit2->setText(h);
                QTest::mouseClick(paper->Button_ok, Qt::LeftButton);
                return paper->result();
            });
            QTest::mouseClick(f->SetupButton, Qt::LeftButton);
            f->LeftMargin->setValue(30);
            if (cancelProperties)
                return int(QDialog::Rejected);
            QTest::mouseClick(f->OkButton, Qt::LeftButton);
            return f->result();
        });
        trigger(*form, "tbProperties");
    };

    // A new template keeps the custom size when the dialog is cancelled; the margins are dropped.
    chooseCustom(QStringLiteral("100"), QStringLiteral("150"), true);
    // 100 × 150 millimetres at the page's per-axis scale: 758 / 210 × 100 ≈ 361 and 1037 / 297 ×
    // 150 ≈ 524. The custom size stays although the dialog was cancelled, while the margin of 30
    // is dropped and the template stays unmodified.
    QCOMPARE(c->PageWidth(), 361);
    QCOMPARE(c->PageHeight(), 524);
    QCOMPARE(c->PaperSize(), 256);
    QCOMPARE(c->LeftMarginMm(), 20);
    QVERIFY(!form->Modified());

    // 210 × 297 millimetres is a page of 758 × 1037 pixels; OK sets the margins.
    c->SetPageSize(758, 1037);
    chooseCustom(QStringLiteral("210"), QStringLiteral("297"), false);
    QCOMPARE(c->PageWidth(), 758);
    QCOMPARE(c->PageHeight(), 1037);
    QCOMPARE(c->LeftMarginMm(), 30);
    QVERIFY(form->Modified());

    // With a paper of its own, cancelling restores the page it had.
    chooseCustom(QStringLiteral("100"), QStringLiteral("100"), true);
    QCOMPARE(c->PageWidth(), 758);
    QCOMPARE(c->PageHeight(), 1037);
    QCOMPARE(c->PaperLength(), 2970);

    // A standard paper comes from the printer's page setup.
    env->dialogs().expectDialog(QStringLiteral("MarginkForm"), [&](QDialog *d) {
        auto *f = qobject_cast<TMarginkForm *>(d);
        QXExpectChoice(env->dialogs(), 2);
        env->dialogs().expectDialog(QStringLiteral("PageSetupDialog"), [](QDialog *p) {
            auto *paper = p->findChild<QComboBox *>(QStringLiteral("PaperBox"));
            paper->setCurrentIndex(paper->findData(int(QPageSize::A5)));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(f->SetupButton, Qt::LeftButton);
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
        return f->result();
    });
    trigger(*form, "mnProperties");
    QCOMPARE(c->PaperSize(), 11);
    QCOMPARE(c->Orientation(), 1);
    QCOMPARE(c->PaperWidth(), 1480);
    QCOMPARE(c->PaperLength(), 2100);

    // The paper dialog: empty sizes refused; Esc and 关闭 close without applying.
    TSetPrintPaperForm paper;
    paper.show();
    // The paper dialog refuses an empty width, then an empty height, and stays open; Esc closes it
    // with a result of 2.
    env->dialogs().expectWarning(QStringLiteral("必须输入纸张宽度"));
    QTest::mouseClick(paper.Button_ok, Qt::LeftButton);
    paper.QXEdit1->setText(QStringLiteral("100"));
    env->dialogs().expectWarning(QStringLiteral("必须输入纸张高度"));
    QTest::mouseClick(paper.Button_ok, Qt::LeftButton);
    QVERIFY(paper.isVisible());
    QTest::keyClick(&paper, Qt::Key_Escape);
    QCOMPARE(paper.Result(), 2);
}

void tst_CreportFormUnit::cellPictures()
{
    // A real 8 × 6 BMP and a text file with a picture extension missing, so both paths of loading
    // can be tried.
    const QString picture = env->root() + QStringLiteral("/logo.bmp");
    {
        QFile f(picture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(TestBmp(8, 6));
    }
    const QString text = env->root() + QStringLiteral("/note.txt");
    {
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture");
    }
    std::unique_ptr<TCreportForm> form = openDesigner();
    TReportEditControl *c = form->ReportControl1;
    c->NewTable(2, 1);
    TReportCell *cell = c->Line(0)->Cell(1);
    // Two cells are selected, but the picture goes to the last selected cell only.
    QXClickCell(c, c->Line(0)->Cell(0));
    QXClickCell(c, cell, Qt::ShiftModifier);
    // Only the last selected cell takes the picture.
    QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenPictureDialog1"), picture);
    trigger(*form, "tbLoadPicture");
    QVERIFY(cell->HasPicture());
    QCOMPARE(cell->Picture().size(), QSize(8, 6));
    QVERIFY(!c->Line(0)->Cell(0)->HasPicture());
    // Forces a paint with a picture in a cell.
    c->repaint();
    // A file that is no picture changes nothing.
    QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenPictureDialog1"), text);
    trigger(*form, "tbLoadPicture");
    QVERIFY(cell->HasPicture());
    trigger(*form, "tbClearPicture");
    QVERIFY(!cell->HasPicture());
}

void tst_CreportFormUnit::zoomStaysInBounds()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    // A zoom step is 10 and the zoom is held between 10 and 500: 20 goes to 10 and then stays
    // there, and 495 goes up to 500.
    form->SetZoom(20);
    trigger(*form, "tbZoomOut");
    trigger(*form, "tbZoomOut");
    QCOMPARE(form->Zoom(), 10);
    QCOMPARE(form->ReportControl1->ReportScale(), 10);
    form->SetZoom(495);
    trigger(*form, "tbZoomIn");
    QCOMPARE(form->Zoom(), 500);
    // Fitting a page into a smaller window.
    form->showNormal();
    form->resize(600, 700);
    // Fit takes the smaller of the two ratios of the window to the page so the whole page fits
    // both ways; were the saved page 794 × 1123, that is min(54, 48) = 48.
    trigger(*form, "tbFit");
    QCOMPARE(form->Zoom(), std::min(int((600 - 171) / double(form->ReportControl1->SavedPageWidth()) * 100),
                                    int((700 - 160) / double(form->ReportControl1->SavedPageHeight()) * 100)));
}

namespace {

/// Scrolls the sheet to its far end (or back to its start) and clicks the cell where it shows; false
/// when the cell cannot be brought into the sheet's view.
bool clickThroughTheSheet(TCreportForm &form, TReportCell *cell, bool farEnd)
{
    QScrollArea *box = form.ScrollBox1;
    // Lets pending layout set the scroll ranges before the bars move, and lets the move take
    // effect before the cell is mapped.
    QCoreApplication::processEvents();
    for (QScrollBar *bar : {box->horizontalScrollBar(), box->verticalScrollBar()})
        bar->setValue(farEnd ? bar->maximum() : bar->minimum());
    QCoreApplication::processEvents();
    TReportEditControl *control = form.ReportControl1;
    const QRect r = control->WindowRect(cell->CellRect());
    // The cell's model rectangle is mapped to the control and then to the viewport; a centre
    // outside the viewport means the cell cannot be reached by scrolling.
    const QPoint inView = control->mapTo(box->viewport(), r.center());
    if (!box->viewport()->rect().contains(inView))
        return false;
    // The click goes to whichever widget is at that point in the viewport, so anything covering
    // the sheet would take it and the selection check would fail.
    QTest::mouseClick(box->viewport()->childAt(inView), Qt::LeftButton, Qt::NoModifier,
                      box->viewport()->childAt(inView)->mapFrom(box->viewport(), inView));
    return control->LastSelectedCell() == cell;
}

} // namespace

void tst_CreportFormUnit::wholePageReachableAfterTheClickThatRestores100_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("zoom");
    // Zoom 0 stands for fitting the page; the other rows set a zoom directly, and no row starts at
    // 100.
    QTest::newRow("fitted into a small window") << QSize(640, 480) << 0;
    QTest::newRow("zoomed in") << QSize(900, 700) << 250;
    QTest::newRow("smallest zoom in a tall window") << QSize(1000, 1300) << 10;
}

void tst_CreportFormUnit::wholePageReachableAfterTheClickThatRestores100()
{
    // A table over the whole A4 page; the page zoomed, then clicked, which only restores 100 %.
    QFETCH(QSize, window);
    QFETCH(int, zoom);
    std::unique_ptr<TCreportForm> form = openDesigner();
    TReportEditControl *c = form->ReportControl1;
    QXExpectNewTable(env->dialogs(), QStringLiteral("48"), QStringLiteral("6"));
    trigger(*form, "mnNewTable");
    // 48 lines reach to within 25 pixels of the bottom margin, so the table covers the whole page.
    QVERIFY(c->Line(47)->Cell(5)->CellRect().Bottom > c->PageHeight() - c->BottomMarginPx() - 25);
    // Leaves any maximised or full-screen state so the resize takes effect, and waits until the
    // window has the asked size.
    form->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    form->resize(window);
    QTRY_COMPARE(form->size(), window);
    if (zoom > 0)
        form->SetZoom(zoom);
    else
        trigger(*form, "tbFit");
    QVERIFY(form->Zoom() != 100);
    TReportCell *first = c->Line(0)->Cell(0);
    TReportCell *last = c->Line(47)->Cell(5);
    // The click lands on a cell at the zoomed scale; what is checked is that it brings both scale
    // and zoom back to 100.
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->WindowRect(c->Line(1)->Cell(1)->CellRect()).center());
    QCOMPARE(c->ReportScale(), 100);
    QCOMPARE(form->Zoom(), 100);
    QCoreApplication::processEvents();
    // A window lower than 1000 pixels cannot show the whole page at 100, so it must have a
    // vertical scroll bar.
    if (window.height() < 1000)
        QVERIFY(form->ScrollBox1->verticalScrollBar()->isVisible());

    // Every corner of the table is reached by scrolling, then a click selects it.
    QVERIFY(clickThroughTheSheet(*form, last, true));
    QVERIFY(clickThroughTheSheet(*form, first, false));
    // The zoom buttons step from the zoom shown.
    trigger(*form, "tbZoomOut");
    QCOMPARE(form->Zoom(), 90);
    trigger(*form, "tbZoomIn");
    trigger(*form, "tbZoomIn");
    QCOMPARE(form->Zoom(), 110);
    QCOMPARE(c->ReportScale(), 110);
}

void tst_CreportFormUnit::alignmentButtonsStartFromTheCell()
{
    std::unique_ptr<TCreportForm> form = openDesigner();
    TReportEditControl *c = form->ReportControl1;
    QXExpectNewTable(env->dialogs(), QStringLiteral("4"), QStringLiteral("3"));
    trigger(*form, "mnNewTable");
    form->SetZoom(100);

    // A new cell is left-aligned and centred vertically: so are the buttons.
    QXClickCell(c, c->Line(0)->Cell(1));
    QVERIFY(form->LeftAlignButton->isChecked());
    QVERIFY(!form->RightAlignButton->isChecked());
    QVERIFY(form->MiddleAlignButton->isChecked());
    QVERIFY(!form->TopAlignButton->isChecked() && !form->BottomAlignButton->isChecked());

    // Right-aligning a column keeps it centred vertically.
    dragCells(c, c->Line(0)->Cell(1), c->Line(3)->Cell(1));
    QCOMPARE(c->SelectCells().size(), std::size_t(4));
    // Right alignment on the four selected cells changes only the horizontal value; each keeps
    // vertical value 1.
    QTest::mouseClick(form->RightAlignButton, Qt::LeftButton);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(c->Line(i)->Cell(1)->HorzAlign(), 2);
        QCOMPARE(c->Line(i)->Cell(1)->VertAlign(), 1);
    }

    // A bottom-aligned cell shows bottom; going back to the column shows right and middle again.
    QXClickCell(c, c->Line(2)->Cell(2));
    // A bottom-aligned cell keeps horizontal 0, and the buttons follow each clicked cell: right
    // and middle for the column, left and bottom for this cell.
    QTest::mouseClick(form->BottomAlignButton, Qt::LeftButton);
    QCOMPARE(c->Line(2)->Cell(2)->HorzAlign(), 0);
    QCOMPARE(c->Line(2)->Cell(2)->VertAlign(), 2);
    QXClickCell(c, c->Line(1)->Cell(1));
    QVERIFY(form->RightAlignButton->isChecked() && !form->LeftAlignButton->isChecked());
    QVERIFY(form->MiddleAlignButton->isChecked() && !form->BottomAlignButton->isChecked());
    QXClickCell(c, c->Line(2)->Cell(2));
    QVERIFY(form->LeftAlignButton->isChecked());
    QVERIFY(form->BottomAlignButton->isChecked() && !form->MiddleAlignButton->isChecked());
    // Centring that cell keeps it at the bottom.
    QTest::mouseClick(form->CenterAlignButton, Qt::LeftButton);
    QCOMPARE(c->Line(2)->Cell(2)->HorzAlign(), 1);
    QCOMPARE(c->Line(2)->Cell(2)->VertAlign(), 2);
}

QTEST_MAIN(tst_CreportFormUnit)
#include "tst_CreportFormUnit.moc"
