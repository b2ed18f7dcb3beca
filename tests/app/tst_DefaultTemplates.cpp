// The templates that ship with the program: each of the nine that enrolment catalogues prints its window's
// data, reached from the main window, to a PDF that reads back with the expected texts and totals; and
// installing again keeps a template the user changed, and anything under its name that is no regular file.
#include "../bills/SettlementTestSupport.h"
#include "EnrolFormUnit.h"
#include "QXConfigUnit.h"
#include "QXInstallUnit.h"
#include "QXPrintWindowWalk.h"
#include "QXTestSupport.h"
#include "ReportPrinterUnit.h"
#include "SelectPrintTableFormUnit.h"

#include "QXDiskUnit.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString User = QStringLiteral("A01");
const QString Company = QStringLiteral("城东医院");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

/// The printed rows of a PDF read with its layout, each with its runs of blanks made one blank.
QStringList rows(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString row = line.simplified();
        if (!row.isEmpty())
            out << row;
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(TQXPrintWindow)

class tst_DefaultTemplates : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printsFromItsWindow_data();
    void printsFromItsWindow();
    void installingAgainKeepsChangedTemplates();
    void earlierShippedVersionIsReplaced();
    void onlyARegularFileIsReadOrReplaced_data();
    void onlyARegularFileIsReadOrReplaced();

private:
    /// The next chooser must list exactly `title`; it prints that template into `pdf` and closes.
    void expectPrint(const QString &title, const QString &pdf);
    TQXMainWindowFixture fixture;
};

void tst_DefaultTemplates::init()
{
    QVERIFY(fixture.init());
}

void tst_DefaultTemplates::cleanup()
{
    SetReportPrinterService(nullptr);
    if (!fixture.env)
        return;
    const QStringList failures = fixture.finish<TPayMoneyForm, TMoneyItemForm, TSumPayMoneyQueryForm, TQueryPayMoneyForm,
                                                TQuerySellMoneyItemForm, TEmployeeForm>();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_DefaultTemplates::expectPrint(const QString &title, const QString &pdf)
{
    fixture.env->dialogs().expectDialog(QStringLiteral("SelectPrintTableForm"), [this, title, pdf](QDialog *d) {
        auto *chooser = qobject_cast<TSelectPrintTableForm *>(d);
        chooser->show();
        if (chooser->Titles() != QStringList{title})
            return int(QDialog::Rejected);
        TPdfReportPrinters printers(pdf);
        SetReportPrinterService(&printers);
        chooser->RadioGroup1->setCurrentRow(0);
        chooser->Button_Print->click();
        SetReportPrinterService(nullptr);
        QTest::keyClick(chooser, Qt::Key_F12);
        return chooser->result();
    });
}

void tst_DefaultTemplates::printsFromItsWindow_data()
{
    QTest::addColumn<TQXPrintWindow>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");
    // Bill Z: two lines (A002 1 x 10, A001 2 x 2.5), total 15.
    QTest::newRow("bill") << TQXPrintWindow::BillEntry << "收费单"
                          << QStringList{Company, "收款单", "单据编号: 000000000003 单据日期: 2008-06-12 经办人员: 李四",
                                         "序号 项目 单位 数量 单价 金额 备注", "1 A002 次 1 10.00 10.00 行", "2 A001 次 2 2.50 5.00 行",
                                         "本页小计 15.00", "合计 15.00", "合计金额(大写) 壹拾伍元整", "备注: 备注", "第 1/1 页"};
    // The open bills: only Z (X and Y are settled). A zero total prints 0, a zero page sum nothing.
    QTest::newRow("open-bill list") << TQXPrintWindow::BillList << "收费单资料"
                                    << QStringList{Company, "费用单据",
                                                   "序号 状态 单据类别 单据编号 单据日期 经办人员 单据金额 已付金额 未付金额 备注",
                                                   "1 未结账 收款单 000000000003 2008-06-12 李四 15.00 0.00 15.00 备注",
                                                   "本页小计 15.00 15.00", "合计 15.00 0 15.00", "第 1/1 页"};
    // X (35, due 34, paid 34) and the refund Y (-10).
    QTest::newRow("settled-bill list") << TQXPrintWindow::SettledBillList << "收费单资料"
                                       << QStringList{Company, "已日结费用单据",
                                                      "序号 单据类别 单据编号 单据日期 经办人员 单据金额 已付金额 未付金额 备注",
                                                      "1 收款单 000000000001 2008-06-12 35.00 34.00 0.00 备注",
                                                      "2 退款单 000000000002 2008-06-12 -10.00 -10.00 0.00 备注",
                                                      "本页小计 25.00 24.00", "合计 25.00 24.00 0", "第 1/1 页"};
    QTest::newRow("settlement list") << TQXPrintWindow::SettlementList << "收费日结报表"
                                     << QStringList{Company, "费用日结报表",
                                                    "序号 日结编号 日结日期 单据金额 已付金额 未付金额 备注 建档人员",
                                                    "1 2009010501 2008-06-13 25.00 24.00 0.00 第一次 张三", "本页小计 25.00 24.00",
                                                    "合计 25.00 24.00 0", "第 1/1 页"};
    // The settled lines by item: A001 2 for 5 (due 4, cost 3), A002 3 - 1 = 2 for 20 (cost 8).
    QTest::newRow("settlement sheet") << TQXPrintWindow::SettlementSheet << "收费日结单"
                                      << QStringList{Company, "费用日结单", "日结编号: 2009010501 日结日期: 2008-06-13 建档人员: 张三",
                                                     "序号 项目 数量 金额 成本金额 利润金额", "1 A001 2 5.00 3.00 1.00",
                                                     "2 A002 2 20.00 8.00 12.00", "本页小计 25.00 11.00 13.00",
                                                     "合计 25.00 11.00 13.00", "合计金额(大写) 贰拾伍元整",
                                                     "单据金额: 24.00 已付金额: 24.00 未付金额: 0.00", "第 1/1 页"};
    QTest::newRow("per-item statistics") << TQXPrintWindow::ItemTotals << "收费明细统计报表"
                                         << QStringList{Company, "费用明细统计报表", "序号 项目 数量 金额 成本金额 利润金额",
                                                        "1 A001 2 5.00 3.00 1.00", "2 A002 2 20.00 8.00 12.00",
                                                        "本页小计 25.00 11.00 13.00", "合计 25.00 11.00 13.00", "第 1/1 页"};
    // The viewer opens on the first item, A001: its one settled line.
    QTest::newRow("item line viewer") << TQXPrintWindow::ItemLineViewer << "收费明细报表"
                                      << QStringList{Company, "费用明细报表", "序号 单据编号 单据日期 项目 单位 数量 单价 金额 备注",
                                                     "1 000000000001 2008-06-12 A001 次 2 2.50 5.00 行", "本页小计 2 5.00", "合计 2 5.00",
                                                     "第 1/1 页"};
    // No money column to add up: the items only.
    QTest::newRow("item list") << TQXPrintWindow::ItemList << "收费项目报表"
                               << QStringList{Company, "费用项目资料", "序号 项目 单位 价格 备注", "1 A001 次 2.50", "2 A002 次 10.00",
                                              "第 1/1 页"};
    QTest::newRow("employee list") << TQXPrintWindow::EmployeeList << "员工资料"
                                   << QStringList{Company, "员工资料",
                                                  "序号 员工编号 员工姓名 性别 出生日期 身份证号 文化水平 技术职称 工作职务 任职日期 联系电话 "
                                                  "养老保险 医疗保险",
                                                  "1 00001 王五 男 200.00 100.00", "2 00002 李四 女 100.00 50.00",
                                                  "本页小计 300.00 150.00", "合计 300.00 150.00", "第 1/1 页"};
}

void tst_DefaultTemplates::printsFromItsWindow()
{
    QFETCH(TQXPrintWindow, window);
    QFETCH(QString, title);
    QFETCH(QStringList, expected);
    QVERIFY(fixture.makeMainForm(User));
    QVERIFY(QXGrantPrintWindowRights(User));
    // The catalogue as enrolment writes it in charge mode; the files came with the data directory.
    QVERIFY(WriteEnrolPrintCatalogue(true));
    CompanyName = Company;
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) "
                                    "VALUES ('G001', ?, 'G002', 1)",
                    {Company}));
    for (const auto &[id, name, sex, pension, health] :
         {std::tuple("00001", "王五", "男", 200, 100), std::tuple("00002", "李四", "女", 100, 50)})
        QVERIFY(ExecSql(QXDatabaseName,
                        "INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_TEXT_FIELD1, "
                        "EMPLOYEE_NUMBER_FIELD1, EMPLOYEE_NUMBER_FIELD2) VALUES (?, 'G001', ?, ?, ?, ?, ?)",
                        {QStringLiteral("24010100") + id, id, name, sex, pension, health}));
    for (const auto &[id, name, price] : {std::tuple("A001", "甲", 2.5), std::tuple("A002", "乙", 10.0)})
        QVERIFY(ExecSql(QXDatabaseName,
                        "INSERT INTO QX_MONEY_ITEM_TABLE (MONEY_ITEM_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, MONEY_ITEM_NAME, "
                        "MONEY_ITEM_UNIT, MONEY_ITEM_COST_PRICE, MONEY_ITEM_SELL_PRICE) VALUES (?, '001', ?, ?, '次', 1, ?)",
                        {QStringLiteral("R") + id, id, name, price}));
    // X and Y settled into 2008; the open bill Z gets a second line and a handler.
    QVERIFY(QXSettlementTest::settleXYInto2008([] {
        return QXSettlementTest::insertLine(QStringLiteral("BZ"), 2, QStringLiteral("A001"), QStringLiteral("甲"),
                                            {1.5, 2, 2.5, 5, 0, 5})
               && ExecSql(QXDatabaseName, "UPDATE QX_SELL_MASTER_TABLE SET BILL_SELL_MONEY = 15, BILL_SELL_SHOULD_MONEY = 15, "
                                          "BILL_EMPLOYEE_NAME = '李四' WHERE BILL_RECORD_ID = 'BZ'");
    }));

    const QString pdf = fixture.env->root() + QStringLiteral("/print.pdf");
    QVERIFY(QXWalkToPrintWindow(fixture, window, [&](const TQXPrintStop &stop) {
        expectPrint(title, pdf);
        stop.print();
    }));
    QX_VERIFY_DIALOGS(*fixture.env);
    const QStringList printed = rows(QXPdfText(pdf, true));
    QVERIFY2(!printed.isEmpty(), "nothing was printed");
    // Each expected row is printed, in this order.
    int at = 0;
    for (const QString &row : expected) {
        int found = at;
        while (found < printed.size() && !printed.at(found).contains(row))
            ++found;
        QVERIFY2(found < printed.size(), qPrintable(QStringLiteral("\"%1\" not printed after row %2 of:\n%3").arg(row).arg(at).arg(printed.join('\n'))));
        at = found + 1;
    }
}

void tst_DefaultTemplates::installingAgainKeepsChangedTemplates()
{
    // The data directory the installer made holds every shipped template, byte for byte.
    const TShippedTemplates shipped = ShippedTemplates();
    QCOMPARE(shipped.Files.keys(), QStringList({"200700000001", "200700000002", "200700000003", "200700000004", "200700000005",
                                                "200700000007", "200700000008", "200700000009", "200700000010"}));
    const QDir data(fixture.env->dataDir());
    for (auto it = shipped.Files.cbegin(); it != shipped.Files.cend(); ++it)
        QCOMPARE(QXReadFile(data.filePath(it.key())), it.value());
    // The user changes the bill in the designer and loses the item list.
    const QByteArray changed = shipped.Files.value("200700000008") + QByteArray("changed");
    QVERIFY(writeFile(data.filePath("200700000008"), changed));
    QVERIFY(QFile::remove(data.filePath("200700000005")));

    // The start command installs again (the alias is set): the missing file comes back, the changed one stays.
    QProcess install;
    install.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qxinstall"), {QStringLiteral("--if-missing")});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    QCOMPARE(QXReadFile(data.filePath("200700000008")), changed);
    QCOMPARE(QXReadFile(data.filePath("200700000005")), shipped.Files.value("200700000005"));

    // So does enrolment, which writes the rows that name them.
    QVERIFY(QFile::remove(data.filePath("200700000010")));
    OpenQXDatabase(fixture.env->dataDir());
    QVERIFY(WriteEnrolPrintCatalogue(false));
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), 9.0);
    QCOMPARE(QXReadFile(data.filePath("200700000008")), changed);
    QCOMPARE(QXReadFile(data.filePath("200700000010")), shipped.Files.value("200700000010"));
}

void tst_DefaultTemplates::earlierShippedVersionIsReplaced()
{
    const QDir data(fixture.env->dataDir());
    TShippedTemplates shipped;
    shipped.Files.insert("200700000008", "new layout");
    shipped.Files.insert("200700000005", "new list");
    shipped.Files.insert("../escape", "never written");
    // 200700000008 holds what an earlier release shipped; 200700000005 was changed by its user.
    QVERIFY(writeFile(data.filePath("200700000008"), "old layout"));
    QVERIFY(writeFile(data.filePath("200700000005"), "user's list"));
    // Another name of the old file keeps it: the new one takes the name, nothing is written into the old.
    const QString otherName = QDir(fixture.env->root()).filePath("old-layout");
    QCOMPARE(::link(QFile::encodeName(data.filePath("200700000008")).constData(), QFile::encodeName(otherName).constData()), 0);
    shipped.Earlier["200700000008"].insert(QCryptographicHash::hash("old layout", QCryptographicHash::Sha256).toHex());
    shipped.Earlier["200700000005"].insert(QCryptographicHash::hash("old list", QCryptographicHash::Sha256).toHex());
    QString error;
    QVERIFY2(InstallShippedTemplates(data.path(), &error, shipped), qPrintable(error));
    QCOMPARE(QXReadFile(data.filePath("200700000008")), QByteArray("new layout"));
    QCOMPARE(QXReadFile(otherName), QByteArray("old layout"));
    QCOMPARE(QXReadFile(data.filePath("200700000005")), QByteArray("user's list"));
    QCOMPARE(data.entryList({".qx-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    QVERIFY(!QFile::exists(QDir(fixture.env->root()).filePath("escape")));
    // A folder that cannot take the file is reported.
    QVERIFY(!InstallShippedTemplates(data.filePath("missing/folder"), &error, shipped));
    QVERIFY2(error.contains(QStringLiteral("不能写入报表模版文件")), qPrintable(error));
}

void tst_DefaultTemplates::onlyARegularFileIsReadOrReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to an earlier shipped version") << "link";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("folder") << "folder";
}

void tst_DefaultTemplates::onlyARegularFileIsReadOrReplaced()
{
    QFETCH(QString, kind);
    const QDir data(fixture.env->dataDir());
    TShippedTemplates shipped;
    shipped.Files.insert("200700000008", "new layout");
    shipped.Earlier["200700000008"].insert(QCryptographicHash::hash("old layout", QCryptographicHash::Sha256).toHex());
    const QString path = data.filePath("200700000008");
    const QString outside = QDir(fixture.env->root()).filePath("outside");
    QVERIFY(QFile::remove(path));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("link")) {
        QVERIFY(writeFile(outside, "old layout"));
        QVERIFY(QFile::link(outside, path));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(outside, path));
    } else {
        QVERIFY(QDir().mkpath(path));
    }
    const TEntryKind before = EntryKind(path);
    // A writer that turns up for a reader waiting on the FIFO ends the wait, so that a blocked install fails
    // the test instead of hanging it.
    std::atomic<bool> done{false};
    std::atomic<bool> unblocked{false};
    std::thread writer([&] {
        const QDeadlineTimer deadline(3000);
        while (kind == QLatin1String("fifo") && !done && !deadline.hasExpired()) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                unblocked = true;
                ::close(fd);
                return;
            }
            QThread::msleep(20);
        }
    });
    QString error;
    const bool installed = InstallShippedTemplates(data.path(), &error, shipped);
    done = true;
    writer.join();
    QVERIFY2(installed, qPrintable(error));
    QVERIFY(!unblocked);
    QCOMPARE(EntryKind(path), before);
    if (kind == QLatin1String("link"))
        QCOMPARE(QXReadFile(outside), QByteArray("old layout"));
    if (kind == QLatin1String("dangling"))
        QCOMPARE(EntryKind(outside), TEntryKind::ekNone);
    QCOMPARE(data.entryList({".qx-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

QTEST_MAIN(tst_DefaultTemplates)
#include "tst_DefaultTemplates.moc"
