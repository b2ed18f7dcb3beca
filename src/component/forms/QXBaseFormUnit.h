// TQXForm, the form frame of every window, and TQXBaseForm, the root of the data windows.
//
// How a window is built -- every window of the system follows these steps:
//
//  1. Constructor: builds the window's own controls and binds its buttons, nothing else (no data access, no
//     settings). The base classes' constructors have built theirs first, as a form's resource would.
//       TDeptForm::TDeptForm(QWidget *owner) : TQXDForm(owner) { createControls(); }
//  2. Create handler: the virtual FormCreate, base step first, then the window's own work:
//       void TDeptForm::FormCreate() { TQXDForm::FormCreate(); ... ProgramGroupName = ...; Query->OpenQuery(); }
//     The opener creates every window with QXCreateForm<TDeptForm>(owner), which runs the chain once after the
//     whole object exists, so the framework (HookForm in the base step) styles the derived controls too. A
//     window shown without it runs its create handler at that first show, before its show handler.
//  3. Show handler: the virtual FormShow. It runs on the first show of an instance only (TQXChild). It calls the
//     base first, except where the base reads fields that the window sets (the bill windows set their names
//     and line query, then call the base). A pop-up window is kept and shown again by its opener, which sets
//     its per-use fields (rights, the edited data set, filters) before every show: FormReshow takes them on
//     every show after the first, base first, as the show handler does on the first.
//  4. Button handlers: virtual methods without their own guard, bound once by the class that declares them
//     with bindClick, which runs them through QXGuard. A window overrides a handler and calls the base handler
//     first; a base that stops (EQXAbort or any error) thereby ends the derived handler too. Function keys click
//     the button (ClickFunctionKey), so they run exactly what a click runs.
//  5. Close: the framework's guard (TQXChild::CloseQuery) runs first, then FormCloseQuery (false keeps the
//     window), then FormClose, which sets the close action: caFree for list windows, caHide for pop-ups.
//     accept(), reject() and done() take the same way, so OK on a window that may not close keeps it open.
//  6. Destroy: windows are freed with deleteLater (a list window closing with caFree, an opener freeing the
//     pop-up it kept). Before the window is deleted, while it is still whole, the framework closes its data
//     sets (their handlers and the window's state handlers run as usual) and stores the grid layouts, first
//     for the windows it owns. Then the window's destructor runs as its destroy handler. A window deleted
//     at once gets the same step from ~TQXForm, after its own part is gone: its handlers are dropped first.
//  7. Keys: FormKeyDown runs after the framework's focus movement for every key pressed in the window; true
//     consumes the key. Esc does not close a window.
#pragma once

#include "QXChildUnit.h"
#include "QXFunTypes.h"

#include <QDialog>
#include <QPointer>

#include <initializer_list>

class QAbstractButton;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QKeyEvent;
class QVBoxLayout;
class TQXDataSource;
class TQXQuery;
class TQXSetForm;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

/// A function key and the button it clicks.
struct TQXKeyButton
{
    int key;
    QAbstractButton *button;
};

/// The frame of the pop-up windows: title, system menu and close box, no minimize box.
constexpr Qt::WindowFlags QXPopWindowFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

/// The form frame: create, show, close and key handlers as virtual methods, and the framework component.
class TQXForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQXForm(QWidget *owner = nullptr);
    ~TQXForm() override;

    /// The framework component (one per window).
    TQXChild *QXChild = nullptr;

    /// Runs the create handler chain once (QXCreateForm calls it).
    void CreateForm();
    bool FormCreated() const { return m_created; }

    void setVisible(bool visible) override;
    /// Closes the window with this result, through the close guard and the close handlers; a refused close
    /// leaves the window open and its result unset.
    void done(int result) override;

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    /// Before every show after the first: takes the per-use fields the opener set.
    virtual void FormReshow() {}
    /// Each time the window becomes the active window.
    virtual void FormActivate() {}
    virtual bool FormCloseQuery() { return true; }
    /// Sets the close action; caHide unless a handler changes it.
    virtual void FormClose(TCloseAction &action) {}
    virtual bool FormKeyDown(QKeyEvent *key) { return false; }

    /// Copies the process-wide colours, language and dialect into QXChild (before HookForm).
    void TakeProcessSettings();
    /// Clicks the button of a function key when it is enabled and visible; true when it did.
    bool ClickFunctionKey(QAbstractButton *button);
    /// Clicks the button the window's key table gives for the key (ClickFunctionKey); false for a key not in
    /// the table, which goes on to others.
    bool ClickKeyButton(const QKeyEvent *key, std::initializer_list<TQXKeyButton> table);

    /// Binds a button's click to a handler of this window, run through the guard.
    template <class TWindow>
    void bindClick(QAbstractButton *button, void (TWindow::*handler)());

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void connectClick(QAbstractButton *button, std::function<void()> run);
    /// The destroy step while the window is whole: the owned windows' first, then its own; once.
    void destroyWhole();

    bool m_created = false;
    bool m_destroyed = false;
    bool m_inClose = false;
    int m_closeResult = QDialog::Rejected;
};

template <class TWindow>
void TQXForm::bindClick(QAbstractButton *button, void (TWindow::*handler)())
{
    auto *self = static_cast<TWindow *>(this);
    connectClick(button, [self, handler] { (self->*handler)(); });
}

/// Working-date texts ("YYYYMM" of WorkDate, and the date key "YYYYMMDD" when one is given), operator,
/// colours, dialect and database of a query.
void QXPrepareQuery(TQXQuery *query, const QString &dateKey);
/// Hooks a data source and gives it the rights (add, edit and delete all by the add right) and the
/// process-wide colours.
void QXSetupDataSource(TQXDataSource *dataSource, const TProgramRights &rights);
/// A window's data source "DS" over query (set later when null): no edit on typing, colours by state; the
/// query reports its state to it.
TQXDataSource *QXNewDataSource(QObject *owner, TQXQuery *query);
/// Gives a data source the rights: add, edit and delete all by the add right.
void QXGiveRights(TQXDataSource *dataSource, const TProgramRights &rights);
/// A named frame of a window built in code.
QFrame *QXPanel(QWidget *parent, const char *name);
/// The row of the two buttons Button_ok (caption given) and Button_Close "关闭" at the right of a dialog.
QHBoxLayout *QXOkCloseRow(QWidget *form, const QString &okCaption, QPushButton *&ok, QPushButton *&close);
/// A vertical layout without margins or spacing on w.
QVBoxLayout *QXColumn(QWidget *w);
class TQXTreeView;
/// The left part of the tree windows: the panel Panel4 filled by the read-only code tree QXTreeView.
TQXTreeView *QXTreePanel(QWidget *parent, QFrame *&panel);
/// Reads a window's rights when both names are set (otherwise they stay as the opener gave them), then runs
/// apply, which hands them to the controls. A failed read leaves no right at all: apply runs with none before
/// the error goes on, so no control keeps the enabled state it was built with.
void QXReadRights(TQXChild *child, const QString &groupName, const QString &programName, TProgramRights &rights,
                  const std::function<void()> &apply);

/// One entry of a window's column list; the fields a window does not name keep their defaults.
TFieldsData QXFieldColumn(const QString &name, const QString &caption, const QString &kind, bool required, bool shown,
                          QWidget *control = nullptr);
/// A generated value of kind "A": the constant value (the audit columns CREATE_NAME and CREATE_DATE take the
/// current user's name and the working date this way).
TInsertData QXInsertConstant(const QString &field, const QString &caption, const QString &value);
/// A generated value of kind "C": the counter of the field (width 0: no padding); prefix and condition are
/// set by the window before each insert.
TInsertData QXInsertCounter(const QString &field, const QString &caption, int width);
/// A uniqueness check: the probe "SELECT ... WHERE " over the fields, compared by their kinds; a match
/// refuses the save with the message and focuses the control.
TCheckData QXUniqueCheck(const QString &probeSql, const QStringList &fields, const QStringList &kinds,
                         const QString &message, QWidget *control = nullptr);
/// The values written when editing starts: EDIT_NAME the current user's name, EDIT_DATE the working date.
TEditDataArray QXAuditEditData();
/// The values written into a new record: CREATE_NAME the current user's name, CREATE_DATE the working date.
TInsertDataArray QXAuditInsertData();
/// The four audit columns of a window's column list (建档人员, 建档日期, 修改人员, 修改日期), none required;
/// createShown and editShown say whether the grid shows the create and edit pairs.
TFieldsDataArray QXAuditColumns(bool createShown = true, bool editShown = true);

/// The root of the data windows: rights, query preparation, data-source set-up, input methods; frees itself
/// when closed.
class TQXBaseForm : public TQXForm
{
    Q_OBJECT
public:
    explicit TQXBaseForm(QWidget *owner = nullptr);
    ~TQXBaseForm() override;

    TQXSetForm *QXSetForm = nullptr;
    /// The rights key (SYS_COMPOSE_TABLE.COMPOSE_NAME, SYS_PROGRAM_TABLE.PROGRAM_NAME), set by the window in its
    /// create handler. A window without them has only the rights its opener copies into Rights.
    QString ProgramGroupName;
    QString ProgramName;
    /// From the end of the create handler until the window closes: window-state messages go to QXChild.
    bool Live = false;
    bool FontSet = false;
    /// The check button was pressed last.
    bool Checked = false;
    TProgramRights Rights;

    /// Working-date texts, operator, colours and dialect of a query of this window.
    void PrepareQuery(TQXQuery *query);
    /// Hooks the data source and gives it the window's rights and the process-wide colours.
    void SetupDataSource(TQXDataSource *dataSource);
    /// Reads Rights when both names are set; otherwise Rights stays as the opener set it. A failed read
    /// leaves no right at all.
    void ReadRights();
    /// Reads Rights and runs apply to hand them to the controls; apply runs with no right when the read
    /// fails, before the error goes on (QXReadRights).
    void ReadRights(const std::function<void()> &apply);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction &action) override;
    bool event(QEvent *event) override;
};
