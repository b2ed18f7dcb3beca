// The help window.
#include "HelpFormUnit.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QString BuiltInHelpPage = QStringLiteral(":/qxcharge/qxcharge-help.html");
// A help page is one short HTML file; anything far larger is not ours.
constexpr qint64 MaxHelpPageBytes = 1024 * 1024;

QString readPage(const QString &fileName)
{
    QFile file(fileName);
    if (fileName.isEmpty() || file.size() > MaxHelpPageBytes || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString HelpPageHtml(const QString &fileName)
{
    const QString page = readPage(fileName);
    return page.isEmpty() ? readPage(BuiltInHelpPage) : page;
}

THelpForm::THelpForm(const QString &fileName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpForm"));
    resize(820, 620);
    HelpBrowser = new QTextBrowser(this);
    HelpBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links to the web go to the desktop's browser; the page itself needs none.
    HelpBrowser->setOpenExternalLinks(true);
    HelpBrowser->setHtml(HelpPageHtml(fileName));
    const QString title = HelpBrowser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : title);

    auto *buttons = new QDialogButtonBox(this);
    button_close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    button_close->setObjectName(QStringLiteral("button_close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(HelpBrowser);
    layout->addWidget(buttons);
}
