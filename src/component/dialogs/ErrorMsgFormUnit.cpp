// The message list window.
#include "ErrorMsgFormUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXFormHelperUnit.h"
#include "QXGbkUnit.h"
#include "QXGuardUnit.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>

void SaveMessageLines(const QString &fileName, const QStringList &lines)
{
    // All lines are collected into one buffer, each converted with ToGbk and ended with CR LF.
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += ToGbk(l) + "\r\n";
    QSaveFile f(fileName);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // file as it was, and the error is thrown.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EQXException(QStringLiteral("不能写入文件 %1: %2").arg(fileName, f.errorString()));
}

TErrorMsgForm::TErrorMsgForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ErrorMsgForm"));
    setWindowTitle(QStringLiteral("信息显示窗口"));
    setFont(QXSongFont());
    createControls();
    resize(613, 396);
}

void TErrorMsgForm::createControls()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QXSongFont(10));

    Button_Save = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    Button_Save->resize(75, 25);
    connect(Button_Save, &QPushButton::clicked, this, &TErrorMsgForm::Button_SaveClick);

    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->resize(75, 25);
    Button_Close->setAutoDefault(false);
    connect(Button_Close, &QPushButton::clicked, this, &TErrorMsgForm::Button_CloseClick);
}

void TErrorMsgForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The memo fills the top; the buttons stay centred under it.
    Memo1->setGeometry(0, 0, width(), qMax(0, height() - 75));
    // 179 is two 75-pixel buttons with a 29-pixel gap, because Close sits at left + 104. At a
    // width of 613, left is 217.
    const int left = (width() - 179) / 2;
    Button_Save->move(left, height() - 60);
    Button_Close->move(left + 104, height() - 60);
}

void TErrorMsgForm::AddLine(const QString &line)
{
    Memo1->appendPlainText(line);
}

QStringList TErrorMsgForm::Lines() const
{
    const QString text = Memo1->toPlainText();
    // An empty memo gives an empty list rather than one empty line.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

void TErrorMsgForm::Button_SaveClick()
{
    QXGuard([this] {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("SaveDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("txt (*.txt)"));
        // SaveDialog points to the local dialog only while it runs. It is reset after a normal
        // return and after an exception, so it never outlives this scope.
        SaveDialog = &dialog;
        const int result = [&] {
            try {
                return QXExecDialog(&dialog);
            } catch (...) {
                SaveDialog = nullptr;
                throw;
            }
        }();
        SaveDialog = nullptr;
        const QStringList files = dialog.selectedFiles();
        // A cancelled dialog or a missing file name saves nothing.
        if (result != QDialog::Accepted || files.isEmpty() || files.first().isEmpty())
            return;
        SaveMessageLines(files.first(), Lines());
    });
}

void TErrorMsgForm::Button_CloseClick()
{
    QXGuard([this] { done(QDialog::Rejected); });
}
