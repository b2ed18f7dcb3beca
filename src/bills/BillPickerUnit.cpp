// The pickers lent by the open-bill list.
#include "BillPickerUnit.h"

#include "QX3DLABELUnit.h"
#include "QXChildUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFun.h"
#include "QXFunText.h"
#include "SelectEmployeeFormUnit.h"
#include "SelectMoneyItemFormUnit.h"

TMoneyItemFilter TMoneyItemFilter::ForEntry(bool byName, const QString &text, bool filterOn)
{
    TMoneyItemFilter f;
    // An empty text or a switched-off filter gives TBy::None with an empty Text.
    if (text.isEmpty() || !filterOn)
        return f;
    f.By = byName ? TBy::Name : TBy::Code;
    f.Text = text;
    return f;
}

TBillPickers::TBillPickers(QObject *owner) : QObject(owner) {}

TBillPickers::~TBillPickers()
{
    // The picker windows are kept between uses and go with the list that made them.
    delete m_itemPicker.data();
    delete m_employeePicker.data();
}

bool TBillPickers::PickMoneyItem(const TMoneyItemFilter &filter, int titleWidth, TPickedMoneyItem &item)
{
    // Made on the first call and reused after; the filter is set anew on every call.
    if (!m_itemPicker)
        m_itemPicker = QXCreateForm<TSelectMoneyItemForm>(nullptr);
    TSelectMoneyItemForm *picker = m_itemPicker;
    // The filter's TBy maps one to one onto the form's filter kind, None included.
    const TMoneyItemFilterKind kind = filter.By == TMoneyItemFilter::TBy::Code   ? TMoneyItemFilterKind::Code
                                      : filter.By == TMoneyItemFilter::TBy::Name ? TMoneyItemFilterKind::Name
                                                                                 : TMoneyItemFilterKind::None;
    picker->SetItemFilter(kind, filter.Text);
    // A titleWidth of 0 or less keeps the label's current width.
    if (titleWidth > 0) {
        const QRect r = picker->QX3DLabel1->geometry();
        picker->QX3DLabel1->setGeometry(r.x(), r.y(), titleWidth, r.height());
    }
    ForceWindowFocus(picker);
    // Only dialog result 1 counts as a choice.
    if (QXExecDialog(picker) != 1)
        return false;
    const TMoneyItemChoice c = picker->CurrentItem();
    item = TPickedMoneyItem{c.MoneyItemID, c.MoneyItemName, c.MoneyItemUnit, c.MoneyTypeID, c.CostPrice, c.SellPrice};
    // item is overwritten even so, but a choice with neither id nor name counts as nothing picked.
    return !item.ItemId.isEmpty() || !item.ItemName.isEmpty();
}

bool TBillPickers::PickEmployee(QString &employeeName)
{
    if (!m_employeePicker)
        m_employeePicker = new TSelectEmployeeForm(nullptr);
    TSelectEmployeeForm *picker = m_employeePicker;
    // Reset on every call because the one window is reused.
    picker->DeptRequired = false;
    ForceWindowFocus(picker);
    if (QXExecDialog(picker) != 1)
        return false;
    employeeName = picker->PickedEmployeeName();
    // An accepted dialog that leaves the name empty counts as no pick.
    return !employeeName.isEmpty();
}

TSelectEmployeeForm *TBillPickers::EmployeePicker() const
{
    return m_employeePicker;
}

TSelectMoneyItemForm *TBillPickers::ItemPicker() const
{
    return m_itemPicker;
}
