// The input-method chooser: the installed input methods in a drop-down list. The choice is stored
// and shown; on this platform Qt's own input method handling stays in force.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

/// The input methods the desktop announces (QT_IM_MODULE, GTK_IM_MODULE, XMODIFIERS), without repeats.
QStringList InstalledImeNames();

class TSelectImesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectImesForm(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *Label10 = nullptr;
    QComboBox *QXComboBox1 = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

public slots:
    void Button_okClick();
    void Button_CloseClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
};
