// The repair window.
#include "DataRebuildFormUnit.h"

#include "BackupDataUnit.h"
#include "ErrorMsgFormUnit.h"
#include "OpenDirDialogUnit.h"
#include "QXBaseFormUnit.h"
#include "QXClockUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXPackTableUnit.h"
#include "QXScreenCursorUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the layout. Panel2 holds either the warning Label1 or the progress pair Label2 and
// PBProgressBar, and showProgress switches between them. Label3 and the button row sit below the
// panel. The final showProgress(false) makes the warning the starting view.
TDataRebuildForm::TDataRebuildForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DataRebuildForm"));
    setWindowTitle(QStringLiteral("数据修复管理窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(480, 260);
    auto *layout = new QVBoxLayout(this);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *panelLayout = new QVBoxLayout(Panel2);
    Label1 = new QLabel(QStringLiteral("如果数据库文件损坏，可在此按修复按钮修复数据，如果数据库能正常备份，就说明数据库文件是好的，就不要使用数据修复功能，"
                                       "以免修复过程发生错误后，影响系统使用！修复前请先将软件安装目录下的data文件夹复制到其他地方备份下,"
                                       "如果修复失败用备份的data文件做手工修复!!!"),
                        Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    panelLayout->addWidget(Label1);
    Label2 = new QLabel(QStringLiteral("修复进度:"), Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    panelLayout->addWidget(Label2);
    PBProgressBar = new QProgressBar(Panel2);
    PBProgressBar->setObjectName(QStringLiteral("PBProgressBar"));
    panelLayout->addWidget(PBProgressBar);
    layout->addWidget(Panel2, 1);
    Label3 = new QLabel(QStringLiteral("到软件所在的目录下的data目录,把data目录复制到其他地方作个备份,然后用系统管理菜单下的数据修复!"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    layout->addWidget(Label3);
    layout->addLayout(QXOkCloseRow(this, QStringLiteral("修复"), Button_ok, Button_Close));
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });
    showProgress(false);
}

void TDataRebuildForm::showEvent(QShowEvent *event)
{
    // Each showing starts from the warning view, whatever state an earlier repair left.
    showProgress(false);
    QDialog::showEvent(event);
}

void TDataRebuildForm::keyPressEvent(QKeyEvent *event)
{
    // Esc presses 修复, as the button is also the window's cancel button.
    if (event->key() == Qt::Key_Escape) {
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDataRebuildForm::showProgress(bool on)
{
    Label2->setVisible(on);
    PBProgressBar->setVisible(on);
    Label1->setVisible(!on);
    // The repair runs synchronously on this thread, so the switch is painted now rather than only
    // after the long work returns to the event loop.
    Panel2->repaint();
}

void TDataRebuildForm::Button_okClick()
{
    // The repair runs only after a successful copy. A cancelled folder dialog, a missing
    // DatabaseDir or a failed copy each stop it.
    if (BackupBeforeRepair())
        RepairTables();
}

void TDataRebuildForm::Button_CloseClick()
{
    // Result code 2 differs from both QDialog::Rejected (0) and Accepted (1).
    done(2);
}

bool TDataRebuildForm::BackupBeforeRepair()
{
    WarningBox(QStringLiteral("修复前需要备份一下数据库文件,请选择保存备份文件的位置"));
    TOpenDirDialog dialog;
    if (!dialog.Execute())
        return false;
    // The chosen folder and a stamp of the form "yyyy-MM-dd hh.mm" make the copy's name, so
    // repeated copies in different minutes get different names.
    const QString copy = RepairCopyName(dialog.GetDirectory(), BackupStamp(TQXClock::now()));
    // A missing data folder stops the repair without any message.
    if (!IsDirectory(DatabaseDir))
        return false;
    if (!CopyFolder(DatabaseDir, copy)) {
        WarningBox(QStringLiteral("数据库文件备份失败"));
        return false;
    }
    WarningBox(QStringLiteral("数据库文件成功备份到：") + copy);
    return true;
}

void TDataRebuildForm::RepairTables()
{
    showProgress(true);
    // Its destructor switches back to the warning view on every way out: the early return, the
    // normal end, or an exception thrown by RepairDatabaseTables.
    struct Restore
    {
        TDataRebuildForm *f;
        ~Restore() { f->showProgress(false); }
    } restore{this};
    PBProgressBar->setValue(0);
    QStringList lines;
    {
        // The busy cursor is scoped to the repair alone, so it is gone before any message box
        // appears.
        TQXBusyCursor busy;
        lines = RepairDatabaseTables(DatabaseDir, [this](int index, int count) {
            // With count 5 the range is 0..4, so index 4 fills the bar. A count of 0 or less gives
            // a range of 0..0.
            PBProgressBar->setMaximum(count > 0 ? count - 1 : 0);
            PBProgressBar->setValue(index);
        });
    }
    // An empty list means the repair reported no problems.
    if (lines.isEmpty()) {
        WarningBox(QStringLiteral("数据库文件修复完成"));
        return;
    }
    // Each returned line becomes one line of the message window, which is shown as a modal dialog.
    TErrorMsgForm messages(this);
    for (const QString &line : lines)
        messages.AddLine(line);
    QXExecDialog(&messages);
}
