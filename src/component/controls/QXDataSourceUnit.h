// TQXDataSource: binds a window's TQXQuery to its controls and makes the window follow the data set's state and
// the user's rights: browse colour and locked inputs in browse state, edit colours and only save/cancel while
// editing, buttons the rights forbid disabled in every state.
//
// It is also the data source of the data-aware controls: they reach the data set through DataSet() and follow
// its changes through the signals below (StateChange, DataChange, ActiveChange). Editing never starts from
// typing: AutoEdit is off, so only TQXQuery::EditRecord or AddRecord start it.
//
// Which controls it governs is decided by their kind (TQXStateRole) and their Tag (QXTag). The plain controls of
// QXEditUnit/QXLEditUnit are recognised by class; the data-aware controls and the grids implement
// TQXStateControl and report their kind themselves.
#pragma once

#include "QXFileUnit.h"
#include "QXQueryUnit.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class TQXField;
class TQXFieldDataLink;

/// The row of the state table that governs a control.
enum class TQXStateRole {
    None,           ///< not governed
    Grid,           ///< TQXDBGrid, TQXNDBGrid
    Edit,           ///< TQXEdit
    DBEdit,         ///< TQXDBEdit
    DBComboBox,     ///< TQXDBComboBox
    DBMemo,         ///< TQXDBMemo
    ComboEdit,      ///< TQXComboEdit
    DBComboEdit,    ///< TQXDBComboEdit
    LComboEdit,     ///< TQXLComboEdit
    LDBComboEdit,   ///< TQXLDBComboEdit
    LookupListBox,  ///< TQXDBLookupListBox
    LookupComboBox, ///< TQXDBLookupComboBox
    ComboBox        ///< TQXComboBox
};

/// Implemented by the controls that report their kind to the data source (data-aware controls and grids).
class TQXStateControl
{
public:
    virtual ~TQXStateControl() = default;
    virtual TQXStateRole StateRole() const = 0;
    /// The read-only flag the data source sets; for a data-aware control the link's flag (the control is
    /// writable only when this is off and its data set edits).
    virtual void SetStateReadOnly(bool readOnly) = 0;
    virtual bool StateReadOnly() const = 0;
};

/// Which controls a data source governs: all, the header controls (Tag 0..499) or the line controls (500+).
enum class TQXStateMode { All, Master, Detail };

/// What the state colouring does to one control (an unset member is left as it is).
struct TQXStateAction
{
    /// False: the control is left alone.
    bool touch = false;
    std::optional<bool> enabled;
    std::optional<bool> readOnly;
    /// Tab key skips the control from now on.
    bool dropTabStop = false;
    /// Colour and rest colour := C, focus colour := F.
    bool colours = false;
    /// The pick button of a button edit.
    std::optional<bool> buttonEnabled;

    bool operator==(const TQXStateAction &o) const
    {
        return touch == o.touch && enabled == o.enabled && readOnly == o.readOnly && dropTabStop == o.dropTabStop
            && colours == o.colours && buttonEnabled == o.buttonEnabled;
    }
};

/// The state table: what happens to a control of this kind and Tag, in browse state or outside it.
TQXStateAction QXEditStateAction(TQXStateMode mode, TQXStateRole role, int tag, bool browse);

/// The kind of a control: its own report (TQXStateControl), else its class among the plain input controls.
TQXStateRole QXStateRoleOf(const QObject *control);

/// The rights that switch buttons.
enum class TQXRight { None, Add, Edit, Print, Check, Delete };

class TQXDataSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ActiveColor MEMBER ActiveColor)
public:
    /// The owner form is the first widget among the ancestors (its controls are the ones governed).
    explicit TQXDataSource(QObject *owner = nullptr);
    ~TQXDataSource() override;

    // ---- Data source ---------------------------------------------------------------------------------
    TQXQuery *DataSet() const { return m_dataSet; }
    void SetDataSet(TQXQuery *dataSet);
    /// The data set's state; dsInactive without one.
    TDataSetState State() const;
    /// Typing may start editing; off from creation and kept off by every window.
    bool AutoEdit = false;
    /// Starts editing when AutoEdit allows it; true when the data set edits afterwards.
    bool Edit();
    QWidget *OwnerForm() const { return m_owner; }
    void SetOwnerForm(QWidget *form) { m_owner = form; }

    /// The window's own state handler, run on every state change; after HookStateChange the state handler
    /// runs first.
    std::function<void(TQXDataSource *)> OnStateChange;

    // ---- Colours ----------------------------------------------------------------------------------------
    TColor BrowseColor() const { return m_browseColor; }
    void SetBrowseColor(TColor color) { m_browseColor = color; }
    TColor EditColor() const { return m_editColor; }
    void SetEditColor(TColor color) { m_editColor = color; }
    TColor ColorOnFocus() const { return m_colorOnFocus; }
    void SetColorOnFocus(TColor color) { m_colorOnFocus = color; }
    /// The state handler colours and switches only while this is on; TQXQuery turns it off during changes
    /// made in code.
    bool ActiveColor = false;

    // ---- Governed buttons (tool-bar, bit and speed buttons; a button widget or an action) ---------------
    QPointer<QObject> ButtonNew, ButtonAdd, ButtonEdit, ButtonPrint, ButtonCheck, ButtonDelete, ButtonCancel,
        ButtonSave, ButtonFind, ButtonPrior, ButtonNext, ButtonFirst, ButtonLast, ButtonOther;
    QPointer<QObject> Button_Add, Button_New, Button_Edit, Button_Delete, Button_Find, Button_Print, Button_Check,
        Button_Save, Button_Cancel, Button_Close, Button_Prior, Button_Next, Button_First, Button_Last;
    QPointer<QObject> SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5;

    // ---- Rights -----------------------------------------------------------------------------------------
    bool RightAdd = true;
    bool RightEdit = true;
    bool RightPrint = true;
    bool RightCheck = true;
    bool RightDelete = true;
    bool Right(TQXRight right) const;

    /// Governs the header controls (Tag up to 499) only.
    bool IS_MASTER_CHANGE = false;
    /// Governs the line controls (Tag 500 and above) only.
    bool IS_DETAIL_CHANGE = false;
    TQXStateMode Mode() const;

    // ---- Operations -------------------------------------------------------------------------------------
    /// Once per instance: puts the state handler in front of OnStateChange and runs it at once.
    void HookStateChange();
    bool Hooked() const { return m_hooked; }
    /// Each bound button: enabled := enabled and its right.
    void ApplyRights();
    /// Each bound button that has a right: enabled := its right.
    void EnableByRights();
    /// Colours and locks the owner's controls for the current state.
    void ApplyEditState();

    /// The data set's update-record step for the controls of this source: each linked control that can be
    /// typed into writes its changed text to its field. A refused text focuses its control and propagates.
    void UpdateRecord();
    /// The field data links bound to this source (they register themselves).
    void AddLink(TQXFieldDataLink *link);
    void RemoveLink(TQXFieldDataLink *link);

    /// A button's own enabled flag (a disabled parent does not count); false for none.
    static bool ButtonEnabled(const QObject *button);
    static void SetButtonEnabled(QObject *button, bool enabled);

signals:
    /// The data set's state changed (after the state handler ran).
    void StateChange();
    /// A field of the current record changed (field), or the record as a whole (nullptr).
    void DataChange(TQXField *field);
    /// The data set opened or closed.
    void ActiveChange(bool active);
    /// Another data set was bound (or none).
    void DataSetChange();

private:
    struct ButtonEntry
    {
        QPointer<QObject> TQXDataSource::*button;
        /// True: enabled in browse; false: enabled while editing.
        bool browse;
        TQXRight right;
    };
    static const QList<ButtonEntry> &buttonTable();

    void dataSetStateChanged();
    void stateHandler();
    void applyToControl(QWidget *control, TQXStateMode mode, bool browse);

    QPointer<QWidget> m_owner;
    QPointer<TQXQuery> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    QList<QPointer<TQXFieldDataLink>> m_links;
    TColor m_browseColor = 14875896;
    TColor m_editColor = 0xFFFFFF;
    TColor m_colorOnFocus = 0;
    bool m_hooked = false;
};

/// The update-record step of every editing data set of a window (its own and its data sources'): what the controls
/// hold reaches the fields before the window's own checks, whatever the focus. A refused text propagates.
void QXUpdateRecords(QWidget *form);

/// The link of a data-aware control to one field of its data source's data set: it shows the field's value,
/// tells whether the control may be typed into (the data set edits and neither the link nor the field is
/// read-only) and writes the control's text back when asked.
class TQXFieldDataLink : public QObject
{
    Q_OBJECT
public:
    explicit TQXFieldDataLink(QObject *parent = nullptr);

    TQXDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TQXDataSource *dataSource);
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    TQXQuery *DataSet() const;
    /// The linked field, or nullptr (no data set, closed, or no such field).
    TQXField *Field() const;
    bool Active() const;
    /// The link's own read-only flag (the control's ReadOnly; the data source sets it by Tag and state).
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    /// Neither the link nor the field is read-only.
    bool CanModify() const;
    /// The data set edits and the link can modify: the control may be typed into.
    bool Editing() const { return m_editing; }
    /// Asks to start editing (the data source decides; windows keep AutoEdit off); true when editing.
    bool Edit();
    /// Shows the field's value again; the control's changes are dropped.
    void Reset();
    /// The control's text changed.
    void Modified()
    {
        m_modified = true;
        m_refusalShown = false;
    }
    /// Leaving the control found its text refused and the error was shown; a save then stops without showing
    /// it again, until the text changes.
    void MarkRefusalShown() { m_refusalShown = true; }
    bool RefusalShown() const { return m_refusalShown && m_modified; }
    bool IsModified() const { return m_modified; }
    /// Writes a changed text to the field through OnUpdateData; an error propagates and keeps the change.
    void UpdateRecord();

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;

private:
    void recordChanged(TQXField *field);
    void updateEditing();

    QPointer<TQXDataSource> m_dataSource;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_editing = false;
    bool m_modified = false;
    bool m_refusalShown = false;
};
