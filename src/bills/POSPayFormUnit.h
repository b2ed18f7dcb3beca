// TPOSPayForm: the checkout dialog ("收费结帐窗口"). The caller fills it, shows it modally and reads only the
// result: 1 = the bill was checked out and written, 2 = cancelled, nothing written. On OK it writes the
// payment, note, collector, status '已结账' and the verification into BillDataSet's current bill.
//
// RunBillCheckCommand is 结账 of the open-bill list and of the bill entry: the checkout dialog for a bill
// that is not checked out, the status dialog for one that is (management right only).
#pragma once

#include "QXFunTypes.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class TBillPickers;
class TQXComboEdit;
class TQXEdit;
class TQXQuery;

class TPOSPayForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPOSPayForm(QWidget *owner = nullptr);
    ~TPOSPayForm() override;

    // ---- Components -----------------------------------------------------------------------------------
    /// Title panel: the caller puts the bill date in it.
    QLabel *Panel3 = nullptr;
    QLabel *Label1 = nullptr;
    /// Amount due (read-only).
    TQXEdit *QXEdit5 = nullptr;
    QLabel *Label4 = nullptr;
    /// Amount received.
    TQXEdit *QXEdit2 = nullptr;
    QLabel *Label5 = nullptr;
    /// Change (read-only, skipped by Tab).
    TQXEdit *QXEdit3 = nullptr;
    QLabel *Label8 = nullptr;
    /// Note.
    TQXEdit *QXEdit4 = nullptr;
    QLabel *Label11 = nullptr;
    /// Collector; its button opens the employee picker.
    TQXComboEdit *QXComboEdit3 = nullptr;
    QPushButton *Button_Save = nullptr;
    QPushButton *Button_Cancel = nullptr;
    /// Hidden, reached by F5 to F8.
    QPushButton *Button_Card = nullptr;
    /// Hidden and disabled.
    QPushButton *Button_Box = nullptr;

    // ---- Fields set by the caller ---------------------------------------------------------------------
    int MoneyDecimals = 2;
    QString MoneyRoundMode = QStringLiteral("四舍五入");
    QPointer<TQXQuery> BillDataSet;
    TPrintFieldsArray PrintFields;
    QString ReportDataSetName;
    QPointer<TBillPickers> EmployeePicker;
    /// Whether full payment is required; the caller's switch '实收金额'.
    bool MustPayInFull = true;
    /// The caller's print right: without it F5 to F8 print nothing, as 打印F11 does not.
    bool PrintRight = false;

    void QXEdit2Change();
    void Button_SaveClick();
    void Button_CancelClick();
    void QXComboEdit3ButtonClick();
    void Button_CardClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    bool formKeyDown(QKeyEvent *key);
    bool m_saving = false;
};

/// What 结账 needs of its window.
struct TBillCheckRequest
{
    QWidget *Owner = nullptr;
    /// The window's bill query, positioned on the bill.
    TQXQuery *Bill = nullptr;
    /// CURRENCY_RIGHT of the window's rights.
    bool ManagementRight = false;
    /// PRINT_RIGHT of the window's rights: the dialog's F5 to F8 and the print after checkout need it.
    bool PrintRight = false;
    int MoneyDecimals = 2;
    QString MoneyRoundMode = QStringLiteral("四舍五入");
    TPrintFieldsArray PrintFields;
    QString ReportDataSetName;
    TBillPickers *Pickers = nullptr;
    /// Runs after a checkout when the switch '打印收费单据' is on.
    std::function<void()> PrintBill;
};

/// 结账: checks out or changes the status of the current bill. True when something was written.
bool RunBillCheckCommand(const TBillCheckRequest &request);

/// A bill printed through the template chooser (master-detail templates, kind 2).
struct TBillPrintRequest
{
    QWidget *Owner = nullptr;
    QString Title;
    /// The catalogue key of the templates.
    QString PrintIndex;
    TPrintFieldsArray PrintFields;
    /// Copied into the print fields from entry 38 on, when given.
    TPrintFieldsArray MasterPrintFields;
    /// The master binding of the engine ("M,PayMoneyForm.Query").
    QString MasterDataSetName;
    /// The printed rows, frozen while the chooser is up.
    TQXQuery *PrintDataSet = nullptr;
    /// PRINT_RIGHT of the window's rights: without it the chooser does not open (its templates are not changed).
    bool PrintRight = false;
};
void PrintBillThroughChooser(const TBillPrintRequest &request);
