// The designer's title dialog and catalogue window.
#include "SavePrintTableFormUnit.h"

#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"

#include <QPushButton>

namespace {

// Connects a button's clicks to a handler run through QXGuard; the handler is copied into the
// lambda, and the connection ends when context is destroyed.
void bindGuarded(QPushButton *button, QObject *context, std::function<void()> handler)
{
    QObject::connect(button, &QPushButton::clicked, context, [handler] { QXGuard(handler); });
}

// Clicks the button only when it exists, is enabled and is visible. The result tells the key
// handler whether the key was used, so a disabled command lets the key go on.
bool clickIfEnabled(QPushButton *button)
{
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}

} // namespace

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSavePrintTableForm::TSavePrintTableForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SavePrintTableForm"));
    setWindowTitle(QStringLiteral("报表模板标题录入编辑选择窗口"));
    Edit1 = new TQXLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Limits the title to 50 characters as typed.
    Edit1->setMaxLength(50);
    Edit1->setMinimumWidth(300);
    Button_Ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Button_Ok);
    row->addWidget(Button_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("报表模板标题"), this));
    layout->addWidget(Edit1);
    layout->addLayout(row);
    // OK goes through OkClick, which may refuse, while Close rejects at once.
    connect(Button_Ok, &QPushButton::clicked, this, [this] { QXGuard([this] { OkClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

QString TSavePrintTableForm::Title() const
{
    // Trimming makes a title of only blanks count as empty, so OkClick refuses it; callers receive
    // the trimmed text.
    return Edit1->text().trimmed();
}

void TSavePrintTableForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base show so the title field takes the keyboard each time the dialog
    // opens.
    Edit1->setFocus();
}

void TSavePrintTableForm::keyPressEvent(QKeyEvent *event)
{
    // F3 and F12 click the buttons, so they follow the same connected handlers as a mouse click;
    // every other key, Esc included, goes to QDialog.
    if (event->key() == Qt::Key_F3) {
        Button_Ok->click();
        return;
    }
    if (event->key() == Qt::Key_F12) {
        Button_Close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSavePrintTableForm::OkClick()
{
    // The dialog stays open on an empty title, with focus back in the field.
    if (Title().isEmpty()) {
        WarningBoxWnd(this, QStringLiteral("必须输入报表模板标题"));
        Edit1->setFocus();
        return;
    }
    accept();
}

// ---------------------------------------------------------------- catalogue window

TSavePrintTableEditForm::TSavePrintTableEditForm(QWidget *owner) : TQXEscOkDialog(owner)
{
    setObjectName(QStringLiteral("SavePrintTableEditForm"));
    setWindowTitle(QStringLiteral("报表模板资料录入编辑窗口"));
    setFont(QXSongFont());
    setFixedSize(560, 380);
    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(12, 12, 536, 250);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("报表模板标题")});
    // The column is 60 widths of the digit 0 in the dialog's font, which setFont has already set.
    DBGrid1->setColumnWidth(0, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 60);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Grid cells never edit; a title changes only through QXDBEdit1 after the edit command.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    Label1 = new QLabel(QStringLiteral("报表模板标题"), this);
    Label1->setGeometry(12, 274, 90, 21);
    QXDBEdit1 = new TQXLineEdit(this);
    QXDBEdit1->setObjectName(QStringLiteral("QXDBEdit1"));
    QXDBEdit1->setGeometry(104, 274, 444, 21);
    QXDBEdit1->setMaxLength(80);
    Button_Ok = QXBitButton(this, "Button_Ok", QStringLiteral("确定[F3]"), 12, 330);
    button_edit = QXBitButton(this, "button_edit", QStringLiteral("编辑[F6]"), 100, 330);
    button_delete = QXBitButton(this, "button_delete", QStringLiteral("删除[F7]"), 188, 330);
    button_save = QXBitButton(this, "button_save", QStringLiteral("保存[F8]"), 276, 330);
    button_cancel = QXBitButton(this, "button_cancel", QStringLiteral("取消[F9]"), 364, 330);
    Button_Close = QXBitButton(this, "Button_Close", QStringLiteral("关闭[F12]"), 472, 330);
    // The base dialog's OkButton is pointed at the close button.
    OkButton = Button_Close;
    bindGuarded(Button_Ok, this, [this] { Button_OkClick(); });
    bindGuarded(Button_Close, this, [this] { Button_CloseClick(); });
    bindGuarded(button_edit, this, [this] { button_editClick(); });
    bindGuarded(button_delete, this, [this] { button_deleteClick(); });
    bindGuarded(button_save, this, [this] { button_saveClick(); });
    bindGuarded(button_cancel, this, [this] { button_cancelClick(); });
    // Moving the current row refills the title field and the button states.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double click acts as OK only when rows exist, and clickIfEnabled refuses it while
        // editing, since OK is then disabled.
        if (!m_rows.isEmpty())
            clickIfEnabled(Button_Ok);
    });
    // The preview lambda hands keyDown's result back, and keyDown returns true only when it
    // clicked a button.
    new TQXKeyPreview(this, [this](QKeyEvent *key) { return keyDown(key); });
}

bool TSavePrintTableEditForm::keyDown(QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_F3:
        return clickIfEnabled(Button_Ok);
    case Qt::Key_F6:
        return clickIfEnabled(button_edit);
    case Qt::Key_F7:
        return clickIfEnabled(button_delete);
    case Qt::Key_F8:
        return clickIfEnabled(button_save);
    case Qt::Key_F9:
        return clickIfEnabled(button_cancel);
    case Qt::Key_F12:
        return clickIfEnabled(Button_Close);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter accepts only outside editing, so pressing Enter in the title field while retitling
        // does not close the window.
        return !m_editing && clickIfEnabled(Button_Ok);
    default:
        return false;
    }
}

void TSavePrintTableEditForm::showEvent(QShowEvent *event)
{
    TQXEscOkDialog::showEvent(event);
    // Each show starts outside edit mode and rereads the catalogue, so rows changed elsewhere
    // appear.
    QXGuard([this] {
        m_editing = false;
        readRows();
    });
}

void TSavePrintTableEditForm::readRows(const QString &keepId)
{
    // The rows come from the catalogue for this PrintIndex and PrintType; list row i always
    // matches m_rows[i].
    m_rows = ReadPrintTemplates(PrintIndex, PrintType);
    // Shrinking the row count drops the extra items, and setItem replaces each remaining one.
    DBGrid1->setRowCount(m_rows.size());
    // The first row is current by default, or none when the catalogue is empty.
    int current = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(m_rows.at(i).PrintName));
        // After a rename keepId selects the same template again; if it is gone, the first row
        // stays current.
        if (!keepId.isEmpty() && m_rows.at(i).PrintId == keepId)
            current = i;
    }
    if (current >= 0)
        DBGrid1->setCurrentCell(current, 0);
    // Called outright because setCurrentCell emits nothing when the current cell does not move,
    // and not at all for an empty table.
    showCurrent();
}

int TSavePrintTableEditForm::currentIndex() const
{
    const int row = DBGrid1->currentRow();
    // A current row outside m_rows, or none, gives -1, which every command treats as no selection.
    return row >= 0 && row < m_rows.size() ? row : -1;
}

void TSavePrintTableEditForm::showCurrent()
{
    // While editing the field keeps the typed text; otherwise it shows the current row's stored
    // title or stays empty.
    if (!m_editing) {
        const int i = currentIndex();
        QXDBEdit1->setText(i >= 0 ? m_rows.at(i).PrintName : QString());
    }
    updateButtons();
}

void TSavePrintTableEditForm::updateButtons()
{
    const bool any = currentIndex() >= 0;
    // Two modes: browsing enables OK, and edit and delete only with a current row; editing enables
    // only save and cancel, locks the grid and opens the field.
    Button_Ok->setEnabled(!m_editing);
    button_edit->setEnabled(!m_editing && any);
    button_delete->setEnabled(!m_editing && any);
    button_save->setEnabled(m_editing);
    button_cancel->setEnabled(m_editing);
    DBGrid1->setEnabled(!m_editing);
    QXDBEdit1->setReadOnly(!m_editing);
}

void TSavePrintTableEditForm::Button_OkClick()
{
    const int i = currentIndex();
    if (i < 0) {
        WarningBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    // The result is taken from the row read at the last readRows.
    PrintId = m_rows.at(i).PrintId;
    PrintName = m_rows.at(i).PrintName;
    done(1);
}

void TSavePrintTableEditForm::Button_CloseClick()
{
    // Result 2 is refused while an edit is open.
    if (m_editing) {
        WarningBox(QStringLiteral("必须保存或取消新增、修改的数据"));
        return;
    }
    done(2);
}

void TSavePrintTableEditForm::reject()
{
    // Esc and other rejects take the same check as the close button.
    Button_CloseClick();
}

void TSavePrintTableEditForm::closeEvent(QCloseEvent *event)
{
    if (m_editing) {
        // The window's own close is ignored while an edit is open.
        event->ignore();
        WarningBox(QStringLiteral("必须保存或取消新增、修改的数据"));
        return;
    }
    TQXEscOkDialog::closeEvent(event);
}

void TSavePrintTableEditForm::button_editClick()
{
    if (currentIndex() < 0)
        return;
    m_editing = true;
    updateButtons();
    QXDBEdit1->setFocus();
}

void TSavePrintTableEditForm::button_saveClick()
{
    const int i = currentIndex();
    if (!m_editing || i < 0)
        return;
    // The id is copied before readRows replaces m_rows.
    const QString id = m_rows.at(i).PrintId;
    // The field's text is passed as typed, without trimming.
    RenamePrintTemplate(id, QXDBEdit1->text(), PrintType);
    // Edit mode ends before the reread so showCurrent fills the field from the stored row.
    m_editing = false;
    readRows(id);
    DBGrid1->setFocus();
}

void TSavePrintTableEditForm::button_cancelClick()
{
    // Leaving edit mode first lets showCurrent put the stored title back.
    m_editing = false;
    showCurrent();
    DBGrid1->setFocus();
}

void TSavePrintTableEditForm::button_deleteClick()
{
    const int i = currentIndex();
    if (i < 0 || !QuestionBox(QStringLiteral("请确认是否删除")))
        return;
    // Here the template's file goes with its row (after the row).
    DeletePrintTemplate(m_rows.at(i).PrintId, TemplateDir, true);
    // Without a kept id the first remaining row becomes current.
    readRows();
}
