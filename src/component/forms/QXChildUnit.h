// TQXChild: the framework component that every data window carries once. It reads and writes the user's
// rights, gives the form's controls the system's colours and fonts, moves the focus with Enter and the arrow
// keys, refuses to close while a data set edits, closes the data sets and stores the grid layouts when the
// window goes, runs the window's show handler on its first show only, and tells the window manager when the
// window is shown, minimised and closed.
//
// The window manager lives in the application layer: it connects the three notice signals of a window it
// opens with Qt::QueuedConnection, so a notice is handled after the handler that raised it has returned.
#pragma once

#include "QXFileUnit.h"

#include <QFlags>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;
class TQXKeyPreview;

/// A user's rights on one program: a flag is set when the user's SYS_RIGHT_TABLE row holds '是' in its column.
struct TProgramRights
{
    bool AddRight = false;
    bool EditRight = false;
    bool DeleteRight = false;
    bool BrowseRight = false;
    bool PrintRight = false;
    bool VerifyRight = false;
    bool CurrencyRight = false;
    bool Spare = false;

    /// The flag of a right index (0 ADD_RIGHT .. 6 CURRENCY_RIGHT); false out of range.
    bool Flag(int rightIndex) const;
    void SetFlag(int rightIndex, bool value);
    bool operator==(const TProgramRights &o) const;
};

/// The SYS_RIGHT_TABLE column of each right index: ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT,
/// PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT. The only column names the rights statements are built from.
extern const std::array<QString, 7> RightColumns;

enum TMoveOption { moEnter = 0x1, moUpDn = 0x2 };
Q_DECLARE_FLAGS(TMoveOptions, TMoveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMoveOptions)

/// Where ShowChild puts a window: Top = Round((mainHeight - formHeight) / 2 + 5), at most 90; Left =
/// Round((mainClientWidth - formWidth) / 2 - 1), at least 2. Halves round to the even neighbour.
QPoint QXChildPlacement(int mainHeight, int mainClientWidth, int formHeight, int formWidth);

/// The components of a form in creation order: every object below it, except the inner parts of its
/// controls (an edit's button, a grid's viewport) and other windows with everything they hold.
QList<QObject *> QXFormComponents(QWidget *form);

/// The language font: 宋体 (GB2312) for "GB", else 新細明體 (BIG5), at the given size.
QFont QXLanguageFont(const QString &language, int pointSize);

/// Gives the input controls of a form (edits, combo boxes, button edits, data-aware controls and grids) the
/// input-method name, whatever their Tag or edit type.
void SetFormImeName(QWidget *form, const QString &imeName);

class TQXChild : public QObject
{
    Q_OBJECT
public:
    /// One per form; a second throws EQXException("TQXChild控件只能有一个").
    explicit TQXChild(QWidget *form);
    ~TQXChild() override;

    QWidget *Form() const { return m_form; }

    // ---- Settings (the base forms copy them from the process-wide settings before HookForm) -------------
    /// Browse colour: input controls, grids, trees, the data sources' BrowseColor, the queries' ColorOnFocus.
    TColor Color = 0;
    /// Controls that are always editable (Tag 100) and the data sources' EditColor.
    TColor EditColor = 0;
    /// Focus colour of controls that are always editable (Tag 100).
    TColor ColorOnFocus = 0;
    /// Read-only look (Tag 3).
    TColor LabelColor = 0;
    /// "GB": the GB2312 fonts; anything else the BIG5 fonts.
    QString Language;
    QString DataBaseName;
    TSqlType SqlType = TSqlType::urStandard;
    /// Focus movement is on.
    bool EnterMove = true;
    TMoveOptions Options = TMoveOptions(moEnter) | moUpDn;
    /// ShowChild never makes the window stay on top.
    bool NotTopShow = false;
    /// When not 0, the window's top whenever it is restored from minimised or maximised.
    int RestoreTop = 0;
    /// Set once the form's own show handler has run (first show).
    bool FormShown = false;

    // ---- The form's own handlers, called from the component's --------------------------------------------
    /// Key-down: runs after the focus movement; true consumes the key.
    std::function<bool(QKeyEvent *)> OnKeyDown;
    /// Close query: false keeps the window open.
    std::function<bool()> OnCloseQuery;
    /// Show: runs on the first show only.
    std::function<void()> OnShow;

    /// Once, from the create handler: window notices on, key preview, close guard, show hook, styling.
    void HookForm();
    bool Hooked() const { return m_hooked; }
    /// The window the notices name; nullptr before HookForm and after the window was allowed to close.
    QWidget *ChildHandle() const { return m_childHandle; }
    /// Switches the notices off (a bill window sends none).
    void ClearChildHandle() { m_childHandle = nullptr; }

    /// Gives every component of the form its colours, font and settings (one step of HookForm).
    void StyleComponents();

    // ---- Rights ------------------------------------------------------------------------------------------
    /// The user's rights on the program; all false for an unknown group or program or a user without a row.
    /// Database errors go to the caller.
    TProgramRights GetRights(const QString &groupName, const QString &programName, const QString &useId) const;
    /// One right's text ('是' / '否'); '否' when the row or value is missing. Ids are numbers as text.
    QString GetRight(const QString &useId, const QString &composeId, const QString &programId, int rightIndex) const;
    /// Writes one right, adding the user's row when there is none. False when it could not be written
    /// (bad index or id, database error); the right then stays as it was.
    bool SetRight(const QString &useId, const QString &composeId, const QString &programId, int rightIndex,
                  const QString &value) const;

    // ---- Window -------------------------------------------------------------------------------------------
    /// Places and shows a window opened from the main menu; the window, or nullptr when that failed (the
    /// close notice is then sent). mainWindow: the main window (default: the owner's window).
    QWidget *ShowChild(int showMode, QWidget *mainWindow = nullptr);
    /// The window-state messages of a live base form: restore, maximise and minimise notices, RestoreTop.
    void HookMessage(QEvent *event);
    /// The close guard: false (after the warning) while a data set with Tag 0 edits; then the form's own
    /// close query; when the window may close, the close notice is sent once.
    bool CloseQuery();
    /// The destroy step: closes the form's data sets and stores its grids' layouts. windowGone: the window's
    /// own part is destroyed already, so its data sources' and data sets' handlers are dropped first and the
    /// data sets close without notices.
    void FormDestroy(bool windowGone = false);
    /// The key-down handler: focus movement, then the form's own handler. True: the key is consumed.
    bool KeyDown(QKeyEvent *key);

signals:
    void HideFormMessage(QWidget *window);
    void ShowFormMessage(QWidget *window);
    void CloseFormMessage(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void styleComponent(QObject *component);
    bool moveFocus(bool next);

    QWidget *m_form;
    QWidget *m_childHandle = nullptr;
    TQXKeyPreview *m_preview = nullptr;
    bool m_hooked = false;
};

/// Builds a window and runs its create handler chain once: the way every window of the system is created.
template <class TForm, class... Args>
TForm *QXCreateForm(Args &&...args)
{
    auto *form = new TForm(std::forward<Args>(args)...);
    form->CreateForm();
    return form;
}
