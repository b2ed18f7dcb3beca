// TSelectEditForm: the pick-list editor. The user picks a value for a text field from its table of earlier values
// and adds, edits and deletes those values. One window serves every pick-list table: SetupList tells it the column,
// the caption and the table, and it builds its statements (bound values, checked names) and its uniqueness check
// from them. A plain dialog with its own colours, keys and close guard.
#pragma once

#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFunTypes.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TSelectEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectEditForm(QWidget *parent = nullptr);
    ~TSelectEditForm() override;

    // Components
    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label1 = nullptr;
    TQXDBEdit *QXDBEdit1 = nullptr;
    TQXEdit *QXEdit1 = nullptr;
    TQXNDBGrid *DBGrid = nullptr;
    QPushButton *button_add = nullptr;
    QPushButton *button_edit = nullptr;
    QPushButton *button_delete = nullptr;
    QPushButton *button_save = nullptr;
    QPushButton *button_cancel = nullptr;
    QPushButton *button_All = nullptr;
    QPushButton *button_Ok = nullptr;
    QPushButton *button_close = nullptr;
    TQXQuery *Query = nullptr;
    TQXDataSource *DS = nullptr;

    // Fields
    QString SelectText;
    QString ListCaption;
    QString ListField;
    QString ListTable;
    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    /// The opener's rights over the values, set before the window shows; without them the user can only pick.
    bool RightAdd = false;
    bool RightEdit = false;
    bool RightDelete = false;

    /// Prepares the window for one value table. Throws EQXException for a field or table name that is not a plain
    /// identifier (a trailing blank of the table name is dropped).
    void SetupList(const QString &fieldName, const QString &caption, const QString &tableName);
    /// The value of the chosen record.
    QString SelectedValue() const;

public slots:
    void button_addClick();
    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();
    void button_AllClick();
    void button_OkClick();
    void button_closeClick();
    void DBGridDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    /// The close guard: a record being edited keeps the window open.
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void FormShow();
    void DSStateChange();
    void QueryAfterScroll();
    void QXEdit1KeyDown();
    bool FormCloseQuery();
    bool FormKeyDown(QKeyEvent *event);
    void showCurrentValue();
    bool m_saving = false;
};

/// The opening protocol of the callers: the editor for one value table, opened with its values; on OK the chosen
/// value is written to `value` and true comes back.
/// This form gives no right to change the values: the user can only pick.
bool SelectEditValue(const QString &fieldName, const QString &caption, const QString &tableName, QString &value);
/// The same with the rights of the opening window.
bool SelectEditValue(const QString &fieldName, const QString &caption, const QString &tableName, QString &value,
                     bool rightAdd, bool rightEdit, bool rightDelete);
