// The 3-D label.
#include "QX3DLABELUnit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QShortcutEvent>

namespace {

// Characters beyond this count are neither drawn nor measured, but the accelerator is still taken
// from the full caption.
constexpr int MaxCaptionLength = 255;

} // namespace

TCustomExtLabel::TCustomExtLabel(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // This size holds only until adjustBounds runs; AutoSize is on by default, so the first
    // caption resizes the label.
    resize(66, 18);
}

void TCustomExtLabel::setCaption(const QString &caption)
{
    // Setting the same caption does nothing, so the shortcut is not grabbed again.
    if (caption == m_caption)
        return;
    m_caption = caption;
    updateAccelerator();
    adjustBounds();
    update();
}

void TCustomExtLabel::setShadowIndent(int indent)
{
    // Values outside -50..50 are ignored without notice; the bounds change only in shadow mode,
    // the one mode in which the indent affects the extent.
    if (indent < -50 || indent > 50 || indent == m_shadowIndent)
        return;
    m_shadowIndent = indent;
    if (m_drawType == TDrawType::dtShadow)
        adjustBounds();
    update();
}

void TCustomExtLabel::setDrawType(TDrawType type)
{
    if (type == m_drawType)
        return;
    m_drawType = type;
    adjustBounds();
    update();
}

void TCustomExtLabel::setLightColor(const QColor &color)
{
    m_lightColor = color;
    update();
}

void TCustomExtLabel::setDarkColor(const QColor &color)
{
    m_darkColor = color;
    update();
}

void TCustomExtLabel::setFocusControl(QWidget *control)
{
    m_focusControl = control;
    updateAccelerator();
}

void TCustomExtLabel::setAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped, because textFlags always places the text at the top.
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void TCustomExtLabel::setAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    // Turning AutoSize off keeps the current size, since adjustBounds then returns at once.
    adjustBounds();
}

void TCustomExtLabel::setWordWrap(bool on)
{
    if (on == m_wordWrap)
        return;
    m_wordWrap = on;
    adjustBounds();
    update();
}

void TCustomExtLabel::setShowAccelChar(bool on)
{
    if (on == m_showAccelChar)
        return;
    m_showAccelChar = on;
    updateAccelerator();
    update();
}

void TCustomExtLabel::setTransparent(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    update();
}

QColor TCustomExtLabel::Color() const
{
    return palette().color(QPalette::Window);
}

void TCustomExtLabel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    update();
}

QColor TCustomExtLabel::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TCustomExtLabel::setFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    update();
}

QString TCustomExtLabel::shownText() const
{
    return m_caption.left(MaxCaptionLength);
}

int TCustomExtLabel::textFlags(bool wordBreak) const
{
    // AlignTop is always set; paintEvent adds the horizontal alignment.
    int flags = Qt::TextExpandTabs | Qt::AlignTop;
    if (wordBreak)
        flags |= Qt::TextWordWrap;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QPoint TCustomExtLabel::textOffset() const
{
    // With a shadow indent of 0 or less the shadow stays at the origin and the text moves instead.
    if (m_drawType == TDrawType::dtShadow && m_shadowIndent <= 0)
        return QPoint(-m_shadowIndent, -m_shadowIndent);
    // Indent 3 gives the text at the origin and a shadow at (3,3) in paintEvent; indent -3 gives
    // the text at (3,3) and the shadow at the origin.
    return QPoint(0, 0);
}

QSize TCustomExtLabel::AutoSizeExtent() const
{
    QString text = shownText();
    // An empty caption, or a lone "&" that shows as nothing when accelerators are on, is measured
    // as a space, so the label keeps the height of one line.
    if (text.isEmpty() || (m_showAccelChar && text == QLatin1String("&")))
        text = QStringLiteral(" ");
    const QFontMetrics fm(font());
    // Without word wrap, a width of 2^20 keeps the text on one line; with word wrap the current
    // width is used, never less than 1.
    const int wrapWidth = m_wordWrap ? qMax(1, width()) : 1 << 20;
    const QRect measured = fm.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), textFlags(m_wordWrap) | Qt::AlignLeft,
                                           text);
    const QPoint offset = textOffset();
    // With a 40x14 text: shadow indent 2 gives 42x16, indent -2 gives an offset of 2 and 44x18,
    // and any other draw type gives 42x16.
    const int extra = m_drawType == TDrawType::dtShadow ? qAbs(m_shadowIndent) : 2;
    return QSize(offset.x() + measured.width() + extra, offset.y() + measured.height() + extra);
}

void TCustomExtLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    const QSize extent = AutoSizeExtent();
    int left = x();
    if (m_alignment & Qt::AlignRight)
        left += width() - extent.width(); // keep the right edge
    setGeometry(left, y(), extent.width(), extent.height());
}

void TCustomExtLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), Color());
    p.setFont(font());
    const QString text = shownText();
    // Painting always allows line breaks within the client width, whatever WordWrap is set to.
    const int flags = textFlags(true) | int(m_alignment);
    const QRect client = rect();
    // Offsets move the rectangle's left and top only.
    const auto draw = [&](const QPoint &offset, const QColor &color) {
        p.setPen(color);
        p.drawText(client.adjusted(offset.x(), offset.y(), 0, 0), flags, text);
    };
    // A disabled label draws a single grey pass with no 3-D effect.
    if (!isEnabled()) {
        // The system's grey, whatever the label's own text colour.
        draw(QPoint(0, 0), QApplication::palette(this).color(QPalette::Disabled, QPalette::WindowText));
        return;
    }
    switch (m_drawType) {
    case TDrawType::dtNone:
        break;
    case TDrawType::dtShadow:
        // A positive indent moves the shadow; otherwise the shadow stays at the origin and
        // textOffset moves the text.
        draw(m_shadowIndent > 0 ? QPoint(m_shadowIndent, m_shadowIndent) : QPoint(0, 0), m_darkColor);
        break;
    case TDrawType::dtLightRaised:
        // Raised types put a light copy one pixel up and left, and the heavy type adds a dark copy
        // down and right; the inset types mirror this.
        draw(QPoint(-1, -1), m_lightColor);
        break;
    case TDrawType::dtHeavyRaised:
        draw(QPoint(-1, -1), m_lightColor);
        draw(QPoint(1, 1), m_darkColor);
        break;
    case TDrawType::dtLightInsert:
        draw(QPoint(1, 1), m_lightColor);
        break;
    case TDrawType::dtHeavyInsert:
        draw(QPoint(1, 1), m_lightColor);
        draw(QPoint(-1, -1), m_darkColor);
        break;
    }
    // The text is drawn last, over the effect copies, in the Active group's colour, so it does not
    // dim in an inactive window.
    draw(textOffset(), palette().color(QPalette::Active, QPalette::WindowText));
}

void TCustomExtLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new font changes the measured extent; enabling or disabling the label grabs the shortcut
    // again.
    if (event->type() == QEvent::FontChange)
        adjustBounds();
    else if (event->type() == QEvent::EnabledChange)
        updateAccelerator();
}

void TCustomExtLabel::updateAccelerator()
{
    // The old shortcut is released first so the label holds at most one; id 0 means none is held.
    if (m_shortcutId != 0) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    if (!m_focusControl || !m_showAccelChar)
        return;
    // Built from the full caption: "&Name" gives Alt+N; a caption with no marked letter gives an
    // empty key and no shortcut.
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (!key.isEmpty())
        m_shortcutId = grabShortcut(key);
}

bool TCustomExtLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        auto *se = static_cast<QShortcutEvent *>(event);
        // Shortcut events with other ids fall through to QWidget.
        if (se->shortcutId() == m_shortcutId) {
            QWidget *target = m_focusControl;
            // The focus moves only when the label and its target are both enabled and the target
            // is visible and focusable; the event is consumed either way.
            if (target && isEnabled() && m_showAccelChar && target->isEnabled() && target->isVisible()
                && target->focusPolicy() != Qt::NoFocus)
                target->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QWidget::event(event);
}

void TCustomExtLabel::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The signal is sent through the virtual MouseEnter, so a subclass can change or suppress it.
    MouseEnter();
}

void TCustomExtLabel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    MouseLeave();
}

void TCustomExtLabel::MouseEnter()
{
    emit OnMouseEnter(this);
}

void TCustomExtLabel::MouseLeave()
{
    emit OnMouseLeave(this);
}

TQX3DLabel::TQX3DLabel(QWidget *parent) : TCustomExtLabel(parent) {}
