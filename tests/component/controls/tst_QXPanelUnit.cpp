// The painted panel: shadow clamping, the shadow, face and frame pixels, and the embossed caption.
#include "QXFileUnit.h"
#include "QXPanelUnit.h"

#include <QtTest>

// Registered so TTextStyle can be a column type in captionEffect_data.
Q_DECLARE_METATYPE(TTextStyle)

namespace {

QImage render(QWidget &w)
{
    QImage image(w.size(), QImage::Format_RGB32);
    // No check uses magenta, so any pixel the widget leaves unpainted cannot pass for a panel
    // colour.
    image.fill(Qt::magenta);
    w.render(&image);
    return image;
}

int countColour(const QImage &image, const QRect &area, const QColor &colour)
{
    int n = 0;
    // Bounds are inclusive, matching QRect's right() and bottom(): for QRect(1, 1, 180, 36) that
    // is x 1..180 and y 1..36.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// The first (top = true) or last row of the area that holds the colour.
int edgeRow(const QImage &image, const QRect &area, const QColor &colour, bool top)
{
    for (int i = 0; i < area.height(); ++i) {
        // Rows are scanned from the top down or from the bottom up; -1 means no row of the area
        // holds the colour.
        const int y = top ? area.top() + i : area.bottom() - i;
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return y;
    }
    return -1;
}

} // namespace

class tst_QXPanelUnit : public QObject
{
    Q_OBJECT
private slots:
    void shadowWidthIsClamped_data();
    void shadowWidthIsClamped();
    void defaultPanelPixels();
    void captionEffect_data();
    void captionEffect();
};

// Widths above 10 are stored as 10, widths below 0 as 0, and anything between is kept.
void tst_QXPanelUnit::shadowWidthIsClamped_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("stored");
    QTest::newRow("12") << 12 << 10;
    QTest::newRow("-3") << -3 << 0;
    QTest::newRow("5") << 5 << 5;
}

void tst_QXPanelUnit::shadowWidthIsClamped()
{
    QFETCH(int, width);
    QFETCH(int, stored);
    TQXPanel panel;
    panel.setShadowWidth(width);
    QCOMPARE(panel.ShadowWidth(), stored);
}

void tst_QXPanelUnit::defaultPanelPixels()
{
    TQXPanel panel;
    QCOMPARE(panel.size(), QSize(185, 41));
    panel.setColor(Qt::white);
    panel.setFaceColor(Qt::yellow);
    const QColor grey = QColorFromTColor(8421504);
    const QColor high = QColorFromTColor(14739688);
    const QColor low = QColorFromTColor(6852002);
    // The face is the panel size less the 2-pixel shadow offset: 185 - 2 = 183 wide and 41 - 2 =
    // 39 high, so it covers x 0..182 and y 0..38.
    QCOMPARE(panel.FaceRect(), QRect(0, 0, 183, 39));
    const QImage image = render(panel);

    QCOMPARE(image.pixelColor(184, 40), grey); // shadow (2, 2, 185, 41)
    QCOMPARE(image.pixelColor(2, 40), grey);
    // x 1 lies left of the shadow, which starts at x 2, and y 40 lies below the face, which ends
    // at y 38, so the panel's own colour shows.
    QCOMPARE(image.pixelColor(1, 40), QColor(Qt::white)); // outside the shadow and the face
    QCOMPARE(image.pixelColor(184, 1), QColor(Qt::white));
    QCOMPARE(image.pixelColor(90, 20), QColor(Qt::yellow)); // face (0, 0, 183, 39)
    QCOMPARE(image.pixelColor(181, 37), QColor(Qt::yellow));
    // Light along the left and top edges, dark along the right and bottom.
    QCOMPARE(image.pixelColor(0, 20), high);
    QCOMPARE(image.pixelColor(0, 0), high);
    QCOMPARE(image.pixelColor(0, 38), high);
    QCOMPARE(image.pixelColor(90, 0), high);
    QCOMPARE(image.pixelColor(181, 0), high);
    // The corners are split: the top-right pixel (182, 0) belongs to the dark right edge, while
    // the bottom-left pixel (0, 38) stays light and the dark bottom line starts at x 1.
    QCOMPARE(image.pixelColor(182, 0), low);
    QCOMPARE(image.pixelColor(182, 20), low);
    QCOMPARE(image.pixelColor(90, 38), low);
    QCOMPARE(image.pixelColor(1, 38), low);

    // Lowered swaps the two edges.
    panel.setBorderLine(TBorderLine::blLowered);
    const QImage lowered = render(panel);
    QCOMPARE(lowered.pixelColor(0, 20), low);
    QCOMPARE(lowered.pixelColor(182, 20), high);
}

void tst_QXPanelUnit::captionEffect_data()
{
    QTest::addColumn<TTextStyle>("style");
    QTest::addColumn<int>("copyShift"); // vertical offset of the light copy; 0: none
    QTest::newRow("raised") << TTextStyle::txRaised << -1;
    QTest::newRow("lowered") << TTextStyle::txLowered << 1;
    QTest::newRow("none") << TTextStyle::txNone << 0;
}

void tst_QXPanelUnit::captionEffect()
{
    QFETCH(TTextStyle, style);
    QFETCH(int, copyShift);

    TQXPanel panel;
    QFont f = panel.font();
    f.setPixelSize(24);
    f.setBold(true);
    // Without antialiasing every glyph pixel is exactly the font colour or the copy colour, so
    // counting red pixels and finding edge rows by exact match works.
    f.setStyleStrategy(QFont::NoAntialias);
    panel.setFont(f);
    panel.setFontColor(Qt::black);
    panel.setColor_High(Qt::red);
    panel.setCaption(QStringLiteral("启晓"));
    panel.setTextStyle(style);
    const QImage image = render(panel);
    // Inner spans x 1..180 and y 1..36, clear of the frame lines at column 0, row 0, column 182
    // and row 38.
    const QRect inner = panel.FaceRect().adjusted(1, 1, -2, -2); // inside the frame lines
    const int light = countColour(image, inner, Qt::red);
    if (copyShift == 0) {
        QCOMPARE(light, 0);
        return;
    }
    QVERIFY(light > 0);
    // The copy sticks out above the text when raised, below it when lowered.
    const bool top = copyShift < 0;
    // Raised: the first red row lies one above the first black row, giving -1; lowered compares
    // the last rows instead, giving +1.
    QCOMPARE(edgeRow(image, inner, Qt::red, top) - edgeRow(image, inner, Qt::black, top), copyShift);
}

QTEST_MAIN(tst_QXPanelUnit)
#include "tst_QXPanelUnit.moc"
