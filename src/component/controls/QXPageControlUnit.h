// TQXPageControl: a page control that refuses to change the page while one of its data sources edits or, from
// the first page, while its master query is empty. Only changes the user makes are checked; code may change
// the page freely.
#pragma once

#include "QXFileUnit.h"

#include <QPointer>
#include <QTabWidget>

#include <functional>

class TQXDataSource;
class TQXQuery;

class TQXPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TQXPageControl(QWidget *parent = nullptr);

    QPointer<TQXDataSource> DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6, DataSource7;
    QPointer<TQXQuery> QyMaster;
    /// clBtnFace.
    TColor Color = static_cast<TColor>(0x8000000F);
    /// The form's own changing handler: false refuses the change.
    std::function<bool()> OnChanging;

    /// Once, from the window's create handler: the veto in front of OnChanging and the hand-point cursor.
    void HookChanging();
    /// The veto: warns and returns false when the page may not change now.
    bool CanChangePage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_hooked = false;
};
