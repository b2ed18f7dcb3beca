// The decimals window.
#include "DecimalFormUnit.h"

#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunMoney.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

QX_REGISTER_LIST_WINDOW(TDecimalForm)

TDecimalForm::TDecimalForm(QWidget *owner) : TQXDForm(owner)
{
    // The object name matches the name under which the window's factory is registered.
    setObjectName(QStringLiteral("DecimalForm"));
    setWindowTitle(QStringLiteral("金额小数位数修改编辑窗口"));
    setFixedSize(670, 420);

    // Rows are only edited: the tool bar keeps 编辑, 保存, 取消 and 关闭.
    for (QToolButton *b : {button_add, button_delete, button_find, button_print, button_check, button_First, button_Prior,
                           button_next, button_Last, Button_Other})
        b->hide();
    // Besides being hidden, add and delete are disabled here, and FormShow disables them again
    // after the base show.
    button_add->setEnabled(false);
    button_delete->setEnabled(false);
    // Not governed by the data source, which would switch them on again by the rights.
    DS->ButtonAdd = nullptr;
    DS->ButtonDelete = nullptr;

    // The layout stacks the fixed-height editor panel above the grid. The grid is added with
    // stretch 1, so it takes all the remaining height.
    auto *layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // 70 pixels holds both editor rows: the second row starts at top 38 and is 22 high, ending at
    // 60.
    Panel2->setFixedHeight(70);
    layout->addWidget(Panel2);

    // The helper places an 84×22 caption on Panel2. A label at x 12 ends at 96, just left of the
    // editors at x 100.
    auto label = [this](const char *name, const QString &caption, int left, int top) {
        auto *l = new QLabel(caption, Panel2);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(left, top, 84, 22);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("费用名称"), 12, 8);
    QXDBEdit1 = new TQXDBEdit(Panel2);
    QXDBEdit1->setObjectName(QStringLiteral("QXDBEdit1"));
    QXDBEdit1->setGeometry(100, 8, 200, 22);
    SetQXTag(QXDBEdit1, 4);
    // Click focus keeps the name editor out of Tab navigation, so Tab moves between the decimal
    // count and the rounding mode.
    QXDBEdit1->setFocusPolicy(Qt::ClickFocus);
    QXDBEdit1->setDataSource(DS);
    QXDBEdit1->setDataField(QStringLiteral("FORM_NAME"));

    Label2 = label("Label2", QStringLiteral("金额小数位数"), 12, 38);
    QXDBEdit2 = new TQXDBEdit(Panel2);
    QXDBEdit2->setObjectName(QStringLiteral("QXDBEdit2"));
    QXDBEdit2->setGeometry(100, 38, 60, 22);
    // The integer edit type and the one-character limit together allow a single digit. The 0 to 2
    // range is checked only when the row is posted, by QueryBeforePost.
    QXDBEdit2->setEditType(TEditTypes::etInteger);
    QXDBEdit2->setMaxLength(1);
    QXDBEdit2->setDataSource(DS);
    QXDBEdit2->setDataField(QStringLiteral("DECIMAL_NUMBER"));

    Label3 = label("Label3", QStringLiteral("进位方式"), 330, 38);
    QXDBComboBox1 = new TQXDBComboBox(Panel2);
    QXDBComboBox1->setObjectName(QStringLiteral("QXDBComboBox1"));
    QXDBComboBox1->setEditable(false);
    // Editing is switched off, so only these two texts can be chosen.
    QXDBComboBox1->addItems({QStringLiteral("四舍五入"), QStringLiteral("五舍六入")});
    QXDBComboBox1->setGeometry(418, 38, 120, 22);
    QXDBComboBox1->setDataSource(DS);
    QXDBComboBox1->setDataField(QStringLiteral("SET_ABANDON"));
    // Without this, the tab order would follow creation order, which puts the grid and other
    // widgets after the combo differently.
    setTabOrder(QXDBEdit2, QXDBComboBox1);

    QXDBGrid1 = new TQXNDBGrid(Panel1);
    QXDBGrid1->setObjectName(QStringLiteral("QXDBGrid1"));
    QXDBGrid1->SetDataSource(DS);
    layout->addWidget(QXDBGrid1, 1);
}

TDecimalForm::~TDecimalForm() = default;

void TDecimalForm::FormCreate()
{
    TQXDForm::FormCreate();
    // Each column ties a field to its caption, kind ("C" or "N") and editor. The audit columns are
    // appended after these three.
    FieldsData = TFieldsDataArray{
        QXFieldColumn(QStringLiteral("FORM_NAME"), QStringLiteral("窗口名称"), QStringLiteral("C"), true, true, QXDBEdit1),
        QXFieldColumn(QStringLiteral("DECIMAL_NUMBER"), QStringLiteral("小数位数"), QStringLiteral("N"), true, true, QXDBEdit2),
        QXFieldColumn(QStringLiteral("SET_ABANDON"), QStringLiteral("进位方式"), QStringLiteral("C"), true, true, QXDBComboBox1),
    };
    for (const TFieldsData &audit : QXAuditColumns(false, true))
        FieldsData.append(audit);
    // The query and the grid get the same FieldsData, so the grid's columns and the editors
    // describe the same fields.
    Query->SetFieldsData(FieldsData);
    QXDBGrid1->SetFieldsData(FieldsData);
    QXDBGrid1->FillRows = true;

    // The check looks up FORM_NAME in QX_DECIMAL_TABLE; with MustBeAbsent set, a save is refused
    // with 窗口名称重复 when the name is found.
    TCheckData unique;
    unique.FieldName = QStringLiteral("FORM_NAME");
    unique.Fields[0].FieldName = QStringLiteral("FORM_NAME");
    unique.Fields[0].ColumnName = QStringLiteral("FORM_NAME");
    unique.Fields[0].Kind = QStringLiteral("C");
    unique.ProbeSql = QStringLiteral("SELECT FORM_NAME FROM QX_DECIMAL_TABLE WHERE ");
    unique.Message = QStringLiteral("窗口名称重复");
    unique.MustBeAbsent = true;
    unique.Control = QXDBEdit1;
    CheckData = TCheckDataArray{unique};
    Query->SetCheckData(CheckData);

    ProgramGroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("金额小数位数及进位方式设置");

    Query->SetTableName(QStringLiteral("QX_DECIMAL_TABLE"));
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  QX_DECIMAL_TABLE"));
    // The active control is named by object name. It has to match the setObjectName("QXDBEdit2")
    // call in the constructor, or the link is lost.
    Query->ActiveControl = QStringLiteral("QXDBEdit2");
    Query->DBNGride = QXDBGrid1;
    // The BeforePost hook runs the range check; an Abort raised inside it stops the post.
    Query->BeforePost = [this](TQXQuery *dataSet) { QueryBeforePost(dataSet); };
    // Both hooks are set before OpenQuery, so they are already in place when the query opens.
    DS->OnStateChange = [this](TQXDataSource *dataSource) { QXGuard([&] { DSStateChange(dataSource); }); };
    Query->OpenQuery();
}

void TDecimalForm::FormShow()
{
    TQXDForm::FormShow();
    // The base FormShow runs first. Disabling add and delete after it keeps them off whatever it
    // set.
    button_add->setEnabled(false);
    button_delete->setEnabled(false);

    // The insert and edit data come from the audit helpers, matching the audit columns appended in
    // FormCreate.
    InsertData = QXAuditInsertData();
    Query->SetInsertData(InsertData);

    EditData = QXAuditEditData();
    Query->SetEditData(EditData);
}

void TDecimalForm::QueryBeforePost(TQXQuery *dataSet)
{
    // The stored value is checked (the edit has handed its text to it before a save).
    const double decimals = MoneyTextToFloat(dataSet->FieldByName(QStringLiteral("DECIMAL_NUMBER"))->AsString());
    // The field text is read as a number. For example, "3" fails the upper test, while "0", "1"
    // and "2" pass both tests.
    if (decimals < 0) {
        WarningBox(QStringLiteral("金额小数位数不能小于零"));
        QXDBEdit2->setFocus();
        // Abort ends the post here, so after a negative value the upper bound is never tested.
        Abort();
    }
    if (decimals > 2) {
        WarningBox(QStringLiteral("金额小数位数不能大于二"));
        QXDBEdit2->setFocus();
        Abort();
    }
}

void TDecimalForm::DSStateChange(TQXDataSource *dataSource)
{
    const TDataSetState state = dataSource->State();
    // In edit or insert state only Enter moves between controls. In any other state, such as
    // browse, the up and down keys move as well.
    if (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert)
        QXChild->Options = TMoveOptions(moEnter);
    else
        QXChild->Options = TMoveOptions(moEnter) | moUpDn;
}
