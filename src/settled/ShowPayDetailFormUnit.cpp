// The settled-bill viewer.
#include "ShowPayDetailFormUnit.h"

#include "BillEditorLayoutUnit.h"
#include "BillTablesUnit.h"
#include "QXGuardUnit.h"
#include "QXDataSourceUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXSqlUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// The entry window's commands are pushed out of the frame and hidden. The six remaining buttons
// are laid out in one row at y 22.
TShowPayDetailForm::TShowPayDetailForm(QWidget *owner) : TSelectPayDetailForm(owner)
{
    setObjectName(QStringLiteral("ShowPayDetailForm"));
    setWindowTitle(QStringLiteral("收费单据显示窗口"));
    PrintTitle = QStringLiteral("设置费用单报表(主从表报表模版)");
    button_Ok->setText(QStringLiteral("审核[F3]"));
    // The entry's commands stay out of sight, so their keys find no visible button.
    for (QWidget *b : entryCommands()) {
        // Moving them to y 1000 keeps them beyond the visible frame even when the frame's own show
        // makes them visible again. FormShow hides them once more after that show.
        b->move(b->x(), 1000);
        b->hide();
    }
    // Each button is 76 wide and starts 76 after the one before, so the six sit edge to edge from
    // x 177 to 633 (557 + 76).
    const QList<std::pair<QPushButton *, int>> places{{button1_first, 177}, {button1_prior, 253}, {button1_next, 329},
                                                     {button1_last, 405},  {Button_Print, 481},  {button_close, 557}};
    for (const auto &p : places)
        p.first->setGeometry(p.second, 22, 76, 27);
    // Leaves the line data source with no check button to act on, since button_Ok now only carries
    // the 审核 caption and does nothing.
    DSDetail->ButtonCheck = nullptr;
}

TShowPayDetailForm::~TShowPayDetailForm() = default;

QList<QWidget *> TShowPayDetailForm::entryCommands() const
{
    return {Button_New, button_add, button_edit, button_delete, button_save, button_cancel, button_Ok, Button_Copy, CheckBox1};
}

void TShowPayDetailForm::FormCreate()
{
    // The base create runs first and builds Query. The read-only flag and the emptied check lists
    // are applied to what it built.
    TSelectPayDetailForm::FormCreate();
    // Nothing is ever written through the viewer.
    Query->SetReadOnly(true);
    MasterCheckData.clear();
    CheckData.clear();
}

// With the default "YEAR" the check fails, so the lines are read from the stand-by table.
QString TShowPayDetailForm::LineTableName() const
{
    // Only a checked year names a table.
    if (IsValidDataYear(DataYear))
        return YearDetailTableName(DataYear);
    return QXBillTables::StandbyDetail;
}

TSlotLayoutDescriptor TShowPayDetailForm::LineSlotDescriptor() const
{
    return SettledBillLineSlotDescriptor();
}

void TShowPayDetailForm::FormShow()
{
    // The names and title are set before ShowBillFrame so the frame is shown with the charge or
    // pay wording.
    BillName = ChargeMode ? QStringLiteral("收费单据") : QStringLiteral("付费单据");
    LineName = ChargeMode ? QStringLiteral("收费明细") : QStringLiteral("付费明细");
    setWindowTitle(ChargeMode ? QStringLiteral("收费单据显示窗口") : QStringLiteral("付费单据显示窗口"));
    ShowBillFrame();
    // ShowBillFrame brings the entry's commands back, so they are hidden after it, not before.
    for (QWidget *b : entryCommands())
        b->hide();
    try {
        LayoutBillFrame();
    } catch (const EQXAbort &) {
        // The year's lines could not be read (the query said so): the bill shows with an empty grid.
    }
    // These two steps still run after an aborted layout, so the editors are coloured even over an
    // empty grid.
    colourLineEditors();
    SwapAmountEditors();
}

void TShowPayDetailForm::colourLineEditors()
{
    for (const char *name : {"QXDBComboEdit_MONEY_ITEM_ID", "QXDBComboEdit_MONEY_ITEM_NAME", "QXDBEdit_MONEY_ITEM_UNIT"}) {
        QWidget *editor = Editor(QLatin1String(name));
        // The field is the object name from "MONEY_ITEM" on, so "QXDBComboEdit_MONEY_ITEM_ID"
        // gives "MONEY_ITEM_ID".
        const QString field = editor->objectName().mid(editor->objectName().indexOf(QLatin1String("MONEY_ITEM")));
        SetTextColour(editor, SettledBillLineColour(field));
        const int slot = LineLayout.Editors.value(editor->objectName()).Slot;
        if (slot < 2)
            continue; // the first label keeps its design colour
        // Labels are found by 100 plus the editor's slot, so slot 3 colours Label103.
        if (auto *label = Panel3->findChild<QLabel *>(QStringLiteral("Label") + QString::number(100 + slot)))
            SetTextColour(label, SettledBillLineColour(field));
    }
}
