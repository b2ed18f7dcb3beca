// The run-time report properties (TMarginForm, "报表属性设置"): the margins of a template file and the
// printer's paper, opened from the run-time preview's "打印设置".
#pragma once

#include "ReportControlUnit.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QPushButton;
class QSpinBox;

/// The four margin boxes (millimetres, never negative) and the "Setup" button beside "打印纸:" that
/// both report-properties dialogs show in their group.
struct TReportMarginBoxes
{
    QSpinBox *Top = nullptr;
    QSpinBox *Bottom = nullptr;
    QSpinBox *Left = nullptr;
    QSpinBox *Right = nullptr;
    QPushButton *Setup = nullptr;
};
TReportMarginBoxes AddReportMarginBoxes(QGroupBox *group);
/// Shows millimetre margins (left, top, right, bottom) in the boxes.
void ShowReportMargins(const TReportMarginBoxes &boxes, const TReportRect &margins);

class TMarginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMarginForm(QWidget *parent = nullptr);

    /// 1 after 确定 (the template was saved) or after a confirmed printer setup; 0 otherwise.
    int Result() const { return FResult; }
    QString FileName() const { return FFileName; }
    /// Loads the template, shows its margins and sets the printer's paper from it; false (after the
    /// model's "格式不正确") when the file is not a template.
    bool LoadFile(const QString &fileName);
    const TReportControl &Template() const { return ReportControl1; }

    void SetupClick();
    void OkClick();
    void CancelClick();

    QSpinBox *TopMargin = nullptr;
    QSpinBox *BottomMargin = nullptr;
    QSpinBox *LeftMargin = nullptr;
    QSpinBox *RightMargin = nullptr;
    QPushButton *SetupButton = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void createControls();

    /// The invisible table the template is loaded into.
    TReportControl ReportControl1;
    QString FFileName;
    int FResult = 0;
};

/// The dialog loaded with the file, not yet shown; none when the file cannot be loaded.
std::unique_ptr<TMarginForm> ExecuteMargin(QWidget *owner, const QString &fileName);
