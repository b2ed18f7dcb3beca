// The list preview.
#include "PrevFormUnit.h"

#include "QXExcelUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXNewFun.h"
#include "QXQueryRowSourceUnit.h"
#include "QXQueryUnit.h"
#include "ReportPrinterUnit.h"
#include "ReportRunTimeUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

// The report is built on FRows.get(), so it reads the rows this window owns and keeps for its
// lifetime.
TPrevForm::TPrevForm(const TListReportLayout &layout, std::unique_ptr<TQXRowSource> rows, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint),
      FRows(std::move(rows)),
      FReport(std::make_unique<TListReport>(layout, FRows.get()))
{
    setObjectName(QStringLiteral("PrevForm"));
    setWindowTitle(QStringLiteral("打印预览窗口"));
    // The window frees itself when closed, so the pointer ShowListPreview returns lives only as
    // long as the window is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QXSongFont());
    resize(900, 575);

    auto *tools = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        tools->addWidget(b);
        return b;
    };
    Button_Zoom100 = button("Button_Zoom100", QStringLiteral("按1:1显示"));
    Button_ZoomFit = button("Button_ZoomFit", QStringLiteral("整页显示"));
    Button_First = button("Button_First", QStringLiteral("第一页"));
    Button_Prior = button("Button_Prior", QStringLiteral("前一页"));
    Button_Next = button("Button_Next", QStringLiteral("下一页"));
    Button_Last = button("Button_Last", QStringLiteral("末一页"));
    Button_Print = button("Button_Print", QStringLiteral("F11 打印"));
    Button_Excel = button("Button_Excel", QStringLiteral("导到Excel"));
    Button_Close = button("Button_Close", QStringLiteral("F4 关闭"));
    tools->addStretch();
    // The Excel button is shown only by PrintOutlineList; ExportExcel refuses while it is hidden.
    Button_Excel->hide();

    PageView = new QLabel;
    PageView->setObjectName(QStringLiteral("PageView"));
    OwnQRPre = new QScrollArea(this);
    OwnQRPre->setObjectName(QStringLiteral("OwnQRPre"));
    OwnQRPre->setAlignment(Qt::AlignCenter);
    OwnQRPre->setWidget(PageView);
    OwnQRPre->setContextMenuPolicy(Qt::CustomContextMenu);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(tools);
    layoutBox->addWidget(OwnQRPre, 1);
    layoutBox->addWidget(StatusBar1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *setup = PopupMenu1->addAction(QStringLiteral("打印机设定"));
    setup->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction *zoomIn = PopupMenu1->addAction(QStringLiteral("放大"));
    zoomIn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    QAction *zoomOut = PopupMenu1->addAction(QStringLiteral("缩小"));
    zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    // Added to the window as well, so their shortcuts work without opening the context menu.
    addActions({setup, zoomIn, zoomOut});
    connect(OwnQRPre, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(OwnQRPre->mapToGlobal(at)); });

    QXExcel = new TQXExcel(this);
    QXExcel->setObjectName(QStringLiteral("QXExcel"));
    QXExcel->setDataSet(FRows.get());
    QXExcel->setReportName(layout.Title);

    const auto click = [this](QPushButton *b, std::function<void()> body) {
        // Every command runs inside QXGuard, which receives the body function.
        connect(b, &QPushButton::clicked, this, [body] { QXGuard(body); });
    };
    const auto trigger = [this](QAction *a, std::function<void()> body) {
        connect(a, &QAction::triggered, this, [body] { QXGuard(body); });
    };
    click(Button_Zoom100, [this] { SetZoom(100); });
    click(Button_ZoomFit, [this] { ZoomToFit(); });
    click(Button_First, [this] { GoToPage(1); });
    click(Button_Prior, [this] { GoToPage(FPage - 1); });
    click(Button_Next, [this] { GoToPage(FPage + 1); });
    click(Button_Last, [this] { GoToPage(PageCount()); });
    click(Button_Print, [this] { PrintReport(); });
    click(Button_Excel, [this] { ExportExcel(); });
    click(Button_Close, [this] { close(); });
    trigger(setup, [this] { PrinterSetup(); });
    // The context-menu zoom moves one per cent per step; SetZoom clamps it to 10 to 500.
    trigger(zoomIn, [this] { SetZoom(FZoom + 1); });
    trigger(zoomOut, [this] { SetZoom(FZoom - 1); });

    render();
    // The first page is there at once: the status text has no blank after the comma until paging.
    FStatus = QStringLiteral("总共%1页,第%2页").arg(PageCount()).arg(FPage);
    StatusBar1->setText(FStatus);
}

TPrevForm::~TPrevForm() = default;

int TPrevForm::PageCount() const
{
    return FReport->PageCount();
}

QString TPrevForm::StatusText() const
{
    return FStatus;
}

void TPrevForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every show puts the window at the top-left corner.
    move(0, 0);
}

void TPrevForm::render()
{
    // The image has the page size at the zoom, e.g. 397 x 561 at 50 per cent; the painter's scale
    // lets PaintPage draw in page pixels.
    const QSize size = TListReport::PageSize * FZoom / 100;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(FZoom / 100.0, FZoom / 100.0);
    FReport->PaintPage(painter, FPage);
    painter.end();
    PageView->setPixmap(QPixmap::fromImage(image));
    PageView->resize(size);
}

void TPrevForm::pageMoved()
{
    render();
    FStatus = QStringLiteral("总共%1页, 第%2页").arg(PageCount()).arg(FPage);
    StatusBar1->setText(FStatus);
}

void TPrevForm::GoToPage(int page)
{
    // Clamping keeps Prior on the first page and Next on the last page where they are, and still
    // redraws.
    FPage = std::clamp(page, 1, PageCount());
    pageMoved();
}

void TPrevForm::SetZoom(int percent)
{
    // Zooming redraws the same page and leaves the status text as it is.
    FZoom = std::clamp(percent, 10, 500);
    render();
}

void TPrevForm::ZoomToFit()
{
    const QSize area = OwnQRPre->viewport()->size();
    const int byWidth = area.width() * 100 / TListReport::PageSize.width();
    const int byHeight = area.height() * 100 / TListReport::PageSize.height();
    // The smaller ratio makes the whole page fit: a viewport of 880 x 500 gives 110 and 44, so the
    // zoom is 44 per cent.
    SetZoom(std::min(byWidth, byHeight));
}

bool TPrevForm::PrintReport()
{
    TReportPrinterService &service = ReportPrinters();
    QPrinter *printer = service.Printer();
    if (!printer) {
        WarningBox(ReportNoPrinterText);
        return false;
    }
    if (service.WritesPdfOnly()) {
        // The file name is cleared, so the PDF file question starts empty each time; a false
        // answer prints nothing.
        printer->setOutputFileName(QString());
        if (!AskReportPdfFile(*printer, this, FReport->Layout().Title))
            return false;
    }
    printer->setDocName(FReport->Layout().Title);
    QPainter painter;
    if (!painter.begin(printer)) {
        WarningBox(QStringLiteral("打印机不能打印"));
        return false;
    }
    // The printable rectangle in device pixels; one scale for both axes keeps the page's
    // proportions and fits it within the smaller of the two.
    const QRect area(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    const double scale = std::min(double(area.width()) / TListReport::PageSize.width(),
                                  double(area.height()) / TListReport::PageSize.height());
    for (int page = 1; page <= PageCount(); ++page) {
        // If a new page cannot be started, printing stops, but the method still returns true.
        if (page > 1 && !printer->newPage())
            break;
        painter.save();
        painter.scale(scale, scale);
        FReport->PaintPage(painter, page);
        painter.restore();
    }
    painter.end();
    return true;
}

void TPrevForm::PrinterSetup()
{
    if (!ReportPrinters().Printer()) {
        WarningBox(ReportNoPrinterText);
        return;
    }
    ExecReportPageSetup(this);
}

void TPrevForm::ExportExcel()
{
    if (Button_Excel->isHidden())
        return;
    QXExcel->setID(ExcelID);
    QXExcel->Export(ExcelFields);
}

void TPrevForm::keyPressEvent(QKeyEvent *event)
{
    QPushButton *target = nullptr;
    if (event->key() == Qt::Key_F11)
        target = Button_Print;
    else if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Escape)
        target = Button_Close;
    // F11 and F4 or Escape press the button only while it is enabled; otherwise the key takes its
    // default handling.
    if (target && target->isEnabled()) {
        target->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

TPrevForm *ShowListPreview(QWidget *owner, const TListReportLayout &layout, TQXQuery *query)
{
    return ShowListPreview(owner, layout, std::make_unique<TQXQueryRowSource>(query));
}

TPrevForm *ShowListPreview(QWidget *owner, const TListReportLayout &layout, std::unique_ptr<TQXRowSource> rows)
{
    auto *form = new TPrevForm(layout, std::move(rows), owner);
    // The process-wide PrevForm points at the most recently opened preview.
    PrevForm = form;
    form->showMaximized();
    return form;
}

TPrevForm *PrintOutlineList(QWidget *owner, const TOutlineListReport &report)
{
    const int choice = SelectOneOfTwoOnTop(QStringLiteral("不打印序号"), QStringLiteral("打印序号"),
                                           QStringLiteral("打印选择窗口"));
    // Choice 0 is a cancelled choice window; 2 is the second option, "打印序号".
    if (choice == 0)
        return nullptr;
    const bool serials = choice == 2;
    auto rows = std::make_unique<TQXMemoryRows>(report.Fields);
    QString indent;
    if (report.Own) {
        // The node's own entry leads the list, and its subtree is indented two spaces under it.
        rows->appendRow({report.Own->Name, report.Own->Note});
        indent = QStringLiteral("  ");
    }
    // Outline numbers are added only without the serial column, so the rows are never numbered
    // twice.
    AppendOutlineRows(*rows, report.Children, report.NodeId, indent, !serials);
    // Only the printing with serial numbers refuses an empty list; without them an empty list
    // still opens the preview.
    if (serials && rows->recordCount() == 0) {
        WarningBox(QStringLiteral("没有数据，不能打印"));
        return nullptr;
    }
    TListReportLayout layout;
    layout.Title = report.Title;
    layout.Subtitle = report.Subtitle;
    layout.SerialColumn = serials;
    layout.RowsPerPage = report.RowsPerPage;
    layout.Columns = report.Columns;
    TPrevForm *preview = ShowListPreview(owner, layout, std::move(rows));
    // The Excel export gets the serial column exactly when the printout has one.
    preview->ExcelID = serials;
    preview->ExcelFields = report.ExcelFields;
    preview->Button_Excel->show();
    return preview;
}
