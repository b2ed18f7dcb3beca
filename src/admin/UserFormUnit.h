// The users window: page 用户列表 keeps the accounts of SYS_USER_TABLE, page 用户权限 writes each user's rights per
// program at every click. Only administrators open it; it gives itself every right on its rows.
#pragma once

#include "QXDFormUnit.h"
#include "UserRightsUnit.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QToolButton;
class TFindSimpleFormDialog;
class TQXDBComboBox;
class TQXDBEdit;
class TQXNDBGrid;
class TQXPageControl;

class TUserForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TUserForm(QWidget *owner = nullptr);
    ~TUserForm() override;

    TQXPageControl *PageControl1 = nullptr;
    QWidget *SheetUser = nullptr;
    QWidget *SheetUserRight = nullptr;
    TQXDBEdit *QXDBEdit1 = nullptr; // USE_ID
    TQXDBEdit *QXDBEdit2 = nullptr; // USE_NAME
    TQXDBComboBox *QXDBComboBox1 = nullptr; // STOP_RIGHT
    TQXDBEdit *QXDBEdit3 = nullptr; // NOTE
    TQXNDBGrid *DBGrid1 = nullptr;
    QListWidget *QXDBListBoxUser = nullptr;
    QComboBox *QXDBComboBoxCompose = nullptr;
    QListWidget *QXDBListBoxProgram = nullptr;
    QGroupBox *Panel6 = nullptr;
    QToolButton *SpeedButton3 = nullptr; // 全选
    QToolButton *SpeedButton4 = nullptr; // 反选
    QCheckBox *CB1 = nullptr, *CB2 = nullptr, *CB3 = nullptr, *CB4 = nullptr, *CB5 = nullptr;
    TFindSimpleFormDialog *FindSimpleFormDialog = nullptr;

    void button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_deleteClick() override;
    void button_findClick();
    void button_printClick();
    void PageControl1Change();
    void QXDBListBoxUserClick();
    void QXDBListBoxProgramClick();
    void QXDBComboBoxComposeClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    /// A click on box 0..4 (CB1, CB2, CB3, CB4, CB5).
    void RightBoxClick(int box);

    void CheckSelect();
    void checked_enabled();
    void checked_cancel();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction &action) override;

private:
    void createControls();
    void fillUserList();
    std::array<QCheckBox *, 5> boxes() const { return {CB1, CB2, CB3, CB4, CB5}; }
    std::array<bool, 5> ticks() const;
    /// Sets the boxes to the ticks and writes every right that changed; a failed write is reported and the
    /// boxes reload from the table.
    void applyTicks(const std::array<bool, 5> &wanted, const QList<int> &order);
    QString currentUserId() const;
    const TProgramRow *currentProgram() const;

    QList<TComposeRow> m_composes;
    QList<TProgramRow> m_programs;
    QString m_userId, m_composeId, m_programId;
    bool m_userClicked = false;
    bool m_programClicked = false;
    bool m_loaded = false;
    bool m_filling = false;
};
