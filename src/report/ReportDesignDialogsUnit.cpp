// The template designer's small dialogs.
#include "ReportDesignDialogsUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunMoney.h"
#include "QXGuardUnit.h"
#include "QXNewFun.h"
#include "ReportControlUnit.h"
#include "ReportMarginFormUnit.h"
#include "ReportPrinterUnit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Shared button maker: autoDefault is off, so a button that takes focus does not become the
// dialog's default, and Enter goes only to a button a caller marks with setDefault.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// 确定 and 取消 at the bottom right; OK accepts, Cancel rejects.
void okCancelRow(QDialog *dialog, QVBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel)
{
    // OK is the default button, so Enter in any field presses it. Only Cancel is wired here; each
    // caller connects OK itself, either straight to accept or to a checking handler.
    ok = button(dialog, "OkButton", QStringLiteral("确定"));
    ok->setDefault(true);
    cancel = button(dialog, "CancelButton", QStringLiteral("取消"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int low, int high, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The range is set before the value, so the start value is clamped into this range and not
    // into the spin box's default range of 0 to 99.
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// Only digits: letters and the minus sign are dropped as they are typed.
QLineEdit *digitEdit(QWidget *parent, const char *name, const QString &text, int maxLength)
{
    // The library's line edit: a focus the program gives after a refusal selects the text, as in every window.
    auto *edit = new TQXLineEdit(parent);
    edit->setText(text);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // Digits only: this validator takes the place of the edit's own (no byte limit or case rule applies here).
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

TReportColor toReportColor(const QColor &c)
{
    // Packs red into the lowest byte, green into the next and blue into the third, dropping alpha;
    // for example (255, 128, 0) becomes 0x0080FF.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

int windowsPaperCode(const QPageSize &size)
{
    // The Windows paper number Qt keeps for the size; standardPaper passes it on to the control.
    return size.windowsId();
}

} // namespace

// ---------------------------------------------------------------- new table

TfrmNewTable::TfrmNewTable(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewTable"));
    setWindowTitle(QStringLiteral("请输入表格的行列的数目"));
    // Three digits: a table of a thousand lines is more than any page holds.
    Edit1 = digitEdit(this, "Edit1", QStringLiteral("10"), 3);
    Edit2 = digitEdit(this, "Edit2", QStringLiteral("6"), 3);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("行："), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("列："), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    okCancelRow(this, layout, OkButton, CancelButton);
    // OK runs the checks in OkClick instead of accepting directly, so the dialog stays open on a
    // bad count.
    connect(OkButton, &QPushButton::clicked, this, [this] { QXGuard([this] { OkClick(); }); });
}

int TfrmNewTable::Rows() const
{
    // An empty or all-zero edit gives 0, which OkClick refuses; the three-digit limit caps the
    // result at 999.
    return Edit1->text().toInt();
}

int TfrmNewTable::Columns() const
{
    return Edit2->text().toInt();
}

void TfrmNewTable::OkClick()
{
    // A table needs at least one line and one column.
    if (Rows() < 1) {
        WarningBoxWnd(this, QStringLiteral("表格的行数必须大于0"));
        // Focus goes back to the edit that failed, so the user can correct it at once.
        Edit1->setFocus();
        return;
    }
    if (Columns() < 1) {
        WarningBoxWnd(this, QStringLiteral("表格的列数必须大于0"));
        Edit2->setFocus();
        return;
    }
    accept();
}

// ---------------------------------------------------------------- borders

TBorderForm::TBorderForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BorderForm"));
    setWindowTitle(QStringLiteral("边框线"));
    auto *group = new QGroupBox(QStringLiteral("边框线"), this);
    auto *grid = new QGridLayout(group);
    LeftLine = checkBox(group, "LeftLine", QStringLiteral("左边线"));
    TopLine = checkBox(group, "TopLine", QStringLiteral("上边线"));
    RightLine = checkBox(group, "RightLine", QStringLiteral("右边线"));
    BottomLine = checkBox(group, "BottomLine", QStringLiteral("下边线"));
    SpinEdit1 = spinBox(group, "SpinEdit1", 1, 6, 1);
    SpinEdit2 = spinBox(group, "SpinEdit2", 1, 6, 1);
    SpinEdit3 = spinBox(group, "SpinEdit3", 1, 6, 1);
    SpinEdit4 = spinBox(group, "SpinEdit4", 1, 6, 1);
    // The bottom border is the only one ticked when the dialog opens; SetFromCell replaces this
    // with the cell's own borders.
    BottomLine->setChecked(true);
    const QList<QPair<QCheckBox *, QSpinBox *>> rows = {
        {LeftLine, SpinEdit1}, {TopLine, SpinEdit2}, {RightLine, SpinEdit3}, {BottomLine, SpinEdit4}};
    // Grid row i holds the i-th border's check box and its width box, in the order left, top,
    // right, bottom.
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(rows[i].first, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    AllButton = button(this, "AllButton", QStringLiteral("添加全部"));
    NoneButton = button(this, "NoneButton", QStringLiteral("取消全部"));
    auto *side = new QVBoxLayout;
    side->addWidget(AllButton);
    side->addWidget(NoneButton);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(group);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    okCancelRow(this, layout, OkButton, CancelButton);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    // The lambda is copied into both connections and captures this, which is valid for as long as
    // the dialog that owns the buttons exists.
    const auto tickAll = [this](bool on) {
        for (QCheckBox *b : {LeftLine, TopLine, RightLine, BottomLine})
            b->setChecked(on);
    };
    connect(AllButton, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
    connect(NoneButton, &QPushButton::clicked, this, [tickAll] { tickAll(false); });
}

void TBorderForm::SetFromCell(const TReportCell &cell)
{
    LeftLine->setChecked(cell.LeftLine());
    TopLine->setChecked(cell.TopLine());
    RightLine->setChecked(cell.RightLine());
    BottomLine->setChecked(cell.BottomLine());
    // QSpinBox clamps out-of-range values, so a cell width outside 1 to 6 shows as the nearer end
    // of that range.
    SpinEdit1->setValue(cell.LeftLineWidth());
    SpinEdit2->setValue(cell.TopLineWidth());
    SpinEdit3->setValue(cell.RightLineWidth());
    SpinEdit4->setValue(cell.BottomLineWidth());
}

// ---------------------------------------------------------------- diagonals

TDiagonalForm::TDiagonalForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DiagonalForm"));
    setWindowTitle(QStringLiteral("斜线设置"));
    auto *group = new QGroupBox(QStringLiteral("斜线"), this);
    auto *grid = new QGridLayout(group);
    LeftDiagonal1 = checkBox(group, "LeftDiagonal1", QStringLiteral("左斜线1"));
    LeftDiagonal2 = checkBox(group, "LeftDiagonal2", QStringLiteral("左斜线2"));
    LeftDiagonal3 = checkBox(group, "LeftDiagonal3", QStringLiteral("左斜线3"));
    RightDiagonal1 = checkBox(group, "RightDiagonal1", QStringLiteral("右斜线1"));
    RightDiagonal2 = checkBox(group, "RightDiagonal2", QStringLiteral("右斜线2"));
    RightDiagonal3 = checkBox(group, "RightDiagonal3", QStringLiteral("右斜线3"));
    grid->addWidget(LeftDiagonal1, 0, 0);
    grid->addWidget(LeftDiagonal2, 1, 0);
    grid->addWidget(LeftDiagonal3, 2, 0);
    grid->addWidget(RightDiagonal1, 0, 1);
    grid->addWidget(RightDiagonal2, 1, 1);
    grid->addWidget(RightDiagonal3, 2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    okCancelRow(this, layout, OkButton, CancelButton);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

int TDiagonalForm::Bits() const
{
    // Starts with no bits, so nothing ticked yields 0; each ticked box ORs in its constant, e.g.
    // LeftDiagonal1 plus RightDiagonal3 gives DiagonalLeftToBottomRight |
    // DiagonalRightToBottomMiddle.
    int bits = 0;
    const struct { QCheckBox *box; int bit; } map[] = {
        {LeftDiagonal1, DiagonalLeftToBottomRight}, {LeftDiagonal2, DiagonalLeftToRightMiddle},
        {LeftDiagonal3, DiagonalLeftToBottomMiddle}, {RightDiagonal1, DiagonalRightToBottomLeft},
        {RightDiagonal2, DiagonalRightToLeftMiddle}, {RightDiagonal3, DiagonalRightToBottomMiddle},
    };
    for (const auto &m : map) {
        if (m.box->isChecked())
            bits |= m.bit;
    }
    return bits;
}

// ---------------------------------------------------------------- colours

TColorForm::TColorForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ColorForm"));
    setWindowTitle(QStringLiteral("颜色设置"));
    Panel1 = new QLabel(QStringLiteral("颜色设置"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setMinimumSize(160, 60);
    Panel1->setFrameShape(QFrame::Panel);
    // Without autoFillBackground the label would not paint its Window palette colour, and the
    // background sample would not show.
    Panel1->setAutoFillBackground(true);
    QFont bold = Panel1->font();
    bold.setBold(true);
    Panel1->setFont(bold);
    // The sample starts with the dialog's own text colour and no fill; callers preset other
    // colours through SetTextColor and SetBackColor.
    const QColor text = palette().color(QPalette::WindowText);
    FTextColor = toReportColor(text);
    FBackColor = ReportNoFill;
    // Panel1 must exist before showSample runs, because showSample writes into the label's
    // palette.
    showSample();
    TextButton = button(this, "TextButton", QStringLiteral("前景色"));
    BackButton = button(this, "BackButton", QStringLiteral("背景色"));
    auto *side = new QVBoxLayout;
    side->addWidget(TextButton);
    side->addWidget(BackButton);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(Panel1, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    okCancelRow(this, layout, OkButton, CancelButton);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(TextButton, &QPushButton::clicked, this, [this] { QXGuard([this] { chooseColour(true); }); });
    connect(BackButton, &QPushButton::clicked, this, [this] { QXGuard([this] { chooseColour(false); }); });
}

void TColorForm::SetTextColor(TReportColor colour)
{
    // Each setter stores the colour and then repaints the sample, so the stored value and the
    // sample stay in step.
    FTextColor = colour;
    showSample();
}

void TColorForm::SetBackColor(TReportColor colour)
{
    FBackColor = colour;
    showSample();
}

void TColorForm::showSample()
{
    // The label's palette is copied, both colours are swapped in and the whole palette is set
    // back.
    QPalette p = Panel1->palette();
    p.setColor(QPalette::WindowText, QColorFromTColor(FTextColor));
    p.setColor(QPalette::Window, QColorFromTColor(FBackColor));
    Panel1->setPalette(p);
}

void TColorForm::chooseColour(bool text)
{
    // The chooser opens on the colour being changed, either text or background.
    QColorDialog dialog(QColorFromTColor(text ? FTextColor : FBackColor), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    // Any ending other than acceptance leaves both colours as they were.
    if (QXExecDialog(&dialog) != QDialog::Accepted)
        return;
    if (text)
        SetTextColor(toReportColor(dialog.selectedColor()));
    else
        SetBackColor(toReportColor(dialog.selectedColor()));
}

// ---------------------------------------------------------------- split

TVSplitForm::TVSplitForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("VSplitForm"));
    setWindowTitle(QStringLiteral("横向拆分单元格"));
    auto *group = new QGroupBox(QStringLiteral("拆分个数"), this);
    auto *row = new QHBoxLayout(group);
    // The count runs from 2 to 50 and starts at 2, the smallest split allowed.
    VSplitCount = spinBox(group, "VSplitCount", 2, 50, 2);
    row->addWidget(VSplitCount);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    okCancelRow(this, layout, OkButton, CancelButton);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

// ---------------------------------------------------------------- custom paper

TSetPrintPaperForm::TSetPrintPaperForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SetPrintPaperForm"));
    setWindowTitle(QStringLiteral("自定义纸张大小设置窗口"));
    // Both edits start empty; customPaper fills them with the current page size in millimetres
    // before showing the dialog.
    QXEdit1 = digitEdit(this, "QXEdit1", QString(), 7);
    QXEdit2 = digitEdit(this, "QXEdit2", QString(), 7);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("纸张宽度"), this), 0, 0);
    grid->addWidget(QXEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("纸张高度"), this), 1, 0);
    grid->addWidget(QXEdit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("单位:毫米"), this), 2, 1);
    // This dialog builds its own button row instead of using okCancelRow, so neither button is the
    // default and the second one reads 关闭.
    Button_ok = button(this, "Button_ok", QStringLiteral("确定"));
    Button_Close = button(this, "Button_Close", QStringLiteral("关闭"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Button_ok);
    row->addWidget(Button_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(row);
    // Enter moves on to the next control.
    connect(QXEdit1, &QLineEdit::returnPressed, this, [this] { QXEdit2->setFocus(); });
    connect(QXEdit2, &QLineEdit::returnPressed, this, [this] { Button_ok->setFocus(); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { OkClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] {
        // The result is set before closing; QDialog::reject is called directly, skipping the
        // override, which would only set the same value.
        FResult = 2;
        QDialog::reject();
    });
}

void TSetPrintPaperForm::showEvent(QShowEvent *event)
{
    // Focus is set after the base handler runs, so the width edit has it each time the dialog
    // appears.
    QDialog::showEvent(event);
    QXEdit1->setFocus();
}

void TSetPrintPaperForm::reject()
{
    // Esc closes without applying anything.
    FResult = 2;
    QDialog::reject();
}

void TSetPrintPaperForm::OkClick()
{
    // An empty width is refused here; a zero width passes and is stopped later by customPaper.
    if (QXEdit1->text().trimmed().isEmpty()) {
        WarningBoxWnd(this, QStringLiteral("必须输入纸张宽度"));
        QXEdit1->setFocus();
        return;
    }
    if (QXEdit2->text().trimmed().isEmpty()) {
        WarningBoxWnd(this, QStringLiteral("必须输入纸张高度"));
        QXEdit2->setFocus();
        return;
    }
    // Result 1 tells customPaper to read the two edits; any other ending leaves them unread.
    FResult = 1;
    accept();
}

// ---------------------------------------------------------------- designer's report properties

TMarginkForm::TMarginkForm(TReportControl &control, std::function<void()> fitToWindow, QWidget *parent)
    : QDialog(parent)
    , FControl(control)
    , FFitToWindow(std::move(fitToWindow))
{
    setObjectName(QStringLiteral("MarginkForm"));
    setWindowTitle(QStringLiteral("报表属性设置"));
    auto *group = new QGroupBox(QStringLiteral("报表属性设置"), this);
    // The four margin spin boxes and the paper button are made inside the group by
    // AddReportMarginBoxes and handed back together.
    const TReportMarginBoxes boxes = AddReportMarginBoxes(group);
    TopMargin = boxes.Top;
    BottomMargin = boxes.Bottom;
    LeftMargin = boxes.Left;
    RightMargin = boxes.Right;
    SetupButton = boxes.Setup;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    okCancelRow(this, layout, OkButton, CancelButton);
    // Drops the direct link from Cancel to reject that okCancelRow made, so one click runs reject
    // once, through the guarded CancelClick.
    disconnect(CancelButton, nullptr, this, nullptr);
    connect(OkButton, &QPushButton::clicked, this, [this] { QXGuard([this] { OkClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { QXGuard([this] { CancelClick(); }); });
    connect(SetupButton, &QPushButton::clicked, this, [this] { QXGuard([this] { SetupClick(); }); });

    // Fills the margin boxes from the control's current margins.
    ShowReportMargins(boxes, FControl.GetMargin());
    // A snapshot of the paper and page size, so reject can put them back after Setup has changed
    // the control directly.
    FPaperSize = FControl.PaperSize();
    FOrientation = FControl.Orientation();
    FPaperLength = FControl.PaperLength();
    FPaperWidth = FControl.PaperWidth();
    FSavedPageWidth = FControl.SavedPageWidth();
    FSavedPageHeight = FControl.SavedPageHeight();
    // The printer setup starts from the template's paper.
    if (QPrinter *printer = ReportPrinters().Printer()) {
        TReportPageSettings page = FControl.PageSettings();
        ApplyReportPaper(*printer, page);
    }
}

void TMarginkForm::fit()
{
    // An empty function is allowed; in that case no refit happens.
    if (FFitToWindow)
        FFitToWindow();
}

void TMarginkForm::SetupClick()
{
    // Answer 1 runs the custom-paper dialog and 2 the standard page setup; any other answer
    // changes nothing.
    switch (SelectOneOfTwoOnTop(QStringLiteral("设置自定义纸张大小"), QStringLiteral("设置标准纸张大小"),
                                QStringLiteral("设置选择窗口"))) {
    case 1:
        customPaper();
        break;
    case 2:
        standardPaper();
        break;
    default:
        break;
    }
}

void TMarginkForm::customPaper()
{
    TSetPrintPaperForm paper(this);
    // The edits are prefilled with the current page size, converted from pixels to whole
    // millimetres rounded to the nearest.
    paper.QXEdit1->setText(QString::number(std::lround(FControl.SavedPageWidth() / ReportPxPerMmX)));
    paper.QXEdit2->setText(QString::number(std::lround(FControl.SavedPageHeight() / ReportPxPerMmY)));
    QXExecDialog(&paper);
    // Only 确定 (result 1) goes on; 关闭 or Esc keeps the old paper.
    if (paper.Result() != 1)
        return;
    const double w = MoneyTextToFloat(paper.QXEdit1->text());
    const double h = MoneyTextToFloat(paper.QXEdit2->text());
    // MoneyTextToFloat reads the digit strings: 210 and 297 go on, while 0 in either edit stops
    // here before the control changes.
    if (w <= 0 || h <= 0)
        return; // no page of nothing
    // The page takes pixel sizes derived from millimetres: 210 mm wide becomes lround(210 *
    // ReportPxPerMmX) pixels.
    FControl.SetPageSize(static_cast<int>(std::lround(w * ReportPxPerMmX)), static_cast<int>(std::lround(h * ReportPxPerMmY)));
    fit();
    // The paper record takes height, then width, in tenths of a millimetre, e.g. 297 mm becomes
    // 2970; orientation 1 is the value standardPaper gives a page that is not landscape.
    FControl.SetPaper(256, 1, static_cast<int>(std::lround(h * 10)), static_cast<int>(std::lround(w * 10)));
    // The printer is brought in line with the new paper, so a later page setup starts from it.
    if (QPrinter *printer = ReportPrinters().Printer()) {
        TReportPageSettings page = FControl.PageSettings();
        ApplyReportPaper(*printer, page);
    }
}

void TMarginkForm::standardPaper()
{
    // The control then takes its paper from the printer's layout as it stands after the setup
    // dialog.
    ExecReportPageSetup(this);
    if (QPrinter *printer = ReportPrinters().Printer()) {
        const QPageLayout layout = printer->pageLayout();
        const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
        // Landscape maps to 2 and everything else to 1; length is the page height and width the
        // page width, both in tenths of a millimetre, so a portrait A4 gives 2970 and 2100.
        FControl.SetPaper(windowsPaperCode(layout.pageSize()), layout.orientation() == QPageLayout::Landscape ? 2 : 1,
                          static_cast<int>(std::lround(mm.height() * 10)), static_cast<int>(std::lround(mm.width() * 10)));
    }
    // The pixel page size follows the printer, and then the view is refitted to it.
    FControl.UpdatePageSizeFromPrinter();
    fit();
}

void TMarginkForm::OkClick()
{
    // SetMargin takes the values in the order left, top, right, bottom.
    FControl.SetMargin(LeftMargin->value(), TopMargin->value(), RightMargin->value(), BottomMargin->value());
    // Marks the paper as kept, so a CancelClick or reject that may follow does not restore the
    // snapshot.
    FRestored = true;
    accept();
}

void TMarginkForm::CancelClick()
{
    // Goes through the reject override, so the snapshot is restored.
    reject();
}

void TMarginkForm::reject()
{
    // FRestored makes the restore run at most once, even though ExecuteMargink calls CancelClick
    // again after a dialog that was already rejected.
    if (!FRestored) {
        FRestored = true;
        // A template that had a paper gets it back; a new one keeps what was chosen.
        if (FPaperLength != 0) {
            FControl.SetPaper(FPaperSize, FOrientation, FPaperLength, FPaperWidth);
            if (QPrinter *printer = ReportPrinters().Printer()) {
                TReportPageSettings page = FControl.PageSettings();
                ApplyReportPaper(*printer, page);
            }
            // The pixel page size is put back after the printer, and then the view refits to it.
            FControl.SetPageSize(FSavedPageWidth, FSavedPageHeight);
            fit();
        }
    }
    QDialog::reject();
}

int ExecuteMargink(QWidget *designer, TReportControl &control, const std::function<void()> &fitToWindow)
{
    TMarginkForm form(control, fitToWindow, designer);
    if (QXExecDialog(&form) == QDialog::Accepted)
        return 1;
    form.CancelClick(); // the paper goes back however the dialog was left
    return 2;
}
