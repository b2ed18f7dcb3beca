// Exceptions of the system and the guard that every slot runs through, so no exception reaches the event loop.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

/// Base of the system's own errors; the text is shown to the user as it stands.
class EQXException : public std::runtime_error
{
public:
    explicit EQXException(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The silent abort: an operation that already told the user why it stops.
class EQXAbort : public EQXException
{
public:
    EQXAbort();
};

/// A database error with the SQLite result code (extended code where the driver gives it).
class EQXDatabaseError : public EQXException
{
public:
    EQXDatabaseError(const QString &message, int nativeCode, const QString &sql = QString());
    int nativeCode() const { return m_nativeCode; }
    /// The primary result code (the low byte of the extended code).
    int primaryCode() const { return m_nativeCode & 0xff; }
    QString sql() const { return m_sql; }

private:
    int m_nativeCode;
    QString m_sql;
};

/// A text that does not convert to the value asked for ("'2024-13-01' is not a valid date").
class EQXConvertError : public EQXException
{
public:
    using EQXException::EQXException;
};

/// Throws the silent abort.
[[noreturn]] void Abort();

/// Shows an error that escaped a handler; the exception translation replaces the default.
using TQXExceptionTranslator = std::function<void(const std::exception &)>;
void SetExceptionTranslator(TQXExceptionTranslator translator);
void HandleException(const std::exception &e);

/// Runs a handler body; the silent abort stops quietly, every other error goes to the translation.
/// Returns true when the body ran to its end.
bool QXGuard(const std::function<void()> &body) noexcept;

/// Ignores re-entry into a saving or printing handler (double click, nested event loop).
class TQXReentryGuard
{
public:
    explicit TQXReentryGuard(bool &busyFlag);
    ~TQXReentryGuard();
    TQXReentryGuard(const TQXReentryGuard &) = delete;
    TQXReentryGuard &operator=(const TQXReentryGuard &) = delete;
    bool entered() const { return m_entered; }

private:
    bool &m_flag;
    bool m_entered;
};
