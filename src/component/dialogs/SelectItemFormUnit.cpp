// The radio-choice window.
#include "SelectItemFormUnit.h"

#include "QXFun.h"
#include "QXFormHelperUnit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The button group is exclusive and owned by the box. Each button's id in the group equals its
// position in m_items, which ItemIndex and SetItemIndex rely on.
TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this)), m_layout(new QVBoxLayout(this))
{
    m_group->setExclusive(true);
    m_layout->setContentsMargins(8, 2, 8, 2);
    m_layout->setSpacing(0);
}

// Every old button is removed from the group and deleted before the new items are added, so ids
// restart at 0 and stay in step with m_items.
void TRadioGroup::SetItems(const QStringList &items)
{
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_items.clear();
    for (const QString &i : items)
        AddItem(i);
}

void TRadioGroup::AddItem(const QString &item)
{
    auto *b = new QRadioButton(item, this);
    // The id is m_items.size() taken before the append, so the third item added gets id 2 and
    // object name RadioItem2.
    b->setObjectName(QStringLiteral("RadioItem%1").arg(m_items.size()));
    m_group->addButton(b, m_items.size());
    m_layout->addWidget(b);
    m_items << item;
}

int TRadioGroup::ItemIndex() const
{
    // checkedId gives -1 when no button is checked.
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // Any index without a button, such as -1 or Count(), falls through and clears the current
    // choice.
    if (QAbstractButton *b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group cannot be unchecked directly.
    if (QAbstractButton *b = m_group->checkedButton()) {
        // Exclusivity is restored right after the uncheck, so later clicks are one-of-many again.
        m_group->setExclusive(false);
        b->setChecked(false);
        m_group->setExclusive(true);
    }
}

QRadioButton *TRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

int SelectItemGroupHeight(int itemCount)
{
    // Only 2, 3 or 4 items have a fixed group height. Any other count gives -1, and showEvent then
    // leaves the group's height as set.
    switch (itemCount) {
    case 2: return 89;
    case 3: return 113;
    case 4: return 129;
    default: return -1;
    }
}

// Client height 188 leaves Panel1 140 pixels above the 48-pixel button panel.
TSelectItemForm::TSelectItemForm(QWidget *parent)
    : TSelectItemForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint, 188,
                      QRect(11, 4, 372, 128))
{
    setObjectName(QStringLiteral("SelectItemForm"));
    // The button can be positioned only here, after createControls has made it. Its position is
    // relative to Panel2.
    Button_ok->move(159, 11);
}

// Shared with subclasses, which pass their own window flags, client height and radio-group
// rectangle.
TSelectItemForm::TSelectItemForm(QWidget *parent, Qt::WindowFlags flags, int clientHeight, const QRect &groupRect)
    : QDialog(parent, flags)
{
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setFont(QXSongFont());
    createControls(clientHeight, groupRect);
}

void TSelectItemForm::createControls(int clientHeight, const QRect &groupRect)
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    RadioGroup = new TRadioGroup(Panel1);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    RadioGroup->setGeometry(groupRect);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);

    Button_ok = new QPushButton(QStringLiteral("确定"), Panel2);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->resize(75, 25);
    Button_ok->setDefault(true);
    connect(Button_ok, &QPushButton::clicked, this, &TSelectItemForm::Button_okClick);

    // This runs last because it sets the geometry of both panels, which must already exist.
    SetClientHeight(clientHeight);
}

void TSelectItemForm::SetClientHeight(int height)
{
    // The width is fixed at 396 and the bottom 48 pixels belong to Panel2. For a height of 188,
    // Panel1 spans 0 to 140 and Panel2 spans 140 to 188.
    setFixedSize(396, height);
    Panel1->setGeometry(0, 0, 396, height - 48);
    Panel2->setGeometry(0, height - 48, 396, 48);
}

void TSelectItemForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QXGuard([this] {
        // The group is sized on every show, so items set after construction get the matching
        // height.
        const int h = SelectItemGroupHeight(RadioGroup->Count());
        if (h > 0)
            RadioGroup->resize(RadioGroup->width(), h);
        // When items exist but none is chosen, the first one is preselected so that OK can succeed
        // straight away.
        if (RadioGroup->Count() > 0 && RadioGroup->ItemIndex() < 0)
            RadioGroup->SetItemIndex(0);
        // qMax keeps the index at least 0 when nothing is checked. With no items, Button(0) is
        // null and focus goes to the group itself.
        if (QRadioButton *b = RadioGroup->Button(qMax(0, RadioGroup->ItemIndex())))
            b->setFocus();
        else
            RadioGroup->setFocus();
    });
}

void TSelectItemForm::keyPressEvent(QKeyEvent *event)
{
    // Esc confirms the chosen option, as the OK button is the window's cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectItemForm::Button_okClick()
{
    QXGuard([this] {
        // This case is reached only when no option is checked. The warning leaves the window open.
        if (RadioGroup->ItemIndex() < 0) {
            WarningBox(QStringLiteral("必须选择一个选项"));
            return;
        }
        // ItemIndex counts from 0 and SelectedItem from 1, so the second option gives 2.
        // SelectedItem is set only on this accepting path.
        SelectedItem = RadioGroup->ItemIndex() + 1;
        done(QDialog::Accepted);
    });
}
