// TSetBillIDForm: the number of a bill being copied while numbers are typed ("新单据编号输入窗口"). The caller
// sets BillType, shows it modally and reads BillID() after 1. The number must not be carried by an open
// bill of the same type. Esc presses OK.
#pragma once

#include "QXFormHelperUnit.h"

class QLabel;
class QPushButton;
class TQXEdit;

class TSetBillIDForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TSetBillIDForm(QWidget *owner = nullptr);
    ~TSetBillIDForm() override;

    QLabel *Label1 = nullptr;
    TQXEdit *QXEdit1 = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;
    /// BILL_TYPE of the bill being copied.
    QString BillType;

    void Button_okClick();
    void Button_CloseClick();
    /// The trimmed number after OK.
    QString BillID() const;

protected:
    void showEvent(QShowEvent *event) override;
};

class TBillNumberSession;
class TQXQuery;

/// 单据复制 of the bill entry: the number (typed in TSetBillIDForm, or reserved with automatic numbers),
/// then the copy with its lines and the number's reservation in one transaction; on success the copy is
/// the current record of the header dataset (memory only) and true comes back. Every failure is shown and
/// leaves nothing behind.
bool RunBillCopyCommand(QWidget *owner, TQXQuery *master, bool autoBillID, TBillNumberSession &numbering);
