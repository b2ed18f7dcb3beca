// The tool-bar data window.
#include "QXAppUnit.h"

#include "QXDataSourceUnit.h"
#include "QXGuardUnit.h"

#include "QXFunTypes.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

TQXAppForm::TQXAppForm(QWidget *owner) : TQXBaseForm(owner)
{
    // Only the width is set; the height stays as the base gave it.
    resize(948, height());
    // Tool bar first; derived windows add their client area below it through FormLayout.
    m_layout = QXColumn(this);

    CoolBar1 = new QFrame(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setFrameShape(QFrame::StyledPanel);
    // 53 = the 51-high buttons plus the 1-pixel top and bottom margins set next.
    CoolBar1->setFixedHeight(53);
    auto *coolLayout = new QHBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(2, 1, 2, 1);

    ToolBar1 = new QFrame(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Focus only by code (before a save), never by Tab or Enter.
    ToolBar1->setFocusPolicy(Qt::ClickFocus);
    auto *bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    coolLayout->addWidget(ToolBar1);
    // The stretch keeps the buttons packed at the left.
    coolLayout->addStretch(1);
    m_layout->addWidget(CoolBar1);

    // Buttons are added left to right in this order.
    button_add = addToolButton("button_add", QStringLiteral("增加F5"));
    button_edit = addToolButton("button_edit", QStringLiteral("编辑F6"));
    button_delete = addToolButton("button_delete", QStringLiteral("删除F7"));
    button_save = addToolButton("button_save", QStringLiteral("保存F8"));
    button_cancel = addToolButton("button_cancel", QStringLiteral("取消F9"));
    button_find = addToolButton("button_find", QStringLiteral("查找F10"));
    button_First = addToolButton("button_First", QStringLiteral("头一条"));
    button_Prior = addToolButton("button_Prior", QStringLiteral("前一条 "));
    button_next = addToolButton("button_next", QStringLiteral("下一条"));
    button_Last = addToolButton("button_Last", QStringLiteral("末一条"));
    Button_Other = addToolButton("Button_Other", QStringLiteral("补充"));
    button_check = addToolButton("button_check", QStringLiteral("确认"));
    button_print = addToolButton("button_print", QStringLiteral("打印F11"));
    button_close = addToolButton("button_close", QStringLiteral("关闭F12"));
    // These are built but hidden; none has a function key, and ClickFunctionKey skips hidden
    // buttons anyway.
    for (QToolButton *b : {button_First, button_Prior, button_next, button_Last, Button_Other})
        b->hide();
    SetQXTag(button_check, 1);
    SetQXTag(button_close, 1);

    bindClick(button_save, &TQXAppForm::button_saveClick);
    bindClick(button_check, &TQXAppForm::button_checkClick);
    bindClick(button_close, &TQXAppForm::button_closeClick);
}

TQXAppForm::~TQXAppForm() = default;

QToolButton *TQXAppForm::addToolButton(const char *name, const QString &caption)
{
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setFixedSize(49, 51);
    b->setCursor(Qt::PointingHandCursor);
    // With NoFocus, a click leaves the focus on the current editor.
    b->setFocusPolicy(Qt::NoFocus);
    ToolBar1->layout()->addWidget(b);
    return b;
}

void TQXAppForm::button_saveClick()
{
    // Checked is cleared by save and set by check, so it records whether check was the last of the
    // two pressed.
    Checked = false;
    // What the editors hold reaches the fields first, focused or not; a refused text stops the save.
    QXUpdateRecords(this);
}

void TQXAppForm::button_checkClick()
{
    Checked = true;
}

void TQXAppForm::button_closeClick()
{
    // close() runs closeEvent, whose caFree ends in deleteLater.
    close();
}

void TQXAppForm::FormShow()
{
    TQXBaseForm::FormShow();
    // ToolBar1 takes the focus only when the cool bar would show; its ClickFocus policy keeps Tab
    // from reaching it.
    if (CoolBar1->isVisibleTo(this))
        ToolBar1->setFocus(Qt::OtherFocusReason);
}

void TQXAppForm::FormClose(TCloseAction &action)
{
    TQXBaseForm::FormClose(action);
    // This is set after the base handler, so caFree holds whatever the base chose.
    action = TCloseAction::caFree;
}

bool TQXAppForm::FormKeyDown(QKeyEvent *key)
{
    // This is the same table as the pop-up window's, without F3, since there is no OK button here.
    return ClickKeyButton(key, {
        {Qt::Key_F5, button_add},
        {Qt::Key_F6, button_edit},
        {Qt::Key_F7, button_delete},
        {Qt::Key_F8, button_save},
        {Qt::Key_F9, button_cancel},
        {Qt::Key_F10, button_find},
        {Qt::Key_F11, button_print},
        {Qt::Key_F12, button_close},
    });
}
