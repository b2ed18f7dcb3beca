// TQXQuery: the dataset of every data window (lists, record dialogs, bill windows, grids, data-aware edits).
//
// Our own layer over the SQLite connection: it runs its SELECT, keeps the rows in memory with a cursor,
// gives each row a stable bookmark, edits one record at a time through an edit buffer with old values,
// and writes a saved record back to its table by key with bound values (keys: the table's primary key
// unless the window names others with SetKeyFields). Nothing reaches the table except through the
// protocol operations (AddRecord, EditRecord, SaveRecord, CancelRecord, DeleteRecord, SetRecordStatus)
// and the direct writers they use.
//
// How controls bind to it:
//  - fields: Fields(i) / FieldCount() in display order, FieldByName / FindField, each TQXField with its
//    declared settings (type, GBK size, Tag, label, display width, visibility, index, format);
//  - signals: activeChanged (open/close), stateChanged, fieldChanged (a value of the current record),
//    recordChanged (the current record as a whole), scrolled (another current record), dataSetChanged
//    (the rows as a whole), fieldsChanged (order, labels, widths, visibility), and the row signals
//    the item model uses. No signal is sent while DisableControls is in force; EnableControls sends
//    dataSetChanged, scrolled and stateChanged once;
//  - TQXQueryModel (QXQueryModelUnit.h): the read-only item model for grids;
//  - the window's grids (DBGride, DBNGride) are enabled exactly outside edit and insert state; a grid
//    that implements TQXQueryGridLink also gets its saved layout applied and its footers recomputed;
//  - the data source (QXDS) has its bool property "ActiveColor" switched off during changes made in code.
//
// Windows call the protocol operations, set the public fields before them, and stop when one raises the
// silent abort (EQXAbort). The low-level operations (Append, Edit, Post, Cancel, Delete) change only the
// rows in memory.
#pragma once

#include "QXFieldUnit.h"
#include "QXFileUnit.h"
#include "QXFunTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

/// A position that survives inserts and deletes of other rows; invalid once its row is deleted.
struct TQXBookmark
{
    quint64 id = 0;
    int hint = -1;
    bool isValid() const { return id != 0; }
};

/// One saved column of a grid layout, as the grid read it from its layout table.
struct TQXLayoutRow
{
    QString FieldName;
    /// Saved width in pixels.
    int Width = 0;
    /// Saved position from 0; -1 when the layout keeps no order.
    int Order = -1;
};

/// What the query asks of the grid named by DBNGride (the grid implements this next to QWidget).
class TQXQueryGridLink
{
public:
    virtual ~TQXQueryGridLink() = default;
    /// Stops recording column widths, so widths set by the query are not taken as the user's.
    virtual void MarkColumnWidthsUnchanged() = 0;
    /// Loads the user's saved layout; false when the grid keeps none or has no rows.
    virtual bool ReadLayout(QList<TQXLayoutRow> &rows) = 0;
    /// Deletes the user's layout row of one field.
    virtual void DeleteLayoutField(const QString &fieldName) = 0;
    /// After an open: clear "columns applied" and apply the column settings again.
    virtual void ReapplyColumnSettings() = 0;
    /// True when the grid's footers sum or count the rows.
    virtual bool HasActiveSums() const = 0;
    /// Sums the footers again (the query keeps the position and disables the controls around it).
    virtual void RecomputeFooters() = 0;
    /// Stores the current user's column layout; the form framework calls it when the window goes.
    virtual void SaveLayout() {}
};

class TQXQuery : public QObject
{
    Q_OBJECT
public:
    explicit TQXQuery(QObject *owner = nullptr);
    ~TQXQuery() override;

    using TDataSetNotify = std::function<void(TQXQuery *)>;

    // ---- Statement and table -------------------------------------------------------------------
    QString TableName() const { return m_tableName; }
    /// A different name also sets the SQL text to "SELECT  *  FROM  " + name; the same name leaves a
    /// changed SQL text alone. Throws EQXException for a name that is not a plain identifier.
    void SetTableName(const QString &name);
    QString SQL() const { return m_sql; }
    /// Closes the query when it is open.
    void SetSQL(const QString &sql);
    /// A named parameter (":NAME" or "NAME") bound at open.
    void SetParam(const QString &name, const QVariant &value);
    /// Values for the '?' placeholders, in order.
    void SetParams(const QVariantList &values);
    void ClearParams();
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name) { m_databaseName = name; }
    /// The columns that identify a row for write-back; empty: the primary key of TableName.
    void SetKeyFields(const QStringList &fields) { m_keyFields = fields; }
    /// The key columns in force (named ones, else the table's primary key).
    QStringList KeyFields() const;
    /// The columns a saved edit writes; empty: every data field that is a column of the table.
    void SetUpdateColumns(const QStringList &columns) { m_updateColumns = columns; }
    QStringList UpdateColumns() const { return m_updateColumns; }
    /// The columns of TableName (upper case), read once per table name; empty when there is no table.
    QStringList TableColumns() const;
    /// The declared width of a column of TableName ("TEXT(16)": 16 GBK bytes); 0 when none is declared. A text
    /// field without a size of its own takes it when the query opens.
    int ColumnWidth(const QString &column) const;
    /// A read-only query refuses every change.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // ---- Fields --------------------------------------------------------------------------------
    /// Declares a field before opening (a query with declared fields has only those); returns it for
    /// its settings. Throws EQXException while the query is open or when the name is taken.
    TQXField *AddField(const QString &name, TQXFieldType type, int size = 0);
    /// Declares a calculated field, filled by OnCalcFields.
    TQXField *AddCalcField(const QString &name, TQXFieldType type, int size = 0);
    /// Drops every field (closed query only).
    void ClearFields();
    bool HasDeclaredFields() const { return m_declared; }
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    /// The field at a position, in display order (Index).
    TQXField *Fields(int index) const;
    /// The field of that name (any case); throws EQXDatabaseError "<query>: Field 'X' not found".
    TQXField *FieldByName(const QString &name) const;
    /// The field of that name (any case), or nullptr.
    TQXField *FindField(const QString &name) const;
    /// Changes whenever fields are added or dropped (models holding field pointers check it).
    int FieldsVersion() const { return m_fieldsVersion; }

    // ---- Open and close ------------------------------------------------------------------------
    /// Runs the statement and loads every row; throws EQXDatabaseError. Does not call AfterScroll.
    void Open();
    void Close();
    /// True when open (neither closed nor opening).
    bool Active() const { return m_state != TDataSetState::dsInactive && !m_opening; }
    TDataSetState State() const { return m_state; }
    bool IsEditing() const { return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert; }
    /// Opens as the windows do: closes QyDetail, applies the grid's saved layout and the column
    /// definitions, opens with the controls disabled, lets the grid apply its settings, then calls
    /// AfterScroll once. A failure shows "数据库操作过程发生错误" and aborts silently.
    void OpenQuery();
    /// Stops the grid's width recording and closes.
    void CloseQuery();

    // ---- Cursor --------------------------------------------------------------------------------
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    /// Position of the current record from 1; 0 when empty.
    int RecNo() const { return m_cursor + 1; }
    void SetRecNo(int recNo);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next();
    void Prior();
    /// Moves by n records; returns how many it moved.
    int MoveBy(int n);
    /// Moves to the first record whose fields (names separated by ';') hold the values; false: stays.
    bool Locate(const QString &fieldNames, const QVariantList &values, bool caseInsensitive = false,
                bool partialKey = false);
    TQXBookmark GetBookmark() const;
    bool BookmarkValid(const TQXBookmark &bookmark) const;
    /// Throws EQXDatabaseError "Record not found" for a bookmark whose row is gone.
    void GotoBookmark(const TQXBookmark &bookmark);

    // ---- Reading any row without moving (grids, footers) ----------------------------------------
    QVariant ValueAt(int row, const TQXField *field);
    QString TextAt(int row, const TQXField *field);
    QString DisplayTextAt(int row, const TQXField *field);
    /// Sum of a field's AsFloat over every row.
    double SumOfField(const QString &fieldName);
    /// While a grid draws a row: the fields read that row instead of the current one; -1 ends it.
    void SetDrawRow(int row) { m_activeOverride = row; }
    int DrawRow() const { return m_activeOverride; }

    // ---- Low-level changes of the rows in memory -------------------------------------------------
    /// New record after the last row (insert state); BeforeInsert, OnNewRecord, AfterInsert.
    void Append();
    /// New record before the current row.
    void Insert();
    /// Edit state on the current record; on an empty dataset a new record is appended instead.
    void Edit();
    /// Keeps the change in memory and returns to browse; BeforePost (unless already run by the direct
    /// write), AfterPost. The table is written by SaveRecord, not here.
    void Post();
    /// Drops the change: an edited record gets its old values back, a new one is removed.
    void Cancel();
    /// Removes the current record from memory; BeforeDelete, AfterDelete.
    void Delete();
    /// A field changed since the edit or insert began.
    bool Modified() const { return m_modified; }

    // ---- Update-record step -------------------------------------------------------------------------
    /// Every data-aware control linked to this dataset writes its pending text to its field, whatever the
    /// focus (no focus-out is needed). SaveRecord and Post run it before any check; a text that its field
    /// refuses propagates the error and stops them.
    void UpdateRecord();
    /// A data source's part of UpdateRecord; one hook per owner, dropped with the owner.
    void SetUpdateRecordHook(QObject *owner, std::function<void()> hook);

    // ---- Controls --------------------------------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    /// Field settings changed until the matching EndFieldsUpdate (order, labels, widths, visibility) reach
    /// the controls as one fieldsChanged at the end: a grid rebuilds its columns once, not once per field.
    void BeginFieldsUpdate() { ++m_fieldsUpdateCount; }
    void EndFieldsUpdate();

    // ---- Old values ------------------------------------------------------------------------------
    /// The text of every field by field index, taken when editing or deleting started.
    QStringList OldValues() const { return m_oldValues; }
    /// Takes the old-value list from the current record.
    void TakeOldValues();

    // ---- Records handed in by the window (kept by reference, read at every use) -----------------
    void SetFieldsData(const TFieldsDataArray &data) { m_fieldsData = data; }
    TFieldsDataArray FieldsData() const { return m_fieldsData; }
    void SetInsertData(const TInsertDataArray &data) { m_insertData = data; }
    TInsertDataArray InsertData() const { return m_insertData; }
    void SetEditData(const TEditDataArray &data) { m_editData = data; }
    TEditDataArray EditData() const { return m_editData; }
    void SetCheckData(const TCheckDataArray &data) { m_checkData = data; }
    TCheckDataArray CheckData() const { return m_checkData; }

    // ---- Generated values of a new record ---------------------------------------------------------
    /// Fills every TInsertData entry in order; the first failure shows "数据插入错误" and returns false.
    bool FillInsertValues();
    /// Fills one entry; true when written or skipped. In regenerate mode "A", "L" and "B" report false.
    bool FillInsertValue(int index, bool regenerate = false);
    /// Computes the generated value of a field again; true when one entry was written.
    bool RegenerateInsertValue(const QString &fieldName);

    // ---- Direct write-back by key ---------------------------------------------------------------
    /// Writes the current record to TableName: an edit updates the row found by the old key values
    /// (appended with AppendIfMissing, else refused as deleted); a new record is inserted unless its key
    /// is taken. Shows its own message and returns false on failure.
    bool WriteRowDirect(bool isEdit);
    /// Deletes the current record's row by its key; a failure shows "数据删除过程发生错误" and aborts.
    void DeleteRowDirect();

    // ---- Protocol: what the add, edit, save, cancel and delete buttons call ------------------------
    // Each refusal shows its message and raises the silent abort; the dataset keeps its state, so a
    // refused save leaves the record in edit state for correction.

    /// Appends a new record: master rules (empty master, master status), focus to ActiveControl, grids
    /// off, generated values with InsertAutoFill. An error cancels the record, is shown through the
    /// exception translation and ends in the silent abort; a fill that cancelled the record aborts too.
    void AddRecord();
    /// Edits the current record: own and master status rules (not in QuietMode or ProgramChange), the
    /// checks' old values, the old-value list and the edit values (unless NotEdit). On an empty dataset it
    /// starts a new record (insert state) under the rules of adding: the master must have a record and allow
    /// adding (also in QuietMode and ProgramChange), the own status is not asked, the checks' old values are
    /// cleared, and none of AddRecord's generated values are filled; the edit values are written as for an edit.
    void EditRecord();
    /// Checks the record (unless QuietMode) and writes it to its table by key (DeferApply: memory only);
    /// sets Saved. A new record whose key is taken is refused with "数据库主键重复". A failed write leaves
    /// the record in edit state and returns without abort.
    void SaveRecord();
    /// The two halves of SaveRecord around a caller's own transaction (a bill's header and line written
    /// together): PrepareSave fills the generated values of a new record (InsertValuesOnSave) and runs the
    /// checks (unless QuietMode), refusing like SaveRecord; once the caller's transaction holding the
    /// WriteRowDirect of this record committed, PostWritten keeps the record in memory, sets Saved and clears
    /// the one-shot flags.
    void PrepareSave();
    void PostWritten();
    /// Abandons the change: cancels, enables the grids, colours on, footers, clears the one-shot flags.
    void CancelRecord();
    /// Asks "请确认是否删除" (unless NoDeleteConfirm), then deletes the record's detail rows and its row in
    /// one transaction and removes it from memory; on failure nothing is deleted and the message is shown.
    void DeleteRecord();
    /// Writes the status and the verification columns and saves in QuietMode; the status rules do not
    /// stop it. Read Saved afterwards.
    void SetRecordStatus(const QString &value);
    /// The validation at save: required fields, numbers and dates of the column definitions, then the
    /// probes of the check data. True when everything passed.
    bool CheckRecord();

    /// Appends a STATUS value under which a record may be edited or deleted ("未审核", "未结账").
    void SetStatusEditValue(const QString &value) { m_statusEditValues.append(value); }
    /// Appends a STATUS value under which a record may no longer be edited or deleted; this list, once it
    /// exists, is used instead of the other.
    void SetStatusEditEndValue(const QString &value) { m_statusEndValues.append(value); }
    QStringList StatusEditValues() const { return m_statusEditValues; }
    QStringList StatusEditEndValues() const { return m_statusEndValues; }

    // ---- Published properties (plain settings) -----------------------------------------------------
    /// Control of the owner that gets the focus when adding or editing (by object name).
    QString ActiveControl;
    /// Kept for the windows that set it; every statement is written for SQLite.
    TSqlType SqlType = TSqlType::urStandard;
    TColor ColorOnFocus = 0;
    /// The record's STATUS governs editing and deleting.
    bool ActiveStatus = false;
    /// Master: its emptiness and STATUS govern adding, editing and deleting here.
    QPointer<TQXQuery> QyMaster;
    /// Detail: closed whenever this one opens and before its detail rows are deleted.
    QPointer<TQXQuery> QyDetail;
    /// Column whose value links this record's rows in DetailTable.
    QString KeyValue;
    /// Table whose rows with KeyValue = this record's value are deleted with the record.
    QString DetailTable;
    /// Plain grid and data grid, disabled while editing (not when their Tag is 1).
    QPointer<QWidget> DBGride;
    QPointer<QWidget> DBNGride;
    /// Caption put before "删除过程发生错误" when the detail deletion fails.
    QString DetailDError;
    /// Data source whose "ActiveColor" property is switched off during changes made in code.
    QPointer<QObject> QXDS;
    /// Caption of the master in the master-status messages.
    QString StatusMsg;
    /// The next EditRecord writes no edit values; cleared by it.
    bool NotEdit = false;

    // ---- Public fields set by windows in code --------------------------------------------------------
    /// A change made in code: no status rules on edit, no own-status rule on delete, no validation or
    /// checks at save, no focus or colouring. Cleared by SaveRecord, CancelRecord and DeleteRecord.
    bool QuietMode = false;
    /// A change made in code that is still checked in part: only AlwaysCheck checks, no field validation.
    bool ProgramChange = false;
    /// The next DeleteRecord asks no question.
    bool NoDeleteConfirm = false;
    /// SaveRecord and DeleteRecord keep the change in memory without writing the table.
    bool DeferApply = false;
    /// A saved edit whose row is not in the table is appended instead of refused; cleared when used.
    bool AppendIfMissing = false;
    /// AddRecord fills the generated values.
    bool InsertAutoFill = true;
    /// SaveRecord of a new record fills the generated values first.
    bool InsertValuesOnSave = false;
    /// The next SaveRecord skips all validation.
    bool SkipChecks = false;
    /// The last SaveRecord or DeleteRecord wrote its change.
    bool Saved = false;
    /// "YYYYMM" of the working date (kinds "Y" and "M").
    QString PeriodText;
    /// "YYYYMMDD" of the working date (kind "D").
    QString DateKey;
    /// Written to VERIFY_NAME and VERIFY_DATE by SetRecordStatus.
    QString OperatorName;
    QString WorkDateText;
    /// Columns used instead of STATUS, VERIFY_NAME and VERIFY_DATE when set.
    QString StatusField;
    QString VerifyNameField;
    QString VerifyDateField;
    /// Failed checks add their messages to CollectedCheckMessages (LF CR between) instead of showing them.
    bool CollectCheckMessages = false;
    QString CollectedCheckMessages;

    /// Sets PeriodText and DateKey from a working date "YYYY-MM-DD" (WorkDate).
    void SetWorkDate(const QString &workDate);

    // ---- Handlers of the window (each may raise the silent abort to stop the operation) ------------
    TDataSetNotify BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotify BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotify BeforeEdit, AfterEdit;
    TDataSetNotify BeforePost, AfterPost;
    TDataSetNotify BeforeCancel, AfterCancel;
    TDataSetNotify BeforeDelete, AfterDelete;
    TDataSetNotify BeforeScroll, AfterScroll;
    /// Fills the calculated fields of the active record (any row, while a grid paints it).
    TDataSetNotify OnCalcFields;
    /// Drops every handler above (their window is going).
    void ClearHandlers();

signals:
    void activeChanged(bool active);
    void stateChanged(TDataSetState state);
    void fieldChanged(TQXField *field);
    void recordChanged();
    void scrolled();
    void dataSetChanged();
    void fieldsChanged();
    // Row signals for the item model.
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);

private:
    friend class TQXField;
    struct Row
    {
        quint64 id = 0;
        bool calcValid = false;
        QList<QVariant> values;
    };
    struct RowKey
    {
        QString where;
        QVariantList args;
    };

    TQXField *newField(const QString &name, TQXFieldType type, int size, TQXFieldKind kind);
    void renumberFields();
    void fieldLayoutChanged();
    /// The row the fields read: the one being calculated or painted, else the current one; null when empty.
    const Row *activeRow() const;
    int activeIndex() const;
    Row *activeRowForWrite(const TQXField *field);
    void setFieldValue(TQXField *field, const QVariant &normalised);
    void ensureCalc(int row);
    void setState(TDataSetState state);
    void moveTo(int row);
    void checkBrowse(const char *operation) const;
    void checkCanModify() const;
    void newRecord(int position);
    void applySavedLayout();
    void applyColumnDefinitions();
    void refreshGrids();
    void setGridsEnabled();
    void setColouring(bool on);
    void recomputeFooters();
    enum class StatusOperation { Add, Edit, Delete };
    struct Probe
    {
        bool run = false;
        QString sql;
        QVariantList args;
        QString text() const;
    };
    void checkOwnStatus(StatusOperation operation) const;
    void checkMasterStatus(StatusOperation operation) const;
    QWidget *ownerControl(const QString &name) const;
    void focusActiveControl() const;
    void colourActiveControl() const;
    void focusFieldControl(QWidget *control, const QString &fieldName) const;
    Probe buildProbe(const TCheckData &check, bool isNew) const;
    bool runCheck(const TCheckData &check, bool isNew);
    void deleteDetailRows(const QVariant &keyValue);
    void afterChange();
    /// The end of every save: grids, colours, footers and the one-shot flags.
    void endSave();
    bool quiet() const { return m_disableCount > 0; }
    int findRow(const TQXBookmark &bookmark) const;
    /// Drops the fields made from the result columns; `notify`: send fieldsChanged when any went.
    void removeAutoFields(bool notify = true);
    TQXQueryGridLink *gridLink() const;
    QList<TQXField *> writableFields(bool forUpdate) const;
    void loadTableColumns() const;
    bool rowHasValue(const TQXField *field, const QVariant &value, int exceptRow) const;
    QVariant bindValue(const TQXField *field, const QVariant &raw) const;
    RowKey identifyRow(bool useOld) const;
    bool keyTaken(const RowKey &key) const;
    void insertRow();
    bool generateSerial(const TInsertData &entry, TQXField *field, const QString &kind, bool regenerate);
    QString uniqueTimeStamp(const TInsertData &entry, TQXField *field) const;
    qint64 counterMaximum(const TQXField *field, const QString &prefix) const;

    QString m_tableName;
    QString m_sql;
    QString m_databaseName;
    QHash<QString, QVariant> m_namedParams;
    QVariantList m_positionalParams;
    QStringList m_keyFields;
    QStringList m_updateColumns;
    mutable QString m_columnsOfTable;
    mutable QStringList m_tableColumns;
    mutable QStringList m_primaryKey;
    mutable QHash<QString, int> m_columnWidths; // declared widths of TableName's text columns
    bool m_readOnly = false;

    std::vector<std::unique_ptr<TQXField>> m_fields; // in display order
    QHash<QString, TQXField *> m_fieldByName;       // upper-case name
    int m_slotCount = 0;
    int m_fieldsVersion = 0;
    bool m_declared = false;
    int m_fieldsUpdateCount = 0;
    bool m_fieldsUpdatePending = false;

    std::vector<Row> m_rows;
    quint64 m_nextRowId = 1;
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;
    TDataSetState m_state = TDataSetState::dsInactive;
    bool m_opening = false;
    int m_activeOverride = -1;
    int m_calculating = -1;
    Row m_savedRow;          // the current record before editing
    bool m_modified = false;
    bool m_beforePostDone = false;
    int m_disableCount = 0;
    bool m_activeAtDisable = false;
    QStringList m_oldValues;

    QStringList m_statusEditValues;
    QStringList m_statusEndValues;
    QString m_acceptedProbe;
    bool m_beforeDeleteDone = false;

    QList<QPair<QPointer<QObject>, std::function<void()>>> m_updateHooks;

    TFieldsDataArray m_fieldsData;
    TInsertDataArray m_insertData;
    TEditDataArray m_editData;
    TCheckDataArray m_checkData;
};

/// BeginFieldsUpdate for a scope (nothing when the query is null).
class TQXFieldsUpdate
{
public:
    explicit TQXFieldsUpdate(TQXQuery *query) : m_query(query)
    {
        if (m_query)
            m_query->BeginFieldsUpdate();
    }
    ~TQXFieldsUpdate()
    {
        if (m_query)
            m_query->EndFieldsUpdate();
    }
    TQXFieldsUpdate(const TQXFieldsUpdate &) = delete;
    TQXFieldsUpdate &operator=(const TQXFieldsUpdate &) = delete;

private:
    QPointer<TQXQuery> m_query;
};
