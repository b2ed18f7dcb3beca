// The run-time report properties dialog.
#include "ReportMarginFormUnit.h"

#include "QXGuardUnit.h"
#include "ReportPrinterUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TReportMarginBoxes AddReportMarginBoxes(QGroupBox *group)
{
    auto *grid = new QGridLayout(group);
    // Each call puts a caption at (row, column) and its box at (row, column + 1), so a row holds
    // two pairs: Top and Bottom on row 0, Left and Right on row 1.
    const auto spin = [&](const char *name, const QString &caption, int row, int column) {
        auto *box = new QSpinBox(group);
        box->setObjectName(QString::fromLatin1(name));
        // Margins are never negative.
        box->setRange(0, 500);
        grid->addWidget(new QLabel(caption, group), row, column);
        grid->addWidget(box, row, column + 1);
        return box;
    };
    TReportMarginBoxes boxes;
    boxes.Top = spin("TopMargin", QStringLiteral("上边距:"), 0, 0);
    boxes.Bottom = spin("BottomMargin", QStringLiteral("下边距:"), 0, 2);
    boxes.Left = spin("LeftMargin", QStringLiteral("左边距:"), 1, 0);
    boxes.Right = spin("RightMargin", QStringLiteral("右边距:"), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("打印纸:"), group), 2, 0);
    boxes.Setup = new QPushButton(QStringLiteral("Setup"), group);
    boxes.Setup->setObjectName(QStringLiteral("SetupButton"));
    // Not auto-default, so giving it focus does not make it the button that Enter presses; Enter
    // stays with 确定, which the form makes the default.
    boxes.Setup->setAutoDefault(false);
    grid->addWidget(boxes.Setup, 2, 1);
    // The unit caption spans columns 2 and 3, under the right-hand pair of boxes.
    grid->addWidget(new QLabel(QStringLiteral("单位:毫米"), group), 2, 2, 1, 2);
    return boxes;
}

// Each box takes the field of the same name as it stands; the boxes range from 0 to 500, so a
// value outside that range is shown clamped.
void ShowReportMargins(const TReportMarginBoxes &boxes, const TReportRect &margins)
{
    boxes.Left->setValue(margins.Left);
    boxes.Top->setValue(margins.Top);
    boxes.Right->setValue(margins.Right);
    boxes.Bottom->setValue(margins.Bottom);
}

TMarginForm::TMarginForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TMarginForm"));
    setWindowTitle(QStringLiteral("报表属性设置"));
    createControls();
}

void TMarginForm::createControls()
{
    auto *group = new QGroupBox(QStringLiteral("输入参数"), this);
    // The group's boxes and button become the form's public fields; the group is parented to the
    // form, so the form owns them all.
    const TReportMarginBoxes boxes = AddReportMarginBoxes(group);
    TopMargin = boxes.Top;
    BottomMargin = boxes.Bottom;
    LeftMargin = boxes.Left;
    RightMargin = boxes.Right;
    SetupButton = boxes.Setup;

    OkButton = new QPushButton(QStringLiteral("确定"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Each click reaches its handler through QXGuard, as the preview's toolbar buttons do.
    connect(SetupButton, &QPushButton::clicked, this, [this] { QXGuard([this] { SetupClick(); }); });
    connect(OkButton, &QPushButton::clicked, this, [this] { QXGuard([this] { OkClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { QXGuard([this] { CancelClick(); }); });
}

bool TMarginForm::LoadFile(const QString &fileName)
{
    // The name and a zero result are set before loading, so after a failed load Result() is 0 and
    // FileName() is the path that was tried.
    FFileName = fileName;
    FResult = 0;
    if (!ReportControl1.LoadFromFile(fileName))
        return false;
    // The initialiser follows the field order of TReportMarginBoxes: Top, Bottom, Left, Right,
    // Setup.
    ShowReportMargins({TopMargin, BottomMargin, LeftMargin, RightMargin, SetupButton}, ReportControl1.GetMargin());
    // The printer setup starts from the template's paper.
    if (QPrinter *printer = ReportPrinters().Printer()) {
        TReportPageSettings page = ReportControl1.PageSettings();
        ApplyReportPaper(*printer, page);
    }
    return true;
}

void TMarginForm::SetupClick()
{
    // A confirmed setup sets 1 although nothing is saved; 取消 resets it to 0, but closing with
    // Escape goes straight to reject() and keeps it.
    FResult = ExecReportPageSetup(this) ? 1 : 0;
}

void TMarginForm::OkClick()
{
    // A printer without a page of its own (a PDF printer whose paper nobody chose) takes the template's
    // paper as set up: the template's page stays.
    if (ReportPrinterPage())
        ReportControl1.UpdatePageSizeFromPrinter();
    // SetMargin takes left, top, right, bottom, which is not the order the boxes are declared in.
    ReportControl1.SetMargin(LeftMargin->value(), TopMargin->value(), RightMargin->value(), BottomMargin->value());
    ReportControl1.SaveToFile(FFileName);
    ReportControl1.ResetContent();
    FResult = 1;
    accept();
}

void TMarginForm::CancelClick()
{
    FResult = 0;
    reject();
}

std::unique_ptr<TMarginForm> ExecuteMargin(QWidget *owner, const QString &fileName)
{
    // The form is parented to the owner. When null is returned, the unique_ptr deletes the form on
    // the way out.
    auto form = std::make_unique<TMarginForm>(owner);
    try {
        if (!form->LoadFile(fileName))
            return nullptr;
    } catch (const std::exception &e) {
        HandleException(e);
        return nullptr;
    }
    return form;
}
