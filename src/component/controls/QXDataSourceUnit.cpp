// TQXDataSource: state colours, the buttons of the state and the rights, the Tag table of the input controls.
#include "QXDataSourceUnit.h"

#include "QXEditUnit.h"
#include "QXGuardUnit.h"
#include "QXLEditUnit.h"

#include <QAction>

namespace {

// These are the four combo-edit roles. Master mode leaves tag 5 untouched only on these roles.
bool isComboEdit(TQXStateRole role)
{
    return role == TQXStateRole::ComboEdit || role == TQXStateRole::DBComboEdit || role == TQXStateRole::LComboEdit
        || role == TQXStateRole::LDBComboEdit;
}

/// Tags 3 and 4 (503, 504 on line controls): a data-aware edit shown for reading only, off the Tab chain.
TQXStateAction lockedDBEdit(TQXStateRole role)
{
    // Only a DBEdit is locked; every other role gets an empty action, which leaves the control
    // untouched.
    TQXStateAction a;
    if (role != TQXStateRole::DBEdit)
        return a;
    a.touch = true;
    a.readOnly = true;
    a.dropTabStop = true;
    return a;
}

TQXStateAction enabledInBrowse(bool browse)
{
    // Only the enabled state is set: enabled in browse, disabled while editing.
    TQXStateAction a;
    a.touch = true;
    a.enabled = browse;
    return a;
}

} // namespace

TQXStateAction QXEditStateAction(TQXStateMode mode, TQXStateRole role, int tag, bool browse)
{
    // An action with touch false means applyToControl leaves the control alone. This is the case
    // for role None and for every tag a mode rejects.
    TQXStateAction a;
    if (role == TQXStateRole::None)
        return a;
    if (role == TQXStateRole::Grid) {
        // Grid controls ignore the mode. Every tag except 1 enables the grid only in browse.
        if (tag != 1)
            a = enabledInBrowse(browse);
        return a;
    }
    // S: always read-only; B6, B7: the button rules of the button edits.
    int s = 2;
    int b6 = 6;
    int b7 = 7;
    switch (mode) {
    case TQXStateMode::Master:
        // Master mode handles tags 0 to 499 only. Tags 3 and 4 lock DBEdits, and tag 5 exempts
        // combo edits.
        if (tag < 0 || tag > 499)
            return a;
        if (tag == 3 || tag == 4)
            return lockedDBEdit(role);
        if (tag == 5 && isComboEdit(role))
            return a;
        break;
    case TQXStateMode::Detail:
        // Detail mode handles tags from 500 upward, with the special tags moved up by 500. For
        // example, 502 is always read-only, 506 and 507 carry the button rules, and 503 and 504
        // lock DBEdits.
        if (tag < 500)
            return a;
        if (tag == 503 || tag == 504)
            return lockedDBEdit(role);
        s = 502;
        b6 = 506;
        b7 = 507;
        break;
    case TQXStateMode::All:
        // All mode has no tag range. Tags 30 and 5 only toggle enabled, tag 100 is left alone, and
        // tags 3 and 4 lock DBEdits.
        if (tag == 30 || tag == 5)
            return enabledInBrowse(browse);
        if (tag == 100)
            return a;
        if (tag == 3 || tag == 4)
            return lockedDBEdit(role);
        break;
    }

    a.touch = true;
    a.colours = true;
    const bool ro = browse;
    switch (role) {
    case TQXStateRole::Edit:
    case TQXStateRole::DBEdit:
    case TQXStateRole::DBComboBox:
    case TQXStateRole::DBMemo:
        // Read-only in browse, and always read-only on tag s. For example, an Edit with tag 2 in
        // Master mode stays read-only while editing.
        a.readOnly = tag == s || ro;
        break;
    case TQXStateRole::ComboEdit:
    case TQXStateRole::DBComboEdit:
        a.readOnly = tag == s || ro;
        // By default the button works only while editing. Tag b6 reverses this, so the button
        // works in browse. Tag b7 does the same and also keeps the text read-only. For example,
        // Detail tag 507 while editing gives a read-only field with a disabled button.
        a.buttonEnabled = !browse;
        if (tag == b6)
            a.buttonEnabled = browse;
        if (tag == b7) {
            a.buttonEnabled = browse;
            a.readOnly = true;
        }
        break;
    case TQXStateRole::LComboEdit:
    case TQXStateRole::LDBComboEdit:
        a.readOnly = tag == s || ro || tag == b7;
        break;
    case TQXStateRole::LookupListBox:
    case TQXStateRole::LookupComboBox:
        a.readOnly = ro;
        // Tag s and tag 200 keep lookups editable in both states. In Detail mode, the list box
        // with tag 502 is then set back to read-only.
        if (tag == s || tag == 200)
            a.readOnly = false;
        if (mode == TQXStateMode::Detail && role == TQXStateRole::LookupListBox && tag == 502)
            a.readOnly = true;
        break;
    case TQXStateRole::ComboBox:
        // A plain combo box is enabled in browse, or on tag s in any state.
        a.enabled = browse || tag == s;
        break;
    case TQXStateRole::None:
    case TQXStateRole::Grid:
        break;
    }
    return a;
}

TQXStateRole QXStateRoleOf(const QObject *control)
{
    if (!control)
        return TQXStateRole::None;
    // A control that reports its own role takes precedence. After that, the first cast that
    // matches decides the role, so the order of the checks matters for a control matching more
    // than one.
    if (const auto *own = dynamic_cast<const TQXStateControl *>(control))
        return own->StateRole();
    if (dynamic_cast<const TQXComboEdit *>(control))
        return TQXStateRole::ComboEdit;
    if (dynamic_cast<const TQXLComboEdit *>(control))
        return TQXStateRole::LComboEdit;
    if (dynamic_cast<const TQXEdit *>(control))
        return TQXStateRole::Edit;
    if (dynamic_cast<const TQXComboBox *>(control))
        return TQXStateRole::ComboBox;
    return TQXStateRole::None;
}

// ---- The data source -----------------------------------------------------------------------------------------

TQXDataSource::TQXDataSource(QObject *owner) : QObject(owner)
{
    // The first QWidget found from the owner upwards, the owner included, becomes m_owner. If
    // there is none, m_owner stays null and ApplyEditState does nothing.
    for (QObject *o = owner; o; o = o->parent()) {
        if (auto *w = qobject_cast<QWidget *>(o)) {
            m_owner = w;
            break;
        }
    }
}

TQXDataSource::~TQXDataSource()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    // The data set's hook to this source is removed, so the data set no longer calls into a
    // destroyed source.
    if (m_dataSet)
        m_dataSet->SetUpdateRecordHook(this, {});
}

void TQXDataSource::AddLink(TQXFieldDataLink *link)
{
    // Null links and duplicates are ignored, so each link is listed at most once.
    if (link && !m_links.contains(link))
        m_links.append(link);
}

void TQXDataSource::RemoveLink(TQXFieldDataLink *link)
{
    m_links.removeAll(link);
}

void TQXDataSource::UpdateRecord()
{
    // The loop walks a copy of the list because focus changes and writes may add or remove links
    // meanwhile. The QPointers skip links destroyed along the way.
    const QList<QPointer<TQXFieldDataLink>> links = m_links;
    for (const QPointer<TQXFieldDataLink> &link : links) {
        if (!link || !link->Editing() || !link->IsModified())
            continue;
        auto *control = qobject_cast<QWidget *>(link->parent());
        // A link that has already shown a refusal gets the focus back on its control and goes to
        // Abort() before any write.
        if (link->RefusalShown()) {
            if (control)
                control->setFocus(Qt::OtherFocusReason);
            Abort();
        }
        try {
            link->UpdateRecord();
        } catch (...) {
            // The control that holds the refused text is the one to correct.
            if (control)
                control->setFocus(Qt::OtherFocusReason);
            // A failed write focuses the offending control and rethrows. Links later in the list
            // are not written.
            throw;
        }
    }
}

void QXUpdateRecords(QWidget *form)
{
    if (!form)
        return;
    // An edit window may edit its opener's data set through a data source of its own.
    QList<QPointer<TQXQuery>> queries;
    // The form's own queries come first, then the data sets of its data sources, without
    // duplicates. QPointer skips a query destroyed by an earlier write, and only queries in edit
    // state write their record.
    for (TQXQuery *q : form->findChildren<TQXQuery *>())
        queries << q;
    for (TQXDataSource *ds : form->findChildren<TQXDataSource *>()) {
        if (ds->DataSet() && !queries.contains(ds->DataSet()))
            queries << ds->DataSet();
    }
    for (const QPointer<TQXQuery> &q : queries) {
        if (q && q->IsEditing())
            q->UpdateRecord();
    }
}

void TQXDataSource::SetDataSet(TQXQuery *dataSet)
{
    // Setting the same data set again does nothing and emits no signals.
    if (m_dataSet == dataSet)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_dataSet)
        m_dataSet->SetUpdateRecordHook(this, {});
    m_dataSet = dataSet;
    if (dataSet) {
        // The data set's record writes go through UpdateRecord, so modified links write their
        // controls' text first. A destroyed data set unbinds itself through SetDataSet(nullptr).
        dataSet->SetUpdateRecordHook(this, [this] { UpdateRecord(); });
        m_connections << connect(dataSet, &TQXQuery::stateChanged, this, [this] { dataSetStateChanged(); });
        m_connections << connect(dataSet, &TQXQuery::activeChanged, this, [this](bool active) {
            emit ActiveChange(active);
            emit DataChange(nullptr);
        });
        m_connections << connect(dataSet, &TQXQuery::fieldChanged, this, [this](TQXField *f) { emit DataChange(f); });
        for (auto signal : {&TQXQuery::recordChanged, &TQXQuery::scrolled, &TQXQuery::dataSetChanged})
            m_connections << connect(dataSet, signal, this, [this] { emit DataChange(nullptr); });
        m_connections << connect(dataSet, &QObject::destroyed, this, [this] { SetDataSet(nullptr); });
    }
    // All three signals are emitted on every change, including a change to no data set, so links
    // and controls refresh at once.
    emit DataSetChange();
    emit ActiveChange(dataSet && dataSet->Active());
    emit DataChange(nullptr);
}

TDataSetState TQXDataSource::State() const
{
    // Without a data set, the state is dsInactive.
    return m_dataSet ? m_dataSet->State() : TDataSetState::dsInactive;
}

bool TQXDataSource::Edit()
{
    if (!m_dataSet)
        return false;
    // Only browse is turned into edit, and only with AutoEdit. The result is the actual editing
    // state, so a data set already in edit state returns true even without AutoEdit.
    if (AutoEdit && m_dataSet->State() == TDataSetState::dsBrowse)
        m_dataSet->Edit();
    return m_dataSet->IsEditing();
}

bool TQXDataSource::Right(TQXRight right) const
{
    switch (right) {
    case TQXRight::Add:
        return RightAdd;
    case TQXRight::Edit:
        return RightEdit;
    case TQXRight::Print:
        return RightPrint;
    case TQXRight::Check:
        return RightCheck;
    case TQXRight::Delete:
        return RightDelete;
    case TQXRight::None:
        break;
    }
    // Buttons without a right, such as navigation, are always allowed.
    return true;
}

TQXStateMode TQXDataSource::Mode() const
{
    // Master takes precedence when both conditions hold, and All is the fallback.
    if (IS_MASTER_CHANGE)
        return TQXStateMode::Master;
    if (IS_DETAIL_CHANGE)
        return TQXStateMode::Detail;
    return TQXStateMode::All;
}

const QList<TQXDataSource::ButtonEntry> &TQXDataSource::buttonTable()
{
    using R = TQXRight;
    using DS = TQXDataSource;
    // Each entry holds a pointer to a button member, the state the button works in (true for
    // browse, false for editing only, as with Save and Cancel), and the right that also gates it.
    static const QList<ButtonEntry> table = {
        // tool-bar buttons
        {&DS::ButtonNew, true, R::Add},        {&DS::ButtonAdd, true, R::Add},
        {&DS::ButtonEdit, true, R::Edit},      {&DS::ButtonPrint, true, R::Print},
        {&DS::ButtonCheck, true, R::Check},    {&DS::ButtonDelete, true, R::Delete},
        {&DS::ButtonFind, true, R::None},      {&DS::ButtonOther, true, R::None},
        {&DS::ButtonPrior, true, R::None},     {&DS::ButtonNext, true, R::None},
        {&DS::ButtonFirst, true, R::None},     {&DS::ButtonLast, true, R::None},
        {&DS::ButtonCancel, false, R::None},   {&DS::ButtonSave, false, R::None},
        // bit buttons
        {&DS::Button_Add, true, R::Add},       {&DS::Button_New, true, R::Add},
        {&DS::Button_Edit, true, R::Edit},     {&DS::Button_Delete, true, R::Delete},
        {&DS::Button_Print, true, R::Print},   {&DS::Button_Check, true, R::Check},
        {&DS::Button_Find, true, R::None},     {&DS::Button_Close, true, R::None},
        {&DS::Button_Prior, true, R::None},    {&DS::Button_Next, true, R::None},
        {&DS::Button_First, true, R::None},    {&DS::Button_Last, true, R::None},
        {&DS::Button_Save, false, R::None},    {&DS::Button_Cancel, false, R::None},
        // speed buttons
        {&DS::SpeedButton1, true, R::None},    {&DS::SpeedButton2, true, R::None},
        {&DS::SpeedButton3, true, R::None},    {&DS::SpeedButton4, true, R::None},
        {&DS::SpeedButton5, true, R::None},
    };
    return table;
}

bool TQXDataSource::ButtonEnabled(const QObject *button)
{
    // For widgets, this reads the widget's own disable flag, not the state inherited from a
    // disabled parent. Other objects fall back to an "enabled" property, and null reads as false.
    if (const auto *w = qobject_cast<const QWidget *>(button))
        return !w->testAttribute(Qt::WA_ForceDisabled);
    if (const auto *a = qobject_cast<const QAction *>(button))
        return a->isEnabled();
    return button && button->property("enabled").toBool();
}

void TQXDataSource::SetButtonEnabled(QObject *button, bool enabled)
{
    if (auto *w = qobject_cast<QWidget *>(button))
        w->setEnabled(enabled);
    else if (auto *a = qobject_cast<QAction *>(button))
        a->setEnabled(enabled);
    else if (button)
        button->setProperty("enabled", enabled);
}

void TQXDataSource::ApplyRights()
{
    // The right is ANDed with the current state, so rights can only disable. For example,
    // ButtonDelete enabled in browse with RightDelete false ends up disabled.
    for (const ButtonEntry &e : buttonTable()) {
        QObject *b = (this->*e.button).data();
        if (b && e.right != TQXRight::None)
            SetButtonEnabled(b, ButtonEnabled(b) && Right(e.right));
    }
}

void TQXDataSource::EnableByRights()
{
    // Unlike ApplyRights, this sets each gated button to its right alone, whatever the data set's
    // state.
    for (const ButtonEntry &e : buttonTable()) {
        QObject *b = (this->*e.button).data();
        if (b && e.right != TQXRight::None)
            SetButtonEnabled(b, Right(e.right));
    }
}

void TQXDataSource::HookStateChange()
{
    // The hook is installed once. The handler runs immediately and then again on every state
    // change of the data set.
    if (m_hooked)
        return;
    m_hooked = true;
    stateHandler();
    if (OnStateChange)
        OnStateChange(this);
}

void TQXDataSource::dataSetStateChanged()
{
    // The form's handlers run before StateChange reaches the links.
    QXGuard([this] {
        if (m_hooked)
            stateHandler();
        if (OnStateChange)
            OnStateChange(this);
    });
    emit StateChange();
}

void TQXDataSource::stateHandler()
{
    // When ActiveColor is off, neither controls nor buttons are touched.
    if (!ActiveColor)
        return;
    ApplyEditState();
    const bool browse = !(m_dataSet && m_dataSet->IsEditing());
    for (const ButtonEntry &e : buttonTable()) {
        if (QObject *b = (this->*e.button).data())
            SetButtonEnabled(b, e.browse == browse);
    }
    ApplyRights();
}

void TQXDataSource::ApplyEditState()
{
    if (!m_owner)
        return;
    const bool browse = !(m_dataSet && m_dataSet->IsEditing());
    const TQXStateMode mode = Mode();
    QWidget *window = m_owner->window();
    // findChildren is recursive, so nested controls are included.
    const QList<QWidget *> controls = m_owner->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        // Controls of another window (a dialog parented to the form) belong to that window.
        if (w->window() != window)
            continue;
        applyToControl(w, mode, browse);
    }
}

void TQXDataSource::applyToControl(QWidget *control, TQXStateMode mode, bool browse)
{
    const TQXStateRole role = QXStateRoleOf(control);
    const TQXStateAction a = QXEditStateAction(mode, role, QXTag(control), browse);
    // Only the parts the action sets are applied; unset optional fields leave that property as it
    // is.
    if (!a.touch)
        return;
    if (a.enabled)
        control->setEnabled(*a.enabled);
    if (a.readOnly) {
        if (auto *own = dynamic_cast<TQXStateControl *>(control))
            own->SetStateReadOnly(*a.readOnly);
        else if (auto *holder = dynamic_cast<TQXHolderEdit *>(control))
            holder->setReadOnly(*a.readOnly);
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setReadOnly(*a.readOnly);
    }
    // Click focus keeps the control reachable by mouse while Tab skips it. Controls without tab
    // focus keep their policy.
    if (a.dropTabStop && (control->focusPolicy() & Qt::TabFocus))
        control->setFocusPolicy(Qt::ClickFocus);
    if (a.colours) {
        if (auto *input = dynamic_cast<TQXInputControl *>(control)) {
            // In browse, all three colours are the browse colour. While editing, the normal and
            // rest colours are the edit colour, and the focus colour is m_colorOnFocus.
            const QColor c = QColorFromTColor(browse ? m_browseColor : m_editColor);
            const QColor f = QColorFromTColor(browse ? m_browseColor : m_colorOnFocus);
            input->setColor(c);
            input->setRestColor(c);
            input->setColorOnFocus(f);
        }
    }
    if (a.buttonEnabled) {
        if (auto *edit = dynamic_cast<TQXCustomComboEdit *>(control))
            edit->setButtonEnabled(*a.buttonEnabled);
    }
}

// ---- Field data link -------------------------------------------------------------------------------------------

TQXFieldDataLink::TQXFieldDataLink(QObject *parent) : QObject(parent) {}

void TQXFieldDataLink::SetDataSource(TQXDataSource *dataSource)
{
    if (m_dataSource == dataSource)
        return;
    if (m_dataSource) {
        // Every connection from the old source to this link is dropped before the link leaves that
        // source's list.
        disconnect(m_dataSource, nullptr, this, nullptr);
        m_dataSource->RemoveLink(this);
    }
    m_dataSource = dataSource;
    if (dataSource) {
        dataSource->AddLink(this);
        connect(dataSource, &TQXDataSource::DataChange, this, &TQXFieldDataLink::recordChanged);
        connect(dataSource, &TQXDataSource::StateChange, this, &TQXFieldDataLink::updateEditing);
        connect(dataSource, &TQXDataSource::ActiveChange, this, [this] {
            updateEditing();
            recordChanged(nullptr);
        });
        connect(dataSource, &TQXDataSource::DataSetChange, this, [this] {
            updateEditing();
            recordChanged(nullptr);
        });
    }
    // The editing state and the shown value are refreshed right away, including when the link is
    // unbound.
    updateEditing();
    recordChanged(nullptr);
}

void TQXFieldDataLink::SetFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    updateEditing();
    recordChanged(nullptr);
}

TQXQuery *TQXFieldDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

TQXField *TQXFieldDataLink::Field() const
{
    TQXQuery *q = DataSet();
    // The field is looked up by name on every call. An empty name or a missing data set gives
    // null.
    return q && !m_fieldName.isEmpty() ? q->FindField(m_fieldName) : nullptr;
}

bool TQXFieldDataLink::Active() const
{
    const TQXQuery *q = DataSet();
    return q && q->Active();
}

void TQXFieldDataLink::SetReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    updateEditing();
}

bool TQXFieldDataLink::CanModify() const
{
    const TQXField *f = Field();
    // The link, the field and the field's data set must each allow writing.
    return !m_readOnly && f && !f->ReadOnly() && !f->DataSet()->ReadOnly();
}

bool TQXFieldDataLink::Edit()
{
    // Edit state is entered through the data source, so its AutoEdit rule applies. The returned
    // value is the refreshed editing state.
    if (CanModify() && m_dataSource)
        m_dataSource->Edit();
    updateEditing();
    return m_editing;
}

void TQXFieldDataLink::Reset()
{
    recordChanged(nullptr);
}

void TQXFieldDataLink::UpdateRecord()
{
    if (!m_modified)
        return;
    // m_modified is cleared even when no field or callback exists, so such a change is dropped.
    if (Field() && OnUpdateData)
        OnUpdateData();
    m_modified = false;
}

void TQXFieldDataLink::recordChanged(TQXField *field)
{
    // A change to one field reaches only the link of that field, while null means any change. The
    // modified flag is cleared after OnDataChange, so the value just reloaded counts as
    // unmodified.
    if (field && field != Field())
        return;
    if (OnDataChange)
        OnDataChange();
    m_modified = false;
}

void TQXFieldDataLink::updateEditing()
{
    const TQXQuery *q = DataSet();
    const bool editing = q && q->Active() && q->IsEditing() && CanModify();
    // OnEditingChange fires only when the editing state actually flips.
    if (editing == m_editing)
        return;
    m_editing = editing;
    if (OnEditingChange)
        OnEditingChange();
}
