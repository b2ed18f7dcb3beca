// The run-time preview (TPreviewForm): the engine's pages one at a time on a report control in print
// mode, with paging, zoom, best fit, printing and the report properties; and the engine's small
// progress window (TREPmessform).
#pragma once

#include "ReportControlUnit.h"

#include <QDialog>
#include <QWidget>
#include <vector>

class QLabel;
class QScrollArea;
class QToolButton;
class TReportPageStore;
class TReportRunTime;

/// The page on screen: the cell-table model painted at its zoom, as printed when PrintMode is set.
/// It takes no mouse input. The preview uses nothing of it but the model's interface and QWidget's,
/// so the designer's editing control can take its place.
class TReportPreviewControl : public QWidget, public TReportControl
{
    Q_OBJECT
public:
    explicit TReportPreviewControl(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void InvalidatePageRect(const TReportRect &rect) override;
    void InvalidateAll() override;
    void ControlSizeChanged() override;
    QWidget *MessageOwner() const override;
};

class TPreviewForm : public QDialog
{
    Q_OBJECT
public:
    TPreviewForm(TReportRunTime *engine, QWidget *parent = nullptr);

    /// Print mode of the report control (1: as printed).
    void SetReportFlag(int flag);
    /// Takes the pages (not owned), shows page 1 and runs the window modally.
    int ShowPages(const TReportPageStore *pages);
    /// Replaces the pages after a rebuild; ShowPage follows.
    void ReplacePages(const TReportPageStore *pages);
    void ShowPage();

    int CurrentPage() const { return FCurrentPage; }
    int PageCount() const { return FPageCount; }
    /// The remembered zoom in percent.
    int Scale() const { return FScale; }
    TReportPreviewControl *ReportControl() const { return ReportControl1; }
    /// The status panel's text ("第1／3页").
    QString StatusText() const;

    void FirstPageClick();
    void PriorPageClick();
    void NextPageClick();
    void LastPageClick();
    void ZoomInClick();
    void ZoomOutClick();
    /// The largest zoom (at most 100) at which the whole page fits the window.
    void BestFitClick();
    void SetupClick();
    void AbortClick();
    void PrintClick();

    QToolButton *ButtonFirst = nullptr;
    QToolButton *ButtonPrior = nullptr;
    QToolButton *ButtonNext = nullptr;
    QToolButton *ButtonLast = nullptr;
    QToolButton *ButtonZoomIn = nullptr;
    QToolButton *ButtonZoomOut = nullptr;
    QToolButton *ButtonFit = nullptr;
    QToolButton *ButtonSetup = nullptr;
    QToolButton *ButtonAbort = nullptr;
    QToolButton *ButtonPrint = nullptr;
    QToolButton *ButtonClose = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void applyScale(int percent);
    void centre();

    TReportRunTime *FEngine = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *FPageHolder = nullptr;
    TReportPreviewControl *ReportControl1 = nullptr;
    QLabel *FStatusPanel = nullptr;
    const TReportPageStore *FPages = nullptr;
    int FCurrentPage = 1;
    int FPageCount = 1;
    int FScale = 75;
    bool FPrinting = false;
};

/// "正在处理：第 n 页": shown while the engine saves pages.
class TREPmessform : public QDialog
{
    Q_OBJECT
public:
    explicit TREPmessform(QWidget *parent = nullptr);
    /// Shows the page being saved.
    void SetPage(int page);
    QString PageText() const;

private:
    QLabel *FPageLabel = nullptr;
};
