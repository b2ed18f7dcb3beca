// The 3-D label: a caption drawn embossed, engraved or with a drop shadow, sized to its text.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

enum class TDrawType { dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert };

class TCustomExtLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomExtLabel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    /// Offset of the drop shadow, -50..50; other values are ignored. Negative: the shadow is above and left.
    int ShadowIndent() const { return m_shadowIndent; }
    void setShadowIndent(int indent);
    TDrawType DrawType() const { return m_drawType; }
    void setDrawType(TDrawType type);
    QColor LightColor() const { return m_lightColor; }
    void setLightColor(const QColor &color);
    QColor DarkColor() const { return m_darkColor; }
    void setDarkColor(const QColor &color);
    /// Takes the focus when the caption's accelerator is pressed; forgotten when it is destroyed.
    QWidget *FocusControl() const { return m_focusControl; }
    void setFocusControl(QWidget *control);
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    /// On: "&" marks the accelerator; off: it is shown as it stands.
    bool ShowAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool on);
    /// On: the background is not filled.
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);
    /// The background colour (the parent's unless set).
    QColor Color() const;
    void setColor(const QColor &color);
    /// The text colour.
    QColor FontColor() const;
    void setFontColor(const QColor &color);

    /// The size the label takes for its caption under the current settings.
    QSize AutoSizeExtent() const;

signals:
    void OnMouseEnter(QObject *Sender);
    void OnMouseLeave(QObject *Sender);

protected:
    virtual void MouseEnter();
    virtual void MouseLeave();

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString shownText() const;
    int textFlags(bool wordBreak) const;
    QPoint textOffset() const;
    void adjustBounds();
    void updateAccelerator();

    QString m_caption;
    int m_shadowIndent = 2;
    TDrawType m_drawType = TDrawType::dtLightRaised;
    QColor m_lightColor = Qt::white;
    QColor m_darkColor = Qt::black;
    QPointer<QWidget> m_focusControl;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    bool m_transparent = false;
    int m_shortcutId = 0;
};

class TQX3DLabel : public TCustomExtLabel
{
    Q_OBJECT
public:
    explicit TQX3DLabel(QWidget *parent = nullptr);
};
