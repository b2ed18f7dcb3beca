// Input controls: focus colouring, key filters, GBK input limits and the button edit.
#include "QXEditUnit.h"

#include "QXGbkUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXSqlUnit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>

namespace {

// Default focus colour of every input control; the TQXInputControl constructor converts it with
// QColorFromTColor.
constexpr TColor clAqua = 0xFFFF00;
// The character QXKeyPressChar gives for Ctrl+A. Ctrl plus a letter maps to that letter's place in
// the alphabet, so A is 1.
constexpr char16_t CtrlA = 1;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Backspace, Enter, # $ % ' and the digits: admitted by every filtered type.
bool isCommonKey(char16_t c)
{
    return c == QXKeyCode::Backspace || c == QXKeyCode::Enter || c == u'#' || c == u'$' || c == u'%' || c == u'\''
        || isDigit(c);
}

// A function-local static, so the provider exists on first use. SetActiveImeProvider replaces it,
// and ActiveImeName calls it.
TQXActiveImeProvider &imeProvider()
{
    static TQXActiveImeProvider provider;
    return provider;
}

// Focus moves caused by a pop-up or by window activation. The input mixin counts these neither as
// entering nor as leaving the control.
bool isWindowOrPopupMove(const QFocusEvent *event)
{
    return event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Key filter

TQXKeyDecision QXFilterKey(TEditTypes type, const QString &text, int selStart, int selLength, QChar key, int maxLength,
                           TQXKeyRules rules)
{
    // Starts by accepting the key unchanged with the caller's limit. Each case then returns it as
    // is, changes its key or maxLength, or refuses it.
    TQXKeyDecision d{true, key, maxLength};
    // Marks the decision refused, replaces the key with QXKeyCode::Refused and returns a copy.
    const auto refuse = [&d] {
        d.accepted = false;
        d.key = QChar(QXKeyCode::Refused);
        return d;
    };
    const char16_t c = key.unicode();
    // Ctrl+A selects all in every edit; it types nothing.
    if (c == CtrlA)
        return d;
    // A selection that starts at the first character is typed over unfiltered.
    const bool filtered = selLength <= 0 || selStart != 0;
    // Integer and float are checked only when filtered. Date and time are checked whatever the
    // selection.
    switch (type) {
    case TEditTypes::etInteger:
        if (!filtered)
            return d;
        // Only when there is no limit (0). Example: typing '-' into an unlimited integer edit sets
        // maxLength to 11, and filterKeyPress then stores it with setMaxLength.
        if ((text.contains(u'-') || c == u'-') && maxLength == 0)
            d.maxLength = 11;
        // Integer edits admit the common keys and '-'. Letters, ',' and '.' are refused.
        if (!isCommonKey(c) && c != u'-')
            return refuse();
        // A second minus is refused.
        if (c == u'-' && text.contains(u'-'))
            return refuse();
        return d;
    case TEditTypes::etFloat:
        if (!filtered)
            return d;
        if (!isCommonKey(c) && c != u'-' && c != u',' && c != u'.')
            return refuse();
        if (c == u'-' && text.contains(u'-'))
            return refuse();
        // Only one separator is allowed: either ',' or '.' already in the text refuses another. An
        // accepted one becomes QXDecimalSeparator, so a typed ',' arrives as '.'.
        if (c == u',' || c == u'.') {
            if (text.contains(u',') || text.contains(u'.'))
                return refuse();
            d.key = QXDecimalSeparator();
        }
        return d;
    case TEditTypes::etDate:
        // Dates take the common keys plus '-' and '/'. Every other key is refused.
        if (isCommonKey(c) || c == u'-' || c == u'/')
            return d;
        return refuse();
    case TEditTypes::etTime:
        // Time keys are filtered only under the LabelEdit rules. Under other rules every key is
        // accepted.
        if (rules != TQXKeyRules::LabelEdit)
            return d;
        if (isCommonKey(c) || c == u':')
            return d;
        return refuse();
    case TEditTypes::etString:
    case TEditTypes::etPhone:
        return d;
    }
    // Reached only for a value outside the enum; the key is accepted.
    return d;
}

// Always '.' here. QXFilterKey turns every accepted ',' or '.' into it.
QChar QXDecimalSeparator()
{
    return QLatin1Char('.');
}

QChar QXKeyPressChar(const QKeyEvent *event)
{
    // Maps a key press to the character the key filter checks. A null QChar means the key passes
    // unchecked.
    const int k = event->key();
    switch (k) {
    case Qt::Key_Backspace:
        return QChar(QXKeyCode::Backspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(QXKeyCode::Enter);
    case Qt::Key_Escape:
        return QChar(QXKeyCode::Escape);
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // These keys carry no character. The null result makes filterKeyPress pass them on
        // unfiltered.
        return QChar();
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    // Ctrl plus a letter gives control code 1 to 26; for example Ctrl+A gives 1 (CtrlA). Any other
    // Ctrl combination gives null.
    if (ctrl && !alt) {
        if (k >= Qt::Key_A && k <= Qt::Key_Z)
            return QChar(static_cast<char16_t>(k - Qt::Key_A + 1));
        return QChar();
    }
    if (alt && !ctrl)
        return QChar(); // an accelerator, not a character
    const QString t = event->text();
    // Control characters and DEL give null, so only printable characters reach the filter.
    if (t.isEmpty() || t.at(0).unicode() < 32 || t.at(0).unicode() == 127)
        return QChar();
    return t.at(0);
}

// Applied when the control is entered. A float edit with no limit gets 16. A date edit always gets
// 10, whatever was set. Every other case keeps its limit.
int QXEntryMaxLength(TEditTypes type, int maxLength)
{
    if (type == TEditTypes::etFloat && maxLength == 0)
        return 16;
    if (type == TEditTypes::etDate)
        return 10;
    return maxLength;
}

// ---------------------------------------------------------------------------------------------------------------
// Input limits

QString QXApplyByteLimit(const QString &before, const QString &after, int maxBytes, int *cursor)
{
    // A limit of zero or less means no limit.
    if (maxBytes <= 0)
        return after;
    const int afterBytes = GbkLength(after);
    // The new text is kept when it fits, or when it has not grown in bytes. Deleting or shortening
    // text is never cut, even if the old text was already over the limit.
    if (afterBytes <= maxBytes || afterBytes <= GbkLength(before))
        return after;
    // The inserted part is what lies between the common head and tail; the caret marks its end.
    const int n = qMin(before.size(), after.size());
    // The common tail may not reach left of the caret. Text typed just before identical characters
    // is then taken as inserted at the caret.
    int tailLimit = n;
    if (cursor && *cursor >= 0)
        tailLimit = qMin(tailLimit, after.size() - *cursor);
    int s = 0;
    while (s < tailLimit && before.at(before.size() - 1 - s) == after.at(after.size() - 1 - s))
        ++s;
    // A tail that would start on a low surrogate is shortened, so a surrogate pair is never split.
    if (s > 0 && after.at(after.size() - s).isLowSurrogate())
        --s;
    int p = 0;
    // The prefix is limited to n - s characters, so head and tail never overlap.
    while (p < n - s && before.at(p) == after.at(p))
        ++p;
    // The head may not end on a high surrogate, for the same reason.
    if (p > 0 && after.at(p - 1).isHighSurrogate())
        --p;
    const QString head = after.left(p);
    const QString tail = after.right(s);
    const QString inserted = after.mid(p, after.size() - p - s);
    // Example: before "abc", limit 4, after "abXYc", caret 4. Then s=1 and p=2, so room is 4-2-1=1
    // and "X" is kept: the result is "abXc" with the caret at 3.
    const int room = maxBytes - GbkLength(head) - GbkLength(tail);
    const QString kept = GbkLeft(inserted, qMax(0, room));
    // The caret goes to the end of the kept part of the insertion.
    if (cursor)
        *cursor = p + kept.size();
    return head + kept + tail;
}

// Cuts user input to the limit; inactive for text set by code.
class TQXLineEdit::TLimit : public QValidator
{
public:
    // m_last holds the text as it was before the change being validated. It starts with the
    // current text and follows every textChanged.
    explicit TLimit(TQXLineEdit *edit) : QValidator(edit), m_last(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_last = text; });
    }

    State validate(QString &input, int &pos) const override
    {
        // A U+0000 (it survives a paste) would cut every SQL text and pattern built from the value.
        if (userInput > 0 && HasNulChar(input)) {
            // The warning is deferred to the event loop, so no message box opens inside
            // validation. Invalid rejects the whole change.
            QTimer::singleShot(0, this, [] { WarningBox(QXNulCharText); });
            return Invalid;
        }
        // Upper-casing applies to all text, typed or set by code. The caret is clamped to the new
        // length.
        if (upperCase) {
            const QString upper = input.toUpper();
            if (upper != input) {
                input = upper;
                pos = qMin(pos, int(input.size()));
            }
        }
        // Only user input is cut to the byte limit; text set by code passes whole.
        if (userInput > 0 && bytes > 0) {
            int cursor = pos;
            const QString cut = QXApplyByteLimit(m_last, input, bytes, &cursor);
            if (cut != input) {
                input = cut;
                pos = cursor;
            }
        }
        // Always Acceptable, so Qt takes the possibly cut input and caret.
        return Acceptable;
    }

    // Limit in GBK bytes; 0 means none.
    int bytes = 0;
    // Depth of open user-input scopes; above 0, the change comes from the user.
    int userInput = 0;
    bool upperCase = false;

private:
    QString m_last;
};

// Marks user input for its lifetime. It uses a counter rather than a flag, so nested scopes stay
// balanced. It cannot be copied, so each increment has exactly one decrement.
class TQXLineEdit::TUserInput
{
public:
    explicit TUserInput(TLimit *limit) : m_limit(limit) { ++m_limit->userInput; }
    ~TUserInput() { --m_limit->userInput; }
    TUserInput(const TUserInput &) = delete;
    TUserInput &operator=(const TUserInput &) = delete;

private:
    TLimit *m_limit;
};

// The validator is a child of the edit, so it is deleted with it.
TQXLineEdit::TQXLineEdit(QWidget *parent) : QLineEdit(parent), m_limit(new TLimit(this))
{
    setValidator(m_limit);
}

TQXLineEdit::~TQXLineEdit()
{
    // ~QWidget still clears the focus, and the window announces it; this object's own part is gone by then.
    disconnect(m_windowFocusConnection);
}

int TQXLineEdit::ByteLimit() const
{
    return m_limit->bytes;
}

void TQXLineEdit::setByteLimit(int bytes)
{
    // A negative limit is stored as 0 (no limit).
    m_limit->bytes = qMax(0, bytes);
}

bool TQXLineEdit::UpperCase() const
{
    return m_limit->upperCase;
}

void TQXLineEdit::setUpperCase(bool upper)
{
    m_limit->upperCase = upper;
    // Turning upper-case on converts the current text once. That is code input, so the byte limit
    // does not cut it.
    if (upper && text() != text().toUpper())
        setText(text().toUpper());
}

bool TQXLineEdit::event(QEvent *event)
{
    // Each show checks the window handle again, because the handle may be missing before the first
    // show or change when the control moves to another window.
    if (event->type() == QEvent::Show)
        watchWindowFocus();
    return QLineEdit::event(event);
}

void TQXLineEdit::watchWindowFocus()
{
    QWindow *handle = window()->windowHandle();
    // At most one connection is live: the previous window's connection is dropped before the new
    // one is made.
    if (handle == m_watchedWindow)
        return;
    disconnect(m_windowFocusConnection);
    m_watchedWindow = handle;
    if (handle)
        m_windowFocusConnection = connect(handle, &QWindow::focusObjectChanged, this, &TQXLineEdit::windowFocusObjectChanged);
}

void TQXLineEdit::windowFocusObjectChanged(QObject *object)
{
    // The program's setFocus on an inactive window (a modal window just closed) only names the control; the focus
    // comes later with the window's activation, as it does when the user switches back. Remember which it was;
    // the activation itself names the control again, but in an active window.
    const bool mine = object == this || (object && object == focusProxy());
    // A press on the control or a part of it (its button) is the mouse's focus; a button still down from a double
    // click that closed a picker elsewhere is not.
    const bool pressedHere = QGuiApplication::mouseButtons() != Qt::NoButton && rect().contains(mapFromGlobal(QCursor::pos()));
    // Focus moving to another object clears the pending mark. Being named in an inactive window
    // without a press here sets it.
    if (!mine)
        m_programFocusPending = false;
    else if (!isActiveWindow() && !pressedHere)
        m_programFocusPending = true;
}

void TQXLineEdit::focusInEvent(QFocusEvent *event)
{
    // Focus counts as the program's when it comes from setFocus, or when window activation
    // delivers a focus the program asked for earlier. The pending mark is used only once.
    m_focusByProgram = event->reason() == Qt::OtherFocusReason
                       || (event->reason() == Qt::ActiveWindowFocusReason && m_programFocusPending);
    m_programFocusPending = false;
    QLineEdit::focusInEvent(event);
    // Focus given by the program selects the text, as Tab and Enter do: what is typed next replaces it.
    if (m_focusByProgram && inputMask().isEmpty() && !hasSelectedText())
        selectAll();
}

void TQXLineEdit::focusOutEvent(QFocusEvent *event)
{
    // Leaving clears both marks, so the next focus-in is judged afresh.
    m_programFocusPending = false;
    m_focusByProgram = false;
    QLineEdit::focusOutEvent(event);
}

void TQXLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Typed keys run inside a user-input scope, so the validator applies the NUL check and the
    // byte limit to them; input-method text, drops and middle-click pastes below do the same.
    const TUserInput scope(m_limit);
    QLineEdit::keyPressEvent(event);
}

void TQXLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const TUserInput scope(m_limit);
    QLineEdit::inputMethodEvent(event);
}

void TQXLineEdit::dropEvent(QDropEvent *event)
{
    const TUserInput scope(m_limit);
    QLineEdit::dropEvent(event);
}

void TQXLineEdit::mousePressEvent(QMouseEvent *event)
{
    // A click in an inactive window focuses the control before the window is active: that focus is the mouse's.
    m_programFocusPending = false;
    QLineEdit::mousePressEvent(event);
}

void TQXLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const TUserInput scope(m_limit); // the middle button pastes the selection
    QLineEdit::mouseReleaseEvent(event);
}

void TQXLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The standard menu acts after this handler returned: what it pastes is user input too.
    QMenu *menu = createStandardContextMenu();
    // The menu deletes itself after closing, and the destroyed signal then runs close a second
    // time.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The chosen action runs after the menu hid, in the same event: the scope ends with the next one.
    ++m_limit->userInput;
    // Shared flag: both the deferred aboutToHide call and destroyed run close, but userInput drops
    // only once.
    auto open = std::make_shared<bool>(true);
    const auto close = [limit = m_limit, open] {
        if (*open) {
            *open = false;
            --limit->userInput;
        }
    };
    // Closing is deferred, so the chosen action, which runs after hiding in the same event, still
    // counts as user input. Using m_limit as receiver drops the call if the edit is gone.
    connect(menu, &QMenu::aboutToHide, m_limit, [limit = m_limit, close] { QTimer::singleShot(0, limit, close); });
    connect(menu, &QObject::destroyed, m_limit, close);
    menu->popup(event->globalPos());
}

// ---------------------------------------------------------------------------------------------------------------
// Mixins

void SetActiveImeProvider(TQXActiveImeProvider provider)
{
    // An empty provider makes ActiveImeName return an empty name.
    imeProvider() = std::move(provider);
}

QString ActiveImeName()
{
    return imeProvider() ? imeProvider()() : QString();
}

// colorRoles are the palette roles coloured together; Color reads the first of them. Each control
// in this document passes one or two roles.
TQXInputControl::TQXInputControl(QWidget *control, TQXImeRule imeRule,
                                 std::initializer_list<QPalette::ColorRole> colorRoles)
    : m_control(control), m_imeRule(imeRule), m_colorRoles(colorRoles), m_colorOnFocus(QColorFromTColor(clAqua))
{
}

TQXInputControl::~TQXInputControl() = default;

QColor TQXInputControl::Color() const
{
    return m_control->palette().color(m_colorRoles.constFirst());
}

void TQXInputControl::setColor(const QColor &color)
{
    // The palette is copied, every listed role is set, and the palette is written back.
    QPalette p = m_control->palette();
    for (const QPalette::ColorRole role : m_colorRoles)
        p.setColor(role, color);
    m_control->setPalette(p);
}

void TQXInputControl::handleFocusIn(QFocusEvent *event)
{
    // Focus coming back after an ignored focus-out does not enter again. Otherwise the focus
    // colour would be saved as the rest colour.
    if (m_entered)
        return; // back from a pop-up or another window
    m_entered = true;
    DoEnter();
}

void TQXInputControl::handleFocusOut(QFocusEvent *event)
{
    // A move to a pop-up or another window keeps the control entered, so its focus colour stays.
    if (!m_entered || isWindowOrPopupMove(event))
        return;
    m_entered = false;
    DoExit();
}

void TQXInputControl::DoEnter()
{
    // The rest colour is read on each entry, so a colour set while the control was outside, such
    // as the data source's, is restored on exit.
    if (m_focusColorChange) {
        m_restColor = Color();
        setColor(m_colorOnFocus);
    }
    switch (m_imeRule) {
    case TQXImeRule::ByEditType:
        // Integer, float and date edits get no input method, and the remembered name is cleared.
        if (!takesInputMethod()) {
            m_imeName.clear();
            m_control->setAttribute(Qt::WA_InputMethodEnabled, false);
            m_imeBlocked = true;
            break;
        }
        // After a block, the attribute is restored as Qt would set it: on only for a writable
        // normal-echo line edit or an editable combo box.
        if (m_imeBlocked) {
            m_imeBlocked = false;
            const auto *edit = qobject_cast<const QLineEdit *>(m_control);
            const auto *combo = qobject_cast<const QComboBox *>(m_control);
            m_control->setAttribute(Qt::WA_InputMethodEnabled,
                                    (edit && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal)
                                        || (combo && combo->isEditable()));
        }
        // A ByEditType control that takes input methods also remembers the active one.
        [[fallthrough]];
    case TQXImeRule::Adopt: {
        const QString active = ActiveImeName();
        // An empty active name keeps the one remembered last.
        if (!active.isEmpty())
            m_imeName = active;
        break;
    }
    case TQXImeRule::None:
        break;
    }
}

void TQXInputControl::DoExit()
{
    if (m_focusColorChange)
        setColor(m_restColor);
}

TQXTypedInput::TQXTypedInput(QWidget *control, TQXImeRule imeRule,
                             std::initializer_list<QPalette::ColorRole> colorRoles, TQXKeyRules rules)
    : TQXInputControl(control, imeRule, colorRoles), m_rules(rules)
{
}

void TQXTypedInput::setMaxLength(int bytes)
{
    // A negative limit is stored as 0, then passed to the line edit's byte limit.
    m_maxLength = qMax(0, bytes);
    applyMaxLength();
}

void TQXTypedInput::applyMaxLength()
{
    // Without a line edit, for example a non-editable combo box, the limit is only stored;
    // installEditor applies it later.
    if (TQXLineEdit *edit = typedEdit())
        edit->setByteLimit(m_maxLength);
}

void TQXTypedInput::filterKeyPress(QKeyEvent *event, const std::function<void(QKeyEvent *)> &pass)
{
    const QChar key = QXKeyPressChar(event);
    const TQXLineEdit *edit = typedEdit();
    // Keys without a character, and controls without a line edit, pass unfiltered.
    if (key.isNull() || !edit) {
        pass(event);
        return;
    }
    const int selLength = edit->hasSelectedText() ? edit->selectedText().size() : 0;
    // With no selection, the caret is the start and the length is 0, so QXFilterKey treats the key
    // as filtered.
    const int selStart = selLength > 0 ? edit->selectionStart() : edit->cursorPosition();
    const TQXKeyDecision d = QXFilterKey(m_editType, edit->text(), selStart, selLength, key, m_maxLength, m_rules);
    // Stores a limit the filter chose, such as 11 after a minus in an unlimited integer edit.
    if (d.maxLength != m_maxLength)
        setMaxLength(d.maxLength);
    if (!d.accepted) {
        // Enter and Esc still reach the window's default and cancel buttons.
        if (key == QChar(QXKeyCode::Enter) || key == QChar(QXKeyCode::Escape))
            event->ignore();
        else
            event->accept();
        return;
    }
    // A false answer from acceptFilteredKey swallows an accepted key.
    if (!acceptFilteredKey(event, d.key)) {
        event->accept();
        return;
    }
    if (d.key == key) {
        pass(event);
        return;
    }
    // Only the decimal separator is rewritten. Example: ',' in a float edit is passed on as a
    // Key_Period event with text "." and the same modifiers, and its acceptance is copied back.
    QKeyEvent replaced(event->type(), d.key == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_Comma,
                       event->modifiers(), QString(d.key), event->isAutoRepeat(), event->count());
    pass(&replaced);
    event->setAccepted(replaced.isAccepted());
}

void TQXTypedInput::DoEnter()
{
    // Example: a float edit with limit 0 gets 16 before the colour and input-method steps run.
    const int entryLimit = QXEntryMaxLength(m_editType, m_maxLength);
    if (entryLimit != m_maxLength)
        setMaxLength(entryLimit);
    TQXInputControl::DoEnter();
}

bool TQXTypedInput::takesInputMethod() const
{
    // String, phone and time edits take input methods; integer, float and date edits do not.
    return m_editType != TEditTypes::etInteger && m_editType != TEditTypes::etFloat
        && m_editType != TEditTypes::etDate;
}

bool QXHasOnSelect(const QObject *control)
{
    // A cross-cast to the TQXSelectable interface. It is false when the control lacks the
    // interface or has no handler.
    const auto *s = dynamic_cast<const TQXSelectable *>(control);
    return s && s->OnSelect();
}

bool QXRaiseSelect(QObject *control)
{
    const auto *s = dynamic_cast<const TQXSelectable *>(control);
    // The handler sets the value by reference. The result is false when there is no handler or the
    // handler leaves it unset.
    bool value = false;
    if (s && s->OnSelect())
        s->OnSelect()(value);
    return value;
}

// ---------------------------------------------------------------------------------------------------------------
// TQXEdit

TQXEdit::TQXEdit(QWidget *parent)
    : TQXLineEdit(parent), TQXTypedInput(this, TQXImeRule::ByEditType, {QPalette::Base}, TQXKeyRules::Edit)
{
}

void TQXEdit::keyPressEvent(QKeyEvent *event)
{
    // Keys go through the type filter before the line edit sees them.
    filterKeyPress(event, [this](QKeyEvent *e) { TQXLineEdit::keyPressEvent(e); });
}

void TQXEdit::focusInEvent(QFocusEvent *event)
{
    // The line edit runs first, so program focus has selected the text and set its marks before
    // the mixin colours the control.
    TQXLineEdit::focusInEvent(event);
    handleFocusIn(event);
}

void TQXEdit::focusOutEvent(QFocusEvent *event)
{
    TQXLineEdit::focusOutEvent(event);
    handleFocusOut(event);
}

// ---------------------------------------------------------------------------------------------------------------
// TQXComboBox

TQXComboBox::TQXComboBox(QWidget *parent, bool editable)
    : QComboBox(parent),
      TQXTypedInput(this, TQXImeRule::ByEditType, {QPalette::Base, QPalette::Button}, TQXKeyRules::Edit)
{
    if (editable)
        setEditable(true);
    // NoInsert: Enter keeps the typed text without adding it as an item.
    setInsertPolicy(QComboBox::NoInsert); // Enter takes the typed text; it adds no item
    // activated comes only from the user's choice, so OnChange does not fire for changes made in
    // code.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { emit OnChange(); });
}

void TQXComboBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    // The default editor is replaced by a TQXLineEdit, so the byte limit, upper-casing and
    // user-input scopes apply to the combo box.
    if (editable)
        installEditor();
}

void TQXComboBox::installEditor()
{
    auto *editor = new TQXLineEdit(this);
    setLineEdit(editor);
    // textEdited fires only for user edits; setting text in code raises no OnChange.
    connect(editor, &QLineEdit::textEdited, this, [this] { emit OnChange(); });
    // Applies the limit stored before the editor existed.
    applyMaxLength();
}

TQXLineEdit *TQXComboBox::typedEdit() const
{
    // Null while the combo box is not editable.
    return qobject_cast<TQXLineEdit *>(lineEdit());
}

void TQXComboBox::keyPressEvent(QKeyEvent *event)
{
    // A non-editable combo box has no text to filter, so keys go straight to QComboBox.
    if (!isEditable()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    filterKeyPress(event, [this](QKeyEvent *e) { QComboBox::keyPressEvent(e); });
}

void TQXComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    handleFocusIn(event);
}

void TQXComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    handleFocusOut(event);
}

// ---------------------------------------------------------------------------------------------------------------
// TQXMEdit and TQXCustomMemo

TQXMEdit::TQXMEdit(QWidget *parent) : TQXLineEdit(parent), TQXInputControl(this, TQXImeRule::Adopt, {QPalette::Base})
{
}

// A line edit with focus colouring and input-method adoption but no key filter.
void TQXMEdit::focusInEvent(QFocusEvent *event)
{
    TQXLineEdit::focusInEvent(event);
    handleFocusIn(event);
}

void TQXMEdit::focusOutEvent(QFocusEvent *event)
{
    TQXLineEdit::focusOutEvent(event);
    handleFocusOut(event);
}

TQXCustomMemo::TQXCustomMemo(QWidget *parent)
    : QPlainTextEdit(parent), TQXInputControl(this, TQXImeRule::Adopt, {QPalette::Base})
{
}

void TQXCustomMemo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    handleFocusIn(event);
}

void TQXCustomMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    handleFocusOut(event);
}

// ---------------------------------------------------------------------------------------------------------------
// TQXHolderEdit

TQXHolderEdit::TQXHolderEdit(QWidget *parent, TQXImeRule imeRule, TQXKeyRules rules)
    : TQXLineEdit(parent), TQXTypedInput(this, imeRule, {QPalette::Base}, rules), m_holder(new QWidget(this))
{
    // The holder sits inside the frame on the right and carries the content, such as the pick
    // button.
    m_holder->setObjectName(QStringLiteral("ButtonHolder"));
    // A start size only; doLayout sets the real geometry.
    m_holder->resize(21, 17);
    updateMinimumHeight();
    resize(width(), 21);
}

void TQXHolderEdit::setReadOnly(bool readOnly)
{
    // The control's own read-only flag, kept apart from QLineEdit's.
    m_readOnly = readOnly;
    applyReadOnly();
}

void TQXHolderEdit::setDirectInput(bool on)
{
    m_directInput = on;
    applyReadOnly();
}

void TQXHolderEdit::applyReadOnly()
{
    // The line edit is read-only when the flag is on or direct input is off. Without direct input,
    // only code changes the text.
    QLineEdit::setReadOnly(ReadOnly() || !m_directInput);
}

void TQXHolderEdit::doLayout()
{
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const int clientWidth = qMax(0, width() - 2 * frame);
    const int clientHeight = qMax(0, height() - 2 * frame);
    // Example: width 100 and frame 2 give client 96, so a 21-wide holder sits at x=77.
    const int w = qBound(0, holderWidth(), clientWidth);
    m_holder->setGeometry(frame + clientWidth - w, frame, w, clientHeight);
    // Hidden when its width is 0 or 1.
    m_holder->setVisible(holderWidth() > 1);
    // The right text margin keeps text out from under the holder.
    setTextMargins(0, 0, w + 2, 0);
    layoutHolderContent();
}

bool TQXHolderEdit::matchesClickKey(const QKeyEvent *event) const
{
    // Only the first combination of the click key is compared.
    if (m_clickKey.isEmpty())
        return false;
    // Only Shift, Ctrl, Alt and Meta count, so flags such as keypad do not block a match.
    const Qt::KeyboardModifiers mods = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeyCombination(mods, Qt::Key(event->key())) == m_clickKey[0];
}

void TQXHolderEdit::keyPressEvent(QKeyEvent *event)
{
    filterKeyPress(event, [this](QKeyEvent *e) { TQXLineEdit::keyPressEvent(e); });
}

void TQXHolderEdit::focusInEvent(QFocusEvent *event)
{
    TQXLineEdit::focusInEvent(event);
    // This runs before handleFocusIn, so Entered() is still false on a real entry. Keyboard or
    // program focus selects all with direct input and clears the selection without it. A mouse
    // click keeps its caret.
    if (!Entered() && (FocusByProgram() || !isWindowOrPopupMove(event)) && event->reason() != Qt::MouseFocusReason) {
        if (m_directInput)
            selectAll();
        else
            deselect();
    }
    handleFocusIn(event);
}

void TQXHolderEdit::focusOutEvent(QFocusEvent *event)
{
    TQXLineEdit::focusOutEvent(event);
    handleFocusOut(event);
}

void TQXHolderEdit::resizeEvent(QResizeEvent *event)
{
    TQXLineEdit::resizeEvent(event);
    doLayout();
}

void TQXHolderEdit::changeEvent(QEvent *event)
{
    TQXLineEdit::changeEvent(event);
    // The font changes the minimum height and the layout; the style changes the frame width.
    if (event->type() == QEvent::FontChange) {
        updateMinimumHeight();
        doLayout();
    } else if (event->type() == QEvent::StyleChange) {
        doLayout();
    }
}

void TQXHolderEdit::updateMinimumHeight()
{
    // The smaller of the application's and the control's text height, plus the frame.
    const int textHeight = qMin(QFontMetrics(QApplication::font()).height(), fontMetrics().height());
    // The text height plus 5 sets the minimum height.
    setMinimumHeight(textHeight + 5);
}

// ---------------------------------------------------------------------------------------------------------------
// TEditButton and the glyphs

TEditButton::TEditButton(QWidget *parent) : QToolButton(parent)
{
    // The button never takes focus, so clicking it leaves focus in the edit.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TEditButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter p(this);
    // Draws two vertical lines at the button's left edge, in the Button then the Light colour.
    p.setPen(palette().color(QPalette::Button));
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(1, 1, 1, height() - 2);
}

QImage QXEllipsisGlyph(int buttonWidth)
{
    // The image is 6 pixels narrower than the button, at least 1 wide and 4 high.
    const int w = qMax(1, buttonWidth - 6);
    QImage image(w, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Example: button 21 gives w=15 and gap=3, so x=1 and the 2×2 dots sit at 1, 6 and 11 on rows
    // 1 and 2.
    const int gap = qBound(1, (w - 6) / 2, 3);
    const int x = (w - 6 - 2 * gap) / 2;
    QPainter p(&image);
    for (const int dx : {0, 2 + gap, 4 + 2 * gap})
        p.fillRect(x + dx, 1, 2, 2, Qt::black);
    return image;
}

// ---------------------------------------------------------------------------------------------------------------
// TQXCustomComboEdit

TQXCustomComboEdit::TQXCustomComboEdit(QWidget *parent)
    : TQXHolderEdit(parent, TQXImeRule::ByEditType, TQXKeyRules::Edit), m_button(new TEditButton(holder()))
{
    m_button->setObjectName(QStringLiteral("Button"));
    m_button->setGeometry(0, 0, holder()->width(), holder()->height());
    // Alt+Down clicks the button from the keyboard.
    setClickKey(QKeySequence(Qt::ALT | Qt::Key_Down));
    // A button click and the click key both run ButtonClick inside QXGuard.
    connect(m_button, &QToolButton::clicked, this, [this] { QXGuard([this] { ButtonClick(); }); });
    rebuildGlyph();
    doLayout();
}

int TQXCustomComboEdit::ButtonWidth() const
{
    return holderWidth();
}

int TQXCustomComboEdit::holderWidth() const
{
    return m_buttonVisible && !m_button->isEnabledTo(this) ? 0 : m_buttonWidth;
}

void TQXCustomComboEdit::setButtonWidth(int width)
{
    // A negative width becomes 0. An unchanged width does nothing. Otherwise the glyph is rebuilt,
    // because the ellipsis depends on the width.
    width = qMax(0, width);
    if (width == m_buttonWidth)
        return;
    m_buttonWidth = width;
    rebuildGlyph();
    doLayout();
}

bool TQXCustomComboEdit::ButtonEnabled() const
{
    // isEnabledTo: the button's own flag, so a disabled edit does not count.
    return m_button->isEnabledTo(this);
}

void TQXCustomComboEdit::setButtonEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
    // The layout is redone because the holder width depends on this flag.
    doLayout();
}

void TQXCustomComboEdit::setButtonVisible(bool visible)
{
    m_buttonVisible = visible;
    doLayout();
}

QString TQXCustomComboEdit::ButtonCaption() const
{
    return m_button->text();
}

void TQXCustomComboEdit::setButtonCaption(const QString &caption)
{
    m_button->setText(caption);
    rebuildGlyph();
}

QString TQXCustomComboEdit::ButtonHint() const
{
    return m_button->toolTip();
}

void TQXCustomComboEdit::setButtonHint(const QString &hint)
{
    m_button->setToolTip(hint);
}

void TQXCustomComboEdit::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    m_glyphKind = TGlyphKind::gkCustom;
    rebuildGlyph();
}

int TQXCustomComboEdit::NumGlyphs() const
{
    // The built-in glyph kinds always count as one image.
    return m_glyphKind == TGlyphKind::gkCustom ? m_numGlyphs : 1;
}

void TQXCustomComboEdit::setNumGlyphs(int count)
{
    // Clamped to between 1 and 4 images.
    m_numGlyphs = qBound(1, count, 4);
    rebuildGlyph();
}

void TQXCustomComboEdit::setGlyphKind(TGlyphKind kind)
{
    if (kind == m_glyphKind)
        return;
    m_glyphKind = kind;
    rebuildGlyph();
    doLayout();
}

void TQXCustomComboEdit::rebuildGlyph()
{
    QPixmap glyph;
    switch (m_glyphKind) {
    case TGlyphKind::gkCustom:
        glyph = m_glyph;
        // Example: a 64-wide strip with four images shows its first 16 pixels.
        if (!glyph.isNull() && m_numGlyphs > 1) // the first image of the strip is the normal one
            glyph = glyph.copy(0, 0, glyph.width() / m_numGlyphs, glyph.height());
        break;
    case TGlyphKind::gkDefault:
        glyph = GetDefaultGlyph();
        if (!glyph.isNull())
            m_buttonWidth = qMax(glyph.width() + 6, m_buttonWidth);
        break;
    case TGlyphKind::gkDropDown: {
        // The drop-down kind overrides the set width with the style's scroll-bar extent; the
        // arrow's side is that width minus 8, at least 4.
        m_buttonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const int side = qMax(4, m_buttonWidth - 8);
        glyph = QPixmap(side, side);
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        QStyleOption option;
        option.initFrom(m_button);
        option.rect = QRect(0, 0, side, side);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, m_button);
        break;
    }
    case TGlyphKind::gkEllipsis:
        glyph = QPixmap::fromImage(QXEllipsisGlyph(m_buttonWidth));
        break;
    }
    m_button->setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
    if (!glyph.isNull())
        m_button->setIconSize(glyph.size());
    // Text only without a glyph, icon only without a caption, and both otherwise.
    m_button->setToolButtonStyle(glyph.isNull()              ? Qt::ToolButtonTextOnly
                                 : m_button->text().isEmpty() ? Qt::ToolButtonIconOnly
                                                              : Qt::ToolButtonTextBesideIcon);
}

void TQXCustomComboEdit::layoutHolderContent()
{
    m_button->setGeometry(0, 0, holder()->width(), holder()->height());
}

void TQXCustomComboEdit::ButtonClick()
{
    emit OnButtonClick();
}

void TQXCustomComboEdit::keyPressEvent(QKeyEvent *event)
{
    // The click key works only while the button has width; otherwise the key goes through the
    // normal filter.
    if (matchesClickKey(event) && ButtonWidth() > 0) {
        event->accept();
        QXGuard([this] { ButtonClick(); });
        return;
    }
    TQXHolderEdit::keyPressEvent(event);
}

// A button edit with all the defaults of TQXCustomComboEdit.
TQXComboEdit::TQXComboEdit(QWidget *parent) : TQXCustomComboEdit(parent) {}
