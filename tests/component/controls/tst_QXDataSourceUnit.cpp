// TQXDataSource: the Tag table, buttons by state and rights, colours and locks of the owner's controls.
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXLEditUnit.h"
#include "QXTestSupport.h"

#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Both enums are registered as metatypes so that QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(TQXStateMode)
Q_DECLARE_METATYPE(TQXStateRole)

namespace {

// A control that reports its own kind, as the data-aware controls and grids do.
class FakeStateEdit : public TQXEdit, public TQXStateControl
{
public:
    // The role is given by the test, so this one class can pose as any data-aware kind.
    FakeStateEdit(TQXStateRole role, QWidget *parent) : TQXEdit(parent), m_role(role) {}
    // Because the role is reported through TQXStateControl, QXStateRoleOf takes it from the
    // control rather than from the class, as roleOfPlainControls checks.
    TQXStateRole StateRole() const override { return m_role; }
    // Read-only requests from the state logic map onto the line edit's own read-only flag, so
    // isReadOnly() shows their effect.
    void SetStateReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    bool StateReadOnly() const override { return isReadOnly(); }

private:
    TQXStateRole m_role;
};

// A table view posing as a grid. Its read-only setter does nothing, so only enabling and disabling
// show what the state logic did to it.
class FakeGrid : public QTableView, public TQXStateControl
{
public:
    using QTableView::QTableView;
    TQXStateRole StateRole() const override { return TQXStateRole::Grid; }
    void SetStateReadOnly(bool) override {}
    bool StateReadOnly() const override { return true; }
};

// "-" unset, "1" true, "0" false.
QString opt(const std::optional<bool> &v) { return v ? (*v ? QStringLiteral("1") : QStringLiteral("0")) : QStringLiteral("-"); }

// Builds a compact string from an action. It gives 'alone' when touch is false. Otherwise each
// optional flag becomes 1, 0, or '-' when unset, followed by ' col' when colours apply and '
// notab' when the tab stop is dropped. For example, an untagged edit in browse gives 'en- ro1 btn-
// col'.
QString describe(const TQXStateAction &a)
{
    if (!a.touch)
        return QStringLiteral("alone");
    return QStringLiteral("en%1 ro%2 btn%3%4%5")
        .arg(opt(a.enabled), opt(a.readOnly), opt(a.buttonEnabled), a.colours ? QStringLiteral(" col") : QString(),
             a.dropTabStop ? QStringLiteral(" notab") : QString());
}

// Converts a TColor so it can be compared with the QColor values the controls report.
QColor tc(TColor c) { return QColorFromTColor(c); }

} // namespace

// Each test starts from a two-row QX_DS table and an empty form. Every control, button and data
// source made in a test is parented to that form, so resetting the form in cleanup deletes them
// all.
class tst_QXDataSourceUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stateTable_data();
    void stateTable();
    void roleOfPlainControls();
    void buttonsByStateAndRights();
    void enableByRightsResets();
    void controlsFollowState();
    void masterAndDetailSources();
    void inactiveColouringDoesNothing();
    void dataChangeSignals();

private:
    TQXQuery *openQuery(QObject *owner);
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<QWidget> form;
};

void tst_QXDataSourceUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_DS (ID TEXT PRIMARY KEY, NAME TEXT)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_DS VALUES ('1', 'a'), ('2', 'b')"));
    form = std::make_unique<QWidget>();
}

void tst_QXDataSourceUnit::cleanup()
{
    form.reset();
    env.reset();
}

// Only the table name is set before Open. The query is parented to owner and comes back already
// open.
TQXQuery *tst_QXDataSourceUnit::openQuery(QObject *owner)
{
    auto *q = new TQXQuery(owner);
    q->SetTableName("QX_DS");
    q->Open();
    return q;
}

// Each row calls QXEditStateAction directly with a mode, a role, a Tag and browse-or-editing, then
// compares the describe() string. The same tag can mean different things for different roles and
// modes, so each case below is listed on its own.
void tst_QXDataSourceUnit::stateTable_data()
{
    QTest::addColumn<TQXStateMode>("mode");
    QTest::addColumn<TQXStateRole>("role");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("browse");
    QTest::addColumn<QString>("expected");
    using M = TQXStateMode;
    using R = TQXStateRole;
    // Grids are only enabled or disabled: enabled in browse, disabled while editing. Tag 1 leaves
    // a grid untouched.
    QTest::newRow("grid, browse") << M::All << R::Grid << 0 << true << "en1 ro- btn-";
    // A grid with tag 700 under Master is still disabled while editing, so the Master tag range
    // does not hold grids back.
    QTest::newRow("grid, editing") << M::Master << R::Grid << 700 << false << "en0 ro- btn-";
    QTest::newRow("grid tag 1 untouched") << M::All << R::Grid << 1 << false << "alone";
    // Plain edits follow the state through read-only, on in browse and off while editing, and they
    // get colours.
    QTest::newRow("edit, browse") << M::All << R::Edit << 0 << true << "en- ro1 btn- col";
    QTest::newRow("edit, editing") << M::All << R::Edit << 0 << false << "en- ro0 btn- col";
    // Tag 2 keeps a db edit read-only even while editing. Tag 3 does the same but drops the tab
    // stop instead of colouring, which shows as 'notab' with no 'col'.
    QTest::newRow("tag 2 always read-only") << M::All << R::DBEdit << 2 << false << "en- ro1 btn- col";
    QTest::newRow("tag 3 db edit: no tab stop") << M::All << R::DBEdit << 3 << false << "en- ro1 btn- notab";
    // Tag 4 on a plain edit and tag 100 on a db memo both give 'alone'.
    QTest::newRow("tag 4 plain edit left alone") << M::All << R::Edit << 4 << false << "alone";
    QTest::newRow("tag 100 left alone") << M::All << R::DBMemo << 100 << false << "alone";
    // Tags 30 and 5 drive enabling instead of read-only: tag 30 enables in browse, and tag 5
    // disables a combo edit while editing.
    QTest::newRow("tag 30 enabled in browse") << M::All << R::Edit << 30 << true << "en1 ro- btn-";
    QTest::newRow("tag 5 disabled while editing") << M::All << R::ComboEdit << 5 << false << "en0 ro- btn-";
    // Combo edits also carry a button flag, off in browse and on while editing. With tag 6 the
    // button stays off while editing but the text is writable. Tag 7 locks the text as well.
    QTest::newRow("combo edit, browse: button hidden") << M::All << R::DBComboEdit << 0 << true << "en- ro1 btn0 col";
    QTest::newRow("combo edit, editing: button") << M::All << R::ComboEdit << 0 << false << "en- ro0 btn1 col";
    QTest::newRow("combo edit tag 6: button in browse") << M::All << R::ComboEdit << 6 << false << "en- ro0 btn0 col";
    QTest::newRow("combo edit tag 7: text always locked") << M::All << R::DBComboEdit << 7 << false << "en- ro1 btn0 col";
    // Label combo edits get no button flag, but tag 7 still locks their text.
    QTest::newRow("label edit tag 7 locked") << M::All << R::LDBComboEdit << 7 << false << "en- ro1 btn- col";
    QTest::newRow("label edit editing") << M::All << R::LComboEdit << 0 << false << "en- ro0 btn- col";
    // Untagged lookups are read-only in browse. With tag 2 or tag 200 (under Master) they stay
    // writable even in browse.
    QTest::newRow("lookup, browse") << M::All << R::LookupComboBox << 0 << true << "en- ro1 btn- col";
    QTest::newRow("lookup tag 2 never read-only") << M::All << R::LookupListBox << 2 << true << "en- ro0 btn- col";
    QTest::newRow("lookup tag 200 never read-only") << M::Master << R::LookupComboBox << 200 << true << "en- ro0 btn- col";
    // Combo boxes are disabled while editing rather than made read-only, and tag 2 keeps them
    // enabled.
    QTest::newRow("combo box, editing: disabled") << M::All << R::ComboBox << 0 << false << "en0 ro- btn- col";
    QTest::newRow("combo box tag 2 always enabled") << M::All << R::ComboBox << 2 << false << "en1 ro- btn- col";
    // A control with no role is never touched.
    QTest::newRow("unknown control") << M::All << R::None << 0 << false << "alone";
    // Master: tags 0..499 only.
    QTest::newRow("master skips line tags") << M::Master << R::Edit << 500 << false << "alone";
    // Under Master, tag 5 leaves a db combo edit alone, while a plain edit with tag 5, 30 or 100
    // just follows the editing state like an untagged edit.
    QTest::newRow("master tag 5 combo edit alone") << M::Master << R::DBComboEdit << 5 << false << "alone";
    QTest::newRow("master tag 5 edit as usual") << M::Master << R::Edit << 5 << false << "en- ro0 btn- col";
    QTest::newRow("master tag 30 as usual") << M::Master << R::Edit << 30 << false << "en- ro0 btn- col";
    QTest::newRow("master tag 100 as usual") << M::Master << R::Edit << 100 << false << "en- ro0 btn- col";
    // Detail: tags 500 and above, S = 502, B6/B7 = 506/507.
    QTest::newRow("detail skips header tags") << M::Detail << R::Edit << 2 << false << "alone";
    QTest::newRow("detail tag 502 always read-only") << M::Detail << R::DBEdit << 502 << false << "en- ro1 btn- col";
    QTest::newRow("detail tag 503 no tab stop") << M::Detail << R::DBEdit << 503 << false << "en- ro1 btn- notab";
    QTest::newRow("detail tag 507") << M::Detail << R::DBComboEdit << 507 << false << "en- ro1 btn0 col";
    // Under Detail with tag 502, a lookup list is read-only while editing, but a lookup combo in
    // browse is writable.
    QTest::newRow("detail lookup list 502 read-only") << M::Detail << R::LookupListBox << 502 << false << "en- ro1 btn- col";
    QTest::newRow("detail lookup combo 502 writable") << M::Detail << R::LookupComboBox << 502 << true << "en- ro0 btn- col";
}

void tst_QXDataSourceUnit::stateTable()
{
    QFETCH(TQXStateMode, mode);
    QFETCH(TQXStateRole, role);
    QFETCH(int, tag);
    QFETCH(bool, browse);
    QFETCH(QString, expected);
    QCOMPARE(describe(QXEditStateAction(mode, role, tag, browse)), expected);
}

// The controls are parented to the form and freed with it. A plain QLineEdit has no role, so the
// state logic passes it over.
void tst_QXDataSourceUnit::roleOfPlainControls()
{
    QCOMPARE(QXStateRoleOf(new TQXEdit(form.get())), TQXStateRole::Edit);
    QCOMPARE(QXStateRoleOf(new TQXComboEdit(form.get())), TQXStateRole::ComboEdit);
    QCOMPARE(QXStateRoleOf(new TQXLComboEdit(form.get())), TQXStateRole::LComboEdit);
    QCOMPARE(QXStateRoleOf(new TQXComboBox(form.get())), TQXStateRole::ComboBox);
    QCOMPARE(QXStateRoleOf(new QLineEdit(form.get())), TQXStateRole::None);
    // A control's own report wins over its class.
    QCOMPARE(QXStateRoleOf(new FakeStateEdit(TQXStateRole::DBEdit, form.get())), TQXStateRole::DBEdit);
}

// Twelve tool buttons are wired to the source with RightAdd and RightPrint off. In browse, add,
// new and print stay disabled by those rights, and save and cancel by the state.
void tst_QXDataSourceUnit::buttonsByStateAndRights()
{
    TQXQuery *q = openQuery(form.get());
    auto *ds = new TQXDataSource(form.get());
    ds->SetDataSet(q);
    ds->ActiveColor = true;
    q->QXDS = ds;
    QHash<QString, QAbstractButton *> b;
    for (const char *name : {"add", "new", "edit", "delete", "print", "check", "save", "cancel", "find", "first",
                             "close", "speed"})
        b.insert(QLatin1String(name), new QToolButton(form.get()));
    ds->ButtonAdd = b["add"];
    ds->Button_New = b["new"];
    ds->ButtonEdit = b["edit"];
    ds->Button_Delete = b["delete"];
    ds->ButtonPrint = b["print"];
    ds->Button_Check = b["check"];
    ds->ButtonSave = b["save"];
    ds->Button_Cancel = b["cancel"];
    ds->ButtonFind = b["find"];
    ds->Button_First = b["first"];
    ds->Button_Close = b["close"];
    ds->SpeedButton3 = b["speed"];
    ds->RightAdd = false;
    ds->RightPrint = false;
    // The hook makes the source follow each later state change and lays the buttons out for
    // browse. ApplyRights then disables whatever the rights forbid.
    ds->HookStateChange();
    ds->ApplyRights();

    // Returns an empty string when exactly the named buttons are enabled. Otherwise it returns
    // 'enabled != wanted' for the failure message. Both lists are sorted because QHash iteration
    // order is unspecified.
    const auto enabled = [&](const QStringList &names) {
        QStringList on;
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            if (it.value()->isEnabled())
                on << it.key();
        on.sort();
        QStringList want = names;
        want.sort();
        return on == want ? QString() : on.join(',') + QStringLiteral(" != ") + want.join(',');
    };
    const QString browse = enabled({"edit", "delete", "check", "find", "first", "close", "speed"});
    QVERIFY2(browse.isEmpty(), qPrintable(browse));

    q->EditRecord();
    // While editing, only save and cancel are enabled; no right enables anything else.
    const QString editing = enabled({"save", "cancel"});
    QVERIFY2(editing.isEmpty(), qPrintable(editing));

    q->CancelRecord();
    QVERIFY2(enabled({"edit", "delete", "check", "find", "first", "close", "speed"}).isEmpty(), "after cancel");

    // The rights hold again after every change of state.
    ds->RightAdd = true;
    // Rights are read again at each state change. After an edit and a cancel, add and new are back
    // and delete is gone, with no further ApplyRights call.
    ds->RightDelete = false;
    q->EditRecord();
    q->CancelRecord();
    QVERIFY2(enabled({"add", "new", "edit", "check", "find", "first", "close", "speed"}).isEmpty(), "rights changed");
    QX_VERIFY_DIALOGS(*env);
}

// EnableByRights both enables and disables: add comes back on and print goes off. Save has no
// right, so it keeps the state it was set to.
void tst_QXDataSourceUnit::enableByRightsResets()
{
    auto *ds = new TQXDataSource(form.get());
    auto *add = new QPushButton(form.get());
    auto *print = new QPushButton(form.get());
    auto *save = new QPushButton(form.get());
    ds->Button_Add = add;
    ds->Button_Print = print;
    ds->Button_Save = save;
    add->setEnabled(false);
    save->setEnabled(false);
    ds->RightPrint = false;
    ds->EnableByRights();
    QVERIFY(add->isEnabled());
    QVERIFY(!print->isEnabled());
    QVERIFY(!save->isEnabled()); // no right governs save
    // ApplyRights never enables.
    ds->RightPrint = true;
    ds->ApplyRights();
    // Print stays disabled even though its right is back on.
    QVERIFY(!print->isEnabled());
}

void tst_QXDataSourceUnit::controlsFollowState()
{
    TQXQuery *q = openQuery(form.get());
    auto *ds = new TQXDataSource(form.get());
    ds->SetDataSet(q);
    ds->ActiveColor = true;
    // The browse, edit and focus colours are TColor values. In browse the focus colour equals the
    // browse colour, so focusing a read-only edit shows no change; while editing the set focus
    // colour applies.
    ds->SetBrowseColor(0xE2FCF8);
    ds->SetEditColor(0xFFFFFF);
    ds->SetColorOnFocus(0x00FFFF);
    q->QXDS = ds;

    // One control per behaviour: an untagged edit, tag 2 fixed, tag 100 left alone with its own
    // colour, a db-role edit with tag 3, a combo edit, a combo box, and two grids, one of them
    // exempt through tag 1.
    auto *edit = new TQXEdit(form.get());
    auto *fixed = new TQXEdit(form.get());
    SetQXTag(fixed, 2);
    auto *alone = new TQXEdit(form.get());
    SetQXTag(alone, 100);
    alone->setColor(Qt::magenta);
    auto *locked = new FakeStateEdit(TQXStateRole::DBEdit, form.get());
    SetQXTag(locked, 3);
    auto *pick = new TQXComboEdit(form.get());
    auto *combo = new TQXComboBox(form.get());
    auto *grid = new FakeGrid(form.get());
    auto *keptGrid = new FakeGrid(form.get());
    SetQXTag(keptGrid, 1);
    // A dialog parented to the form is another window: its controls are not governed.
    auto *dialog = new QWidget(form.get(), Qt::Dialog);
    auto *foreign = new TQXEdit(dialog);

    // The source's own OnStateChange still runs after the hook: once when hooked and once for each
    // state change.
    int ownHandlerRuns = 0;
    ds->OnStateChange = [&](TQXDataSource *) { ++ownHandlerRuns; };
    ds->HookStateChange();
    QCOMPARE(ownHandlerRuns, 1);

    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->Color(), tc(0xE2FCF8));
    QCOMPARE(edit->ColorOnFocus(), tc(0xE2FCF8));
    QVERIFY(!pick->ButtonEnabled());
    QVERIFY(pick->isReadOnly());
    QVERIFY(combo->isEnabled());
    QVERIFY(grid->isEnabled());
    // The edit inside the dialog window stays writable even though the source is in browse.
    QVERIFY(!foreign->isReadOnly());

    q->EditRecord();
    QCOMPARE(ownHandlerRuns, 2);
    QVERIFY(!edit->isReadOnly());
    QCOMPARE(edit->Color(), tc(0xFFFFFF));
    // While editing, RestColor also takes the edit colour.
    QCOMPARE(edit->RestColor(), tc(0xFFFFFF));
    QCOMPARE(edit->ColorOnFocus(), tc(0x00FFFF));
    QVERIFY(fixed->isReadOnly());
    QVERIFY(locked->isReadOnly());
    // Tag 3 leaves the db-role edit reachable by clicking only, not by Tab.
    QCOMPARE(locked->focusPolicy(), Qt::ClickFocus);
    // The tag 100 edit keeps its own magenta and stays writable whatever the state.
    QCOMPARE(alone->Color(), QColor(Qt::magenta));
    QVERIFY(!alone->isReadOnly());
    QVERIFY(pick->ButtonEnabled());
    QVERIFY(!pick->isReadOnly());
    QVERIFY(!combo->isEnabled());
    QVERIFY(!grid->isEnabled());
    QVERIFY(keptGrid->isEnabled());

    // Cancel returns every governed control to the browse layout, colour included.
    q->CancelRecord();
    QVERIFY(edit->isReadOnly());
    QVERIFY(fixed->isReadOnly());
    QVERIFY(grid->isEnabled());
    QVERIFY(combo->isEnabled());
    QCOMPARE(edit->Color(), tc(0xE2FCF8));
    QX_VERIFY_DIALOGS(*env);
}

// Two sources share one form. The header source marked IS_MASTER_CHANGE governs tags below 500,
// and the line source marked IS_DETAIL_CHANGE governs tags 500 and up, matching the Master and
// Detail rows of the state table.
void tst_QXDataSourceUnit::masterAndDetailSources()
{
    TQXQuery *header = openQuery(form.get());
    TQXQuery *lines = openQuery(form.get());
    auto *headerDS = new TQXDataSource(form.get());
    headerDS->SetDataSet(header);
    headerDS->IS_MASTER_CHANGE = true;
    headerDS->ActiveColor = true;
    auto *lineDS = new TQXDataSource(form.get());
    lineDS->SetDataSet(lines);
    lineDS->IS_DETAIL_CHANGE = true;
    lineDS->ActiveColor = true;
    auto *headerEdit = new TQXEdit(form.get());
    auto *lineEdit = new TQXEdit(form.get());
    SetQXTag(lineEdit, 500);
    auto *lineFixed = new TQXEdit(form.get());
    SetQXTag(lineFixed, 502);
    headerDS->HookStateChange();
    lineDS->HookStateChange();

    header->EditRecord();
    // Editing the header makes the untagged header edit writable but leaves the tag 500 line edit
    // read-only.
    QVERIFY(!headerEdit->isReadOnly());
    QVERIFY(lineEdit->isReadOnly());
    header->CancelRecord();

    // Editing a line leaves the header controls as the header source last set them.
    lines->EditRecord();
    QVERIFY(headerEdit->isReadOnly());
    QVERIFY(!lineEdit->isReadOnly());
    // Tag 502 stays read-only while a line is edited, as tag 2 does on the header side.
    QVERIFY(lineFixed->isReadOnly());
    lines->CancelRecord();
    QVERIFY(lineEdit->isReadOnly());
}

void tst_QXDataSourceUnit::inactiveColouringDoesNothing()
{
    TQXQuery *q = openQuery(form.get());
    auto *ds = new TQXDataSource(form.get());
    ds->SetDataSet(q);
    q->QXDS = ds;
    auto *save = new QToolButton(form.get());
    auto *edit = new TQXEdit(form.get());
    ds->ButtonSave = save;
    ds->ActiveColor = true;
    ds->HookStateChange();
    // Once hooked, browse leaves save disabled and the edit read-only.
    QVERIFY(!save->isEnabled());
    QVERIFY(edit->isReadOnly());

    // A change made in code: the query switches the colouring off, nothing follows the state.
    q->QuietMode = true;
    q->EditRecord();
    // With QuietMode set, EditRecord turns the source's ActiveColor off, so neither the save
    // button nor the edit follows the editing state.
    QVERIFY(!ds->ActiveColor);
    QVERIFY(!save->isEnabled());
    QVERIFY(edit->isReadOnly());
    q->FieldByName("NAME")->SetAsString("c");
    q->SaveRecord();
    // SaveRecord turns ActiveColor back on and still writes the change to the table.
    QVERIFY(ds->ActiveColor);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NAME FROM QX_DS WHERE ID = '1'"), QStringLiteral("c"));

    // Before the hook the state handler does not run at all.
    auto *other = new TQXDataSource(form.get());
    auto *otherQuery = openQuery(form.get());
    other->SetDataSet(otherQuery);
    other->ActiveColor = true;
    auto *cancel = new QToolButton(form.get());
    other->ButtonCancel = cancel;
    otherQuery->EditRecord();
    // Without HookStateChange nothing disables the cancel button, so it remains enabled. The first
    // source's save button is not affected by the second query.
    QVERIFY(cancel->isEnabled());
    QVERIFY(!save->isEnabled());
    otherQuery->CancelRecord();
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXDataSourceUnit::dataChangeSignals()
{
    TQXQuery *q = openQuery(form.get());
    TQXDataSource ds;
    // A source with no data set reports dsInactive; once the open query is set it reports
    // dsBrowse.
    QCOMPARE(ds.State(), TDataSetState::dsInactive);
    QSignalSpy changes(&ds, &TQXDataSource::DataChange);
    QSignalSpy states(&ds, &TQXDataSource::StateChange);
    ds.SetDataSet(q);
    QCOMPARE(ds.State(), TDataSetState::dsBrowse);
    QVERIFY(!ds.AutoEdit);
    // AutoEdit is off by default, so Edit() returns false and leaves the query browsing. Once the
    // query itself is editing, Edit() returns true.
    QVERIFY(!ds.Edit()); // typing never starts editing
    QCOMPARE(q->State(), TDataSetState::dsBrowse);
    changes.clear();
    // Moving to another record emits DataChange.
    q->Next();
    QVERIFY(!changes.isEmpty());
    q->Edit();
    QCOMPARE(states.count(), 1);
    changes.clear();
    q->FieldByName("NAME")->SetAsString("x");
    // Setting one field emits DataChange exactly once, carrying that field as its argument.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<TQXField *>(), q->FieldByName("NAME"));
    QVERIFY(ds.Edit());
    q->Cancel();
    delete q;
    // Deleting the query clears the source's DataSet, so the source does not keep a pointer to a
    // deleted query.
    QCOMPARE(ds.DataSet(), nullptr);
}

QTEST_MAIN(tst_QXDataSourceUnit)
#include "tst_QXDataSourceUnit.moc"
