// The template chooser.
#include "SelectPrintTableFormUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXExcelUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXNewFun.h"
#include "QXQueryRowSourceUnit.h"
#include "QXQueryUnit.h"
#include "ReportPrinterUnit.h"
#include "ReportRunTimeUnit.h"

#include <QCheckBox>
#include <algorithm>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

TReportDesignerFactory &designerFactory()
{
    // A function-local static, empty until SetReportDesignerFactory sets it; openDesigner warns
    // while it is empty.
    static TReportDesignerFactory factory;
    return factory;
}

// Name of the stored setting behind the whole-page check box, read on first show and written on
// each click.
const QString WholePageKey = QStringLiteral("整页打印");

} // namespace

void SetReportDesignerFactory(TReportDesignerFactory factory)
{
    designerFactory() = std::move(factory);
}

TSelectPrintTableForm::TSelectPrintTableForm(QWidget *owner) : TQXEscOkDialog(owner)
{
    setObjectName(QStringLiteral("SelectPrintTableForm"));
    setWindowTitle(QStringLiteral("选择打印报表窗口"));
    setFont(QXSongFont());
    setFixedSize(432, 330);
    auto *label = new QLabel(QStringLiteral("报表模版"), this);
    label->setGeometry(16, 8, 200, 18);
    RadioGroup1 = new QListWidget(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(16, 28, 300, 250);
    CheckBox1 = new QCheckBox(QStringLiteral("不满整页按整页打印"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(16, 290, 300, 22);
    Button_Print = QXBitButton(this, "Button_Print", QStringLiteral("打印[F11]"), 332, 28, 84, 27);
    Button_Preview = QXBitButton(this, "Button_Preview", QStringLiteral("打印预览"), 332, 62, 84, 27);
    Button_Add = QXBitButton(this, "Button_Add", QStringLiteral("新增报表"), 332, 96, 84, 27);
    Button_Edit = QXBitButton(this, "Button_Edit", QStringLiteral("修改报表"), 332, 130, 84, 27);
    Button_Delete = QXBitButton(this, "Button_Delete", QStringLiteral("删除报表"), 332, 164, 84, 27);
    Button_Excel = QXBitButton(this, "Button_Excel", QStringLiteral("导到Excel"), 332, 198, 84, 27);
    Button_Close = QXBitButton(this, "Button_Close", QStringLiteral("关闭[F12]"), 332, 232, 84, 27);
    // Export stays off until ExecPrintChooser gives rows to export.
    Button_Excel->setEnabled(false);
    OkButton = Button_Close;
    QXExcel = new TQXExcel(this);
    QXExcel->setObjectName(QStringLiteral("QXExcel"));
    ReportRunTime1 = new TReportRunTime(this);
    ReportRunTime1->setObjectName(QStringLiteral("ReportRunTime1"));

    // Each command button runs its handler through this wrapper; m_busy is set for the handler's
    // run and cleared after it.
    const auto bind = [this](QPushButton *button, void (TSelectPrintTableForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] {
            // A request runs once at a time: a second click during a print or the designer is dropped.
            if (m_busy)
                return;
            m_busy = true;
            QXGuard([this, handler] { (this->*handler)(); });
            m_busy = false;
        });
    };
    bind(Button_Print, &TSelectPrintTableForm::Button_PrintClick);
    bind(Button_Preview, &TSelectPrintTableForm::Button_PreviewClick);
    bind(Button_Add, &TSelectPrintTableForm::Button_AddClick);
    bind(Button_Edit, &TSelectPrintTableForm::Button_EditClick);
    bind(Button_Delete, &TSelectPrintTableForm::Button_DeleteClick);
    bind(Button_Excel, &TSelectPrintTableForm::Button_ExcelClick);
    bind(Button_Close, &TSelectPrintTableForm::Button_CloseClick);
    // clicked fires only on the user's clicks, not on setChecked, so loading the setting in
    // showEvent does not write it back.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { QXGuard([this] { CheckBox1Click(); }); });
    new TQXKeyPreview(this, [this](QKeyEvent *key) {
        // Only unmodified F11 and F12 are taken; a hidden or disabled button leaves the key
        // unhandled.
        if (key->modifiers() != Qt::NoModifier)
            return false;
        QPushButton *button = key->key() == Qt::Key_F11 ? Button_Print : key->key() == Qt::Key_F12 ? Button_Close : nullptr;
        if (!button || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    });
}

TSelectPrintTableForm::~TSelectPrintTableForm() = default;

QStringList TSelectPrintTableForm::Titles() const
{
    QStringList titles;
    // Titles in list order, as shown.
    for (int i = 0; i < RadioGroup1->count(); ++i)
        titles << RadioGroup1->item(i)->text();
    return titles;
}

void TSelectPrintTableForm::showEvent(QShowEvent *event)
{
    TQXEscOkDialog::showEvent(event);
    // The setup runs on the first show only; later shows keep the list and check box as they are.
    if (m_shown)
        return;
    m_shown = true;
    QXGuard([this] {
        ApplyImeName(this, CurrentImeName);
        prepareEngine();
        // The close button takes the place of a hidden Excel button.
        if (!Button_Excel->isEnabled()) {
            Button_Excel->hide();
            // The close button moves into the hidden Excel button's place.
            Button_Close->move(Button_Excel->pos());
        }
        CheckBox1->setChecked(ReadSysIdFlag(WholePageKey));
        // Without PrintIndex the list stays empty, and each request then warns that there are no
        // templates.
        if (PrintIndex.isEmpty()) {
            WarningBox(QStringLiteral("没有GPRINT_INDEX"));
            return;
        }
        fillList();
    });
}

void TSelectPrintTableForm::prepareEngine()
{
    // The row source over PrintDataSet is owned here; reset deletes the previous one, and a null
    // PrintDataSet leaves the engine without a default set.
    m_printRows.reset(PrintDataSet ? new TQXQueryRowSource(PrintDataSet) : nullptr);
    ReportRunTime1->SetDefaultDataSet(m_printRows.get());
    QStringList script;
    // Each nonempty name adds one script line, e.g. a master named T1 gives "SetDataSet(T1);".
    if (!MasterDataSetName.isEmpty())
        script << QStringLiteral("SetDataSet(") + MasterDataSetName + QStringLiteral(");");
    if (!DetailDataSetName.isEmpty())
        script << QStringLiteral("SetDataSet(") + DetailDataSetName + QStringLiteral(");");
    ReportRunTime1->SetSetData(script);
}

void TSelectPrintTableForm::fillList()
{
    RadioGroup1->clear();
    // m_rows keeps every catalogue row, but the list shows at most MaxPrintTemplates of them, in
    // catalogue order.
    m_rows = PrintIndex.isEmpty() ? QVector<TPrintTemplateRow>() : ReadPrintTemplates(PrintIndex);
    for (int i = 0; i < m_rows.size() && i < MaxPrintTemplates; ++i)
        RadioGroup1->addItem(m_rows.at(i).PrintName);
    // The first template is current and selected when any exist.
    if (RadioGroup1->count() > 0)
        RadioGroup1->setCurrentRow(0);
}

std::optional<TPrintTemplateRow> TSelectPrintTableForm::chosenRow(const TRequestTexts &texts)
{
    // Each refusal shows the caller's matching text: none for an empty list, unchosen for no
    // selected line, notFound for a row no longer stored.
    if (RadioGroup1->count() == 0) {
        WarningBox(texts.none);
        return std::nullopt;
    }
    const QListWidgetItem *item = RadioGroup1->currentItem();
    // A current item can exist without being selected, and that case counts as no choice.
    if (!item || !item->isSelected()) {
        WarningBox(texts.unchosen);
        return std::nullopt;
    }
    // The chosen line is its own catalogue row, found again by its PRINT_ID: another template of the
    // same title is never the one acted on, and a row deleted meanwhile is not found.
    const int chosen = RadioGroup1->row(item);
    std::optional<TPrintTemplateRow> row;
    if (chosen >= 0 && chosen < m_rows.size()) {
        for (const TPrintTemplateRow &r : ReadPrintTemplates(PrintIndex)) {
            if (r.PrintId == m_rows.at(chosen).PrintId) {
                row = r;
                break;
            }
        }
    }
    if (!row)
        WarningBox(texts.notFound);
    return row;
}

bool TSelectPrintTableForm::loadTemplate(const TPrintTemplateRow &row)
{
    // The template's type picks the field list: M takes the list fields, MD the master-detail
    // ones, and any other type is refused.
    if (row.PrintType == QLatin1String("M")) {
        ReportRunTime1->SetPrintFields(ListPrintFields);
    } else if (row.PrintType == QLatin1String("MD")) {
        ReportRunTime1->SetPrintFields(MasterDetailPrintFields);
    } else {
        WarningBox(QStringLiteral("没有打印字段列表"));
        return false;
    }
    const QString path = PrintTemplatePath(TemplateDir, row.PrintId);
    // A missing file is named in the warning; when no path can be formed, the template folder is
    // named instead.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        WarningBox(QStringLiteral("报表模版文件:") + QDir::toNativeSeparators(path.isEmpty() ? TemplateDir : path)
                   + QStringLiteral("\r\n") + QStringLiteral("没有找到报表模版文件"));
        return false;
    }
    // The engine's own load result decides whether the request goes on.
    return ReportRunTime1->SetReportFile(path);
}

void TSelectPrintTableForm::runOnDataSet(const std::function<void()> &request)
{
    // Company name, default data set and the whole-page choice are set again before each request,
    // so a change of the check box counts at once.
    ReportRunTime1->SetVarValue(QStringLiteral("单位名称"), CompanyName);
    ReportRunTime1->SetDefaultDataSet(m_printRows.get());
    ReportRunTime1->SetAddSpace(CheckBox1->isChecked());
    // The caller's list stays on its record, whatever the request does.
    TQXQuery *data = PrintDataSet;
    // A bookmark is taken only from an active data set; restore returns to it after the request or
    // an exception, and only if it is still valid.
    const TQXBookmark mark = data && data->Active() ? data->GetBookmark() : TQXBookmark();
    const auto restore = [&] {
        if (data && data->Active() && data->BookmarkValid(mark))
            data->GotoBookmark(mark);
    };
    try {
        request();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TSelectPrintTableForm::Button_PrintClick()
{
    const auto row = chosenRow({QStringLiteral("没有报表模版记录,不能打印报表"), QStringLiteral("请选择要打印的报表模版"),
                                QStringLiteral("没有找到报表模版,不能打印报表")});
    if (!row)
        return;
    // The checks run in order: a chosen row, then a printer, then a loadable template.
    if (!ReportPrinters().Printer()) {
        WarningBox(ReportNoPrinterText);
        return;
    }
    if (!loadTemplate(*row))
        return;
    runOnDataSet([this] { ReportRunTime1->Print(true); });
}

void TSelectPrintTableForm::Button_PreviewClick()
{
    const auto row = chosenRow({QStringLiteral("没有报表模版记录,不能预览报表"), QStringLiteral("请选择要预览的报表模版"),
                                QStringLiteral("没有找到报表模版,不能预览报表")});
    if (!row || !loadTemplate(*row))
        return;
    runOnDataSet([this] { ReportRunTime1->Preview(1); });
}

void TSelectPrintTableForm::openDesigner(const QString &printType, const QString &printId)
{
    const TReportDesignerFactory &factory = designerFactory();
    if (!factory) {
        WarningBox(QXNotAvailableText);
        return;
    }
    TReportDesignRequest request;
    // The designer is owned by this chooser's parent, not by the chooser.
    request.Owner = parentWidget();
    request.PrintType = printType;
    request.PrintFields = printType == QLatin1String("M") ? ListPrintFields : MasterDetailPrintFields;
    request.PrintIndex = PrintIndex;
    request.PrintId = printId;
    request.TemplateDir = TemplateDir;
    request.TemplateTable = TemplateTable;
    request.MasterDataSetName = MasterDataSetName;
    // Only a new template, with an empty id, gets the detail set name, and for the list type the
    // current rows as default data.
    if (printId.isEmpty()) {
        request.DetailDataSetName = DetailDataSetName;
        if (printType == QLatin1String("M"))
            request.DefaultDataSet = m_printRows.get();
    }
    request.OrganisationName = CompanyName;
    try {
        factory(request);
    } catch (...) {
        // The list is reread whether the designer returns or throws, so it shows whatever the
        // designer stored.
        fillList();
        throw;
    }
    fillList();
}

void TSelectPrintTableForm::Button_AddClick()
{
    // Only when both kinds have titles is the user asked; 0 means the choice was dismissed, and
    // any other answer becomes PrintKind, which Edit also reads later.
    if (!ListTitle.isEmpty() && !MasterDetailTitle.isEmpty()) {
        const int kind = SelectOneOfTwoOnTop(ListTitle, MasterDetailTitle, QStringLiteral("设置选择窗口"));
        if (kind == 0)
            return;
        PrintKind = kind;
    }
    // The limit is checked against the stored catalogue, not against the shown list.
    if (ReadPrintTemplates(PrintIndex).size() >= MaxPrintTemplates) {
        WarningBox(QStringLiteral("不能超过10个报表"));
        return;
    }
    openDesigner(PrintKind == 2 ? QStringLiteral("MD") : QStringLiteral("M"), QString());
}

void TSelectPrintTableForm::Button_EditClick()
{
    const auto row = chosenRow({QStringLiteral("没有报表模版记录,不能修改报表模版"), QStringLiteral("请选择要修改的报表模版"),
                                QStringLiteral("没有找到报表模版,不能修改报表模版")});
    if (!row)
        return;
    // M and MD keep their type; any other type follows PrintKind, e.g. PrintKind 1 opens it as M
    // and 2 as MD.
    const bool list = row->PrintType == QLatin1String("M")
                      || (row->PrintType != QLatin1String("MD") && PrintKind == 1);
    openDesigner(list ? QStringLiteral("M") : QStringLiteral("MD"), row->PrintId);
}

void TSelectPrintTableForm::Button_DeleteClick()
{
    const auto row = chosenRow({QStringLiteral("没有报表模版记录,不能删除报表模版"), QStringLiteral("请选择要删除的报表模版"),
                                QStringLiteral("没有找到报表模版,不能删除报表模版")});
    if (!row || !QuestionBox(QStringLiteral("请确认是否删除")))
        return;
    // The chooser forgets the template; its file stays in the data folder.
    try {
        // The false argument keeps the file; the row goes and the list is reread either way.
        DeletePrintTemplate(row->PrintId, TemplateDir, false);
    } catch (...) {
        fillList();
        throw;
    }
    fillList();
}

void TSelectPrintTableForm::Button_ExcelClick()
{
    QXExcel->setID(ExcelID);
    {
        // What neither export can write is refused before any dialog.
        TDatasetToExcel check;
        check.setDataset(QXExcel->DataSet());
        check.setID(ExcelID);
        const QString refusal = check.Refusal(ExcelTotals);
        if (!refusal.isEmpty()) {
            WarningBox(refusal);
            return;
        }
    }
    const int choice = SelectOneOfTwoOnTop(QStringLiteral("导出成Excel文件"), QStringLiteral("导出到Excel中"),
                                           QStringLiteral("操作选择"));
    // Answer 2 exports straight into Excel, answer 1 asks for a file, and any other answer does
    // nothing.
    if (choice == 2) {
        QXExcel->Export(ExcelFields, {}, ExcelTotals);
        return;
    }
    if (choice != 1)
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("XLS"));
    dialog.setNameFilter(QStringLiteral("Excl文件 (*.XLS *.xls)"));
    // The offered file name is built from the export's report name.
    dialog.selectFile(ExcelFileBaseName(QXExcel->ReportName()));
    if (QXExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    TDatasetToExcel writer;
    writer.setDataset(QXExcel->DataSet());
    writer.setID(ExcelID);
    writer.Export(dialog.selectedFiles().first(), ExcelFields, ExcelTotals);
}

void TSelectPrintTableForm::Button_CloseClick()
{
    done(2);
}

void TSelectPrintTableForm::CheckBox1Click()
{
    // The setting is stored as 是 or 否.
    WriteSysId(WholePageKey, CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
}

TExcelFieldArray ExcelFieldsFromPrintFields(const TPrintFieldsArray &fields, const QStringList &skip)
{
    TExcelFieldArray l;
    for (const TPrintFields &f : fields)
        if (!f.FieldName.isEmpty() && !skip.contains(f.FieldName))
            l.append(TExcelFieldName(f.FieldName, QString(), f.FieldCaption));
    return l;
}

TExcelFieldArray ExcelTotalsFromGrid(const TExcelFieldArray &fields, TQXNDBGrid *grid, const QStringList &parts)
{
    TExcelFieldArray l;
    for (const TExcelFieldName &f : fields) {
        // A field counts as summed when its name contains any part, e.g. parts {金额} make 含税金额
        // summed; the result has one entry per field in the same order, empty for unsummed fields
        // or a null grid.
        const bool summed = std::any_of(parts.begin(), parts.end(), [&](const QString &p) { return f.FieldName.contains(p); });
        l.append(TExcelFieldName(summed && grid ? GetFooterSum(grid, f.FieldName) : QString()));
    }
    return l;
}

void ExecPrintChooser(TSelectPrintTableForm &chooser, TQXQuery *excelRows, const QString &reportName)
{
    chooser.TemplateDir = DatabaseDir;
    chooser.TemplateTable.clear();
    // The row source lives until the function returns, after the dialog has closed.
    std::unique_ptr<TQXQueryRowSource> rows;
    if (excelRows) {
        rows = std::make_unique<TQXQueryRowSource>(excelRows);
        // Every list that exports numbers the sheet's rows.
        chooser.ExcelID = true;
        chooser.Button_Excel->setEnabled(true);
        chooser.QXExcel->setDataSet(rows.get());
        chooser.QXExcel->setReportName(reportName);
        // The export rows' controls stay disabled while the chooser is open.
        excelRows->DisableControls();
    }
    // A guard enables the controls again when the function returns or throws; with no export rows
    // q is null and it does nothing.
    struct TEnableAgain
    {
        TQXQuery *q;
        ~TEnableAgain()
        {
            if (q)
                q->EnableControls();
        }
    } enableAgain{excelRows};
    QXExecDialog(&chooser);
}
