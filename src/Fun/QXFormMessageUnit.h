// The three notices by which a window opened from the main window reports being minimised, shown
// and closed. They are posted (queued): the main window handles them after the window's own handler
// has returned to the event loop, in the order they were posted.
#pragma once

#include <QObject>

class QWidget;

enum class TQXFormMessage { Hide, Show, Close };

/// The one receiver of the notices; the window manager of the main window listens here.
class TQXFormMessages : public QObject
{
    Q_OBJECT
signals:
    void HideFormMessage(QWidget *window);
    void ShowFormMessage(QWidget *window);
    void CloseFormMessage(QWidget *window);
    /// The category or item term was renamed (MoneyTypeTitle, MoneyItemTitle and their window captions hold
    /// the new wording): the main window renames its entries at once.
    void TermsChanged();
    /// The organisation's name was saved (CompanyName holds it): the main window's caption follows at once.
    void CompanyNameChanged();
};

TQXFormMessages &QXFormMessages();

/// Posts a notice about the window. The pointer only identifies the window: it is never dereferenced
/// by the receiver, so the window may be gone when the notice arrives.
void PostFormMessage(TQXFormMessage message, QWidget *window);
/// Tells the listeners at once that a term was renamed.
void NotifyTermsChanged();
/// Tells the listeners at once that the organisation was renamed.
void NotifyCompanyNameChanged();
