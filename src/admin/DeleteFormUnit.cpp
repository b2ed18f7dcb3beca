// The old-data deletion window.
#include "DeleteFormUnit.h"

#include "DateFormUnit.h"
#include "DeleteDataUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXPackTableUnit.h"
#include "QXThreadUnit.h"
#include "SelectSumPayMoneyYearFormUnit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The order of this list sets each radio button's id (0 to 3), which Button_okClick switches on,
// so reordering it changes which deletion a button runs.
const QStringList Options{QStringLiteral("删除指定日结日期的收费日结资料"), QStringLiteral("删除等于指定日结年份的收费资料"),
                          QStringLiteral("删除全部员工资料"), QStringLiteral("删除全部数据资料")};

// The date picker starting at the working date; '' when cancelled.
QString selectDate(QWidget *owner)
{
    TDateForm picker(owner);
    // WorkDate is used only when it parses as a valid date; otherwise the picker opens on today.
    picker.SetCalendarDate(TextToDate(WorkDate).isValid() ? TextToDate(WorkDate) : QDate::currentDate());
    if (QXExecDialog(&picker) != QDialog::Accepted)
        return QString();
    return DateToText(picker.CalendarDate());
}

} // namespace

TDeleteDataForm::TDeleteDataForm(QWidget *owner) : TQXBaseForm(owner)
{
    setObjectName(QStringLiteral("DeleteDataForm"));
    setWindowTitle(QStringLiteral("数据删除选择窗口"));
    setFixedSize(380, 250);
    auto *layout = new QVBoxLayout(this);
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *options = new QVBoxLayout(RadioGroup1);
    RadioButtons = new QButtonGroup(this);
    for (int i = 0; i < Options.size(); ++i) {
        auto *b = new QRadioButton(Options.at(i), RadioGroup1);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        // The id is the list index, so checkedId gives 0 to 3, or -1 while no button is checked.
        RadioButtons->addButton(b, i);
        options->addWidget(b);
    }
    layout->addWidget(RadioGroup1, 1);
    layout->addLayout(QXOkCloseRow(this, QStringLiteral("确定"), Button_ok, Button_Close));
    QXThread = new TQXThread(this);
    QXThread->Kind = TOptionKind::crDelete;
    bindClick(Button_ok, &TDeleteDataForm::Button_okClick);
    bindClick(Button_Close, &TDeleteDataForm::Button_CloseClick);
}

TDeleteDataForm::~TDeleteDataForm() = default;

void TDeleteDataForm::FormCreate()
{
    TQXBaseForm::FormCreate();
    ProgramGroupName = QStringLiteral("系统管理");
    ProgramName = QStringLiteral("过时数据删除");
}

bool TDeleteDataForm::FormKeyDown(QKeyEvent *key)
{
    // Esc presses 确定.
    if (key->key() == Qt::Key_Escape) {
        // Returning true consumes the key, so the base form's own Esc handling does not run as
        // well.
        ClickFunctionKey(Button_ok);
        return true;
    }
    return TQXBaseForm::FormKeyDown(key);
}

int TDeleteDataForm::ItemIndex() const
{
    return RadioButtons->checkedId();
}

void TDeleteDataForm::SetItemIndex(int index)
{
    // An index with no button, such as -1 or 4, leaves the current choice as it is.
    if (QAbstractButton *b = RadioButtons->button(index))
        b->setChecked(true);
}

void TDeleteDataForm::Button_CloseClick()
{
    // Result code 2 is distinct from QDialog::Accepted (1) and Rejected (0).
    done(2);
}

void TDeleteDataForm::runDeletion(const std::function<void()> &work, QWidget *owner)
{
    // The busy window is stopped on both paths before any message box appears.
    QXThread->Start();
    try {
        work();
        // The pack runs only after the deletion returned; a pack failure is still reported as a
        // deletion error, although the deleted rows are already gone.
        QXPackTables();
    } catch (const std::exception &) {
        QXThread->Stop();
        ErrorBoxWnd(owner, QStringLiteral("数据删除过程发生错误"));
        return;
    }
    QXThread->Stop();
    WarningBoxWnd(owner, QStringLiteral("数据成功删除"));
}

void TDeleteDataForm::Button_okClick()
{
    const int option = ItemIndex();
    if (option < 0) {
        WarningBoxWnd(nullptr, QStringLiteral("必须选择一个删除选项"));
        return;
    }
    // Set before any dialog, so the caption applies to whichever option runs.
    QXThread->Caption = QStringLiteral("正在删除数据.....");
    switch (option) {
    case 0: {
        const QString date = selectDate(this);
        // An empty date means the picker was cancelled: nothing is asked or deleted.
        if (date.isEmpty())
            return;
        if (!QuestionBoxWnd(this, QStringLiteral("是否删除：") + date + QStringLiteral("日的日结收费数据")))
            return;
        runDeletion([date] { DeleteSettlementDate(date); }, this);
        break;
    }
    case 1: {
        QString year;
        {
            TSelectSumPayMoneyYearForm chooser(this);
            if (QXExecDialog(&chooser) != 1)
                return;
            // The year is copied out while the chooser exists; the block ends the dialog before
            // the question box opens.
            year = chooser.SumYear;
        }
        if (year.isEmpty()) {
            WarningBox(QStringLiteral("必须选择日结年份"));
            return;
        }
        if (!QuestionBox(QStringLiteral("日结年份: ") + year + QStringLiteral("\r\n") + QStringLiteral("是否删除该日结年份的收费数据")))
            return;
        runDeletion([year] { DeleteDataYear(year); }, nullptr);
        break;
    }
    case 2:
        if (!QuestionBox(QStringLiteral("是否删除全部员工资料")))
            return;
        runDeletion([] { DeleteAllEmployees(); }, nullptr);
        break;
    case 3:
        if (!QuestionBox(QStringLiteral("是否删除全部数据库资料")))
            return;
        // InstallDir lets DeleteAllData find and remove the DataFile folder beneath it.
        runDeletion([] { DeleteAllData(InstallDir); }, nullptr);
        break;
    default:
        break;
    }
}
