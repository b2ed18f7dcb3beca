// The field designer window of the four members (TSetSellDetailFieldForm, TSetSellMasterFieldForm,
// TSetEmployeeFieldForm, TSetMoneyItemFieldForm): 21 slot buttons captioned with the slot's field, a read-only
// preview of the editors by slot, and 关闭. Each slot button opens the column chooser, which writes its row at once;
// the window itself saves nothing and reports FieldsChanged.
//
// The list windows open it through one call from their 设置 button:
//   if (ShowEmployeeFieldDesigner(this, DBGrid1)) { ...re-read the rows, rebuild grid, finds and sort keys... }
#pragma once

#include "FieldDesignMemberUnit.h"

#include <QDialog>
#include <QVector>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TQXNDBGrid;

class TFieldDesignerForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFieldDesignerForm(const TFieldDesignMember &member, QWidget *owner = nullptr);
    ~TFieldDesignerForm() override;

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label10 = nullptr;
    QPushButton *Button_Close = nullptr;
    /// SpeedButton[1] .. SpeedButton[21] (index 0 unused).
    QVector<QToolButton *> SpeedButton;
    /// The preview placeholders, by object name.
    QLineEdit *PreviewEditor(const QString &name) const;

    /// True when the table had rows at show: only then do the slot buttons read it.
    bool DefinitionsLoaded = false;
    /// True once a slot button was used (confirmed or not); read by the caller after the show.
    bool FieldsChanged = false;

    const TFieldDesignMember &member() const { return m_member; }
    const TDesignerPreview &preview() const { return *m_preview; }

    void FormShow();
    void SpeedButtonClick(int slot);
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyPreview();

    const TFieldDesignMember &m_member;
    std::unique_ptr<TDesignerPreview> m_preview;
    bool m_shown = false;
};

/// Opens the family's designer modally for an administrator (anyone else gets "只有系统管理员才能设置" and
/// false) and returns FieldsChanged. When true, the layout tables the Parts name beside the caller's grid are
/// emptied for every user and, when given, the caller's grid drops its stored layouts of every user
/// (RestoreAllUsersLayout); the caller then re-reads its definition rows and rebuilds its columns.
bool ShowFieldDesigner(TFieldFamily family, QWidget *owner = nullptr, TQXNDBGrid *callerGrid = nullptr);
/// The member entry points of the lists' 设置 buttons.
bool ShowEmployeeFieldDesigner(QWidget *owner = nullptr, TQXNDBGrid *callerGrid = nullptr);
bool ShowMoneyItemFieldDesigner(QWidget *owner = nullptr, TQXNDBGrid *callerGrid = nullptr);
bool ShowSellMasterFieldDesigner(QWidget *owner = nullptr, TQXNDBGrid *callerGrid = nullptr);
bool ShowSellDetailFieldDesigner(QWidget *owner = nullptr, TQXNDBGrid *callerGrid = nullptr);

/// Empties the stored layouts a designer change invalidates besides the caller's own grid: the item list's and
/// item picker's (charge items), the settlement list's (bill headers), the bill entry's line grid (bill lines).
void ResetFieldLayouts(TFieldFamily family);
