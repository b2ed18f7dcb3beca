// Posting of the window notices.
#include "QXFormMessageUnit.h"

#include <QCoreApplication>
#include <QPointer>

// A function-local static is created on the first call and shared by every caller for the rest of
// the process.
TQXFormMessages &QXFormMessages()
{
    static TQXFormMessages hub;
    return hub;
}

void PostFormMessage(TQXFormMessage message, QWidget *window)
{
    TQXFormMessages *hub = &QXFormMessages();
    // Queued, so the lambda runs later in the hub's event loop; the window pointer is only copied
    // into the signal, never used.
    QMetaObject::invokeMethod(
        hub,
        [hub, message, window] {
            switch (message) {
            case TQXFormMessage::Hide: emit hub->HideFormMessage(window); break;
            case TQXFormMessage::Show: emit hub->ShowFormMessage(window); break;
            case TQXFormMessage::Close: emit hub->CloseFormMessage(window); break;
            }
        },
        Qt::QueuedConnection);
}

// Emitted directly, so connected listeners run before this returns.
void NotifyTermsChanged()
{
    emit QXFormMessages().TermsChanged();
}

void NotifyCompanyNameChanged()
{
    emit QXFormMessages().CompanyNameChanged();
}
