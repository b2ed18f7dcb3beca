// The find windows: the common part (field, relation and value editors, the kinds' editor set-up, the
// checks with their warnings) and the multi-condition window that joins conditions with and/or.
#pragma once

#include "FindFunUnit.h"
#include "QXEditUnit.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

/// The editors and rules both find windows share. The conditions are built by BuildFindCondition.
class TQXCustomFindForm : public QDialog
{
    Q_OBJECT
public:
    TQXCustomFindForm(TFindVariant variant, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // 查找字段
    QLabel *Label2 = nullptr; // 查找关系
    QLabel *Label3 = nullptr; // 查找值
    QLabel *Label4 = nullptr; // 查找年份
    QLabel *Label5 = nullptr; // 查找月份
    TQXComboBox *ComboBox1 = nullptr;
    TQXComboBox *ComboBox2 = nullptr;
    TQXEdit *TextEdit = nullptr;
    TQXEdit *YearEdit = nullptr;
    TQXEdit *MonthEdit = nullptr;
    TQXComboEdit *DateEdit = nullptr;
    TQXComboBox *ComboBox3 = nullptr;
    QPushButton *SureButton = nullptr;
    QPushButton *CloseButton = nullptr;
    QPushButton *AllDataButton = nullptr;

    TFieldsDataArray Fields;
    TFindConnectNamearray Connections;
    TSqlType SqlType = TSqlType::urStandard;
    /// The chosen field's kind and name (the name goes to the pop-up).
    QString FindKind;
    QString FindFieldName;
    /// What the pop-up returned: its ID and the value it put into the editor.
    QString PopupID;
    QString PopupValue;
    /// The field and relation lists are rebuilt at the next show.
    bool Refill = true;
    /// The user chose 全部数据.
    bool AllData = false;

    TFindVariant Variant() const { return m_variant; }
    /// The seven inputs (field list, relation list, the five value editors).
    QList<TQXInputControl *> Inputs() const;
    /// Rebuilds the lists when Refill is set; focuses the field list.
    void FormShow();
    /// The window's field handler: applies the chosen field's kind. Returns the field name for kind S
    /// (its choices come from the SelectSQL handler), else ''.
    QString FieldSelected();
    /// The chosen definition, or nullptr.
    const TFieldsData *CurrentField() const;
    TFindKindSetup CurrentSetup() const;
    /// The SQL word of the chosen relation; '' when none is chosen.
    QString CurrentRelationWord() const;
    void SelectRelation(const QString &caption);
    /// Empties every value editor and the value list.
    void EmptyEditors();
    /// Builds the chosen field's condition; a refused input is warned about and focused (false).
    bool BuildCurrent(TFindResult &result);

public slots:
    virtual void SureButtonClick() = 0;
    void CloseButtonClick();
    virtual void AllDataButtonClick() = 0;

signals:
    /// The user picked a field in the field list.
    void FieldChange();
    /// The value button of DateEdit, or Enter in it.
    void ValueButton();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Enter moves on from these controls; Left and Right move between these.
    virtual bool entersNext(QObject *control) const;
    virtual bool arrowsMove(QObject *control) const;
    void moveFocus(QWidget *from, bool forward);
    void focusFailed(TFindFocus focus);
    QWidget *valueEditor() const;

private:
    void createControls();
    void fillLists();
    void putLikeBack();
    void removeLike();

    TFindVariant m_variant;
    /// The definition index of each field-list entry.
    QList<int> m_fieldRows;
};

class TQXFindForm : public TQXCustomFindForm
{
    Q_OBJECT
public:
    explicit TQXFindForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr; // 查找逻辑
    QRadioButton *AndButton = nullptr;
    QRadioButton *OrButton = nullptr;
    QPushButton *DownButton = nullptr;
    QPushButton *ClearButton = nullptr;
    QListWidget *ListBox1 = nullptr;

    /// The conditions added so far.
    TFindConditionList &Conditions() { return m_conditions; }
    /// Empties the lists, the editors and the conditions, and sets Refill.
    void ResetWindow();

public slots:
    void DownButtonClick();
    void ClearButtonClick();
    void ListBox1Click();
    void SureButtonClick() override;
    void AllDataButtonClick() override;

private:
    void createLogicControls();
    void showLines();

    TFindConditionList m_conditions;
};
