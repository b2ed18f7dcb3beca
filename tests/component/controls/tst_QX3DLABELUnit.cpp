// The 3-D label: auto-size, the right edge of right-aligned labels, the shadow's side, disabled painting and
// the accelerator.
#include "QX3DLABELUnit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QtTest>

// Q_DECLARE_METATYPE lets TDrawType travel through QTest data columns and QFETCH in autoSize.
Q_DECLARE_METATYPE(TDrawType)

namespace {

// Paints the widget into an RGB32 image of its own size, so pixels can be compared for exact
// colour; the label need not be shown.
QImage render(QWidget &w)
{
    QImage image(w.size(), QImage::Format_RGB32);
    w.render(&image);
    return image;
}

// The first column (from the left) and row (from the top) that hold the colour; (-1, -1) when absent.
QPoint firstPixel(const QImage &image, const QColor &colour)
{
    // The column is the smallest over every matching pixel, but the row comes only from the first
    // match met, which is the topmost because rows are scanned downward; the two may belong to
    // different pixels.
    int left = -1;
    int top = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) {
                left = left < 0 ? x : qMin(left, x);
                top = top < 0 ? y : top;
            }
    return QPoint(left, top);
}

// Antialiasing off, so glyph pixels carry exactly the set colours that firstPixel compares for
// equality, with no blended edges.
QFont sharpFont()
{
    QFont f = QApplication::font();
    f.setPixelSize(20);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

} // namespace

class tst_QX3DLABELUnit : public QObject
{
    Q_OBJECT
private slots:
    void autoSize_data();
    void autoSize();
    void emptyCaptionMeasuresASpace();
    void rightAlignedKeepsItsRightEdge();
    void shadowIndentRange();
    void negativeShadowIsAboveAndLeft();
    void disabledDrawsOneGreyCopy();
    void acceleratorFocusesTheControl();
};

void tst_QX3DLABELUnit::autoSize_data()
{
    QTest::addColumn<TDrawType>("type");
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("extra");
    // The expected size is text plus extra in both directions: a shadow with indent 2 or 5 adds
    // that indent, indent 0 adds nothing, and indent -3 adds 6; the raised and inset types add 2
    // whatever the indent.
    QTest::newRow("shadow -3") << TDrawType::dtShadow << -3 << 6;
    QTest::newRow("shadow 2") << TDrawType::dtShadow << 2 << 2;
    QTest::newRow("shadow 5") << TDrawType::dtShadow << 5 << 5;
    QTest::newRow("shadow 0") << TDrawType::dtShadow << 0 << 0;
    QTest::newRow("light raised") << TDrawType::dtLightRaised << -3 << 2;
    QTest::newRow("heavy insert") << TDrawType::dtHeavyInsert << 7 << 2;
}

void tst_QX3DLABELUnit::autoSize()
{
    QFETCH(TDrawType, type);
    QFETCH(int, indent);
    QFETCH(int, extra);

    TQX3DLabel label;
    // A new label is 66 by 18 before any caption or font sets its size.
    QCOMPARE(label.size(), QSize(66, 18));
    label.setFont(sharpFont());
    label.setDrawType(type);
    label.setShadowIndent(indent);
    label.setCaption(QStringLiteral("收费金额"));
    const QSize text = QFontMetrics(label.font()).size(0, QStringLiteral("收费金额"));
    QCOMPARE(label.size(), text + QSize(extra, extra));
}

void tst_QX3DLABELUnit::emptyCaptionMeasuresASpace()
{
    TQX3DLabel label;
    // A one-space caption is the reference: an empty caption and a lone '&' must both measure as a
    // space.
    label.setCaption(QStringLiteral(" "));
    const QSize space = label.size();
    label.setCaption(QString(QStringLiteral("x")));
    label.setCaption(QString());
    QCOMPARE(label.size(), space);
    label.setCaption(QStringLiteral("&"));
    QCOMPARE(label.size(), space);
    // With accelerator characters off, '&&' is not collapsed to one '&', so the width is that of
    // both characters plus 2.
    label.setShowAccelChar(false);
    label.setCaption(QStringLiteral("&&")); // shown as it stands
    QCOMPARE(label.width(), QFontMetrics(label.font()).size(0, QStringLiteral("&&")).width() + 2);
}

void tst_QX3DLABELUnit::rightAlignedKeepsItsRightEdge()
{
    QWidget window;
    auto *label = new TQX3DLabel(&window);
    label->setAlignment(Qt::AlignRight);
    label->move(300, 10);
    // right() is the last pixel column, so it stays fixed only if each resize also moves x by the
    // change in width; a caption 20 pixels wider must move x 20 pixels left.
    const int right = label->geometry().right();
    for (const char *caption : {"元", "应收金额合计", "实收", "找零金额", ""}) {
        label->setCaption(QString::fromUtf8(caption));
        QCOMPARE(label->geometry().right(), right);
    }
    label->setDrawType(TDrawType::dtShadow);
    label->setShadowIndent(-8);
    QCOMPARE(label->geometry().right(), right);
    QFont big = label->font();
    big.setPixelSize(30);
    label->setFont(big);
    QCOMPARE(label->geometry().right(), right);

    // A label without AlignRight keeps its x as it grows.
    auto *left = new TQX3DLabel(&window);
    left->move(20, 40);
    left->setCaption(QStringLiteral("应收金额合计"));
    QCOMPARE(left->x(), 20);
}

void tst_QX3DLABELUnit::shadowIndentRange()
{
    TQX3DLabel label;
    // The accepted range is -50 to 50; values outside it are ignored, not clamped, so 60 and -51
    // each leave -50 in place.
    label.setShadowIndent(-50);
    QCOMPARE(label.ShadowIndent(), -50);
    label.setShadowIndent(60);
    QCOMPARE(label.ShadowIndent(), -50);
    label.setShadowIndent(-51);
    QCOMPARE(label.ShadowIndent(), -50);
    label.setShadowIndent(50);
    QCOMPARE(label.ShadowIndent(), 50);
}

void tst_QX3DLABELUnit::negativeShadowIsAboveAndLeft()
{
    TQX3DLabel label;
    label.setFont(sharpFont());
    label.setColor(Qt::white);
    label.setFontColor(Qt::red);
    label.setDarkColor(Qt::blue);
    label.setDrawType(TDrawType::dtShadow);
    label.setShadowIndent(-3);
    label.setCaption(QStringLiteral("启晓"));
    // Shadow in blue, text in red on white: with indent -3 the shadow's leftmost column and top
    // row lie 3 pixels left of and above the text's.
    const QPoint shadow = firstPixel(render(label), Qt::blue);
    const QPoint text = firstPixel(render(label), Qt::red);
    QVERIFY(shadow.x() >= 0 && text.x() >= 0);
    QCOMPARE(text - shadow, QPoint(3, 3));

    // With indent 3 the shadow lies 3 down and right, and the text takes the corner the shadow
    // held.
    label.setShadowIndent(3);
    const QPoint shadow2 = firstPixel(render(label), Qt::blue);
    const QPoint text2 = firstPixel(render(label), Qt::red);
    QCOMPARE(shadow2 - text2, QPoint(3, 3));
    QCOMPARE(text2, shadow); // the text now sits where the shadow was
}

void tst_QX3DLABELUnit::disabledDrawsOneGreyCopy()
{
    QWidget window;
    auto *label = new TQX3DLabel(&window);
    label->setFont(sharpFont());
    label->setColor(Qt::white);
    label->setFontColor(Qt::black);
    label->setLightColor(Qt::red);
    label->setDarkColor(Qt::blue);
    label->setDrawType(TDrawType::dtHeavyRaised);
    label->setCaption(QStringLiteral("启晓收费"));
    const QImage enabled = render(*label);
    QVERIFY(firstPixel(enabled, Qt::red).x() >= 0);
    QVERIFY(firstPixel(enabled, Qt::blue).x() >= 0);

    // Disabling the parent disables the label, which then draws none of its three colours, only
    // one copy in the palette's disabled window-text grey.
    window.setEnabled(false);
    const QImage disabled = render(*label);
    QCOMPARE(firstPixel(disabled, Qt::red), QPoint(-1, -1));
    QCOMPARE(firstPixel(disabled, Qt::blue), QPoint(-1, -1));
    QCOMPARE(firstPixel(disabled, Qt::black), QPoint(-1, -1));
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    QVERIFY(firstPixel(disabled, grey).x() >= 0);
}

void tst_QX3DLABELUnit::acceleratorFocusesTheControl()
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *target = new QLineEdit(&window);
    target->move(0, 40);
    auto *label = new TQX3DLabel(&window);
    label->move(0, 80);
    label->setCaption(QStringLiteral("用户名称(&N)"));
    label->setFocusControl(target);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();

    // With accelerators hidden, Alt+N must leave focus on the first edit.
    label->setShowAccelChar(false);
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    QVERIFY(first->hasFocus());
    label->setShowAccelChar(true);
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    QVERIFY(target->hasFocus());

    // Deleting the focus control clears the label's pointer to it; Alt+N afterwards leaves focus
    // where it is.
    delete target;
    QCOMPARE(label->FocusControl(), nullptr);
    first->setFocus();
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    QVERIFY(first->hasFocus());
}

QTEST_MAIN(tst_QX3DLABELUnit)
#include "tst_QX3DLABELUnit.moc"
