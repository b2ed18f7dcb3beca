// The message list window: lines added by the caller, saved to a text file on request.
#pragma once

#include <QDialog>
#include <QStringList>

class QFileDialog;
class QPlainTextEdit;
class QPushButton;

/// Writes the lines to a file in GBK, each ending in CR LF; throws EQXException when it cannot.
void SaveMessageLines(const QString &fileName, const QStringList &lines);

class TErrorMsgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TErrorMsgForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button_Save = nullptr;
    QPushButton *Button_Close = nullptr;
    /// Made for each save, run through the dialog service (object name "SaveDialog").
    QFileDialog *SaveDialog = nullptr;

    void AddLine(const QString &line);
    QStringList Lines() const;

public slots:
    void Button_SaveClick();
    void Button_CloseClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
};
