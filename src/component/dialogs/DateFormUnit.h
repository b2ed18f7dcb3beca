// The date picker: a month calendar with year and month steps; the chosen date also shows in the title.
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

/// One month back or forward (months < 0 or > 0) keeping the day, or the new month's last day.
QDate DateFormStepMonths(const QDate &date, int months);
/// One year back or forward; 29 February becomes 28 February in a year without it.
QDate DateFormStepYears(const QDate &date, int years);

/// The modal date picker of the record editors: starts at the date of dateText (a time part cut off; a text that is
/// no date leaves the picker at today), or at defaultDate when dateText is empty. OK returns "yyyy-mm-dd";
/// closing returns ''.
QString SelectDate(const QString &dateText, const QString &defaultDate);

class TQXField;
/// The date editors of the record windows: SelectDate over the editor's text (the working date when it is empty:
/// a typed text may not be in the field yet), the choice written into the field; without force only over an empty
/// editor. True when the picker closed without a date, so that the focus stays in the editor.
bool PickDateIntoField(TQXField *field, const QString &editorText, bool force);

class TDateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDateForm(QWidget *parent = nullptr);

    QLabel *TitleLabel = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *PrevMonthBtn = nullptr;
    QToolButton *NextMonthBtn = nullptr;
    QCalendarWidget *Calendar = nullptr;
    QPushButton *button_ok = nullptr;
    QPushButton *button_close = nullptr;

    QDate CalendarDate() const;
    void SetCalendarDate(const QDate &date);

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void PrevMonthBtnClick();
    void NextMonthBtnClick();
    void CalendarChange();
    void button_okClick();
    void button_closeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    bool FormKeyDown(QKeyEvent *key);
};
