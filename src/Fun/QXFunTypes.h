// The records that windows hand to their datasets, grids and find windows, and the Tag of a component.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

/// A shared array: copies share one body, so a change made through one holder is seen by every other
/// (the window, its query and its grid hold one column array). Detach() makes a private copy.
template <typename T>
class TQXDynArray
{
public:
    TQXDynArray() : d(std::make_shared<std::vector<T>>()) {}
    TQXDynArray(std::initializer_list<T> items) : d(std::make_shared<std::vector<T>>(items)) {}

    int size() const { return static_cast<int>(d->size()); }
    bool isEmpty() const { return d->empty(); }
    T &operator[](int i) { return (*d)[static_cast<size_t>(i)]; }
    const T &operator[](int i) const { return (*d)[static_cast<size_t>(i)]; }
    void append(const T &item) { d->push_back(item); }
    void resize(int n) { d->resize(static_cast<size_t>(n)); }
    void clear() { d->clear(); }
    /// True when both share one body.
    bool sharesWith(const TQXDynArray &other) const { return d == other.d; }
    /// A private copy of the items.
    TQXDynArray Detach() const
    {
        TQXDynArray copy;
        *copy.d = *d;
        return copy;
    }

    typename std::vector<T>::iterator begin() { return d->begin(); }
    typename std::vector<T>::iterator end() { return d->end(); }
    typename std::vector<T>::const_iterator begin() const { return d->cbegin(); }
    typename std::vector<T>::const_iterator end() const { return d->cend(); }

private:
    std::shared_ptr<std::vector<T>> d;
};

/// One column of a window: its grid column, find entry and validation.
struct TFieldsData
{
    QString FieldName;
    /// Caption in the grid, the find windows and the validation messages.
    QString Caption;
    /// Width in characters; -1 removes the column, -2 hides it, 0 shows it with no width.
    int DisplayWidth = 0;
    bool MoneyColumn = false;
    int DigitCells = 0;
    QString FooterField;
    /// "@Sum", "@Count" or a static footer text.
    QString FooterKind;
    QString FooterFormat;
    /// Decimals of the footer sum as text; empty: no rounding.
    QString Decimals;
    QString RoundMode;
    /// "N" number, "D" date, "C" text.
    QString DataKind;
    QString SqlColumn;
    QString TableAlias;
    QString FindKind;
    QString LookupTable;
    QString LookupColumn;
    QString LookupKey;
    /// A value is required at save.
    bool Required = false;
    /// The input control focused when the field fails validation.
    QPointer<QWidget> Control;
    /// The column is visible.
    bool Shown = true;
    QString Spare;
};

/// One generated value of a new record. Kind is one of "A", "T", "L", "B", "C", "Y", "M", "D".
struct TInsertData
{
    QString FieldName;
    /// Caption used in "字段需插入的值是空的".
    QString Caption;
    /// Extra condition of the counter query: fixed text, values in it made with SqlQuote.
    QString Condition;
    /// "C": digits of the serial after the prefix (0: plain counter); "Y", "M", "D": period plus serial.
    int Width = 0;
    /// "A": the constant; "L": "是" for true; "B": the field of DataSet to copy.
    QString Value;
    /// "B": the dataset (a TQXQuery) to copy from.
    QPointer<QObject> DataSet;
    QString Kind;
    /// Put before the generated value ("T", "C", "Y", "M", "D").
    QString Prefix;
};

/// One value written each time editing starts (EDIT_NAME, EDIT_DATE).
struct TEditData
{
    QString FieldName;
    QString Caption;
    QString Value;
};

/// One condition of a check probe: own field FieldName compared with column ColumnName of the probed table.
struct TCheckFieldsData
{
    QString FieldName;
    QString ColumnName;
    /// The field's text when editing began.
    QString OldValue;
    /// A fixed value used instead of the field.
    QString Constant;
    /// "N", "C" or "D".
    QString Kind;
};

/// One check run at save: a uniqueness (MustBeAbsent) or existence probe on the database.
struct TCheckData
{
    std::array<TCheckFieldsData, 11> Fields;
    QString Message;
    /// Comma-separated own fields filled from the columns of the row an existence check found.
    QString FillFields;
    /// The check is skipped when the dataset has no such field.
    QString FieldName;
    /// Fixed text appended after the built conditions.
    QString ExtraCondition;
    /// Runs also while ProgramChange is set.
    bool AlwaysCheck = false;
    QPointer<QWidget> Control;
    /// "SELECT <column> FROM <table> WHERE "; empty disables the check.
    QString ProbeSql;
    bool MustBeAbsent = false;
    /// No probe when one of the checked fields is empty.
    bool SkipIfEmpty = false;
    /// A failure asks Message as a question; Yes lets the save go on.
    bool AskInstead = false;
    /// A duplicate of a generated value is not generated again.
    bool NoRegenerate = false;
};

/// One field a printing window offers to its templates; entries with an empty name or caption are skipped.
struct TPrintFields
{
    /// Column name in the data set.
    QString FieldName;
    /// The caption a template names the field by, in "{...}" or "[...]".
    QString FieldCaption;
    /// The binding name: "M" for the master set, "D" for the detail set.
    QString DataSetName;
    /// Usable in "{...}" (master) references.
    bool InMaster = false;
    /// Usable in "[...]" (detail) references.
    bool InDetail = false;
};

using TFieldsDataArray = TQXDynArray<TFieldsData>;
using TPrintFieldsArray = TQXDynArray<TPrintFields>;
using TInsertDataArray = TQXDynArray<TInsertData>;
using TEditDataArray = TQXDynArray<TEditData>;
using TCheckDataArray = TQXDynArray<TCheckData>;

/// The Tag of a component: its dynamic property "Tag" (0 when unset). Grids, edits and data sources read it.
inline int QXTag(const QObject *object)
{
    return object ? object->property("Tag").toInt() : 0;
}

inline void SetQXTag(QObject *object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}
