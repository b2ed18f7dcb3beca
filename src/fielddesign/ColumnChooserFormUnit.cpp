// The column chooser of the field designers.
#include "ColumnChooserFormUnit.h"

#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Places a label at left and top and sizes it to its text.
QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}

} // namespace

// Builds a fixed 369×149 dialog: the inputs sit on the top panel and the two buttons on the raised
// bottom panel. The member supplies the object name, the column list and whether the sort box is
// visible.
TColumnChooserForm::TColumnChooserForm(const TFieldDesignMember &member, QWidget *owner)
    : TQXEscOkDialog(owner), m_member(member)
{
    setObjectName(member.ChooserName);
    setWindowTitle(QStringLiteral("字段选择窗口"));
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setFixedSize(369, 149);
    setFont(QXSongFont());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 369, 97);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setGeometry(0, 97, 369, 52);

    Label1 = label(Panel1, "Label1", QStringLiteral("字段名称"), 34, 18);
    Label2 = label(Panel1, "Label2", QStringLiteral("字段选择"), 135, 18);
    Label3 = label(Panel1, "Label3", QStringLiteral("输入方式选择"), 236, 18);

    const QColor editColor = QColorFromTColor(DefaultEditColor);
    const QColor focusColor = QColorFromTColor(DefaultColorOnFocus);
    QXEdit1 = new TQXEdit(Panel1);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setGeometry(34, 32, 100, 20);
    QXEdit1->setMaxLength(12);
    QXComboBox1 = new TQXComboBox(Panel1);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    // The column list is editable, so the user can type text into it; QXComboBox1Change works on
    // that text after trimming it.
    QXComboBox1->setEditable(true);
    QXComboBox1->setGeometry(135, 32, 100, 20);
    for (const TChooserItem &i : member.Items)
        QXComboBox1->addItem(i.Caption);
    QXComboBox2 = new TQXComboBox(Panel1);
    QXComboBox2->setObjectName(QStringLiteral("QXComboBox2"));
    QXComboBox2->setEditable(false);
    QXComboBox2->setGeometry(236, 32, 100, 20);
    // Index 0 is direct input and index 1 is select input. applyState, currentState and
    // QXComboBox1Change all rely on this order.
    QXComboBox2->addItems({DirectInputText, SelectInputText});
    for (TQXInputControl *c : std::initializer_list<TQXInputControl *>{QXEdit1, QXComboBox1, QXComboBox2}) {
        c->setColor(editColor);
        c->setColorOnFocus(focusColor);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("是排序字段"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->move(34, 56);
    CheckBox1->setVisible(member.SortBoxVisible);

    Button_ok = QXBitButton(Panel2, "Button_ok", QStringLiteral("确定"), 107, 13, 75, 25);
    Button_Close = QXBitButton(Panel2, "Button_Close", QStringLiteral("关闭"), 187, 13, 75, 25);
    // Button_ok is registered with the base dialog as its OkButton.
    OkButton = Button_ok;
    // Each handler runs inside QXGuard.
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });
    connect(QXComboBox1, &TQXComboBox::OnChange, this, [this] { QXGuard([this] { QXComboBox1Change(); }); });
}

TColumnChooserForm::~TColumnChooserForm() = default;

// The base showEvent runs first; FormShow follows under QXGuard on every show.
void TColumnChooserForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QXGuard([this] { FormShow(); });
}

void TColumnChooserForm::applyState(const TChooserState &state)
{
    // Set by code: the combo box raises no OnChange for it.
    QXComboBox1->setCurrentIndex(state.ListIndex);
    QXComboBox1->setEnabled(state.ListEnabled);
    // Select true picks index 1, select input; false picks index 0.
    QXComboBox2->setCurrentIndex(state.Select ? 1 : 0);
    QXComboBox2->setEnabled(state.KindEnabled);
}

TChooserState TColumnChooserForm::currentState() const
{
    TChooserState s;
    s.ListIndex = QXComboBox1->currentIndex();
    s.ListEnabled = QXComboBox1->isEnabled();
    s.Select = QXComboBox2->currentIndex() == 1;
    s.KindEnabled = QXComboBox2->isEnabled();
    return s;
}

void TColumnChooserForm::FormShow()
{
    QXEdit1->setText(DisplayName);
    // The column and kind state is worked out from the member, the incoming FieldName and
    // FindType, then the caption edit takes focus.
    applyState(ChooserStateAtShow(m_member, FieldName, FindType));
    QXEdit1->setFocus();
}

void TColumnChooserForm::QXComboBox1Change()
{
    // Only the kind box is updated from the new state. The column box keeps whatever the user
    // picked or typed.
    const TChooserState s = ChooserStateAfterChange(m_member, QXComboBox1->currentText().trimmed(), currentState());
    QXComboBox2->setCurrentIndex(s.Select ? 1 : 0);
    QXComboBox2->setEnabled(s.KindEnabled);
}

void TColumnChooserForm::Button_okClick()
{
    // While a save is running, a second OK click returns at once.
    const TQXReentryGuard guard(m_saving);
    if (!guard.entered())
        return;
    TChooserInput input;
    input.Caption = QXEdit1->text();
    input.ListText = QXComboBox1->currentText();
    // With no kind selected (index -1), an empty KindText is passed.
    input.KindText = QXComboBox2->currentIndex() >= 0 ? QXComboBox2->currentText() : QString();
    input.ListEnabled = QXComboBox1->isEnabled();
    input.SortChecked = CheckBox1->isChecked();
    // QString::toInt gives 0 for a FieldOrder that is not a number.
    const TChooserSave r = SaveChooser(m_member, FieldOrder.toInt(), input);
    if (!r.Ok) {
        // Nothing was written: the dialog stays open with what was typed.
        WarningBox(r.Message);
        // Focus moves to the control that r.Focus names, but only when that control is enabled.
        switch (r.Focus) {
        case TChooserFocus::Caption:
            QXEdit1->setFocus();
            break;
        case TChooserFocus::List:
            if (QXComboBox1->isEnabled())
                QXComboBox1->setFocus();
            break;
        case TChooserFocus::Kind:
            if (QXComboBox2->isEnabled())
                QXComboBox2->setFocus();
            break;
        case TChooserFocus::None:
            break;
        }
        return;
    }
    // An empty saved FieldName means the slot was cleared. The widths are then returned as empty
    // strings rather than "0".
    const bool cleared = r.Saved.FieldName.isEmpty();
    DisplayName = r.Saved.DisplayName;
    FieldName = r.Saved.FieldName;
    FieldType = r.Saved.FieldType;
    FindType = r.Saved.FindType;
    FieldWidth = cleared ? QString() : QString::number(r.Saved.FieldWidth);
    DisplayWidth = cleared ? QString() : QString::number(r.Saved.DisplayWidth);
    // Result 1 marks a save; Close returns 2. The designer reads the outputs only on 1.
    done(1);
}

void TColumnChooserForm::Button_CloseClick()
{
    done(2);
}
