// The date picker.
#include "DateFormUnit.h"

#include "QXClockUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFieldUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXGuardUnit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

// Steps by months. An invalid date, such as a null QDate, comes back unchanged, so SetCalendarDate
// ignores it and the calendar stays where it is. For example, 2024-01-31 plus one month gives
// 2024-02-29.
QDate DateFormStepMonths(const QDate &date, int months)
{
    // QDate::addMonths already takes the last day of a shorter month.
    return date.isValid() ? date.addMonths(months) : date;
}

// Steps by years and returns an invalid date unchanged, in the same way as the month step. For
// example, 2024-02-29 minus one year gives 2023-02-28 through QDate::addYears.
QDate DateFormStepYears(const QDate &date, int years)
{
    return date.isValid() ? date.addYears(years) : date;
}

TDateForm::TDateForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DateForm"));
    setWindowTitle(QStringLiteral("日期选择窗口"));
    setFont(QXSongFont());
    // The controls must exist before SetCalendarDate runs, because it reads Calendar and, through
    // CalendarChange, writes TitleLabel.
    createControls();
    setFixedSize(315, 197);
    SetCalendarDate(TQXClock::today());
    // Sends key presses to FormKeyDown, which turns F3 and F4 into clicks on the two buttons.
    new TQXKeyPreview(this, [this](QKeyEvent *k) { return FormKeyDown(k); });
}

void TDateForm::createControls()
{
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setGeometry(90, 9, 136, 13);
    TitleLabel->setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setBold(true);
    TitleLabel->setFont(bold);

    // Builds a flat 20x20 button in the top row at the given x. NoFocus means a click on a step
    // button does not take the keyboard focus away from the calendar or the default button.
    auto step = [this](const char *name, int left, QStyle::StandardPixmap glyph, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 6, 20, 20);
        b->setIcon(style()->standardIcon(glyph));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SpeedButton1 = step("SpeedButton1", 9, QStyle::SP_MediaSeekBackward, QStringLiteral("上一年"));
    SpeedButton2 = step("SpeedButton2", 29, QStyle::SP_MediaSeekForward, QStringLiteral("下一年"));
    PrevMonthBtn = step("PrevMonthBtn", 263, QStyle::SP_ArrowLeft, QStringLiteral("上一月"));
    NextMonthBtn = step("NextMonthBtn", 283, QStyle::SP_ArrowRight, QStringLiteral("下一月"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TDateForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TDateForm::SpeedButton2Click);
    connect(PrevMonthBtn, &QToolButton::clicked, this, &TDateForm::PrevMonthBtnClick);
    connect(NextMonthBtn, &QToolButton::clicked, this, &TDateForm::NextMonthBtnClick);

    // The calendar's own navigation bar is hidden, because the four step buttons and TitleLabel
    // take its place.
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setGeometry(8, 28, 297, 128);
    Calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setNavigationBarVisible(false);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setGridVisible(true);
    Calendar->setStyleSheet(QStringLiteral("QTableView { background-color: white; }"));
    // Keeps the shown page and the title in step whenever the user picks another day.
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TDateForm::CalendarChange);
    // A double click (or Enter) on a day confirms it.
    connect(Calendar, &QCalendarWidget::activated, this, [this](const QDate &) { button_ok->click(); });

    // As the default button, OK is pressed by Enter. The close button has autoDefault off, so it
    // never becomes the default.
    button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    button_ok->setObjectName(QStringLiteral("button_ok"));
    button_ok->setGeometry(85, 165, 75, 25);
    button_ok->setDefault(true);
    button_ok->setCursor(Qt::PointingHandCursor);
    connect(button_ok, &QPushButton::clicked, this, &TDateForm::button_okClick);

    button_close = new QPushButton(QStringLiteral("关闭[F4]"), this);
    button_close->setObjectName(QStringLiteral("button_close"));
    button_close->setGeometry(168, 165, 73, 25);
    button_close->setAutoDefault(false);
    button_close->setCursor(Qt::PointingHandCursor);
    connect(button_close, &QPushButton::clicked, this, &TDateForm::button_closeClick);
}

QDate TDateForm::CalendarDate() const
{
    return Calendar->selectedDate();
}

// An invalid date is ignored, so a failed step or a bad start text keeps the current selection.
// CalendarChange is called directly so the title is set even when the date is already selected and
// no selectionChanged arrives.
void TDateForm::SetCalendarDate(const QDate &date)
{
    if (!date.isValid())
        return;
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
    CalendarChange();
}

void TDateForm::SpeedButton1Click()
{
    // Every step button starts from the selected date, not from the page shown.
    QXGuard([this] { SetCalendarDate(DateFormStepYears(CalendarDate(), -1)); });
}

void TDateForm::SpeedButton2Click()
{
    QXGuard([this] { SetCalendarDate(DateFormStepYears(CalendarDate(), 1)); });
}

void TDateForm::PrevMonthBtnClick()
{
    QXGuard([this] { SetCalendarDate(DateFormStepMonths(CalendarDate(), -1)); });
}

void TDateForm::NextMonthBtnClick()
{
    QXGuard([this] { SetCalendarDate(DateFormStepMonths(CalendarDate(), 1)); });
}

// Runs after selectionChanged, SetCalendarDate and showEvent. It turns the page only when the
// selected month is not the one shown. For example, picking 2024-03-05 while February is shown
// moves the page to March.
void TDateForm::CalendarChange()
{
    QXGuard([this] {
        const QDate d = CalendarDate();
        if (d.year() != Calendar->yearShown() || d.month() != Calendar->monthShown())
            Calendar->setCurrentPage(d.year(), d.month());
        TitleLabel->setText(d.toString(QStringLiteral("yyyy-MM-dd")));
    });
}

void TDateForm::button_okClick()
{
    // Accepted is the only result from which SelectDate returns a date.
    QXGuard([this] { done(QDialog::Accepted); });
}

void TDateForm::button_closeClick()
{
    QXGuard([this] { done(QDialog::Rejected); });
}

void TDateForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Refreshes the page and the title as the window appears.
    CalendarChange();
}

bool TDateForm::FormKeyDown(QKeyEvent *key)
{
    // Both keys click the buttons, so the same guarded slots run as for a mouse click. Other keys
    // return false.
    switch (key->key()) {
    case Qt::Key_F3:
        button_ok->click();
        return true;
    case Qt::Key_F4:
        button_close->click();
        return true;
    default:
        return false;
    }
}

QString SelectDate(const QString &dateText, const QString &defaultDate)
{
    TDateForm picker;
    picker.setWindowTitle(QStringLiteral("日期选择窗口"));
    // A blank dateText falls back to defaultDate, and only the first 10 characters are parsed. For
    // example, "2024-05-06 12:30:00" becomes "2024-05-06". Text that does not parse leaves the
    // picker at today, set by the constructor.
    const QString start = (dateText.trimmed().isEmpty() ? defaultDate : dateText).trimmed().left(10);
    const QDate date = QDate::fromString(start, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        picker.SetCalendarDate(date);
    // Any result other than Accepted, including closing the window, gives an empty string.
    if (QXExecDialog(&picker) != QDialog::Accepted)
        return QString();
    return picker.CalendarDate().toString(QStringLiteral("yyyy-MM-dd"));
}

bool PickDateIntoField(TQXField *field, const QString &editorText, bool force)
{
    // Without force, an editor that already holds text is left alone, and no picker opens.
    if (!force && !editorText.trimmed().isEmpty())
        return false;
    // WorkDate is the start date when the editor is blank.
    const QString date = SelectDate(editorText, WorkDate);
    // True means the picker was closed without a date, and the field is not touched.
    if (date.isEmpty())
        return true;
    // The chosen date is written as "yyyy-MM-dd" text.
    field->SetAsString(date);
    return false;
}
