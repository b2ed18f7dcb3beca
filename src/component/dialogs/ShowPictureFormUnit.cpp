// The picture viewer.
#include "ShowPictureFormUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXFun.h"

#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

// Halves round to even through std::nearbyint under the default rounding mode. Space 103 with
// length 50 gives 26.5, which rounds to 26. Space 101 gives 25.5, which rounds to 26. Space 100
// gives exactly 25.
int PictureCentreOffset(int space, int length)
{
    const int diff = space - length;
    // A picture larger than the space is pinned to the top or left edge, never given a negative
    // offset.
    if (diff <= 0)
        return 0;
    return static_cast<int>(std::nearbyint(diff / 2.0));
}

TShowPictureForm::TShowPictureForm(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ShowPictureForm"));
    setWindowTitle(QStringLiteral("图片浏览"));
    createControls();
    // The resize sets the size the window uses when not maximised, and the window then opens
    // maximised.
    resize(800, 600);
    setWindowState(Qt::WindowMaximized);
}

void TShowPictureForm::createControls()
{
    // The zero-margin layouts make Panel1 and Panel2 fill the window, so Panel2's rect follows
    // every resize.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);
    auto *inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(0, 0, 0, 0);

    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setAutoFillBackground(true);
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(pal);
    inner->addWidget(Panel2);

    // Image1 stays hidden until a picture loads. onImage tests visibility, so drags do nothing
    // before then.
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();

    // Label1 lies over the picture. Mouse tracking delivers moves without a pressed button, for
    // the cursor change, and the event filter routes its mouse events to the drag handlers.
    Label1 = new QLabel(Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
    Label1->raise();
}

bool TShowPictureForm::LoadPicture(const QString &fileName, const QString &typeName)
{
    // Only typeName's extension counts, and it is upper-cased. For example "a.jpeg" gives "JPEG",
    // read as jpeg, whatever fileName ends with.
    const QString ext = QFileInfo(typeName).suffix().toUpper();
    QByteArray format;
    if (ext == QLatin1String("BMP"))
        format = "bmp";
    else if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        format = "jpeg";
    else
        return true;
    QImageReader reader(fileName, format);
    // The reader uses the format chosen above and does not detect the format from the file's
    // bytes.
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        WarningBox(QStringLiteral("图形文件装载过程发生错误"));
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
    Image1->show();
    // Showing Image1 can put it above Label1, so the overlay is raised again to keep taking the
    // mouse.
    Label1->raise();
    return true;
}

void TShowPictureForm::centreImage()
{
    Label1->setGeometry(Panel2->rect());
    Image1->move(PictureCentreOffset(Panel2->width(), Image1->width()),
                 PictureCentreOffset(Panel2->height(), Image1->height()));
}

void TShowPictureForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QXGuard([this] {
        raise();
        activateWindow();
        centreImage();
    });
}

void TShowPictureForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    QXGuard([this] {
        // The overlay is resized on every resize, but the picture is recentred only while it has
        // not been dragged.
        Label1->setGeometry(Panel2->rect());
        // The window reaches its maximised size after it is shown; a dragged picture stays where it was put.
        if (!m_moved)
            centreImage();
    });
}

bool TShowPictureForm::onImage(const QPoint &pos) const
{
    const QRect g = Image1->geometry();
    // The test includes the pixel just past the right and bottom edges, because left plus width is
    // one beyond the last column.
    return Image1->isVisible() && pos.x() >= g.left() && pos.x() <= g.left() + g.width()
        && pos.y() >= g.top() && pos.y() <= g.top() + g.height();
}

void TShowPictureForm::Label1MouseDown(Qt::MouseButton button, const QPoint &pos)
{
    QXGuard([this, button, pos] {
        if (button != Qt::LeftButton || !onImage(pos))
            return;
        // The press point and the image position are both recorded, so the move keeps the grab
        // offset. For example, a press at (110,60) on an image at (100,50), dragged to (130,90),
        // puts the image at (120,80).
        m_startMouse = pos;
        m_startImage = Image1->pos();
        m_dragging = true;
    });
}

void TShowPictureForm::Label1MouseMove(const QPoint &pos)
{
    QXGuard([this, pos] {
        // Outside the image the cursor turns to an arrow and the picture stops following.
        // m_dragging stays set until the button is released.
        if (!onImage(pos)) {
            Label1->setCursor(Qt::ArrowCursor);
            return;
        }
        Label1->setCursor(Qt::PointingHandCursor);
        if (m_dragging) {
            Image1->move(pos + m_startImage - m_startMouse);
            // Nothing in the viewer clears m_moved, so after one drag, resizes no longer recentre
            // the picture.
            m_moved = true;
        }
    });
}

void TShowPictureForm::Label1MouseUp()
{
    QXGuard([this] { m_dragging = false; });
}

bool TShowPictureForm::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse events handled below are consumed and never reach Label1. Other events and other
    // objects go to QDialog.
    if (watched == Label1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: { // the second press of a double click presses too
            const auto *m = static_cast<QMouseEvent *>(event);
            // Positions are relative to Label1, which covers Panel2 from its origin, so they are
            // in the same coordinates as Image1's geometry.
            Label1MouseDown(m->button(), m->position().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            Label1MouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            Label1MouseUp();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowPictureFile(const QString &caption, const QString &fileName, const QString &typeName)
{
    TShowPictureForm form;
    form.setWindowTitle(caption);
    // When loading fails, LoadPicture has already warned, and a second warning follows here.
    if (form.LoadPicture(fileName, typeName))
        QXExecDialog(&form);
    else
        WarningBox(QStringLiteral("图片文件打开错误"));
}
