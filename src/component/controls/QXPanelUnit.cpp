// The painted panel.
#include "QXPanelUnit.h"

#include "QXFileUnit.h"

#include <QFontMetrics>
#include <QPainter>

TQXPanel::TQXPanel(QWidget *parent)
    : QWidget(parent),
      m_colorHigh(QColorFromTColor(14739688)),
      m_colorLow(QColorFromTColor(6852002)),
      m_faceColor(palette().color(QPalette::Button)),
      m_shadowColor(QColorFromTColor(8421504))
{
    // paintEvent fills the whole rect first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The surround takes the Window role, which Color() reads; here it is set to the style's
    // button colour.
    setColor(palette().color(QPalette::Button));
    resize(185, 41);
}

void TQXPanel::setCaption(const QString &caption)
{
    // Equal values return early so no repaint is queued.
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void TQXPanel::setAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped: paintEvent always adds AlignVCenter.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

QColor TQXPanel::Color() const
{
    return palette().color(QPalette::Window);
}

void TQXPanel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    update();
}

QColor TQXPanel::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TQXPanel::setFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    update();
}

void TQXPanel::setBorderLine(TBorderLine line)
{
    if (line == m_borderLine)
        return;
    m_borderLine = line;
    update();
}

void TQXPanel::setColor_High(const QColor &color)
{
    if (color == m_colorHigh)
        return;
    m_colorHigh = color;
    update();
}

void TQXPanel::setColor_Low(const QColor &color)
{
    if (color == m_colorLow)
        return;
    m_colorLow = color;
    update();
}

void TQXPanel::setFaceColor(const QColor &color)
{
    if (color == m_faceColor)
        return;
    m_faceColor = color;
    update();
}

void TQXPanel::setShadowColor(const QColor &color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    update();
}

void TQXPanel::setShadowWidth(int width)
{
    // E.g. 15 becomes 10 and -3 becomes 0; there is no equality check, so it always repaints.
    m_shadowWidth = qBound(0, width, 10);
    update();
}

void TQXPanel::setTextStyle(TTextStyle style)
{
    if (style == m_textStyle)
        return;
    m_textStyle = style;
    update();
}

QRect TQXPanel::FaceRect() const
{
    // The shadow is the client area shrunk by h on every side and moved h right and down; the face is the
    // shadow moved back by the full shadow width.
    const int s = m_shadowWidth;
    const int h = s / 2;
    // For the default width 2 (h 1) on a 185x41 panel the face is at (0,0) with size 183x39.
    return QRect(2 * h - s, 2 * h - s, width() - 2 * h, height() - 2 * h);
}

QRect TQXPanel::ChildAlignRect() const
{
    const int h = m_shadowWidth / 2;
    // With h 1 on 185x41: grown to (-1,-1) 187x43, then moved to (-2,-2).
    return rect().adjusted(-h, -h, h, h).translated(-h, -h);
}

void TQXPanel::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int hgt = height();
    const int s = m_shadowWidth;
    const int h = s / 2;
    QPainter p(this);
    // Painting runs back to front: surround, the shadow offset 2h right and down, then the face
    // over its upper-left part.
    p.fillRect(rect(), Color());
    p.fillRect(QRect(2 * h, 2 * h, w - 2 * h, hgt - 2 * h), m_shadowColor);
    const QRect face = FaceRect();
    p.fillRect(face, m_faceColor);

    if (m_borderLine != TBorderLine::blNone) {
        // Left and top edges in the first colour, right and bottom in the other; each line leaves out its end
        // point, as the lines are drawn one after the other round the face.
        const QColor first = m_borderLine == TBorderLine::blRaised ? m_colorHigh : m_colorLow;
        const QColor second = m_borderLine == TBorderLine::blRaised ? m_colorLow : m_colorHigh;
        // right and bottom are the face's last pixel column and row: with width 2 on 185x41 they
        // are 182 and 38.
        const int right = w - s - 1;
        const int bottom = hgt - s - 1;
        p.setPen(first);
        p.drawLine(0, bottom, 0, 1);
        p.drawLine(0, 0, right - 1, 0);
        p.setPen(second);
        p.drawLine(right, 0, right, bottom - 1);
        p.drawLine(right, bottom, 1, bottom);
    }

    if (m_caption.isEmpty())
        return;
    p.setFont(font());
    const int textHeight = QFontMetrics(font()).height();
    // Centres one text line in the face: face top 0, height 39 and text height 16 give top 11.
    const int top = (face.top() + face.top() + face.height() - textHeight) / 2;
    const QRect textRect(face.left(), top, face.width(), textHeight);
    // Tabs expand and & marks a mnemonic in the caption.
    const int flags = int(m_alignment) | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextShowMnemonic;
    if (m_textStyle != TTextStyle::txNone) {
        // The emboss copy goes in Color_High one pixel up-left for raised, down-right for lowered,
        // then the caption in FontColor over it.
        const int d = m_textStyle == TTextStyle::txRaised ? -1 : 1;
        p.setPen(m_colorHigh);
        p.drawText(textRect.translated(d, d), flags, m_caption);
    }
    p.setPen(FontColor());
    p.drawText(textRect, flags, m_caption);
}
