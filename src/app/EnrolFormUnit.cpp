// The first-run enrolment.
#include "EnrolFormUnit.h"

#include "AppInputUnit.h"
#include "QXNewFun.h"
#include "QXClockUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXInstallUnit.h"
#include "QXPasswordUnit.h"
#include "SetAutoIDFormUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The yes-word written as the SysId value for charge mode. The SQL below spells the same word out
// as a literal.
const QString Yes = QStringLiteral("是");

// The seven names that differ between charge mode and pay mode. writeChargeModeRows writes them
// into the program tables, and applyChargeMode copies them into the process settings.
struct TProgramNames
{
    QString group;
    QString billEntry;
    QString daySum;
    QString settledBill;
    QString settledItem;
    QString typeTerm;
    QString itemTerm;
};

TProgramNames modeNames(bool chargeMode)
{
    // Both branches list the names in the same field order: group, bill entry, day sum, settled
    // bill, settled item, type term, item term.
    if (chargeMode)
        return {QStringLiteral("收费管理"), QStringLiteral("收费单据录入编辑"), QStringLiteral("收费日结资料统计查询"),
                QStringLiteral("已日结收费单据统计查询"), QStringLiteral("已日结收费明细统计查询"), QStringLiteral("收费类别"),
                QStringLiteral("收费项目")};
    return {QStringLiteral("付费管理"), QStringLiteral("付费单据录入编辑"), QStringLiteral("付费日结资料统计查询"),
            QStringLiteral("已日结付费单据统计查询"), QStringLiteral("已日结付费明细统计查询"), QStringLiteral("付费类别"),
            QStringLiteral("付费项目")};
}

/// Thrown by a failing write of the enrolment: its message is shown and everything is rolled back.
struct TEnrolFailure
{
    QString message;
};

// Turns a failed ExecSql into TEnrolFailure, so Button_OkClick's handler rolls back and shows the
// given message.
void mustExec(const QString &sql, const QVariantList &args, const QString &failure)
{
    if (!ExecSql(QXDatabaseName, sql, args))
        throw TEnrolFailure{failure};
}

} // namespace

const QList<TPrintCatalogueRow> &EnrolPrintCatalogue()
{
    // A static local, built once on first use. Each row carries both a charge caption and a pay
    // caption; WriteEnrolPrintCatalogue picks one by mode.
    static const QList<TPrintCatalogueRow> rows = {
        {QStringLiteral("200700000007"), QStringLiteral("PayMoneyForm"), QStringLiteral("收费单资料"), QStringLiteral("付费单资料"), QStringLiteral("M")},
        {QStringLiteral("200700000008"), QStringLiteral("SelectPayDetailForm"), QStringLiteral("收费单"), QStringLiteral("付费单"), QStringLiteral("MD")},
        {QStringLiteral("200700000009"), QStringLiteral("ShowSellMoneyItemFormForm"), QStringLiteral("收费明细报表"), QStringLiteral("付费明细报表"), QStringLiteral("M")},
        {QStringLiteral("200700000001"), QStringLiteral("QuerySellMoneyItemForm"), QStringLiteral("收费明细统计报表"), QStringLiteral("付费明细统计报表"), QStringLiteral("M")},
        {QStringLiteral("200700000002"), QStringLiteral("QueryPayMoneyForm"), QStringLiteral("收费单资料"), QStringLiteral("付费单资料"), QStringLiteral("M")},
        {QStringLiteral("200700000003"), QStringLiteral("SumPayMoneyQueryForm"), QStringLiteral("收费日结报表"), QStringLiteral("付费日结报表"), QStringLiteral("M")},
        {QStringLiteral("200700000004"), QStringLiteral("ShowSumPayMoneyForm"), QStringLiteral("收费日结单"), QStringLiteral("付费日结单"), QStringLiteral("MD")},
        {QStringLiteral("200700000005"), QStringLiteral("MoneyItemForm"), QStringLiteral("收费项目报表"), QStringLiteral("付费项目报表"), QStringLiteral("M")},
        {QStringLiteral("200700000010"), QStringLiteral("EmployeeFormMaster"), QStringLiteral("员工资料"), QStringLiteral("员工资料"), QStringLiteral("M")},
    };
    return rows;
}

namespace {

/// The rows of a charge mode, inside the caller's transaction; false when one could not be written.
bool writeChargeModeRows(bool chargeMode)
{
    const TProgramNames n = modeNames(chargeMode);
    // The mode flag is written first. If that write fails, the function returns before any name is
    // changed.
    if (!WriteSysId(QStringLiteral("收费管理"), chargeMode ? Yes : QStringLiteral("否")))
        return false;
    // Both ways: enrolling in charge mode after an earlier pay mode must bring the charge names back,
    // or the rights of the bill windows would be looked up under names that no longer exist.
    bool ok = ExecSql(QXDatabaseName, QStringLiteral("UPDATE SYS_COMPOSE_TABLE SET COMPOSE_NAME = ? WHERE COMPOSE_ID = 1"), {n.group});
    const QStringList programs = {n.billEntry, n.daySum, n.settledBill, n.settledItem};
    // Programs 1 to 4 of compose 1 take the four names in list order; for example, i = 0 gives
    // PROGRAM_ID 1 the bill-entry name. Once ok is false, the && skips every later statement.
    for (int i = 0; i < programs.size(); ++i)
        ok = ok && ExecSql(QXDatabaseName, QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = ? WHERE COMPOSE_ID = 1 AND PROGRAM_ID = ?"),
                           {programs.at(i), i + 1});
    // The type and item terms go through UpdateProgramName. The chain still stops at the first
    // false.
    ok = ok && UpdateProgramName(n.typeTerm, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("资料录入编辑"));
    ok = ok && UpdateProgramName(n.itemTerm, QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("资料录入编辑"));
    return ok;
}

/// The process settings of a charge mode, set once its rows are committed.
void applyChargeMode(bool chargeMode)
{
    const TProgramNames n = modeNames(chargeMode);
    // Only process globals change here; nothing is written to the database.
    ChargeMode = chargeMode;
    ChargeGroupName = n.group;
    BillEntryProgramName = n.billEntry;
    DaySumQueryProgramName = n.daySum;
    SettledBillQueryProgramName = n.settledBill;
    SettledItemQueryProgramName = n.settledItem;
    MoneyTypeTitle = n.typeTerm;
    MoneyItemTitle = n.itemTerm;
}

/// The process settings the numbering options mirror, kept so that a failed enrolment can put them back.
struct TOptionMirrors
{
    // Each default initialiser reads the current global, so declaring a TOptionMirrors takes a
    // snapshot of all six settings.
    bool accountingFormat = MoneyAccountingFormat;
    bool mustPayInFull = MustPayInFull;
    bool printAfterCheckout = PrintBillAfterCheckout;
    bool filterItems = FilterItemsOnEntry;
    int numberPeriod = BillNumberPeriod;
    bool dateDescending = DateDescending;
    // Writes the snapshot back. Only the enrolment's failure handlers call it.
    void restore() const
    {
        MoneyAccountingFormat = accountingFormat;
        MustPayInFull = mustPayInFull;
        PrintBillAfterCheckout = printAfterCheckout;
        FilterItemsOnEntry = filterItems;
        BillNumberPeriod = numberPeriod;
        DateDescending = dateDescending;
    }
};

} // namespace

bool WriteChargeMode(bool chargeMode)
{
    try {
        TQXTransaction transaction;
        // If the rows fail, the function returns before commit, so they are never committed.
        if (!writeChargeModeRows(chargeMode))
            return false;
        transaction.commit();
    } catch (const std::exception &) {
        return false;
    }
    applyChargeMode(chargeMode);
    return true;
}

TEnrolForm::TEnrolForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EnrolForm"));
    setWindowTitle(QStringLiteral("注册窗口"));
    // With only these hints, the dialog has a title bar, a system menu and a close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    createComponents();
}

void TEnrolForm::createComponents()
{
    // Panel2 is a 119-pixel strip down the left side. Every field starts at x 126, to its right.
    setFixedSize(487, 248);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 0, 119, 248);
    Panel2->setStyleSheet(QStringLiteral("QFrame#Panel2 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2060a0, stop:1 #80c0f0); }"));

    // One filter serves every edit. It is parented to the dialog, so it lives as long as the
    // dialog does.
    auto *enter = new TEnterMovesFocus(this);
    QWidget *previous = nullptr;
    // Row, column (0 left, 1 right, 2 the whole width), label, edit.
    auto field = [&](const QString &name, const QString &label, int maxBytes, bool upper, bool password, int row, int column) {
        // Column 1 starts at x 306; columns 0 and 2 start at 126. Each row is 26 pixels lower, so
        // row 5 sits at top 138.
        const int left = column == 1 ? 306 : 126;
        const int top = 8 + row * 26;
        auto *l = new QLabel(label, this);
        l->setObjectName(QStringLiteral("Label_") + name);
        l->setGeometry(left, top, 56, 22);
        auto *edit = new TQXEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(maxBytes);
        edit->setUpperCase(upper);
        if (password)
            edit->setEchoMode(QLineEdit::Password);
        UseProcessInputColours(edit);
        // Full-width edits are 296 wide: 126 + 58 + 296 = 480, inside the 487-pixel dialog.
        // Half-width edits end at 300, before a right-column label at 306.
        edit->setGeometry(left + 58, top, column == 2 ? 296 : 116, 22);
        edit->installEventFilter(enter);
        // Each edit is chained after the one before it, so the tab order follows the order of the
        // calls below.
        if (previous)
            setTabOrder(previous, edit);
        previous = edit;
        return edit;
    };
    // The call order sets both the tab order and the Enter order: name, postcode, fax, phone,
    // address, user id, user name, password, confirmation.
    QXEdit1 = field(QStringLiteral("QXEdit1"), QStringLiteral("单位名称"), 40, false, false, 0, 2);
    QXEdit6 = field(QStringLiteral("QXEdit6"), QStringLiteral("邮编"), 6, true, false, 1, 0);
    QXEdit7 = field(QStringLiteral("QXEdit7"), QStringLiteral("传真"), 20, false, false, 1, 1);
    QXEdit8 = field(QStringLiteral("QXEdit8"), QStringLiteral("电话"), 40, false, false, 2, 2);
    QXEdit9 = field(QStringLiteral("QXEdit9"), QStringLiteral("单位地址"), 40, false, false, 3, 2);
    QXEdit4 = field(QStringLiteral("QXEdit4"), QStringLiteral("用户编号"), 6, true, false, 4, 0);
    QXEdit5 = field(QStringLiteral("QXEdit5"), QStringLiteral("用户姓名"), 20, false, false, 4, 1);
    QXEdit2 = field(QStringLiteral("QXEdit2"), QStringLiteral("口令"), 10, false, true, 5, 0);
    QXEdit3 = field(QStringLiteral("QXEdit3"), QStringLiteral("口令确认"), 10, false, true, 5, 1);

    // The input-method list lies outside the visible area and is never shown: its text stays empty.
    auto *imeLabel = new QLabel(QStringLiteral("输入法"), this);
    imeLabel->setObjectName(QStringLiteral("Label_QXComboBox1"));
    // These coordinates lie beyond the dialog's 487×248 size.
    imeLabel->setGeometry(600, 300, 40, 22);
    imeLabel->setVisible(false);
    QXComboBox1 = new TQXComboBox(this);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    QXComboBox1->setEditable(false);
    QXComboBox1->setGeometry(640, 300, 100, 22);
    QXComboBox1->setVisible(false);
    UseProcessInputColours(QXComboBox1);

    Label11 = new QLabel(QStringLiteral("自己输入:单位名称、 用户编号、用户姓名、口令等！"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setGeometry(126, 166, 354, 22);
    Label11->setStyleSheet(QStringLiteral("color: red;"));

    Button_Ok = new QPushButton(QStringLiteral("确认F3"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Ok->setGeometry(200, 206, 80, 28);
    // With auto-default off, no button becomes the dialog's default, so Enter in an edit cannot
    // press OK or Close.
    Button_Ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭F4"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(330, 206, 80, 28);
    Button_Close->setAutoDefault(false);
    // Here previous is the confirmation edit, so Tab goes from the last field to OK, then to
    // Close.
    setTabOrder(previous, Button_Ok);
    setTabOrder(Button_Ok, Button_Close);
    connect(Button_Ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_OkClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });
}

void TEnrolForm::FormShow()
{
    QXEdit1->setFocus();
}

void TEnrolForm::keyPressEvent(QKeyEvent *event)
{
    // F3 and F4 match the button captions. click() goes through the same guarded handlers as a
    // mouse click.
    if (event->key() == Qt::Key_F3) {
        Button_Ok->click();
        return;
    }
    if (event->key() == Qt::Key_F4) {
        Button_Close->click();
        return;
    }
    // Every other key gets the dialog's usual handling; Esc, for example, rejects it.
    QDialog::keyPressEvent(event);
}

void TEnrolForm::Button_CloseClick()
{
    reject();
}

void TEnrolForm::Button_OkClick()
{
    // Every value is trimmed, the password included, so leading and trailing spaces never become
    // part of it.
    const QString companyName = QXEdit1->text().trimmed();
    const QString postcode = QXEdit6->text().trimmed();
    const QString fax = QXEdit7->text().trimmed();
    const QString phone = QXEdit8->text().trimmed();
    const QString address = QXEdit9->text().trimmed();
    const QString userId = QXEdit4->text().trimmed();
    const QString userName = QXEdit5->text().trimmed();
    const QString password = QXEdit2->text().trimmed();
    const QString confirmation = QXEdit3->text().trimmed();

    // The references point at the trimmed locals. The first empty entry in list order is reported:
    // with both name and phone empty, only the name is reported. Postcode and fax are optional.
    const struct
    {
        const QString &value;
        TQXEdit *edit;
        const char *message;
    } required[] = {
        {companyName, QXEdit1, "必须输入企业名称"}, {phone, QXEdit8, "必须输入电话"},
        {address, QXEdit9, "必须输入地址"},         {userId, QXEdit4, "必须输入用户编号"},
        {userName, QXEdit5, "必须输入用户姓名"},    {password, QXEdit2, "必须输入用户口令"},
        {confirmation, QXEdit3, "必须确认用户口令"},
    };
    for (const auto &r : required) {
        if (r.value.isEmpty()) {
            WarningBox(QString::fromUtf8(r.message));
            r.edit->setFocus();
            return;
        }
    }
    // The check runs only after every required field is filled. The focus goes back to the
    // password, not to the confirmation.
    if (password != confirmation) {
        WarningBox(QStringLiteral("口令确认错误"));
        QXEdit2->setFocus();
        return;
    }

    // Every write of the enrolment belongs together: a failure leaves the database as it was, and the
    // process settings too (they follow the rows only after the commit).
    const TOptionMirrors mirrors;
    // Replaced inside the try before any use. It reaches applyChargeMode only after a commit.
    bool chargeMode = true;
    // The transaction opens outside the try, so both catch handlers can roll it back.
    TQXTransaction transaction;
    try {
        // The optional fields go through SqlTextValue. The value order matches the placeholders of
        // both the UPDATE and the INSERT.
        const QVariantList company = {companyName, SqlTextValue(postcode), SqlTextValue(fax), SqlTextValue(phone),
                                      SqlTextValue(address), userName, DateToText(TQXClock::today())};
        // Company G001 is updated when present and inserted otherwise. Both paths set PRIOR_ID
        // 'G002' and ORDER_ID 1.
        if (GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")) > 0)
            mustExec(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = 'G002', ORDER_ID = 1, COMPANY_NAME = ?, COMPANY_POSTCODE = ?, "
                                    "COMPANY_FAX = ?, COMPANY_PHONE = ?, COMPANY_ADDRESS = ?, CREATE_NAME = ?, CREATE_DATE = ? "
                                    "WHERE COMPANY_ID = 'G001'"),
                     company, QStringLiteral("企业名称注册错误"));
        else
            mustExec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (ORDER_ID, PRIOR_ID, COMPANY_ID, COMPANY_NAME, COMPANY_POSTCODE, "
                                    "COMPANY_FAX, COMPANY_PHONE, COMPANY_ADDRESS, CREATE_NAME, CREATE_DATE) "
                                    "VALUES (1, 'G002', 'G001', ?, ?, ?, ?, ?, ?, ?)"),
                     company, QStringLiteral("企业名称注册错误"));

        const QString userFailure = QStringLiteral("用户注册错误");
        // Deleting the id first makes enrolling an existing id replace that user instead of adding
        // a second row.
        mustExec(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = ?"), {userId}, userFailure);
        // Only the hash of the password is stored. The user name is also recorded as the creator,
        // with WorkDate as the date, whereas the company row uses today's date.
        mustExec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_PASSWORD, USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, CREATE_NAME, CREATE_DATE) "
                                "VALUES (?, ?, ?, '是', '有效', ?, ?)"),
                 {HashPassword(password), userId, userName, userName, WorkDate}, userFailure);

        // The password is not repeated here: no message shows what the user typed as a password.
        WarningBox(QStringLiteral("您的用户名称是：") + QXEdit5->text() + QStringLiteral("\n\r") + QStringLiteral("用户编号是：")
                   + QXEdit4->text());

        // Every user's rights go; the administrator gets all seven on every listed program. Without
        // them the new administrator could open none of the lists, so a failure here fails the enrolment.
        mustExec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"), {}, userFailure);
        // Pairs of compose and program: four programs of compose 1, five of compose 2 and one of
        // compose 3, ten rows in all.
        const int programs[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 1}};
        for (const auto &p : programs)
            mustExec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                                    "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (?, ?, ?, '是', '是', '是', '是', '是', '是', '是')"),
                     {userId, p[0], p[1]}, userFailure);

        // Only a result of 2 chooses pay mode; every other result counts as charge mode, both here
        // and in the catalogue call.
        const int mode = SelectOneOfTwo(1, QStringLiteral("用于收费管理"), QStringLiteral("用于付费管理"), QStringLiteral("系统设置"));
        chargeMode = mode != 2;
        // Written inside the enrolment's transaction. A failure is reported as the user
        // registration error.
        if (!writeChargeModeRows(chargeMode))
            throw TEnrolFailure{userFailure};

        // The options dialog runs modally while the transaction is open. TOptionMirrors puts back
        // the settings that the options mirror if the enrolment then fails.
        TSetAutoIDForm options;
        options.FirstRun = true;
        options.FormShow();
        QXExecDialog(&options);

        // The result is not checked here. On a failure the function shows its own warning.
        WriteEnrolPrintCatalogue(mode != 2);
        transaction.commit();
    } catch (const TEnrolFailure &failure) {
        // Rolls back every write above and puts the mirrored settings back before showing the
        // message carried by the failure.
        transaction.rollback();
        mirrors.restore();
        WarningBox(failure.message);
        return;
    } catch (const std::exception &) {
        // Any other exception gets the same rollback and restore, but with a fixed message.
        transaction.rollback();
        mirrors.restore();
        WarningBox(QStringLiteral("用户注册错误"));
        return;
    }
    // The globals change only after a successful commit. accept() then ends the dialog, so
    // RunEnrolForm returns 1.
    applyChargeMode(chargeMode);

    CompanyName = companyName;
    IsAdministrator = true;
    CurrentUserName = userName;
    CurrentUserID = userId;
    CurrentImeName = QXComboBox1->currentText();
    JustEnrolled = true;
    WriteRegString(QStringLiteral("QXCheageImes"), CurrentImeName);
    accept();
}

bool WriteEnrolPrintCatalogue(bool chargeMode)
{
    // Only the missing rows: an enrolment after the administrators were removed finds them present.
    TQXTransaction rows;
    // A row whose print id is already present is skipped. A new row takes the charge or pay
    // caption by mode.
    for (const TPrintCatalogueRow &r : EnrolPrintCatalogue()) {
        if (GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?"), {r.printId}) > 0)
            continue;
        if (!ExecSql(QXDatabaseName,
                     QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) VALUES (?, ?, ?, ?)"),
                     {r.printIndex, r.printId, chargeMode ? r.chargeName : r.payName, r.printType})) {
            // The first failed insert rolls back the rows of this call and stops.
            rows.rollback();
            WarningBox(QStringLiteral("报表建立过程发生错误"));
            return false;
        }
    }
    // Every row names a file: without it each print and preview would stop at the missing file.
    QString error;
    // The rows are committed only once their template files are installed in DatabaseDir. The
    // error text is not shown; a fixed message is shown instead.
    if (!InstallShippedTemplates(DatabaseDir, &error)) {
        rows.rollback();
        WarningBox(QStringLiteral("报表建立过程发生错误"));
        return false;
    }
    rows.commit();
    return true;
}

int RunEnrolForm()
{
    TEnrolForm form;
    form.FormShow();
    // An accepted dialog gives 1. Any other ending gives 2: Close, F4, Esc or the window's close
    // button.
    return QXExecDialog(&form) == QDialog::Accepted ? 1 : 2;
}
