// Edits with a caption label at their right edge.
#include "QXLEditUnit.h"

TQXLCustomComboEdit::TQXLCustomComboEdit(QWidget *parent)
    : TQXHolderEdit(parent, TQXImeRule::None, TQXKeyRules::LabelEdit), m_label(new QLabel(holder()))
{
    // The label lives inside the holder and takes the edit's point size and text colour, so the
    // caption matches the text beside it.
    m_label->setObjectName(QStringLiteral("Button"));
    QFont labelFont = m_label->font();
    labelFont.setPointSizeF(font().pointSizeF());
    m_label->setFont(labelFont);
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    m_label->setPalette(p);
    // The label width starts as the holder's current width until setButtonWidth changes it.
    m_labelWidth = holder()->width();
    m_label->setGeometry(0, 0, holder()->width(), holder()->height());
    m_label->move(0, 2);
    doLayout();
}

void TQXLCustomComboEdit::setButtonCaption(const QString &caption)
{
    m_label->move(0, 2);
    m_label->setText(caption);
}

QColor TQXLCustomComboEdit::ButtonColor() const
{
    return m_label->palette().color(QPalette::Window);
}

void TQXLCustomComboEdit::setButtonColor(const QColor &color)
{
    QPalette p = m_label->palette();
    p.setColor(QPalette::Window, color);
    m_label->setPalette(p);
    m_label->setAutoFillBackground(true);
}

void TQXLCustomComboEdit::setButtonWidth(int width)
{
    // A negative width is treated as 0. An unchanged width skips the relayout.
    width = qMax(0, width);
    if (width == m_labelWidth)
        return;
    m_labelWidth = width;
    doLayout();
}

void TQXLCustomComboEdit::layoutHolderContent()
{
    // The label fills the holder below a 2-pixel top offset. Its height is clamped at 0 when the
    // holder is under 2 pixels high.
    m_label->setGeometry(0, 2, holder()->width(), qMax(0, holder()->height() - 2));
}

TQXLComboEdit::TQXLComboEdit(QWidget *parent) : TQXLCustomComboEdit(parent) {}

// ---- TQXLDBComboEdit ------------------------------------------------------------------------------------------

TQXLDBComboEdit::TQXLDBComboEdit(QWidget *parent) : TQXDBTextControl(parent, [this] { applyReadOnly(); })
{
    // applyReadOnly also runs through the callback given to the base, and this call applies it
    // once at construction.
    applyReadOnly();
}
