// The repair window: copies the data folder to a folder the user chooses, then checks every table and rebuilds
// what fails; the problems are listed in the message list window.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TDataRebuildForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDataRebuildForm(QWidget *owner = nullptr);

    QWidget *Panel2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *PBProgressBar = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

    void Button_okClick();
    void Button_CloseClick();
    /// The copy of the data folder; false stops the repair.
    bool BackupBeforeRepair();
    void RepairTables();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showProgress(bool on);
};
