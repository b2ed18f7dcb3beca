// The first-run enrolment: the organisation, the first administrator with every right, charge or pay
// mode with its names, the numbering options and the print-template catalogue.
#pragma once

#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class TQXComboBox;
class TQXEdit;

/// One row of the print-template catalogue written at enrolment.
struct TPrintCatalogueRow
{
    QString printId;
    QString printIndex;
    QString chargeName;
    QString payName;
    QString printType;
};

/// The catalogue rows, in the order they are written.
const QList<TPrintCatalogueRow> &EnrolPrintCatalogue();
/// Writes the catalogue rows that are missing (charge or pay titles), then installs the shipped
/// template files they name into the data folder (a file the user changed stays). False, after
/// "报表建立过程发生错误", when a row or a file could not be written; the rows roll back together.
bool WriteEnrolPrintCatalogue(bool chargeMode);
/// Writes the names of the program group, its four programs and the two terms for charge or pay
/// mode, with the switch 收费管理, and sets the process-wide names. False when a write failed.
bool WriteChargeMode(bool chargeMode);

class TEnrolForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEnrolForm(QWidget *parent = nullptr);

    QFrame *Panel2 = nullptr;
    TQXEdit *QXEdit1 = nullptr; // 单位名称
    TQXEdit *QXEdit6 = nullptr; // 邮编
    TQXEdit *QXEdit7 = nullptr; // 传真
    TQXEdit *QXEdit8 = nullptr; // 电话
    TQXEdit *QXEdit9 = nullptr; // 单位地址
    TQXEdit *QXEdit4 = nullptr; // 用户编号
    TQXEdit *QXEdit5 = nullptr; // 用户姓名
    TQXEdit *QXEdit2 = nullptr; // 口令
    TQXEdit *QXEdit3 = nullptr; // 口令确认
    TQXComboBox *QXComboBox1 = nullptr;
    QLabel *Label11 = nullptr;
    QPushButton *Button_Ok = nullptr;
    QPushButton *Button_Close = nullptr;

    void FormShow();
    void Button_OkClick();
    void Button_CloseClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createComponents();
};

/// Shows the enrolment modally; 1 when the administrator is enrolled and logged in.
int RunEnrolForm();
