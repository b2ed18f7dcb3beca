// The column chooser "字段选择窗口" of the field designers: one slot's caption, column, input kind and sort flag.
// One class for the four members (TSelectSellDetailFieldForm, TSelectSellMasterFieldForm,
// TSelectEmployeeFieldForm, TSelectMoneyItemFieldForm), driven by the member; its object name is the member's.
//
// Use (by the designer): TColumnChooserForm c(member, owner); c.FieldName = ...; ...; c.FieldOrder = "7";
//      c.CheckBox1->setChecked(...); if (QXExecDialog(&c) == 1) { c.DisplayName, c.FieldName, c.FindType }
#pragma once

#include "FieldDesignMemberUnit.h"
#include "QXFormHelperUnit.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TQXComboBox;
class TQXEdit;

class TColumnChooserForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TColumnChooserForm(const TFieldDesignMember &member, QWidget *owner = nullptr);
    ~TColumnChooserForm() override;

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    /// The caption, at most 12 GBK bytes.
    TQXEdit *QXEdit1 = nullptr;
    /// The column list.
    TQXComboBox *QXComboBox1 = nullptr;
    /// The input kind: 直接输入 / 选择输入.
    TQXComboBox *QXComboBox2 = nullptr;
    /// 是排序字段.
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

    /// In: the slot's row (only FieldName, DisplayName, FindType and FieldOrder are read).
    /// Out after the OK result: the row saved, or '' and "未定义" when the slot was cleared.
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    QString FieldWidth;
    QString DisplayWidth;
    /// The slot number as text, "1" to "21".
    QString FieldOrder;

    void FormShow();
    void QXComboBox1Change();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyState(const TChooserState &state);
    TChooserState currentState() const;

    const TFieldDesignMember &m_member;
    bool m_saving = false;
};
