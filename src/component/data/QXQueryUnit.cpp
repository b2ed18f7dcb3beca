// TQXQuery: statement, fields, rows in memory, cursor, states and the direct write-back by key.
#include "QXQueryUnit.h"

#include "QXDatabaseUnit.h"
#include "QXSqlRowReaderUnit.h"

#include "ExceptUnit.h"
#include "QXFun.h"
#include "QXSqlUnit.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Fallback warning for WriteRowDirect, used when a database error's native code maps to no engine
// text.
const QString SaveFailedText = QStringLiteral("数据保存过程发生错误");

// Maps a result column's Qt type to a field kind. 32-bit and 64-bit integers both give ftInteger,
// never ftLargeint. Anything else, dates included, becomes ftString.
TQXFieldType fieldTypeOf(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
        return TQXFieldType::ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TQXFieldType::ftInteger;
    case QMetaType::Double:
        return TQXFieldType::ftFloat;
    case QMetaType::Bool:
        return TQXFieldType::ftBoolean;
    default:
        return TQXFieldType::ftString;
    }
}

// Prepares sql on the named connection and throws EQXDatabaseError if that connection is not open.
// args are bound positionally with addBindValue, so their count and order must match the
// statement's ? marks.
QSqlQuery prepareOn(const QString &database, const QString &sql, const QVariantList &args)
{
    if (!IsQXDatabaseOpen(database))
        throw EQXDatabaseError(QStringLiteral("数据库没有连接"), 0, sql);
    QSqlQuery q(QXDatabase(database));
    if (!q.prepare(sql))
        ThrowQueryError(q, sql);
    for (const QVariant &v : args)
        q.addBindValue(v);
    return q;
}

} // namespace

TQXQuery::TQXQuery(QObject *owner) : QObject(owner), m_databaseName(QXDatabaseName) {}

TQXQuery::~TQXQuery() = default;

// ---- Statement and table ---------------------------------------------------------------------------

void TQXQuery::SetTableName(const QString &name)
{
    if (!name.isEmpty() && !IsSqlIdentifier(name))
        throw EQXException(QStringLiteral("表名\"%1\"不正确").arg(name));
    if (name == m_tableName)
        return;
    m_tableName = name;
    // Resetting the cache key makes the next loadTableColumns re-read columns, widths and primary
    // key for the new table.
    m_columnsOfTable = QString();
    SetSQL(QStringLiteral("SELECT  *  FROM  ") + name);
}

void TQXQuery::SetSQL(const QString &sql)
{
    // An open dataset is closed first, so rows never outlive the statement that produced them. The
    // new statement is not run until Open.
    if (m_state != TDataSetState::dsInactive)
        Close();
    m_sql = sql;
}

void TQXQuery::SetParam(const QString &name, const QVariant &value)
{
    // Names are stored trimmed and without a leading colon, for example " :ID " becomes "ID". Open
    // puts the colon back, and setting the same name twice keeps the last value.
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_namedParams.insert(key, value);
}

void TQXQuery::SetParams(const QVariantList &values)
{
    // Replaces all positional values. prepareOn binds them in order before Open binds any named
    // values.
    m_positionalParams = values;
}

void TQXQuery::ClearParams()
{
    m_namedParams.clear();
    m_positionalParams.clear();
}

// A lazy cache keyed by m_columnsOfTable: the table is read only when its name differs from the
// one last loaded. An empty table name leaves columns, widths and key empty.
void TQXQuery::loadTableColumns() const
{
    if (m_columnsOfTable == m_tableName && !m_tableName.isEmpty())
        return;
    m_tableColumns.clear();
    m_primaryKey.clear();
    m_columnWidths.clear();
    m_columnsOfTable = m_tableName;
    if (m_tableName.isEmpty())
        return;
    // The name passed IsSqlIdentifier when it was set.
    QSqlQuery q = OpenSql(m_databaseName, QStringLiteral("PRAGMA table_info(%1)").arg(m_tableName));
    QList<QPair<int, QString>> pk;
    while (q.next()) {
        // Column names are upper-cased here, and every lookup into these lists upper-cases its
        // argument, so matching ignores case.
        const QString column = q.value(1).toString().toUpper();
        m_tableColumns.append(column);
        // A declared width, "TEXT(16)": the column's size in GBK bytes.
        static const QRegularExpression width(QStringLiteral("^\\s*\\w+\\s*\\(\\s*(\\d+)\\s*\\)"));
        const QRegularExpressionMatch m = width.match(q.value(2).toString());
        if (m.hasMatch())
            m_columnWidths.insert(column, m.captured(1).toInt());
        const int pkOrder = q.value(5).toInt();
        if (pkOrder > 0)
            pk.append({pkOrder, column});
    }
    // pk values give each column's place in the key, so pairs (2,"B") and (1,"A") sort into the
    // key order A, B.
    std::sort(pk.begin(), pk.end());
    for (const auto &p : pk)
        m_primaryKey.append(p.second);
}

QStringList TQXQuery::TableColumns() const
{
    loadTableColumns();
    return m_tableColumns;
}

int TQXQuery::ColumnWidth(const QString &column) const
{
    loadTableColumns();
    return m_columnWidths.value(column.toUpper(), 0);
}

QStringList TQXQuery::KeyFields() const
{
    // Key fields set explicitly take precedence over the table's primary key. If both are empty,
    // identifyRow produces no WHERE clause and the direct write-back refuses the row.
    if (!m_keyFields.isEmpty())
        return m_keyFields;
    loadTableColumns();
    return m_primaryKey;
}

// ---- Fields ----------------------------------------------------------------------------------------

TQXField *TQXQuery::newField(const QString &name, TQXFieldType type, int size, TQXFieldKind kind)
{
    // The field list may change only while inactive. Names that are blank, or equal to an existing
    // name apart from case, are rejected.
    if (m_state != TDataSetState::dsInactive)
        throw EQXDatabaseError(objectName() + QStringLiteral(": Cannot perform this operation on an open dataset"), 0);
    if (name.trimmed().isEmpty() || m_fieldByName.contains(name.toUpper()))
        throw EQXDatabaseError(objectName() + QStringLiteral(": Duplicate field name '%1'").arg(name), 0);
    std::unique_ptr<TQXField> f(new TQXField(this, name, type, size, kind));
    TQXField *raw = f.get();
    // m_slot indexes Row::values. Open renumbers every slot in field order, so this number only
    // holds until the next open.
    f->m_slot = m_slotCount++;
    m_fields.push_back(std::move(f));
    m_fieldByName.insert(name.toUpper(), raw);
    ++m_fieldsVersion;
    return raw;
}

TQXField *TQXQuery::AddField(const QString &name, TQXFieldType type, int size)
{
    TQXField *f = newField(name, type, size, TQXFieldKind::fkData);
    // Once any data field is declared, Open stops creating fields from the result columns. Only
    // declared fields are read, and each must be present in the result or Open throws.
    m_declared = true;
    return f;
}

TQXField *TQXQuery::AddCalcField(const QString &name, TQXFieldType type, int size)
{
    // A calculated field leaves m_declared unchanged, so Open still builds the data fields from
    // the result and places them before it.
    return newField(name, type, size, TQXFieldKind::fkCalculated);
}

void TQXQuery::ClearFields()
{
    if (m_state != TDataSetState::dsInactive)
        throw EQXDatabaseError(objectName() + QStringLiteral(": Cannot perform this operation on an open dataset"), 0);
    m_fields.clear();
    m_fieldByName.clear();
    m_slotCount = 0;
    // Clearing m_declared makes the next Open build its fields from the result columns again.
    m_declared = false;
    ++m_fieldsVersion;
    fieldLayoutChanged();
}

// Only fields that Open created are removed; declared and calculated fields survive Close. Close
// passes false because the dataSetChanged it sends already resets the columns.
void TQXQuery::removeAutoFields(bool notify)
{
    bool removed = false;
    for (auto it = m_fields.begin(); it != m_fields.end();) {
        if ((*it)->m_auto) {
            m_fieldByName.remove((*it)->FieldName().toUpper());
            it = m_fields.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) {
        ++m_fieldsVersion;
        if (notify)
            fieldLayoutChanged();
    }
}

TQXField *TQXQuery::Fields(int index) const
{
    // An out-of-range index gives nullptr rather than an exception; FieldByName is the throwing
    // lookup.
    if (index < 0 || index >= FieldCount())
        return nullptr;
    return m_fields[static_cast<size_t>(index)].get();
}

TQXField *TQXQuery::FindField(const QString &name) const
{
    return m_fieldByName.value(name.trimmed().toUpper(), nullptr);
}

TQXField *TQXQuery::FieldByName(const QString &name) const
{
    TQXField *f = FindField(name);
    if (!f)
        throw EQXDatabaseError(objectName() + QStringLiteral(": Field '%1' not found").arg(name), 0);
    return f;
}

// While an update count is held, the notice is only recorded as pending. EndFieldsUpdate sends it
// once the last count is released, so a batch of index changes produces a single fieldsChanged.
void TQXQuery::fieldLayoutChanged()
{
    if (m_fieldsUpdateCount > 0)
        m_fieldsUpdatePending = true;
    else if (!quiet())
        emit fieldsChanged();
}

void TQXQuery::EndFieldsUpdate()
{
    // A call without a matching begin does nothing. With nested updates, only the outermost end
    // sends the deferred notice, and only if something changed meanwhile.
    if (m_fieldsUpdateCount == 0 || --m_fieldsUpdateCount > 0 || !m_fieldsUpdatePending)
        return;
    m_fieldsUpdatePending = false;
    fieldLayoutChanged();
}

// ---- Open and close -------------------------------------------------------------------------------

void TQXQuery::Open()
{
    // Opening an open dataset does nothing. BeforeOpen runs before the empty-statement check, so a
    // handler can still supply the SQL.
    if (m_state != TDataSetState::dsInactive)
        return;
    if (BeforeOpen)
        BeforeOpen(this);
    if (m_sql.trimmed().isEmpty())
        throw EQXDatabaseError(objectName() + QStringLiteral(": No SQL statement available"), 0);
    // While m_opening is set, moveTo skips AfterScroll. OpenQuery calls AfterScroll itself once
    // the open is over.
    m_opening = true;
    try {
        QSqlQuery q = prepareOn(m_databaseName, m_sql, m_positionalParams);
        // Forward-only is enough because every row is copied into memory in a single pass.
        q.setForwardOnly(true);
        for (auto it = m_namedParams.cbegin(); it != m_namedParams.cend(); ++it) {
            // A named value is bound only when ":name" occurs in the statement, ignoring case.
            // Values left over from another statement are therefore skipped rather than bound to a
            // placeholder that does not exist.
            if (m_sql.contains(QLatin1Char(':') + it.key(), Qt::CaseInsensitive))
                q.bindValue(QLatin1Char(':') + it.key(), it.value());
        }
        if (!q.exec())
            ThrowQueryError(q, m_sql);
        const QSqlRecord record = q.record();
        // New fields go in at the front, in result order, ahead of any calculated fields. With
        // calculated TOTAL already present and result columns A, B, the order becomes A, B, TOTAL.
        // Columns already named by a field are skipped.
        if (!m_declared) {
            // Fields from the result columns, in front of any calculated field.
            int at = 0;
            for (int c = 0; c < record.count(); ++c) {
                const QString name = record.fieldName(c);
                if (m_fieldByName.contains(name.toUpper()))
                    continue;
                std::unique_ptr<TQXField> f(new TQXField(this, name, fieldTypeOf(record.field(c)), 0,
                                                         TQXFieldKind::fkData));
                f->m_auto = true;
                m_fieldByName.insert(name.toUpper(), f.get());
                m_fields.insert(m_fields.begin() + at++, std::move(f));
                ++m_fieldsVersion;
            }
        }
        // Text fields without a size of their own take their column's declared width.
        if (!m_tableName.isEmpty()) {
            loadTableColumns();
            for (auto &f : m_fields) {
                if (!f->IsCalculated() && f->m_type == TQXFieldType::ftString && f->m_size == 0)
                    f->m_size = m_columnWidths.value(f->FieldName().toUpper(), 0);
            }
        }
        // Slots are renumbered in field order because auto fields were inserted in front.
        // columnOfSlot maps each slot to its result column. A data field missing from the result
        // throws, and the catch below undoes the open.
        std::vector<int> columnOfSlot; // the result column of each slot, -1 for a calculated one
        m_slotCount = 0;
        for (auto &f : m_fields) {
            f->m_slot = m_slotCount++;
            columnOfSlot.push_back(-1);
            if (f->IsCalculated())
                continue;
            f->m_column = record.indexOf(f->FieldName());
            if (f->m_column < 0)
                throw EQXDatabaseError(objectName() + QStringLiteral(": Field '%1' not found").arg(f->FieldName()), 0);
            columnOfSlot.back() = f->m_column;
        }
        // Each row gets a fresh id from m_nextRowId, which Close never resets, so a bookmark from
        // an earlier open matches no row. Calculated slots stay null until ensureCalc fills them.
        TQXSqlRowReader reader(q, m_sql);
        while (reader.next()) {
            Row r;
            r.id = m_nextRowId++;
            r.values.reserve(m_slotCount);
            for (const int column : columnOfSlot)
                r.values.append(column < 0 ? QVariant() : reader.value(column));
            m_rows.push_back(std::move(r));
        }
    } catch (...) {
        m_rows.clear();
        removeAutoFields();
        m_opening = false;
        throw;
    }
    m_opening = false;
    // The cursor is -1 on an empty result. BOF is always true after opening, and EOF is true only
    // when there are no rows.
    m_cursor = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_modified = false;
    m_state = TDataSetState::dsBrowse;
    if (!quiet()) {
        emit activeChanged(true);
        emit stateChanged(m_state);
        emit dataSetChanged();
        emit scrolled();
    }
    // AfterOpen runs even in quiet mode; only the signals are held back.
    if (AfterOpen)
        AfterOpen(this);
}

void TQXQuery::Close()
{
    if (m_state == TDataSetState::dsInactive)
        return;
    if (BeforeClose)
        BeforeClose(this);
    m_rows.clear();
    // shrink_to_fit gives back the memory of a large result instead of only clearing it.
    m_rows.shrink_to_fit();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_savedRow = Row();
    m_oldValues.clear();
    m_modified = false;
    m_beforePostDone = false;
    m_state = TDataSetState::dsInactive;
    // The dataSetChanged below (or that of EnableControls) resets the model's columns too.
    removeAutoFields(false);
    // A column index of -1 marks each surviving field as unbound until the next Open maps it
    // again.
    for (auto &f : m_fields)
        f->m_column = -1;
    if (!quiet()) {
        emit activeChanged(false);
        emit stateChanged(m_state);
        emit dataSetChanged();
    }
    if (AfterClose)
        AfterClose(this);
}

TQXQueryGridLink *TQXQuery::gridLink() const
{
    // Null when DBNGride is unset or is not a TQXQueryGridLink; callers test for this.
    return dynamic_cast<TQXQueryGridLink *>(DBNGride.data());
}

void TQXQuery::OpenQuery()
{
    // The order matters: widths are marked unchanged and the detail query is closed before
    // anything is reopened.
    TQXQueryGridLink *link = gridLink();
    try {
        if (link)
            link->MarkColumnWidthsUnchanged();
        if (QyDetail)
            QyDetail->Close();
        if (!Active()) {
            // The reset that the open sends covers the settings made before it.
            DisableControls();
            try {
                applySavedLayout();
                applyColumnDefinitions();
                Open();
            } catch (...) {
                EnableControls();
                throw;
            }
            EnableControls();
            refreshGrids();
        }
    } catch (const EQXAbort &) {
        throw;
    } catch (const std::exception &) {
        WarningBox(QStringLiteral("数据库操作过程发生错误"));
        Abort();
    }
    // AfterScroll runs here, and also when the query was already open, because moveTo skipped it
    // during the open.
    if (AfterScroll)
        AfterScroll(this);
    refreshGrids();
}

void TQXQuery::CloseQuery()
{
    if (TQXQueryGridLink *link = gridLink())
        link->MarkColumnWidthsUnchanged();
    Close();
}

void TQXQuery::refreshGrids()
{
    // A linked grid reapplies its column settings; a plain grid is just repainted.
    if (TQXQueryGridLink *link = gridLink())
        link->ReapplyColumnSettings();
    else if (DBGride)
        DBGride->update();
}

void TQXQuery::applySavedLayout()
{
    TQXQueryGridLink *link = gridLink();
    // Needs both a grid link and column definitions. A failed read or an empty saved layout leaves
    // everything as it was.
    if (!link || m_fieldsData.isEmpty())
        return;
    QList<TQXLayoutRow> rows;
    if (!link->ReadLayout(rows) || rows.isEmpty())
        return;
    // Reordering happens only when at least one saved row has Order >= 0. Rows with a negative
    // Order sort first, and the stable sort keeps equal orders as saved. Names with no field are
    // skipped without using up an index.
    const bool ordered = std::any_of(rows.cbegin(), rows.cend(), [](const TQXLayoutRow &r) { return r.Order >= 0; });
    if (ordered) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TQXLayoutRow &a, const TQXLayoutRow &b) { return a.Order < b.Order; });
        const TQXFieldsUpdate update(this);
        int index = 0;
        for (const TQXLayoutRow &r : rows) {
            if (TQXField *f = FindField(r.FieldName))
                f->SetIndex(index++);
        }
    }
    for (const TQXLayoutRow &r : rows) {
        for (TFieldsData &d : m_fieldsData) {
            if (d.FieldName.compare(r.FieldName, Qt::CaseInsensitive) != 0 || d.DisplayWidth == -1)
                continue;
            // The saved width is scaled by 0.13917 and rounded: 100 gives 14, 14 gives 2, and 10
            // gives 1, which is below 2. Definitions whose DisplayWidth is -1 are skipped, so the
            // layout never changes them.
            const int width = static_cast<int>(std::nearbyint(r.Width * 0.13917));
            if (width < 2) {
                d.DisplayWidth = 0;
                // A too-narrow column is hidden and dropped from the saved layout unless it
                // carries a @Count or @Sum footer. A footer column keeps Shown with width 0.
                if (d.FooterKind != QLatin1String("@Count") && d.FooterKind != QLatin1String("@Sum")) {
                    d.Shown = false;
                    link->DeleteLayoutField(d.FieldName);
                }
            } else {
                d.DisplayWidth = width;
            }
        }
    }
    // Any defined field that is not named in the saved layout is hidden.
    for (TFieldsData &d : m_fieldsData) {
        const bool inLayout = std::any_of(rows.cbegin(), rows.cend(), [&](const TQXLayoutRow &r) {
            return d.FieldName.compare(r.FieldName, Qt::CaseInsensitive) == 0;
        });
        if (!inLayout)
            d.Shown = false;
    }
}

void TQXQuery::applyColumnDefinitions()
{
    // Runs only with a DBNGride, column definitions and at least two fields.
    if (!DBNGride || m_fieldsData.isEmpty() || FieldCount() < 2)
        return;
    for (auto &fp : m_fields) {
        TQXField *f = fp.get();
        const TFieldsData *def = nullptr;
        for (const TFieldsData &d : m_fieldsData) {
            if (d.FieldName.compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
                def = &d;
                break;
            }
        }
        if (!def) {
            // A field with no matching definition is hidden from the grid.
            f->m_visible = false;
            continue;
        }
        if (def->DataKind == QLatin1String("N")) {
            // A format the program gave the field (an amount's decimals) stays.
            if (f->m_displayFormat.isEmpty())
                f->m_displayFormat = QStringLiteral("0.########");
            // A non-zero Tag keeps the field's own width against the 13-character numeric and
            // 10-character date defaults.
            if (f->Tag() == 0)
                f->m_displayWidth = 13;
        } else if (def->DataKind == QLatin1String("D") && f->Tag() == 0) {
            f->m_displayWidth = 10;
        }
        f->m_label = def->Caption;
        if (def->DisplayWidth > 0)
            f->m_displayWidth = def->DisplayWidth;
        f->m_visible = def->Shown;
        // A definition width below 1 forces the field visible with width 0, overriding Shown. For
        // example, width 0 with Shown false still ends visible.
        if (def->DisplayWidth < 1) {
            f->m_visible = true;
            f->m_displayWidth = 0;
        }
    }
    fieldLayoutChanged();
}

// ---- Cursor ----------------------------------------------------------------------------------------

void TQXQuery::checkBrowse(const char *operation) const
{
    // Moving needs an open dataset with no unsaved edit. The operation name is put into the
    // message that asks the user to save or cancel first.
    if (m_state == TDataSetState::dsInactive)
        throw EQXDatabaseError(objectName() + QStringLiteral(": Cannot perform this operation on a closed dataset"), 0);
    if (IsEditing())
        throw EQXDatabaseError(objectName() + QStringLiteral(": %1: 请先保存或取消正在编辑的记录").arg(QLatin1String(operation)), 0);
}

void TQXQuery::moveTo(int row)
{
    // Requests for the current row or an out-of-range row are ignored, and so are their scroll
    // hooks. BOF and EOF are left for each caller to set.
    if (row == m_cursor || row < 0 || row >= RecordCount())
        return;
    if (BeforeScroll)
        BeforeScroll(this);
    m_cursor = row;
    if (!quiet())
        emit scrolled();
    if (AfterScroll && !m_opening)
        AfterScroll(this);
}

void TQXQuery::First()
{
    checkBrowse("First");
    moveTo(0);
    // BOF is set even when the cursor was already on row 0. EOF is true only for an empty dataset.
    m_bof = true;
    m_eof = IsEmpty();
}

void TQXQuery::Last()
{
    checkBrowse("Last");
    // On an empty dataset RecordCount()-1 is -1, so moveTo ignores it and both flags end true.
    moveTo(RecordCount() - 1);
    m_eof = true;
    m_bof = IsEmpty();
}

void TQXQuery::Next()
{
    checkBrowse("Next");
    // Stepping past the last row sets EOF without moving the cursor. BOF stays true only when
    // there are no rows.
    if (m_cursor + 1 < RecordCount()) {
        moveTo(m_cursor + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
        m_bof = IsEmpty();
    }
}

void TQXQuery::Prior()
{
    checkBrowse("Prior");
    if (m_cursor > 0) {
        moveTo(m_cursor - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
        m_eof = IsEmpty();
    }
}

int TQXQuery::MoveBy(int n)
{
    checkBrowse("MoveBy");
    if (IsEmpty() || n == 0)
        return 0;
    // The target is clamped to the rows, and the return value is the distance actually moved. With
    // 10 rows, cursor 7 and n = 5, the target is 9, so 2 is returned and EOF is set.
    const int target = qBound(0, m_cursor + n, RecordCount() - 1);
    const int moved = target - m_cursor;
    moveTo(target);
    m_eof = n > 0 && moved < n;
    m_bof = n < 0 && moved > n;
    return moved;
}

void TQXQuery::SetRecNo(int recNo)
{
    checkBrowse("RecNo");
    if (IsEmpty())
        return;
    // recNo counts from one and is clamped: 0 goes to the first row, and 50 of 10 rows goes to the
    // last.
    moveTo(qBound(1, recNo, RecordCount()) - 1);
    m_bof = m_eof = false;
}

bool TQXQuery::Locate(const QString &fieldNames, const QVariantList &values, bool caseInsensitive, bool partialKey)
{
    checkBrowse("Locate");
    QList<TQXField *> fields;
    // Names are separated by semicolons, and an unknown name throws. The scan starts at row 0 and
    // stops at the first row where every field matches. ValueAt may run OnCalcFields for
    // calculated fields.
    for (const QString &name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.append(FieldByName(name));
    if (fields.isEmpty() || fields.size() != values.size())
        return false;
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < RecordCount(); ++row) {
        bool match = true;
        for (int i = 0; i < fields.size() && match; ++i) {
            TQXField *f = fields.at(i);
            const QVariant raw = ValueAt(row, f);
            const QVariant &want = values.at(i);
            // A null or invalid wanted value matches a null value or empty text.
            if (want.isNull() || !want.isValid()) {
                match = raw.isNull() || TextAt(row, f).isEmpty();
            } else if (f->IsNumeric() && !raw.isNull()) {
                bool ok = false;
                const double w = want.toDouble(&ok);
                match = ok && raw.toDouble() == w;
            } else {
                const QString text = TextAt(row, f);
                const QString wanted = want.toString();
                // With partialKey the field's text must only start with the wanted text.
                match = partialKey ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
            }
        }
        if (match) {
            moveTo(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

TQXBookmark TQXQuery::GetBookmark() const
{
    // A bookmark pairs the row id with its index at the time. With no current row it is the
    // default, invalid bookmark.
    if (m_cursor < 0)
        return TQXBookmark();
    return TQXBookmark{m_rows[static_cast<size_t>(m_cursor)].id, m_cursor};
}

int TQXQuery::findRow(const TQXBookmark &bookmark) const
{
    if (!bookmark.isValid())
        return -1;
    // The index hint is tried first in constant time. After inserts or deletes have shifted the
    // rows, a linear search by id finds the row, or -1 if it has been removed.
    if (bookmark.hint >= 0 && bookmark.hint < RecordCount() && m_rows[static_cast<size_t>(bookmark.hint)].id == bookmark.id)
        return bookmark.hint;
    for (int i = 0; i < RecordCount(); ++i) {
        if (m_rows[static_cast<size_t>(i)].id == bookmark.id)
            return i;
    }
    return -1;
}

bool TQXQuery::BookmarkValid(const TQXBookmark &bookmark) const
{
    return findRow(bookmark) >= 0;
}

void TQXQuery::GotoBookmark(const TQXBookmark &bookmark)
{
    checkBrowse("GotoBookmark");
    const int row = findRow(bookmark);
    if (row < 0)
        throw EQXDatabaseError(objectName() + QStringLiteral(": Record not found"), 0);
    moveTo(row);
    m_bof = m_eof = false;
}

// ---- Rows without moving ----------------------------------------------------------------------------

int TQXQuery::activeIndex() const
{
    // A row under calculation comes first, then any override, then the cursor. This lets field
    // accessors read a row other than the cursor while OnCalcFields runs.
    if (m_calculating >= 0)
        return m_calculating;
    if (m_activeOverride >= 0)
        return m_activeOverride;
    return m_cursor;
}

const TQXQuery::Row *TQXQuery::activeRow() const
{
    const int i = activeIndex();
    if (i < 0 || i >= RecordCount())
        return nullptr;
    return &m_rows[static_cast<size_t>(i)];
}

void TQXQuery::ensureCalc(int row)
{
    // Without OnCalcFields, calculated slots stay null. The m_calculating check stops recursion
    // when the handler reads a calculated field of the same row.
    if (!OnCalcFields || row < 0 || row >= RecordCount() || m_calculating == row)
        return;
    Row &r = m_rows[static_cast<size_t>(row)];
    if (r.calcValid)
        return;
    // Marked valid before the handler runs so nested reads do not re-enter it. Calculated slots
    // are cleared so the handler starts from nulls.
    r.calcValid = true;
    for (auto &f : m_fields) {
        if (f->IsCalculated())
            r.values[f->m_slot] = QVariant();
    }
    // The previous row under calculation is restored even if the handler throws, so a calculation
    // triggered for another row inside the handler unwinds correctly.
    const int previous = m_calculating;
    m_calculating = row;
    try {
        OnCalcFields(this);
    } catch (...) {
        m_calculating = previous;
        throw;
    }
    m_calculating = previous;
}

QVariant TQXQuery::ValueAt(int row, const TQXField *field)
{
    if (!field || row < 0 || row >= RecordCount())
        return QVariant();
    if (field->IsCalculated())
        ensureCalc(row);
    const QVariant &v = m_rows[static_cast<size_t>(row)].values.at(field->m_slot);
    // Null values come back as an invalid QVariant, so callers need only one test for "no value".
    return v.isNull() ? QVariant() : v;
}

QString TQXQuery::TextAt(int row, const TQXField *field)
{
    return field ? field->TextOf(ValueAt(row, field)) : QString();
}

QString TQXQuery::DisplayTextAt(int row, const TQXField *field)
{
    return field ? field->DisplayTextOf(ValueAt(row, field)) : QString();
}

double TQXQuery::SumOfField(const QString &fieldName)
{
    const TQXField *f = FieldByName(fieldName);
    double sum = 0;
    for (int row = 0; row < RecordCount(); ++row) {
        const QVariant v = ValueAt(row, f);
        if (v.isNull())
            continue;
        sum += v.typeId() == QMetaType::QString ? MoneyTextValue(v.toString()) : v.toDouble();
    }
    return sum;
}

// ---- Changes in memory -------------------------------------------------------------------------------

void TQXQuery::checkCanModify() const
{
    if (m_state == TDataSetState::dsInactive)
        throw EQXDatabaseError(objectName() + QStringLiteral(": Cannot perform this operation on a closed dataset"), 0);
    if (m_readOnly)
        throw EQXDatabaseError(objectName() + QStringLiteral(": Cannot modify a read-only dataset"), 0);
}

void TQXQuery::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (!quiet())
        emit stateChanged(state);
}

void TQXQuery::setFieldValue(TQXField *field, const QVariant &normalised)
{
    // During OnCalcFields a calculated field is written straight into the row under calculation.
    // This needs no edit state and sends no signals or OnChange.
    if (m_calculating >= 0 && field->IsCalculated()) {
        m_rows[static_cast<size_t>(m_calculating)].values[field->m_slot] = normalised;
        return;
    }
    if (!IsEditing() || m_cursor < 0)
        throw EQXDatabaseError(objectName() + QStringLiteral(": Dataset not in edit or insert mode"), 0);
    if (field->ReadOnly())
        throw EQXDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()), 0);
    Row &r = m_rows[static_cast<size_t>(m_cursor)];
    r.values[field->m_slot] = normalised;
    // Changing a data field invalidates the row's calculated values; writing a calculated field in
    // edit mode does not.
    if (!field->IsCalculated())
        r.calcValid = false;
    m_modified = true;
    if (!quiet()) {
        emit fieldChanged(field);
        emit rowChanged(m_cursor);
    }
    // OnChange runs even in quiet mode, after the signals.
    if (field->OnChange)
        field->OnChange(field);
}

void TQXQuery::newRecord(int position)
{
    checkCanModify();
    if (IsEditing())
        throw EQXDatabaseError(objectName() + QStringLiteral(": 请先保存或取消正在编辑的记录"), 0);
    if (BeforeInsert)
        BeforeInsert(this);
    Row r;
    r.id = m_nextRowId++;
    // The new row has a null value for every slot. The about-to-be-inserted and inserted signals
    // bracket the vector change so a model can follow it.
    r.values.resize(m_slotCount);
    if (!quiet())
        emit rowAboutToBeInserted(position);
    m_rows.insert(m_rows.begin() + position, std::move(r));
    if (!quiet())
        emit rowInserted(position);
    m_cursor = position;
    m_savedRow = Row();
    m_bof = m_eof = false;
    // The dataset is in insert state before OnNewRecord, so the handler can set default values. If
    // the handler throws, Cancel removes the new row.
    setState(TDataSetState::dsInsert);
    if (OnNewRecord) {
        try {
            OnNewRecord(this);
        } catch (...) {
            Cancel();
            throw;
        }
    }
    // Values set by OnNewRecord do not count as user changes.
    m_modified = false;
    if (!quiet())
        emit scrolled();
    if (AfterInsert)
        AfterInsert(this);
}

void TQXQuery::Append()
{
    newRecord(RecordCount());
}

void TQXQuery::Insert()
{
    // Inserts before the current row, or at 0 when there is none.
    newRecord(m_cursor < 0 ? 0 : m_cursor);
}

void TQXQuery::Edit()
{
    checkCanModify();
    // Already editing does nothing. On an empty dataset, editing becomes an Append in insert
    // state.
    if (IsEditing())
        return;
    if (IsEmpty()) {
        Append();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(this);
    // The saved copy serves Cancel and provides the old key for identifyRow(true) when the key
    // changes during the edit.
    m_savedRow = m_rows[static_cast<size_t>(m_cursor)];
    m_modified = false;
    setState(TDataSetState::dsEdit);
    if (AfterEdit)
        AfterEdit(this);
}

void TQXQuery::Post()
{
    if (!IsEditing())
        throw EQXDatabaseError(objectName() + QStringLiteral(": Dataset not in edit or insert mode"), 0);
    // UpdateRecord first runs the hooks that push editor contents into the row. BeforePost is
    // skipped once if WriteRowDirect already ran it, and clearing the flag makes the next Post run
    // it again. Post itself only changes memory.
    UpdateRecord();
    const bool beforeDone = m_beforePostDone;
    m_beforePostDone = false;
    if (!beforeDone && BeforePost)
        BeforePost(this);
    m_rows[static_cast<size_t>(m_cursor)].calcValid = false;
    m_savedRow = Row();
    m_modified = false;
    setState(TDataSetState::dsBrowse);
    if (!quiet()) {
        emit rowChanged(m_cursor);
        emit recordChanged();
    }
    if (AfterPost)
        AfterPost(this);
}

void TQXQuery::Cancel()
{
    if (!IsEditing())
        return;
    if (BeforeCancel)
        BeforeCancel(this);
    m_beforePostDone = false;
    // Cancelling an insert removes the new row; the cursor keeps its index or falls back to the
    // new last row. Removing row 5 of 6 leaves the cursor on 4.
    if (m_state == TDataSetState::dsInsert) {
        const int row = m_cursor;
        if (!quiet())
            emit rowAboutToBeRemoved(row);
        m_rows.erase(m_rows.begin() + row);
        if (!quiet())
            emit rowRemoved(row);
        m_cursor = std::min(row, RecordCount() - 1);
    } else {
        // Cancelling an edit puts back the copy saved by Edit.
        m_rows[static_cast<size_t>(m_cursor)] = m_savedRow;
        if (!quiet())
            emit rowChanged(m_cursor);
    }
    m_savedRow = Row();
    m_modified = false;
    m_bof = m_eof = IsEmpty();
    setState(TDataSetState::dsBrowse);
    if (!quiet()) {
        emit recordChanged();
        emit scrolled();
    }
    if (AfterCancel)
        AfterCancel(this);
}

void TQXQuery::Delete()
{
    checkCanModify();
    // Deleting during an insert is the same as Cancel. BeforeDelete is skipped once if
    // m_beforeDeleteDone was set, and the row is removed from memory only.
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw EQXDatabaseError(objectName() + QStringLiteral(": Cannot perform this operation on an empty dataset"), 0);
    const bool beforeDone = m_beforeDeleteDone;
    m_beforeDeleteDone = false;
    if (!beforeDone && BeforeDelete)
        BeforeDelete(this);
    // An edit is undone before its row is removed so that m_savedRow is cleared.
    if (m_state == TDataSetState::dsEdit) {
        m_rows[static_cast<size_t>(m_cursor)] = m_savedRow;
        m_savedRow = Row();
    }
    const int row = m_cursor;
    if (!quiet())
        emit rowAboutToBeRemoved(row);
    m_rows.erase(m_rows.begin() + row);
    if (!quiet())
        emit rowRemoved(row);
    // The cursor keeps its index, which now holds the next row, or moves to the last row when the
    // deleted row was last; it becomes -1 when no rows remain.
    m_cursor = std::min(row, RecordCount() - 1);
    m_bof = m_eof = IsEmpty();
    m_modified = false;
    setState(TDataSetState::dsBrowse);
    if (!quiet())
        emit scrolled();
    if (AfterDelete)
        AfterDelete(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TQXQuery::SetUpdateRecordHook(QObject *owner, std::function<void()> hook)
{
    // Each owner keeps at most one hook. Entries for destroyed owners are pruned, and a null hook
    // only removes the owner's entry.
    for (int i = m_updateHooks.size() - 1; i >= 0; --i) {
        if (!m_updateHooks.at(i).first || m_updateHooks.at(i).first == owner)
            m_updateHooks.removeAt(i);
    }
    if (owner && hook)
        m_updateHooks.append({QPointer<QObject>(owner), std::move(hook)});
}

void TQXQuery::UpdateRecord()
{
    if (!IsEditing())
        return;
    // A copy: a hook may bind or unbind data sources.
    const auto hooks = m_updateHooks;
    for (const auto &h : hooks) {
        if (h.first && h.second)
            h.second();
    }
}

void TQXQuery::ClearHandlers()
{
    for (TDataSetNotify *h : {&BeforeOpen, &AfterOpen, &BeforeClose, &AfterClose, &BeforeInsert, &AfterInsert,
                              &OnNewRecord, &BeforeEdit, &AfterEdit, &BeforePost, &AfterPost, &BeforeCancel,
                              &AfterCancel, &BeforeDelete, &AfterDelete, &BeforeScroll, &AfterScroll, &OnCalcFields})
        *h = nullptr;
}

// ---- Controls --------------------------------------------------------------------------------------

void TQXQuery::DisableControls()
{
    // Calls nest, and only the first one records whether the dataset was active.
    if (m_disableCount++ == 0)
        m_activeAtDisable = Active();
}

void TQXQuery::EnableControls()
{
    // Only the call that releases the last disable sends the full refresh. activeChanged is added
    // only when the open or closed state changed while disabled.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (Active() != m_activeAtDisable)
        emit activeChanged(Active());
    emit dataSetChanged();
    emit scrolled();
    emit stateChanged(m_state);
}

void TQXQuery::setGridsEnabled()
{
    // Grids are disabled while a record is being edited; a grid whose QXTag is 1 is left alone.
    const bool enabled = !IsEditing();
    for (QWidget *grid : {DBGride.data(), DBNGride.data()}) {
        if (grid && QXTag(grid) != 1)
            grid->setEnabled(enabled);
    }
}

void TQXQuery::setColouring(bool on)
{
    if (QXDS)
        QXDS->setProperty("ActiveColor", on);
}

void TQXQuery::recomputeFooters()
{
    TQXQueryGridLink *link = gridLink();
    // Skipped when there is no link, no active sums, or an unsaved edit.
    if (!link || !link->HasActiveSums() || IsEditing())
        return;
    const TQXBookmark mark = GetBookmark();
    DisableControls();
    try {
        // RecomputeFooters may move the cursor. The bookmark puts it back directly, without scroll
        // hooks, and the disabled controls turn the whole pass into one refresh.
        link->RecomputeFooters();
        const int row = findRow(mark);
        if (row >= 0)
            m_cursor = row;
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// ---- Old values, working date --------------------------------------------------------------------------

void TQXQuery::TakeOldValues()
{
    // Snapshots each field's text in field order.
    m_oldValues.clear();
    for (const auto &f : m_fields)
        m_oldValues.append(f->AsString());
}

void TQXQuery::SetWorkDate(const QString &workDate)
{
    const QDate d = TQXField::ParseDateText(workDate);
    // An unparsable date clears both the period and the day key.
    PeriodText = d.isValid() ? d.toString(QStringLiteral("yyyyMM")) : QString();
    DateKey = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// ---- Write-back by key -----------------------------------------------------------------------------------

QVariant TQXQuery::bindValue(const TQXField *field, const QVariant &raw) const
{
    // A missing value binds as a null string-typed variant, that is SQL NULL. Booleans given as
    // text pass unchanged; other booleans bind as 1 or 0. Text, date and time kinds bind as the
    // field's text through SqlTextValue.
    if (!raw.isValid() || raw.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (field->DataType()) {
    case TQXFieldType::ftBoolean:
        return raw.typeId() == QMetaType::QString ? raw : QVariant(raw.toBool() ? 1 : 0);
    case TQXFieldType::ftString:
    case TQXFieldType::ftDate:
    case TQXFieldType::ftTime:
    case TQXFieldType::ftDateTime:
        return SqlTextValue(field->TextOf(raw));
    default:
        return raw;
    }
}

TQXQuery::RowKey TQXQuery::identifyRow(bool useOld) const
{
    RowKey key;
    if (m_tableName.isEmpty() || m_cursor < 0)
        return key;
    const QStringList keys = KeyFields();
    // With useOld during an edit, the key comes from the saved copy, so a row whose key was edited
    // is still found by its stored key.
    const bool fromOld = useOld && m_state == TDataSetState::dsEdit && !m_savedRow.values.isEmpty();
    const Row &row = fromOld ? m_savedRow : m_rows[static_cast<size_t>(m_cursor)];
    QStringList parts;
    for (const QString &k : keys) {
        const TQXField *f = FindField(k);
        // Any key field that is missing, calculated or not a valid identifier makes the whole key
        // empty, which the write-back treats as "cannot identify".
        if (!f || f->IsCalculated() || !IsSqlIdentifier(k))
            return RowKey();
        // IS rather than = lets a null key part match a stored null. Keys A, B give "A IS ? AND B
        // IS ?".
        parts.append(k.toUpper() + QStringLiteral(" IS ?"));
        key.args.append(bindValue(f, row.values.at(f->m_slot)));
    }
    key.where = parts.join(QStringLiteral(" AND "));
    return key;
}

bool TQXQuery::keyTaken(const RowKey &key) const
{
    // Existence test: LIMIT 1 stops at the first matching row.
    QSqlQuery q = OpenSql(m_databaseName,
                          QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(m_tableName, key.where), key.args);
    return q.next();
}

// Only non-calculated fields that are real table columns with valid identifier names are written.
// For an update, a non-empty m_updateColumns restricts the SET list further.
QList<TQXField *> TQXQuery::writableFields(bool forUpdate) const
{
    const QStringList columns = TableColumns();
    QList<TQXField *> out;
    for (const auto &f : m_fields) {
        if (f->IsCalculated())
            continue;
        const QString name = f->FieldName().toUpper();
        if (!columns.contains(name) || !IsSqlIdentifier(name))
            continue;
        if (forUpdate && !m_updateColumns.isEmpty()
            && !m_updateColumns.contains(f->FieldName(), Qt::CaseInsensitive))
            continue;
        out.append(f.get());
    }
    return out;
}

void TQXQuery::insertRow()
{
    const QList<TQXField *> fields = writableFields(false);
    QStringList names;
    QStringList marks;
    QVariantList args;
    // Writes the current row's values in field order, with one ? per writable field.
    const Row &row = m_rows[static_cast<size_t>(m_cursor)];
    for (const TQXField *f : fields) {
        names.append(f->FieldName().toUpper());
        marks.append(QStringLiteral("?"));
        args.append(bindValue(f, row.values.at(f->m_slot)));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_tableName, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery q = prepareOn(m_databaseName, sql, args);
    if (!q.exec())
        ThrowQueryError(q, sql);
}

bool TQXQuery::WriteRowDirect(bool isEdit)
{
    // BeforePost runs here at most once per save. The flag stays set on success so the following
    // Post skips it, and every failure path clears it so a retry runs it again.
    if (!IsEditing())
        Abort();
    if (!m_beforePostDone && BeforePost)
        BeforePost(this);
    m_beforePostDone = true;
    // The old key locates the stored row; the new key is what the row will be stored under.
    const RowKey oldKey = identifyRow(true);
    if (m_tableName.isEmpty() || oldKey.where.isEmpty()) {
        m_beforePostDone = false;
        WarningBox(QStringLiteral("没有TableName或LSQLEND"));
        Abort();
    }
    const RowKey newKey = identifyRow(false);
    try {
        if (isEdit) {
            // A changed key that already belongs to another row is refused as a key violation
            // before anything is written.
            if (newKey.args != oldKey.args && keyTaken(newKey)) {
                m_beforePostDone = false;
                WarningBox(EngineErrorText(TEngineErrorKind::KeyViolation));
                return false;
            }
            const QList<TQXField *> fields = writableFields(true);
            int affected = 0;
            if (fields.isEmpty()) {
                // With no column to update, the row counts as updated if its old key still exists.
                affected = keyTaken(oldKey) ? 1 : 0;
            } else {
                QStringList sets;
                QVariantList args;
                const Row &row = m_rows[static_cast<size_t>(m_cursor)];
                for (const TQXField *f : fields) {
                    sets.append(f->FieldName().toUpper() + QStringLiteral("=?"));
                    args.append(bindValue(f, row.values.at(f->m_slot)));
                }
                // The SET values come first and the old key values after them, matching the order
                // of the ? marks.
                args.append(oldKey.args);
                const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(m_tableName, sets.join(QLatin1Char(',')), oldKey.where);
                QSqlQuery q = prepareOn(m_databaseName, sql, args);
                if (!q.exec())
                    ThrowQueryError(q, sql);
                affected = q.numRowsAffected();
            }
            if (affected == 0) {
                // Zero rows affected means the stored row is gone. Without AppendIfMissing this is
                // a warning, and in QuietMode the edit is also cancelled. With it, the row is
                // inserted under its new key, and the flag is cleared so it applies to one save
                // only.
                if (!AppendIfMissing) {
                    m_beforePostDone = false;
                    if (QuietMode)
                        Cancel();
                    WarningBox(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
                    return false;
                }
                if (keyTaken(newKey)) {
                    m_beforePostDone = false;
                    WarningBox(EngineErrorText(TEngineErrorKind::KeyViolation));
                    return false;
                }
                insertRow();
                AppendIfMissing = false;
            }
            return true;
        }
        // A new record never writes over a row that holds its key.
        if (keyTaken(newKey)) {
            m_beforePostDone = false;
            WarningBox(EngineErrorText(TEngineErrorKind::KeyViolation));
            return false;
        }
        // The insert stands only when the row can be found again by its key.
        TQXTransaction transaction(m_databaseName);
        insertRow();
        // The inserted row is read back by its key inside the transaction. If it cannot be found,
        // the insert is rolled back.
        if (!keyTaken(newKey)) {
            m_beforePostDone = false;
            transaction.rollback();
            WarningBox(QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
            return false;
        }
        transaction.commit();
        return true;
    } catch (const EQXDatabaseError &e) {
        m_beforePostDone = false;
        // Any database error during the save is turned into the engine's text for its native code,
        // or the fallback message when there is none.
        const QString text = EngineErrorText(EngineErrorKindOf(e.nativeCode()));
        WarningBox(text.isEmpty() ? SaveFailedText : text);
        return false;
    }
}

void TQXQuery::DeleteRowDirect()
{
    // Deletes by the old key, so an edited key still deletes the stored row. The in-memory row is
    // left for Delete to remove.
    const RowKey key = identifyRow(true);
    if (m_tableName.isEmpty() || key.where.isEmpty()) {
        WarningBox(QStringLiteral("没有TableName或LSQLEND"));
        Abort();
    }
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_tableName, key.where);
    if (!ExecSql(m_databaseName, sql, key.args)) {
        WarningBox(QStringLiteral("数据删除过程发生错误"));
        Abort();
    }
}
