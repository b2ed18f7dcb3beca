// The program's locale: Chinese (China), whatever the machine's, so that Qt's own dialogs (the file dialog's dates,
// sizes and type names) read as the rest of the program. The texts the program formats itself (money, dates in
// its own formats) never depend on it, nor on the C library's locale.
#pragma once

#include <QByteArray>

/// Qt reads the machine's locale from the environment once, while the application object is made. Create this
/// before it and call Apply() right after; the environment is given back either way.
class TQXChineseLocale
{
public:
    TQXChineseLocale();
    ~TQXChineseLocale();
    TQXChineseLocale(const TQXChineseLocale &) = delete;
    TQXChineseLocale &operator=(const TQXChineseLocale &) = delete;

    /// Fixes Qt's reading of the machine's locale as Chinese (China), gives the environment and the C library's
    /// locale back (programs started from here see the machine's) but for KeepCNumberLocale(), then
    /// UseChineseDefaultLocale().
    void Apply();

private:
    void restoreEnvironment();

    QByteArray m_oldValue;
    bool m_hadValue = false;
    bool m_restored = false;
};

/// The C library's numbers in the "C" locale whatever the machine's, so that no printf or strtod in this process
/// (ours or a library's) writes or reads a comma or a two-byte point. The application object sets the machine's
/// locale when it is made: call this after it.
void KeepCNumberLocale();

/// The default locale Chinese (China), and the few texts of Qt's own dialogs that its Chinese catalogue lacks.
/// Needs the application object; once is enough, more is harmless.
void UseChineseDefaultLocale();
