// The employee edit window.
#include "EditEmployeeFormUnit.h"

#include "DateFormUnit.h"
#include "EmployeeDataUnit.h"
#include "QX3DLABELUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXPanelUnit.h"
#include "QXQueryUnit.h"
#include "SelectEditFormUnit.h"
#include "SlotLayoutUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The panels, the two button rows and DS used by createControls come from the base window's
// constructor, so the controls are built here rather than in FormCreate.
TEditEmployeeForm::TEditEmployeeForm(QWidget *owner) : TQXBasePopEditShowForm(owner)
{
    setObjectName(QStringLiteral("EditEmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    createControls();
}

TEditEmployeeForm::~TEditEmployeeForm() = default;

void TEditEmployeeForm::createControls()
{
    // The three strips add up to the fixed height: 32 for the department strip, 146 for the slot
    // panel (Panel1) and 72 for the button panel (Panel2), which makes 250.
    setFixedSize(807, 250);
    QXPanel1 = new TQXPanel(this);
    QXPanel1->setObjectName(QStringLiteral("QXPanel1"));
    QXPanel1->setFixedHeight(32);
    QPalette face = QXPanel1->palette();
    face.setColor(QPalette::Window, QColorFromTColor(16761414));
    QXPanel1->setPalette(face);
    QXPanel1->setAutoFillBackground(true);
    // Insertion at index 0 of the form's vertical layout puts the department strip above the
    // panels the base window already placed.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, QXPanel1);
    Label24 = new TQX3DLabel(QXPanel1);
    Label24->setObjectName(QStringLiteral("Label24"));
    // Centred over its strip, whatever the length of its text.
    Label24->setAutoSize(false);
    // The label spans x 15 to 792 of the 807-wide window.
    Label24->setGeometry(15, 8, 777, 16);
    Label24->setAlignment(Qt::AlignCenter);
    Panel1->setFixedHeight(146);
    Panel2->setFixedHeight(72);

    Label22 = new QLabel(QStringLiteral("排列序号"), Panel2);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label22->setGeometry(12, 6, 50, 16);
    QXDBEdit1 = new TQXDBEdit(Panel2);
    QXDBEdit1->setObjectName(QStringLiteral("QXDBEdit1"));
    QXDBEdit1->setGeometry(62, 2, 135, 20);
    // The order number takes only integers of up to 8 characters, and the Tab key does not stop on
    // it (click focus only).
    QXDBEdit1->setEditType(TEditTypes::etInteger);
    QXDBEdit1->setMaxLength(8);
    QXDBEdit1->setFocusPolicy(Qt::ClickFocus);
    QXDBEdit1->setDataSource(DS);
    QXDBEdit1->setDataField(QStringLiteral("EMPLOYEE_ORDER_ID"));
    // Each row has five buttons, 75 wide, at x 216, 291, 366, 441 and 516, so a row ends at 591.
    // The edit row is at y 9 and the navigation row is at y 36, just under the first row's 27
    // pixels.
    int left = 216;
    for (QPushButton *b : {Button_add, button_edit, button_delete, button_save, button_cancel}) {
        b->setGeometry(left, 9, 75, 27);
        left += 75;
    }
    left = 216;
    for (QPushButton *b : {button1_first, button1_prior, button1_next, button1_last, button_close}) {
        b->setGeometry(left, 36, 75, 27);
        left += 75;
    }
    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->hide();
    button_Ok->hide();
    // Without its button pointer, the data source no longer shows or enables the hidden print
    // button when its state changes.
    DS->Button_Print = nullptr;

    // The editors of every slot field; the layout places those the definitions name and hides the rest.
    const TSlotLayoutDescriptor d = EmployeeSlotDescriptor();
    // Twenty-one caption labels are made, named LabelPrefix followed by 1 to 21, all with the
    // empty caption until the slot layout sets them.
    for (int i = 1; i <= 21; ++i) {
        auto *l = new QLabel(d.EmptyCaption, Panel1);
        l->setObjectName(d.LabelPrefix + QString::number(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    // Each editor starts at the first column's left edge (0 if the descriptor lists no columns)
    // and at the hidden row, with no focus, until FormShow lays out the slots.
    const auto place = [&](QWidget *w, const QString &name) {
        w->setObjectName(name);
        w->setGeometry(d.ColumnLefts.value(0), d.HiddenTop, d.EditorWidth, d.EditorHeight);
        w->setFocusPolicy(Qt::NoFocus);
    };
    const auto plain = [&](const QString &name, const QString &field) {
        auto *e = new TQXDBEdit(Panel1);
        place(e, name);
        e->setDataSource(DS);
        e->setDataField(field);
        return e;
    };
    for (const TSlotFixedField &f : d.FixedFields)
        plain(f.EditorName, f.FieldName);
    for (const TSlotEditor &e : d.Editors) {
        // Date and pick-list columns get a combo edit, whose button opens the picker. Text columns
        // without a pick list get a plain data edit.
        if (e.Kind == TSlotEditorKind::Date || e.Kind == TSlotEditorKind::PickList) {
            auto *c = new TQXDBComboEdit(Panel1);
            place(c, e.EditorName);
            c->setDataSource(DS);
            c->setDataField(e.FieldName);
            const QString field = e.FieldName;
            const bool date = e.Kind == TSlotEditorKind::Date;
            if (date)
                c->setEditType(TEditTypes::etDate);
            // The button opens the picker; Enter opens it only where the Enter rule says.
            connect(c, &TQXCustomComboEdit::OnButtonClick, this,
                    [this, field, date] { QXGuard([&] { date ? chooseDate(field, true) : chooseTextField(field); }); });
            // The select handler writes its result into keep. The date picker is called with force
            // false, so Enter does not reopen it over a date already entered.
            c->setOnSelect([this, field, date](bool &keep) {
                QXGuard([&] { keep = date ? chooseDate(field, false) : chooseTextField(field); });
            });
        } else {
            TQXDBEdit *edit = plain(e.EditorName, e.FieldName);
            // Number columns take floats of at most 12 characters.
            if (e.Kind == TSlotEditorKind::Number) {
                edit->setEditType(TEditTypes::etFloat);
                edit->setMaxLength(12);
            }
        }
    }
    // The descriptor must create editors under these two names: the focus and save code below uses
    // both pointers without a null test.
    QXDBEdit41 = Panel1->findChild<TQXDBEdit *>(QStringLiteral("QXDBEdit41"));
    QXDBEdit5 = Panel1->findChild<TQXDBEdit *>(QStringLiteral("QXDBEdit5"));
}

void TEditEmployeeForm::FormCreate()
{
    TQXBasePopEditShowForm::FormCreate();
    QXChild->RestoreTop = 160;
}

void TEditEmployeeForm::FormShow()
{
    TQXBasePopEditShowForm::FormShow();
    // The window keeps its horizontal position and is moved to y 50.
    move(x(), 50);
    // The slot layout is applied at show time because FieldRows is handed over by the list after
    // the window is constructed.
    ApplySlotLayout(ComputeSlotLayout(EmployeeSlotDescriptor(), SlotRowsFromDefinitions(FieldRows)), Panel1);
    showDeptPath();
    // StartAdding wins if both flags are set. With neither flag set the window only views and
    // steps through records.
    if (StartAdding)
        Button_addClick();
    else if (StartEditing)
        button_editClick();
    // The number editor gets the focus only when an add or edit actually began.
    if (editing())
        QXDBEdit41->setFocus();
}

bool TEditEmployeeForm::editing() const
{
    // Without a data set the window counts as not editing, so save falls through to the base and
    // the pickers do nothing.
    return EditDataSet && EditDataSet->IsEditing();
}

void TEditEmployeeForm::setStrip(const QString &text)
{
    Label24->setCaption(text);
    Label24->setAlignment(Qt::AlignCenter);
}

void TEditEmployeeForm::showDeptPath()
{
    QString path;
    // The path is looked up only for an open, non-empty set whose current row has a department
    // code. An empty set, an empty code or an empty path all show the new-record department name.
    if (EditDataSet && EditDataSet->Active() && !EditDataSet->IsEmpty()) {
        const QString id = EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->AsString();
        if (!id.isEmpty())
            path = GetDeptPathName(id);
    }
    setStrip(path.isEmpty() ? NewRecordDeptName : path);
}

void TEditEmployeeForm::Button_addClick()
{
    // The base add runs first so the new row exists before its department code and looked-up name
    // are filled in. FindField lets the name step be skipped if the calculated field is absent.
    TQXBasePopEditShowForm::Button_addClick();
    setStrip(NewRecordDeptName);
    EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(NewRecordDeptID);
    if (TQXField *name = EditDataSet->FindField(QStringLiteral("COMPANY_DEPT_NAME")))
        name->SetAsString(NewRecordDeptName);
    // The check's control is held weakly, so nothing refers to this editor once the window is gone.
    if (!CheckData.isEmpty()) {
        // The list's first check is the EMPLOYEE_ID uniqueness probe, so a duplicate number points
        // back to the number editor.
        CheckData[0].Control = QXDBEdit41;
        EditDataSet->SetCheckData(CheckData);
    }
    QXDBEdit41->setFocus();
}

void TEditEmployeeForm::button_editClick()
{
    TQXBasePopEditShowForm::button_editClick();
    QXDBEdit41->setFocus();
}

void TEditEmployeeForm::button_saveClick()
{
    // Outside add or edit, the base save runs without the two required-field checks.
    if (!editing()) {
        TQXBasePopEditShowForm::button_saveClick();
        return;
    }
    // The editor texts are checked, not the field values, with the number first. Each warning
    // takes its caption from FieldCaptions, which BuildEmployeeColumns fills.
    if (QXDBEdit41->text().trimmed().isEmpty()) {
        WarningBox(QStringLiteral("必须输入") + FieldCaptions.value(QStringLiteral("EMPLOYEE_ID")));
        QXDBEdit41->setFocus();
        return;
    }
    if (QXDBEdit5->text().trimmed().isEmpty()) {
        WarningBox(QStringLiteral("必须输入") + FieldCaptions.value(QStringLiteral("EMPLOYEE_NAME")));
        QXDBEdit5->setFocus();
        return;
    }
    TQXBasePopEditShowForm::button_saveClick();
}

void TEditEmployeeForm::button_deleteClick()
{
    // A missing or closed data set stops the click through Abort.
    if (!EditDataSet || !EditDataSet->Active())
        Abort();
    // An empty set deletes nothing, but the strip is still refreshed, as it is after a delete
    // moves to another row.
    if (!EditDataSet->IsEmpty())
        DeleteEmployee(EditDataSet);
    showDeptPath();
}

bool TEditEmployeeForm::chooseTextField(const QString &field)
{
    // Returning false outside add or edit lets the focus move on.
    if (!editing())
        return false;
    QString value;
    // The value tables are changed under the employee window's own add right.
    const bool right = Rights.AddRight;
    // The value table name is built from the field, for example "QX_EMPLOYEE_TEXT_FIELD3_TABLE "
    // with its trailing space. A selection that returns false keeps the focus and writes nothing.
    // A chosen value is written into the field and the focus moves on.
    if (!SelectEditValue(field, FieldCaptions.value(field), QStringLiteral("QX_") + field + QStringLiteral("_TABLE "), value,
                         right, right, right))
        return true;
    EditDataSet->FieldByName(field)->SetAsString(value);
    return false;
}

bool TEditEmployeeForm::chooseDate(const QString &field, bool force)
{
    if (!editing())
        return false;
    // The combo is found as "QXDBComboEdit_" plus the field. If no editor has that name, empty
    // text is passed to the picker.
    const auto *editor = Panel1->findChild<QLineEdit *>(QStringLiteral("QXDBComboEdit_") + field);
    return PickDateIntoField(EditDataSet->FieldByName(field), editor ? editor->text() : QString(), force);
}
