// The main window.
#include "MainFormUnit.h"

#include "AboutFormUnit.h"
#include "AppFormsUnit.h"
#include "BackupDataUnit.h"
#include "QXNewFun.h"
#include "DMUnit.h"
#include "HelpFormUnit.h"
#include "MainCommandUnit.h"
#include "QXClockUnit.h"
#include "SelectImesFormUnit.h"
#include "SelectReportFormUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFormMessageUnit.h"
#include "QXFun.h"
#include "QXMainUnit.h"
#include "QXProgramUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// The destructor resets this global only when it still points at the instance being destroyed.
TMainForm *MainForm = nullptr;

namespace {

// Dynamic property set on desk icons and captions. It holds the object name of the menu action
// that eventFilter triggers on a double click.
const char *RunsProperty = "qxRuns";

// Draws on a transparent 60×60 pixmap: a rounded square inset by 3 pixels, outlined in a darker
// shade of the fill, with the glyph centred in bold white 30-pixel type.
QPixmap deskIcon(const QString &glyph, const QColor &colour)
{
    QPixmap pm(60, 60);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(QPen(colour.darker(150), 2));
    p.drawRoundedRect(QRectF(3, 3, 54, 54), 10, 10);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 60, 60), Qt::AlignCenter, glyph);
    return pm;
}

// The caption comes from the employee field table when that table exists and holds a non-empty
// display name for the field. Otherwise the fallback is used; for example, with no table,
// EMPLOYEE_ID is captioned 员工编号.
QString fieldCaption(const QString &field, const QString &fallback)
{
    if (!QXTableExists(QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE")))
        return fallback;
    const QString caption = GetSqlText(QXDatabaseName,
                                       QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = ?"),
                                       {field});
    return caption.isEmpty() ? fallback : caption;
}

// Refusals owned by the application go to WarningBoxWnd with a null owner; all others go to a
// plain WarningBox.
void showRefusal(const TCommandRefusal &refusal)
{
    if (refusal.ownedByApplication)
        WarningBoxWnd(nullptr, refusal.text);
    else
        WarningBox(refusal.text);
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("启晓收费管理系统"));
    // The factories are registered before any menu entry exists, so no command can run before its
    // window can be made.
    RegisterAppForms();
    createComponents();
    // A change of terms relabels the type and item entries. A change of company name resets the
    // title just as FormShow does.
    connect(&QXFormMessages(), &TQXFormMessages::TermsChanged, this, [this] { QXGuard([this] { ApplyTermCaptions(); }); });
    connect(&QXFormMessages(), &TQXFormMessages::CompanyNameChanged, this,
            [this] { setWindowTitle(CompanyName + QStringLiteral("zeroradu")); });
    // If the single-instance start fails, FormCreate sets Terminated and returns before connecting
    // to the database.
    QXGuard([this] { FormCreate(); });
}

TMainForm::~TMainForm()
{
    QXGuard([this] { FormDestroy(); });
    if (MainForm == this)
        MainForm = nullptr;
}

QAction *TMainForm::addEntry(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    // Each action runs RunCommand with its own object name. Tool buttons and desk double-clicks
    // trigger these actions, so every route passes through the same guards and rights tests.
    connect(a, &QAction::triggered, this, [this, name] { QXGuard([&] { RunCommand(name); }); });
    return a;
}

QLabel *TMainForm::addDeskIcon(const QString &name, const QString &glyph, int left, int top, const QString &runs)
{
    auto *icon = new QLabel(PanelArchives);
    icon->setObjectName(name);
    icon->setPixmap(deskIcon(glyph, QColor(0x30, 0x70, 0xc0)));
    icon->setGeometry(left, top, 60, 60);
    icon->setToolTip(QStringLiteral("用鼠标左键双击图标"));
    icon->setCursor(Qt::PointingHandCursor);
    // Ties the icon to the menu action named by runs; eventFilter reads this property.
    icon->setProperty(RunsProperty, runs);
    icon->installEventFilter(this);
    return icon;
}

QLabel *TMainForm::addDeskCaption(const QString &name, const QString &caption, int left, int top, const QString &runs, bool lower)
{
    auto *label = new QLabel(caption, PanelArchives);
    label->setObjectName(name);
    QFont f(QStringLiteral("隶书"));
    f.setPixelSize(16);
    label->setFont(f);
    // Lower captions, the basic-data row, are blue and their tooltip asks for a double click on
    // the text, since they have no icon.
    if (lower)
        label->setStyleSheet(QStringLiteral("color: blue;"));
    label->move(left, top);
    label->setMinimumWidth(220);
    label->setToolTip(lower ? QStringLiteral("用鼠标左键双击文字") : QStringLiteral("用鼠标左键双击图标"));
    label->setProperty(RunsProperty, runs);
    label->installEventFilter(this);
    return label;
}

void TMainForm::createComponents()
{
    setMinimumSize(600, 460);

    // Menu
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    N23 = bar->addMenu(QStringLiteral("收费管理"));
    N23->setObjectName(QStringLiteral("N23"));
    N13 = addEntry(N23, QStringLiteral("N13"), QStringLiteral("收费单据录入编辑"));
    N23->addSeparator();
    N17 = addEntry(N23, QStringLiteral("N17"), QStringLiteral("收费日结资料统计查询"));
    N23->addSeparator();
    N102 = addEntry(N23, QStringLiteral("N102"), QStringLiteral("已日结收费单据统计查询"));
    N23->addSeparator();
    N46 = addEntry(N23, QStringLiteral("N46"), QStringLiteral("已日结收费明细统计查询"));

    N22 = bar->addMenu(QStringLiteral("基本数据录入编辑"));
    N22->setObjectName(QStringLiteral("N22"));
    N14 = addEntry(N22, QStringLiteral("N14"), QStringLiteral("收费类别资料录入编辑"));
    N22->addSeparator();
    N24 = addEntry(N22, QStringLiteral("N24"), QStringLiteral("收费项目资料录入编辑"));
    N22->addSeparator();
    N27 = addEntry(N22, QStringLiteral("N27"), QStringLiteral("金额小数位数及进位方式设置"));
    N22->addSeparator();
    N26 = addEntry(N22, QStringLiteral("N26"), QStringLiteral("单位部门资料录入编辑"));
    N22->addSeparator();
    N11 = addEntry(N22, QStringLiteral("N11"), QStringLiteral("单位员工资料录入编辑"));

    SYSMENU = bar->addMenu(QStringLiteral("系统管理"));
    SYSMENU->setObjectName(QStringLiteral("SYSMENU"));
    USERMENU = addEntry(SYSMENU, QStringLiteral("USERMENU"), QStringLiteral("用户管理"));
    CHANGEPASSWORDMENU = addEntry(SYSMENU, QStringLiteral("CHANGEPASSWORDMENU"), QStringLiteral("用户口令修改"));
    SYSMENU->addSeparator();
    N3 = addEntry(SYSMENU, QStringLiteral("N3"), QStringLiteral("数据备份"));
    N54 = addEntry(SYSMENU, QStringLiteral("N54"), QStringLiteral("数据恢复"));
    SYSMENU->addSeparator();
    N6 = addEntry(SYSMENU, QStringLiteral("N6"), QStringLiteral("过时数据删除"));
    SYSMENU->addSeparator();
    N15 = addEntry(SYSMENU, QStringLiteral("N15"), QStringLiteral("数据修复"));
    // The separator and the three entries below are created and then hidden. They keep their
    // object names and table entries, so MenuEntry can still find them.
    SYSMENU->addSeparator()->setVisible(false);
    N35 = addEntry(SYSMENU, QStringLiteral("N35"), QStringLiteral("设置输入法"));
    N5 = addEntry(SYSMENU, QStringLiteral("N5"), QStringLiteral("设置窗口图像"));
    N44 = addEntry(SYSMENU, QStringLiteral("N44"), QStringLiteral("改变主窗口颜色"));
    N35->setVisible(false);
    N5->setVisible(false);
    N44->setVisible(false);
    SYSMENU->addSeparator();
    N19 = addEntry(SYSMENU, QStringLiteral("N19"), QStringLiteral("编号方式设置修改"));
    SYSMENU->addSeparator();
    EXITMENU = addEntry(SYSMENU, QStringLiteral("EXITMENU"), QStringLiteral("退出[T]"));

    N9 = bar->addMenu(QStringLiteral("帮助[F1]"));
    N9->setObjectName(QStringLiteral("N9"));
    F11 = addEntry(N9, QStringLiteral("F11"), QStringLiteral("帮助"));
    F11->setShortcut(QKeySequence(Qt::Key_F1));
    // An application-wide shortcut, so F1 reaches the help entry while a child window has focus.
    F11->setShortcutContext(Qt::ApplicationShortcut);
    N2 = addEntry(N9, QStringLiteral("N2"), QStringLiteral("关于"));

    // The fifth top-level entry: the window manager's list of open windows.
    N7 = bar->addMenu(QStringLiteral(" "));
    N7->setObjectName(QStringLiteral("N7"));

    // Tool bar
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(28, 28));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: %1; }").arg(QColorFromTColor(16053503).name()));
    auto toolButton = [this](const QString &name, const QString &hint, QStyle::StandardPixmap pixmap) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(pixmap));
        b->setAutoRaise(true);
        b->setFixedSize(62, 37);
        ToolBar1->addWidget(b);
        return b;
    };
    ToolButton2 = toolButton(QStringLiteral("ToolButton2"), QStringLiteral("收费单据录入编辑"), QStyle::SP_FileDialogDetailedView);
    ToolButton1 = toolButton(QStringLiteral("ToolButton1"), QStringLiteral("收费日结资料统计查询"), QStyle::SP_FileDialogContentsView);
    ToolButton11 = toolButton(QStringLiteral("ToolButton11"), QStringLiteral("已日结收费单据统计查询"), QStyle::SP_FileDialogListView);
    ToolButton9 = toolButton(QStringLiteral("ToolButton9"), QStringLiteral("数据备份"), QStyle::SP_DriveHDIcon);
    ToolButton3 = toolButton(QStringLiteral("ToolButton3"), QStringLiteral("关闭系统"), QStyle::SP_DialogCloseButton);
    // The tool buttons trigger the menu actions instead of calling RunCommand themselves, so they
    // share the actions' guard and their commands.
    connect(ToolButton2, &QToolButton::clicked, this, [this] { N13->trigger(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { N17->trigger(); });
    connect(ToolButton11, &QToolButton::clicked, this, [this] { N102->trigger(); });
    connect(ToolButton9, &QToolButton::clicked, this, [this] { N3->trigger(); });
    // Closing goes through closeEvent, which asks QXMain whether the main window may close.
    connect(ToolButton3, &QToolButton::clicked, this, [this] { QXGuard([this] { close(); }); });

    // Desk
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    setCentralWidget(Panel1);
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(2, 2, 2, 2);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setVisible(false);
    grid->addWidget(Image1, 0, 0);
    PanelShow = new QWidget(Panel1);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    // Image1 and PanelShow share grid cell (0,0). The background picture fills the cell, and
    // PanelShow, added later, sits centred above it.
    grid->addWidget(PanelShow, 0, 0, Qt::AlignCenter);
    // PanelShow is at least as large as PanelArchives, so the offsets in centreDesk are never
    // negative.
    PanelShow->setMinimumSize(800, 580);
    PanelArchives = new QFrame(PanelShow);
    PanelArchives->setObjectName(QStringLiteral("PanelArchives"));
    PanelArchives->setGeometry(0, 0, 800, 580);
    PanelArchives->setStyleSheet(QStringLiteral("QFrame#PanelArchives { background: white; }"));

    Image17 = addDeskIcon(QStringLiteral("Image17"), QStringLiteral("收"), 85, 256, QStringLiteral("N13"));
    Label27 = addDeskCaption(QStringLiteral("Label27"), QStringLiteral("收费单据录入编辑"), 45, 320, QStringLiteral("N13"), false);
    Image22 = addDeskIcon(QStringLiteral("Image22"), QStringLiteral("日"), 634, 92, QStringLiteral("N17"));
    Label43 = addDeskCaption(QStringLiteral("Label43"), QStringLiteral("收费日结资料统计查询"), 580, 156, QStringLiteral("N17"), false);
    Image2 = addDeskIcon(QStringLiteral("Image2"), QStringLiteral("单"), 634, 253, QStringLiteral("N102"));
    Label12 = addDeskCaption(QStringLiteral("Label12"), QStringLiteral("已日结收费单据统计查询"), 570, 317, QStringLiteral("N102"), false);
    Image20 = addDeskIcon(QStringLiteral("Image20"), QStringLiteral("明"), 634, 403, QStringLiteral("N46"));
    Label45 = addDeskCaption(QStringLiteral("Label45"), QStringLiteral("已日结收费明细统计查询"), 570, 467, QStringLiteral("N46"), false);
    Label4 = addDeskCaption(QStringLiteral("Label4"), QStringLiteral("收费类别资料录入编辑"), 38, 515, QStringLiteral("N14"), true);
    Label6 = addDeskCaption(QStringLiteral("Label6"), QStringLiteral("收费项目资料录入编辑"), 301, 515, QStringLiteral("N24"), true);
    Label1 = addDeskCaption(QStringLiteral("Label1"), QStringLiteral("金额小数位数及进位方式设置"), 565, 515, QStringLiteral("N27"), true);
    Label2 = addDeskCaption(QStringLiteral("Label2"), QStringLiteral("单位部门资料录入编辑"), 38, 555, QStringLiteral("N26"), true);
    Label3 = addDeskCaption(QStringLiteral("Label3"), QStringLiteral("单位员工资料录入编辑"), 301, 555, QStringLiteral("N11"), true);
    // The default desk colour; FormCreate replaces it when a colour is stored.
    setDeskColour(QColorFromTColor(12615680));

    // Status bar
    QXStatusBar = statusBar();
    QXStatusBar->setObjectName(QStringLiteral("QXStatusBar"));
    StatusPanel0 = new QLabel(QXStatusBar);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setAlignment(Qt::AlignCenter);
    StatusPanel1 = new QLabel(QXStatusBar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setAlignment(Qt::AlignCenter);
    QXStatusBar->addWidget(StatusPanel0, 3);
    QXStatusBar->addWidget(StatusPanel1, 2);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Every 100 seconds the date panel is refreshed, so a new day shows within 100 s. The timer
    // starts in FormShow and stops in FormDestroy.
    Timer->setInterval(100000);
    connect(Timer, &QTimer::timeout, this, [this] { QXGuard([this] { TimerTimer(); }); });

    QXMain = new TQXMain(this);
    QXMain->WindowMenu = N7;
    connect(QXMain, &TQXMain::RaiseRequested, this, [this] {
        // A minimised window is restored before being raised, since raising it alone would leave
        // it minimised.
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    });
}

void TMainForm::setDeskColour(const QColor &colour)
{
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, colour);
    Panel1->setPalette(pal);
}

QString TMainForm::StatusDateText()
{
    return TQXClock::today().toString(QStringLiteral("yyyy年MM月dd日"));
}

void TMainForm::FormCreate()
{
    // The window first takes the primary screen's available area and is then maximised.
    // MainClientHeight and MainClientWidth record the size at this point.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    MainClientHeight = height();
    MainClientWidth = width();
    QXMain->DataBaseName = QXDatabaseName;
    StatusPanel0->setText(StatusBannerText);
    StatusPanel1->setText(StatusDateText());
    // A relative help file name is resolved against the program's directory, so the result does
    // not depend on the working directory.
    if (QFileInfo(HelpFileName).isRelative())
        HelpFileName = QDir(QCoreApplication::applicationDirPath()).filePath(HelpFileName);

    // One instance only, and that is settled before the connection: the running instance holds the
    // database exclusively, so a second one could not open it anyway.
    if (!QXMain->StartUp(QXApplicationTitle)) {
        Terminated = true;
        return;
    }

    // Without the data module there is nothing to connect to. The exception is handled by QXGuard
    // in the constructor.
    if (!DM)
        throw EQXException(QStringLiteral("数据模块不存在"));
    DM->Connect();
    DatabaseDir = QDir::cleanPath(DM->DataDirectory());
    TempDir = GetTempDirectory();
    // InstallDir is the parent folder of the data directory.
    InstallDir = QFileInfo(DatabaseDir).path();
    // Only the old engine's scratch files, never the data directory or anything else.
    DeleteFolderTables(InstallDir);
    RefreshWorkDate();

    CompanyName = GetSqlText(QXDatabaseName, QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    // Both flags are read inverted: accounting format is on unless 非财务格式 is set, and dates sort
    // descending unless 日期升序排序 is set.
    MoneyAccountingFormat = !ReadSysIdFlag(QStringLiteral("非财务格式"));
    FieldCaptions[QStringLiteral("EMPLOYEE_ID")] = fieldCaption(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"));
    FieldCaptions[QStringLiteral("EMPLOYEE_NAME")] = fieldCaption(QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名"));
    // The type and item titles are read here. FormShow builds the window captions from them, so
    // FormCreate must have run first.
    MoneyTypeTitle = GetProgramBaseName(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("资料录入编辑"));
    MoneyItemTitle = GetProgramBaseName(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("资料录入编辑"));
    DateDescending = !ReadSysIdFlag(QStringLiteral("日期升序排序"));
    ShowBackgroundPicture(QXMain->GetBackgroundPicture());
    // The stored colour is the decimal TColor value written by ChangeWindowColour. Empty means
    // none is stored, and the default desk colour stays.
    const QString colour = ReadRegInteger(QStringLiteral("QXCheageColor"));
    if (!colour.isEmpty())
        setDeskColour(QColorFromTColor(colour.trimmed().toInt()));
}

void TMainForm::ShowBackgroundPicture(const QString &path)
{
    // An empty path or a picture that fails to load leaves Image1 as it was, hidden at start.
    if (path.isEmpty())
        return;
    const QPixmap pm(path);
    if (pm.isNull())
        return;
    Image1->setPixmap(pm);
    Image1->setVisible(true);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only shows that are not spontaneous run FormShow, so a restore from minimised does not
    // repeat it. An explicit show(), like the one in SetBackgroundPicture, does.
    if (!event->spontaneous())
        QXGuard([this] { FormShow(); });
}

void TMainForm::FormShow()
{
    setWindowTitle(CompanyName + QStringLiteral("zeroradu"));
    // The 收费管理 flag chooses the charge or pay names. These names are process-wide and are read by
    // the command table when a command runs.
    if (ReadSysIdFlag(QStringLiteral("收费管理"))) {
        ChargeMode = true;
        ChargeGroupName = QStringLiteral("收费管理");
        DaySumQueryProgramName = QStringLiteral("收费日结资料统计查询");
        SettledBillQueryProgramName = QStringLiteral("已日结收费单据统计查询");
        SettledItemQueryProgramName = QStringLiteral("已日结收费明细统计查询");
        BillEntryProgramName = QStringLiteral("收费单据录入编辑");
    } else {
        ChargeMode = false;
        ChargeGroupName = QStringLiteral("付费管理");
        DaySumQueryProgramName = QStringLiteral("付费日结资料统计查询");
        SettledBillQueryProgramName = QStringLiteral("已日结付费单据统计查询");
        SettledItemQueryProgramName = QStringLiteral("已日结付费明细统计查询");
        BillEntryProgramName = QStringLiteral("付费单据录入编辑");
    }
    N23->setTitle(ChargeGroupName);
    N13->setText(BillEntryProgramName);
    ToolButton2->setToolTip(BillEntryProgramName);
    Label27->setText(BillEntryProgramName);
    N17->setText(DaySumQueryProgramName);
    ToolButton1->setToolTip(DaySumQueryProgramName);
    Label43->setText(DaySumQueryProgramName);
    N102->setText(SettledBillQueryProgramName);
    ToolButton11->setToolTip(SettledBillQueryProgramName);
    Label12->setText(SettledBillQueryProgramName);
    N46->setText(SettledItemQueryProgramName);
    Label45->setText(SettledItemQueryProgramName);

    // The window captions are built from the titles FormCreate read. ApplyTermCaptions then puts
    // them on the menu entries and desk captions.
    MoneyTypeWindowCaption = MoneyTypeTitle + QStringLiteral("资料录入编辑");
    MoneyItemWindowCaption = MoneyItemTitle + QStringLiteral("资料录入编辑");
    ApplyTermCaptions();

    Timer->start();
    centreDesk();

    // The conditions short-circuit, so the question is asked only when automatic backup is not
    // disabled and this run did not just enrol.
    if (!ReadSysIdFlag(QStringLiteral("不自动数据备份")) && !JustEnrolled && QuestionBox(QStringLiteral("是否备份数据")))
        RunAutomaticBackup();
}

void TMainForm::ApplyTermCaptions()
{
    N14->setText(MoneyTypeWindowCaption);
    Label4->setText(MoneyTypeWindowCaption);
    N24->setText(MoneyItemWindowCaption);
    Label6->setText(MoneyItemWindowCaption);
}

void TMainForm::centreDesk()
{
    // The desk is centred in PanelShow; for example, with PanelShow at 1000×700 and the desk at
    // 800×580, it moves to (100, 60).
    PanelArchives->move(qRound((PanelShow->width() - PanelArchives->width()) / 2.0),
                        qRound((PanelShow->height() - PanelArchives->height()) / 2.0));
}

void TMainForm::TimerTimer()
{
    StatusPanel1->setText(StatusDateText());
}

void TMainForm::FormDestroy()
{
    Timer->stop();
}

QAction *TMainForm::MenuEntry(const QString &menuName) const
{
    return findChild<QAction *>(menuName);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Any watched object carrying the property is handled here. The double click triggers the
        // named action and is consumed even when no action of that name exists.
        const QString runs = watched->property(RunsProperty).toString();
        if (!runs.isEmpty()) {
            if (QAction *a = MenuEntry(runs))
                a->trigger();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    bool allowed = false;
    // allowed stays false if CanCloseMain fails, so an error keeps the main window open.
    QXGuard([&] { allowed = QXMain->CanCloseMain(); });
    if (allowed)
        event->accept();
    else
        event->ignore();
}

void TMainForm::RunCommand(const QString &menuName)
{
    const TMainCommand *command = FindMainCommand(menuName);
    // A name not in the command table does nothing.
    if (!command)
        return;
    // The context is rebuilt on every call, so each decision sees the current open windows,
    // maintenance flag and pending restart.
    TCommandContext context;
    context.maintenanceOpen = QXMain->MaintenanceOpen;
    context.openWindows = QXMain->ChildCount();
    context.administrator = IsAdministrator;
    context.restartPending = IsRestartPending();
    context.browseRight = [this](const QString &group, const QString &program) {
        return QXMain->CheckBrowseRight(group, program, CurrentUserID);
    };

    if (const auto refusal = GuardRefusal(*command, context)) {
        showRefusal(*refusal);
        return;
    }
    // An already open window of this form is brought forward after the guards but before the
    // rights test. Other kinds always go through the rights test.
    if (command->kind == TCommandKind::Window && QXMain->ActivateChild(command->formName))
        return;
    if (const auto refusal = RightRefusal(*command, context)) {
        showRefusal(*refusal);
        return;
    }

    switch (command->kind) {
    case TCommandKind::Window:
        openWindow(menuName, command->formName);
        break;
    case TCommandKind::Backup:
        BackupData();
        break;
    case TCommandKind::Restore:
        RestoreData();
        break;
    case TCommandKind::DeleteOldData: {
        // The flag keeps every other window shut while the deletion runs, and is cleared even when it fails.
        QXMain->MaintenanceOpen = true;
        struct Clear
        {
            TQXMain *m;
            ~Clear() { m->MaintenanceOpen = false; }
        } clear{QXMain};
        // While the flag is set, GuardRefusal refuses every guarded window command.
        runModal(command->formName);
        break;
    }
    case TCommandKind::Repair:
    case TCommandKind::NumberingOptions:
        runModal(command->formName);
        break;
    case TCommandKind::InputMethod:
        SetInputMethod();
        break;
    case TCommandKind::BackgroundPicture:
        SetBackgroundPicture();
        break;
    case TCommandKind::WindowColour:
        ChangeWindowColour();
        break;
    case TCommandKind::Exit:
        close();
        break;
    case TCommandKind::Help:
        OpenHelpFile();
        break;
    case TCommandKind::About:
        // The shared AboutForm is used when it exists; otherwise a temporary one lives for this
        // call only.
        if (AboutForm) {
            QXExecDialog(AboutForm);
        } else {
            TAboutForm about(this);
            QXExecDialog(&about);
        }
        break;
    }
}

void TMainForm::openWindow(const QString &menuName, const QString &formName)
{
    const TChildFormFactory factory = ChildFormFactory(formName);
    // An unregistered form name shows the not-available text and opens nothing.
    if (!factory) {
        WarningBoxWnd(nullptr, QXNotAvailableText);
        return;
    }
    QWidget *window = factory(this);
    // A null result means the factory could not show the window, so nothing is registered.
    if (!window)
        return;
    QAction *entry = MenuEntry(menuName);
    // QXMain receives a callback that reruns this command, and a caption taken from the menu text
    // as it reads now, or the form name when the entry is missing.
    QXMain->RegisterChild(formName, window, [this, menuName] { RunCommand(menuName); }, entry ? entry->text() : formName);
}

int TMainForm::runModal(const QString &formName)
{
    const TChildFormFactory factory = ChildFormFactory(formName);
    if (!factory) {
        WarningBoxWnd(nullptr, QXNotAvailableText);
        return QDialog::Rejected;
    }
    // A QPointer, so a dialog that deleted itself reads as null and is not freed a second time.
    QPointer<QWidget> window = factory(this);
    auto *dialog = qobject_cast<QDialog *>(window.data());
    // A factory that returns something other than a QDialog has its widget deleted, and the
    // command counts as rejected.
    if (!dialog) {
        delete window.data();
        return QDialog::Rejected;
    }
    // The dialog is freed afterwards, also when it already asked to free itself on close; deleteLater lets a
    // form window close its data sets while it is still whole.
    struct Free
    {
        QPointer<QWidget> &w;
        ~Free()
        {
            if (w)
                w->deleteLater();
        }
    } free{window};
    // Free's destructor runs after the result of exec has been taken, so the deferred delete never
    // cuts the dialog short.
    return QXExecDialog(dialog);
}

void TMainForm::BackupData()
{
    // Backup and restore both refuse while any child window is open.
    if (QXMain->ChildCount() > 0) {
        WarningBox(QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    RunMenuBackup();
}

void TMainForm::RestoreData()
{
    if (QXMain->ChildCount() > 0) {
        WarningBox(QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    RunRestore(this);
}

void TMainForm::SetInputMethod()
{
    TSelectImesForm dialog(this);
    if (QXExecDialog(&dialog) != QDialog::Accepted)
        return;
    // The choice is kept for the process and written to the key that login reads.
    CurrentImeName = dialog.QXComboBox1->currentText();
    WriteRegString(QStringLiteral("QXCheageImes"), CurrentImeName);
}

void TMainForm::SetBackgroundPicture()
{
    TSelectReportForm dialog(this);
    dialog.setWindowTitle(QStringLiteral("操作选择窗口"));
    dialog.RadioButton1->setText(QStringLiteral("设置新的窗口背景图像"));
    dialog.RadioButton2->setText(QStringLiteral("清除窗口背景图像"));
    if (QXExecDialog(&dialog) != QDialog::Accepted)
        return;
    if (dialog.RadioButton2->isChecked()) {
        QXMain->ClearBackgroundPicture();
        Image1->setVisible(false);
    } else if (dialog.RadioButton1->isChecked()) {
        const QString path = QXMain->ChooseBackgroundPicture();
        if (!path.isEmpty()) {
            ShowBackgroundPicture(path);
            // Hiding and showing again runs FormShow once more through showEvent. That reapplies
            // the names, restarts the timer, recentres the desk and may ask about a backup again.
            hide();
            show();
        }
    }
}

void TMainForm::ChangeWindowColour()
{
    QColorDialog dialog(Panel1->palette().color(QPalette::Window), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (QXExecDialog(&dialog) != QDialog::Accepted)
        return;
    // The warning comes after the dialog is accepted and before the colour is applied.
    WarningBox(QStringLiteral("如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，才能看到主窗口颜色"));
    const QColor c = dialog.selectedColor();
    setDeskColour(c);
    // Red goes in the low byte, green in the next and blue in the third; for example, red 255,
    // green 128 and blue 0 give 255 + 32768 = 33023.
    const TColor value = c.red() | (c.green() << 8) | (c.blue() << 16);
    WriteRegInteger(QStringLiteral("QXCheageColor"), QString::number(value));
}

void TMainForm::OpenHelpFile()
{
    // Shown here, not handed to a browser: a machine without one still shows the help. F1 over it opens no second.
    if (findChild<THelpForm *>())
        return;
    // The help window is modal and owned by this call. While it runs, findChild above finds it, so
    // a second F1 does nothing.
    THelpForm help(HelpFileName, this);
    QXExecDialog(&help);
}
