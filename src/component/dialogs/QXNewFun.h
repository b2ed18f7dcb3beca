// Free functions many windows share: the sort-order chooser, the one-of-two choosers, the "registry"
// values (QSettings of organisation QXSOFTWARE), the input-method pass over a form and the backup folder.
#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QWidget;
class TQXNDBGrid;
class TQXQuery;

/// Registry value names.
inline const QString QXCheageImes = QStringLiteral("QXCheageImes");
inline const QString QXCheageColor = QStringLiteral("QXCheageColor");
inline const QString QXChargeData = QStringLiteral("QXChargeData");

/// The radio item offered for a sort key: "按" + caption + "排序".
QString SortOrderItem(const QString &caption);
/// " ORDER BY [table.]column" for the 1-based choice among the offered columns; '' when the choice
/// has no offered column or a name is not a plain identifier (optionally qualified by one alias).
QString SortOrderClause(const QStringList &fields, int choice, const QString &tableName);
/// Lets the user choose a sort key (the first 12 captions) and returns its ORDER BY clause with a
/// leading blank; '' when closed or when there are no captions.
QString SelectSortOrder(const QStringList &captions, const QStringList &fields, const QString &tableName,
                        const QString &title);

/// Lets the user choose one of the sort keys (the first 12 captions); the 1-based choice, 0 when closed or when
/// there are no captions.
int SelectSortChoice(const QStringList &captions, const QString &title);

/// One option of two in the radio-choice window; 1 or 2, 0 when closed. Default (1-based) is preselected.
int SelectOneOfTwo(int defaultChoice, const QString &choice1, const QString &choice2, const QString &title);
/// The same in the stay-on-top window without system menu; the first option is preselected.
int SelectOneOfTwoOnTop(const QString &choice1, const QString &choice2, const QString &title);

/// Writes a string value; a store that cannot be opened shows "注册表打开错误".
void WriteRegString(const QString &name, const QString &value);
/// As WriteRegString: callers pass an integer already turned into decimal text.
void WriteRegInteger(const QString &name, const QString &value);
/// The value's text; '' when absent or when the store cannot be opened.
QString ReadRegString(const QString &name);
/// The value's text only when it reads as an integer; '' otherwise.
QString ReadRegInteger(const QString &name);
/// True when the text reads as a 32-bit integer the old way: leading blanks, a sign, decimal digits
/// or hexadecimal after '$' or "0x".
bool IsIntegerText(const QString &text);

/// Property names through which controls take part in ApplyImeName.
inline const char *const QXTagProperty = "Tag";
inline const char *const QXImeNameProperty = "ImeName";
inline const char *const QXEditTypeProperty = "EditType";
/// Gives the input controls of a form their input-method name: grids none, typed edits only for
/// text, memos, lookups and find dialogs always; a control with Tag 100 and other classes keep theirs.
void ApplyImeName(QObject *form, const QString &imeName);

/// The backup folder stored under the value name, confirmed or asked for; '' when none is obtained.
QString GetBackupFolder(const QString &valueName, bool confirm);
/// The folder part of a path when it exists, ending in one separator; with allowChoose the user may
/// choose another (stored under the value name). '' when no usable folder results.
QString CheckBackupPath(const QString &valueName, const QString &path, bool allowChoose);

/// The footer sum of the first column bound to the field (exact, case-sensitive name) as text ("86.5"); '' when
/// the grid has one column or none, no column shows the field, or its footer computes no sum.
QString GetFooterSum(TQXNDBGrid *grid, const QString &fieldName);
/// Replaces the query's SQL and opens it behind the busy window, then tells how many rows were found
/// ("没有找到符合条件的纪录" / "共找到 n 个符合条件的纪录"). The busy window and the cursor are put back on every way
/// out; an error reaches the caller.
void OpenQueryWithProgress(TQXQuery *query, const QString &sql);
