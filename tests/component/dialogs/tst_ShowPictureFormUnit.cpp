// The picture viewer: loaders by type name, load errors, centring and dragging.
#include "QXTestSupport.h"
#include "ShowPictureFormUnit.h"

#include <QImage>
#include <QLabel>
#include <QtTest>

namespace {
// A mouse move straight to the widget (QTest::mouseMove goes through the window system).
void moveTo(QWidget *w, const QPoint &pos, Qt::MouseButtons buttons)
{
    // The event carries Qt::NoButton as its own button because a move changes no button, while the
    // buttons argument reports which are held, so a drag can be simulated without a real pointer.
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}

// Checks the centring function, loading by type name, the error paths of LoadPicture and
// ShowPictureFile, and dragging the picture inside its panel.
class tst_ShowPictureFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void centreOffset_data();
    void centreOffset();
    void loadsByTypeName_data();
    void loadsByTypeName();
    void unreadablePicture();
    void dragMovesThePicture();
};

void tst_ShowPictureFormUnit::centreOffset_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("offset");
    // Each expected offset is (space - length) / 2, for example (100 - 40) / 2 = 30; an exact half
    // goes to the even neighbour, and a picture as large as the space or larger gets 0 instead of
    // a negative offset.
    QTest::newRow("even") << 100 << 40 << 30;
    QTest::newRow("half up to even") << 100 << 95 << 2;  // 2.5 -> 2
    QTest::newRow("half to even 4") << 100 << 93 << 4;   // 3.5 -> 4
    QTest::newRow("too large") << 100 << 120 << 0;
    QTest::newRow("equal") << 100 << 100 << 0;
}

void tst_ShowPictureFormUnit::centreOffset()
{
    QFETCH(int, space);
    QFETCH(int, length);
    QFETCH(int, offset);
    QCOMPARE(PictureCentreOffset(space, length), offset);
}

void tst_ShowPictureFormUnit::loadsByTypeName_data()
{
    // The format column is what QImage writes to the file and the type-name column is what
    // LoadPicture is told, so the loader is chosen by name, in any letter case, whatever the
    // file's real contents are.
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("bmp") << QByteArray("BMP") << "照片.bmp" << true;
    QTest::newRow("jpg") << QByteArray("JPEG") << "a.JPG" << true;
    QTest::newRow("jpeg any case") << QByteArray("JPEG") << "a.JpEg" << true;
    // PNG data under a .gif name: LoadPicture still returns true, but Image1 stays hidden, so that
    // type name has no loader.
    QTest::newRow("gif loads nothing") << QByteArray("PNG") << "a.gif" << false;
}

void tst_ShowPictureFormUnit::loadsByTypeName()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, typeName);
    QFETCH(bool, loaded);
    TQXTestEnvironment env(false);
    // The stored copy has a temporary name; the type name alone chooses the decoder.
    const QString file = QDir(env.root()).filePath(QStringLiteral("copy.tmp"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(file, format.constData()));
    TShowPictureForm form;
    // LoadPicture returns true in every row, so only the visibility of Image1 tells a loaded
    // picture from a skipped one.
    QVERIFY(form.LoadPicture(file, typeName));
    QCOMPARE(!form.Image1->isHidden(), loaded);
    // A loaded picture's label takes the picture's own size, 64 by 48.
    if (loaded)
        QCOMPARE(form.Image1->size(), QSize(64, 48));
    QX_VERIFY_DIALOGS(env);
}

void tst_ShowPictureFormUnit::unreadablePicture()
{
    TQXTestEnvironment env(false);
    const QString file = QDir(env.root()).filePath(QStringLiteral("broken.jpg"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Plain text under a .jpg name makes the JPEG loader fail.
    f.write("not a picture");
    f.close();
    {
        TShowPictureForm form;
        // LoadPicture reports the failure both through this warning and by returning false.
        env.dialogs().expectWarning(QStringLiteral("图形文件装载过程发生错误"));
        QVERIFY(!form.LoadPicture(file, QStringLiteral("broken.jpg")));
        QX_VERIFY_DIALOGS(env);
    }
    // ShowPictureFile raises its own open-error warning after the loader's warning, so both must
    // be expected.
    env.dialogs().expectWarning(QStringLiteral("图形文件装载过程发生错误"));
    env.dialogs().expectWarning(QStringLiteral("图片文件打开错误"));
    ShowPictureFile(QStringLiteral("图片"), file, QStringLiteral("broken.jpg"));
    QX_VERIFY_DIALOGS(env); // and the viewer was not shown

    // A readable picture is shown modally with the caller's caption.
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString good = QDir(env.root()).filePath(QStringLiteral("good.bmp"));
    QVERIFY(image.save(good, "BMP"));
    QString caption;
    // The viewer is matched by its object name; the handler records the title and returns Rejected
    // as the dialog's result, so no real modal loop runs.
    env.dialogs().expectDialog(QStringLiteral("ShowPictureForm"), [&](QDialog *d) {
        caption = d->windowTitle();
        return int(QDialog::Rejected);
    });
    // The upper-case suffix in x.BMP still picks the BMP loader, and the first argument becomes
    // the window title.
    ShowPictureFile(QStringLiteral("员工照片"), good, QStringLiteral("x.BMP"));
    QCOMPARE(caption, QStringLiteral("员工照片"));
    QX_VERIFY_DIALOGS(env);
}

void tst_ShowPictureFormUnit::dragMovesThePicture()
{
    TQXTestEnvironment env(false);
    const QString file = QDir(env.root()).filePath(QStringLiteral("p.bmp"));
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(file, "BMP"));
    TShowPictureForm form;
    // The path doubles as the type name, and its .bmp suffix chooses the loader.
    QVERIFY(form.LoadPicture(file, file));
    // LoadPicture leaves the form maximised, which is checked before the state is cleared for
    // sizing.
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    form.setWindowState(Qt::WindowNoState); // the test screen does not size maximised windows
    form.resize(400, 301);
    form.show();
    // processEvents lets the show and resize take effect so Panel2 has its final rect before it is
    // read.
    QCoreApplication::processEvents();
    const QRect panel = form.Panel2->rect();
    // The expected position comes from Panel2's actual rect through the same PictureCentreOffset,
    // so it holds whatever frame the window has.
    const QPoint centred(PictureCentreOffset(panel.width(), 100), PictureCentreOffset(panel.height(), 80));
    QCOMPARE(form.Image1->pos(), centred);

    // A press off the picture starts nothing.
    QTest::mousePress(form.Label1, Qt::LeftButton, {}, QPoint(1, 1));
    moveTo(form.Label1, QPoint(30, 30), Qt::LeftButton);
    QTest::mouseRelease(form.Label1, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(form.Image1->pos(), centred);

    // The press is 10 pixels inside the picture's top-left corner, so it starts a drag; moving 25
    // right and 15 down must move Image1 by exactly that amount.
    const QPoint grab = centred + QPoint(10, 10);
    QTest::mousePress(form.Label1, Qt::LeftButton, {}, grab);
    moveTo(form.Label1, grab + QPoint(25, 15), Qt::LeftButton);
    QCOMPARE(form.Image1->pos(), centred + QPoint(25, 15));
    // While dragging over the picture the cursor is a pointing hand.
    QCOMPARE(form.Label1->cursor().shape(), Qt::PointingHandCursor);
    // Off the picture the cursor is the default and the picture stays.
    moveTo(form.Label1, QPoint(2, 2), Qt::LeftButton);
    QCOMPARE(form.Label1->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(form.Image1->pos(), centred + QPoint(25, 15));
    QTest::mouseRelease(form.Label1, Qt::LeftButton, {}, grab + QPoint(25, 15));
    // After the release, a move with no button held must leave the picture where the drag put it.
    moveTo(form.Label1, grab + QPoint(40, 15), Qt::NoButton); // no longer dragging
    QCOMPARE(form.Image1->pos(), centred + QPoint(25, 15));
}

QTEST_MAIN(tst_ShowPictureFormUnit)
#include "tst_ShowPictureFormUnit.moc"
