// Exceptions of the system and the slot guard.
#include "QXGuardUnit.h"

#include "QXFun.h"

// Keeps the text twice: std::runtime_error holds the UTF-8 bytes for what(), and m_message keeps
// the QString that message() returns.
EQXException::EQXException(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

EQXAbort::EQXAbort() : EQXException(QString()) {}

EQXDatabaseError::EQXDatabaseError(const QString &message, int nativeCode, const QString &sql)
    : EQXException(message), m_nativeCode(nativeCode), m_sql(sql)
{
}

void Abort()
{
    throw EQXAbort();
}

namespace {
TQXExceptionTranslator &translator()
{
    static TQXExceptionTranslator t;
    return t;
}
}

void SetExceptionTranslator(TQXExceptionTranslator t)
{
    translator() = std::move(t);
}

void HandleException(const std::exception &e)
{
    try {
        // The translator, when set, replaces the error box entirely; an exception from it or from
        // ErrorBox is swallowed below.
        if (translator()) {
            translator()(e);
            return;
        }
        if (const auto *qx = dynamic_cast<const EQXException *>(&e))
            ErrorBox(qx->message());
        else
            ErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // A failing report must not take the event loop down with it.
    }
}

bool QXGuard(const std::function<void()> &body) noexcept
{
    // EQXAbort derives from std::exception, so its catch has to come first to stay silent.
    try {
        body();
        return true;
    } catch (const EQXAbort &) {
    } catch (const std::exception &e) {
        HandleException(e);
    } catch (...) {
        // Anything that is not a std::exception reaches the translator as a generic runtime_error.
        HandleException(std::runtime_error("unknown error"));
    }
    return false;
}

// m_entered is true only when the flag was clear, so a nested guard leaves the outer guard's flag
// set on exit.
TQXReentryGuard::TQXReentryGuard(bool &busyFlag) : m_flag(busyFlag), m_entered(!busyFlag)
{
    if (m_entered)
        m_flag = true;
}

TQXReentryGuard::~TQXReentryGuard()
{
    if (m_entered)
        m_flag = false;
}
