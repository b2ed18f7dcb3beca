// Text, date, folder and focus helpers that the windows of every subsystem call. They keep no state.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class QComboBox;
class QSqlQuery;
class QWidget;

/// The folder an alias names ('' when the alias is not set).
QString GetAliasPath(const QString &aliasName);
/// The temporary folder, with a trailing "/".
QString GetTempDirectory();
/// True when Path names an existing folder.
bool IsDirectory(const QString &path);
/// The folder part of a "/" path with its trailing "/"; '' for a path without "/" or ending with "/".
QString ExtractPathFolder(const QString &path);
/// Item Index of a delimited text, counted from 1 after the first delimiter; -1 is the text after the last
/// delimiter (all of Text without one); 0, other negatives and indexes past the end give ''.
QString GetDelimitedItem(const QString &text, const QString &delimiter, int index);

/// True when GBK byte Position (from 1) of the text begins a double-byte character (widths: ASCII 1,
/// every other character 2).
bool IsLeadByteAt(const QString &text, int position);
/// The same for raw GBK bytes: lead bytes 0x81-0xFE are paired with the byte after them.
bool IsLeadByteAt(const QByteArray &gbk, int position);
/// Inserts CR LF line breaks every Width + 1 GBK bytes counting the inserted breaks (first line Width + 1
/// bytes, later lines Width - 1); a double-byte character that would be split moves to the next line.
/// A Width below 2 leaves the text unchanged (the breaks alone would fill every line).
QString WrapTextLines(const QString &text, int width);
/// Text right-aligned in Count characters, padded with at most nine zeros; a longer text loses its head.
QString PadZeros(const QString &text, int count);

inline int IntMax(int a, int b) { return a > b ? a : b; }
inline int IntMin(int a, int b) { return a < b ? a : b; }

/// The short date format of the whole system.
inline const QString QXDateFormat = QStringLiteral("yyyy-MM-dd");
/// Reads a date as the old short-date conversion did: year-month-day separated by "-", blanks allowed
/// around the numbers, 1-2 digit month and day ("2000-9-18"), a two-digit year in the window of 70 years
/// before the current one, month-day alone for the current year. False for anything else or no such day.
bool TryTextToDate(const QString &text, QDate *date);
/// The date of TryTextToDate; an invalid QDate when the text is not a date.
QDate TextToDate(const QString &text);
/// "yyyy-mm-dd".
QString DateToText(const QDate &date);
/// Checks a typed date: '' is false without a message; anything that is not a date, or not written with
/// exactly ten characters, warns with the field's caption and is false.
bool CheckDateText(const QString &dateText, const QString &caption);

/// Replaces the items with column FieldName of every row of the query, walking from its first row.
void FillComboBoxItems(QComboBox *comboBox, QSqlQuery &query, const QString &fieldName);

/// Deletes a folder with everything in it. Refuses an empty, relative or root path, the home folder and a
/// path that is a link; links inside are removed, never followed. True when the folder is gone.
bool DeleteFolder(const QString &path);
/// Copies the folder Source to Dest (made with its parents; an existing folder Dest receives a copy named
/// like Source). Refuses empty, relative and root paths and a target inside Source; links are not followed
/// and not copied (the result is then false); copies carry no execute permission. True when all was copied.
bool CopyFolder(const QString &source, const QString &dest);
/// Deletes the old engine's scratch tables (VERIFY.DB, Rebuild.DB, Backup.Db, KEYVIOL.DB, PROBLEM.DB in any
/// letter case) from a folder, and nothing else; failures are ignored. Returns how many were deleted.
int DeleteFolderTables(const QString &folder);

/// Brings the window forward and gives it the keyboard focus; returns the widget that had the focus.
/// Does nothing on the offscreen and minimal platforms (tests).
QWidget *ForceWindowFocus(QWidget *wnd);
