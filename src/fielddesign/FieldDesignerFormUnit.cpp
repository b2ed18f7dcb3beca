// The field designer window and the entry points of the lists.
#include "FieldDesignerFormUnit.h"

#include "ColumnChooserFormUnit.h"
#include "QXDatabaseUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXNDBGridUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int ClientWidth = 809;
constexpr int ButtonStrip = 70;

// Slots 1..20 sit four to a row, 20 pixels apart, with a 65-pixel first column and 70-pixel
// others; the note slot has its own place. Example: slot 6 gives column (6-1)%4 = 1 and row 5/4 =
// 1, so QRect(196, 30, 70, 20).
QRect slotButtonRect(int slot)
{
    if (slot == FieldNoteSlot)
        return QRect(0, 110, 65, 20);
    static const int lefts[] = {0, 196, 398, 600};
    const int column = (slot - 1) % 4;
    return QRect(lefts[column], 10 + 20 * ((slot - 1) / 4), column == 0 ? 65 : 70, 20);
}

} // namespace

// Builds the panels, one button per slot and the preview placeholders, then applies the preview
// once so captions and start geometry are in place before the first show.
TFieldDesignerForm::TFieldDesignerForm(const TFieldDesignMember &member, QWidget *owner)
    : QDialog(owner), m_member(member), m_preview(std::make_unique<TDesignerPreview>(member))
{
    setObjectName(member.DesignerName);
    setWindowTitle(DesignerCaption(member));
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setFixedSize(ClientWidth, member.ClientHeight);
    setFont(QXSongFont());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, ClientWidth, member.PanelHeight);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setGeometry(0, member.ClientHeight - ButtonStrip, ClientWidth, ButtonStrip);

    // Sized one past the note slot so a slot number indexes its button directly; unused entries
    // stay null.
    SpeedButton.resize(FieldNoteSlot + 1);
    for (int slot = FieldFirstSlot; slot <= FieldNoteSlot; ++slot) {
        auto *b = new QToolButton(Panel1);
        b->setObjectName(QStringLiteral("SpeedButton") + QString::number(slot));
        b->setText(UndefinedSlotText);
        b->setGeometry(slotButtonRect(slot));
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoRaise(true);
        // The slot is captured by value, so each button reports its own number; the handler runs
        // inside QXGuard.
        connect(b, &QToolButton::clicked, this, [this, slot] { QXGuard([this, slot] { SpeedButtonClick(slot); }); });
        SpeedButton[slot] = b;
    }

    // Read-only placeholders bound to no data: they show the kind of input only.
    for (const TPreviewEditor &e : member.Editors) {
        // The placeholders are not stored in members: applyPreview finds them again by object name
        // under Panel1.
        QLineEdit *edit = nullptr;
        if (e.Kind == TPreviewEditorKind::Button) {
            auto *c = new TQXDBComboEdit(Panel1);
            c->setReadOnly(true);
            c->setButtonEnabled(false);
            c->setEnabled(false);
            edit = c;
        } else {
            auto *p = new TQXDBEdit(Panel1);
            p->setReadOnly(true);
            if (e.Number)
                p->setEditType(TEditTypes::etFloat);
            edit = p;
        }
        edit->setObjectName(e.EditorName);
        // No focus, so the preview never takes part in keyboard navigation.
        edit->setFocusPolicy(Qt::NoFocus);
    }

    // Label10 stays null for a member without a hint.
    if (!member.Hint.isEmpty()) {
        Label10 = new QLabel(member.Hint, Panel1);
        Label10->setObjectName(QStringLiteral("Label10"));
        Label10->setGeometry(member.HintGeometry);
        Label10->setStyleSheet(QStringLiteral("color: red;"));
    }

    Button_Close = QXBitButton(Panel2, "Button_Close", QStringLiteral("关闭"), 367, 22, 75, 25);
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });
    applyPreview();
}

TFieldDesignerForm::~TFieldDesignerForm() = default;

QLineEdit *TFieldDesignerForm::PreviewEditor(const QString &name) const
{
    // Only direct children of Panel1 are searched; a missing name yields null, which applyPreview
    // skips.
    return Panel1->findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
}

void TFieldDesignerForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placed once per show of this one-use window, from the table as it stands.
    if (m_shown)
        return;
    m_shown = true;
    QXGuard([this] { FormShow(); });
}

void TFieldDesignerForm::FormShow()
{
    const TFieldDefinitionList rows = TFieldDefinitionRepository(m_member.Family).Load();
    // DefinitionsLoaded decides later whether slot buttons read the table at all.
    DefinitionsLoaded = m_preview->ShowDefinitions(rows);
    applyPreview();
}

// Geometry and visibility come first, then raising in FrontOrder so the last name ends on top,
// then every slot caption.
void TFieldDesignerForm::applyPreview()
{
    for (const TPreviewEditor &e : m_member.Editors) {
        QLineEdit *edit = PreviewEditor(e.EditorName);
        if (!edit)
            continue;
        edit->setGeometry(m_preview->Geometry(e.EditorName));
        edit->setVisible(m_preview->InSight(e.EditorName));
    }
    for (const QString &name : m_preview->FrontOrder())
        if (QLineEdit *edit = PreviewEditor(name))
            edit->raise();
    for (int slot = FieldFirstSlot; slot <= FieldNoteSlot; ++slot)
        SpeedButton[slot]->setText(m_preview->ButtonCaption(slot));
}

void TFieldDesignerForm::SpeedButtonClick(int slot)
{
    TFieldDefinition row;
    TFieldDefinition fixedDefault;
    // A fixed slot falls back to its default row when no row is read for it.
    const bool fixed = FixedSlotDefault(m_member, slot, fixedDefault);
    bool haveRow = false;
    // A fixed slot is read by its column's name, any other by its slot number.
    if (DefinitionsLoaded)
        haveRow = TFieldDefinitionRepository(m_member.Family).SlotRow(slot, row);
    if (!haveRow && fixed) {
        row = fixedDefault;
        // The default's sort flag is cleared so the 是排序字段 box starts unchecked.
        row.OrderType.clear();
        haveRow = true;
    }

    TColumnChooserForm chooser(m_member, this);
    if (haveRow) {
        chooser.FieldName = row.FieldName;
        chooser.DisplayName = row.DisplayName;
        chooser.FieldType = row.FieldType;
        chooser.FindType = row.FindType;
        chooser.FieldWidth = QString::number(row.FieldWidth);
        chooser.DisplayWidth = QString::number(row.DisplayWidth);
    }
    chooser.CheckBox1->setChecked(haveRow && row.OrderType == QStringLiteral("是"));
    chooser.FieldOrder = QString::number(slot);
    const int result = QXExecDialog(&chooser);
    // Set before the result check, so a cancelled chooser also makes the caller rebuild.
    FieldsChanged = true;
    if (result != QDialog::Accepted)
        return;
    m_preview->SetButtonCaption(slot, chooser.DisplayName);
    // The fixed slots change only their caption; the preview follows at the next show.
    if (!fixed)
        m_preview->Place(chooser.FieldName, chooser.FindType, slot, chooser.DisplayName);
    applyPreview();
}

void TFieldDesignerForm::Button_CloseClick()
{
    // Result code 2 is neither Accepted nor Rejected; ShowFieldDesigner ignores the result and
    // reads FieldsChanged.
    done(2);
}

void ResetFieldLayouts(TFieldFamily family)
{
    QStringList tables;
    switch (family) {
    case TFieldFamily::MoneyItem:
        tables << QStringLiteral("SYS_MONEY_ITEM_NAME_TABLE") << QStringLiteral("SYS_SELECT_MONEY_ITEM_NAME_TABLE");
        break;
    case TFieldFamily::SellMaster:
        tables << QStringLiteral("SYS_SELL_SUM_PAY_MONEY_TABLE");
        break;
    case TFieldFamily::SellDetail:
        tables << QStringLiteral("SYS_SELL_MONEY_ITEM_DETAIL_TABLE");
        break;
    case TFieldFamily::Employee:
        // The employee family has no extra layout tables, so nothing is deleted.
        break;
    }
    // A layout that stays behind only costs the user his column widths: the results are not reported.
    for (const QString &t : tables)
        ExecSql(QXDatabaseName, QStringLiteral("DELETE FROM ") + t);
}

bool ShowFieldDesigner(TFieldFamily family, QWidget *owner, TQXNDBGrid *callerGrid)
{
    // Checked before the designer is built, so a non-administrator never sees it.
    if (!IsAdministrator) {
        WarningBox(QStringLiteral("只有系统管理员才能设置"));
        return false;
    }
    TFieldDesignerForm designer(FieldDesignMember(family), owner);
    QXExecDialog(&designer);
    // With no slot button used, stored layouts stay and the caller gets false.
    if (!designer.FieldsChanged)
        return false;
    ResetFieldLayouts(family);
    if (callerGrid)
        callerGrid->RestoreAllUsersLayout();
    return true;
}

bool ShowEmployeeFieldDesigner(QWidget *owner, TQXNDBGrid *callerGrid)
{
    return ShowFieldDesigner(TFieldFamily::Employee, owner, callerGrid);
}

bool ShowMoneyItemFieldDesigner(QWidget *owner, TQXNDBGrid *callerGrid)
{
    return ShowFieldDesigner(TFieldFamily::MoneyItem, owner, callerGrid);
}

bool ShowSellMasterFieldDesigner(QWidget *owner, TQXNDBGrid *callerGrid)
{
    return ShowFieldDesigner(TFieldFamily::SellMaster, owner, callerGrid);
}

bool ShowSellDetailFieldDesigner(QWidget *owner, TQXNDBGrid *callerGrid)
{
    return ShowFieldDesigner(TFieldFamily::SellDetail, owner, callerGrid);
}
