// The framework component: placement, rights, styling, focus movement, close guard and notices, first show,
// destroy and window-state notices.
#include "QXBaseFormUnit.h"
#include "QXChildUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXLEditUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Tests TQXChild, the component a data window owns, through a sample window with one control of
// each kind its focus movement treats differently. They cover window placement, reading and
// writing rights rows, styling and input-method names, Enter and arrow-key focus movement, the
// close guard and its close notice, the first-show handler, closing data sets and storing grid
// layouts on destroy, and minimize/restore notices. Tests that reach the database or dialogs build
// a TQXTestEnvironment first and end with QX_VERIFY_DIALOGS, so every warning they expect must be
// registered before the action that raises it. This constant is the warning the close guard is
// expected to show when a data set is still editing.
const QString CloseRefused = QStringLiteral("必须先保存或取消新增的数据或修改后的数据");

// A memo bound to a field, as the data-aware memo reports itself.
class FakeDBMemo : public QPlainTextEdit, public TQXStateControl
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    // Reporting the DBMemo role is what makes the focus movement keep Enter and the arrow keys
    // inside this memo, unlike the plain QPlainTextEdit on the same form.
    TQXStateRole StateRole() const override { return TQXStateRole::DBMemo; }
    // Read-only state maps straight onto the editor's own flag, so state changes can be checked
    // with isReadOnly().
    void SetStateReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    bool StateReadOnly() const override { return isReadOnly(); }
};

// A grid that stores its layout when asked.
class FakeLayoutGrid : public QTableView, public TQXQueryGridLink
{
public:
    // The counter is owned by the caller and must outlive the grid; each SaveLayout call adds one
    // to it.
    FakeLayoutGrid(int *saves, QWidget *parent) : QTableView(parent), m_saves(saves) {}
    void MarkColumnWidthsUnchanged() override {}
    bool ReadLayout(QList<TQXLayoutRow> &) override { return false; }
    void DeleteLayoutField(const QString &) override {}
    void ReapplyColumnSettings() override {}
    bool HasActiveSums() const override { return false; }
    void RecomputeFooters() override {}
    // The only member that does anything: the destroy test counts these calls to learn whether the
    // layout was stored.
    void SaveLayout() override { ++*m_saves; }

private:
    // Points at a counter in the test's stack frame, not owned by the grid.
    int *m_saves;
};

// Sets the object name and returns the same pointer, so a control can be created, named and stored
// in one expression; the focus tests find controls by these names.
template <class T>
T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

/// A data window with one control of each kind the focus movement treats differently.
class TKeyForm : public TQXBaseForm
{
public:
    // Controls go into the layout in a fixed order (Edit1, Edit2, Edit3, Grid, Memo, DataMemo,
    // Edit4, OkButton), and that order is the one the focus tests expect Enter and the arrow keys
    // to follow.
    explicit TKeyForm(QWidget *owner = nullptr) : TQXBaseForm(owner)
    {
        auto *layout = new QVBoxLayout(this);
        auto add = [layout](QWidget *w) { layout->addWidget(w); };
        add(Edit1 = named(new TQXEdit(this), "Edit1"));
        add(Edit2 = named(new TQXEdit(this), "Edit2"));
        // Edit2's OnSelect sets the flag to true and, per the focus rows, this keeps focus on
        // Edit2 when Enter is pressed.
        Edit2->setOnSelect([this](bool &value) {
            ++Selects;
            value = true;
        });
        add(Edit3 = named(new TQXComboEdit(this), "Edit3"));
        // Edit3's OnSelect sets the flag to false, which per the focus rows lets Enter move on
        // past it to the grid.
        Edit3->setOnSelect([this](bool &value) {
            ++Selects;
            value = false;
        });
        add(Grid = named(new QTableView(this), "Grid"));
        auto *model = new QStandardItemModel(3, 1, Grid);
        Grid->setModel(model);
        // The grid gets a current cell in the first of its three rows, so arrow keys have rows to
        // move over inside it.
        Grid->setCurrentIndex(model->index(0, 0));
        add(Memo = named(new QPlainTextEdit(this), "Memo"));
        add(DataMemo = named(new FakeDBMemo(this), "DataMemo"));
        add(Edit4 = named(new TQXEdit(this), "Edit4"));
        add(OkButton = named(new QPushButton(QStringLiteral("确定"), this), "OkButton"));
        // A default button would take Enter too; the focus test checks that it is never clicked
        // when the movement takes the key.
        OkButton->setDefault(true);
        connect(OkButton, &QPushButton::clicked, this, [this] { ++DefaultClicks; });
        // The query is not placed in the layout; it is found only as a child of the form.
        Query = named(new TQXQuery(this), "Query");
    }

    TQXEdit *Edit1, *Edit2, *Edit4;
    TQXComboEdit *Edit3;
    QTableView *Grid;
    QPlainTextEdit *Memo;
    FakeDBMemo *DataMemo;
    QPushButton *OkButton;
    TQXQuery *Query;
    // Counters and switches the overridden handlers below update or read, so each test can tell
    // which handlers ran and how often.
    int Selects = 0;
    int DefaultClicks = 0;
    int KeyDowns = 0;
    int Shows = 0;
    int CloseQueries = 0;
    bool AllowClose = true;
    TCloseAction Action = TCloseAction::caHide;

protected:
    void FormShow() override
    {
        TQXBaseForm::FormShow();
        ++Shows;
    }
    // Counts Return only, not the keypad Enter key, and returns false so the key goes on to normal
    // handling.
    bool FormKeyDown(QKeyEvent *key) override
    {
        if (key->key() == Qt::Key_Return)
            ++KeyDowns;
        return false;
    }
    // AllowClose decides the answer; the counter shows whether the close guard got as far as
    // asking the form.
    bool FormCloseQuery() override
    {
        ++CloseQueries;
        return AllowClose;
    }
    // The base handler runs first, then the chosen Action overrides whatever it set.
    void FormClose(TCloseAction &action) override
    {
        TQXBaseForm::FormClose(action);
        action = Action;
    }
};

// The window must be active before simulated keys reach the focused control; the wait fails the
// test if activation does not happen.
void showActive(QWidget *form)
{
    form->show();
    QApplication::setActiveWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
}

// Reads one column of user U9's row in the rights table, which lets the rights tests check a value
// straight from the database.
QString rightOf(const QString &column)
{
    return GetSqlText(QXDatabaseName,
                      QStringLiteral("SELECT ") + column + QStringLiteral(" FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U9'"));
}

// Collects the windows it is told about, so the queued-notice test can check when and how often
// the close notice arrives.
class TNoticeReceiver : public QObject
{
public:
    QList<QWidget *> closed;
    void CloseFormMessage(QWidget *window) { closed << window; }
};

} // namespace

class tst_QXChildUnit : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void rightsReadAndWritten();
    void failedRightWriteIsReported_data();
    void failedRightWriteIsReported();
    void secondComponentRefused();
    void styling_data();
    void styling();
    void imeNames();
    void focusMovement_data();
    void focusMovement();
    void closeGuard_data();
    void closeGuard();
    void closeNoticeIsQueuedAndSentOnce();
    void showHandlerRunsOnFirstShowOnly();
    void destroyClosesDataSetsAndStoresLayouts_data();
    void destroyClosesDataSetsAndStoresLayouts();
    void windowStateNotices();
    void showChild_data();
    void showChild();
};

void tst_QXChildUnit::placement_data()
{
    // Each row expects the position QXChildPlacement gives a form of the stated size in a main
    // window of the stated size; the rows show halves rounded to even, the top capped at 90, and a
    // left edge of 2 when the form is wider than the main window.
    QTest::addColumn<int>("mainHeight");
    QTest::addColumn<int>("mainWidth");
    QTest::addColumn<int>("formHeight");
    QTest::addColumn<int>("formWidth");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("top capped at 90") << 1000 << 1001 << 600 << 600 << QPoint(200, 90);      // 205 -> 90, 199.5 -> 200
    QTest::newRow("left half down to even") << 1000 << 1003 << 600 << 600 << QPoint(200, 90); // 200.5 -> 200
    QTest::newRow("top half to even") << 400 << 800 << 389 << 600 << QPoint(99, 10);          // 10.5 -> 10
    QTest::newRow("top half up to even") << 400 << 800 << 387 << 600 << QPoint(99, 12);       // 11.5 -> 12
    QTest::newRow("wider than the main window") << 600 << 500 << 300 << 700 << QPoint(2, 90);
}

void tst_QXChildUnit::placement()
{
    QFETCH(int, mainHeight);
    QFETCH(int, mainWidth);
    QFETCH(int, formHeight);
    QFETCH(int, formWidth);
    QFETCH(QPoint, expected);
    QCOMPARE(QXChildPlacement(mainHeight, mainWidth, formHeight, formWidth), expected);
}

void tst_QXChildUnit::rightsReadAndWritten()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QWidget form;
    TQXChild child(&form);
    // The group and program names are looked up in the rights data; the test treats them as the
    // pair numbered 2 and 5, the same ids SetRight is called with below.
    const QString group = QStringLiteral("基本数据录入编辑");
    const QString program = QStringLiteral("单位员工资料录入编辑"); // (2, 5)

    // An unknown group, and a known program for which the user has no row yet, both give default
    // rights with nothing granted.
    QCOMPARE(child.GetRights(QStringLiteral("没有的组"), program, QStringLiteral("U9")), TProgramRights());
    QCOMPARE(child.GetRights(group, program, QStringLiteral("U9")), TProgramRights());

    // A user without a row gets a row holding only that right.
    QVERIFY(child.SetRight(QStringLiteral("U9"), QStringLiteral("2"), QStringLiteral("5"), 4, QStringLiteral("是")));
    // Writing one right creates the row, and the right then reads back as written.
    QCOMPARE(child.GetRight(QStringLiteral("U9"), QStringLiteral("2"), QStringLiteral("5"), 4), QStringLiteral("是"));
    // A right that was never written on the new row reads back as the negative answer.
    QCOMPARE(child.GetRight(QStringLiteral("U9"), QStringLiteral("2"), QStringLiteral("5"), 0), QStringLiteral("否"));
    QVERIFY(child.SetRight(QStringLiteral("U9"), QStringLiteral("2"), QStringLiteral("5"), 0, QStringLiteral("是")));
    QVERIFY(child.SetRight(QStringLiteral("U9"), QStringLiteral("2"), QStringLiteral("5"), 6, QStringLiteral("否")));
    TProgramRights expected;
    expected.AddRight = true;
    expected.PrintRight = true;
    // Index 0 shows up as AddRight and index 4 as PrintRight, while index 6 was written as the
    // negative answer, so only these two flags are set.
    QCOMPARE(child.GetRights(group, program, QStringLiteral("U9")), expected);
    // All of the writes above went into one row.
    QCOMPARE(GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 1.0);
    // The program is looked up in its own group only, and the row is the user's only.
    QCOMPARE(child.GetRights(QStringLiteral("收费管理"), program, QStringLiteral("U9")), TProgramRights());
    QCOMPARE(child.GetRights(group, QStringLiteral("收费单据录入编辑"), QStringLiteral("U9")), TProgramRights());
    QCOMPARE(child.GetRights(group, program, QStringLiteral("U8")), TProgramRights());

    // A user id that would break a pasted statement is only a value.
    const QString odd = QStringLiteral("O'Brien");
    // A user id with a quote must be stored and read back like any other value; index 1 then shows
    // up as EditRight.
    QVERIFY(child.SetRight(odd, QStringLiteral("2"), QStringLiteral("5"), 1, QStringLiteral("是")));
    QCOMPARE(child.GetRight(odd, QStringLiteral("2"), QStringLiteral("5"), 1), QStringLiteral("是"));
    QVERIFY(child.GetRights(group, program, odd).EditRight);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXChildUnit::failedRightWriteIsReported_data()
{
    // Each row makes SetRight fail in a different way: an index past the rights columns, a program
    // id that is not a number, or a trigger that aborts every update.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("programId");
    QTest::addColumn<bool>("refuseUpdates");
    QTest::newRow("index out of range") << 7 << "5" << false;
    QTest::newRow("id that is not a number") << 0 << "5 OR 1=1" << false;
    QTest::newRow("database refuses the write") << 0 << "5" << true;
}

void tst_QXChildUnit::failedRightWriteIsReported()
{
    QFETCH(int, index);
    QFETCH(QString, programId);
    QFETCH(bool, refuseUpdates);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QWidget form;
    TQXChild child(&form);
    // A known row with ADD_RIGHT set to the negative answer is the starting point, so a failed
    // write can be told apart from a successful one.
    QVERIFY(child.SetRight(QStringLiteral("U9"), QStringLiteral("2"), QStringLiteral("5"), 0, QStringLiteral("否")));
    if (refuseUpdates)
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TRIGGER NO_RIGHTS BEFORE UPDATE ON SYS_RIGHT_TABLE "
                                                       "BEGIN SELECT RAISE(ABORT, 'read only'); END")));
    // SetRight must return false, leave the stored right unchanged and add no row.
    QVERIFY(!child.SetRight(QStringLiteral("U9"), QStringLiteral("2"), programId, index, QStringLiteral("是")));
    QCOMPARE(rightOf(QStringLiteral("ADD_RIGHT")), QStringLiteral("否"));
    QCOMPARE(GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 1.0);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXChildUnit::secondComponentRefused()
{
    QWidget form;
    TQXChild first(&form);
    // Constructing a second component on the same form must throw; afterwards the form must still
    // hold exactly one, which shows the refused one left no child behind.
    try {
        TQXChild second(&form);
        QFAIL("a second component was accepted");
    } catch (const EQXException &e) {
        QCOMPARE(e.message(), QStringLiteral("TQXChild控件只能有一个"));
    }
    QCOMPARE(form.findChildren<TQXChild *>().size(), 1);
}

void tst_QXChildUnit::styling_data()
{
    // The language setting picks the font family every styled control gets, and the label point
    // size.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("labelSize");
    QTest::newRow("GB") << "GB" << "宋体" << 9;
    QTest::newRow("BIG5") << "BIG5" << "新細明體" << 10;
}

void tst_QXChildUnit::styling()
{
    QFETCH(QString, language);
    QFETCH(QString, family);
    QFETCH(int, labelSize);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // DefaultLanguage is a global; it must be set before CreateForm, which reads it while styling.
    DefaultLanguage = language;

    TKeyForm form;
    auto *label = named(new QLabel(QStringLiteral("名称"), &form), "Label1");
    auto *ownLabel = named(new QLabel(QStringLiteral("标题"), &form), "Label2");
    // Tag 5 makes the label keep the point size it was given (20 here) instead of the label size.
    SetQXTag(ownLabel, 5);
    QFont big = ownLabel->font();
    big.setPointSize(20);
    ownLabel->setFont(big);
    auto *readOnly = named(new TQXEdit(&form), "Edit5");
    // Tag 3 gives an edit the label colours both at rest and on focus, as the checks below expect.
    SetQXTag(readOnly, 3);
    auto *always = named(new TQXEdit(&form), "Edit6");
    // Tag 100 gives the edit colour at rest and the focus colour while focused, unlike the
    // untagged Edit1, which keeps DefaultColor for both.
    SetQXTag(always, 100);
    auto *ownSize = named(new TQXLComboEdit(&form), "Edit7");
    // Tag 10 keeps the control's own point size (7 here) but still sets the language's font
    // family.
    SetQXTag(ownSize, 10);
    QFont small = ownSize->font();
    small.setPointSize(7);
    ownSize->setFont(small);
    auto *ds = named(new TQXDataSource(&form), "DS");
    // An empty database name on the query is expected to be replaced by QXDatabaseName during
    // CreateForm.
    form.Query->SetDatabaseName(QString());
    form.CreateForm();

    QCOMPARE(label->font().families().value(0), family);
    QCOMPARE(label->font().pointSize(), labelSize);
    QCOMPARE(ownLabel->font().pointSize(), 20);
    QCOMPARE(form.Edit1->font().families().value(0), family);
    QCOMPARE(form.Edit1->font().pointSize(), 10);
    QCOMPARE(ownSize->font().pointSize(), 7);
    QCOMPARE(ownSize->font().families().value(0), family);
    QCOMPARE(form.Edit1->Color(), QColorFromTColor(DefaultColor));
    QCOMPARE(form.Edit1->ColorOnFocus(), QColorFromTColor(DefaultColor));
    QCOMPARE(readOnly->Color(), QColorFromTColor(DefaultLabelColor));
    QCOMPARE(readOnly->ColorOnFocus(), QColorFromTColor(DefaultLabelColor));
    QCOMPARE(always->Color(), QColorFromTColor(DefaultEditColor));
    QCOMPARE(always->RestColor(), QColorFromTColor(DefaultEditColor));
    QCOMPARE(always->ColorOnFocus(), QColorFromTColor(DefaultColorOnFocus));
    QCOMPARE(form.Query->DatabaseName(), QXDatabaseName);
    QCOMPARE(form.Query->ColorOnFocus, DefaultColor);
    QCOMPARE(ds->BrowseColor(), DefaultColor);
    QCOMPARE(ds->EditColor(), DefaultEditColor);
    // Inner parts of a control are not the form's components.
    QVERIFY(!QXFormComponents(&form).contains(ownSize->Button()));
    QVERIFY(QXFormComponents(&form).contains(ds));
}

void tst_QXChildUnit::imeNames()
{
    TKeyForm form;
    // Edit1 is made an integer edit so the base form's pass below can be seen to give it no
    // input-method name.
    form.Edit1->setEditType(TEditTypes::etInteger);
    SetQXTag(form.Edit4, 100);
    form.Edit4->setImeName(QStringLiteral("old"));
    auto *plain = named(new QLineEdit(&form), "Plain");
    // SetFormImeName sets the name on every edit control, whatever its Tag or edit type, and sets
    // no ImeName property on a plain QLineEdit.
    SetFormImeName(&form, QStringLiteral("fcitx"));
    QCOMPARE(form.Edit1->ImeName(), QStringLiteral("fcitx"));
    QCOMPARE(form.Edit4->ImeName(), QStringLiteral("fcitx"));
    QCOMPARE(form.Edit3->ImeName(), QStringLiteral("fcitx"));
    QVERIFY(!plain->property("ImeName").isValid());

    // The base form's own pass follows the edit type and leaves Tag 100 alone.
    CurrentImeName = QStringLiteral("rime");
    form.CreateForm();
    // After the base form's pass, the integer edit has an empty name, Edit2 takes the current
    // name, and the Tag 100 edit keeps the name given by SetFormImeName.
    QCOMPARE(form.Edit1->ImeName(), QString());
    QCOMPARE(form.Edit2->ImeName(), QStringLiteral("rime"));
    QCOMPARE(form.Edit4->ImeName(), QStringLiteral("fcitx"));
    CurrentImeName.clear();
}

void tst_QXChildUnit::focusMovement_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("enterMove");
    QTest::addColumn<QString>("expected");
    // Options combine moEnter (Enter moves focus) and moUpDn (Up and Down move focus); EnterMove
    // switches the movement off as a whole.
    const int all = int(moEnter | moUpDn);
    QTest::newRow("Enter moves on") << "Edit1" << int(Qt::Key_Return) << all << true << "Edit2";
    QTest::newRow("keypad Enter moves on") << "Edit1" << int(Qt::Key_Enter) << all << true << "Edit2";
    QTest::newRow("Enter stays when OnSelect says so") << "Edit2" << int(Qt::Key_Return) << all << true << "Edit2";
    QTest::newRow("Enter moves when OnSelect lets it") << "Edit3" << int(Qt::Key_Return) << all << true << "Grid";
    QTest::newRow("Down moves on") << "Edit1" << int(Qt::Key_Down) << all << true << "Edit2";
    QTest::newRow("Down ignores OnSelect") << "Edit2" << int(Qt::Key_Down) << all << true << "Edit3";
    QTest::newRow("Up moves back") << "Edit2" << int(Qt::Key_Up) << all << true << "Edit1";
    QTest::newRow("Enter leaves a grid") << "Grid" << int(Qt::Key_Return) << all << true << "Memo";
    QTest::newRow("Down stays in a grid") << "Grid" << int(Qt::Key_Down) << all << true << "Grid";
    QTest::newRow("Up stays in a grid") << "Grid" << int(Qt::Key_Up) << all << true << "Grid";
    QTest::newRow("Enter leaves a plain memo") << "Memo" << int(Qt::Key_Return) << all << true << "DataMemo";
    QTest::newRow("Down stays in a memo") << "Memo" << int(Qt::Key_Down) << all << true << "Memo";
    QTest::newRow("Enter stays in a data memo") << "DataMemo" << int(Qt::Key_Return) << all << true << "DataMemo";
    QTest::newRow("Up stays in a data memo") << "DataMemo" << int(Qt::Key_Up) << all << true << "DataMemo";
    QTest::newRow("Enter only: arrows do nothing") << "Edit1" << int(Qt::Key_Down) << int(moEnter) << true << "Edit1";
    QTest::newRow("Enter only: Enter moves") << "Edit1" << int(Qt::Key_Return) << int(moEnter) << true << "Edit2";
    QTest::newRow("arrows only: Enter does nothing") << "Edit1" << int(Qt::Key_Return) << int(moUpDn) << true << "Edit1";
    QTest::newRow("movement off") << "Edit1" << int(Qt::Key_Return) << all << false << "Edit1";
}

// Each row starts from a named control, sends one key and checks where focus ends up, that the
// default button was not clicked when the key was taken, and how many times the form's key handler
// and the OnSelect handlers ran.
void tst_QXChildUnit::focusMovement()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, options);
    QFETCH(bool, enterMove);
    QFETCH(QString, expected);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    TKeyForm form;
    form.CreateForm();
    // Options and EnterMove are set after CreateForm so that the row's values are the ones the key
    // press sees.
    form.QXChild->Options = TMoveOptions(options);
    form.QXChild->EnterMove = enterMove;
    showActive(&form);
    auto *from = form.findChild<QWidget *>(start);
    // Focus is set explicitly and checked, so a failing row points at the movement, not at the
    // start position.
    from->setFocus(Qt::TabFocusReason);
    QCOMPARE(form.focusWidget(), from);
    // OnSelect may also have run while the form was built and shown; only the change caused by the
    // key counts.
    const int selectsBefore = form.Selects;

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(form.focusWidget()->objectName(), expected);
    // The movement wins over the default button; the form's own handler still sees Enter.
    const bool enter = key == Qt::Key_Return;
    // The default button is checked only where the key could have reached it; DataMemo keeps Enter
    // for itself, so its row is left out of this check.
    if (enter && (options & moEnter) && enterMove && start != QLatin1String("DataMemo"))
        QCOMPARE(form.DefaultClicks, 0);
    // The form's handler counts Return only, so the keypad Enter row expects zero here even though
    // focus moves.
    QCOMPARE(form.KeyDowns, enter ? 1 : 0);
    // Only Edit2 and Edit3 have OnSelect handlers, and they run only for Return with Enter
    // movement on; Edit1 has none, so it never counts.
    const bool selects = enter && (options & moEnter) && enterMove && start.startsWith(QLatin1String("Edit"))
        && start != QLatin1String("Edit1");
    QCOMPARE(form.Selects - selectsBefore, selects ? 1 : 0);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXChildUnit::closeGuard_data()
{
    // queryTag is the data set's Tag, editing puts it into insert mode, allow is the form's own
    // answer, closes is the expected result and ownQueries is how many times the form's close
    // query ran.
    QTest::addColumn<int>("queryTag");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("ownQueries");
    QTest::newRow("nothing edits") << 0 << false << true << true << 1;
    QTest::newRow("a data set edits") << 0 << true << true << false << 0;
    QTest::newRow("a data set with Tag 1 edits") << 1 << true << true << true << 1;
    QTest::newRow("the form refuses") << 0 << false << false << false << 1;
}

void tst_QXChildUnit::closeGuard()
{
    QFETCH(int, queryTag);
    QFETCH(bool, editing);
    QFETCH(bool, allow);
    QFETCH(bool, closes);
    QFETCH(int, ownQueries);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    TKeyForm form;
    form.CreateForm();
    form.AllowClose = allow;
    SetQXTag(form.Query, queryTag);
    form.Query->SetSQL(QStringLiteral("SELECT 'A' AS CODE"));
    // The query is opened on a constant select, so no table is needed; Append puts it into insert
    // state only for the editing rows.
    form.Query->Open();
    if (editing)
        form.Query->Append();
    QSignalSpy notices(form.QXChild, &TQXChild::CloseFormMessage);
    form.show();
    // Only an editing data set with Tag 0 blocks the close, and then the warning is shown before
    // the form is asked; a Tag 1 data set is not checked.
    if (queryTag == 0 && editing)
        env.dialogs().expectWarning(CloseRefused);
    QCOMPARE(form.close(), closes);
    QCOMPARE(form.isVisible(), !closes);
    QCOMPARE(form.CloseQueries, ownQueries);
    // The close notice is sent only when the window really closes.
    QCOMPARE(notices.count(), closes ? 1 : 0);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXChildUnit::closeNoticeIsQueuedAndSentOnce()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    TKeyForm form;
    form.CreateForm();
    TNoticeReceiver receiver;
    // With a queued connection the notice reaches the receiver only when the event loop runs,
    // which shows it is posted rather than sent from inside the close handler.
    QObject::connect(form.QXChild, &TQXChild::CloseFormMessage, &receiver, &TNoticeReceiver::CloseFormMessage,
                     Qt::QueuedConnection);
    form.show();
    QVERIFY(form.close());
    QVERIFY(receiver.closed.isEmpty()); // handled after the close handler returned
    QTRY_COMPARE(receiver.closed.size(), 1);
    QCOMPARE(receiver.closed.at(0), static_cast<QWidget *>(&form));
    // After closing, the component no longer points at a window.
    QCOMPARE(form.QXChild->ChildHandle(), nullptr);

    // Shown and closed again (a pop-up window): no further notice.
    form.show();
    QVERIFY(form.close());
    // Events are processed so that a second queued notice, if one were posted, would already have
    // arrived.
    QCoreApplication::processEvents();
    QCOMPARE(receiver.closed.size(), 1);
}

void tst_QXChildUnit::showHandlerRunsOnFirstShowOnly()
{
    TKeyForm form;
    form.CreateForm();
    // FormShown stays false until the first show; show, hide, show again must run FormShow only
    // once.
    QVERIFY(!form.QXChild->FormShown);
    form.show();
    form.hide();
    form.show();
    QCOMPARE(form.Shows, 1);
    QVERIFY(form.QXChild->FormShown);
}

void tst_QXChildUnit::destroyClosesDataSetsAndStoresLayouts_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("handlersRun");
    // Each row frees the window in a different way: deleteLater on the window, deleteLater on the
    // window that owns it, or a plain delete.
    QTest::newRow("freed with deleteLater: closed while whole") << "later" << true;
    QTest::newRow("owned by a window freed with deleteLater") << "owner" << true;
    QTest::newRow("deleted at once: the window's handlers are dropped") << "now" << false;
}

void tst_QXChildUnit::destroyClosesDataSetsAndStoresLayouts()
{
    QFETCH(QString, how);
    QFETCH(bool, handlersRun);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // The handlers add to whole while the window is still whole and to afterGone once its
    // destructor has started, so a handler running on a half-destroyed window shows up as
    // afterGone.
    struct TLog
    {
        bool gone = false;
        int whole = 0;
        int afterGone = 0;
        // The conditional picks which counter to increment; both are lvalues, so this compiles to
        // one increment of the chosen member.
        void ran() { ++(gone ? afterGone : whole); }
    } log;
    // The window's handlers use the window's own members; the log tells whether they ran on a whole window.
    class TWatchedForm : public TKeyForm
    {
    public:
        TWatchedForm(TLog *log, QWidget *owner) : TKeyForm(owner), m_log(log)
        {
            auto *ds = new TQXDataSource(this);
            ds->SetDataSet(Query);
            ds->OnStateChange = [this](TQXDataSource *) { m_log->ran(); };
            Query->AfterClose = [this](TQXQuery *) { m_log->ran(); };
        }
        // Set first thing in the destructor; any handler run after this point lands in afterGone.
        ~TWatchedForm() override { m_log->gone = true; }

    private:
        TLog *m_log;
    };

    int saves = 0;
    // Only the owner row gets a parent window; QPointer lets the test check afterwards that
    // deleting the owner really freed it.
    QPointer<TKeyForm> owner = how == QLatin1String("owner") ? new TKeyForm : nullptr;
    auto *form = new TWatchedForm(&log, owner);
    // The grid is parented to the form, so it is destroyed with the form and is where the layout
    // save is counted.
    new FakeLayoutGrid(&saves, form);
    form->CreateForm();
    form->Query->SetSQL(QStringLiteral("SELECT 'A' AS CODE"));
    form->Query->Open();
    // Opening the query already fired the state-change handler, so the count is reset to measure
    // destruction only.
    log.whole = 0;
    QSignalSpy active(form->Query, &TQXQuery::activeChanged);
    if (how == QLatin1String("now")) {
        delete form;
    } else {
        (owner ? owner.data() : static_cast<QWidget *>(form))->deleteLater();
        // Deferred deletes are run at once, so the window is gone before the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!owner);
    }
    // The layout is stored once in every row, including a plain delete, where the data set
    // handlers do not run.
    QCOMPARE(saves, 1);
    QCOMPARE(log.afterGone, 0);
    // When the handlers run, the state change and AfterClose each run once on a whole window, and
    // activeChanged fires once as the query closes.
    QCOMPARE(log.whole, handlersRun ? 2 : 0);
    QCOMPARE(active.count(), handlersRun ? 1 : 0);
}

void tst_QXChildUnit::windowStateNotices()
{
    TKeyForm form;
    form.CreateForm();
    // RestoreTop is the y position the window is expected to take when it is restored from
    // minimized.
    form.QXChild->RestoreTop = 160;
    QSignalSpy hidden(form.QXChild, &TQXChild::HideFormMessage);
    QSignalSpy shown(form.QXChild, &TQXChild::ShowFormMessage);
    form.show();
    form.move(30, 40);
    // Minimizing sends one hide notice and no show notice.
    form.setWindowState(Qt::WindowMinimized);
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(shown.count(), 0);
    // Restoring sends a show notice and moves the window to RestoreTop, replacing the earlier y of
    // 40.
    form.setWindowState(Qt::WindowNoState);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(form.y(), 160);
    // Maximizing also counts as being shown, and sends no further hide notice.
    form.setWindowState(Qt::WindowMaximized);
    QCOMPARE(shown.count(), 2);
    QCOMPARE(hidden.count(), 1);
}

void tst_QXChildUnit::showChild_data()
{
    // notTopShow and showMode decide whether the window gets the stays-on-top flag; Tag 10 puts it
    // at (-4, -4) instead of the computed place.
    QTest::addColumn<bool>("notTopShow");
    QTest::addColumn<int>("showMode");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("onTop");
    QTest::newRow("from the main window") << true << 90 << 0 << false;
    QTest::newRow("may stay on top") << false << 90 << 0 << true;
    QTest::newRow("mode 1 never on top") << false << 1 << 0 << false;
    QTest::newRow("Tag 10 in the corner") << true << 90 << 10 << false;
}

void tst_QXChildUnit::showChild()
{
    QFETCH(bool, notTopShow);
    QFETCH(int, showMode);
    QFETCH(int, tag);
    QFETCH(bool, onTop);
    QWidget main;
    main.resize(1000, 1000);
    auto *form = new TKeyForm(&main);
    form->CreateForm();
    // A fixed size keeps the frame, and so the expected position, the same across the two
    // ShowChild calls.
    form->setFixedSize(600, 600);
    SetQXTag(form, tag);
    form->QXChild->NotTopShow = notTopShow;
    QSignalSpy shown(form->QXChild, &TQXChild::ShowFormMessage);
    // The outer sizes count (a frame, where the platform draws one).
    const QRect frame = form->frameGeometry();
    // The expected place uses the main window's outer height, its inner width and the form's outer
    // size; with a 1000 by 1000 main window and a 600 by 600 form the top is capped at 90.
    const QPoint at = tag == 10 ? QPoint(-4, -4)
                                : QXChildPlacement(main.frameGeometry().height(), main.width(), frame.height(), frame.width());
    QCOMPARE(at.y(), tag == 10 ? -4 : 90);
    // ShowChild returns the form it showed, makes it visible and sends one show notice.
    QCOMPARE(form->QXChild->ShowChild(showMode, &main), static_cast<QWidget *>(form));
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    QCOMPARE(form->pos(), at);
    QCOMPARE(shown.count(), 1);
    // A second request only places it again (now with the frame the shown window has).
    form->move(300, 300);
    const QRect shownFrame = form->frameGeometry();
    QVERIFY(form->QXChild->ShowChild(showMode, &main));
    // The second request recomputes the place from the current frame for untagged windows, keeps
    // (-4, -4) for Tag 10, and sends a second show notice.
    QCOMPARE(form->pos(), tag == 10 ? at
                                    : QXChildPlacement(main.frameGeometry().height(), main.width(), shownFrame.height(),
                                                       shownFrame.width()));
    QCOMPARE(shown.count(), 2);
}

QTEST_MAIN(tst_QXChildUnit)
#include "tst_QXChildUnit.moc"
