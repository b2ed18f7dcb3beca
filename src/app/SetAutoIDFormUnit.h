// The numbering options: automatic numbers, money display, automatic backup, checkout and date order,
// stored as switches of SYS_ID_TABLE and mirrored into the process-wide settings.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

/// The switches as the window shows and stores them (ticked boxes, not stored values).
struct TAutoIDOptions
{
    bool mustPayInFull = true;       // CheckBox5 实收金额
    bool accountingFormat = true;    // CheckBox4 非财务格式 (inverse)
    bool printAfterCheckout = false; // CheckBox6 打印收费单据
    bool autoBillNumber = true;      // CheckBox1 收费单据
    bool filterItems = false;        // CheckBox7 筛选收费项目
    bool autoEmployeeNumber = false; // CheckBox2 员工编号
    bool dateAscending = false;      // CheckBox10 日期升序排序
    bool autoBackup = true;          // CheckBox3 不自动数据备份 (inverse)
    int numberPeriod = 0;            // RadioGroup1 自动编号方式: 0 daily, 1 monthly, 2 yearly
};

/// The switches as stored (the mirrors of the process settings are not consulted).
TAutoIDOptions ReadAutoIDOptions();
/// Stores every switch in one transaction, then sets the process-wide mirrors. On a failure nothing is
/// written, the mirrors stay, "参数保存过程发生错误" shows and false comes back.
bool WriteAutoIDOptions(const TAutoIDOptions &options);

class TSetAutoIDForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSetAutoIDForm(QWidget *parent = nullptr);

    /// Set by the first-run enrolment: the window keeps its design defaults.
    bool FirstRun = false;

    QCheckBox *CheckBox5 = nullptr, *CheckBox4 = nullptr, *CheckBox6 = nullptr, *CheckBox1 = nullptr,
              *CheckBox7 = nullptr, *CheckBox2 = nullptr, *CheckBox10 = nullptr, *CheckBox3 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *RadioDaily = nullptr, *RadioMonthly = nullptr, *RadioYearly = nullptr;
    QPushButton *Button_ok = nullptr;

    /// Shows the stored switches unless FirstRun is set.
    void FormShow();
    /// Stores every switch and closes.
    void Button_okClick();

    TAutoIDOptions Options() const;
    void SetOptions(const TAutoIDOptions &options);

public slots:
    /// Esc and the window's close do what OK does.
    void reject() override;

private:
    void createComponents();
    bool m_closing = false;
};
