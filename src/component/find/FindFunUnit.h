// The find conditions of the list windows without any widget: what each find kind shows and allows, the
// SQL fragment built from a field, a relation and a value (texts as literals, numbers checked), the list
// of joined conditions, and the employee condition of the handler column's pop-up.
#pragma once

#include "QXFileUnit.h"
#include "QXFunTypes.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QDialog;

/// One relation of the find windows: its SQL word and its caption.
struct TFindConnectTypeName
{
    QString SqlWord;
    QString Caption;
};
using TFindConnectNamearray = QVector<TFindConnectTypeName>;

inline const QString FindLikeCaption = QStringLiteral("相似");
inline const QString FindEqualCaption = QStringLiteral("等于");

/// Like 相似, = 等于, <> 不等于, <= 小于等于, >= 大于等于.
TFindConnectNamearray DefaultFindConnections();

/// The multi-condition window (relation word followed by a blank, ISNULL form for numbers) or the
/// single-condition one.
enum class TFindVariant { Multi, Simple };
/// The value editor a kind shows.
enum class TFindEditor { None, Text, YearMonth, Date, Choice };
enum class TFindTextColor { Normal, Red, Blue };
/// Where the focus goes after a refused condition.
enum class TFindFocus { FieldList, RelationList, Value, Year, Month, AndButton };

/// What choosing a field of a find kind does to the window.
struct TFindKindSetup
{
    /// The kind exists in this window; unknown kinds are not offered.
    bool Known = false;
    TFindEditor Editor = TFindEditor::None;
    /// 相似 is taken out of the relations while the field is chosen.
    bool RemoveLike = false;
    /// The value editor takes numbers only.
    bool NumbersOnly = false;
    /// The date/pop-up editor cannot be typed in.
    bool ReadOnly = false;
    TFindTextColor TextColor = TFindTextColor::Normal;
    /// The value's label is drawn red too.
    bool LabelRed = false;
    /// The relation is set to 等于 and its list disabled.
    bool FixedEqual = false;
    /// The relation is set to 等于; the list stays enabled.
    bool SetEqual = false;
    /// The value button opens the date picker.
    bool DatePicker = false;
    /// The value button raises PopupWindow.
    bool Popup = false;
    /// The choices are the ";"-separated parts of SqlColumn.
    bool ChoicesFromColumn = false;
    /// The choices come from the SelectSQL handler.
    bool ChoicesFromEvent = false;
    /// The field list shows SqlColumn in place of the caption.
    bool ListsSqlColumn = false;
};

TFindKindSetup FindKindSetup(const TFieldsData &field, TFindVariant variant);
/// The text the field list shows for a definition: its caption, or SqlColumn for kind Y; '' when the field
/// is not searchable in this window.
QString FindFieldListText(const TFieldsData &field, TFindVariant variant);
/// The choices of a kind-B field: the parts of SqlColumn split at ";", empty parts skipped.
QStringList FindColumnChoices(const TFieldsData &field);

/// One condition as the user entered it.
struct TFindRequest
{
    TFieldsData Field;
    /// The SQL word of the chosen relation ("Like", "=", ...); '' when none is chosen.
    QString Relation;
    /// The text of the visible editor (the text edit, the date/pop-up edit or the chosen item).
    QString Value;
    QString Year;
    QString Month;
    /// What the pop-up handler returned last: the ID and the value it put into the editor.
    QString PopupID;
    QString PopupValue;
    TSqlType SqlType = TSqlType::urStandard;
    TFindVariant Variant = TFindVariant::Multi;
};

struct TFindResult
{
    bool Ok = false;
    /// The SQL fragment (no connective).
    QString Condition;
    /// The warning when the input is refused.
    QString Message;
    TFindFocus Focus = TFindFocus::Value;
    /// The value as the condition line shows it.
    QString ShownValue;
    /// Kind BF with an "@" in the ID: the relation became 等于 and its list is disabled.
    bool RelationForcedEqual = false;
};

/// Builds the SQL condition of one field, relation and value, or tells why it cannot.
TFindResult BuildFindCondition(const TFindRequest &request);

enum class TFindJoin { None, And, Or };

/// The conditions of the multi-condition window: one SQL fragment and one readable line each.
class TFindConditionList
{
public:
    /// Adds a condition; a later one needs a join (else Message is "必须有一个查找逻辑" and nothing is added).
    /// relationFixed: the relation list is disabled, the line reads 等于.
    bool Add(const QString &condition, const QString &caption, const QString &relationCaption, bool relationFixed,
             const QString &value, TFindJoin join, QString *message = nullptr);
    /// Removes a condition; a new first condition loses its connective, in the fragment and in the line.
    void Remove(int index);
    void Clear();
    int Count() const { return m_fragments.size(); }
    bool IsEmpty() const { return m_fragments.isEmpty(); }
    const QStringList &Fragments() const { return m_fragments; }
    const QStringList &Lines() const { return m_lines; }
    /// The lines joined without separator.
    QString Text() const { return m_lines.join(QString()); }
    /// Takes " or " / " and" off the first fragment.
    void DropLeadingConnective();

private:
    QStringList m_fragments;
    QStringList m_lines;
};

/// What SelectEmployeeCondition needs of the employee picker: its window, shown modally (1 = confirmed),
/// and the confirmed employee.
class TEmployeePicker
{
public:
    virtual ~TEmployeePicker() = default;
    virtual QDialog *PickerWindow() = 0;
    virtual QString PickedEmployeeName() const = 0;
    virtual QString PickedEmployeeID() const = 0;
};

/// Shows the employee picker; on a confirmed choice Name becomes the employee's name and Condition
/// "EMPLOYEE_NAME = '...' AND EMPLOYEE_ID = '...'" (values as literals), else Condition is ''.
/// Always true.
bool SelectEmployeeCondition(TEmployeePicker *Picker, QString &Name, QString &Condition);
