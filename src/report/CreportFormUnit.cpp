// The template designer window.
#include "CreportFormUnit.h"

#include "QXDatabaseUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXNewFun.h"
#include "QXQueryUnit.h"
#include "ReportDesignDialogsUnit.h"
#include "ReportPrinterUnit.h"
#include "ReportRunTimeUnit.h"
#include "SavePrintTableFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace {

// SetZoom clamps every zoom to 10–500 percent. The zoom buttons step by 10.
constexpr int MinZoom = 10;
constexpr int MaxZoom = 500;
const QString NoReportCaption = QStringLiteral("[无报表]");
const QString SelectCellText = QStringLiteral("请选择单元格!!!");
const QString SelectCellFirstText = QStringLiteral("请先选择单元格!!!");
const QString HintCaption = QStringLiteral("提示信息");

// The chooser is a function-local static shared by every designer. It stays empty until
// SetReportCatalogueChooser runs, and OpenClick refuses the catalogue choice while it is empty.
TReportCatalogueChooser &catalogueChooser()
{
    static TReportCatalogueChooser chooser;
    return chooser;
}

// The constructor reads only the first of the stored arguments and opens it as a template file.
QStringList &designerArguments()
{
    static QStringList arguments;
    return arguments;
}

// A catalogue id becomes a file name: only letters and digits.
bool isPlainId(const QString &id)
{
    // The anchored pattern accepts only a non-empty run of ASCII letters and digits. For example,
    // "BX12" passes, while "" and "../a" fail. A passing id joined by filePath therefore names a
    // file directly inside TemplateDir.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    return plain.match(id).hasMatch();
}

// Unlike WarningBoxWnd, this box goes through the QXDialogs service and takes its caption from the
// caller.
void warningBox(QWidget *owner, const QString &text, const QString &caption)
{
    TQXBoxRequest r;
    r.kind = TQXBoxKind::Warning;
    r.caption = caption;
    r.text = text;
    r.owner = owner;
    QXDialogs().messageBox(r);
}

QString missingFileText(const QString &path)
{
    // The missing path is shown with native separators, followed by a line break and then the
    // not-found text.
    return QStringLiteral("报表模版文件:") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + QStringLiteral("没有找到报表模版文件");
}

} // namespace

void SetReportCatalogueChooser(TReportCatalogueChooser chooser)
{
    // The chooser replaces any earlier one for all designers.
    catalogueChooser() = std::move(chooser);
}

void SetReportDesignerArguments(const QStringList &arguments)
{
    // Only the first entry is read, and only by designers constructed after this call.
    designerArguments() = arguments;
}

// ---------------------------------------------------------------- life

TCreportForm::TCreportForm(QWidget *parent)
    : QDialog(parent)
    , ReportRunTime1(std::make_unique<TReportRunTime>(this))
{
    // The constructor builds the controls first, because the rest of it uses ReportControl1.
    setObjectName(QStringLiteral("CreportForm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    createControls();
    setWindowState(Qt::WindowMaximized);

    // The catalogue row of a template saved from here.
    QueryPrintName = new TQXQuery(this);
    QueryPrintName->setObjectName(QStringLiteral("QueryPrintName"));
    QueryPrintName->SetTableName(QStringLiteral("SYS_PRINT_NAME_TABLE"));
    QueryPrintName->SetSQL(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID"));
    // The check ties PRINT_ID to its probe query and duplicate message. With MustBeAbsent set, it
    // is meant for a code that is not yet in the table.
    TCheckData unique;
    unique.FieldName = QStringLiteral("PRINT_ID");
    unique.Fields[0].FieldName = QStringLiteral("PRINT_ID");
    unique.Fields[0].ColumnName = QStringLiteral("PRINT_ID");
    unique.Fields[0].Kind = QStringLiteral("C");
    unique.ProbeSql = QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE ");
    unique.Message = QStringLiteral("报表模板记录编号重复");
    unique.MustBeAbsent = true;
    QueryPrintName->SetCheckData(TCheckDataArray{unique});
    // The insert data supplies PRINT_ID for a new row, with kind T and prefix BX.
    // saveIntoCatalogue reads that code back after saving.
    TInsertData id;
    id.FieldName = QStringLiteral("PRINT_ID");
    id.Kind = QStringLiteral("T");
    id.Prefix = QStringLiteral("BX");
    QueryPrintName->SetInsertData(TInsertDataArray{id});

    // The designer starts unmodified, titled as having no report, at 100 percent.
    FModified = false;
    setCaption(NoReportCaption);
    FZoom = 100;
    const QStringList arguments = designerArguments();
    // Only a non-empty first argument is opened. If OpenFile fails, the designer keeps the
    // no-report state.
    if (!arguments.isEmpty() && !arguments.first().isEmpty())
        QXGuard([&] { OpenFile(arguments.first()); });
    // The page size is updated after the optional open, so a loaded template's page is used.
    ReportControl1->UpdatePageSize();
}

TCreportForm::~TCreportForm()
{
    // Any in-place edit is ended before the window and its control are destroyed.
    ReportControl1->EndEdit();
}

QAction *TCreportForm::Action(const QString &name) const
{
    // Actions are found by object name, for example Action("tbSave"). An unknown name gives
    // nullptr.
    return findChild<QAction *>(name);
}

void TCreportForm::createControls()
{
    QPalette back = palette();
    // This teal Window colour is shared by the scroll area and the sheet widget, forming the
    // backdrop around the page.
    back.setColor(QPalette::Window, QColor(64, 128, 128));

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    createActions();

    // Second tool row: font, size, style, alignment, display format, functions.
    FontBox = new QComboBox(ToolBar2);
    FontBox->setObjectName(QStringLiteral("FontBox"));
    FontBox->setMaximumWidth(160);
    QStringList families = QFontDatabase::families();
    // The faces templates name first; the installed stand-in draws them.
    for (const QString &face : {QStringLiteral("宋体"), QStringLiteral("黑体")})
        if (!families.contains(face))
            families.prepend(face);
    FontBox->addItems(families);
    // The list is first set to its second entry when there is one, then moved to 宋体, which the
    // loop above has put in the list.
    FontBox->setCurrentIndex(FontBox->count() > 1 ? 1 : 0);
    const int song = FontBox->findText(QStringLiteral("宋体"));
    if (song >= 0)
        FontBox->setCurrentIndex(song);
    SizeBox = new QComboBox(ToolBar2);
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    SizeBox->setEditable(true);
    SizeBox->setInsertPolicy(QComboBox::NoInsert);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        SizeBox->addItem(QString::number(size));
    // Index 1 is 9 points, the same size ApplyToolFont falls back to.
    SizeBox->setCurrentIndex(1);
    ToolBar2->addWidget(FontBox);
    ToolBar2->addWidget(SizeBox);
    // Each toggle is a checkable text button appended to ToolBar2, with the hint as its tooltip.
    const auto toggle = [this](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(ToolBar2);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setCheckable(true);
        ToolBar2->addWidget(b);
        return b;
    };
    BoldButton = toggle("BoldButton", QStringLiteral("B"), QStringLiteral("粗体"));
    ItalicButton = toggle("ItalicButton", QStringLiteral("I"), QStringLiteral("斜体"));
    UnderlineButton = toggle("UnderlineButton", QStringLiteral("U"), QStringLiteral("下划线"));
    ToolBar2->addSeparator();
    LeftAlignButton = toggle("LeftAlignButton", QStringLiteral("左"), QStringLiteral("左对齐"));
    CenterAlignButton = toggle("CenterAlignButton", QStringLiteral("中"), QStringLiteral("居中"));
    RightAlignButton = toggle("RightAlignButton", QStringLiteral("右"), QStringLiteral("右对齐"));
    ToolBar2->addSeparator();
    TopAlignButton = toggle("TopAlignButton", QStringLiteral("上"), QStringLiteral("顶端对齐"));
    MiddleAlignButton = toggle("MiddleAlignButton", QStringLiteral("中"), QStringLiteral("垂直居中"));
    BottomAlignButton = toggle("BottomAlignButton", QStringLiteral("下"), QStringLiteral("底端对齐"));
    ToolBar2->addSeparator();
    ToolBar2->addWidget(new QLabel(QStringLiteral("数值格式:"), ToolBar2));
    DispFormatBox = new QComboBox(ToolBar2);
    DispFormatBox->setObjectName(QStringLiteral("DispFormatBox"));
    DispFormatBox->setEditable(true);
    DispFormatBox->setInsertPolicy(QComboBox::NoInsert);
    DispFormatBox->addItems({QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0,.00"),
                             QStringLiteral("0,.000"), QStringLiteral("0,.0000"), ReportCapitalsFormat});
    // No format is current until the user picks one. The chosen text then reaches
    // DisplayFormatChosen.
    DispFormatBox->setCurrentIndex(-1);
    ToolBar2->addWidget(DispFormatBox);
    ToolBar2->addWidget(new QLabel(QStringLiteral("变量与函数"), ToolBar2));
    FunctionBox = new QComboBox(ToolBar2);
    FunctionBox->setObjectName(QStringLiteral("FunctionBox"));
    FunctionBox->addItems({QStringLiteral("单位名称"), QStringLiteral("序号"), QStringLiteral("SumPage()"), QStringLiteral("Sum()"),
                           QStringLiteral("PageNum"), QStringLiteral("PageNum/"), QStringLiteral("PageNum-"), QStringLiteral("Date"),
                           QStringLiteral("Time"), QStringLiteral("DateTime")});
    // No function is current at first. Each choice is written into the cell through
    // FunctionChosen.
    FunctionBox->setCurrentIndex(-1);
    ToolBar2->addWidget(FunctionBox);

    // The alignment buttons act as two groups whose buttons may all be up.
    const auto group = [this](std::initializer_list<QToolButton *> buttons) {
        const std::vector<QToolButton *> list(buttons);
        for (QToolButton *b : list) {
            connect(b, &QToolButton::clicked, this, [this, b, list] {
                // Checking a button unchecks the others in its group. Unchecking a button leaves
                // the whole group up.
                if (b->isChecked()) {
                    for (QToolButton *other : list)
                        if (other != b)
                            other->setChecked(false);
                }
                // AlignClick runs on every click, including one that unchecks. That axis is then
                // sent as code 3.
                QXGuard([this] { AlignClick(); });
            });
        }
    };
    group({LeftAlignButton, CenterAlignButton, RightAlignButton});
    group({TopAlignButton, MiddleAlignButton, BottomAlignButton});
    for (QToolButton *b : {BoldButton, ItalicButton, UnderlineButton})
        connect(b, &QToolButton::clicked, this, [this] { QXGuard([this] { ApplyToolFont(); }); });
    connect(FontBox, &QComboBox::textActivated, this, [this] { QXGuard([this] { ApplyToolFont(); }); });
    connect(SizeBox, &QComboBox::textActivated, this, [this] { QXGuard([this] { ApplyToolFont(); }); });
    // textActivated fires only for the user's choice, not for setCurrentIndex calls made in code.
    connect(DispFormatBox, &QComboBox::textActivated, this, [this](const QString &t) { QXGuard([&] { DisplayFormatChosen(t); }); });
    connect(FunctionBox, &QComboBox::textActivated, this, [this](const QString &t) { QXGuard([&] { FunctionChosen(t); }); });

    // Field lists of the printing window.
    auto *fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("FieldPanel"));
    auto *fieldLayout = new QHBoxLayout(fields);
    fieldLayout->setContentsMargins(2, 0, 2, 0);
    // Each field list gets a caption, a "+" button handed back through the reference, and a
    // 150-pixel-wide list, which is returned.
    const auto fieldList = [&](const char *name, const QString &caption, const char *buttonName, const QString &hint,
                               QToolButton *&button) {
        auto *column = new QVBoxLayout;
        auto *head = new QHBoxLayout;
        head->addWidget(new QLabel(caption, fields));
        button = new QToolButton(fields);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setText(QStringLiteral("+"));
        button->setToolTip(hint);
        head->addWidget(button);
        column->addLayout(head);
        auto *list = new QListWidget(fields);
        list->setObjectName(QString::fromLatin1(name));
        list->setMaximumHeight(70);
        list->setFixedWidth(150);
        column->addWidget(list);
        fieldLayout->addLayout(column);
        return list;
    };
    MasterFieldList = fieldList("MasterFieldList", QStringLiteral("主表数据 字段"), "MasterFieldButton",
                                QStringLiteral("将数据字段增加到报表中"), MasterFieldButton);
    DetailFieldList = fieldList("DetailFieldList", QStringLiteral("从表数据 字段"), "DetailFieldButton",
                                QStringLiteral("将从表数据字段增加到报表中"), DetailFieldButton);
    connect(MasterFieldButton, &QToolButton::clicked, this, [this] { QXGuard([this] { InsertMasterFieldClick(); }); });
    connect(DetailFieldButton, &QToolButton::clicked, this, [this] { QXGuard([this] { InsertDetailFieldClick(); }); });

    // The sheet.
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The sheet is not resized by the scroll area. centre sets its size to hold the page with
    // margins.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setPalette(back);
    ScrollBox1->setBackgroundRole(QPalette::Window);
    FSheet = new QWidget;
    FSheet->setPalette(back);
    FSheet->setAutoFillBackground(true);
    ReportControl1 = new TReportEditControl(FSheet);
    ScrollBox1->setWidget(FSheet);
    // Any change reported by the control sets the modified flag that reject asks about.
    connect(ReportControl1, &TReportEditControl::sheetChanged, this, [this] { changed(); });
    // A newly selected cell shows its alignment on the toolbar buttons.
    connect(ReportControl1, &TReportEditControl::cellSelected, this,
            [this](TReportCell *cell) { QXGuard([&] { showAlignment(cell); }); });
    // The control went back to 100 % by itself: the zoom shown and the sheet's scroll range follow.
    connect(ReportControl1, &TReportEditControl::zoomRestored, this, [this](int percent) {
        QXGuard([&] {
            // Storing the restored percent keeps the next zoom step relative to what is actually
            // shown.
            FZoom = percent;
            centre();
        });
    });

    // The two toolbars are stacked on the left, and the field lists sit to their right. The sheet
    // takes all remaining height.
    auto *tools = new QHBoxLayout;
    auto *rows = new QVBoxLayout;
    rows->addWidget(ToolBar1);
    rows->addWidget(ToolBar2);
    tools->addLayout(rows, 1);
    tools->addWidget(fields);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addLayout(tools);
    layout->addWidget(ScrollBox1, 1);
}

void TCreportForm::createActions()
{
    using Handler = void (TCreportForm::*)();
    // make names the action and uses its text as the tooltip. A shortcut is set only when one is
    // given. Triggering the action calls the member handler inside QXGuard.
    const auto make = [this](const QString &name, const QString &text, Handler handler, const QKeySequence &keys = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        a->setToolTip(text);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        connect(a, &QAction::triggered, this, [this, handler] { QXGuard([this, handler] { (this->*handler)(); }); });
        return a;
    };
    // tool shows the short text on the button, or the hint when no text is given. The hint is kept
    // as the tooltip, and the action goes on ToolBar1.
    const auto tool = [&](const char *name, const QString &hint, Handler handler, const QString &text = QString()) {
        QAction *a = make(QString::fromLatin1(name), text.isEmpty() ? hint : text, handler);
        a->setToolTip(hint);
        ToolBar1->addAction(a);
        return a;
    };
    tool("tbOpen", QStringLiteral("打开report文件"), &TCreportForm::OpenClick, QStringLiteral("打开"));
    tool("tbNewTable", QStringLiteral("新建表格"), &TCreportForm::NewTableClick, QStringLiteral("新建"));
    tool("tbCloseTemplate", QStringLiteral("关闭当前文件"), &TCreportForm::CloseTemplateClick, QStringLiteral("关闭"));
    tool("tbSave", QStringLiteral("保存"), &TCreportForm::SaveClick);
    tool("tbProperties", QStringLiteral("打印设置"), &TCreportForm::PropertiesClick, QStringLiteral("设置"));
    tool("tbPreview", QStringLiteral("打印预览"), &TCreportForm::PreviewClick, QStringLiteral("预览"));
    tool("tbPrint", QStringLiteral("打印"), &TCreportForm::PrintClick);
    ToolBar1->addSeparator();
    tool("tbInsertLine", QStringLiteral("插入一行表格"), &TCreportForm::InsertLineClick, QStringLiteral("插行"));
    tool("tbAddLine", QStringLiteral("添加一行表格"), &TCreportForm::AddLineClick, QStringLiteral("加行"));
    tool("tbDeleteLine", QStringLiteral("删除一行表格"), &TCreportForm::DeleteLineClick, QStringLiteral("删行"));
    ToolBar1->addSeparator();
    tool("tbAddCell", QStringLiteral("添加单元格"), &TCreportForm::AddCellClick, QStringLiteral("加格"));
    tool("tbInsertCell", QStringLiteral("插入一个单元格"), &TCreportForm::InsertCellClick, QStringLiteral("插格"));
    tool("tbDeleteCell", QStringLiteral("删除单元格"), &TCreportForm::DeleteCellClick, QStringLiteral("删格"));
    ToolBar1->addSeparator();
    tool("tbCombine", QStringLiteral("合并单元格"), &TCreportForm::CombineCellClick, QStringLiteral("合"));
    tool("tbVSplit", QStringLiteral("纵向拆分单元格"), &TCreportForm::VSplitCellClick, QStringLiteral("拆"));
    // The 拆分 toolbar action is hidden. The menu's mnSplit still reaches SplitCellClick.
    tool("tbSplit", QStringLiteral("拆分单元格"), &TCreportForm::SplitCellClick, QStringLiteral("拆"))->setVisible(false);
    tool("tbBorder", QStringLiteral("单元格边框设置"), &TCreportForm::BorderClick, QStringLiteral("边框"));
    tool("tbDiagonal", QStringLiteral("单元格斜线设置"), &TCreportForm::DiagonalClick, QStringLiteral("斜线"));
    tool("tbFont", QStringLiteral("字体设置"), &TCreportForm::FontClick, QStringLiteral("字体"));
    tool("tbColor", QStringLiteral("单元格颜色设置"), &TCreportForm::ColorClick, QStringLiteral("颜色"));
    ToolBar1->addSeparator();
    tool("tbFit", QStringLiteral("宿放为窗口大小"), &TCreportForm::FitClick, QStringLiteral("适合"));
    tool("tbZoomIn", QStringLiteral("放大"), &TCreportForm::ZoomInClick);
    tool("tbZoomOut", QStringLiteral("缩小"), &TCreportForm::ZoomOutClick);
    ToolBar1->addSeparator();
    tool("tbLoadPicture", QStringLiteral("填图片"), &TCreportForm::LoadPictureClick);
    tool("tbClearPicture", QStringLiteral("清图片"), &TCreportForm::ClearPictureClick);
    ToolBar1->addSeparator();
    // 退出 goes through reject, so unsaved changes are asked about first.
    tool("tbExit", QStringLiteral("退出"), &TCreportForm::reject);

    QMenu *file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("FileMenu"));
    // Menu entries are separate QAction objects with the same handlers as the toolbar. Only the
    // menu actions carry shortcuts.
    file->addAction(make(QStringLiteral("mnOpen"), QStringLiteral("打开(&O)"), &TCreportForm::OpenClick, QKeySequence(Qt::CTRL | Qt::Key_O)));
    file->addAction(make(QStringLiteral("mnClose"), QStringLiteral("关闭(&C)"), &TCreportForm::CloseTemplateClick));
    file->addAction(make(QStringLiteral("mnSave"), QStringLiteral("保存"), &TCreportForm::SaveClick, QKeySequence(Qt::Key_F2)));
    file->addAction(make(QStringLiteral("mnSaveAs"), QStringLiteral("另存为(&S)"), &TCreportForm::SaveAsClick, QKeySequence(Qt::CTRL | Qt::Key_S)));
    file->addAction(make(QStringLiteral("mnProperties"), QStringLiteral("报表属性设置(&M)"), &TCreportForm::PropertiesClick));
    file->addSeparator();
    file->addAction(make(QStringLiteral("mnExit"), QStringLiteral("退出(&X)"), &TCreportForm::reject, QKeySequence(Qt::ALT | Qt::Key_F4)));
    QMenu *table = MainMenu1->addMenu(QStringLiteral("表格(&T)"));
    table->setObjectName(QStringLiteral("TableMenu"));
    table->addAction(make(QStringLiteral("mnNewTable"), QStringLiteral("新建表格(&N)"), &TCreportForm::NewTableClick, QKeySequence(Qt::CTRL | Qt::Key_N)));
    table->addAction(make(QStringLiteral("mnInsertLine"), QStringLiteral("插入行(&I)"), &TCreportForm::InsertLineClick));
    table->addAction(make(QStringLiteral("mnAddLine"), QStringLiteral("添加行(&A)"), &TCreportForm::AddLineClick));
    table->addAction(make(QStringLiteral("mnDeleteLine"), QStringLiteral("删除行(&D)"), &TCreportForm::DeleteLineClick));
    table->addAction(make(QStringLiteral("mnInsertCell"), QStringLiteral("插入单元格"), &TCreportForm::InsertCellClick));
    table->addAction(make(QStringLiteral("mnAddCell"), QStringLiteral("添加单元格"), &TCreportForm::AddCellClick));
    table->addAction(make(QStringLiteral("mnDeleteCell"), QStringLiteral("删除单元格"), &TCreportForm::DeleteCellClick));
    table->addAction(make(QStringLiteral("mnCombine"), QStringLiteral("合并单元格(&C)"), &TCreportForm::CombineCellClick));
    table->addAction(make(QStringLiteral("mnVSplit"), QStringLiteral("纵向拆分单元格"), &TCreportForm::VSplitCellClick));
    table->addAction(make(QStringLiteral("mnSplit"), QStringLiteral("拆分单元格(&L)"), &TCreportForm::SplitCellClick));
    table->addAction(make(QStringLiteral("mnBorder"), QStringLiteral("边框线"), &TCreportForm::BorderClick));
    table->addAction(make(QStringLiteral("mnDiagonal"), QStringLiteral("斜线"), &TCreportForm::DiagonalClick));
    table->addAction(make(QStringLiteral("mnFont"), QStringLiteral("字体..."), &TCreportForm::FontClick));
    table->addAction(make(QStringLiteral("mnColor"), QStringLiteral("颜色..."), &TCreportForm::ColorClick));
}

void TCreportForm::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TCreportForm::changed()
{
    // Only OpenFile and the successful save paths clear this flag again.
    FModified = true;
}

// ---------------------------------------------------------------- showing, zoom

void TCreportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore from minimized.
    // They do not refill the field lists or reset the zoom.
    if (!event->spontaneous())
        QXGuard([this] { FormShow(); });
}

void TCreportForm::FormShow()
{
    // FormShow reads values set on the form after construction, such as DatabaseName, PrintFields
    // and the data set names. CreateReportDesigner sets them only after the constructor has run.
    QueryPrintName->SetDatabaseName(DatabaseName);
    SetZoom(FZoom);
    ReportRunTime1->SetPrintFields(PrintFields);
    MasterFieldList->clear();
    DetailFieldList->clear();
    for (const TPrintFields &f : PrintFields) {
        // Fields without a caption are skipped, and a field flagged for both tables appears in
        // both lists.
        if (f.FieldCaption.isEmpty())
            continue;
        if (f.InMaster)
            MasterFieldList->addItem(f.FieldCaption);
        if (f.InDetail)
            DetailFieldList->addItem(f.FieldCaption);
    }
    // Each non-empty data set name becomes one script line. For example, a master named Master
    // gives "SetDataSet(Master);".
    QStringList script;
    if (!MasterDataSetName.isEmpty())
        script << QStringLiteral("SetDataSet(") + MasterDataSetName + QStringLiteral(");");
    if (!DetailDataSetName.isEmpty())
        script << QStringLiteral("SetDataSet(") + DetailDataSetName + QStringLiteral(");");
    ReportRunTime1->SetSetData(script);
}

void TCreportForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Every resize refits the page to the window, so a zoom chosen by hand lasts only until the
    // next resize.
    QXGuard([this] { FitToWindow(); });
}

void TCreportForm::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the in-place editor and the dialogs; the designer is left through its commands.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCreportForm::centre()
{
    // Horizontally, the page sits 5 pixels from the left unless it plus 20 fits the viewport, in
    // which case it is centred. For example, a 1000-pixel viewport and a 600-pixel page give
    // (1000-600-20)/2 = 190.
    const int cw = ReportControl1->width();
    const int ch = ReportControl1->height();
    const int viewWidth = ScrollBox1->viewport()->width();
    int left = 5;
    if (cw + 20 < viewWidth)
        left = (viewWidth - cw - 20) / 2;
    // Vertically, the page gets 5 plus half the spare height after 150. For example, a 900-pixel
    // window and a 500-pixel page give 5+125 = 130. A taller page gives 5.
    const int top = 5 + std::max(0, (height() - ch - 150) / 2);
    ReportControl1->move(left, top);
    // The sheet is at least the viewport's size and grows to hold the page plus a 5-pixel margin.
    // Scroll bars therefore appear only when the page overflows.
    FSheet->resize(std::max(viewWidth, left + cw + 5), std::max(ScrollBox1->viewport()->height(), top + ch + 5));
}

void TCreportForm::SetZoom(int percent)
{
    // Out-of-range requests are clamped. For example, zooming in from 500 asks for 510 and stays
    // at 500.
    FZoom = std::clamp(percent, MinZoom, MaxZoom);
    ReportControl1->hide();
    ReportControl1->SetScale(FZoom);
    centre();
    ReportControl1->show();
}

void TCreportForm::FitToWindow()
{
    // The smaller of the two fit percentages is taken, so the whole page fits both across and
    // down. SetZoom then clamps the result.
    const int a = ReportFitPercent(width() - 171, ReportControl1->SavedPageWidth());
    const int b = ReportFitPercent(height() - 160, ReportControl1->SavedPageHeight());
    SetZoom(std::min(a, b));
}

void TCreportForm::FitClick()
{
    // Each zoom command ends the in-place edit before the scale changes.
    ReportControl1->EndEdit();
    FitToWindow();
}

void TCreportForm::ZoomInClick()
{
    ReportControl1->EndEdit();
    SetZoom(FZoom + 10);
}

void TCreportForm::ZoomOutClick()
{
    ReportControl1->EndEdit();
    SetZoom(FZoom - 10);
}

// ---------------------------------------------------------------- files and the catalogue

bool TCreportForm::OpenFile(const QString &name)
{
    // The designer belongs to the new file only once it loaded.
    if (!ReportControl1->LoadFromFile(name))
        return false;
    // File mode with a name makes Save write straight back to this file.
    FFileMode = true;
    FFileName = name;
    FModified = false;
    setCaption(name);
    return true;
}

QString TCreportForm::catalogueFile() const
{
    // The catalogue file is named by PrintId inside TemplateDir, for example TemplateDir/BX12.
    return QDir(TemplateDir).filePath(PrintId);
}

void TCreportForm::LoadTemplateById()
{
    // Without a template directory, nothing happens, not even the zoom reset.
    if (TemplateDir.isEmpty())
        return;
    const QString path = catalogueFile();
    // A bad id or a missing file gives a warning and keeps the current sheet. The zoom resets to
    // 100 in either case.
    if (!isPlainId(PrintId) || !QFileInfo(path).isFile()) {
        WarningBoxWnd(this, missingFileText(path));
    } else if (OpenFile(path)) {
        FCatalogueMode = true;
    }
    SetZoom(100);
}

void TCreportForm::OpenClick()
{
    // Only answers 1 and 2 are acted on. Any other answer leaves the designer unchanged.
    const int choice = SelectOneOfTwoOnTop(QStringLiteral("打开保存在数据库里的报表模板"), QStringLiteral("打开保存在其它地方的报表模板"),
                                           QStringLiteral("操作选择窗口"));
    if (choice == 1) {
        if (TemplateTable.isEmpty() && TemplateDir.isEmpty()) {
            WarningBoxWnd(this, QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
            return;
        }
        const TReportCatalogueChooser &chooser = catalogueChooser();
        if (!chooser) {
            WarningBoxWnd(this, QXNotAvailableText);
            return;
        }
        QString id;
        QString title;
        // The chooser fills in the id and title. A false answer means nothing was chosen.
        if (!chooser(*this, id, title))
            return;
        const QString path = QDir(TemplateDir).filePath(id);
        if (!isPlainId(id) || !QFileInfo(path).isFile()) {
            WarningBoxWnd(this, missingFileText(path));
            return;
        }
        if (!OpenFile(path))
            return;
        // PrintId and the title change only after the load succeeded, so a failed open keeps the
        // previous catalogue identity.
        PrintId = id;
        TemplateTitle = title;
        SetZoom(100);
        FCatalogueMode = true;
    } else if (choice == 2) {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("OpenDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({QStringLiteral("报表文件 (*.Rep *.rep *.REP)"), QStringLiteral("所有文件 (*)")});
        if (QXExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString file = dialog.selectedFiles().constFirst();
        if (!OpenFile(file))
            return;
        // The title is the file name without its last suffix. For example, "Invoice.Rep" gives
        // "Invoice".
        TemplateTitle = QFileInfo(file).completeBaseName();
        SetZoom(100);
        // Leaving catalogue mode makes Save write back to the opened file.
        FCatalogueMode = false;
    }
}

bool TCreportForm::Save()
{
    // Outside catalogue mode, file mode with a name overwrites that file, and file mode without a
    // name goes to SaveAs. Neither mode reports success without writing anything.
    if (!FCatalogueMode) {
        if (FFileMode && !FFileName.isEmpty()) {
            ReportControl1->EndEdit();
            ReportControl1->SaveToFile(FFileName);
            FModified = false;
            return true;
        }
        if (FFileMode)
            return SaveAs();
        return true;
    }
    // In catalogue mode, a plain PrintId plus a directory or table is required. The sheet is
    // written to the file named by PrintId.
    if (PrintId.isEmpty() || !isPlainId(PrintId)) {
        WarningBoxWnd(this, QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
        return false;
    }
    if (TemplateDir.isEmpty() && TemplateTable.isEmpty()) {
        WarningBoxWnd(this, QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    ReportControl1->EndEdit();
    ReportControl1->SaveToFile(catalogueFile());
    FModified = false;
    return true;
}

bool TCreportForm::SaveAs()
{
    const int choice = SelectOneOfTwoOnTop(QStringLiteral("将报表模板保存到数据库里"), QStringLiteral("将报表模板保存到其它地方"),
                                           QStringLiteral("操作选择窗口"));
    // A dismissed choice returns false, which keeps the designer open when mayLeave called through
    // Save.
    if (choice == 1)
        return saveIntoCatalogue();
    if (choice == 2)
        return saveToChosenFile();
    return false;
}

bool TCreportForm::saveIntoCatalogue()
{
    // Opened without the catalogue (from the command line) there is nowhere to save to.
    if (TemplateDir.isEmpty() || DatabaseName.isEmpty()) {
        WarningBoxWnd(this, QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    // Cancelling the title window warns that nothing was saved and writes nothing.
    TSavePrintTableForm titleForm(this);
    if (QXExecDialog(&titleForm) != QDialog::Accepted) {
        WarningBoxWnd(this, QStringLiteral("报表模板没有保存到数据库里"));
        return false;
    }
    TQXQuery *q = QueryPrintName;
    q->SetDatabaseName(DatabaseName);
    try {
        // The query is opened at most once per designer, with an empty PRINT_ID. When it holds no
        // row, this save adds a catalogue row with PRINT_INDEX and PRINT_TYPE. A later save in the
        // same session finds the query still open on that row and only renames it.
        if (!q->Active()) {
            q->SetParam(QStringLiteral("PRINT_ID"), QString());
            q->Open();
        }
        if (q->IsEmpty()) {
            q->AddRecord();
            q->FieldByName(QStringLiteral("PRINT_INDEX"))->SetAsString(PrintIndex);
            q->FieldByName(QStringLiteral("PRINT_TYPE"))->SetAsString(PrintType);
        } else {
            q->EditRecord();
        }
        q->FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(titleForm.Title());
        q->SaveRecord();
        // An unsaved record is raised as an exception, so it takes the same cancel-and-warn path
        // as any other failure.
        if (!q->Saved)
            throw EQXException(QStringLiteral("not saved"));
    } catch (const std::exception &) {
        if (q->IsEditing())
            q->CancelRecord();
        WarningBoxWnd(this, QStringLiteral("报表模板标题保存过程发生错误"));
        return false;
    }
    // The code is read back after saving, because for a new row the insert data supplies it. A
    // code that is not plain stops the file write, even though the row was already saved.
    const QString id = q->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    if (!isPlainId(id)) {
        WarningBoxWnd(this, QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
        return false;
    }
    TemplateTitle = q->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
    PrintId = id;
    ReportControl1->EndEdit();
    ReportControl1->SaveToFile(catalogueFile());
    FModified = false;
    FCatalogueMode = true;
    return true;
}

bool TCreportForm::saveToChosenFile()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("报表文件 (*.Rep)"));
    dialog.setDefaultSuffix(QStringLiteral("Rep"));
    // The current file name is offered as the default choice.
    if (FFileMode && !FFileName.isEmpty())
        dialog.selectFile(FFileName);
    if (QXExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString file = dialog.selectedFiles().constFirst();
    ReportControl1->EndEdit();
    ReportControl1->SaveToFile(file);
    FModified = false;
    // Reopening the written file switches to file mode under that name and caption. FCatalogueMode
    // is left as it was.
    OpenFile(file);
    SetZoom(100);
    return true;
}

void TCreportForm::SaveClick()
{
    Save();
}

void TCreportForm::SaveAsClick()
{
    SaveAs();
}

void TCreportForm::CloseTemplateClick()
{
    TQXBoxRequest r;
    r.kind = TQXBoxKind::Question;
    r.caption = HintCaption;
    r.text = QStringLiteral("确实要关闭报表吗？");
    r.owner = this;
    r.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    if (QXDialogs().messageBox(r) != QMessageBox::Ok)
        return;
    // Closing leaves file mode without a name, so the next Save asks where to save.
    FFileMode = true;
    FFileName.clear();
    ReportControl1->EndEdit();
    ReportControl1->ResetContent();
    // The empty sheet takes its page size from the printer.
    ReportControl1->UpdatePageSizeFromPrinter();
    setCaption(NoReportCaption);
    FCatalogueMode = false;
    FitToWindow();
}

bool TCreportForm::mayLeave()
{
    // Yes answers with the result of Save, so a failed or cancelled save keeps the window open. No
    // leaves without saving, and Cancel stays.
    if (!FModified)
        return true;
    TQXBoxRequest r;
    r.kind = TQXBoxKind::Warning;
    r.caption = QStringLiteral("注意");
    r.text = QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”");
    r.owner = this;
    r.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    switch (QXDialogs().messageBox(r)) {
    case QMessageBox::Yes:
        return Save();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TCreportForm::reject()
{
    // A second close request, arriving while the question or a save dialog is still open, returns
    // at once.
    if (FLeaving)
        return;
    FLeaving = true;
    bool leave = false;
    // leave stays false unless mayLeave returns true, so the window closes only on an explicit
    // yes.
    QXGuard([&] { leave = mayLeave(); });
    FLeaving = false;
    if (!leave)
        return;
    ReportControl1->EndEdit();
    QueryPrintName->Close();
    // The dialog's result is 0, which is what ExecuteReportDesigner returns.
    QDialog::reject();
}

// ---------------------------------------------------------------- preview and print

bool TCreportForm::startOutput()
{
    // Output needs a printer. The template is taken from the sheet's bytes, not from the file, so
    // unsaved edits are included.
    if (!ReportPrinters().Printer()) {
        warningBox(this, ReportNoPrinterText, HintCaption);
        return false;
    }
    ReportControl1->EndEdit();
    if (!ReportRunTime1->LoadTemplateFromStream(ReportControl1->SaveToBytes(), 0))
        return false;
    // The 单位名称 variable fills the <单位名称> text that FunctionBox writes into cells.
    ReportRunTime1->SetVarValue(QStringLiteral("单位名称"), OrganisationName);
    ReportRunTime1->SetReportTitle(TemplateTitle);
    return true;
}

void TCreportForm::PreviewClick()
{
    // FBusy blocks a second preview or print while one is still running. A blocked call simply
    // returns.
    const TQXReentryGuard guard(FBusy);
    if (!guard.entered() || !startOutput())
        return;
    // Only the preview sets the default data set. Printing uses whatever the runtime already
    // holds.
    ReportRunTime1->SetDefaultDataSet(DefaultDataSet);
    ReportRunTime1->Preview(1);
}

void TCreportForm::PrintClick()
{
    const TQXReentryGuard guard(FBusy);
    if (!guard.entered() || !startOutput())
        return;
    ReportRunTime1->Print(true);
}

void TCreportForm::PropertiesClick()
{
    ReportControl1->EndEdit();
    // The margin dialog refits the page through the callback. Only a result of 1 marks the
    // template modified.
    if (ExecuteMargink(this, *ReportControl1, [this] { FitToWindow(); }) == 1)
        changed();
}

// ---------------------------------------------------------------- table commands

TReportCell *TCreportForm::needCell(const QString &text, const QString &caption)
{
    // The command works on the last selected cell. A warning is shown only when a text is given,
    // so calls without arguments fail silently.
    TReportCell *cell = ReportControl1->LastSelectedCell();
    if (!cell && !text.isEmpty())
        warningBox(this, text, caption);
    return cell;
}

void TCreportForm::NewTableClick()
{
    TfrmNewTable dialog(this);
    if (QXExecDialog(&dialog) == QDialog::Accepted) {
        // Only a table built on an empty sheet sets the modified flag here.
        const bool empty = ReportControl1->LineCount() == 0;
        ReportControl1->NewTable(dialog.Columns(), dialog.Rows());
        if (empty && ReportControl1->LineCount() > 0)
            changed();
    }
    // Even a cancelled dialog switches to file mode and leaves catalogue mode.
    FFileMode = true;
    FCatalogueMode = false;
}

void TCreportForm::InsertLineClick()
{
    if (!needCell())
        return;
    ReportControl1->InsertLine();
    changed();
}

void TCreportForm::AddLineClick()
{
    if (!needCell())
        return;
    ReportControl1->AddLine();
    changed();
}

void TCreportForm::DeleteLineClick()
{
    if (!needCell())
        return;
    // Commands that remove or merge cells end the in-place edit first. Inserting and adding do
    // not.
    ReportControl1->EndEdit();
    ReportControl1->DeleteLine();
    changed();
}

void TCreportForm::AddCellClick()
{
    if (!needCell())
        return;
    ReportControl1->AddCell();
    changed();
}

void TCreportForm::InsertCellClick()
{
    if (!needCell())
        return;
    ReportControl1->InsertCell();
    changed();
}

void TCreportForm::DeleteCellClick()
{
    if (!needCell())
        return;
    ReportControl1->EndEdit();
    ReportControl1->DeleteCell();
    changed();
}

void TCreportForm::CombineCellClick()
{
    if (!needCell())
        return;
    ReportControl1->EndEdit();
    ReportControl1->CombineCell();
    changed();
}

void TCreportForm::SplitCellClick()
{
    if (!needCell())
        return;
    ReportControl1->SplitCell();
    // After a split, the toolbar's font is applied to the selection.
    ApplyToolFont();
    changed();
}

void TCreportForm::VSplitCellClick()
{
    if (!needCell())
        return;
    TVSplitForm dialog(this);
    if (QXExecDialog(&dialog) != QDialog::Accepted)
        return;
    ReportControl1->EndEdit();
    // The spin box value is passed to VSplitCell.
    ReportControl1->VSplitCell(dialog.VSplitCount->value());
    changed();
}

void TCreportForm::BorderClick()
{
    TReportCell *cell = needCell(SelectCellText, QStringLiteral("警告"));
    if (!cell)
        return;
    TBorderForm dialog(this);
    // The dialog starts from the selected cell's current border settings.
    dialog.SetFromCell(*cell);
    if (QXExecDialog(&dialog) == QDialog::Accepted)
        ReportControl1->SetCellLines(dialog.LeftLine->isChecked(), dialog.TopLine->isChecked(), dialog.RightLine->isChecked(),
                                     dialog.BottomLine->isChecked(), dialog.SpinEdit1->value(), dialog.SpinEdit2->value(),
                                     dialog.SpinEdit3->value(), dialog.SpinEdit4->value());
    // The modified flag is set even when the border dialog was cancelled.
    changed();
}

void TCreportForm::DiagonalClick()
{
    if (!needCell())
        return;
    TDiagonalForm dialog(this);
    if (QXExecDialog(&dialog) != QDialog::Accepted)
        return;
    ReportControl1->SetCellDiagonal(dialog.Bits());
    changed();
}

void TCreportForm::FontClick()
{
    if (!needCell(SelectCellText, HintCaption))
        return;
    const TLogFont &current = ReportControl1->CurrentFont();
    QFont preset(current.FaceName());
    // The cell's font height is in pixels at 96 dpi. Multiplying by 720/96 and dividing by 10
    // gives whole points; for example, a height of -12 gives 90/10 = 9 points.
    const int points = (std::abs(current.Height()) * 720 / 96) / 10;
    if (points > 0)
        preset.setPointSize(points);
    QFontDialog dialog(preset, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (QXExecDialog(&dialog) != QDialog::Accepted)
        return;
    // The chosen font is laid over the cell's current font, or over the default font when the
    // current one has no face.
    ReportControl1->SetCellFont(LogFontFromQFont(dialog.selectedFont(), current.FaceName().isEmpty() ? DefaultReportLogFont() : current));
    changed();
}

void TCreportForm::ColorClick()
{
    if (!needCell(SelectCellText, HintCaption))
        return;
    TColorForm dialog(this);
    if (QXExecDialog(&dialog) != QDialog::Accepted)
        return;
    ReportControl1->SetCellColor(dialog.TextColor(), dialog.BackColor());
    changed();
}

void TCreportForm::LoadPictureClick()
{
    TReportCell *cell = needCell(SelectCellFirstText, HintCaption);
    if (!cell)
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("图片 (*.bmp *.jpg *.jpeg *.ico)"), QStringLiteral("所有文件 (*)")});
    if (QXExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // A file that is no picture leaves the cell as it was.
    if (ReportRunTime1->LoadCellPicture(cell, dialog.selectedFiles().constFirst()))
        changed();
    // The control is repainted whether or not the picture loaded.
    ReportControl1->update();
}

void TCreportForm::ClearPictureClick()
{
    TReportCell *cell = needCell(SelectCellFirstText, HintCaption);
    if (!cell)
        return;
    ReportRunTime1->ClearCellPicture(cell);
    ReportControl1->hide();
    ReportControl1->show();
    changed();
}

void TCreportForm::AlignClick()
{
    // The codes run 0 for left or top, 1 for centre, 2 for right or bottom, and 3 when a group is
    // all up. For example, only 垂直居中 checked gives v = 1.
    const int h = RightAlignButton->isChecked() ? 2 : CenterAlignButton->isChecked() ? 1 : LeftAlignButton->isChecked() ? 0 : 3;
    const int v = BottomAlignButton->isChecked() ? 2 : MiddleAlignButton->isChecked() ? 1 : TopAlignButton->isChecked() ? 0 : 3;
    // Without a selection, the buttons change state but nothing is applied.
    if (!ReportControl1->HasSelection())
        return;
    ReportControl1->SetCellAlign(h, v);
    changed();
}

void TCreportForm::showAlignment(const TReportCell *cell)
{
    // A code outside 0–2 leaves every button of that group up.
    const int h = cell->HorzAlign();
    const int v = cell->VertAlign();
    LeftAlignButton->setChecked(h == 0);
    CenterAlignButton->setChecked(h == 1);
    RightAlignButton->setChecked(h == 2);
    TopAlignButton->setChecked(v == 0);
    MiddleAlignButton->setChecked(v == 1);
    BottomAlignButton->setChecked(v == 2);
}

void TCreportForm::DisplayFormatChosen(const QString &entry)
{
    // Typed text that is no entry is not applied.
    if (!needCell() || DispFormatBox->findText(entry) < 0)
        return;
    ReportControl1->SetCellsDispFormat(entry);
    changed();
}

void TCreportForm::FunctionChosen(const QString &entry)
{
    TReportCell *cell = needCell();
    // The last selected cell must still be selected.
    if (!cell || !ReportControl1->IsCellSelected(cell))
        return;
    // For example, choosing SumPage() writes "<SumPage()>" into that cell and into every selected
    // cell.
    const QString text = QStringLiteral("<") + entry + QStringLiteral(">");
    cell->SetCellText(text);
    ReportControl1->SetCellsText(text);
    ApplyToolFont();
    changed();
}

// Master fields are written as {name} and detail fields as [name], in the cell and in every
// selected cell.
void TCreportForm::insertField(QListWidget *list, const QString &open, const QString &close)
{
    TReportCell *cell = needCell(SelectCellFirstText, HintCaption);
    if (!cell)
        return;
    if (!list->currentItem()) {
        WarningBoxWnd(this, QStringLiteral("没有选择数据字段"));
        return;
    }
    if (!ReportControl1->IsCellSelected(cell)) {
        WarningBoxWnd(this, QStringLiteral("请先选择单元格"));
        return;
    }
    ReportControl1->EndEdit();
    const QString text = open + list->currentItem()->text() + close;
    cell->SetCellText(text);
    ReportControl1->SetCellsText(text);
    ApplyToolFont();
    changed();
}

void TCreportForm::InsertMasterFieldClick()
{
    insertField(MasterFieldList, QStringLiteral("{"), QStringLiteral("}"));
}

void TCreportForm::InsertDetailFieldClick()
{
    insertField(DetailFieldList, QStringLiteral("["), QStringLiteral("]"));
}

void TCreportForm::ApplyToolFont()
{
    if (!ReportControl1->LastSelectedCell())
        return;
    TLogFont font = DefaultReportLogFont();
    font.SetFaceName(FontBox->currentText());
    // A blank or non-numeric size falls back to 9 points.
    int points = SizeBox->currentText().trimmed().toInt();
    if (points <= 0)
        points = 9;
    // Points become negative pixel heights at 96 dpi, rounded to the nearest pixel. For example, 9
    // points gives -((864+36)/72) = -12, and 10 points gives -13.
    font.SetHeight(-((points * 96 + 36) / 72));
    // Bold maps to weight 700 and anything else to 400.
    font.SetWeight(BoldButton->isChecked() ? 700 : 400);
    font.SetItalic(ItalicButton->isChecked());
    font.SetUnderline(UnderlineButton->isChecked());
    ReportControl1->SetCellFont(font);
    changed();
}

// ---------------------------------------------------------------- entry points

TCreportForm *CreateReportDesigner(QWidget *owner)
{
    // The constructor runs before these values are copied in, including its open of the first
    // designer argument.
    auto *form = new TCreportForm(owner);
    form->DatabaseName = QXDatabaseName;
    form->TemplateDir = DatabaseDir;
    form->OrganisationName = CompanyName;
    form->WorkDate = WorkDate;
    form->CurrentImeName = CurrentImeName;
    form->CurrentUserName = CurrentUserName;
    form->DefaultColor = DefaultColor;
    form->DefaultColorOnFocus = DefaultColorOnFocus;
    form->DefaultEditColor = DefaultEditColor;
    form->DefaultSqlType = DefaultSqlType;
    return form;
}

int ExecuteReportDesigner(QWidget *owner, const QString &fileName)
{
    // The unique_ptr deletes the designer when this function returns, even though owner is its
    // parent.
    std::unique_ptr<TCreportForm> form(CreateReportDesigner(owner));
    if (!fileName.isEmpty()) {
        bool opened = false;
        QXGuard([&] { opened = form->OpenFile(fileName); });
        // The title comes from the file name only when the open succeeded. A failed open still
        // shows the empty designer.
        if (opened)
            form->TemplateTitle = QFileInfo(fileName).completeBaseName();
    }
    // The exec result is returned, and closing through reject gives 0.
    return QXExecDialog(form.get());
}
