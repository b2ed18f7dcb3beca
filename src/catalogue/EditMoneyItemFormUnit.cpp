// The charge-item edit window.
#include "EditMoneyItemFormUnit.h"

#include "CostPriceFormUnit.h"
#include "DateFormUnit.h"
#include "MoneyItemDataUnit.h"
#include "MoneyItemFieldUnit.h"
#include "MoneyTypeDataUnit.h"
#include "QX3DLABELUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXFunText.h"
#include "QXQueryUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectMoneyTypeFormUnit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The category column of the item record, read and written throughout the window.
const QString TypeId = QStringLiteral("MONEY_TYPE_ID");

} // namespace

TEditMoneyItemForm::TEditMoneyItemForm(QWidget *owner) : TQXBasePopEditShowForm(owner)
{
    setObjectName(QStringLiteral("EditMoneyItemForm"));
    createControls();
}

TEditMoneyItemForm::~TEditMoneyItemForm() = default;

void TEditMoneyItemForm::createControls()
{
    setFixedSize(807, 248);
    Panel4 = QXPanel(this, "Panel4");
    Panel4->setFixedHeight(32);
    // The static_cast relies on the base form's layout being a QVBoxLayout. Index 0 puts the
    // category strip above the base panels.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, Panel4);
    Label240 = new TQX3DLabel(Panel4);
    Label240->setObjectName(QStringLiteral("Label240"));
    // Centred over its strip, whatever the length of its text.
    Label240->setAutoSize(false);
    Label240->setGeometry(15, 8, 777, 16);
    Label240->setAlignment(Qt::AlignCenter);
    Panel1->setFixedHeight(144);
    Panel2->setFixedHeight(72);

    // The caption is left empty here. FormCreate sets it from the category term.
    Button_Type = QXBitButton(Panel2, "Button_Type", QString(), 350, 8, 131, 27);
    int left = 23;
    // Ten buttons 76 wide start at x 23, so the last begins at 23 + 9·76 = 707 and ends at 783,
    // inside the 807 width.
    for (QPushButton *b : {Button_add, button_edit, button_delete, button_save, button_cancel, button1_first, button1_prior,
                           button1_next, button1_last, button_close}) {
        b->setGeometry(left, 35, 76, 27);
        left += 76;
    }
    Button_Print->hide();
    button_Ok->hide();
    // The print button is hidden and unhooked from DS. The hidden button_Ok is given to DS as its
    // check button.
    DS->Button_Print = nullptr;
    DS->Button_Check = button_Ok;
    bindClick(Button_Type, &TEditMoneyItemForm::Button_TypeClick);

    const TSlotLayoutDescriptor d = MoneyItemSlotDescriptor(false);
    CreateMoneyItemEditors(Panel1, DS, d);
    // These lookups depend on CreateMoneyItemEditors naming its editors exactly so. The same
    // descriptor is used again in FormShow for layout.
    Label1 = Panel1->findChild<QLabel *>(QStringLiteral("Label1"));
    QXDBEdit_MONEY_ITEM_ID = Panel1->findChild<TQXDBEdit *>(QStringLiteral("QXDBEdit_MONEY_ITEM_ID"));
    QXDBEdit_MONEY_ITEM_NAME = Panel1->findChild<TQXDBEdit *>(QStringLiteral("QXDBEdit_MONEY_ITEM_NAME"));
    QXDBComboEdit_MONEY_ITEM_SELL_PRICE = Panel1->findChild<TQXDBComboEdit *>(QStringLiteral("QXDBComboEdit_MONEY_ITEM_SELL_PRICE"));
    connect(QXDBComboEdit_MONEY_ITEM_SELL_PRICE, &TQXCustomComboEdit::OnButtonClick, this,
            [this] { QXGuard([this] { QXDBComboEdit_MONEY_ITEM_SELL_PRICEButtonClick(); }); });

    // Dates and pick lists: the button opens the picker; Enter opens it only over an empty editor.
    for (const TSlotEditor &e : d.Editors) {
        if (e.Kind != TSlotEditorKind::Date && e.Kind != TSlotEditorKind::PickList)
            continue;
        auto *c = Panel1->findChild<TQXDBComboEdit *>(e.EditorName);
        const QString field = e.FieldName;
        const bool date = e.Kind == TSlotEditorKind::Date;
        // The picker button forces the picker even over a typed value.
        connect(c, &TQXCustomComboEdit::OnButtonClick, this, [this, c, field, date] {
            QXGuard([&] { date ? pickDate(c, field, true) : pickValue(c, field, true); });
        });
        // Enter passes force false, and the picker's return value lands in keep, where true keeps
        // the focus.
        c->setOnSelect([this, c, field, date](bool &keep) {
            QXGuard([&] { keep = date ? pickDate(c, field, false) : pickValue(c, field, false); });
        });
    }
}

void TEditMoneyItemForm::FormCreate()
{
    TQXBasePopEditShowForm::FormCreate();
    // The title and button text are taken from the terms at creation, so a renamed term shows in
    // the next window made.
    setWindowTitle(MoneyItemTitle + QStringLiteral("资料录入编辑窗口"));
    Button_Type->setText(MoneyTypeTitle + QStringLiteral("选择"));
    QXChild->RestoreTop = 160;
    DS->OnStateChange = [this](TQXDataSource *) { QXGuard([this] { DSStateChange(); }); };
}

void TEditMoneyItemForm::FormShow()
{
    TQXBasePopEditShowForm::FormShow();
    // The window keeps its horizontal position and is placed 50 pixels from the top.
    move(x(), 50);
    // Cost prices are the management right's, as in the item list and the picker: no button without it.
    if (!Rights.CurrencyRight)
        QXDBComboEdit_MONEY_ITEM_SELL_PRICE->setButtonWidth(0);
    // Only the checks on the item id and name are tied to editors. Any other check keeps the
    // control it came with.
    for (TCheckData &c : ItemChecks) {
        if (c.FieldName == QLatin1String("MONEY_ITEM_ID"))
            c.Control = QXDBEdit_MONEY_ITEM_ID;
        else if (c.FieldName == QLatin1String("MONEY_ITEM_NAME"))
            c.Control = QXDBEdit_MONEY_ITEM_NAME;
    }
    // The layout uses FieldRows, so the list must hand them in before the show.
    LayoutMoneyItemEditors(Panel1, MoneyItemSlotDescriptor(false), FieldRows);
    // Called once here so Button_Type matches the dataset's state before any state change is
    // reported.
    DSStateChange();
    if (StartAdding)
        Button_addClick();
    showTypeName();
    if (editing())
        QXDBEdit_MONEY_ITEM_ID->setFocus();
}

bool TEditMoneyItemForm::editing() const
{
    return EditDataSet && EditDataSet->IsEditing();
}

void TEditMoneyItemForm::showTypeName()
{
    QString name;
    // With no active dataset, an empty one or a record without a category, the strip shows
    // nothing.
    if (EditDataSet && EditDataSet->Active() && !EditDataSet->IsEmpty()) {
        const QString id = EditDataSet->FieldByName(TypeId)->AsString();
        if (!id.isEmpty())
            name = GetMoneyTypeFullName(id);
    }
    Label240->setCaption(name);
    Label240->setAlignment(Qt::AlignCenter);
}

void TEditMoneyItemForm::DSStateChange()
{
    // Button_Type is usable exactly when 增加 is not. It follows whatever the base form does to
    // Button_add.
    Button_Type->setEnabled(!Button_add->isEnabled());
}

void TEditMoneyItemForm::Button_addClick()
{
    // The current record's category is kept before the base add moves to the new record, so a new
    // item starts in the category of the item that was current.
    if (EditDataSet && EditDataSet->Active() && !EditDataSet->IsEmpty()) {
        const QString current = EditDataSet->FieldByName(TypeId)->AsString();
        if (!current.isEmpty())
            DefaultTypeID = current;
    }
    TQXBasePopEditShowForm::Button_addClick();
    // An empty or root category leaves the name blank. Any other category's name is looked up in
    // QX_MONEY_TYPE_TABLE.
    EditDataSet->FieldByName(TypeId)->SetAsString(DefaultTypeID);
    if (TQXField *name = EditDataSet->FindField(QStringLiteral("MONEY_TYPE_NAME")))
        name->SetAsString(DefaultTypeID.isEmpty() || DefaultTypeID == MoneyTypeRootID
                              ? QString()
                              : GetSqlText(QXDatabaseName, QStringLiteral("SELECT MONEY_TYPE_NAME FROM QX_MONEY_TYPE_TABLE WHERE MONEY_TYPE_ID = ?"),
                                           {DefaultTypeID}));
    showTypeName();
    QXDBEdit_MONEY_ITEM_ID->setFocus();
}

void TEditMoneyItemForm::button_editClick()
{
    TQXBasePopEditShowForm::button_editClick();
    QXDBEdit_MONEY_ITEM_ID->setFocus();
}

void TEditMoneyItemForm::button_saveClick()
{
    QXUpdateRecords(this);
    if (!editing())
        return;
    // The id is checked as typed in its editor, not from the field.
    if (QXDBEdit_MONEY_ITEM_ID->text().trimmed().isEmpty()) {
        WarningBox(QStringLiteral("必须输入") + Label1->text());
        QXDBEdit_MONEY_ITEM_ID->setFocus();
        return;
    }
    const QString type = EditDataSet->FieldByName(TypeId)->AsString();
    // Neither an empty category nor the root category may be saved.
    if (type.isEmpty() || type == MoneyTypeRootID) {
        WarningBox(QStringLiteral("必须选择") + MoneyTypeTitle);
        return;
    }
    TQXBasePopEditShowForm::button_saveClick();
}

void TEditMoneyItemForm::button_deleteClick()
{
    // Without an active dataset the delete stops with Abort(). An empty dataset deletes nothing,
    // but the label and focus are still reset.
    if (!EditDataSet || !EditDataSet->Active())
        Abort();
    if (!EditDataSet->IsEmpty())
        DeleteMoneyItem(EditDataSet);
    showTypeName();
    QXDBEdit_MONEY_ITEM_NAME->setFocus();
}

void TEditMoneyItemForm::Button_TypeClick()
{
    // The QPointer becomes null if the list's picker is destroyed, and the button then does
    // nothing.
    if (!editing() || !MoneyTypePicker)
        return;
    ForceWindowFocus(MoneyTypePicker);
    if (QXExecDialog(MoneyTypePicker) != 1)
        return;
    const QString id = MoneyTypePicker->MoneyTypeID;
    EditDataSet->FieldByName(TypeId)->SetAsString(id);
    if (TQXField *name = EditDataSet->FindField(QStringLiteral("MONEY_TYPE_NAME")))
        name->SetAsString(MoneyTypePicker->MoneyTypeName);
    // Remembering the choice makes the next 增加 start in the same category.
    DefaultTypeID = id;
    Label240->setCaption(GetMoneyTypeFullName(id));
    Label240->setAlignment(Qt::AlignCenter);
}

void TEditMoneyItemForm::QXDBComboEdit_MONEY_ITEM_SELL_PRICEButtonClick()
{
    // The button is narrowed to zero without the right, but the handler checks the right again.
    if (!Rights.CurrencyRight)
        return;
    if (!EditDataSet || !EditDataSet->Active() || EditDataSet->IsEmpty()) {
        WarningBox(QStringLiteral("没有物质纪录，不能显示成本价格"));
        return;
    }
    TCostPriceForm dialog;
    dialog.PriceText = EditDataSet->FieldByName(QStringLiteral("MONEY_ITEM_COST_PRICE"))->AsString();
    dialog.Editable = editing();
    dialog.setWindowTitle(MoneyItemTitle + QStringLiteral("成本价格录入编辑窗口"));
    ForceWindowFocus(&dialog);
    // The price is written back only if the dataset is still being edited when the dialog closes.
    if (QXExecDialog(&dialog) == 1 && editing())
        EditDataSet->FieldByName(QStringLiteral("MONEY_ITEM_COST_PRICE"))->SetAsString(dialog.PriceText);
}

bool TEditMoneyItemForm::pickValue(QLineEdit *editor, const QString &field, bool force)
{
    if (!editing())
        return false;
    TQXField *f = EditDataSet->FieldByName(field);
    // Enter over an editor that already holds text opens nothing and returns false.
    if (!force && !editor->text().trimmed().isEmpty())
        return false;
    const bool unit = field == QLatin1String("MONEY_ITEM_UNIT");
    const QString caption = unit ? QStringLiteral("单位") : FieldCaptions.value(field);
    // A field F reads its values from QX_F_TABLE. The unit's table follows the same pattern; only
    // its caption is fixed to 单位.
    const QString table = unit ? QStringLiteral("QX_MONEY_ITEM_UNIT_TABLE") : QStringLiteral("QX_") + field + QStringLiteral("_TABLE");
    QString value;
    // The value tables are changed under the item window's own add right.
    const bool right = Rights.AddRight;
    // A cancelled pick returns true and leaves the field as it was. A chosen value is written and
    // false is returned.
    if (!SelectEditValue(field, caption, table, value, right, right, right))
        return true;
    f->SetAsString(value);
    return false;
}

bool TEditMoneyItemForm::pickDate(QLineEdit *editor, const QString &field, bool force)
{
    if (!editing())
        return false;
    // The date editor's current text and force are handed to the shared date picker together with
    // the field.
    return PickDateIntoField(EditDataSet->FieldByName(field), editor->text(), force);
}
