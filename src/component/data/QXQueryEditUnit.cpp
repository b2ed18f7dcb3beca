// TQXQuery: the editing protocol (add, edit, save, cancel, delete, status), the status rules and the checks.
#include "QXQueryUnit.h"

#include "ExceptUnit.h"
#include "QXFun.h"
#include "QXSqlUnit.h"

#include <QPalette>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

namespace {

// Curly quotes that frame the status value in the warning texts.
const QString OpenQuote = QStringLiteral("“");
const QString CloseQuote = QStringLiteral("”");

/// The verdict of one record's status rules.
struct StatusVerdict
{
    // forbidden blocks the operation; endList tells that a match in the end list, not a miss in
    // the edit list, blocked it.
    bool forbidden = false;
    bool endList = false;
    /// The forbidding value: the list value for an end-list match, the status itself otherwise.
    QString value;
    QString status;
};

StatusVerdict statusOf(const TQXQuery *q, const QString &statusField, const QStringList &editValues,
                       const QStringList &endValues)
{
    StatusVerdict v;
    // The field name defaults to STATUS; with no such field, an inactive or empty data set, or a
    // blank status, nothing is forbidden.
    const TQXField *field = q->FindField(statusField.isEmpty() ? QStringLiteral("STATUS") : statusField);
    if (!field || !q->Active() || q->IsEmpty())
        return v;
    v.status = field->AsString();
    if (v.status.trimmed().isEmpty())
        return v;
    // A non-empty end list decides on its own: an exact match forbids, and the edit list is then
    // ignored.
    if (!endValues.isEmpty()) {
        for (const QString &end : endValues) {
            if (v.status == end) {
                v.forbidden = true;
                v.endList = true;
                v.value = end;
                return v;
            }
        }
        return v;
    }
    // Otherwise a status missing from a non-empty edit list forbids: with edit values {"A"},
    // status "B" is forbidden with value "B"; an empty edit list allows every status.
    if (!editValues.isEmpty() && !editValues.contains(v.status)) {
        v.forbidden = true;
        v.value = v.status;
    }
    return v;
}

/// Text of an input control: line edits, combo boxes, text edits.
QString controlText(const QWidget *control)
{
    if (!control)
        return QString();
    // The first of these properties the control has is used, so a widget with "text" never reaches
    // "currentText".
    for (const char *property : {"text", "currentText", "plainText"}) {
        const QVariant v = control->property(property);
        if (v.isValid())
            return v.toString();
    }
    return QString();
}

bool isColumnReference(const QString &name)
{
    // Accepts one identifier, optionally prefixed by one table name, such as "T.CODE"; the name is
    // pasted into the SQL text unquoted.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace

// ---- Status rules -------------------------------------------------------------------------------------------

void TQXQuery::checkOwnStatus(StatusOperation operation) const
{
    // Status rules apply only when ActiveStatus is on; a forbidden status shows a warning and then
    // ends the operation with Abort.
    if (!ActiveStatus)
        return;
    const StatusVerdict v = statusOf(this, StatusField, m_statusEditValues, m_statusEndValues);
    if (!v.forbidden)
        return;
    if (operation == StatusOperation::Edit)
        WarningBox(QStringLiteral("状态为： ") + OpenQuote + QLatin1Char(' ') + v.status + QLatin1Char(' ') + CloseQuote
                   + QStringLiteral("  ") + QStringLiteral("的记录不能编辑"));
    else if (v.endList)
        WarningBox(QStringLiteral("状态为：  ") + OpenQuote + QLatin1Char(' ') + v.status + QLatin1Char(' ') + CloseQuote
                   + QStringLiteral("  ") + QStringLiteral(" 的记录不能删除"));
    else
        WarningBox(QStringLiteral("状态为： ") + OpenQuote + QLatin1Char(' ') + v.status + QLatin1Char(' ') + CloseQuote
                   + QStringLiteral("  ") + QStringLiteral(" 的记录不能删除"));
    Abort();
}

void TQXQuery::checkMasterStatus(StatusOperation operation) const
{
    const TQXQuery *master = QyMaster.data();
    if (!master)
        return;
    // A detail record may only be added while the master is open and has a record; this holds even
    // when the master's status rules are off.
    if (operation == StatusOperation::Add && (!master->Active() || master->IsEmpty())) {
        WarningBox(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
        Abort();
    }
    if (!master->ActiveStatus)
        return;
    const StatusVerdict v = statusOf(master, master->StatusField, master->m_statusEditValues, master->m_statusEndValues);
    if (!v.forbidden)
        return;
    // A non-empty StatusMsg names the master in the message in place of the generic master
    // wording.
    const bool named = !StatusMsg.isEmpty();
    QString text;
    if (operation == StatusOperation::Delete) {
        text = named ? StatusMsg + QStringLiteral("的状态是 ") + OpenQuote + QLatin1Char(' ') + v.status + QLatin1Char(' ')
                           + CloseQuote + QStringLiteral(" , 该记录不能删除")
                     : QStringLiteral("主档纪录状态为： ") + OpenQuote + QLatin1Char(' ') + v.status + QLatin1Char(' ')
                           + CloseQuote + QStringLiteral("  ") + QStringLiteral(" 的记录不能删除");
    } else {
        const bool adding = operation == StatusOperation::Add;
        const QString namedTail = adding ? QStringLiteral(" , 不能增加新的记录") : QStringLiteral(" , 不能修改记录");
        const QString plainTail = adding ? QStringLiteral("的从档不能增加新记录") : QStringLiteral("的记录不能编辑");
        if (v.endList)
            text = named ? StatusMsg + QStringLiteral("的状态是 ") + OpenQuote + v.value + QLatin1Char(' ') + CloseQuote + namedTail
                         : QStringLiteral("主档纪录状态为：  ") + OpenQuote + v.value + QLatin1Char(' ') + CloseQuote
                               + QStringLiteral("  ") + plainTail;
        else
            text = named ? StatusMsg + QStringLiteral("的状态是 ") + OpenQuote + QLatin1Char(' ') + v.status + QLatin1Char(' ')
                               + CloseQuote + namedTail
                         : QStringLiteral("主档纪录状态为： ") + OpenQuote + QLatin1Char(' ') + v.status + QLatin1Char(' ')
                               + CloseQuote + plainTail;
    }
    WarningBox(text);
    Abort();
}

// ---- Controls of the owner form -------------------------------------------------------------------------

QWidget *TQXQuery::ownerControl(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // Only the nearest widget ancestor is searched, by object name, through all its descendants.
    for (QObject *o = parent(); o; o = o->parent()) {
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->findChild<QWidget *>(name);
    }
    return nullptr;
}

void TQXQuery::focusActiveControl() const
{
    QWidget *w = ownerControl(ActiveControl);
    // A control whose QXTag is 5 is never given the focus.
    if (w && QXTag(w) != 5)
        w->setFocus();
}

void TQXQuery::colourActiveControl() const
{
    QWidget *w = ownerControl(ActiveControl);
    if (!w || ColorOnFocus == 0)
        return;
    const QColor colour = QColorFromTColor(ColorOnFocus);
    // A widget whose meta-object declares a "Color" property gets the colour there; others get it
    // as the Base role of their palette.
    if (w->metaObject()->indexOfProperty("Color") >= 0) {
        w->setProperty("Color", colour);
        return;
    }
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

void TQXQuery::focusFieldControl(QWidget *control, const QString &fieldName) const
{
    if (control) {
        control->setFocus();
        return;
    }
    // A data-aware control bound to the field: its "DataField" property, with a Tag of 0, 2, 500 or 502.
    for (QObject *o = parent(); o; o = o->parent()) {
        if (auto *form = qobject_cast<QWidget *>(o)) {
            const QList<QWidget *> children = form->findChildren<QWidget *>();
            for (QWidget *w : children) {
                const int tag = QXTag(w);
                // The field name is matched ignoring case, and the first widget in findChildren
                // order wins; only the nearest widget ancestor is searched.
                if (w->property("DataField").toString().compare(fieldName, Qt::CaseInsensitive) == 0
                    && (tag == 0 || tag == 2 || tag == 500 || tag == 502)) {
                    w->setFocus();
                    return;
                }
            }
            return;
        }
    }
}

void TQXQuery::afterChange()
{
    setGridsEnabled();
    setColouring(true);
    recomputeFooters();
}

// ---- Add, edit, save, cancel, delete -------------------------------------------------------------------

void TQXQuery::AddRecord()
{
    // Only the record this call appends may be cancelled on failure; a change already open stays.
    bool appended = false;
    try {
        // Quiet or program-made changes turn the colouring off, which afterChange or CancelRecord
        // turns back on.
        if (QuietMode || ProgramChange)
            setColouring(false);
        checkCanModify();
        checkMasterStatus(StatusOperation::Add);
        if (!QuietMode && !ProgramChange)
            focusActiveControl();
        Append();
        appended = true;
        // Each condition's snapshot is cleared, so buildProbe compares the new record against
        // empty text.
        for (TCheckData &check : m_checkData) {
            for (TCheckFieldsData &condition : check.Fields)
                condition.OldValue.clear();
        }
        setGridsEnabled();
        if (InsertAutoFill && !FillInsertValues() && !IsEditing())
            Abort(); // the fill cancelled the new record
    } catch (const EQXAbort &) {
        // A failure cancels only the record this call appended, and the abort goes on to the
        // caller.
        if (appended && IsEditing())
            CancelRecord();
        throw;
    } catch (const std::exception &e) {
        if (appended && IsEditing())
            CancelRecord();
        // Any other error is reported here and then turned into an abort, so callers see a single
        // kind of failure.
        HandleException(e);
        Abort();
    }
}

void TQXQuery::EditRecord()
{
    if (QuietMode || ProgramChange)
        setColouring(false);
    checkCanModify();
    // Already editing: nothing more is done, but checkCanModify has run and may still have thrown.
    if (IsEditing())
        return;
    // An empty data set has no record to edit: the edit starts a new one, under the rules of adding (the master's
    // always), without the generated values that AddRecord fills.
    const bool starts = IsEmpty();
    if (starts) {
        checkMasterStatus(StatusOperation::Add);
        if (!QuietMode && !ProgramChange)
            focusActiveControl();
    } else if (!QuietMode && !ProgramChange) {
        // Quiet or program-made edits skip both status checks and the focus.
        checkOwnStatus(StatusOperation::Edit);
        checkMasterStatus(StatusOperation::Edit);
        focusActiveControl();
    }
    for (TCheckData &check : m_checkData) {
        if (starts) {
            for (TCheckFieldsData &condition : check.Fields)
                condition.OldValue.clear();
            continue;
        }
        if (!FindField(check.FieldName) || check.ProbeSql.trimmed().isEmpty())
            continue;
        // The condition fields' texts are saved as they stand before editing; buildProbe compares
        // against them to tell whether a probed value changed.
        for (TCheckFieldsData &condition : check.Fields) {
            if (const TQXField *f = condition.FieldName.isEmpty() ? nullptr : FindField(condition.FieldName))
                condition.OldValue = f->AsString();
        }
    }
    Edit();
    try {
        if (!QuietMode)
            setGridsEnabled();
        TakeOldValues();
        // NotEdit holds for one call: it skips the preset edit values and is reset.
        if (NotEdit) {
            NotEdit = false;
        } else {
            for (const TEditData &d : m_editData)
                FieldByName(d.FieldName)->SetAsString(d.Value);
        }
    } catch (...) {
        // A failure after Edit leaves the record out of edit state again before the error goes on.
        Cancel();
        setGridsEnabled();
        throw;
    }
    if (!QuietMode && !ProgramChange)
        colourActiveControl();
}

void TQXQuery::SaveRecord()
{
    PrepareSave();
    // Deferred apply only posts into the buffer; otherwise the row is written first and posted
    // only if the write worked. A failed write leaves the record in edit state with Saved false,
    // while endSave still resets the flags.
    if (DeferApply) {
        Post();
        Saved = true;
    } else if (WriteRowDirect(m_state == TDataSetState::dsEdit)) {
        Saved = true;
        Post();
    }
    endSave();
}

void TQXQuery::PostWritten()
{
    // For a row the caller has already written: it is only posted and the save finished.
    if (!IsEditing())
        Abort();
    Saved = true;
    Post();
    endSave();
}

void TQXQuery::endSave()
{
    afterChange();
    // These flags last for one operation and are reset after every save attempt.
    QuietMode = false;
    DeferApply = false;
    SkipChecks = false;
    ProgramChange = false;
    m_acceptedProbe.clear();
}

void TQXQuery::PrepareSave()
{
    if (!IsEditing())
        Abort();
    Saved = false;
    // The checks and the write see what the controls hold, focused or not.
    UpdateRecord();
    const bool isNew = m_state == TDataSetState::dsInsert;
    // New records may get their generated values at save; any exception from the fill counts as a
    // failure and aborts the save.
    if (isNew && InsertValuesOnSave) {
        bool filled = false;
        try {
            filled = FillInsertValues();
        } catch (const std::exception &) {
            filled = false;
        }
        if (!filled) {
            WarningBox(QStringLiteral("自动数据生成过程发生错误"));
            Abort();
        }
    }
    if (QuietMode || ProgramChange)
        setColouring(false);
    // Quiet mode skips every check; SkipChecks does the same inside CheckRecord.
    if (!QuietMode && !CheckRecord())
        Abort();
}

void TQXQuery::CancelRecord()
{
    Cancel();
    setGridsEnabled();
    setColouring(true);
    recomputeFooters();
    QuietMode = false;
    DeferApply = false;
    ProgramChange = false;
    m_acceptedProbe.clear();
}

void TQXQuery::deleteDetailRows(const QVariant &keyValue)
{
    if (DetailTable.isEmpty())
        return;
    // The detail query is closed before its rows are deleted.
    if (QyDetail)
        QyDetail->Close();
    if (KeyValue.isEmpty()) {
        WarningBox(QStringLiteral("没有KeyValue 属性"));
        Abort();
    }
    // The table and key names go into the SQL only when both are plain identifiers; the key value
    // itself is bound.
    const bool named = IsSqlIdentifier(DetailTable) && IsSqlIdentifier(KeyValue);
    if (!named || !ExecSql(m_databaseName, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(DetailTable, KeyValue), {keyValue})) {
        WarningBox(DetailDError + QStringLiteral("删除过程发生错误"));
        Abort();
    }
}

void TQXQuery::DeleteRecord()
{
    Saved = false;
    // Deleting needs an open, non-empty data set that is not being edited.
    if (!Active() || IsEmpty() || IsEditing())
        Abort();
    // The record's own status is not checked for deferred or quiet deletes; the master's status is
    // checked always.
    if (!DeferApply && !QuietMode)
        checkOwnStatus(StatusOperation::Delete);
    checkMasterStatus(StatusOperation::Delete);
    if (!NoDeleteConfirm && !QuestionBox(QStringLiteral("请确认是否删除")))
        Abort();
    // NoDeleteConfirm holds for one delete only.
    NoDeleteConfirm = false;
    checkCanModify();
    TakeOldValues();
    // The row's key and the key field's bound value are taken before BeforeDelete runs.
    const RowKey key = identifyRow(false);
    QVariant keyValue;
    if (!KeyValue.isEmpty()) {
        const TQXField *f = FieldByName(KeyValue);
        keyValue = bindValue(f, f->Value());
    }
    if (BeforeDelete)
        BeforeDelete(this);
    if (DeferApply) {
        // Nothing of this record reaches its table; its detail rows go at once.
        deleteDetailRows(keyValue);
    } else {
        if (m_tableName.isEmpty() || key.where.isEmpty()) {
            WarningBox(QStringLiteral("没有TableName或LSQLEND"));
            Abort();
        }
        // The detail rows and the row go together or not at all.
        TQXTransaction transaction(m_databaseName);
        deleteDetailRows(keyValue);
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_tableName, key.where);
        bool deleted = ExecSql(m_databaseName, sql, key.args);
        if (deleted) {
            try {
                // A commit that throws counts as a failed delete.
                transaction.commit();
            } catch (const std::exception &) {
                deleted = false;
            }
        }
        if (!deleted) {
            WarningBox(QStringLiteral("数据删除过程发生错误"));
            Abort();
        }
    }
    m_beforeDeleteDone = true;
    Delete();
    afterChange();
    QuietMode = false;
    DeferApply = false;
    ProgramChange = false;
    Saved = true;
}

void TQXQuery::SetRecordStatus(const QString &value)
{
    if (!Active() || IsEmpty())
        return;
    // Quiet mode skips the status rules, the focus and the checks for this one change; endSave
    // resets it on a save.
    QuietMode = true;
    try {
        EditRecord();
        FieldByName(StatusField.isEmpty() ? QStringLiteral("STATUS") : StatusField)->SetAsString(value);
        FieldByName(VerifyNameField.isEmpty() ? QStringLiteral("VERIFY_NAME") : VerifyNameField)->SetAsString(OperatorName);
        FieldByName(VerifyDateField.isEmpty() ? QStringLiteral("VERIFY_DATE") : VerifyDateField)->SetAsString(WorkDateText);
        SaveRecord();
    } catch (...) {
        QuietMode = false;
        if (IsEditing())
            CancelRecord();
        throw;
    }
    QuietMode = false;
    // If the save left the record in edit state (the write failed), the change is cancelled.
    if (IsEditing())
        CancelRecord();
}

// ---- Checks at save ------------------------------------------------------------------------------------

QString TQXQuery::Probe::text() const
{
    // The SQL and each bound value, NULL as "<NULL>", joined by the 0x1f separator: the identity
    // of a probe the user has already accepted.
    QStringList parts{sql};
    for (const QVariant &a : args)
        parts << (a.isNull() ? QStringLiteral("<NULL>") : a.toString());
    return parts.join(QLatin1Char('\x1f'));
}

TQXQuery::Probe TQXQuery::buildProbe(const TCheckData &check, bool isNew) const
{
    Probe probe;
    if (!FindField(check.FieldName))
        return probe;
    QStringList conditions;
    // A new record always counts as changed.
    bool changed = isNew;
    for (const TCheckFieldsData &c : check.Fields) {
        if (c.FieldName.isEmpty() || c.ColumnName.isEmpty())
            continue;
        // A column name that is not a plain reference throws EQXException, since it goes into the
        // SQL text.
        if (!isColumnReference(c.ColumnName))
            throw EQXException(QStringLiteral("字段名\"%1\"不正确").arg(c.ColumnName));
        const QString current = FieldByName(c.FieldName)->AsString();
        if (current != c.OldValue)
            changed = true;
        // A constant takes the place of the field's text; skipping on an empty value applies only
        // when there is no constant.
        const QString value = c.Constant.isEmpty() ? current : c.Constant;
        if (c.Constant.isEmpty() && current.isEmpty() && check.SkipIfEmpty)
            return Probe();
        const QString kind = c.Kind.trimmed().toUpper();
        // Kind N compares as numbers when the text parses; text that does not parse is compared as
        // it stands.
        if (kind == QLatin1String("N")) {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            // Compared as numbers whether the column keeps them as numbers or as text.
            conditions << (ok ? QStringLiteral("CAST(%1 AS REAL) = ?").arg(c.ColumnName) : c.ColumnName + QStringLiteral(" = ?"));
            probe.args << (ok ? QVariant(number) : QVariant(value));
        } else if (kind == QLatin1String("D")) {
            // Kind D normalises a readable date to its SQL form, so "2024-5-1" matches a stored
            // "2024-05-01"; "IS ?" also lets a NULL match NULL in SQLite.
            const QDate date = TQXField::ParseDateText(value);
            conditions << c.ColumnName + QStringLiteral(" IS ?");
            probe.args << SqlTextValue(date.isValid() ? SqlDateValue(date) : value);
        } else {
            conditions << c.ColumnName + QStringLiteral(" IS ?");
            probe.args << SqlTextValue(value);
        }
    }
    // ProbeSql is the leading text, the conditions are joined by " and ", and ExtraCondition is
    // appended as written.
    probe.sql = check.ProbeSql + conditions.join(QStringLiteral(" and ")) + check.ExtraCondition;
    // A check runs only when it has something to filter on; a must-be-absent check is further
    // skipped when no probed value changed since editing began.
    probe.run = (!conditions.isEmpty() || !check.ExtraCondition.trimmed().isEmpty())
                && (changed || !check.MustBeAbsent);
    return probe;
}

bool TQXQuery::runCheck(const TCheckData &check, bool isNew)
{
    Probe probe = buildProbe(check, isNew);
    if (!probe.run)
        return true;
    bool regenerated = false;
    for (;;) {
        QSqlQuery q;
        try {
            q = OpenSql(m_databaseName, probe.sql, probe.args);
        } catch (const std::exception &) {
            WarningBox(QStringLiteral("数据库操作过程发生错误"));
            return false;
        }
        const bool found = q.next();
        // Failure when the outcome is the unwanted one: a row found for a must-be-absent check, or
        // no row for a must-exist check.
        const bool failed = found == check.MustBeAbsent;
        if (!failed) {
            // A passing must-exist check copies the probe's columns, in order, into the
            // comma-separated FillFields, as many as both lists have.
            if (!check.MustBeAbsent && !check.FillFields.trimmed().isEmpty()) {
                const QStringList targets = check.FillFields.split(QLatin1Char(','), Qt::SkipEmptyParts);
                const int columns = q.record().count();
                for (int i = 0; i < targets.size() && i < columns; ++i)
                    FieldByName(targets.at(i).trimmed())->SetValue(q.isNull(i) ? QVariant() : q.value(i));
            }
            return true;
        }
        // A generated value that was taken meanwhile is made once more.
        if (check.MustBeAbsent && !check.NoRegenerate && !regenerated && RegenerateInsertValue(check.FieldName)) {
            regenerated = true;
            probe = buildProbe(check, true);
            if (!probe.run)
                return true;
            continue;
        }
        break;
    }
    if (!check.AskInstead) {
        // Collected messages are kept once each, separated by "\n\r".
        if (CollectCheckMessages) {
            if (!CollectedCheckMessages.contains(check.Message)) {
                if (!CollectedCheckMessages.isEmpty())
                    CollectedCheckMessages += QStringLiteral("\n\r");
                CollectedCheckMessages += check.Message;
            }
        } else {
            WarningBox(check.Message);
        }
        focusFieldControl(check.Control, check.FieldName);
        return false;
    }
    // An accepted question is not asked again for the same probe text until the save or cancel
    // clears it.
    if (m_acceptedProbe == probe.text())
        return true;
    if (!QuestionBox(check.Message)) {
        focusFieldControl(check.Control, check.FieldName);
        return false;
    }
    m_acceptedProbe = probe.text();
    return true;
}

bool TQXQuery::CheckRecord()
{
    if (SkipChecks)
        return true;
    // Program-made changes skip the per-field definitions.
    if (!ProgramChange) {
        for (const TFieldsData &def : m_fieldsData) {
            TQXField *field = def.FieldName.isEmpty() ? nullptr : FindField(def.FieldName);
            if (!field)
                continue;
            const QString text = field->AsString();
            QString failure;
            // An empty required field still passes when its bound control shows text.
            if (def.Required && text.isEmpty()) {
                if (controlText(def.Control).isEmpty())
                    failure = def.Caption + QStringLiteral("必须有一个值");
            } else if (def.DataKind == QLatin1String("N") && !text.trimmed().isEmpty()) {
                bool ok = false;
                text.trimmed().toDouble(&ok);
                if (!ok)
                    failure = def.Caption + QStringLiteral("是错误的数据");
            } else if (def.DataKind == QLatin1String("D") && !text.trimmed().isEmpty()) {
                const QDate date = TQXField::ParseDateText(text);
                // A readable date is rewritten in its SQL form before the probes run.
                if (date.isValid())
                    field->SetAsString(SqlDateValue(date));
                else
                    failure = def.Caption + QStringLiteral("是错误的数据");
            }
            if (!failure.isEmpty()) {
                WarningBox(failure);
                focusFieldControl(def.Control, def.FieldName);
                return false;
            }
        }
    }
    const bool isNew = m_state == TDataSetState::dsInsert;
    for (int i = 0; i < m_checkData.size(); ++i) {
        const TCheckData check = m_checkData[i];
        // Program-made changes run only the checks marked AlwaysCheck; the first failing check
        // stops the save.
        if (ProgramChange && !check.AlwaysCheck)
            continue;
        if (check.ProbeSql.trimmed().isEmpty())
            continue;
        if (!runCheck(check, isNew))
            return false;
    }
    return true;
}
