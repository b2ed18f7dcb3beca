// Checkout and status change of a bill, without widgets: the rule that decides what the amount received
// allows, and the writes of the payment and of a new status.
//
// A write goes to the bill's row first (bound values, in one transaction, found by its record id, number
// and type); only when it stood is the header dataset's current record brought to the same values, in
// memory. So a failed write changes neither the table nor the window.
#pragma once

#include <QString>

class TQXQuery;

inline const QString CheckoutReceivedMissingText = QStringLiteral("必须输入实收金额");
inline const QString CheckoutReceivedInvalidText = QStringLiteral("实收金额是错误的数据");
inline const QString CheckoutSaveErrorText = QStringLiteral("付款数据保存过程发生错误");
inline const QString StatusSaveErrorText = QStringLiteral("状态数据保存过程发生错误");
inline const QString NoManagementRightText = QStringLiteral("您没有管理权限,不能改变状态是 已结账 的单据");

/// What the checkout dialog's OK may do with the texts it holds.
struct TCheckoutDecision
{
    enum class TVerdict {
        /// Nothing typed: CheckoutReceivedMissingText.
        Missing,
        /// Not a number: CheckoutReceivedInvalidText; nothing is written.
        Invalid,
        /// Short with full payment required: Message.
        Refused,
        /// Short: ask Message (the question box adds " ?"); Yes pays PayMoney.
        AskOwed,
        /// Pays PayMoney.
        Pay
    };
    TVerdict Verdict = TVerdict::Missing;
    /// The amount stored as BILL_SELL_PAY_MONEY: the due amount, or the smaller amount received.
    double PayMoney = 0;
    QString Message;
};

/// The change shown for the texts: received − due, rounded by the bill's decimals and mode.
QString CheckoutChangeText(const QString &receivedText, const QString &dueText, int decimals, const QString &mode);
/// Decides the checkout. changeText is the change box's text (its negation is the owed amount named in the
/// question, written as a plain number without trailing zeros).
TCheckoutDecision DecideCheckout(const QString &receivedText, const QString &dueText, const QString &changeText,
                                 bool mustPayInFull);
/// A number as plain text without trailing zeros ("20", "20.5").
QString PlainNumberText(double value);

/// What a checkout writes into the bill.
struct TBillCheckout
{
    double PayMoney = 0;
    QString Note;
    QString Collector;
    QString VerifyName;
    QString VerifyDate;
};

/// Writes the payment, note, collector, status '已结账' and the verification into the table and then into
/// the header dataset's current record. Throws EQXDatabaseError (nothing changed) on failure, also when the
/// row is gone.
void WriteBillCheckout(TQXQuery *bill, const TBillCheckout &checkout);
/// Writes a new STATUS with VERIFY_NAME and VERIFY_DATE; payment, collector and note stay. Throws as
/// WriteBillCheckout.
void WriteBillStatus(TQXQuery *bill, const QString &status, const QString &verifyName, const QString &verifyDate);
