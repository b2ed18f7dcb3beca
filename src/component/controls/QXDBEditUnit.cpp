// The data-aware input controls of QXEditUnit: edit, combo box, memo, lookup list and combo, button edit.
#include "QXEditUnit.h"

#include "QXGuardUnit.h"
#include "QXQueryUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Ctrl+V and Ctrl+X as the character codes the key hook receives: the letter's position in the
// alphabet, 22 and 24.
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;

Qt::Alignment fieldAlignment(const TQXField *field)
{
    // A null field aligns left; the text is always centred vertically.
    return (field && field->RightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

/// Delete and Shift+Insert change the text without a character.
bool isEditingKeyDown(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Delete
        || (event->key() == Qt::Key_Insert && event->modifiers().testFlag(Qt::ShiftModifier));
}

/// Takes the focus back after a refused exit, once the focus change in progress is over, and selects all text
/// (leaving the control dropped the selection).
void keepFocus(QWidget *control, std::function<void()> selectAll)
{
    // The zero-delay timer runs after the focus change in progress; because it is tied to the
    // control, it is dropped if the control is destroyed first.
    QTimer::singleShot(0, control, [control, selectAll] {
        control->setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

/// The link's OnUpdateData: the control's text goes into the field, editing the record first when needed.
void writeFieldText(TQXFieldDataLink *link, const QString &text)
{
    TQXField *f = link->Field();
    // The record is put into editing before the field is written, so SetAsString always lands on
    // an editing record.
    if (!f->DataSet()->IsEditing())
        link->Edit();
    f->SetAsString(text);
}

/// The text controls' key hook: a character the field does not take is dropped with a beep; Backspace, Ctrl+V,
/// Ctrl+X and characters ask the link to edit; Esc shows the field's value again with all text selected.
/// False consumes the key.
bool acceptFieldKey(TQXFieldDataLink *link, QChar key, const std::function<void()> &selectAll)
{
    const char16_t c = key.unicode();
    // Control characters skip the field's filter; for an integer field, '5' passes and 'a' beeps
    // and is dropped.
    if (c >= 32 && !QXFieldAcceptsChar(link->Field(), key)) {
        QApplication::beep();
        return false;
    }
    // Other control characters, such as Tab and Enter, do not start an edit.
    if (c == QXKeyCode::Backspace || c == CtrlV || c == CtrlX || c >= 32)
        link->Edit();
    // Escape is below 32, so it never starts an edit; Reset shows the field's value again.
    if (c == QXKeyCode::Escape) {
        link->Reset();
        selectAll();
        return false;
    }
    return true;
}

/// The text a text control shows of its field: the edit text while focused and changeable, else the display text.
/// A string field's size becomes the input limit while there is none.
QString shownFieldText(TQXFieldDataLink *link, TQXTypedInput *typed, bool focused)
{
    const TQXField *f = link->Field();
    if (!f)
        return QString();
    // This is only done while the control has no limit (0): a string field of size 20 sets
    // MaxLength 20, and setDataField clears it again.
    if (f->DataType() == TQXFieldType::ftString && typed->MaxLength() == 0)
        typed->setMaxLength(f->Size());
    // While focused and modifiable the control shows the raw AsString text for editing; otherwise
    // it shows the DisplayText.
    return focused && link->CanModify() ? f->AsString() : f->DisplayText();
}

/// Entry: the field's value is shown again, unless the control is back after a refused exit (the refused text
/// stays for correction).
void enterField(TQXFieldDataLink *link, bool &refused)
{
    // refused is cleared on every entry, so the refused text survives only the one return after a
    // refused exit.
    if (!refused)
        link->Reset();
    refused = false;
}

/// Exit: writes a changed text to the field. When the field refuses it (the error is reported), the control takes
/// the focus back with all text selected; false then.
bool exitField(TQXFieldDataLink *link, QWidget *control, std::function<void()> selectAll, bool &refused)
{
    // When UpdateRecord goes through, the exit is allowed and nothing else happens.
    if (QXGuard([link] { link->UpdateRecord(); }))
        return true;
    link->MarkRefusalShown();
    refused = true;
    keepFocus(control, std::move(selectAll));
    return false;
}

} // namespace

bool QXFieldAcceptsChar(const TQXField *field, QChar c)
{
    // With no field, every character is accepted.
    if (!field)
        return true;
    switch (field->DataType()) {
    case TQXFieldType::ftInteger:
    case TQXFieldType::ftLargeint:
        // Only the single character is checked, not where it falls, so "5-" can be typed.
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    case TQXFieldType::ftFloat:
        // The only decimal separator accepted is '.', plus the exponent letters.
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')
            || c == QLatin1Char('e') || c == QLatin1Char('E');
    default:
        return true;
    }
}

// ---- Shared behaviour of the data-aware line edits ---------------------------------------------------------------

TQXFieldLinkControl::TQXFieldLinkControl(QObject *owner, TQXTypedInput *typed)
    : m_link(new TQXFieldDataLink(owner)), m_typed(typed)
{
}

// A limit other than the old field's size was set elsewhere and is kept.
void TQXFieldLinkControl::setDataField(const QString &name)
{
    // The limit taken from the old field's size gives way to the new field's.
    if (const TQXField *f = m_link->Field();
        m_typed && f && f->DataType() == TQXFieldType::ftString && m_typed->MaxLength() == f->Size())
        m_typed->setMaxLength(0);
    m_link->SetFieldName(name);
}

TQXDBTextLink::TQXDBTextLink(QLineEdit *edit, TQXTypedInput *typed, TQXFieldDataLink *link,
                             std::function<void()> applyReadOnly)
    : m_edit(edit), m_typed(typed), m_link(link)
{
    // The link drives the control: a data change shows the field again, an editing change
    // reapplies read-only, and an update writes the line's text into the field.
    m_link->OnDataChange = [this] { showField(); };
    m_link->OnEditingChange = [applyReadOnly] { applyReadOnly(); };
    m_link->OnUpdateData = [this] { writeFieldText(m_link, m_edit->text()); };
    // Any change of the text but the link's own display marks it modified, as text set by a window's code does.
    QObject::connect(edit, &QLineEdit::textChanged, m_link, [this] {
        // m_showing is set while showField changes the text, so only other changes count as
        // modifications.
        if (!m_showing)
            m_link->Modified();
    });
}

void TQXDBTextLink::showField()
{
    const TQXField *f = m_link->Field();
    const Qt::Alignment alignment = fieldAlignment(f);
    // The text is cleared under m_showing before the alignment changes, so the clearing is not
    // reported as a modification.
    if ((m_edit->alignment() & Qt::AlignHorizontal_Mask) != (alignment & Qt::AlignHorizontal_Mask)) {
        m_showing = true;
        m_edit->clear();
        m_showing = false;
        m_edit->setAlignment(alignment);
    }
    const QString text = shownFieldText(m_link, m_typed, m_focused);
    // setText runs only when the text differs, so an unchanged value sends no textChanged and
    // leaves the cursor where it is.
    if (m_edit->text() != text) {
        m_showing = true;
        m_edit->setText(text);
        m_showing = false;
    }
}

bool TQXDBTextLink::acceptKey(QChar key)
{
    return acceptFieldKey(m_link, key, [this] { m_edit->selectAll(); });
}

void TQXDBTextLink::keyDown(const QKeyEvent *event)
{
    // These keys change the text without a character, so the character hook never sees them; they
    // start the edit here instead.
    if (isEditingKeyDown(event))
        m_link->Edit();
}

void TQXDBTextLink::enter()
{
    m_focused = true;
    enterField(m_link, m_refused);
}

bool TQXDBTextLink::exit()
{
    // After a refused exit m_focused stays true, so the edit text stays; after a good exit Reset
    // shows the display text.
    if (!exitField(m_link, m_edit, [edit = m_edit] { edit->selectAll(); }, m_refused))
        return false;
    m_focused = false;
    m_link->Reset();
    return true;
}

// ---- TQXDBEdit ------------------------------------------------------------------------------------------------------

TQXDBEdit::TQXDBEdit(QWidget *parent)
    : TQXDBTextControl(parent, [this] { QLineEdit::setReadOnly(!m_link->Editing()); })
{
    // The control starts read-only; the lambda given to the base reapplies read-only on each
    // editing change.
    QLineEdit::setReadOnly(true);
}

// ---- TQXDBComboBox ------------------------------------------------------------------------------------------------

TQXDBComboBox::TQXDBComboBox(QWidget *parent) : TQXComboBox(parent), TQXFieldLinkControl(this, this)
{
    m_link->OnDataChange = [this] { showField(); };
    m_link->OnEditingChange = [this] { applyLock(); };
    m_link->OnUpdateData = [this] { writeFieldText(m_link, currentText()); };
    connect(this, &TQXComboBox::OnChange, m_link, [this] {
        // m_loading keeps showField's own index and text changes from counting as user changes.
        if (!m_loading)
            m_link->Modified();
    });
    // A chosen item is complete at once; typed text is written when the control is left.
    connect(this, qOverload<int>(&QComboBox::activated), m_link, [this] {
        // Only an item the user chose, with a change pending, is written at once; a failed write
        // is handled by QXGuard.
        if (!m_loading && m_link->IsModified())
            QXGuard([this] { m_link->UpdateRecord(); });
    });
    // The starting lock is applied here; a non-editable combo has no line edit, so nothing changes
    // for it.
    applyLock();
}

void TQXDBComboBox::applyLock()
{
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(Locked());
}

void TQXDBComboBox::showField()
{
    const QString text = shownFieldText(m_link, this, m_focused);
    m_loading = true;
    // If the text is not among the items, findText gives -1: a non-editable combo then shows no
    // item, and an editable one still shows the text.
    const int index = findText(text);
    if (isEditable()) {
        if (index >= 0)
            setCurrentIndex(index);
        setEditText(text);
    } else {
        setCurrentIndex(index);
    }
    m_loading = false;
}

void TQXDBComboBox::showPopup()
{
    // A locked combo first asks the link to edit; the popup opens only if that succeeds.
    if (Locked() && !m_link->Edit())
        return;
    TQXComboBox::showPopup();
}

void TQXDBComboBox::keyPressEvent(QKeyEvent *event)
{
    if (isEditingKeyDown(event))
        m_link->Edit();
    // The keys that choose another item do nothing while nothing can be chosen.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F4:
        // Down on a locked combo first tries to start an edit; the key is eaten only if that
        // fails.
        if (Locked() && !m_link->Edit()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    // A non-editable locked combo also drops printable keys, which would otherwise jump to a
    // matching item.
    if (!isEditable() && Locked() && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept();
        return;
    }
    TQXComboBox::keyPressEvent(event);
}

void TQXDBComboBox::wheelEvent(QWheelEvent *event)
{
    // The ignored wheel event goes on to the parent, so a scroll over a locked combo does not
    // change its item.
    if (Locked()) {
        event->ignore();
        return;
    }
    TQXComboBox::wheelEvent(event);
}

bool TQXDBComboBox::acceptFilteredKey(QKeyEvent *, QChar key)
{
    return acceptFieldKey(m_link, key, [this] { selectEditText(); });
}

void TQXDBComboBox::selectEditText()
{
    if (QLineEdit *edit = lineEdit())
        edit->selectAll();
}

void TQXDBComboBox::DoEnter()
{
    m_focused = true;
    enterField(m_link, m_refused);
    TQXComboBox::DoEnter();
}

void TQXDBComboBox::DoExit()
{
    // Unlike the line edit, the base DoExit runs even after a refused exit.
    if (exitField(m_link, this, [this] { selectEditText(); }, m_refused)) {
        m_focused = false;
        m_link->Reset();
    }
    TQXComboBox::DoExit();
}

// ---- TQXDBMemo ---------------------------------------------------------------------------------------------------

TQXDBMemo::TQXDBMemo(QWidget *parent) : TQXCustomMemo(parent), TQXFieldLinkControl(this)
{
    // The memo is read-only until the link reports editing.
    QPlainTextEdit::setReadOnly(true);
    m_link->OnDataChange = [this] { showField(); };
    m_link->OnEditingChange = [this] { QPlainTextEdit::setReadOnly(!m_link->Editing()); };
    m_link->OnUpdateData = [this] { writeFieldText(m_link, toPlainText()); };
    connect(this, &QPlainTextEdit::textChanged, m_link, [this] {
        if (!m_loading)
            m_link->Modified();
    });
}

void TQXDBMemo::showField()
{
    const TQXField *f = m_link->Field();
    // The memo always shows AsString, never the display text, and leaves an unchanged text alone.
    const QString text = f ? f->AsString() : QString();
    if (toPlainText() == text)
        return;
    m_loading = true;
    setPlainText(text);
    m_loading = false;
}

void TQXDBMemo::keyPressEvent(QKeyEvent *event)
{
    const QChar key = QXKeyPressChar(event);
    // Escape is handled before the base sees it: the field's value comes back, all text is
    // selected and the key is consumed.
    if (key == QChar(QXKeyCode::Escape)) {
        m_link->Reset();
        selectAll();
        event->accept();
        return;
    }
    const char16_t c = key.unicode();
    // Enter starts an edit here because it adds a line to the memo.
    if (isEditingKeyDown(event) || c == QXKeyCode::Backspace || c == QXKeyCode::Enter || c == CtrlV || c == CtrlX
        || c >= 32)
        m_link->Edit();
    TQXCustomMemo::keyPressEvent(event);
}

void TQXDBMemo::DoEnter()
{
    enterField(m_link, m_refused);
    TQXCustomMemo::DoEnter();
}

void TQXDBMemo::DoExit()
{
    // The result is not checked: the base DoExit runs, and after a refusal keepFocus brings the
    // focus back.
    exitField(m_link, this, [this] { selectAll(); }, m_refused);
    TQXCustomMemo::DoExit();
}

// ---- Lookup list ---------------------------------------------------------------------------------------------------

TQXLookupList::TQXLookupList(QObject *parent) : QObject(parent) {}

void TQXLookupList::setListSource(TQXDataSource *listSource)
{
    // This drops every connection from the old list source, including its DataSetChange binding.
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = listSource;
    const auto bind = [this] {
        // The connections to the previous list data set are cut before the new one is wired.
        for (const QMetaObject::Connection &c : std::as_const(m_connections))
            disconnect(c);
        m_connections.clear();
        m_dataSet = m_listSource ? m_listSource->DataSet() : nullptr;
        if (m_dataSet) {
            // The list is rebuilt on any change of data, record, open state or rows; scrolling is
            // only passed on as listScrolled.
            for (auto signal : {&TQXQuery::dataSetChanged, &TQXQuery::recordChanged})
                m_connections << connect(m_dataSet, signal, this, &TQXLookupList::rebuild);
            m_connections << connect(m_dataSet, &TQXQuery::activeChanged, this, &TQXLookupList::rebuild);
            for (auto signal : {&TQXQuery::rowInserted, &TQXQuery::rowRemoved})
                m_connections << connect(m_dataSet, signal, this, &TQXLookupList::rebuild);
            m_connections << connect(m_dataSet, &TQXQuery::scrolled, this, &TQXLookupList::listScrolled);
        }
        // A rebuild with no data set empties the lists and still sends itemsChanged.
        rebuild();
    };
    if (listSource)
        connect(listSource, &TQXDataSource::DataSetChange, this, bind);
    // The binding runs now and again on each later DataSetChange of the list source.
    bind();
}

void TQXLookupList::setKeyField(const QString &name)
{
    m_keyField = name;
    rebuild();
}

void TQXLookupList::setListField(const QString &name)
{
    m_listField = name;
    rebuild();
}

void TQXLookupList::rebuild()
{
    m_texts.clear();
    m_keys.clear();
    TQXQuery *q = m_dataSet;
    const TQXField *key = q && q->Active() ? q->FindField(m_keyField) : nullptr;
    // With no list field the key field's own display text is listed; for key "ID" alone, the texts
    // are the IDs.
    const TQXField *list = q && q->Active() ? q->FindField(m_listField.isEmpty() ? m_keyField : m_listField) : nullptr;
    // A missing field or a closed data set leaves both lists empty.
    if (key && list) {
        for (int row = 0; row < q->RecordCount(); ++row) {
            // m_keys and m_texts run in parallel: index i of each comes from the same row.
            m_keys << q->ValueAt(row, key);
            m_texts << q->DisplayTextAt(row, list);
        }
    }
    emit itemsChanged();
}

int TQXLookupList::IndexOfKey(const QVariant &key) const
{
    // A null key matches nothing.
    if (key.isNull())
        return -1;
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys.at(i) == key || m_keys.at(i).toString() == key.toString())
            return i;
    return -1;
}

QVariant TQXLookupList::CurrentKey() const
{
    const TQXField *key = m_dataSet && m_dataSet->Active() ? m_dataSet->FindField(m_keyField) : nullptr;
    // An empty or closed data set gives a null key, which IndexOfKey maps to -1.
    return key && !m_dataSet->IsEmpty() ? key->Value() : QVariant();
}

void TQXLookupList::LocateKey(const QVariant &key)
{
    // The list data set does not move while it is editing or when no key field is set.
    if (m_dataSet && m_dataSet->Active() && !m_dataSet->IsEditing() && !m_keyField.isEmpty())
        m_dataSet->Locate(m_keyField, {key});
}

// ---- Lookup controls -----------------------------------------------------------------------------------------------

TQXLookupControl::TQXLookupControl(QObject *owner) : TQXFieldLinkControl(owner), m_list(new TQXLookupList(owner))
{
    m_link->OnDataChange = [this] {
        const TQXField *f = m_link->Field();
        // A bound field's value is the key; with no field the key is null.
        m_keyValue = f ? f->Value() : QVariant();
        showKey();
    };
    QObject::connect(m_list, &TQXLookupList::itemsChanged, m_link, [this] {
        // m_filling keeps the item changes made by setItems and showKey from counting as picks in
        // pickRow.
        m_filling = true;
        setItems(m_list->Texts());
        m_filling = false;
        // Without a data source the control mirrors the list data set's current record.
        if (!m_link->DataSource())
            m_keyValue = m_list->CurrentKey();
        showKey();
    });
    QObject::connect(m_list, &TQXLookupList::listScrolled, m_link, [this] {
        // Without a bound field the control follows the list data set's current record.
        if (!m_link->DataSource()) {
            m_keyValue = m_list->CurrentKey();
            showKey();
        }
    });
}

void TQXLookupControl::setKeyValue(const QVariant &key)
{
    m_keyValue = key;
    showKey();
}

bool TQXLookupControl::Locked() const
{
    // A read-only link is always locked; otherwise the control is locked only when it is bound to
    // a field of a source and that field is not being edited.
    if (m_link->ReadOnly())
        return true;
    return m_link->DataSource() && !m_link->FieldName().isEmpty() && !m_link->Editing();
}

bool TQXLookupControl::refusesChoice()
{
    // A bound control that is locked can still accept a choice once the link starts an edit; an
    // unbound locked control always refuses.
    return Locked() && !(m_link->DataSource() && m_link->Edit());
}

bool TQXLookupControl::choose(const QVariant &key)
{
    if (refusesChoice())
        return false;
    m_keyValue = key;
    // A bound control writes the key into its field; an unbound one moves the list data set to
    // that key's record.
    if (TQXField *f = m_link->Field()) {
        f->SetValue(key);
    } else {
        m_list->LocateKey(key);
    }
    return true;
}

void TQXLookupControl::pickRow(int row, const std::function<void()> &clicked)
{
    // Picks are ignored during filling and for rows out of range, such as the -1 of a cleared
    // list.
    if (m_filling || row < 0 || row >= m_list->Keys().size())
        return;
    QXGuard([this, row, &clicked] {
        const QVariant key = m_list->Keys().at(row);
        // Picking the item that already holds a bound control's key writes nothing and sends no
        // click.
        if (key == m_keyValue && m_link->DataSource())
            return;
        if (!choose(key)) {
            // After a refused choice the selection goes back to the current key.
            showKey();
            return;
        }
        clicked();
    });
}

void TQXLookupControl::showKey()
{
    m_filling = true;
    selectItem(m_list->IndexOfKey(m_keyValue));
    m_filling = false;
}

TQXDBLookupListBox::TQXDBLookupListBox(QWidget *parent)
    : QListWidget(parent), TQXInputControl(this, TQXImeRule::None, {QPalette::Base}), TQXLookupControl(this)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // currentRowChanged also fires from setItems and selectItem; pickRow ignores those through
    // m_filling.
    connect(this, &QListWidget::currentRowChanged, this,
            [this](int row) { pickRow(row, [this] { emit OnClick(); }); });
}

void TQXDBLookupListBox::setItems(const QStringList &texts)
{
    clear();
    addItems(texts);
}

void TQXDBLookupListBox::selectItem(int index)
{
    setCurrentRow(index);
    // setCurrentRow(-1) leaves no current item; clearSelection also removes the highlight.
    if (index < 0)
        clearSelection();
}

void TQXDBLookupListBox::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    handleFocusIn(event);
}

void TQXDBLookupListBox::focusOutEvent(QFocusEvent *event)
{
    QListWidget::focusOutEvent(event);
    handleFocusOut(event);
}

TQXDBLookupComboBox::TQXDBLookupComboBox(QWidget *parent)
    : QComboBox(parent), TQXInputControl(this, TQXImeRule::Adopt, {QPalette::Base, QPalette::Button}),
      TQXLookupControl(this)
{
    // The combo cannot be edited, so only listed items can be chosen.
    setEditable(false);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int row) { pickRow(row, [this] { emit OnClick(); }); });
}

void TQXDBLookupComboBox::setItems(const QStringList &texts)
{
    clear();
    addItems(texts);
}

void TQXDBLookupComboBox::selectItem(int index)
{
    setCurrentIndex(index);
}

void TQXDBLookupComboBox::showPopup()
{
    if (refusesChoice())
        return;
    QComboBox::showPopup();
}

void TQXDBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // The keys that leave, confirm or cancel pass through even when a choice is refused; every
    // other key is eaten.
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab && event->key() != Qt::Key_Return
        && event->key() != Qt::Key_Enter && event->key() != Qt::Key_Escape && refusesChoice()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TQXDBLookupComboBox::wheelEvent(QWheelEvent *event)
{
    // The wheel checks Locked rather than refusesChoice, so scrolling never starts an edit.
    if (Locked()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TQXDBLookupComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    handleFocusIn(event);
}

void TQXDBLookupComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    handleFocusOut(event);
}

// ---- TQXDBComboEdit -------------------------------------------------------------------------------------------------

TQXDBComboEdit::TQXDBComboEdit(QWidget *parent) : TQXDBTextControl(parent, [this] { applyReadOnly(); })
{
    // The starting read-only state is applied here; the lambda given to the base reapplies it on
    // each editing change.
    applyReadOnly();
}
