// The data-year dialog.
#include "SetSumYearFormUnit.h"

#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXSqlUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString SumYearInputError(const QString &text)
{
    // Text made only of blanks gets the "must enter" message before the four-digit check runs.
    if (text.trimmed().isEmpty())
        return QStringLiteral("必须输入日结年份");
    // A year becomes part of table names, so only four ASCII digits pass (not "2O08", not "-200").
    if (!IsValidDataYear(text))
        return QStringLiteral("日结年份必须是4位数");
    return QString();
}

TSetSumYearForm::TSetSumYearForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SetSumYearForm"));
    setWindowTitle(QStringLiteral("结算年份编辑窗口"));
    setFixedSize(259, 108);
    auto *layout = new QVBoxLayout(this);
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("结算年份"), this));
    QXEdit2 = new TQXEdit(this);
    QXEdit2->setObjectName(QStringLiteral("QXEdit2"));
    // The integer type and the length of 4 limit what can be typed. Button_okClick still checks
    // the text before closing.
    QXEdit2->setEditType(TEditTypes::etInteger);
    QXEdit2->setMaxLength(4);
    line->addWidget(QXEdit2, 1);
    layout->addLayout(line, 1);
    auto *bar = new QHBoxLayout;
    Button_ok = new QPushButton(QStringLiteral("保存"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // With auto-default off, Enter does not press either button. keyPressEvent decides what Enter
    // does.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    bar->addStretch();
    bar->addWidget(Button_ok);
    bar->addWidget(Button_Close);
    bar->addStretch();
    layout->addLayout(bar);
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    // Closing ends with result 2, while a valid 保存 ends with 1, so callers can tell the two apart.
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(2); });
}

void TSetSumYearForm::Button_okClick()
{
    const QString error = SumYearInputError(QXEdit2->text());
    if (!error.isEmpty()) {
        WarningBox(error);
        QXEdit2->setFocus();
        return;
    }
    done(1);
}

void TSetSumYearForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activateWindow();
    // Focus is put in the year edit so the year can be typed at once.
    QXEdit2->setFocus();
}

void TSetSumYearForm::keyPressEvent(QKeyEvent *event)
{
    // Esc presses 保存; Enter in the edit moves on to the next control.
    if (event->key() == Qt::Key_Escape) {
        // Pressing the button runs the year check. Returning here stops QDialog from rejecting the
        // dialog on Esc.
        Button_ok->click();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && QXEdit2->hasFocus()) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
