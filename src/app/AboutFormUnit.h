// The About window: built at start and kept, shown modally from the Help menu.
#pragma once

class TQX3DLabel;

#include <QDialog>

class QFrame;
class QLabel;

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    TQX3DLabel *QX3DLabel1 = nullptr;
    QFrame *Panel2 = nullptr;
};

extern TAboutForm *AboutForm;
