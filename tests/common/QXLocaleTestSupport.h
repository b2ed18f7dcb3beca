// Locales for tests: the C library's locale of this process set to a given one, and a fixed locale for the
// programs that tests start to read what the program wrote.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

/// The C library's locale `name` (as "ps_AF.UTF-8") in this process for as long as this lives: the machine's where
/// it has one, else made by localedef from the system's locale sources (Debian's package locales) into a private
/// folder. isValid() is false, with error(), when it can be had neither way: the test then fails, never skips.
/// The process's locale and the environment before come back at the end.
class TQXCLocale
{
public:
    explicit TQXCLocale(const QByteArray &name);
    ~TQXCLocale();
    TQXCLocale(const TQXCLocale &) = delete;
    TQXCLocale &operator=(const TQXCLocale &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }

    /// Makes it the machine's locale as the environment tells it (LC_ALL, and LOCPATH for a private one), for what
    /// reads the locale from there (setlocale(LC_ALL, "")).
    void putInEnvironment();

private:
    QByteArray m_name;
    QByteArray m_folder; // the private folder holding it; empty for the machine's
    QByteArray m_before;
    QByteArray m_oldLcAll;
    QByteArray m_oldLocPath;
    bool m_hadLcAll = false;
    bool m_hadLocPath = false;
    bool m_environment = false;
    bool m_valid = false;
    QString m_error;
};

/// The environment for a program that a test starts to read back what the program wrote (a spreadsheet, a PDF, a
/// workbook reader, xdotool): the machine's, in the C.UTF-8 locale, so that its numbers and texts read the same
/// under any machine locale.
QProcessEnvironment QXFixedLocaleEnvironment();

/// The rows of a data-driven test for machine locales whose decimal point is not C's: columns "locale" (as
/// "ps_AF.UTF-8") and "decimalPoint" (the bytes localeconv() gives under it). One of two bytes, one a comma.
void QXAddForeignNumericLocaleRows();
