// The pickers the open-bill list makes once and lends to the bill entry: the charge item and the handler.
// Each pick is one call; the list keeps the picker windows between uses.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>


class QDialog;
class QWidget;
class TSelectEmployeeForm;
class TSelectMoneyItemForm;

/// The charge item the user took.
struct TPickedMoneyItem
{
    QString ItemId;
    QString ItemName;
    QString Unit;
    QString MoneyTypeId;
    QString CostPrice;
    QString SellPrice;
};

/// The structured filter of the item picker: by code (equal) or by part of the name; the picker binds the
/// text, so quotes and wildcards in it match only themselves.
struct TMoneyItemFilter
{
    enum class TBy { None, Code, Name };
    TBy By = TBy::None;
    QString Text;
    /// The filter the bill entry gives: with filtering on and a text, by code or name; otherwise none.
    static TMoneyItemFilter ForEntry(bool byName, const QString &text, bool filterOn);
};

/// The pickers of one open-bill list. The windows are made on first use, kept, and freed with it.
class TBillPickers : public QObject
{
    Q_OBJECT
public:
    explicit TBillPickers(QObject *owner = nullptr);
    ~TBillPickers() override;

    /// Shows the item picker with the filter; true with the item taken.
    virtual bool PickMoneyItem(const TMoneyItemFilter &filter, int titleWidth, TPickedMoneyItem &item);
    /// Shows the employee picker (an employee must be chosen); true with the name taken.
    virtual bool PickEmployee(QString &employeeName);

    /// The item picker once it was made.
    TSelectMoneyItemForm *ItemPicker() const;
    /// The employee picker once it was made.
    TSelectEmployeeForm *EmployeePicker() const;

private:
    QPointer<TSelectMoneyItemForm> m_itemPicker;
    QPointer<TSelectEmployeeForm> m_employeePicker;
};
