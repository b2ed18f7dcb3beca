// A field of a TQXQuery: its declared settings and the text rules of its values in the current record.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

class TQXQuery;

/// Stored forms in SQLite: text as TEXT (empty text as NULL), Integer/Largeint/Boolean as INTEGER,
/// Float as REAL, Date as 'YYYY-MM-DD', Time as 'hh:mm:ss', DateTime as 'YYYY-MM-DD hh:mm:ss' text.
enum class TQXFieldType { ftString, ftInteger, ftLargeint, ftFloat, ftBoolean, ftDate, ftTime, ftDateTime };

/// A data field is read from and written to the table; a calculated one is filled by OnCalcFields.
enum class TQXFieldKind { fkData, fkCalculated };

/// One field. Created by TQXQuery::AddField (declared before opening) or, for a query without declared
/// fields, from the result columns when it opens. Owned by its query.
///
/// The value accessors read and write the query's active record: the current record, or the row being
/// calculated or painted. Writing needs the query in edit or insert state (calculated fields: also while
/// they are calculated); otherwise EQXDatabaseError is thrown.
class TQXField
{
public:
    TQXField(const TQXField &) = delete;
    TQXField &operator=(const TQXField &) = delete;

    TQXQuery *DataSet() const { return m_query; }
    QString FieldName() const { return m_name; }
    TQXFieldType DataType() const { return m_type; }
    TQXFieldKind FieldKind() const { return m_kind; }
    bool IsCalculated() const { return m_kind == TQXFieldKind::fkCalculated; }
    bool IsNumeric() const;
    /// Text fields: the most GBK bytes the value holds (0: no limit); longer text is cut at a character.
    int Size() const { return m_size; }

    // Declared settings (the window's persistent field settings).
    /// Position among the query's fields, from 0; setting it moves the field (the grid's column order).
    int Index() const;
    void SetIndex(int index);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    /// The caption; the field name while none is set.
    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString &label);
    /// Width in characters (0: none).
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    /// Number fields: Delphi float format ("0.########", "#,##0.00"); date fields: "yyyy-mm-dd" style.
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &format);
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    /// Shown right-aligned: numbers always, and text that holds a rounded amount.
    bool RightAligned() const { return m_rightAligned || IsNumeric(); }
    void SetRightAligned(bool on) { m_rightAligned = on; }

    // Values of the active record.
    /// The stored value (null for NULL): QString for text, date and time fields, qlonglong, double or bool.
    QVariant Value() const;
    void SetValue(const QVariant &value);
    bool IsNull() const;
    void Clear();
    /// Delphi text rules: floats with 15 significant digits ("0.3", "1E20"), booleans "True"/"False",
    /// dates "YYYY-MM-DD", NULL as ''.
    QString AsString() const;
    /// Number fields take the text as a number, date and time fields as a date or time
    /// ("2024-5-1" is kept as "2024-05-01"); text that does not convert throws EQXConvertError.
    void SetAsString(const QString &text);
    double AsFloat() const;
    void SetAsFloat(double value);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    /// Date and time fields; invalid when NULL. Other fields convert their text.
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &value);
    QDate AsDate() const { return AsDateTime().date(); }
    /// The text shown in grids: AsString, or the value under DisplayFormat.
    QString DisplayText() const;
    /// The value when editing of the current record began (the current value outside edit state,
    /// null for a new record).
    QVariant OldValue() const;

    /// Called after a value of this field changed in the current record.
    std::function<void(TQXField *)> OnChange;

    /// Delphi FloatToStr: 15 significant digits, fixed notation unless the exponent calls for "1E20".
    static QString FloatText(double value);
    /// Delphi FormatFloat for the formats windows use ("0.########", "#,##0.00", "0").
    static QString FormatFloat(const QString &format, double value);
    /// Text of a raw stored value under this field's type.
    QString TextOf(const QVariant &raw) const;
    /// Display text of a raw stored value under this field's type and format.
    QString DisplayTextOf(const QVariant &raw) const;
    /// The date fields' reading of typed text ("2024-5-1", "2024/05/01", "24-5-1"); invalid when it
    /// does not convert.
    static QDate ParseDateText(const QString &text);
    /// The time fields' reading of "h:m" or "h:m:s"; invalid when it does not convert.
    static QTime ParseTimeText(const QString &text);

private:
    friend class TQXQuery;
    TQXField(TQXQuery *query, const QString &name, TQXFieldType type, int size, TQXFieldKind kind);
    /// Converts a value to this field's stored form; throws EQXConvertError.
    QVariant normalise(const QVariant &value) const;
    void store(const QVariant &normalised);

    TQXQuery *m_query;
    QString m_name;
    TQXFieldType m_type;
    int m_size;
    TQXFieldKind m_kind;
    int m_slot = -1;       // position of the value in the row buffer
    int m_column = -1;     // result column (data fields), -1 before opening
    bool m_auto = false;   // made from the result columns; dropped at close
    int m_tag = 0;
    QString m_label;
    int m_displayWidth = 0;
    bool m_visible = true;
    QString m_displayFormat;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_rightAligned = false;
};
