// The data-year chooser: one node per year of QX_SUM_YEAR_TABLE, newest first.
#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidgetItem;
class TQXTreeView;

class TSelectSumPayMoneyYearForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectSumPayMoneyYearForm(QWidget *owner = nullptr);

    /// The chosen year after result 1.
    QString SumYear;
    TQXTreeView *QXTreeView = nullptr;
    QPushButton *Button_ok = nullptr;

    void Button_okClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
};
