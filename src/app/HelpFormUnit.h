// The help window: the program's help page shown inside the program, so F1 works without a browser.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextBrowser;

/// The help page: the file named when it can be read (an installation may replace it), otherwise the copy built
/// into the program.
QString HelpPageHtml(const QString &fileName);

class THelpForm : public QDialog
{
    Q_OBJECT
public:
    /// Shows the page of HelpPageHtml(fileName).
    explicit THelpForm(const QString &fileName, QWidget *parent = nullptr);

    QTextBrowser *HelpBrowser = nullptr;
    QPushButton *button_close = nullptr;
};
