// The picture viewer: a BMP or JPEG picture centred in a white panel, dragged with the mouse.
#pragma once

#include <QDialog>
#include <QPoint>

class QFrame;
class QLabel;

/// Offset that centres a length in a space: half the difference, halves to the even neighbour; 0 when it does not fit.
int PictureCentreOffset(int space, int length);

class TShowPictureForm : public QDialog
{
    Q_OBJECT
public:
    explicit TShowPictureForm(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Image1 = nullptr;
    /// Transparent layer over the picture that takes the mouse.
    QLabel *Label1 = nullptr;

    /// Loads a picture by the extension of TypeName: .BMP, .JPG or .JPEG (any case). Another extension
    /// loads nothing and gives true; a picture that cannot be read warns and gives false.
    bool LoadPicture(const QString &fileName, const QString &typeName);

public slots:
    void Label1MouseDown(Qt::MouseButton button, const QPoint &pos);
    void Label1MouseMove(const QPoint &pos);
    void Label1MouseUp();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void centreImage();
    bool onImage(const QPoint &pos) const;

    QPoint m_startMouse;
    QPoint m_startImage;
    bool m_dragging = false;
    bool m_moved = false;
};

/// Shows a picture file in the viewer, modally; warns when it cannot be opened.
void ShowPictureFile(const QString &caption, const QString &fileName, const QString &typeName);
