// The term dialog.
#include "SetTitleNameFormUnit.h"

#include "CatalogueTermUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"

#include <QFrame>
#include <QPushButton>

TSetTitleNameForm::TSetTitleNameForm(QWidget *owner) : TQXEscOkDialog(owner)
{
    setObjectName(QStringLiteral("SetTitleNameForm"));
    setWindowTitle(QStringLiteral("标题编辑修改窗口"));
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setFixedSize(301, 153);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(30, 30, 240, 61);
    QXEdit1 = new TQXEdit(Panel2);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setGeometry(47, 20, 145, 21);
    // The term is at most 12 characters.
    QXEdit1->setMaxLength(12);
    QXEdit1->setColor(QColorFromTColor(DefaultEditColor));
    QXEdit1->setColorOnFocus(QColorFromTColor(DefaultEditColor));
    Button_ok = QXBitButton(this, "Button_ok", QStringLiteral("保存"), 72, 110, 75, 25);
    Button_Close = QXBitButton(this, "Button_Close", QStringLiteral("关闭"), 152, 110, 75, 25);
    OkButton = Button_ok;
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });
}

TSetTitleNameForm::~TSetTitleNameForm() = default;

void TSetTitleNameForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Mode 2 selects the item term and any other value the category term; the edit shows the
    // current wording at every show.
    QXEdit1->setText(CatalogueTerm(TitleMode == 2 ? TTermMode::MoneyItem : TTermMode::MoneyType));
    QXEdit1->setFocus();
}

void TSetTitleNameForm::Button_okClick()
{
    // The same mode mapping decides which term is renamed, and the rename happens here.
    const TTermRename result = RenameCatalogueTerm(TitleMode == 2 ? TTermMode::MoneyItem : TTermMode::MoneyType,
                                                   QXEdit1->text());
    if (result != TTermRename::Renamed) {
        // Nothing was written: the dialog stays open with the typed text for a correction.
        WarningBox(TermRenameText(result));
        QXEdit1->setFocus();
        return;
    }
    // Result 1 only after a successful rename.
    done(1);
}

void TSetTitleNameForm::Button_CloseClick()
{
    // Result 2 closes without renaming.
    done(2);
}
