// A small clinic's working day through the program's own start-up, as its people meet it: the enrolment, the
// catalogue with a document, the organisation, a cashier with the bill rights only, her bills and checkouts, a
// bill printed with a template made in the designer, the day-end settlement and its statistics, an Excel export,
// a backup with a change restored away, and the old data of the year deleted. And every menu command runs.
#include "../catalogue/CatalogueTestSupport.h"
#include "../report/ExcelTestSupport.h"
#include "CreportFormUnit.h"
#include "DaySettlementFormUnit.h"
#include "DeleteFormUnit.h"
#include "DeptFormUnit.h"
#include "EditEmployeeFormUnit.h"
#include "EditMoneyItemFormUnit.h"
#include "EmployeeFormUnit.h"
#include "EnrolFormUnit.h"
#include "LogonFormUnit.h"
#include "MainCommandUnit.h"
#include "MainFormUnit.h"
#include "MoneyItemFormUnit.h"
#include "MoneyTypeFormUnit.h"
#include "POSPayFormUnit.h"
#include "PayMoneyFormUnit.h"
#include "QX3DLABELUnit.h"
#include "QXAppTestSupport.h"
#include "QXAttachmentTestSupport.h"
#include "QXDesignerTestSupport.h"
#include "QXAttachmentUnit.h"
#include "QXClockUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXMainUnit.h"
#include "QXMainWindowFixture.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXPageControlUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "QXWindowTestSupport.h"
#include "QueryPayMoneyFormUnit.h"
#include "QuerySellMoneyItemFormUnit.h"
#include "ReportDesignDialogsUnit.h"
#include "ReportPrinterUnit.h"
#include "SavePrintTableFormUnit.h"
#include "SelectEmployeeFormUnit.h"
#include "SelectMoneyItemFormUnit.h"
#include "SelectPayDetailFormUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "SelectSumPayMoneyYearFormUnit.h"
#include "ShowPayDetailFormUnit.h"
#include "ShowSellMoneyItemFormFormUnit.h"
#include "ShowSumPayMoneyFormUnit.h"
#include "SumPayMoneyQueryFormUnit.h"
#include "UserFormUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <QtTest>

namespace {

// Shared by the four starts of workingDay: the administrator enrols with these and logs in with
// them again, and the cashier added in the morning logs in later.
const QString Company = QStringLiteral("城东诊所");
const QString AdminId = QStringLiteral("ADMIN");
const QString AdminName = QStringLiteral("王院长");
const QString AdminPassword = QStringLiteral("Adm1n'pw");
const QString CashierId = QStringLiteral("SF01");
const QString CashierName = QStringLiteral("李收费");

// Returns one value of a query on the test database, as text, with the given arguments bound.
QString sql(const QString &statement, const QVariantList &args = {})
{
    return GetSqlText(QXDatabaseName, statement, args);
}

/// The values of some fields of every row a query shows, "a|b" per row.
QStringList shownRows(TQXQuery *q, const QStringList &fields)
{
    QStringList out;
    if (!q->Active())
        return out;
    for (int row = 0; row < q->RecordCount(); ++row) {
        QStringList values;
        for (const QString &f : fields)
            values << q->DisplayTextAt(row, q->FieldByName(f));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

/// Answers every box with No or OK and closes every dialog unanswered, noting what each said.
class TDecliningDialogs : public TQXDialogService
{
public:
    QStringList texts;
    QMessageBox::StandardButton messageBox(const TQXBoxRequest &request) override
    {
        texts << request.text;
        // A question is answered No, so no command goes on to change data. Every other kind of box
        // is answered OK.
        return request.kind == TQXBoxKind::Question ? QMessageBox::No : QMessageBox::Ok;
    }
    int execDialog(QDialog *) override { return QDialog::Rejected; }
};

/// Closes a listed window with its close button and waits until the main window has let it go.
void closeListed(QWidget *w, QAbstractButton *closeButton)
{
    // QPointer turns null once the window is deleted. The wait then also needs the main window's
    // child count to drop to 0, so only one listed window may be open when this is called.
    QPointer<QWidget> gone(w);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QTRY_VERIFY(gone.isNull());
    QTRY_COMPARE(MainForm->QXMain->ChildCount(), 0);
}

} // namespace

// workingDay is one long scenario over four starts of the program. Its members carry values from
// one start to the next, so its helper steps must run in the order it calls them.
class tst_WorkingDay : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void workingDay();
    void noCommandSaysNotAvailable();

private:
    /// A new start of the program (see QXRunProgram).
    bool runProgram(const QString &loginDialog, const std::function<void(QDialog *)> &login, const std::function<void()> &day);
    /// The login dialog answered with a user and password; the backup question at the start declined.
    bool logIn(const QString &user, const QString &password, const std::function<void()> &day);

    // Triggers the menu entry, then returns the main form's active child of that type and object
    // name.
    template <class TWindow>
    TWindow *open(QAction *entry, const QString &name)
    {
        entry->trigger();
        return QXActiveChild<TWindow>(MainForm, name);
    }

    // The administrator's morning.
    void enrol(QDialog *d);
    // The morning helpers run inside the first start, while the administrator is logged in.
    void buildCatalogue();
    void buildOrganisation();
    void addCashier();
    // The cashier's day.
    void enterBills();
    void printBillWithNewTemplate(TSelectPayDetailForm *w);
    void settleTheDay(TPayMoneyForm *list);
    // The administrator's evening.
    void checkStatistics();
    void backupChangeRestore();
    void restoredAndOldDataDeleted();

    // Made only by workingDay. noCommandSaysNotAvailable uses its own fixture and leaves this
    // null.
    std::unique_ptr<TQXTestEnvironment> env;
    // backupFolder and archive are set by backupChangeRestore. settlementId is set when the
    // settlement sheet shows in settleTheDay, and later read by checkStatistics and
    // restoredAndOldDataDeleted.
    QString backupFolder;
    QString archive;
    QString settlementId;
};

void tst_WorkingDay::cleanup()
{
    // The report printer service is cleared even when a failure left printBillWithNewTemplate
    // before it cleared it.
    SetReportPrinterService(nullptr);
    if (!env)
        return;
    // The failures are read before env.reset destroys the dialogs that hold them.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

bool tst_WorkingDay::runProgram(const QString &loginDialog, const std::function<void(QDialog *)> &login,
                                const std::function<void()> &day)
{
    // Each start is a new process: the process settings as at start, the database closed.
    CloseQXDatabase();
    // Together with the closed database, this lets the next QXRunProgram go through the program's
    // start-up as a new process would.
    ResetProcessSettings();
    return QXRunProgram(env->dialogs(), loginDialog, login, day);
}

bool tst_WorkingDay::logIn(const QString &user, const QString &password, const std::function<void()> &day)
{
    // The lambda copies user and password, and the backup question is expected before OK is
    // clicked, so it is waiting when the program asks.
    return runProgram(QStringLiteral("LogonForm"),
                      [=](QDialog *d) {
                          auto *logon = static_cast<TLogonForm *>(d);
                          logon->show();
                          logon->UserIDBox->setEditText(user);
                          logon->PasswordEdit->setText(password);
                          env->dialogs().expectQuestion(QStringLiteral("是否备份数据"), false);
                          logon->ButtonOK->click();
                      },
                      day);
}

void tst_WorkingDay::workingDay()
{
    QElapsedTimer clock;
    clock.start();
    // pdftotext is needed by QXPdfText, which reads back the printed bill.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    // A fresh installation, the database not yet open: the program opens it itself.
    env = std::make_unique<TQXTestEnvironment>(false);
    // The fixed clock makes the dates, bill numbers and backup name asserted below come out the
    // same on every run.
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));

    // Morning: the first start enrols the clinic and its administrator, who sets up the catalogue, the
    // organisation and the cashier.
    QVERIFY(runProgram(QStringLiteral("EnrolForm"), [this](QDialog *d) { enrol(d); }, [this] {
        // The main window's title is the enrolled company name followed by a fixed suffix.
        QCOMPARE(MainForm->windowTitle(), Company + QStringLiteral("zeroradu"));
        QCOMPARE(CurrentUserName, AdminName);
        buildCatalogue();
        // QVERIFY in a helper returns only from that helper, so each later step is skipped once an
        // earlier one has failed.
        if (!QTest::currentTestFailed())
            buildOrganisation();
        if (!QTest::currentTestFailed())
            addCashier();
    }));
    QX_VERIFY_DIALOGS(*env);

    // Day: the cashier logs in with the new user's password and takes the money.
    QVERIFY(logIn(CashierId, QStringLiteral("947"), [this] {
        // This password is the one the program showed in the warning when addCashier created the
        // user.
        QCOMPARE(CurrentUserName, CashierName);
        QVERIFY(!IsAdministrator);
        // The catalogue is not hers.
        env->dialogs().expectWarning(RightsRefusalText(MoneyItemWindowCaption));
        // N24 opens the item catalogue. The cashier has only the bill rights, so the refusal
        // warning expected above must be shown.
        MainForm->N24->trigger();
        QX_VERIFY_DIALOGS(*env);
        enterBills();
    }));
    QX_VERIFY_DIALOGS(*env);

    // Evening: the administrator checks the statistics, backs up, and restores over a change.
    QVERIFY(logIn(AdminId, AdminPassword, [this] {
        // The restore is confirmed in this start but takes effect only after the next start, which
        // restoredAndOldDataDeleted checks.
        checkStatistics();
        if (!QTest::currentTestFailed())
            backupChangeRestore();
    }));
    QX_VERIFY_DIALOGS(*env);

    // After the restart the change is gone; the year's old data is deleted.
    QVERIFY(logIn(AdminId, AdminPassword, [this] { restoredAndOldDataDeleted(); }));
    QX_VERIFY_DIALOGS(*env);
    // The elapsed time is only logged; nothing is asserted on it.
    qInfo("working day took %lld ms", static_cast<long long>(clock.elapsed()));
}

void tst_WorkingDay::noCommandSaysNotAvailable()
{
    // An administrator with every right runs each menu command; the one that ends the program and the one that
    // opens the help file outside are left out. Every box is declined, every dialog closed.
    TQXMainWindowFixture f;
    // The fixture, unlike workingDay, starts with the database open and a main form made for user
    // A01.
    QVERIFY(f.init());
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    QVERIFY(f.makeMainForm(QStringLiteral("A01")));
    IsAdministrator = true;
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES ('A01', '张三', '是', '有效')"));
    // Gives A01 the browse right on every program in SYS_PROGRAM_TABLE, one row per program.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                    "SELECT 'A01', COMPOSE_ID, PROGRAM_ID, '是' FROM SYS_PROGRAM_TABLE"));
    f.form->show();
    TDecliningDialogs declining;
    SetQXDialogService(&declining);
    QStringList notAvailable;
    for (const TMainCommand &command : MainCommands()) {
        if (command.kind == TCommandKind::Exit || command.kind == TCommandKind::Help)
            continue;
        // Cleared before each command, so a not-available text is charged to the command that
        // showed it.
        declining.texts.clear();
        QAction *entry = f.form->MenuEntry(command.name);
        QVERIFY2(entry, qPrintable(command.name));
        entry->trigger();
        // Collected rather than failed at once, so one run lists every command that answered so.
        if (declining.texts.contains(QXNotAvailableText))
            notAvailable << command.name;
        // The window it opened is closed again before the next command.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != f.form.get() && w->isVisible())
                w->close();
        // The next command starts only once every window opened inside the main window is gone.
        QTRY_COMPARE(f.form->QXMain->ChildCount(), 0);
    }
    SetQXDialogService(&f.env->dialogs());
    // QCOMPARE with an empty list prints the names of any commands that said not available.
    QCOMPARE(notAvailable, QStringList());
    const QStringList failures = f.finish<QDialog>();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

// ---- Morning -------------------------------------------------------------------------------------------------------

void tst_WorkingDay::enrol(QDialog *d)
{
    // Fills the enrolment: the company, three contact fields, the administrator's id and name, and
    // the password twice.
    auto *f = static_cast<TEnrolForm *>(d);
    f->show();
    QXTypeText(f->QXEdit1, Company);
    QXTypeText(f->QXEdit6, QStringLiteral("100000"));
    QXTypeText(f->QXEdit8, QStringLiteral("010-1234"));
    QXTypeText(f->QXEdit9, QStringLiteral("北京东路1号"));
    QXTypeText(f->QXEdit4, AdminId);
    QXTypeText(f->QXEdit5, AdminName);
    QXTypeText(f->QXEdit2, AdminPassword);
    QXTypeText(f->QXEdit3, AdminPassword);
    bool defaultsShown = false;
    // Charge mode; a bill may be checked out with money owed.
    QXExpectEnrolment(env->dialogs(), 1, &defaultsShown, [](QDialog *options) {
        // The options dialog's callback unticks CheckBox5. defaultsShown records that the dialog
        // came up.
        options->findChild<QCheckBox *>(QStringLiteral("CheckBox5"))->setChecked(false);
    });
    // F3 submits the enrolment. defaultsShown true shows the options dialog was reached on the
    // way.
    QTest::keyClick(f, Qt::Key_F3);
    QVERIFY(defaultsShown);
}

void tst_WorkingDay::buildCatalogue()
{
    // Two categories under the root.
    auto *types = open<TMoneyTypeForm>(MainForm->N14, QStringLiteral("MoneyTypeForm"));
    // The category window's title, and below, the two categories under the root in the order they
    // were entered.
    QVERIFY(types);
    QCOMPARE(types->windowTitle(), QStringLiteral("收费类别资料录入编辑窗口"));
    for (const QString &name : {QStringLiteral("门诊"), QStringLiteral("检验")}) {
        // An empty path selects the root, so F5 adds each category directly under it.
        QVERIFY(selectPath(types->QXTreeView, {}));
        QTest::keyClick(types->QXTreeView, Qt::Key_F5);
        QCOMPARE(types->Query->State(), TDataSetState::dsInsert);
        QXTypeText(types->QXDBEdit1, name);
        QTest::keyClick(types->QXDBEdit1, Qt::Key_F8);
        QCOMPARE(types->Query->State(), TDataSetState::dsBrowse);
    }
    TTreeNode *root = types->QXTreeView->RootNode();
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("门诊"));
    QCOMPARE(root->child(1)->text(0), QStringLiteral("检验"));
    closeListed(types, types->button_close);

    // An item in each, through the item list's edit window.
    QXExpectAllData(env->dialogs());
    // Registered before N24 opens the item list, which asks for it on opening.
    auto *items = open<TMoneyItemForm>(MainForm->N24, QStringLiteral("MoneyItemForm"));
    QVERIFY(items);
    QX_VERIFY_DIALOGS(*env);
    // Selects the category, registers the edit window's script, then opens the window with F5 in
    // the grid. The window must start in insert state, show the category's name, and save with F8.
    const auto addItem = [&](const QString &category, const QString &code, const QString &price) {
        QVERIFY(selectPath(items->QXTreeView, {category}));
        QXExpectWindow<TEditMoneyItemForm>(env->dialogs(), QStringLiteral("EditMoneyItemForm"), [&](TEditMoneyItemForm *e) {
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsInsert);
            QCOMPARE(e->Label240->Caption(), category);
            QCOMPARE(e->Label240->geometry(), QRect(15, 8, 777, 16));
            QXRetypeText(e->QXDBEdit_MONEY_ITEM_ID, code);
            QXRetypeText(e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE, price);
            QTest::keyClick(e, Qt::Key_F8);
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
        });
        QTest::keyClick(items->DBGrid1, Qt::Key_F5);
        QX_VERIFY_DIALOGS(*env);
    };
    addItem(QStringLiteral("门诊"), QStringLiteral("GH01"), QStringLiteral("5"));
    QVERIFY(!QTest::currentTestFailed());
    addItem(QStringLiteral("检验"), QStringLiteral("XCG01"), QStringLiteral("30"));
    QVERIFY(!QTest::currentTestFailed());
    // Selecting the root lists the items of every category, each with its category name and sell
    // price.
    QVERIFY(selectPath(items->QXTreeView, {}));
    QCOMPARE(shownRows(items->Query, {"MONEY_ITEM_ID", "MONEY_TYPE_NAME", "MONEY_ITEM_SELL_PRICE"}),
             QStringList({"GH01|门诊|5", "XCG01|检验|30"}));

    // The blood test's instructions kept as a document of the item, and viewed from its list.
    const QString source = QXWriteAttachmentSource(env->root() + QStringLiteral("/血常规须知.pdf"), "%PDF instructions");
    // The file's content is the bytes given here, which the check after viewing compares against.
    QVERIFY(!source.isEmpty());
    QList<QUrl> viewed;
    // The opener records the URL and reports success instead of opening a viewer. The previous
    // opener is put back after the list closes.
    const TAttachmentOpener savedOpener = SetAttachmentOpener([&viewed](const QUrl &url) {
        viewed << url;
        return true;
    });
    QVERIFY(items->Query->Locate(QStringLiteral("MONEY_ITEM_ID"), {QStringLiteral("XCG01")}));
    // Nested expectations: the document list opens the edit window on F5, and the edit window's
    // title button asks for the file. F10 with choice 2 views the saved document.
    QXExpectAttachmentList(env->dialogs(), QStringLiteral("SelectMoneyItemFileForm"), [&](TSelectAttachmentForm *l) {
        QVERIFY(l->Label_Header->Caption().contains(QStringLiteral("XCG01")));
        QXExpectAttachmentEdit(env->dialogs(), QStringLiteral("EditMoneyItemFileForm"), [&](TEditAttachmentForm *e) {
            QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), source);
            QXClickTitleButton(e);
            QTest::keyClick(e, Qt::Key_F8);
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
        });
        QTest::keyClick(l->DBGrid, Qt::Key_F5);
        QCOMPARE(shownRows(l->Query, {"FILE_TITLE_NAME"}), QStringList{QStringLiteral("血常规须知.pdf")});
        QXExpectAttachmentChoice(env->dialogs(), 2);
        QTest::keyClick(l->DBGrid, Qt::Key_F10);
    });
    // SpeedButton4 opens the document list for the located item, XCG01.
    QTest::mouseClick(items->SpeedButton4, Qt::LeftButton);
    SetAttachmentOpener(savedOpener);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(viewed.size(), 1);
    // One view, and its file holds the same bytes as the source.
    QCOMPARE(QXReadAll(viewed.constFirst().toLocalFile()), QByteArray("%PDF instructions"));
    closeListed(items, items->button_close);
}

void tst_WorkingDay::buildOrganisation()
{
    auto *depts = open<TDeptForm>(MainForm->N26, QStringLiteral("DeptForm"));
    QVERIFY(depts);
    TTreeNode *root = depts->QXTreeView->RootNode();
    QCOMPARE(root->text(0), Company);
    // F5 on the root shows the department group box, and the new department 收费处 is added under the
    // company.
    depts->QXTreeView->setCurrentItem(root);
    QTest::keyClick(depts->QXTreeView, Qt::Key_F5);
    QVERIFY(depts->GroupBox_Dept->isVisible());
    QXTypeText(depts->QXDBEdit_DEPT_NAME, QStringLiteral("收费处"));
    QTest::keyClick(depts->QXDBEdit_DEPT_NAME, Qt::Key_F8);
    QCOMPARE(depts->Query->State(), TDataSetState::dsBrowse);
    QVERIFY(childNamed(root, QStringLiteral("收费处")));
    closeListed(depts, depts->button_close);

    // Opening the employee list asks a sort question, answered with choice 0.
    QXExpectSortChoice(env->dialogs(), 0);
    auto *employees = open<TEmployeeForm>(MainForm->N11, QStringLiteral("EmployeeForm"));
    QVERIFY(employees);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(selectPath(employees->QXTreeView, {QStringLiteral("收费处")}));
    QXExpectWindow<TEditEmployeeForm>(env->dialogs(), QStringLiteral("EditEmployeeForm"), [&](TEditEmployeeForm *e) {
        QXRetypeText(e->QXDBEdit41, QStringLiteral("00001"));
        QXRetypeText(e->QXDBEdit5, CashierName);
        QTest::keyClick(e->QXDBEdit5, Qt::Key_F8);
        // Saving in the edit window leaves the list's query out of edit state.
        QVERIFY(!employees->Query->IsEditing());
    });
    QTest::keyClick(employees->DBGrid1, Qt::Key_F5);
    QX_VERIFY_DIALOGS(*env);
    // The list of 收费处 shows exactly the one employee just added.
    QCOMPARE(shownRows(employees->Query, {"EMPLOYEE_ID", "EMPLOYEE_NAME"}), QStringList{"00001|" + CashierName});
    closeListed(employees, employees->button_close);
}

void tst_WorkingDay::addCashier()
{
    auto *users = open<TUserForm>(MainForm->USERMENU, QStringLiteral("UserForm"));
    QVERIFY(users);
    // F5 starts a new user. Saving with F8 then shows the generated password in a warning, the
    // password that logIn uses later.
    QTest::keyClick(users->DBGrid1, Qt::Key_F5);
    QXTypeText(users->QXDBEdit1, CashierId);
    QXTypeText(users->QXDBEdit2, CashierName);
    env->dialogs().expectWarning(QStringLiteral("新用户的口令是: 947 "));
    QTest::keyClick(users->QXDBEdit2, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    // Two users are listed: the enrolled administrator and the cashier.
    QCOMPARE(shownRows(users->Query, {"USE_ID", "USE_NAME"}).size(), 2);

    // Every right of the bill entry, nothing else.
    users->PageControl1->setCurrentWidget(users->SheetUserRight);
    QXClickListItem(users->QXDBListBoxUser, CashierName);
    const int group = users->QXDBComboBoxCompose->findText(QStringLiteral("收费管理"));
    QVERIFY(group >= 0);
    users->QXDBComboBoxCompose->setCurrentIndex(group);
    // setCurrentIndex does not emit activated, so it is emitted by hand to load the group's
    // programs, as a user's pick would.
    emit users->QXDBComboBoxCompose->activated(group);
    QXClickListItem(users->QXDBListBoxProgram, QStringLiteral("收费单据录入编辑"));
    // SpeedButton3 grants the chosen program, which ticks all five right boxes.
    users->SpeedButton3->click();
    for (QCheckBox *box : {users->CB1, users->CB2, users->CB3, users->CB4, users->CB5})
        QVERIFY(box->isChecked());
    // Exactly one rights row, the bill entry program, so every other menu stays refused for her.
    QCOMPARE(sql("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = ?", {CashierId}), QStringLiteral("1"));
    users->PageControl1->setCurrentWidget(users->SheetUser);
    closeListed(users, users->button_close);
}

// ---- The cashier's day ---------------------------------------------------------------------------------------------

void tst_WorkingDay::enterBills()
{
    QXExpectAllData(env->dialogs());
    // Registered expectations cover what opening the bill list asks. The list must open empty.
    auto *list = open<TPayMoneyForm>(MainForm->N13, QStringLiteral("PayMoneyForm"));
    QVERIFY(list);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(list->windowTitle(), QStringLiteral("收费单据录入编辑窗口"));
    QVERIFY(list->Query->IsEmpty());

    env->dialogs().expectDialog(QStringLiteral("SelectPayDetailForm"), [&](QDialog *d) {
        // The entry window is shown and activated, and the whole bill script runs inside this
        // handler. The handler always ends by closing the window and returning Rejected.
        auto *w = qobject_cast<TSelectPayDetailForm *>(d);
        w->show();
        QApplication::setActiveWindow(w);
        // Wrapped in a lambda because QVERIFY returns from the function it is in, and this handler
        // must return an int.
        [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
        if (QTest::currentTestFailed())
            return int(QDialog::Rejected);
        // A new bill (F3) or a new line (F5), unless a line is being entered already.
        const auto line = [&](bool newBill, const QString &code, const QString &number) {
            // F3 starts a bill and F5 a line. Neither is pressed while a line is already in insert
            // state, as after a fresh F3.
            if (w->Query->State() != TDataSetState::dsInsert)
                QTest::keyClick(w, newBill ? Qt::Key_F3 : Qt::Key_F5);
            QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
            // The picker locates the code and clicks OK, returning its result. It returns Rejected
            // if the code is not in the list.
            env->dialogs().expectDialog(QStringLiteral("SelectMoneyItemForm"), [code](QDialog *p) {
                auto *picker = qobject_cast<TSelectMoneyItemForm *>(p);
                picker->show();
                if (!picker->Query->Locate(QStringLiteral("MONEY_ITEM_ID"), {code}))
                    return int(QDialog::Rejected);
                picker->button_Ok->click();
                return picker->result();
            });
            // The code is typed first, and its button then opens the picker expected above.
            QXRetypeText(w->QXDBComboEdit_MONEY_ITEM_ID, code);
            w->QXDBComboEdit_MONEY_ITEM_ID->Button()->click();
            QX_VERIFY_DIALOGS(*env);
            QXRetypeText(w->QXEdit_DETAIL_SELL_NUMBER, number);
            QTest::keyClick(w, Qt::Key_F8);
            QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
        };
        // Types the amount received into the pay form and checks the change it computes. It
        // expects the owing question only when one is given, then saves. Afterwards the bill must
        // be checked out.
        const auto checkout = [&](const QString &received, const QString &change, const QString &question) {
            env->dialogs().expectDialog(QStringLiteral("POSPayForm"), [&](QDialog *p) {
                auto *pay = qobject_cast<TPOSPayForm *>(p);
                pay->show();
                pay->QXEdit2->setText(received);
                [&] { QCOMPARE(pay->QXEdit3->text(), change); }();
                if (!question.isEmpty())
                    env->dialogs().expectQuestion(question, true);
                pay->Button_Save->click();
                return pay->result();
            });
            w->button_Ok->click();
            QX_VERIFY_DIALOGS(*env);
            QCOMPARE(w->MasterDataSet->FieldByName(QStringLiteral("STATUS"))->AsString(), QStringLiteral("已结账"));
        };
        // An immediately called lambda, so a failed check leaves the script early yet still
        // reaches the close below.
        [&] {
            // A receipt of 40 paid with 50, handled by the cashier as the employee picker lists her.
            QTest::keyClick(w, Qt::Key_F3);
            // The employee picker returns 1 when it finds employee 00001 and 2 otherwise.
            env->dialogs().expectDialog(QStringLiteral("SelectEmployeeForm"), [](QDialog *p) {
                auto *picker = qobject_cast<TSelectEmployeeForm *>(p);
                picker->show();
                return picker->Query_Select->Locate(QStringLiteral("EMPLOYEE_ID"), {QStringLiteral("00001")}) ? 1 : 2;
            });
            w->QXDBComboEdit_BILL_EMPLOYEE_NAME->Button()->click();
            QX_VERIFY_DIALOGS(*env);
            QCOMPARE(w->QXDBComboEdit_BILL_EMPLOYEE_NAME->text(), CashierName);
            // 2 × 5 for GH01 plus 1 × 30 for XCG01 gives the 40 checked below; 50 received leaves
            // 10.00 change.
            line(false, QStringLiteral("GH01"), QStringLiteral("2"));
            line(false, QStringLiteral("XCG01"), QStringLiteral("1"));
            QCOMPARE(w->Label240->text(), QStringLiteral("收款单"));
            QCOMPARE(w->Query->RecordCount(), 2);
            QCOMPARE(w->MasterDataSet->FieldByName(QStringLiteral("BILL_SELL_SHOULD_MONEY"))->AsFloat(), 40.0);
            checkout(QStringLiteral("50"), QStringLiteral("10.00"), QString());
            // A refund of one blood test, paid back in full.
            w->CheckBox1->setChecked(true);
            // With CheckBox1 ticked the new bill is a refund. -30 received against 30 leaves 0.00.
            line(true, QStringLiteral("XCG01"), QStringLiteral("1"));
            QCOMPARE(w->Label240->text(), QStringLiteral("退款单"));
            checkout(QStringLiteral("-30"), QStringLiteral("0.00"), QString());
            // Two blood tests, 50 of 60 paid.
            w->CheckBox1->setChecked(false);
            // 2 × 30 = 60 with 50 received gives -10.00 change and the question about owing 10.
            line(true, QStringLiteral("XCG01"), QStringLiteral("2"));
            checkout(QStringLiteral("50"), QStringLiteral("-10.00"), QStringLiteral("欠款金额：10，是否欠款结账"));
            printBillWithNewTemplate(w);
        }();
        w->button_close->click();
        return int(QDialog::Rejected);
    });
    // Opens the entry window whose script is above. When the click returns, all three bills are
    // done.
    list->button_add->click();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(!QTest::currentTestFailed());

    // The list shows the three bills, their statuses, the handler carried from bill to bill, and the footers.
    QCOMPARE(shownRows(list->Query, {"BILL_TYPE", "STATUS", "NBILL_SELL_MONEY", "BILL_SELL_OWE_MONEY", "BILL_EMPLOYEE_NAME"}),
             QStringList({"收款单|已结账|40|0.00|" + CashierName, "退款单|已结账|30|0.00|" + CashierName,
                          "收款单|已结账|60|10.00|" + CashierName}));
    // The footer sums the bills as signed amounts: 40 − 30 + 60 = 70.
    QCOMPARE(GetFooterSum(list->DBGrid1, QStringLiteral("BILL_SELL_MONEY")).toDouble(), 70.0);
    settleTheDay(list);
    QVERIFY(!QTest::currentTestFailed());
    // button_close is the 日结 button on this list, so the list is closed with button_close_new.
    closeListed(list, list->button_close_new);
}

void tst_WorkingDay::printBillWithNewTemplate(TSelectPayDetailForm *w)
{
    const QString pdf = env->root() + QStringLiteral("/bill.pdf");
    // Every report printed while this service is set goes into the PDF file.
    TPdfReportPrinters printers(pdf);
    SetReportPrinterService(&printers);
    // Read before printing, to find the bill's own number in the printed text.
    const QString billId = w->MasterDataSet->FieldByName(QStringLiteral("BILL_ID"))->AsString();
    env->dialogs().expectDialog(QStringLiteral("SelectPrintTableForm"), [&](QDialog *d) {
        auto *chooser = qobject_cast<TSelectPrintTableForm *>(d);
        chooser->show();
        [&] {
            // 新增报表 opens the designer: a table of three lines, a title, the organisation, the bill number
            // from the header fields, and the item and amount of each line from the line fields.
            env->dialogs().expectDialog(QStringLiteral("CreportForm"), [&](QDialog *dd) {
                // The designer is sized and shown so that cells can be clicked into. It makes a 3
                // by 3 table of typed text and inserted header and line fields, and saves it as a
                // new template.
                auto *designer = qobject_cast<TCreportForm *>(dd);
                designer->resize(1200, 900);
                designer->show();
                [&] {
                    QXExpectNewTable(env->dialogs(), QStringLiteral("3"), QStringLiteral("3"));
                    designer->Action(QStringLiteral("tbNewTable"))->trigger();
                    designer->SetZoom(100);
                    TReportEditControl *c = designer->ReportControl1;
                    QCOMPARE(c->LineCount(), 3);
                    const auto cell = [c](int line, int column) { return c->Line(line)->Cell(column); };
                    QXTypeIntoCell(c, cell(0, 0), QStringLiteral("收款单"), cell(2, 2));
                    QXTypeIntoCell(c, cell(0, 1), QStringLiteral("<单位名称>"), cell(2, 2));
                    QXClickCell(c, cell(1, 0));
                    QXInsertField(designer->MasterFieldList, designer->MasterFieldButton, QStringLiteral("单据编号"));
                    QXClickCell(c, cell(2, 0));
                    QXInsertField(designer->DetailFieldList, designer->DetailFieldButton, QStringLiteral("收费项目"));
                    QXClickCell(c, cell(2, 1));
                    QXInsertField(designer->DetailFieldList, designer->DetailFieldButton, QStringLiteral("金额"));
                    // Saving as a new template takes choice 1, then the name dialog.
                    QXExpectChoice(env->dialogs(), 1);
                    env->dialogs().expectDialog(QStringLiteral("SavePrintTableForm"), [](QDialog *s) {
                        qobject_cast<TSavePrintTableForm *>(s)->Edit1->setText(QStringLiteral("门诊收款单"));
                        return int(QDialog::Accepted);
                    });
                    designer->Action(QStringLiteral("mnSaveAs"))->trigger();
                    // After saving, the designer is in catalogue mode with no unsaved changes.
                    QVERIFY(designer->CatalogueMode());
                    QVERIFY(!designer->Modified());
                }();
                return 0;
            });
            chooser->Button_Add->click();
            QX_VERIFY_DIALOGS(*env);
            QVERIFY(chooser->Titles().contains(QStringLiteral("门诊收款单")));
            // The new template is chosen by its title's position in the chooser's list before
            // printing.
            chooser->RadioGroup1->setCurrentRow(chooser->Titles().indexOf(QStringLiteral("门诊收款单")));
            chooser->Button_Print->click();
        }();
        return int(QDialog::Rejected);
    });
    w->Button_Print->click();
    SetReportPrinterService(nullptr);
    QX_VERIFY_DIALOGS(*env);
    const QString text = QXPdfText(pdf);
    // The title, the company name filled in for <单位名称>, the bill number, the item XCG01 and its
    // amount 60 must all appear in the PDF.
    for (const QString &expected : {QStringLiteral("收款单"), Company, billId, QStringLiteral("XCG01"), QStringLiteral("60")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
}

void tst_WorkingDay::settleTheDay(TPayMoneyForm *list)
{
    // On this list button_close is the settlement button, enabled and labelled 日结.
    QVERIFY(list->button_close->isEnabled());
    QCOMPARE(list->button_close->text(), QStringLiteral("日结"));
    // The date is compared as text, so the offered working date must read exactly 2024-03-05.
    env->dialogs().expectDialog(QStringLiteral("SelectDateForm"), [](QDialog *d) {
        auto *dialog = static_cast<TSelectDateForm *>(d);
        dialog->show();
        // The working date is offered.
        if (dialog->QXComboEdit1->text() != QLatin1String("2024-03-05"))
            return 0;
        dialog->Button_ok->click();
        return d->result();
    });
    env->dialogs().expectQuestion(QStringLiteral("日结日期:2024-03-05"), true);
    env->dialogs().expectDialog(QStringLiteral("SumDayNoteForm"), [](QDialog *d) {
        auto *note = static_cast<TSumDayNoteForm *>(d);
        note->show();
        QXTypeText(note->QXEdit1, QStringLiteral("三月五日"));
        note->Button_ok->click();
        return d->result();
    });
    QStringList sheet;
    env->dialogs().expectDialog(QStringLiteral("ShowSumPayMoneyForm"), [&](QDialog *d) {
        auto *s = static_cast<TShowSumPayMoneyForm *>(d);
        s->show();
        // Kept for the evening's checks of the settlement lists.
        settlementId = s->LabelSumRecordID->text();
        sheet << s->LabelSumDate->text() << s->EditShouldMoney->text() << s->EditPayMoney->text() << s->EditOweMoney->text()
              << s->EditSumNote->text();
        sheet += shownRows(s->QyDetail, {"MONEY_ITEM_ID", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY"});
        s->button_close->click();
        return 0;
    });
    list->button_close->click();
    QX_VERIFY_DIALOGS(*env);
    // Should 70 = 40 − 30 + 60 and paid 60 = 40 − 30 + 50, so 10.00 is owed. By item: GH01 is 2
    // for 10, and XCG01 is 1 − 1 + 2 = 2 for 30 − 30 + 60 = 60.
    QCOMPARE(sheet, QStringList({"2024-03-05", "70", "60", "10.00", "三月五日", "GH01|2|10", "XCG01|2|60"}));
    QCOMPARE(settlementId, QStringLiteral("2024030501"));
    // Every bill was checked out, so the list is empty now.
    QVERIFY(list->Query->IsEmpty());
}

// ---- Evening -------------------------------------------------------------------------------------------------------

void tst_WorkingDay::checkStatistics()
{
    // The settlement sheet list: the day's one settlement with its totals.
    QXExpectAllData(env->dialogs());
    // The sort chooser that the settlement list asks for on opening is closed with 0.
    env->dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return 0; });
    auto *sums = open<TSumPayMoneyQueryForm>(MainForm->N17, QStringLiteral("SumPayMoneyQueryForm"));
    QVERIFY(sums);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(shownRows(sums->Query, {"SUM_RECORD_ID", "SUM_DATE", "BILL_SELL_MONEY", "BILL_SELL_PAY_MONEY", "BILL_SELL_OWE_MONEY"}),
             QStringList({settlementId + "|2024-03-05|70|60|10"}));
    QCOMPARE(GetFooterSum(sums->DBGrid1, QStringLiteral("BILL_SELL_PAY_MONEY")).toDouble(), 60.0);

    // Its Excel export through the template chooser, read back.
    const QString xls = env->root() + QStringLiteral("/日结.XLS");
    // In the template chooser, the Excel button takes choice 1, then the save dialog's path, then
    // the success warning.
    env->dialogs().expectDialog(QStringLiteral("SelectPrintTableForm"), [&](QDialog *d) {
        auto *chooser = qobject_cast<TSelectPrintTableForm *>(d);
        chooser->show();
        QXExpectChoice(env->dialogs(), 1);
        QXExpectFileDialog(env->dialogs(), QStringLiteral("SaveDialog"), xls);
        env->dialogs().expectWarning(QStringLiteral("数据成功导出到"));
        chooser->Button_Excel->click();
        return 0;
    });
    sums->button_print->click();
    QX_VERIFY_DIALOGS(*env);
    bool noXlrd = false;
    const QStringList cells = ReadXlsByXlrd(xls, &noXlrd);
    // Checked only when xlrd could be used to read the file back.
    if (!noXlrd) {
        // A serial column, the grid's columns, the settlement, and the footers as the totals line.
        QCOMPARE(cells, QStringList{QStringLiteral(
                            R"([[[1, "序号"], [1, "日结编号"], [1, "日结日期"], [1, "单据金额"], [1, "已付金额"], [1, "未付金额"], )"
                            R"([1, "备注"], [1, "建档人员"], [1, "建档日期"]], [[2, 1.0], [1, "2024030501"], [1, "2024-03-05"], )"
                            R"([2, 70.0], [2, 60.0], [2, 10.0], [1, "三月五日"], [1, "李收费"], [1, "2024-03-05"]], )"
                            R"([[0, ""], [0, ""], [0, ""], [1, "70"], [1, "60"], [1, "10"], [0, ""], [0, ""], [0, ""]]])")});
    }
    closeListed(sums, sums->button_close);

    // The settled bills of 2024.
    QXExpectAllData(env->dialogs());
    // The settled bills list is grouped by year. With the one settlement it shows the single year
    // 2024 and the three bills.
    auto *settled = open<TQueryPayMoneyForm>(MainForm->N102, QStringLiteral("QueryPayMoneyForm"));
    QVERIFY(settled);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(settled->QXTreeView->topLevelItemCount(), 1);
    QCOMPARE(settled->QXTreeView->topLevelItem(0)->text(0), QStringLiteral("2024年"));
    QCOMPARE(shownRows(settled->Query, {"BILL_TYPE", "NBILL_SELL_MONEY", "BILL_SELL_OWE_MONEY"}),
             QStringList({"收款单|40|0.00", "退款单|30|0.00", "收款单|60|10.00"}));
    QCOMPARE(GetFooterSum(settled->DBGrid1, QStringLiteral("BILL_SELL_MONEY")).toDouble(), 70.0);

    // The last bill in the read-only viewer, then the first one walked to.
    settled->Query->Last();
    // The viewer opens on the last bill, 202403050003, read-only. Walking to the first bill shows
    // its two lines.
    env->dialogs().expectDialog(QStringLiteral("ShowPayDetailForm"), [](QDialog *d) {
        auto *v = static_cast<TShowPayDetailForm *>(d);
        v->show();
        [&] {
            QCOMPARE(v->windowTitle(), QStringLiteral("收费单据显示窗口"));
            QCOMPARE(v->Label240->text(), QStringLiteral("收款单"));
            QCOMPARE(v->QXDBEdit_BILL_ID->text(), QStringLiteral("202403050003"));
            QCOMPARE(shownRows(v->Query, {"MONEY_ITEM_ID", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY"}), QStringList{"XCG01|2|60"});
            QVERIFY(!v->button_edit->isVisible());
            QTest::mouseClick(v->button1_first, Qt::LeftButton);
            QCOMPARE(v->QXDBEdit_BILL_ID->text(), QStringLiteral("202403050001"));
            QCOMPARE(shownRows(v->Query, {"MONEY_ITEM_ID", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY"}),
                     QStringList({"GH01|2|10", "XCG01|1|30"}));
        }();
        v->button_close->click();
        return 0;
    });
    // SpeedButton2 opens the viewer on the current bill, the last one after Last().
    settled->SpeedButton2->click();
    QX_VERIFY_DIALOGS(*env);
    closeListed(settled, settled->button_close);

    // The per-item statistics of 2024: each item's quantity and amount over the three bills, a category alone, and
    // the blood test's lines.
    env->dialogs().expectDialog(QStringLiteral("SelectSumPayMoneyYearForm"), [](QDialog *d) {
        // Picks the year only when exactly one is listed; otherwise it returns 0 without choosing.
        auto *chooser = static_cast<TSelectSumPayMoneyYearForm *>(d);
        if (chooser->QXTreeView->topLevelItemCount() != 1)
            return 0;
        chooser->QXTreeView->setCurrentItem(chooser->QXTreeView->topLevelItem(0));
        QTest::mouseClick(chooser->Button_ok, Qt::LeftButton);
        return chooser->result();
    });
    QXExpectAllData(env->dialogs());
    auto *items = open<TQuerySellMoneyItemForm>(MainForm->N46, QStringLiteral("QuerySellMoneyItemForm"));
    QVERIFY(items);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(items->windowTitle(), QStringLiteral("已日结收费明细统计查询窗口"));
    // The statistics show each item's totals over the three bills: GH01 2 for 10 and XCG01 2 for
    // 60, footing to 70.
    QCOMPARE(items->SpeedButton2->text(), QStringLiteral("日结年份: 2024"));
    QCOMPARE(shownRows(items->Query, {"MONEY_ITEM_ID", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY"}),
             QStringList({"GH01|2|10", "XCG01|2|60"}));
    QCOMPARE(GetFooterSum(items->DBGrid1, QStringLiteral("NDETAIL_SELL_MONEY")).toDouble(), 70.0);
    TTreeNode *tests = childNamed(items->QXTreeView->RootNode(), QStringLiteral("检验"));
    QVERIFY(tests);
    // Selecting the category 检验 narrows the list to its one item.
    items->QXTreeView->setCurrentItem(tests);
    QCOMPARE(shownRows(items->Query, {"MONEY_ITEM_ID", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY"}), QStringList{"XCG01|2|60"});
    QStringList lines;
    env->dialogs().expectDialog(QStringLiteral("ShowSellMoneyItemFormForm"), [&](QDialog *d) {
        auto *viewer = static_cast<TShowSellMoneyItemFormForm *>(d);
        // The sort choice at the first listing, closed: the lines go by bill number.
        env->dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return 0; });
        // The sort choice is registered inside this handler, before show, because the viewer asks
        // for it at its first listing.
        viewer->show();
        lines << viewer->Label24->text();
        lines += shownRows(viewer->Query, {"BILL_ID", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY"});
        viewer->button_close->click();
        return d->result();
    });
    QTest::mouseClick(items->SpeedButton3, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    // One line per bill, the refund's line negative: 1 − 1 + 2 = 2 and 30 − 30 + 60 = 60, the
    // item's totals above.
    QCOMPARE(lines, QStringList({"收费项目: XCG01", "202403050001|1|30", "202403050002|-1|-30", "202403050003|2|60"}));
    closeListed(items, items->button_close);
}

void tst_WorkingDay::backupChangeRestore()
{
    backupFolder = env->root() + QStringLiteral("/backups");
    QVERIFY(QDir().mkpath(backupFolder));
    // No folder is stored yet: the folder chooser comes first.
    QXExpectFolderChooser(*env, backupFolder);
    // Declining the electronic files leaves only the database archive, so exactly one file is
    // expected in the folder.
    env->dialogs().expectQuestion(QStringLiteral("是否备份电子文件"), false);
    // The message gives the path of the archive, built from the folder, the company, a fixed text
    // and the clock's fixed date and time.
    env->dialogs().expectWarning(QStringLiteral("数据库成功备份到：") + backupFolder + QLatin1Char('/') + Company
                                 + QStringLiteral("deveror2024-03-05 09.00备份文件"));
    MainForm->N3->trigger();
    QX_VERIFY_DIALOGS(*env);
    const QStringList archives = QDir(backupFolder).entryList(QDir::Files);
    QCOMPARE(archives.size(), 1);
    archive = QDir(backupFolder).filePath(archives.first());

    // A category added after the backup.
    auto *types = open<TMoneyTypeForm>(MainForm->N14, QStringLiteral("MoneyTypeForm"));
    QVERIFY(types);
    QVERIFY(selectPath(types->QXTreeView, {}));
    QTest::keyClick(types->QXTreeView, Qt::Key_F5);
    QXTypeText(types->QXDBEdit1, QStringLiteral("临时"));
    QTest::keyClick(types->QXDBEdit1, Qt::Key_F8);
    QVERIFY(childNamed(types->QXTreeView->RootNode(), QStringLiteral("临时")));
    closeListed(types, types->button_close);

    QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), archive);
    // The restore asks for the archive through the file dialog, confirms by its full path, and
    // then asks for a restart. The next start in workingDay provides it.
    env->dialogs().expectQuestion(QStringLiteral("是否用文件：\"") + archive + QStringLiteral("\" 恢复数据库"), true);
    env->dialogs().expectWarning(QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件"));
    MainForm->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
}

void tst_WorkingDay::restoredAndOldDataDeleted()
{
    auto *types = open<TMoneyTypeForm>(MainForm->N14, QStringLiteral("MoneyTypeForm"));
    QVERIFY(types);
    TTreeNode *root = types->QXTreeView->RootNode();
    // Back to the morning's two categories, without the one added after the backup.
    QCOMPARE(root->childCount(), 2);
    QVERIFY(!childNamed(root, QStringLiteral("临时")));
    closeListed(types, types->button_close);

    // The year 2024 deleted in the old-data window.
    env->dialogs().expectDialog(QStringLiteral("DeleteDataForm"), [this](QDialog *d) {
        // The delete window works on a settlement year chosen by its own chooser. It goes on only
        // when 2024 is the one year and is current, confirms, and is then closed.
        auto *w = qobject_cast<TDeleteDataForm *>(d);
        w->show();
        w->RadioButtons->button(1)->click();
        env->dialogs().expectDialog(QStringLiteral("SelectSumPayMoneyYearForm"), [](QDialog *c) {
            auto *chooser = static_cast<TSelectSumPayMoneyYearForm *>(c);
            if (chooser->QXTreeView->topLevelItemCount() != 1 || chooser->QXTreeView->currentItem()->text(0) != QLatin1String("2024"))
                return 0;
            QTest::mouseClick(chooser->Button_ok, Qt::LeftButton);
            return chooser->result();
        });
        // The question's text has a CR LF between the year and the question.
        env->dialogs().expectQuestion(QStringLiteral("日结年份: 2024\r\n是否删除该日结年份的收费数据"), true);
        env->dialogs().expectWarning(QStringLiteral("数据成功删除"));
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
        QTest::mouseClick(w->Button_Close, Qt::LeftButton);
        return w->result();
    });
    MainForm->N6->trigger();
    QX_VERIFY_DIALOGS(*env);
    // The year's bill tables are dropped and its year row removed.
    QVERIFY(!QXTableExists(QStringLiteral("QX_2024_SELL_MASTER_TABLE")));
    QVERIFY(!QXTableExists(QStringLiteral("QX_2024_SELL_DETAIL_TABLE")));
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SUM_YEAR_TABLE"), QStringLiteral("0"));

    // The settled bills list has no year left to show; the settlement itself stays in the settlement list.
    QXExpectAllData(env->dialogs());
    // With the year gone the settled list has no year node, and its query is either inactive or
    // empty.
    auto *settled = open<TQueryPayMoneyForm>(MainForm->N102, QStringLiteral("QueryPayMoneyForm"));
    QVERIFY(settled);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(settled->QXTreeView->topLevelItemCount(), 0);
    QVERIFY(!settled->Query->Active() || settled->Query->IsEmpty());
    closeListed(settled, settled->button_close);
    QXExpectAllData(env->dialogs());
    env->dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return 0; });
    auto *sums = open<TSumPayMoneyQueryForm>(MainForm->N17, QStringLiteral("SumPayMoneyQueryForm"));
    QVERIFY(sums);
    QX_VERIFY_DIALOGS(*env);
    // The settlement record itself outlives the deleted year, still showing 70.
    QCOMPARE(shownRows(sums->Query, {"SUM_RECORD_ID", "BILL_SELL_MONEY"}), QStringList{settlementId + "|70"});
    closeListed(sums, sums->button_close);
}

QTEST_MAIN(tst_WorkingDay)
#include "tst_WorkingDay.moc"
