// The folder chooser window.
#include "DirOpenFormUnit.h"

#include "QXFun.h"
#include "QXFormHelperUnit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

TDirectoryListBox::TDirectoryListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The item text is only the indented name, so the full path kept in UserRole is what gets
    // opened.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        QXGuard([this, item] { SetDirectory(item->data(Qt::UserRole).toString()); });
    });
}

bool TDirectoryListBox::SetDirectory(const QString &path)
{
    const QFileInfo info(path);
    // An empty path or a non-folder returns before clear(), so the old list and m_directory stay
    // as they were.
    if (path.isEmpty() || !info.isDir())
        return false;
    // The path is made absolute and cleaned. For example, "/a/b/../c" becomes "/a/c".
    const QString dir = QDir::cleanPath(info.absoluteFilePath());
    clear();
    m_directory = dir;

    // The ancestors from the root down to the folder itself.
    QStringList chain;
    // Prepends while walking up with cdUp, so the chain starts at the root. For /home/u it is "/",
    // "/home", "/home/u". The walk stops at the root or when cdUp fails.
    for (QDir d(dir);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    for (const QString &p : chain) {
        // A root has an empty fileName, so its whole path is shown instead. Each level is indented
        // by two more spaces.
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    // The folder itself is the last ancestor row. Its sub-folders follow one level deeper, sorted
    // by name without case, each with its full path.
    const int current = count() - 1;
    const QStringList subs = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &s : subs) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + s, this);
        item->setData(Qt::UserRole, QDir(dir).filePath(s));
    }
    // Selects the folder and then emits Change, so the form's path box shows it.
    setCurrentRow(current);
    emit Change();
    return true;
}

QString TDirectoryListBox::GetItemPath(int index) const
{
    const QListWidgetItem *i = item(index);
    // An index with no item, such as -1 when no row is current, gives an empty string.
    return i ? i->data(Qt::UserRole).toString() : QString();
}

TDirOpenForm::TDirOpenForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DirOpenForm"));
    setWindowTitle(QStringLiteral("选择要保存的目录"));
    setFont(QXSongFont());
    createControls();
    setFixedSize(430, 222);
    // The list starts at the user's home folder.
    DirectoryListBox1->SetDirectory(QDir::homePath());
}

void TDirOpenForm::createControls()
{
    Label1 = new QLabel(QStringLiteral("目录搜寻"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(10, 7);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(98, 3, 145, 20);
    // Adds one entry for each drive root that QDir reports.
    for (const QFileInfo &drive : QDir::drives())
        DriveComboBox1->addItem(drive.absoluteFilePath());
    // activated fires only for the user's own choice, so filling the box above does not re-list
    // anything.
    connect(DriveComboBox1, &QComboBox::activated, this, &TDirOpenForm::DriveComboBox1Change);

    DirectoryListBox1 = new TDirectoryListBox(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(8, 28, 412, 138);
    connect(DirectoryListBox1, &TDirectoryListBox::Change, this, &TDirOpenForm::DirectoryListBox1Change);
    connect(DirectoryListBox1, &QListWidget::itemClicked, this, &TDirOpenForm::DirectoryListBox1Click);
    // Both clicks and keyboard moves of the current row refresh the path box.
    connect(DirectoryListBox1, &QListWidget::currentRowChanged, this, &TDirOpenForm::DirectoryListBox1Click);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(265, 3, 26, 20);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    connect(SpeedButton1, &QToolButton::clicked, this, &TDirOpenForm::SpeedButton1Click);

    Label2 = new QLabel(QStringLiteral("目录名称"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(8, 176);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(61, 174, 276, 20);
    // The box is read-only, so only the list's current row fills it.
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::ClickFocus);

    button_ok = new QPushButton(QStringLiteral("确定"), this);
    button_ok->setObjectName(QStringLiteral("button_ok"));
    button_ok->setGeometry(349, 174, 62, 20);
    connect(button_ok, &QPushButton::clicked, this, &TDirOpenForm::button_okClick);

    button_close = new QPushButton(QStringLiteral("取消"), this);
    button_close->setObjectName(QStringLiteral("button_close"));
    button_close->setGeometry(349, 195, 62, 20);
    button_close->setAutoDefault(false);
    connect(button_close, &QPushButton::clicked, this, &TDirOpenForm::button_closeClick);
}

void TDirOpenForm::showSelectedPath()
{
    // Shows the current item's path with native separators. It is empty when no row is current,
    // and OK then refuses.
    Edit1->setText(QDir::toNativeSeparators(DirectoryListBox1->GetItemPath(DirectoryListBox1->currentRow())));
}

void TDirOpenForm::DirectoryListBox1Change()
{
    QXGuard([this] { showSelectedPath(); });
}

void TDirOpenForm::DirectoryListBox1Click()
{
    QXGuard([this] { showSelectedPath(); });
}

void TDirOpenForm::DriveComboBox1Change()
{
    QXGuard([this] { DirectoryListBox1->SetDirectory(DriveComboBox1->currentText()); });
}

void TDirOpenForm::SpeedButton1Click()
{
    QXGuard([this] {
        const int row = DirectoryListBox1->currentRow();
        // Moves the selection one row up without re-listing. From the folder row this is its
        // parent, and row 0 stays at 0.
        DirectoryListBox1->setCurrentRow(row > 0 ? row - 1 : 0);
        showSelectedPath();
    });
}

void TDirOpenForm::button_okClick()
{
    QXGuard([this] {
        // An empty path box means no row is chosen, so the dialog stays open with a warning.
        if (Edit1->text().trimmed().isEmpty()) {
            WarningBox(QStringLiteral("必须选择一个目录"));
            return;
        }
        done(QDialog::Accepted);
    });
}

void TDirOpenForm::button_closeClick()
{
    QXGuard([this] { done(QDialog::Rejected); });
}

void TDirOpenForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fills the path box once the window is shown.
    QXGuard([this] { showSelectedPath(); });
}
