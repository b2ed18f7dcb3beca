// The numbering options.
#include "SetAutoIDFormUnit.h"

#include "QXFileUnit.h"
#include "QXDatabaseUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFun.h"
#include "QXSqlUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString yesNo(bool on)
{
    // Switches are stored as these two words, not as numbers.
    return on ? QStringLiteral("是") : QStringLiteral("否");
}

} // namespace

TAutoIDOptions ReadAutoIDOptions()
{
    TAutoIDOptions o;
    // Two switches are stored as their negatives, "不自动数据备份" and "非财务格式", so their flags are
    // inverted into the ticked-box sense.
    o.autoEmployeeNumber = ReadSysIdFlag(QStringLiteral("员工编号"));
    o.autoBillNumber = ReadSysIdFlag(QStringLiteral("收费单据"));
    o.autoBackup = !ReadSysIdFlag(QStringLiteral("不自动数据备份"));
    o.accountingFormat = !ReadSysIdFlag(QStringLiteral("非财务格式"));
    o.mustPayInFull = ReadSysIdFlag(QStringLiteral("实收金额"));
    o.printAfterCheckout = ReadSysIdFlag(QStringLiteral("打印收费单据"));
    o.filterItems = ReadSysIdFlag(QStringLiteral("筛选收费项目"));
    o.dateAscending = ReadSysIdFlag(QStringLiteral("日期升序排序"));
    bool ok = false;
    const int period = ReadSysId(QStringLiteral("自动编号方式")).trimmed().toInt(&ok);
    // A stored value that is not a whole number, or lies outside 0 to 2, shows as daily numbering;
    // " 1 " trims to 1 (monthly), "5" gives 0.
    o.numberPeriod = ok && period >= 0 && period <= 2 ? period : 0;
    return o;
}

bool WriteAutoIDOptions(const TAutoIDOptions &o)
{
    // The two inverted switches are negated back into their stored sense here, the reverse of
    // ReadAutoIDOptions.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("非财务格式"), yesNo(!o.accountingFormat)},
        {QStringLiteral("收费单据"), yesNo(o.autoBillNumber)},
        {QStringLiteral("员工编号"), yesNo(o.autoEmployeeNumber)},
        {QStringLiteral("不自动数据备份"), yesNo(!o.autoBackup)},
        {QStringLiteral("实收金额"), yesNo(o.mustPayInFull)},
        {QStringLiteral("打印收费单据"), yesNo(o.printAfterCheckout)},
        {QStringLiteral("筛选收费项目"), yesNo(o.filterItems)},
        {QStringLiteral("自动编号方式"), QString::number(o.numberPeriod)},
        {QStringLiteral("日期升序排序"), yesNo(o.dateAscending)},
    };
    try {
        TQXTransaction transaction;
        // Each row is an upsert on NAME_ID, so a switch missing from the table is inserted and an
        // existing one overwritten; this needs NAME_ID to be unique.
        for (const auto &row : rows)
            ExecSqlChecked(QXDatabaseName,
                           QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, ?) "
                                          "ON CONFLICT (NAME_ID) DO UPDATE SET AUTO_ID = excluded.AUTO_ID"),
                           {row.first, SqlTextValue(row.second)});
        transaction.commit();
    } catch (const std::exception &) {
        WarningBoxWnd(nullptr, QStringLiteral("参数保存过程发生错误"));
        return false;
    }
    // The mirrors follow the table only once it holds the new switches.
    MoneyAccountingFormat = o.accountingFormat;
    MustPayInFull = o.mustPayInFull;
    PrintBillAfterCheckout = o.printAfterCheckout;
    FilterItemsOnEntry = o.filterItems;
    BillNumberPeriod = o.numberPeriod;
    DateDescending = !o.dateAscending;
    return true;
}

TSetAutoIDForm::TSetAutoIDForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetAutoIDForm"));
    setWindowTitle(QStringLiteral("编号方式设置窗口"));
    // No close box: the only way out is OK (or Esc, which does the same).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    createComponents();
    // The struct's defaults are shown first; a FirstRun window keeps them because FormShow then
    // skips the stored values.
    SetOptions(TAutoIDOptions());
}

void TSetAutoIDForm::createComponents()
{
    setFixedSize(528, 267);
    auto *grid = new QGridLayout(this);
    // Each box goes into the two-column grid at the row and column given, so the pairs below read
    // left and right.
    auto box = [this, grid](const QString &name, const QString &caption, int row, int column) {
        auto *b = new QCheckBox(caption, this);
        b->setObjectName(name);
        grid->addWidget(b, row, column);
        return b;
    };
    CheckBox5 = box(QStringLiteral("CheckBox5"), QStringLiteral("实收金额不能小于应付金额"), 0, 0);
    CheckBox4 = box(QStringLiteral("CheckBox4"), QStringLiteral("按财务记帐格式显示金额"), 0, 1);
    CheckBox6 = box(QStringLiteral("CheckBox6"), QStringLiteral("收款结帐时打印收费单据"), 1, 0);
    CheckBox1 = box(QStringLiteral("CheckBox1"), QStringLiteral("系统自动填写收费单据编号"), 1, 1);
    CheckBox7 = box(QStringLiteral("CheckBox7"), QStringLiteral("填写收费单据时筛选收费项目"), 2, 0);
    CheckBox2 = box(QStringLiteral("CheckBox2"), QStringLiteral("系统自动填写员工编号"), 2, 1);
    CheckBox10 = box(QStringLiteral("CheckBox10"), QStringLiteral("按日期大小升序排序"), 3, 0);
    CheckBox3 = box(QStringLiteral("CheckBox3"), QStringLiteral("系统自动备份数据"), 3, 1);

    RadioGroup1 = new QGroupBox(QStringLiteral("收付款单据自动编号格式"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The three radio buttons share the group box as parent, which makes them exclusive among
    // themselves.
    auto *radios = new QGridLayout(RadioGroup1);
    RadioDaily = new QRadioButton(QStringLiteral("按日自动编号"), RadioGroup1);
    RadioDaily->setObjectName(QStringLiteral("RadioDaily"));
    RadioMonthly = new QRadioButton(QStringLiteral("按月自动编号"), RadioGroup1);
    RadioMonthly->setObjectName(QStringLiteral("RadioMonthly"));
    RadioYearly = new QRadioButton(QStringLiteral("按年自动编号"), RadioGroup1);
    RadioYearly->setObjectName(QStringLiteral("RadioYearly"));
    radios->addWidget(RadioDaily, 0, 0);
    radios->addWidget(RadioMonthly, 0, 1);
    radios->addWidget(RadioYearly, 1, 0);
    grid->addWidget(RadioGroup1, 4, 0, 1, 2);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setDefault(true);
    grid->addWidget(Button_ok, 5, 0, 1, 2, Qt::AlignCenter);
    // Errors thrown while saving are caught by QXGuard instead of leaving the slot.
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
}

TAutoIDOptions TSetAutoIDForm::Options() const
{
    TAutoIDOptions o;
    o.mustPayInFull = CheckBox5->isChecked();
    o.accountingFormat = CheckBox4->isChecked();
    o.printAfterCheckout = CheckBox6->isChecked();
    o.autoBillNumber = CheckBox1->isChecked();
    o.filterItems = CheckBox7->isChecked();
    o.autoEmployeeNumber = CheckBox2->isChecked();
    o.dateAscending = CheckBox10->isChecked();
    o.autoBackup = CheckBox3->isChecked();
    // Yearly wins over monthly; with neither ticked the period is 0, daily.
    o.numberPeriod = RadioYearly->isChecked() ? 2 : (RadioMonthly->isChecked() ? 1 : 0);
    return o;
}

void TSetAutoIDForm::SetOptions(const TAutoIDOptions &o)
{
    CheckBox5->setChecked(o.mustPayInFull);
    CheckBox4->setChecked(o.accountingFormat);
    CheckBox6->setChecked(o.printAfterCheckout);
    CheckBox1->setChecked(o.autoBillNumber);
    CheckBox7->setChecked(o.filterItems);
    CheckBox2->setChecked(o.autoEmployeeNumber);
    CheckBox10->setChecked(o.dateAscending);
    CheckBox3->setChecked(o.autoBackup);
    (o.numberPeriod == 2 ? RadioYearly : (o.numberPeriod == 1 ? RadioMonthly : RadioDaily))->setChecked(true);
}

void TSetAutoIDForm::FormShow()
{
    // Cleared on every showing so a window shown again can still close.
    m_closing = false;
    if (!FirstRun)
        SetOptions(ReadAutoIDOptions());
}

void TSetAutoIDForm::Button_okClick()
{
    // The flag stops a second save while one runs, for example Esc pressed while the error box of
    // a failed save is open.
    if (m_closing)
        return;
    m_closing = true;
    // A failed write keeps the window open with the choices as they are.
    if (!WriteAutoIDOptions(Options())) {
        // Cleared again so the user can retry after changing the boxes.
        m_closing = false;
        return;
    }
    accept();
}

void TSetAutoIDForm::reject()
{
    // Esc and closing save just as OK does, so the window can only be left by a successful save.
    QXGuard([this] { Button_okClick(); });
}
