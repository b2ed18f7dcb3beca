// The template designer's small dialogs: new table, borders, diagonals, colours, split, the designer's
// report properties (margins, standard or custom paper) and the custom-paper size.
#pragma once

#include "ReportCellUnit.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TReportControl;

/// "请输入表格的行列的数目": rows and columns of a new table.
class TfrmNewTable : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewTable(QWidget *parent = nullptr);
    int Rows() const;
    int Columns() const;

    QLineEdit *Edit1 = nullptr; // rows
    QLineEdit *Edit2 = nullptr; // columns
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void OkClick();
};

/// "边框线": the four borders of the selected cells and their widths.
class TBorderForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBorderForm(QWidget *parent = nullptr);
    /// Presets the boxes and widths from a cell.
    void SetFromCell(const TReportCell &cell);

    QCheckBox *LeftLine = nullptr;
    QCheckBox *TopLine = nullptr;
    QCheckBox *RightLine = nullptr;
    QCheckBox *BottomLine = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QSpinBox *SpinEdit3 = nullptr;
    QSpinBox *SpinEdit4 = nullptr;
    QPushButton *AllButton = nullptr;
    QPushButton *NoneButton = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
};

/// "斜线设置": the diagonals, all unticked when it opens.
class TDiagonalForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDiagonalForm(QWidget *parent = nullptr);
    /// The ticked strokes as the cell's diagonal bits.
    int Bits() const;

    QCheckBox *LeftDiagonal1 = nullptr;
    QCheckBox *LeftDiagonal2 = nullptr;
    QCheckBox *LeftDiagonal3 = nullptr;
    QCheckBox *RightDiagonal1 = nullptr;
    QCheckBox *RightDiagonal2 = nullptr;
    QCheckBox *RightDiagonal3 = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
};

/// "颜色设置": a sample whose text and background colours the user chooses.
class TColorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TColorForm(QWidget *parent = nullptr);
    TReportColor TextColor() const { return FTextColor; }
    TReportColor BackColor() const { return FBackColor; }
    void SetTextColor(TReportColor colour);
    void SetBackColor(TReportColor colour);

    QLabel *Panel1 = nullptr;
    QPushButton *TextButton = nullptr;
    QPushButton *BackButton = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void chooseColour(bool text);
    void showSample();
    TReportColor FTextColor = 0;
    TReportColor FBackColor = ReportNoFill;
};

/// "横向拆分单元格": into how many pieces the cell is split.
class TVSplitForm : public QDialog
{
    Q_OBJECT
public:
    explicit TVSplitForm(QWidget *parent = nullptr);
    QSpinBox *VSplitCount = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
};

/// "自定义纸张大小设置窗口": a paper size in millimetres.
class TSetPrintPaperForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSetPrintPaperForm(QWidget *parent = nullptr);
    /// 1 after 确定, 2 after 关闭 or Esc.
    int Result() const { return FResult; }

    QLineEdit *QXEdit1 = nullptr; // width
    QLineEdit *QXEdit2 = nullptr; // height
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void OkClick();
    int FResult = 2;
};

/// "报表属性设置" of the designer: the sheet's margins and its paper.
class TMarginkForm : public QDialog
{
    Q_OBJECT
public:
    /// fitToWindow is the designer's zoom fit, run after the page size changed.
    TMarginkForm(TReportControl &control, std::function<void()> fitToWindow, QWidget *parent = nullptr);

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

protected:
    void reject() override;

private:
    void customPaper();
    void standardPaper();
    void fit();

    TReportControl &FControl;
    std::function<void()> FFitToWindow;
    int FPaperSize = 0;
    int FOrientation = 0;
    int FPaperLength = 0;
    int FPaperWidth = 0;
    int FSavedPageWidth = 0;
    int FSavedPageHeight = 0;
    bool FRestored = false;
};

/// The designer's report properties on the control: 1 after OK (margins set), 2 otherwise.
int ExecuteMargink(QWidget *designer, TReportControl &control, const std::function<void()> &fitToWindow);
