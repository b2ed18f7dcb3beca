// The main window and the program block: opening windows through the window manager, the Window menu,
// refusals, the exit guard, charge/pay wording, single instance across processes, login or enrolment.
#include "DMUnit.h"
#include "DecimalFormUnit.h"
#include "HelpFormUnit.h"
#include "LogonFormUnit.h"
#include "MainCommandUnit.h"
#include "MainFormUnit.h"
#include "QXConfigUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormMessageUnit.h"
#include "QXFun.h"
#include "QXInstallUnit.h"
#include "QXMainUnit.h"
#include "QXMainWindowFixture.h"
#include "QXNewFun.h"
#include "QXPasswordUnit.h"
#include "QXProgramUnit.h"
#include "QXTestSupport.h"
#include "ReportPrinterUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTranslator>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <iostream>

namespace {

/// A listed window as the framework will make them: it frees itself when closed and posts its notices.
class TTestChild : public QWidget
{
public:
    // The object name is the key the factory is registered under. WA_DeleteOnClose frees the
    // window on close, which later checks see through QPointer and ChildCount.
    explicit TTestChild(QWidget *owner) : QWidget(owner, Qt::Window)
    {
        setObjectName(QStringLiteral("DeptForm"));
        setAttribute(Qt::WA_DeleteOnClose);
        resize(300, 200);
    }

protected:
    // The posted Close notice makes the window manager drop the window from its list and from the
    // Window menu. Because the notice is posted, tests wait for it with QTRY.
    void closeEvent(QCloseEvent *event) override
    {
        PostFormMessage(TQXFormMessage::Close, this);
        QWidget::closeEvent(event);
    }
    // Minimising posts Hide and any other state change posts Show; IsChildVisible follows these
    // notices, not the widget itself.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            PostFormMessage(isMinimized() ? TQXFormMessage::Hide : TQXFormMessage::Show, this);
        QWidget::changeEvent(event);
    }
};

/// The message service of a second start: writes each box to stdout and answers it.
class TPrintingDialogs : public TQXDialogService
{
public:
    // The parent test reads this stdout line and compares the whole text. Questions are answered
    // No and every other box Ok, so a second start goes no further on its own.
    QMessageBox::StandardButton messageBox(const TQXBoxRequest &request) override
    {
        std::cout << "box: " << request.text.toStdString() << std::endl;
        return request.kind == TQXBoxKind::Question ? QMessageBox::No : QMessageBox::Ok;
    }
    // Every dialog is rejected, so a second start can never log in.
    int execDialog(QDialog *) override { return QDialog::Rejected; }
};

// No password is stored. The name is the id followed by 名, and the user is always stored as
// active.
void addUser(const QString &id, bool administrator)
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, ?, ?, '有效')",
                    {id, id + QStringLiteral("名"), administrator ? QStringLiteral("是") : QStringLiteral("否")}));
}

// Grants only the browse right for one group and program pair; no editing rights are given.
void grantBrowse(const QString &id, int group, int program)
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES (?, ?, ?, '是')",
                    {id, group, program}));
}

} // namespace

// Most tests build the data module and main window through makeMainForm. The program-block tests
// run RunQXProgram instead, and the single-instance tests start this same binary again as a second
// process.
class tst_MainFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowOpensOnceAndIsListed();
    void refusals_data();
    void refusals();
    void hiddenCommandsOpenTheirDialogs();
    void helpShowsInsideTheProgram_data();
    void helpShowsInsideTheProgram();
    void qtDialogsSpeakChinese();
    void numberingOptionsForAdministrator();
    void passwordChangeOpensForEveryUser();
    void chargeAndPayWording_data();
    void chargeAndPayWording();
    void secondProcessSaysAlreadyRunning();
    void programBlockChoosesLoginOrEnrolment_data();
    void secondProgramOnTheSameDataSaysItIsInUse();
    void runningProgramHoldsItsFolderForItsWholeLife();
    void programBlockChoosesLoginOrEnrolment();
    void programBlockRunsTheMainWindowAfterLogin();
    void decimalsWindowAfterLogin();
    void failingAdministratorCountEndsWithErrorBox();
    void missingAliasEndsBeforeTheMainWindow();

private:
    /// The data module and main window on the fixture, as the program block makes them.
    void makeMainForm();
    /// In the running program: opens the decimals window from its menu entry, sees it listed, closes it.
    void openAndCloseDecimals(bool &done);

    // Made in init and destroyed last in cleanup, after the main window and data module.
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
    // How many DeptForm windows the factory made; a second request must bring the window forward
    // without raising this count.
    int made = 0;
};

void tst_MainFormUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    made = 0;
    // Each call makes, shows and counts a TTestChild owned by the given widget. Tests reach it
    // through menu entries and the desk caption, never directly.
    SetChildFormFactory(QStringLiteral("DeptForm"), [this](QWidget *owner) {
        auto *w = new TTestChild(owner);
        w->show();
        ++made;
        return w;
    });
}

void tst_MainFormUnit::cleanup()
{
    // The factory is removed first because it captures this test object. The main window goes
    // before the data module, and the global DM is cleared before the module it points to is
    // destroyed.
    SetChildFormFactory(QStringLiteral("DeptForm"), {});
    form.reset();
    DM = nullptr;
    dm.reset();
    // Collected before the environment goes, so a failure cannot leave the screen dialogs in force.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void tst_MainFormUnit::makeMainForm()
{
    dm = std::make_unique<TDM>();
    // The global must point at the module before DataModuleCreate runs and before the main window
    // is built.
    DM = dm.get();
    dm->DataModuleCreate();
    form = std::make_unique<TMainForm>();
    QVERIFY(IsQXDatabaseOpen());
    QVERIFY(!form->Terminated);
    // No start-up backup question in these tests.
    QVERIFY(WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
    // 是 selects the charge wording; chargeAndPayWording changes it and rebuilds the window.
    QVERIFY(WriteSysId(QStringLiteral("收费管理"), QStringLiteral("是")));
}

void tst_MainFormUnit::windowOpensOnceAndIsListed()
{
    makeMainForm();
    addUser(QStringLiteral("A01"), false);
    // Group 2, program 4 is the department entry that the desk caption opens.
    grantBrowse(QStringLiteral("A01"), 2, 4);
    CurrentUserID = QStringLiteral("A01");
    form->show();
    // While no window is open, the Window menu's caption is a single blank.
    QCOMPARE(form->N7->menuAction()->text(), QStringLiteral(" "));

    // Opened from the desk caption, through the menu entry's command.
    QTest::mouseDClick(form->Label2, Qt::LeftButton);
    QCOMPARE(made, 1);
    QCOMPARE(form->QXMain->ChildNames(), QStringList{QStringLiteral("DeptForm")});
    QCOMPARE(form->N7->menuAction()->text(), QStringLiteral("打开的窗口"));
    QVERIFY(form->N7->menuAction()->isVisible());
    QCOMPARE(form->N7->actions().size(), 1);
    QCOMPARE(form->N7->actions().first()->text(), QStringLiteral("单位部门资料录入编辑"));
    auto *child = form->findChild<QWidget *>(QStringLiteral("DeptForm"));
    QVERIFY(child && child->isVisible());

    // A second request brings the open window forward instead of making another.
    child->showMinimized();
    // QTRY because the Hide notice is posted and handled later.
    QTRY_VERIFY(!form->QXMain->IsChildVisible(QStringLiteral("DeptForm")));
    // N26 asks for the same window as the desk caption.
    form->N26->trigger();
    QCOMPARE(made, 1);
    QVERIFY(!child->isMinimized());
    child->showMinimized();
    form->N7->actions().first()->trigger(); // the Window menu's item does the same
    QCOMPARE(made, 1);
    QVERIFY(!child->isMinimized());

    // The main window stays while the window is open, even minimised.
    child->showMinimized();
    // Exit is refused while any child is registered, even a minimised one, and the window stays
    // visible.
    env->dialogs().expectWarning(QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    QX_VERIFY_DIALOGS(*env);

    child->close();
    // The Close notice is posted, so the count drops only once events run. Then the Window menu
    // hides and exit is allowed.
    QTRY_COMPARE(form->QXMain->ChildCount(), 0);
    QVERIFY(!form->N7->menuAction()->isVisible());
    QVERIFY(form->close());
}

void tst_MainFormUnit::refusals_data()
{
    // The entry is either the object name of a tool button or that of a menu entry. The test looks
    // for a tool button first.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("windowOpen");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<QString>("text");

    const QString closeOthers = QStringLiteral("请先关闭其它的窗口");
    QTest::newRow("no browse right") << "N14" << false << false << false << "您没有在程序\"收费类别资料录入编辑\"中的权限";
    QTest::newRow("no browse right, tool button") << "ToolButton2" << false << false << false << "您没有在程序\"收费单据录入编辑\"中的权限";
    QTest::newRow("users, not administrator") << "USERMENU" << false << false << false << "您没有在程序\"用户管理\"中的权限";
    QTest::newRow("backup without right") << "ToolButton9" << false << false << false << "您没有在程序\"数据备份\"中的权限";
    QTest::newRow("restore, not administrator") << "N54" << false << false << false << "只有系统管理员才能有恢复数据库的权限";
    QTest::newRow("old data, not administrator") << "N6" << false << false << false << "只有系统管理员才能有批量删除数据的权限";
    QTest::newRow("old data, window open") << "N6" << false << true << false << closeOthers;
    QTest::newRow("repair, not administrator") << "N15" << false << false << false << "您没有在程序\"数据修复\"中的权限";
    QTest::newRow("repair, window open") << "N15" << true << true << false << closeOthers;
    // A non-administrator with a window open gets the administrator refusal, so that check comes
    // before the open-window check.
    QTest::newRow("numbering, not administrator first") << "N19" << false << true << false << "只有系统管理员才能有设置修改编号方式的权限";
    QTest::newRow("numbering, window open") << "N19" << true << true << false << closeOthers;
    // Another window is open only when MaintenanceOpen is set, and its refusal still wins.
    QTest::newRow("maintenance window open") << "N26" << true << false << true << "当数据备份与恢复窗口打开时,不能打开其它的窗口";
}

void tst_MainFormUnit::refusals()
{
    QFETCH(QString, entry);
    QFETCH(bool, administrator);
    QFETCH(bool, windowOpen);
    QFETCH(bool, maintenance);
    QFETCH(QString, text);
    makeMainForm();
    addUser(QStringLiteral("U1"), administrator);
    // Administrators get browse rights for group 2 programs 1 to 5 and for group 1 program 4, so
    // their refusals come from open windows or maintenance, not from rights.
    if (administrator)
        for (int program = 1; program <= 5; ++program)
            grantBrowse(QStringLiteral("U1"), 2, program);
    if (administrator)
        grantBrowse(QStringLiteral("U1"), 1, 4);
    CurrentUserID = QStringLiteral("U1");
    IsAdministrator = administrator;
    form->show();
    // A plain local widget registered as a child makes ChildCount 1. It is unregistered with
    // CloseFormMessage at the end, before it goes out of scope.
    QWidget other;
    if (windowOpen)
        form->QXMain->RegisterChild(QStringLiteral("OtherForm"), &other, nullptr, QStringLiteral("其它"));
    form->QXMain->MaintenanceOpen = maintenance;

    env->dialogs().expectWarning(text);
    if (auto *button = form->findChild<QToolButton *>(entry))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        form->MenuEntry(entry)->trigger();
    QX_VERIFY_DIALOGS(*env);
    // No refused request may reach the DeptForm factory.
    QCOMPARE(made, 0);
    QCOMPARE(form->QXMain->ChildCount(), windowOpen ? 1 : 0);
    form->QXMain->CloseFormMessage(&other);
}

void tst_MainFormUnit::hiddenCommandsOpenTheirDialogs()
{
    makeMainForm();
    form->show();
    // 设置输入法: the chosen name is kept and stored.
    QString offered;
    // Adds one name to the box and selects it, so the stored and current names must both equal
    // that added entry.
    env->dialogs().expectDialog(QStringLiteral("SelectImesForm"), [&](QDialog *d) {
        auto *box = d->findChild<QComboBox *>(QStringLiteral("QXComboBox1"));
        box->addItem(QStringLiteral("fcitx"));
        box->setCurrentIndex(box->count() - 1);
        offered = box->currentText();
        return int(QDialog::Accepted);
    });
    form->MenuEntry(QStringLiteral("N35"))->trigger();
    QCOMPARE(CurrentImeName, offered);
    QCOMPARE(ReadRegString(QStringLiteral("QXCheageImes")), offered);
    // 设置窗口图像: the choice dialog with its own captions; clearing hides the picture.
    QString captions;
    // Records the dialog's title and both radio captions, then picks the second button, which
    // clears the picture.
    env->dialogs().expectDialog(QStringLiteral("SelectReportForm"), [&](QDialog *d) {
        auto *second = d->findChild<QRadioButton *>(QStringLiteral("RadioButton2"));
        captions = d->windowTitle() + QLatin1Char('/') + d->findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->text()
                   + QLatin1Char('/') + second->text();
        second->setChecked(true);
        return int(QDialog::Accepted);
    });
    form->MenuEntry(QStringLiteral("N5"))->trigger();
    QCOMPARE(captions, QStringLiteral("操作选择窗口/设置新的窗口背景图像/清除窗口背景图像"));
    QVERIFY(!form->Image1->isVisible());
    QX_VERIFY_DIALOGS(*env);
}

void tst_MainFormUnit::helpShowsInsideTheProgram_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    // No page beside the program (as on a machine where it went missing): the copy inside the program.
    QTest::newRow("built in") << QString() << QStringLiteral("启晓收费管理系统 帮助") << QStringLiteral("F8 保存");
    // A page an installation put beside the program is shown instead.
    QTest::newRow("beside the program") << QStringLiteral("<html><head><title>本单位帮助</title></head><body><p>请致电总务科</p></body></html>")
                                        << QStringLiteral("本单位帮助") << QStringLiteral("请致电总务科");
}

void tst_MainFormUnit::helpShowsInsideTheProgram()
{
    QFETCH(QString, page);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    // HelpFileName is a global; the guard puts the old value back however the test ends.
    const QString before = HelpFileName;
    const auto restore = qScopeGuard([before] { HelpFileName = before; });
    makeMainForm();
    // The file under the environment root is written only for the row that has a page, so the
    // built-in row points at a missing file.
    HelpFileName = env->root() + QStringLiteral("/qxcharge-help.html");
    if (!page.isEmpty()) {
        QFile file(HelpFileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(page.toUtf8());
    }
    form->show();
    // The main window must be active for the F1 key below to reach it.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QString title;
    QString text;
    env->dialogs().expectDialog(QStringLiteral("HelpForm"), [&](QDialog *d) {
        auto *help = qobject_cast<THelpForm *>(d);
        help->show();
        title = help->windowTitle();
        text = help->HelpBrowser->toPlainText();
        // F1 over the help opens no second one.
        QTest::keyClick(help->HelpBrowser, Qt::Key_F1);
        QTest::mouseClick(help->button_close, Qt::LeftButton);
        // The help window closed by its own button reports its result to the dialog service.
        return help->result();
    });
    QTest::keyClick(form.get(), Qt::Key_F1);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(title, caption);
    QVERIFY2(text.contains(shown), qPrintable(text));
}

void tst_MainFormUnit::qtDialogsSpeakChinese()
{
    // Qt's own texts come from the system's Qt translations (qt6-translations-l10n), loaded at start.
    const auto unload = qScopeGuard([] {
        for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    });
    QVERIFY(LoadQtChineseTranslation());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));

    // A report printed to PDF asks for its file in Chinese, in the documents folder, under the report's title.
    QString folder;
    QString name;
    QStringList buttons;
    env->dialogs().expectDialog(QStringLiteral("PdfFileDialog"), [&](QDialog *d) {
        auto *f = qobject_cast<QFileDialog *>(d);
        // The non-native dialog has the widgets named fileNameEdit and buttonBox, and showing it
        // fills them.
        f->setOption(QFileDialog::DontUseNativeDialog);
        f->show();
        folder = f->directory().absolutePath();
        name = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        for (QPushButton *b : f->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->findChildren<QPushButton *>())
            buttons << b->text();
        return int(QDialog::Rejected);
    });
    QPrinter printer;
    // Rejecting the file dialog makes AskReportPdfFile return false.
    QVERIFY(!AskReportPdfFile(printer, nullptr, QStringLiteral("收费项目/资料报表")));
    QX_VERIFY_DIALOGS(*env);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The expected folder is the documents location when that is an existing directory, and the
    // home folder otherwise.
    QCOMPARE(folder, QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).absolutePath());
    // The slash in the report title becomes an underscore and .pdf is added, so "收费项目/资料报表"
    // becomes "收费项目_资料报表.pdf".
    QCOMPARE(name, QStringLiteral("收费项目_资料报表.pdf"));
    // The button box lays out its buttons by platform, so only the set of captions is compared.
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("保存(&S)"), QStringLiteral("取消")}));
}

void tst_MainFormUnit::numberingOptionsForAdministrator()
{
    makeMainForm();
    IsAdministrator = true;
    form->show();
    bool shownStored = false;
    // The dialog opens through the dialog service, and the handler presses its own OK button.
    env->dialogs().expectDialog(QStringLiteral("SetAutoIDForm"), [&](QDialog *d) {
        // The stored switch 不自动数据备份 = 是 shows as an unticked 系统自动备份数据.
        shownStored = !d->findChild<QCheckBox *>(QStringLiteral("CheckBox3"))->isChecked();
        d->findChild<QPushButton *>(QStringLiteral("Button_ok"))->click();
        return d->result();
    });
    form->N19->trigger();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(shownStored);
    QTRY_VERIFY(!form->findChild<QDialog *>(QStringLiteral("SetAutoIDForm"))); // freed afterwards
}

void tst_MainFormUnit::passwordChangeOpensForEveryUser()
{
    makeMainForm();
    addUser(QStringLiteral("U1"), false); // no rights at all
    CurrentUserID = QStringLiteral("U1");
    IsAdministrator = false;
    form->show();
    // The password change window opens even for a user with no rights at all.
    form->CHANGEPASSWORDMENU->trigger();
    QCOMPARE(form->QXMain->ChildNames(), QStringList{QStringLiteral("PasswordChangeForm")});
    QPointer<QWidget> window = form->findChild<QWidget *>(QStringLiteral("PasswordChangeForm"));
    QVERIFY(window && window->isVisible());
    QCOMPARE(form->N7->actions().first()->text(), QStringLiteral("用户口令修改"));
    // A second request brings it forward instead of making another.
    form->CHANGEPASSWORDMENU->trigger();
    QCOMPARE(form->findChildren<QWidget *>(QStringLiteral("PasswordChangeForm")).size(), 1);
    window->findChild<QPushButton *>(QStringLiteral("Button_Close"))->click();
    QTRY_COMPARE(form->QXMain->ChildCount(), 0);
    // The window frees itself after closing, which clears the QPointer.
    QTRY_VERIFY(window.isNull());
}

void tst_MainFormUnit::chargeAndPayWording_data()
{
    QTest::addColumn<QString>("switchValue");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("billEntry");
    QTest::addColumn<QString>("settledItems");
    QTest::newRow("charge") << "是" << "收费管理" << "收费单据录入编辑" << "已日结收费明细统计查询";
    // A switch of 否 gives the pay wording, and so does a missing row, as the next line shows.
    QTest::newRow("pay") << "否" << "付费管理" << "付费单据录入编辑" << "已日结付费明细统计查询";
    QTest::newRow("no switch") << "" << "付费管理" << "付费单据录入编辑" << "已日结付费明细统计查询";
}

void tst_MainFormUnit::chargeAndPayWording()
{
    QFETCH(QString, switchValue);
    QFETCH(QString, group);
    QFETCH(QString, billEntry);
    QFETCH(QString, settledItems);
    makeMainForm();
    if (switchValue.isEmpty())
        QVERIFY(ExecSql(QXDatabaseName, "DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '收费管理'"));
    else
        QVERIFY(WriteSysId(QStringLiteral("收费管理"), switchValue));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('G001', '启晓公司')"));
    // The window is rebuilt because its wording, title and status text are set when it is built,
    // from the switch and company row just stored.
    delete form.release();
    form = std::make_unique<TMainForm>();
    form->show();
    // The title is the stored company name followed by a fixed suffix.
    QCOMPARE(form->windowTitle(), QStringLiteral("启晓公司zeroradu"));
    QCOMPARE(form->N23->title(), group);
    QCOMPARE(form->N13->text(), billEntry);
    QCOMPARE(form->ToolButton2->toolTip(), billEntry);
    QCOMPARE(form->Label27->text(), billEntry);
    QCOMPARE(form->N46->text(), settledItems);
    QCOMPARE(form->Label45->text(), settledItems);
    QCOMPARE(form->N14->text(), QStringLiteral("收费类别资料录入编辑"));
    // The status panel shows StatusDateText, and the clock timer runs from the start.
    QCOMPARE(form->StatusPanel1->text(), TMainForm::StatusDateText());
    QVERIFY(form->Timer->isActive());
}

void tst_MainFormUnit::secondProcessSaysAlreadyRunning()
{
    makeMainForm();
    form->show();
    form->showMinimized();
    // Counts the raise requests the first instance gets from the second.
    QSignalSpy raised(form->QXMain, &TQXMain::RaiseRequested);

    QProcess second;
    // Runs this same binary with --second-start, which main sends to RunQXCharge with the printing
    // dialog service.
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-start")});
    QVERIFY(second.waitForStarted());
    // The first instance must answer the raise request while the second waits.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
    const QString out = QString::fromUtf8(second.readAllStandardOutput());

    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(out.trimmed(), QStringLiteral("box: 程序已经运行"));
    // One raise request arrives, and it restores the minimised main window.
    QTRY_COMPARE(raised.count(), 1);
    QVERIFY(!form->isMinimized());
}

void tst_MainFormUnit::secondProgramOnTheSameDataSaysItIsInUse()
{
    makeMainForm();
    // Another settings file naming the same data directory: the one-instance check does not see the first program.
    const QString otherConfig = env->root() + QStringLiteral("/other-config");
    QVERIFY(QDir().mkpath(otherConfig));
    QVERIFY(QFile::copy(QXSettingsFilePath(), otherConfig + QStringLiteral("/qxcharge.ini")));

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The second start reads its settings from the copied folder, so it sees the same data
    // directory but a different instance key.
    environment.insert(QStringLiteral("QXCHARGE_CONFIG_DIR"), otherConfig);
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-start")});
    QVERIFY(second.waitForStarted());
    QVERIFY(second.waitForFinished(20000));
    // One box says why, and the program ends.
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(),
             QStringLiteral("box: 数据目录正被其它程序使用：") + QDir::cleanPath(env->dataDir()));
    // The first program goes on with its data.
    QVERIFY(IsQXDatabaseOpen());
    QVERIFY(WriteSysId(QStringLiteral("测试"), QStringLiteral("是")));
}

void tst_MainFormUnit::runningProgramHoldsItsFolderForItsWholeLife()
{
    // Another process tries the lock of the folder that holds the data, without waiting: 0 when it got it.
    const QString folder = DataDirectoryLockFolder(env->dataDir());
    // flock with --nonblock exits 0 when it gets the exclusive lock and 1 when another process
    // holds it. -1 stands for a timeout or a crash.
    const auto othersTry = [&folder] {
        QProcess other;
        other.start(QStringLiteral("flock"), {QStringLiteral("--nonblock"), QStringLiteral("--exclusive"), folder,
                                              QStringLiteral("true")});
        return other.waitForFinished(20000) && other.exitStatus() == QProcess::NormalExit ? other.exitCode() : -1;
    };
    // Before the program starts, nothing holds the folder.
    QCOMPARE(othersTry(), 0);
    // The start's own holders (settling a restore, sweeping) have come and gone: the program still holds it.
    makeMainForm();
    // Once the main window is made, the lock stays held, also across a database write.
    QCOMPARE(othersTry(), 1);
    QVERIFY(WriteSysId(QStringLiteral("测试"), QStringLiteral("是")));
    QCOMPARE(othersTry(), 1);
    // The program ends: the lock goes with it.
    form.reset();
    DM = nullptr;
    dm.reset();
    QCOMPARE(othersTry(), 0);
}

void tst_MainFormUnit::programBlockChoosesLoginOrEnrolment_data()
{
    QTest::addColumn<QString>("users");
    QTest::addColumn<QString>("dialog");
    // Enrolment is offered when there is no user at all, or when no user is an administrator; the
    // login form appears only once an administrator exists.
    QTest::newRow("no users") << "" << "EnrolForm";
    QTest::newRow("users but no administrator") << "U" << "EnrolForm";
    QTest::newRow("an administrator") << "A" << "LogonForm";
}

void tst_MainFormUnit::programBlockChoosesLoginOrEnrolment()
{
    QFETCH(QString, users);
    QFETCH(QString, dialog);
    if (!users.isEmpty()) {
        // The user is stored with its own open and close, because RunQXProgram opens the database
        // itself.
        OpenQXDatabase(env->dataDir());
        addUser(QStringLiteral("U1"), users == QStringLiteral("A"));
        CloseQXDatabase();
    }
    bool mainFormMade = false;
    env->dialogs().expectDialog(dialog, [&](QDialog *) {
        // The main window already exists, still hidden, when the enrolment or login dialog runs.
        mainFormMade = MainForm && !MainForm->isVisible();
        return QDialog::Rejected; // cancelled: the program ends without the main window
    });
    QElapsedTimer clock;
    clock.start();
    TQXProgramOptions options;
    // 300 ms of splash, checked against the measured time below.
    options.splashInterval = 300;
    QCOMPARE(RunQXProgram(options), 0);
    QVERIFY(clock.elapsed() >= 300); // the splash stays its time even when start-up is quicker
    QVERIFY(mainFormMade);
    // After RunQXProgram returns, the globals MainForm and DM are both cleared.
    QVERIFY(!MainForm);
    QVERIFY(!DM);
}

void tst_MainFormUnit::programBlockRunsTheMainWindowAfterLogin()
{
    OpenQXDatabase(env->dataDir());
    addUser(QStringLiteral("A1"), true);
    CloseQXDatabase();
    bool shown = false;
    env->dialogs().expectDialog(QStringLiteral("LogonForm"), [&](QDialog *) {
        // Runs once the message loop has started.
        QTimer::singleShot(0, [&] {
            shown = MainForm && MainForm->isVisible();
            if (MainForm)
                MainForm->close();
        });
        return QDialog::Accepted;
    });
    // The backup question comes because the backup switch is not stored here. The dialogs after it
    // are expected in this order: a yes answer, a warning, the folder chooser cancelled, and a
    // final warning.
    env->dialogs().expectQuestion(QStringLiteral("是否备份数据"), true);
    // No backup folder is stored yet: the folder chooser is offered, and cancelled here.
    env->dialogs().expectWarning(QStringLiteral("必须选择数据备份保存位置"));
    env->dialogs().expectDialog(QStringLiteral("DirOpenForm"), [](QDialog *) { return int(QDialog::Rejected); });
    env->dialogs().expectWarning(QStringLiteral("没有指定保存备份文件的位置,不能备份数据"));
    TQXProgramOptions options;
    // No splash wait.
    options.splashInterval = 0;
    QCOMPARE(RunQXProgram(options), 0);
    QVERIFY(shown);
}

void tst_MainFormUnit::decimalsWindowAfterLogin()
{
    OpenQXDatabase(env->dataDir());
    // An administrator whose id holds an apostrophe, with a hashed password. Group 2 program 3
    // gives browse alone, and the stored switch stops the backup question.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) VALUES (?, '管理员', ?, '是', '有效')",
                    {QStringLiteral("A'1"), HashPassword(QStringLiteral("pw"))}));
    grantBrowse(QStringLiteral("A'1"), 2, 3);
    QVERIFY(WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
    CloseQXDatabase();

    // The first callback fills and submits the login form; the second runs inside the running
    // program. The test requires true back.
    const bool ran = QXRunProgram(
        env->dialogs(), QStringLiteral("LogonForm"),
        [](QDialog *d) {
            auto *logon = static_cast<TLogonForm *>(d);
            logon->UserIDBox->setEditText(QStringLiteral("管理员"));
            logon->PasswordEdit->setText(QStringLiteral("pw"));
            logon->ButtonOK->click();
        },
        [this] {
            // A failing check inside openAndCloseDecimals returns early and leaves done false, so
            // this QVERIFY reports it here.
            bool done = false;
            openAndCloseDecimals(done);
            QVERIFY(done);
        });
    QVERIFY(ran);
}

void tst_MainFormUnit::openAndCloseDecimals(bool &done)
{
    QVERIFY(MainForm && MainForm->isVisible());
    QCOMPARE(CurrentUserID, QStringLiteral("A'1"));
    QVERIFY(IsAdministrator);
    QMenu *windows = MainForm->N7;
    // The Window menu is empty right after login.
    QVERIFY(windows->actions().isEmpty());

    MainForm->MenuEntry(QStringLiteral("N27"))->trigger();
    QPointer<TDecimalForm> decimals = MainForm->findChild<TDecimalForm *>(QStringLiteral("DecimalForm"));
    QVERIFY(decimals);
    QVERIFY(decimals->isVisible());
    // The decimals window shows the two stored records of its query.
    QCOMPARE(decimals->Query->RecordCount(), 2);
    QVERIFY(!decimals->button_edit->isEnabled()); // the browse right alone gives no editing
    QCOMPARE(MainForm->QXMain->ChildNames(), QStringList{QStringLiteral("DecimalForm")});
    QVERIFY(windows->menuAction()->isVisible());
    QCOMPARE(windows->menuAction()->text(), QStringLiteral("打开的窗口"));
    QCOMPARE(windows->actions().size(), 1);
    QCOMPARE(windows->actions().first()->text(), QStringLiteral("金额小数位数及进位方式设置"));

    // Its Window-menu entry brings the same window forward.
    decimals->showMinimized();
    QTRY_VERIFY(!MainForm->QXMain->IsChildVisible(QStringLiteral("DecimalForm")));
    // Its Window menu entry restores the minimised window and makes no second one.
    windows->actions().first()->trigger();
    QVERIFY(!decimals->isMinimized());
    QCOMPARE(MainForm->findChildren<TDecimalForm *>().size(), 1);

    // Closed with its own button: the window goes and the Window menu is empty again.
    QTest::mouseClick(decimals->button_close, Qt::LeftButton);
    // The window is freed after its close button, so both the pointer and the count are waited
    // for.
    QTRY_VERIFY(decimals.isNull());
    QTRY_COMPARE(MainForm->QXMain->ChildCount(), 0);
    QCOMPARE(windows->actions().size(), 0);
    QVERIFY(!windows->menuAction()->isVisible());
    done = true;
}

void tst_MainFormUnit::failingAdministratorCountEndsWithErrorBox()
{
    OpenQXDatabase(env->dataDir());
    // Without the user table, counting administrators fails; the error box names the table, and
    // the program exits with 1.
    QVERIFY(ExecSql(QXDatabaseName, "DROP TABLE SYS_USER_TABLE"));
    CloseQXDatabase();
    env->dialogs().expectError(QStringLiteral("SYS_USER_TABLE"));
    TQXProgramOptions options;
    options.splashInterval = 0;
    QCOMPARE(RunQXProgram(options), 1);
}

void tst_MainFormUnit::missingAliasEndsBeforeTheMainWindow()
{
    // With the connection alias removed, the program warns and exits with 1 before any main window
    // is made.
    RemoveAlias(QXAliasName);
    env->dialogs().expectWarning(QStringLiteral("1.没有找到软件设置的数据库连接参数"));
    TQXProgramOptions options;
    options.splashInterval = 0;
    QCOMPARE(RunQXProgram(options), 1);
    QVERIFY(!MainForm);
}

int main(int argc, char **argv)
{
    // A second start installs the printing service before RunQXCharge, and the object lives for
    // the whole run. Passing 1 as argc keeps the flag from reaching the program.
    if (argc > 1 && qstrcmp(argv[1], "--second-start") == 0) {
        TPrintingDialogs dialogs;
        SetQXDialogService(&dialogs);
        return RunQXCharge(1, argv);
    }
    // Without the flag the binary runs as a normal Qt test.
    QApplication app(argc, argv);
    tst_MainFormUnit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainFormUnit.moc"
