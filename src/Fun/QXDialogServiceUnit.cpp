// Screen implementation of the dialog service.
#include "QXDialogServiceUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace {

// When a modal window closes, the window that was active before gets the activation back, as the desktop gives
// it back under a window manager; without one nothing would, and the keys would go nowhere. A window that became
// active meanwhile keeps it.
// The window last given the activation back: right after a modal window closes the system has not yet made it
// active again, and a box or dialog opened at once must still find its owner.
QPointer<QWidget> &lastGivenBack()
{
    static QPointer<QWidget> window;
    return window;
}

QWidget *activeOrGivenBack()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *back = lastGivenBack();
    return back && back->isVisible() ? back : nullptr;
}

void giveActivationBack(const QPointer<QWidget> &before, const QWidget *closed)
{
    if (!before || !before->isVisible() || before->isMinimized())
        return;
    const QWidget *now = QApplication::activeWindow();
    if (now && now != closed && now->isVisible())
        return;
    lastGivenBack() = before.data();
    before->activateWindow();
}

class TScreenDialogService : public TQXDialogService
{
public:
    QMessageBox::StandardButton messageBox(const TQXBoxRequest &r) override
    {
        QMessageBox::Icon icon = QMessageBox::Information;
        switch (r.kind) {
        case TQXBoxKind::Question: icon = QMessageBox::Question; break;
        case TQXBoxKind::Warning: icon = QMessageBox::Warning; break;
        case TQXBoxKind::Error: icon = QMessageBox::Critical; break;
        case TQXBoxKind::Information: icon = QMessageBox::Information; break;
        }
        QWidget *owner = r.owner ? r.owner : activeOrGivenBack();
        QMessageBox box(icon, r.caption, r.text, r.buttons, owner);
        if (r.topMost)
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (r.buttons & QMessageBox::Yes)
            box.setDefaultButton(QMessageBox::Yes);
        // The buttons read as the Chinese system's own boxes do.
        const struct { QMessageBox::StandardButton button; const char16_t *text; } captions[] = {
            {QMessageBox::Yes, u"是(&Y)"}, {QMessageBox::No, u"否(&N)"},
            {QMessageBox::Ok, u"确定"}, {QMessageBox::Cancel, u"取消"}};
        for (const auto &c : captions)
            if (QAbstractButton *b = box.button(c.button))
                b->setText(QString::fromUtf16(c.text));
        if (owner) {
            owner->activateWindow();
            owner->raise();
        }
        const QPointer<QWidget> before = owner ? owner->window() : nullptr;
        const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
        giveActivationBack(before, &box);
        return answer;
    }

    int execDialog(QDialog *dialog) override
    {
        if (!dialog)
            return QDialog::Rejected;
        const QPointer<QWidget> before = activeOrGivenBack();
        const int result = dialog->exec();
        giveActivationBack(before, dialog);
        return result;
    }
};

TScreenDialogService &screenService()
{
    static TScreenDialogService s;
    return s;
}

TQXDialogService *current = nullptr;

} // namespace

TQXDialogService &QXDialogs()
{
    return current ? *current : screenService();
}

TQXDialogService &QXScreenDialogs()
{
    return screenService();
}

void SetQXDialogService(TQXDialogService *service)
{
    current = service;
}

int QXExecDialog(QDialog *dialog)
{
    return QXDialogs().execDialog(dialog);
}
