// Edits with a caption label at their right edge (the label shows ButtonCaption and cannot be clicked).
//
// The data-aware form TQXLDBComboEdit derives from TQXLCustomComboEdit and plugs its field data link in at the
// points listed in QXEditUnit.h; its key-down handling only starts editing on Delete and Shift+Insert.
#pragma once

#include "QXEditUnit.h"

#include <QLabel>

/// The label edit: the key filter of the button edits plus etTime, focus colouring, no input-method handling,
/// and a ClickKey that does nothing.
class TQXLCustomComboEdit : public TQXHolderEdit
{
    Q_OBJECT
public:
    explicit TQXLCustomComboEdit(QWidget *parent = nullptr);

    /// The caption label.
    QLabel *Button() const { return m_label; }
    QString ButtonCaption() const { return m_label->text(); }
    void setButtonCaption(const QString &caption);
    QFont ButtonFont() const { return m_label->font(); }
    void setButtonFont(const QFont &font) { m_label->setFont(font); }
    QColor ButtonColor() const;
    void setButtonColor(const QColor &color);
    QString ButtonHint() const { return m_label->toolTip(); }
    void setButtonHint(const QString &hint) { m_label->setToolTip(hint); }
    /// The label's width; 0 hides the label and gives its room to the text.
    int ButtonWidth() const { return m_labelWidth; }
    void setButtonWidth(int width);

protected:
    int holderWidth() const override { return m_labelWidth; }
    void layoutHolderContent() override;

private:
    QLabel *m_label;
    int m_labelWidth;
};

/// The label edit of the windows (the bill windows' read-only money and number fields).
class TQXLComboEdit : public TQXLCustomComboEdit
{
    Q_OBJECT
public:
    explicit TQXLComboEdit(QWidget *parent = nullptr);
};

/// The data-aware label edit.
class TQXLDBComboEdit : public TQXDBTextControl<TQXLCustomComboEdit>
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TQXLDBComboEdit(QWidget *parent = nullptr);
    bool ReadOnly() const override { return m_link->ReadOnly() || !m_link->Editing(); }

    TQXStateRole StateRole() const override { return TQXStateRole::LDBComboEdit; }
};
