// The two small windows of the designer's catalogue commands: the title dialog asked when a template is
// saved (TSavePrintTableForm), and the catalogue window in which a stored template of the printing window
// is chosen, retitled or deleted (TSavePrintTableEditForm).
#pragma once

#include "QXFormHelperUnit.h"
#include "ReportCatalogueUnit.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TSavePrintTableForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSavePrintTableForm(QWidget *parent = nullptr);
    /// The title typed (trimmed).
    QString Title() const;

    QLineEdit *Edit1 = nullptr;
    QPushButton *Button_Ok = nullptr;
    QPushButton *Button_Close = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OkClick();
};

/// "报表模板资料录入编辑窗口": the printing window's templates of one type. Result 1 leaves the chosen
/// row in PrintId and PrintName.
class TSavePrintTableEditForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TSavePrintTableEditForm(QWidget *owner = nullptr);

    // ---- set by the designer before the show
    QString PrintIndex;
    QString PrintType;
    QString TemplateDir;
    QString TemplateTable;

    // ---- read after result 1
    QString PrintId;
    QString PrintName;

    QTableWidget *DBGrid1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *QXDBEdit1 = nullptr;
    QPushButton *Button_Ok = nullptr;
    QPushButton *Button_Close = nullptr;
    QPushButton *button_edit = nullptr;
    QPushButton *button_delete = nullptr;
    QPushButton *button_save = nullptr;
    QPushButton *button_cancel = nullptr;

    void Button_OkClick();
    void Button_CloseClick();
    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();

    bool Editing() const { return m_editing; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void readRows(const QString &keepId = QString());
    void showCurrent();
    void updateButtons();
    int currentIndex() const;
    bool keyDown(QKeyEvent *key);

    QVector<TPrintTemplateRow> m_rows;
    bool m_editing = false;
};
