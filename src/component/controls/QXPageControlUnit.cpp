// The page control with its veto.
#include "QXPageControlUnit.h"

#include "QXDataSourceUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXQueryUnit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>

TQXPageControl::TQXPageControl(QWidget *parent) : QTabWidget(parent) {}

// Installs the tab bar filter once; m_hooked also turns on the Ctrl-key check in keyPressEvent, so
// before this call page changes go unchecked.
void TQXPageControl::HookChanging()
{
    if (m_hooked)
        return;
    m_hooked = true;
    tabBar()->setCursor(Qt::PointingHandCursor);
    tabBar()->installEventFilter(this);
}

// The first failing check warns and refuses: any data source whose data set is editing, then an
// empty master query, which refuses only on page 0 and otherwise allows the change without asking
// OnChanging; OnChanging decides the rest, allowing when unset.
bool TQXPageControl::CanChangePage()
{
    for (TQXDataSource *ds : {DataSource1.data(), DataSource2.data(), DataSource3.data(), DataSource4.data(),
                              DataSource5.data(), DataSource6.data(), DataSource7.data()}) {
        if (ds && ds->DataSet() && ds->DataSet()->IsEditing()) {
            WarningBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            return false;
        }
    }
    if (QyMaster && QyMaster->IsEmpty()) {
        if (currentIndex() == 0) {
            WarningBox(QStringLiteral("没有主档数据记录，不能改变页面"));
            return false;
        }
        return true;
    }
    return OnChanging ? OnChanging() : true;
}

namespace {

bool guardedVeto(TQXPageControl *control)
{
    // Stays false, refusing the change, if the guarded call does not complete.
    bool allowed = false;
    QXGuard([&] { allowed = control->CanChangePage(); });
    return allowed;
}

bool isPageKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
        || key == Qt::Key_Home || key == Qt::Key_End;
}

} // namespace

bool TQXPageControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int index = tabBar()->tabAt(mouse->position().toPoint());
            // Only a left click on another tab is checked; clicks on the current tab or outside
            // any tab (index -1) pass. Returning true swallows the event.
            if (mouse->button() == Qt::LeftButton && index >= 0 && index != currentIndex() && !guardedVeto(this))
                return true;
            break;
        }
        case QEvent::KeyPress:
            if (isPageKey(static_cast<QKeyEvent *>(event)->key()) && !guardedVeto(this))
                return true;
            break;
        // Every wheel turn over the tab bar is checked, as it may step the page.
        case QEvent::Wheel:
            if (!guardedVeto(this))
                return true;
            break;
        default:
            break;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void TQXPageControl::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const int key = event->key();
    const bool pageKey = ctrl
        && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageUp || key == Qt::Key_PageDown);
    // A refused Ctrl+Tab, Ctrl+PageUp and the like is accepted and kept from the base class, which
    // would switch the page.
    if (m_hooked && pageKey && !guardedVeto(this)) {
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
