// The painted panel of the splash, About, catalogue, edit, bill and statistics windows: drop shadow, one-pixel
// frame and an embossed caption.
#pragma once

#include <QColor>
#include <QWidget>

enum class TBorderLine { blNone, blRaised, blLowered };
enum class TTextStyle { txNone, txLowered, txRaised };

class TQXPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TQXPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    /// Horizontal placement of the caption (centred at creation).
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    /// The colour around the face and the shadow.
    QColor Color() const;
    void setColor(const QColor &color);
    /// The caption's colour.
    QColor FontColor() const;
    void setFontColor(const QColor &color);

    TBorderLine BorderLine() const { return m_borderLine; }
    void setBorderLine(TBorderLine line);
    QColor Color_High() const { return m_colorHigh; }
    void setColor_High(const QColor &color);
    QColor Color_Low() const { return m_colorLow; }
    void setColor_Low(const QColor &color);
    QColor FaceColor() const { return m_faceColor; }
    void setFaceColor(const QColor &color);
    QColor ShadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    /// Shadow offset in pixels, kept within 0..10.
    int ShadowWidth() const { return m_shadowWidth; }
    void setShadowWidth(int width);
    TTextStyle TextStyle() const { return m_textStyle; }
    void setTextStyle(TTextStyle style);

    /// The face: the panel less the shadow.
    QRect FaceRect() const;
    /// The area in which children are placed: the client area grown by half the shadow and moved up and left.
    QRect ChildAlignRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    TBorderLine m_borderLine = TBorderLine::blRaised;
    QColor m_colorHigh;
    QColor m_colorLow;
    QColor m_faceColor;
    QColor m_shadowColor;
    int m_shadowWidth = 2;
    TTextStyle m_textStyle = TTextStyle::txRaised;
};
