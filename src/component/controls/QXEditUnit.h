// Input controls of the windows: focus colouring, key filtering by edit type, input limits in GBK bytes,
// the input-method name, the Enter hook and the edit with a button at its right edge.
//
// The data-aware controls (TQXDBEdit, TQXDBComboBox, TQXDBMemo, TQXDBLookupListBox, TQXDBLookupComboBox,
// TQXDBComboEdit and, in QXLEditUnit, TQXLDBComboEdit) derive from the plain ones here and add a field data link
// (TQXFieldLinkControl: data source, field name, read-only flag; the line edits take it through TQXDBTextControl).
// The link plugs in at these points, each a virtual of this unit:
//   - TQXInputControl::DoEnter / DoExit: entering resets the link (edit text shown), leaving writes the text to the
//     field and, when the field refuses it, selects all text and takes the focus back;
//   - TQXTypedInput::acceptFilteredKey: a key the edit-type filter let through; the link refuses characters the
//     field does not accept, starts editing on Backspace, Ctrl+V, Ctrl+X and characters, and resets on Esc;
//   - TQXCustomComboEdit::ReadOnly / TQXHolderEdit::applyReadOnly: the link's read-only flag (writable only while the
//     dataset edits) replaces the own flag;
//   - TQXTypedInput::setMaxLength: the link gives a string field's size in bytes when MaxLength is 0.
// TQXCustomMemo is the base for TQXDBMemo; the lookup controls take TQXInputControl as their mixin.
#pragma once

#include "QXDataSourceUnit.h"
#include "QXFileUnit.h"

#include <QColor>
#include <QKeySequence>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QValidator>
#include <functional>
#include <memory>

class QKeyEvent;
class QFocusEvent;
class QWindow;

/// The kind of value a control takes; it decides the key filter, the entry limits and the input method.
enum class TEditTypes : quint8 { etString, etInteger, etFloat, etDate, etTime, etPhone };
enum class TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

/// Raised by the form framework on Enter, with Value false; a handler that sets it true keeps the focus there.
/// A std::function rather than a signal: it has one handler and a by-reference argument that comes back.
using TSelectEvent = std::function<void(bool &Value)>;

// ---------------------------------------------------------------------------------------------------------------
// Key filter

/// Which filter table applies: the edits and button edits, or the caption-label edits (which also filter etTime).
enum class TQXKeyRules { Edit, LabelEdit };

/// The key-press codes the filter works on: characters, and Ctrl+letter as 1..26.
namespace QXKeyCode {
constexpr char16_t Backspace = 8;
constexpr char16_t Enter = 13;
constexpr char16_t Refused = 15;
constexpr char16_t Escape = 27;
} // namespace QXKeyCode

struct TQXKeyDecision
{
    bool accepted = true;
    /// The key to pass on: the key itself, the decimal separator for "," and ".", or Refused.
    QChar key;
    /// The input limit after the key (etInteger sets 11 when a minus sign appears and there is no limit).
    int maxLength = 0;
};

/// Filters one typed key by edit type. selStart/selLength describe the selection (the caret when selLength is 0).
TQXKeyDecision QXFilterKey(TEditTypes type, const QString &text, int selStart, int selLength, QChar key, int maxLength,
                           TQXKeyRules rules = TQXKeyRules::Edit);
/// The decimal separator that number edits insert: always ".", which the money and number readers expect.
QChar QXDecimalSeparator();
/// The key-press code of a key event (Backspace 8, Enter 13, Esc 27, Ctrl+A..Z 1..26, else the character);
/// a null QChar for keys that type nothing (arrows, Delete, Tab, Alt combinations).
QChar QXKeyPressChar(const QKeyEvent *event);
/// The input limit an edit takes on entry: etFloat 16 when there is none, etDate always 10.
int QXEntryMaxLength(TEditTypes type, int maxLength);

// ---------------------------------------------------------------------------------------------------------------
// Input limits in GBK bytes

/// Applies an input limit of maxBytes GBK bytes to an edit that turned `before` into `after`: when `after` is too
/// long and longer than `before`, the inserted characters are cut (never splitting one) so that the text fits.
/// *cursor is the caret after the edit (or -1) on entry and the caret after the cut on return. 0 = no limit.
QString QXApplyByteLimit(const QString &before, const QString &after, int maxBytes, int *cursor = nullptr);

/// The line edit of this library: an input limit in GBK bytes that holds for what the user types, pastes or drops,
/// not for text set by code (a field's value is shown whole); optionally upper case, for any text.
class TQXLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TQXLineEdit(QWidget *parent = nullptr);
    ~TQXLineEdit() override;

    int ByteLimit() const;
    void setByteLimit(int bytes);
    /// The character case "upper": every letter, typed or set by code, is shown and kept in upper case.
    bool UpperCase() const;
    void setUpperCase(bool upper);

protected:
    /// The focus now held is one the program gave, at once or with the window's activation after a modal window
    /// closed; such a focus selects the text, so that what is typed next replaces it.
    bool FocusByProgram() const { return m_focusByProgram; }

    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    class TLimit;
    class TUserInput;
    void watchWindowFocus();
    void windowFocusObjectChanged(QObject *object);

    TLimit *m_limit;
    QPointer<QWindow> m_watchedWindow;
    QMetaObject::Connection m_windowFocusConnection;
    bool m_programFocusPending = false;
    bool m_focusByProgram = false;
};

// ---------------------------------------------------------------------------------------------------------------
// Mixins shared by the controls

/// Where a control's input method comes from on entry.
enum class TQXImeRule { ByEditType, Adopt, None };

/// The name of the active input method, or '' when none of the installed ones is active. The name is stored on the
/// controls only; on this platform it has no other effect.
using TQXActiveImeProvider = std::function<QString()>;
void SetActiveImeProvider(TQXActiveImeProvider provider);
QString ActiveImeName();

/// Focus colouring and the input-method name of every input control of the library. The form framework and the
/// data source recolour controls through this interface (dynamic_cast from the widget).
class TQXInputControl
{
public:
    virtual ~TQXInputControl();

    QColor Color() const;
    void setColor(const QColor &color);
    /// The colour taken while focused (clAqua at creation).
    QColor ColorOnFocus() const { return m_colorOnFocus; }
    void setColorOnFocus(const QColor &color) { m_colorOnFocus = color; }
    bool FocusColorChange() const { return m_focusColorChange; }
    void setFocusColorChange(bool on) { m_focusColorChange = on; }
    /// The colour given back when the focus leaves (saved on entry).
    QColor RestColor() const { return m_restColor; }
    void setRestColor(const QColor &color) { m_restColor = color; }
    QString ImeName() const { return m_imeName; }
    void setImeName(const QString &name) { m_imeName = name; }
    /// True between entry and exit.
    bool Entered() const { return m_entered; }
    QWidget *control() const { return m_control; }

protected:
    TQXInputControl(QWidget *control, TQXImeRule imeRule, std::initializer_list<QPalette::ColorRole> colorRoles);

    /// To be called from the widget's focus events. Focus moving to a pop-up or another window is no exit.
    void handleFocusIn(QFocusEvent *event);
    void handleFocusOut(QFocusEvent *event);
    /// Entry: focus colour and input method. Exit: the rest colour back.
    virtual void DoEnter();
    virtual void DoExit();
    /// Whether the edit type lets the control take an input method (ByEditType rule).
    virtual bool takesInputMethod() const { return true; }

private:
    QWidget *m_control;
    TQXImeRule m_imeRule;
    QList<QPalette::ColorRole> m_colorRoles;
    QColor m_colorOnFocus;
    QColor m_restColor;
    bool m_focusColorChange = true;
    bool m_entered = false;
    bool m_imeBlocked = false;
    QString m_imeName;
};

/// The edit type, its key filter and the input limit in GBK bytes.
class TQXTypedInput : public TQXInputControl
{
public:
    TEditTypes EditType() const { return m_editType; }
    void setEditType(TEditTypes type) { m_editType = type; }
    /// Input limit in GBK bytes; 0 = none. In the line-edit controls it hides QLineEdit's character limit,
    /// which stays at its default.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int bytes);

protected:
    TQXTypedInput(QWidget *control, TQXImeRule imeRule, std::initializer_list<QPalette::ColorRole> colorRoles,
                  TQXKeyRules rules);

    /// The line edit that holds the text (the control itself, or a combo box's editor).
    virtual TQXLineEdit *typedEdit() const = 0;
    /// Filters a key press and hands the key (or its replacement) to `pass`; a refused key goes nowhere, except
    /// Enter and Esc, which go on to the window (its default and cancel buttons).
    void filterKeyPress(QKeyEvent *event, const std::function<void(QKeyEvent *)> &pass);
    /// A key the filter let through; return false to consume it.
    virtual bool acceptFilteredKey(QKeyEvent *event, QChar key) { return true; }
    void DoEnter() override;
    bool takesInputMethod() const override;
    /// Gives the limit to the current editor (after a combo box made a new one).
    void applyMaxLength();

private:
    TQXKeyRules m_rules;
    TEditTypes m_editType = TEditTypes::etString;
    int m_maxLength = 0;
};

/// The OnSelect hook of the edits.
class TQXSelectable
{
public:
    virtual ~TQXSelectable() = default;
    const TSelectEvent &OnSelect() const { return m_onSelect; }
    void setOnSelect(TSelectEvent handler) { m_onSelect = std::move(handler); }

private:
    TSelectEvent m_onSelect;
};

/// For the form framework's Enter: true when the control has an OnSelect handler.
bool QXHasOnSelect(const QObject *control);
/// Raises the control's OnSelect with Value false; returns Value (true: the focus stays). False without a handler.
bool QXRaiseSelect(QObject *control);

// ---------------------------------------------------------------------------------------------------------------
// Controls

/// The one-line edit.
class TQXEdit : public TQXLineEdit, public TQXTypedInput, public TQXSelectable
{
    Q_OBJECT
public:
    explicit TQXEdit(QWidget *parent = nullptr);
    using TQXTypedInput::MaxLength;
    using TQXTypedInput::setMaxLength;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    TQXLineEdit *typedEdit() const override { return const_cast<TQXEdit *>(this); }
};

/// The combo box: editable (typed text or a choice) or a fixed list.
class TQXComboBox : public QComboBox, public TQXTypedInput
{
    Q_OBJECT
public:
    /// A fixed list (editable false) builds no editor at all.
    explicit TQXComboBox(QWidget *parent = nullptr, bool editable = true);
    /// Switches between editable and fixed list; keeps the editor's input limit and filter.
    void setEditable(bool editable);

signals:
    /// The user changed the text or chose an item; never raised for changes made by code.
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    TQXLineEdit *typedEdit() const override;

private:
    void installEditor();
};

/// The mask edit: no key filter and no limit; the mask uses the input-mask syntax of QLineEdit.
class TQXMEdit : public TQXLineEdit, public TQXInputControl, public TQXSelectable
{
    Q_OBJECT
public:
    explicit TQXMEdit(QWidget *parent = nullptr);
    QString EditMask() const { return inputMask(); }
    void setEditMask(const QString &mask) { setInputMask(mask); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

/// The memo without a field (base of the data-aware memo): focus colouring and the active input method.
class TQXCustomMemo : public QPlainTextEdit, public TQXInputControl
{
    Q_OBJECT
public:
    explicit TQXCustomMemo(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

/// An edit with a holder at its right edge (a button here, a caption label in QXLEditUnit): the holder's layout,
/// read-only and direct input, the key filter, the selection on entry and the minimum height.
class TQXHolderEdit : public TQXLineEdit, public TQXTypedInput, public TQXSelectable
{
    Q_OBJECT
public:
    using TQXTypedInput::MaxLength;
    using TQXTypedInput::setMaxLength;

    /// The own read-only flag; the text box is read-only when this is on or direct input is off.
    virtual bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    /// Off: the text can only be set by code (the button's handler), not typed or pasted.
    bool DirectInput() const { return m_directInput; }
    void setDirectInput(bool on);
    QKeySequence ClickKey() const { return m_clickKey; }
    void setClickKey(const QKeySequence &key) { m_clickKey = key; }
    QString EditMask() const { return inputMask(); }
    void setEditMask(const QString &mask) { setInputMask(mask); }
    QWidget *holder() const { return m_holder; }

protected:
    TQXHolderEdit(QWidget *parent, TQXImeRule imeRule, TQXKeyRules rules);

    /// The holder's width as laid out (the button's or the label's width).
    virtual int holderWidth() const = 0;
    /// Places the holder's content after the holder moved.
    virtual void layoutHolderContent() = 0;
    /// Places the holder at the right edge and keeps the text out from under it.
    void doLayout();
    void applyReadOnly();
    bool matchesClickKey(const QKeyEvent *event) const;

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    TQXLineEdit *typedEdit() const override { return const_cast<TQXHolderEdit *>(this); }

private:
    void updateMinimumHeight();

    QWidget *m_holder;
    bool m_readOnly = false;
    bool m_directInput = true;
    QKeySequence m_clickKey;
};

/// The button of the button edits: a tool button with a light inner edge on its left.
class TEditButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TEditButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The three dots of the ellipsis glyph for a button of this width: black 2 x 2 dots on a transparent image.
QImage QXEllipsisGlyph(int buttonWidth);

/// The edit with a button at its right edge; the button and ClickKey raise OnButtonClick.
class TQXCustomComboEdit : public TQXHolderEdit
{
    Q_OBJECT
public:
    explicit TQXCustomComboEdit(QWidget *parent = nullptr);

    TEditButton *Button() const { return m_button; }
    /// The button's width as laid out: 0 while the button is hidden by ButtonEnabled off.
    int ButtonWidth() const;
    void setButtonWidth(int width);
    bool ButtonEnabled() const;
    void setButtonEnabled(bool enabled);
    bool ButtonVisible() const { return m_buttonVisible; }
    void setButtonVisible(bool visible);
    QString ButtonCaption() const;
    void setButtonCaption(const QString &caption);
    QString ButtonHint() const;
    void setButtonHint(const QString &hint);
    QPixmap Glyph() const { return m_glyph; }
    /// Setting a glyph makes the kind gkCustom.
    void setGlyph(const QPixmap &glyph);
    int NumGlyphs() const;
    void setNumGlyphs(int count);
    TGlyphKind GlyphKind() const { return m_glyphKind; }
    void setGlyphKind(TGlyphKind kind);

    /// The operation behind the button and ClickKey.
    virtual void ButtonClick();

signals:
    void OnButtonClick();

protected:
    /// The glyph of gkDefault; none in this library.
    virtual QPixmap GetDefaultGlyph() const { return QPixmap(); }
    int holderWidth() const override;
    void layoutHolderContent() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildGlyph();

    TEditButton *m_button;
    int m_buttonWidth = 21;
    bool m_buttonVisible = true;
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    TGlyphKind m_glyphKind = TGlyphKind::gkCustom;
};

/// The button edit of the windows.
class TQXComboEdit : public TQXCustomComboEdit
{
    Q_OBJECT
public:
    explicit TQXComboEdit(QWidget *parent = nullptr);
};

// ---------------------------------------------------------------------------------------------------------------
// Data-aware controls
//
// Each holds a TQXFieldDataLink to DataSource/DataField. The rules they share: they are read-only unless the data
// set edits (typing never starts editing: the windows' data sources have AutoEdit off); Backspace, Ctrl+V, Ctrl+X,
// Delete, Shift+Insert and characters ask the link to edit; a character the field does not take is dropped with a
// beep; Esc (where the key filter lets it through) shows the field's value again; leaving writes the text to the
// field, and when the field refuses it the error is reported, all text is selected and the control keeps the focus;
// a string field's size becomes the input limit (GBK bytes) while MaxLength is 0.

/// True when a field takes the character: integers digits and signs, floats also "." and the exponent.
bool QXFieldAcceptsChar(const TQXField *field, QChar c);

/// What every data-aware control has: its field data link, the bound field and the link's read-only flag, which
/// is also the flag the data source sets.
class TQXFieldLinkControl : public TQXStateControl
{
public:
    TQXDataSource *DataSource() const { return m_link->DataSource(); }
    void setDataSource(TQXDataSource *dataSource) { m_link->SetDataSource(dataSource); }
    QString DataField() const { return m_link->FieldName(); }
    void setDataField(const QString &name);
    TQXField *Field() const { return m_link->Field(); }
    TQXFieldDataLink *DataLink() const { return m_link; }
    /// The link's read-only flag (the text box itself is read-only also while the data set does not edit).
    bool ReadOnly() const { return m_link->ReadOnly(); }
    void setReadOnly(bool readOnly) { m_link->SetReadOnly(readOnly); }

    void SetStateReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    bool StateReadOnly() const override { return m_link->ReadOnly(); }

protected:
    /// The link belongs to owner. typed: the control whose input limit follows a string field's size, if any.
    explicit TQXFieldLinkControl(QObject *owner, TQXTypedInput *typed = nullptr);

    TQXFieldDataLink *const m_link;

private:
    TQXTypedInput *const m_typed;
};

/// The link behaviour of the data-aware line edits (TQXDBEdit, TQXDBComboEdit, TQXLDBComboEdit).
class TQXDBTextLink
{
public:
    TQXDBTextLink(QLineEdit *edit, TQXTypedInput *typed, TQXFieldDataLink *link, std::function<void()> applyReadOnly);
    /// The key filter's hook: false consumes the key.
    bool acceptKey(QChar key);
    /// Delete and Shift+Insert ask the link to edit.
    void keyDown(const QKeyEvent *event);
    void enter();
    /// Writes a changed text; false when the field refused it (reported, focus kept).
    bool exit();
    bool focused() const { return m_focused; }

private:
    void showField();
    QLineEdit *m_edit;
    TQXTypedInput *m_typed;
    TQXFieldDataLink *m_link;
    bool m_focused = false;
    bool m_refused = false;
    bool m_showing = false;
};

/// A data-aware line edit over its plain control Base (TQXEdit, TQXCustomComboEdit, TQXLCustomComboEdit): the
/// link plugged in at the key filter, entry and exit. The control itself decides how the link's state makes its
/// text box read-only (the applyReadOnly it gives the link; to be applied once in its own constructor, where its
/// ReadOnly is in force).
template <typename Base>
class TQXDBTextControl : public Base, public TQXFieldLinkControl
{
public:
    using TQXFieldLinkControl::setReadOnly;

protected:
    TQXDBTextControl(QWidget *parent, std::function<void()> applyReadOnly)
        : Base(parent), TQXFieldLinkControl(this, this), m_text(this, this, m_link, std::move(applyReadOnly))
    {
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        m_text.keyDown(event);
        Base::keyPressEvent(event);
    }
    bool acceptFilteredKey(QKeyEvent *, QChar key) override { return m_text.acceptKey(key); }
    void DoEnter() override
    {
        m_text.enter();
        Base::DoEnter();
    }
    void DoExit() override
    {
        m_text.exit();
        Base::DoExit();
    }

    TQXDBTextLink m_text;
};

/// The data-aware edit.
class TQXDBEdit : public TQXDBTextControl<TQXEdit>
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TQXDBEdit(QWidget *parent = nullptr);

    TQXStateRole StateRole() const override { return TQXStateRole::DBEdit; }
};

/// The data-aware combo box (the typed or chosen text is the field's value).
class TQXDBComboBox : public TQXComboBox, public TQXFieldLinkControl
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TQXDBComboBox(QWidget *parent = nullptr);
    /// Nothing can be chosen or typed.
    bool Locked() const { return !m_link->Editing(); }

    TQXStateRole StateRole() const override { return TQXStateRole::DBComboBox; }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool acceptFilteredKey(QKeyEvent *event, QChar key) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void showField();
    void applyLock();
    void selectEditText();
    bool m_focused = false;
    bool m_loading = false;
    bool m_refused = false;
};

/// The data-aware memo.
class TQXDBMemo : public TQXCustomMemo, public TQXFieldLinkControl
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TQXDBMemo(QWidget *parent = nullptr);
    using TQXFieldLinkControl::setReadOnly;

    TQXStateRole StateRole() const override { return TQXStateRole::DBMemo; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void showField();
    bool m_loading = false;
    bool m_refused = false;
};

/// The list of a lookup control: the ListField texts of the list data set, keyed by KeyField.
class TQXLookupList : public QObject
{
    Q_OBJECT
public:
    explicit TQXLookupList(QObject *parent = nullptr);
    TQXDataSource *ListSource() const { return m_listSource; }
    void setListSource(TQXDataSource *listSource);
    QString KeyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    QString ListField() const { return m_listField; }
    void setListField(const QString &name);
    const QStringList &Texts() const { return m_texts; }
    const QVariantList &Keys() const { return m_keys; }
    /// The item of a key, or -1.
    int IndexOfKey(const QVariant &key) const;
    /// The key of the list data set's current record (null when there is none).
    QVariant CurrentKey() const;
    /// Moves the list data set to the record of a key (no data source bound: the window reads that record).
    void LocateKey(const QVariant &key);

signals:
    void itemsChanged();
    /// The list data set moved to another record.
    void listScrolled();

private:
    void rebuild();
    QPointer<TQXDataSource> m_listSource;
    QPointer<TQXQuery> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    QString m_keyField;
    QString m_listField;
    QStringList m_texts;
    QVariantList m_keys;
};

/// What the two lookup controls share: the bound field, the list, the key value and the read-only rule.
class TQXLookupControl : public TQXFieldLinkControl
{
public:
    TQXLookupList *List() const { return m_list; }
    TQXDataSource *ListSource() const { return m_list->ListSource(); }
    void setListSource(TQXDataSource *listSource) { m_list->setListSource(listSource); }
    QString KeyField() const { return m_list->KeyField(); }
    void setKeyField(const QString &name) { m_list->setKeyField(name); }
    QString ListField() const { return m_list->ListField(); }
    void setListField(const QString &name) { m_list->setListField(name); }
    QVariant KeyValue() const { return m_keyValue; }
    void setKeyValue(const QVariant &key);
    /// No choice is taken: the own flag, or a bound field whose data set does not edit.
    bool Locked() const;

protected:
    explicit TQXLookupControl(QObject *owner);
    virtual ~TQXLookupControl() = default;
    /// The user picked the item of a row: its key is chosen (a refused choice shows the current key again), and
    /// `clicked` runs when the key is a new choice.
    void pickRow(int row, const std::function<void()> &clicked);
    /// Locked, and a bound data set does not start editing when asked: nothing can be chosen now.
    bool refusesChoice();
    /// The widget's part: select an item (-1: none) and replace the items. Neither counts as the user's pick.
    virtual void selectItem(int index) = 0;
    virtual void setItems(const QStringList &texts) = 0;

    /// The widget is being changed by code: its selection signals are no pick.
    bool m_filling = false;

private:
    /// Writes the chosen key to the bound field (or moves the list data set); false when the choice is refused.
    bool choose(const QVariant &key);
    /// Shows the current key as the selected item.
    void showKey();

    TQXLookupList *m_list;
    QVariant m_keyValue;
};

/// The data-aware lookup list box.
class TQXDBLookupListBox : public QListWidget, public TQXInputControl, public TQXLookupControl
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TQXDBLookupListBox(QWidget *parent = nullptr);
    TQXStateRole StateRole() const override { return TQXStateRole::LookupListBox; }

signals:
    /// The user chose an item.
    void OnClick();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void selectItem(int index) override;
    void setItems(const QStringList &texts) override;
};

/// The data-aware lookup combo box (a fixed list).
class TQXDBLookupComboBox : public QComboBox, public TQXInputControl, public TQXLookupControl
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TQXDBLookupComboBox(QWidget *parent = nullptr);
    TQXStateRole StateRole() const override { return TQXStateRole::LookupComboBox; }
    void showPopup() override;

signals:
    void OnClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void selectItem(int index) override;
    void setItems(const QStringList &texts) override;
};

/// The data-aware button edit (pick-list and date fields of the edit windows).
class TQXDBComboEdit : public TQXDBTextControl<TQXCustomComboEdit>
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TQXDBComboEdit(QWidget *parent = nullptr);
    /// Read-only unless the data set edits and the link's flag is off.
    bool ReadOnly() const override { return m_link->ReadOnly() || !m_link->Editing(); }

    TQXStateRole StateRole() const override { return TQXStateRole::DBComboEdit; }
};
