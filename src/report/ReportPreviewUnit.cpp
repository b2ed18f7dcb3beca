// The run-time preview and the engine's progress window.
#include "ReportPreviewUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXGuardUnit.h"
#include "ReportPageStoreUnit.h"
#include "ReportRunTimeUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The zoom limits, in percent, for applyScale.
constexpr int MinScale = 10;
constexpr int MaxScale = 500;

} // namespace

// ---------------------------------------------------------------- the page control

TReportPreviewControl::TReportPreviewControl(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportControl1"));
    // The preview's page cannot be edited.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    ControlSizeChanged();
}

void TReportPreviewControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // ReportScale() is a percentage: 150 draws at 1.5 times.
    const double scale = ReportScale() / 100.0;
    painter.scale(scale, scale);
    PaintReportPage(painter, LineList(), PrintMode());
}

// The whole control is repainted, whatever rectangle was passed in.
void TReportPreviewControl::InvalidatePageRect(const TReportRect &)
{
    update();
}

void TReportPreviewControl::InvalidateAll()
{
    update();
}

void TReportPreviewControl::ControlSizeChanged()
{
    // A page with zero width or height still gets a 1×1 control.
    setFixedSize(std::max(1, ControlWidth()), std::max(1, ControlHeight()));
}

QWidget *TReportPreviewControl::MessageOwner() const
{
    // Messages from the page control belong to its top-level window, the preview.
    return window();
}

// ---------------------------------------------------------------- the preview

TPreviewForm::TPreviewForm(TReportRunTime *engine, QWidget *parent)
    : QDialog(parent)
    , FEngine(engine)
{
    setObjectName(QStringLiteral("TPreviewForm"));
    setWindowTitle(QStringLiteral("打印预览"));
    createControls();
    resize(715, 550);
    ShowPage();
}

void TPreviewForm::createControls()
{
    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(4, 2, 4, 2);
    // Makes an icon-only tool button whose hint is both its tooltip and its text; the click calls
    // the given member function through QXGuard.
    const auto button = [&](const char *name, const QString &hint, QStyle::StandardPixmap icon, void (TPreviewForm::*handler)()) {
        auto *b = new QToolButton(tools);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setText(hint);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, handler] { QXGuard([this, handler] { (this->*handler)(); }); });
        return b;
    };
    ButtonFirst = button("ButtonFirst", QStringLiteral("第一页"), QStyle::SP_MediaSkipBackward, &TPreviewForm::FirstPageClick);
    ButtonPrior = button("ButtonPrior", QStringLiteral("上一页"), QStyle::SP_MediaSeekBackward, &TPreviewForm::PriorPageClick);
    ButtonNext = button("ButtonNext", QStringLiteral("下一页"), QStyle::SP_MediaSeekForward, &TPreviewForm::NextPageClick);
    ButtonLast = button("ButtonLast", QStringLiteral("最后一页"), QStyle::SP_MediaSkipForward, &TPreviewForm::LastPageClick);
    ButtonZoomIn = button("ButtonZoomIn", QStringLiteral("放大"), QStyle::SP_ArrowUp, &TPreviewForm::ZoomInClick);
    ButtonZoomOut = button("ButtonZoomOut", QStringLiteral("缩小"), QStyle::SP_ArrowDown, &TPreviewForm::ZoomOutClick);
    ButtonFit = button("ButtonFit", QStringLiteral("最适合的宿放比例"), QStyle::SP_TitleBarNormalButton, &TPreviewForm::BestFitClick);
    ButtonSetup = button("ButtonSetup", QStringLiteral("打印设置"), QStyle::SP_FileDialogDetailedView, &TPreviewForm::SetupClick);
    ButtonAbort = button("ButtonAbort", QStringLiteral("中止打印"), QStyle::SP_BrowserStop, &TPreviewForm::AbortClick);
    // Enabled only while PrintClick is printing.
    ButtonAbort->setEnabled(false);
    ButtonPrint = button("ButtonPrint", QStringLiteral("打印"), QStyle::SP_DialogSaveButton, &TPreviewForm::PrintClick);
    ButtonClose = new QToolButton(tools);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setText(QStringLiteral("关闭"));
    ButtonClose->setToolTip(QStringLiteral("关闭"));
    row->addWidget(ButtonClose);
    row->addStretch();
    // Closing goes straight to reject(), not through QXGuard.
    connect(ButtonClose, &QToolButton::clicked, this, &QDialog::reject);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The holder keeps the size that centre() gives it instead of following the viewport.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    // Created without a parent; setWidget hands it to the scroll area, which then owns it.
    FPageHolder = new QWidget;
    ReportControl1 = new TReportPreviewControl(FPageHolder);
    ScrollBox1->setWidget(FPageHolder);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    FStatusPanel = new QLabel(status);
    FStatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    FStatusPanel->setFixedWidth(150);
    FStatusPanel->setAlignment(Qt::AlignCenter);
    status->addWidget(FStatusPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(status);
}

void TPreviewForm::SetReportFlag(int flag)
{
    // Any nonzero flag turns print mode on.
    ReportControl1->SetPrintMode(flag != 0);
    ReportControl1->update();
}

int TPreviewForm::ShowPages(const TReportPageStore *pages)
{
    // The store is not owned here. Showing starts at page 1 and fits the page before the modal
    // run, whose result is returned.
    FPages = pages;
    FCurrentPage = 1;
    ShowPage();
    BestFitClick();
    return QXExecDialog(this);
}

// Only the pointer changes; the page on screen stays until the next ShowPage.
void TPreviewForm::ReplacePages(const TReportPageStore *pages)
{
    FPages = pages;
}

QString TPreviewForm::StatusText() const
{
    return FStatusPanel->text();
}

void TPreviewForm::ShowPage()
{
    // Without a store the count is 1. With an empty store the count is 0, the current page clamps
    // to 0 and then to 1, the status reads 第1／0页, and every navigation button is disabled.
    FPageCount = FPages ? FPages->size() : 1;
    if (FCurrentPage > FPageCount)
        FCurrentPage = FPageCount;
    if (FCurrentPage < 1)
        FCurrentPage = 1;
    ButtonFirst->setEnabled(FCurrentPage > 1);
    ButtonPrior->setEnabled(FCurrentPage > 1);
    ButtonNext->setEnabled(FCurrentPage < FPageCount);
    ButtonLast->setEnabled(FCurrentPage < FPageCount);
    FStatusPanel->setText(QStringLiteral("第%1／%2页").arg(FCurrentPage).arg(FPageCount));
    if (!FPages || FPages->empty())
        return;
    // Loading and scaling are done with updates off, so the page is repainted once.
    setUpdatesEnabled(false);
    // The page's pictures come shared from the run, not decoded again.
    TReportPageSettings page;
    TReportLineList lines;
    if (FPages->read(FCurrentPage - 1, page, lines))
        ReportControl1->LoadLines(page, std::move(lines));
    else
        ReportControl1->LoadFromBytes(QByteArray(), 0); // says "格式不正确", as a damaged page did
    // The form's zoom is applied to each page that is loaded.
    ReportControl1->SetScale(FScale);
    setUpdatesEnabled(true);
    centre();
}

void TPreviewForm::FirstPageClick()
{
    FCurrentPage = 1;
    ShowPage();
}

void TPreviewForm::PriorPageClick()
{
    if (FCurrentPage > 1)
        --FCurrentPage;
    ShowPage();
}

void TPreviewForm::NextPageClick()
{
    if (FCurrentPage < FPageCount)
        ++FCurrentPage;
    ShowPage();
}

void TPreviewForm::LastPageClick()
{
    FCurrentPage = FPageCount;
    ShowPage();
}

void TPreviewForm::applyScale(int percent)
{
    // Example: at 500, zooming in asks for 510 and stays at 500; at 10, zooming out asks for 0 and
    // stays at 10.
    FScale = std::clamp(percent, MinScale, MaxScale);
    ReportControl1->EndEdit();
    // The control is hidden while it is rescaled and moved, and shown again once it is in place.
    ReportControl1->hide();
    ReportControl1->SetScale(FScale);
    centre();
    ReportControl1->show();
}

void TPreviewForm::ZoomInClick()
{
    applyScale(FScale + 10);
}

void TPreviewForm::ZoomOutClick()
{
    applyScale(FScale - 10);
}

void TPreviewForm::BestFitClick()
{
    // The fit subtracts 110 pixels of height and 170 of width from the form, then takes the
    // smaller of the vertical and horizontal percentages.
    const int vertical = ReportFitPercent(height() - 110, ReportControl1->PageHeight());
    const int horizontal = ReportFitPercent(width() - 170, ReportControl1->PageWidth());
    applyScale(std::min(vertical, horizontal));
}

void TPreviewForm::centre()
{
    const int cw = ReportControl1->ControlWidth();
    const int ch = ReportControl1->ControlHeight();
    // Example: a form 715 wide with a 500-wide page gives left (715 − 500 − 20) / 2 = 97; an
    // 800-wide page keeps left at 23. With height 550 and a 300-high page, top is (550 − 300 −
    // 110) / 2 + 10 = 80, and never less than 10.
    int left = 23;
    if (cw + 20 < width())
        left = (width() - cw - 20) / 2;
    const int top = std::max(10, (height() - ch - 110) / 2 + 10);
    ReportControl1->move(left, top);
    const QSize view = ScrollBox1->viewport()->size();
    // The holder is at least the viewport's size, and otherwise large enough to leave 23 pixels
    // right and 10 below the page, so scrolling reaches its edges.
    FPageHolder->resize(std::max(view.width(), left + cw + 23), std::max(view.height(), top + ch + 10));
}

void TPreviewForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Every resize refits the page, which discards any manual zoom.
    BestFitClick();
}

void TPreviewForm::SetupClick()
{
    // When the properties were changed, the preview goes back to page 1 and reloads it; the page
    // is refitted either way.
    if (FEngine && FEngine->EditReportProperties()) {
        FCurrentPage = 1;
        ShowPage();
    }
    BestFitClick();
}

void TPreviewForm::AbortClick()
{
    // The button is disabled only when the engine reports that the abort was taken.
    if (FEngine && FEngine->AbortPrinting())
        ButtonAbort->setEnabled(false);
}

void TPreviewForm::PrintClick()
{
    // A print already in progress on FPrinting makes this call return without printing.
    const TQXReentryGuard guard(FPrinting);
    if (!guard.entered() || !FEngine)
        return;
    // The pages may not be rebuilt while they are being printed.
    ButtonAbort->setEnabled(true);
    // Print and setup stay disabled until Print returns, and only abort can be clicked meanwhile.
    ButtonPrint->setEnabled(false);
    ButtonSetup->setEnabled(false);
    FEngine->Print(false);
    ButtonSetup->setEnabled(true);
    ButtonPrint->setEnabled(true);
    ButtonAbort->setEnabled(false);
}

// ---------------------------------------------------------------- progress

TREPmessform::TREPmessform(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TREPmessform"));
    setWindowTitle(QStringLiteral("提示"));
    setFixedSize(237, 91);
    // Not modal, so the caller keeps running while the window is shown.
    setModal(false);
    auto *heading = new QLabel(QStringLiteral("正在处理："), this);
    heading->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    FPageLabel = new QLabel(QStringLiteral("1"), this);
    FPageLabel->setObjectName(QStringLiteral("PageLabel"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("第"), this));
    row->addWidget(FPageLabel);
    row->addWidget(new QLabel(QStringLiteral("页"), this));
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(row);
}

void TREPmessform::SetPage(int page)
{
    // Only the number changes; the 第 and 页 labels stay on either side of it.
    FPageLabel->setText(QString::number(page));
}

QString TREPmessform::PageText() const
{
    return FPageLabel->text();
}
