// The pick-list editor.
#include "SelectEditFormUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXFun.h"
#include "QXNewFun.h"
#include "QXSqlUnit.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs a dialog for picking and maintaining the values of one text column in one table. SetupList
// checks the names and builds the ordered select, the key, the grid column and a uniqueness check.
// FormShow, on each showing, adds creator and editor stamps, the opener's rights and the colours,
// then opens the query. Two edits share one spot: a search edit that runs a LIKE search on Enter
// in browse state, and the data edit while a record is being edited; DSStateChange swaps them.
// Buttons and F-keys drive the query, and OK and close are refused during an edit.
constexpr TColor SearchColor = 3145727;
constexpr TColor GridColor = 16750539;

// Trims first, so " ITEM " passes as ITEM. A name that IsSqlIdentifier rejects throws with the
// untrimmed text, so it never reaches the SQL built from it.
QString checkedName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!IsSqlIdentifier(trimmed))
        throw EQXException(QStringLiteral("无效的名称: ") + name);
    return trimmed;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int x, int y)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, 65, 23);
    // These buttons are neither auto-default nor default, so Enter in an edit never clicks one of
    // them.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void setBase(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

} // namespace

TSelectEditForm::TSelectEditForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectEditForm"));
    setWindowTitle(QStringLiteral("数据选择编辑窗口"));
    createControls();

    // FormCreate
    TFieldsData d;
    // Slot 0 is left for the list column that SetupList fills in. Slots 1 to 5 hold the stamp
    // columns, and slot 6 stays empty and hidden.
    FieldsData.resize(7);
    d.Shown = true;
    d.DataKind = QStringLiteral("C");
    d.FieldName = QStringLiteral("CREATE_NAME");
    d.Caption = QStringLiteral("建档人员");
    // d is reused, so each later slot inherits whatever the previous assignments left in it;
    // Required is set back to false right after slot 1.
    d.Required = true;
    FieldsData[1] = d;
    d.Required = false;
    FieldsData[2] = d;
    d.FieldName = QStringLiteral("CREATE_DATE");
    d.Caption = QStringLiteral("建档日期");
    d.DataKind = QStringLiteral("D");
    FieldsData[3] = d;
    d.FieldName = QStringLiteral("EDIT_NAME");
    d.Caption = QStringLiteral("修改人员");
    d.DataKind = QStringLiteral("C");
    FieldsData[4] = d;
    d.FieldName = QStringLiteral("EDIT_DATE");
    d.Caption = QStringLiteral("修改日期");
    d.DataKind = QStringLiteral("D");
    FieldsData[5] = d;
    FieldsData[6] = TFieldsData();
    FieldsData[6].Shown = false;
    // The query and the grid get the same list here; SetupList later refreshes only the grid's
    // copy.
    Query->SetFieldsData(FieldsData);
    DBGrid->SetFieldsData(FieldsData);
    DBGrid->FillRows = true;

    // These colours replace the ones set while the controls were built.
    QXDBEdit1->setColor(QColorFromTColor(DefaultColor));
    QXDBEdit1->setRestColor(QColorFromTColor(DefaultColor));
    QXDBEdit1->setColorOnFocus(QColorFromTColor(DefaultColorOnFocus));
    setBase(DBGrid, QColorFromTColor(DefaultColor));
    DBGrid->ColorOnFocus = DefaultColor;
    Query->SetDatabaseName(QXDatabaseName);
    Query->SqlType = DefaultSqlType;
    ApplyImeName(this, CurrentImeName);
}

// A record still being edited is cancelled, not posted, before the query closes.
TSelectEditForm::~TSelectEditForm()
{
    // FormDestroy
    if (Query->IsEditing())
        Query->Cancel();
    Query->CloseQuery();
}

void TSelectEditForm::createControls()
{
    resize(396, 266);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(31);
    Label1 = new QLabel(QStringLiteral("数据输入"), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(4, 5, 107, 20);
    QXDBEdit1 = new TQXDBEdit(Panel3);
    QXDBEdit1->setObjectName(QStringLiteral("QXDBEdit1"));
    QXDBEdit1->setGeometry(113, 5, 278, 20);
    QXDBEdit1->setColorOnFocus(QColorFromTColor(0xFFFF00));
    // The search edit has the same geometry as QXDBEdit1. The two lie stacked, and DSStateChange
    // raises whichever one fits the state.
    QXEdit1 = new TQXEdit(Panel3);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setGeometry(113, 5, 278, 20);
    SetQXTag(QXEdit1, 4);
    QXEdit1->setColor(QColorFromTColor(SearchColor));
    QXEdit1->setColorOnFocus(QColorFromTColor(SearchColor));
    inner->addWidget(Panel3);

    Query = new TQXQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    DS = new TQXDataSource(this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetDataSet(Query);
    DS->SetBrowseColor(14875896);
    DS->SetEditColor(0xFFFFFF);
    QXDBEdit1->setDataSource(DS);

    DBGrid = new TQXNDBGrid(Panel1);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    setBase(DBGrid, QColorFromTColor(GridColor));
    DBGrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(QColorFromTColor(16761414).name()));
    DBGrid->FooterStrip()->setStyleSheet(QStringLiteral("background-color: yellow;"));
    DBGrid->SetDataSource(DS);
    inner->addWidget(DBGrid, 1);
    layout->addWidget(Panel1, 1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(55);
    button_add = makeButton(Panel2, "button_add", QStringLiteral("增加[F5]"), 35, 5);
    button_edit = makeButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"), 100, 5);
    button_delete = makeButton(Panel2, "button_delete", QStringLiteral("删除[F7]"), 165, 5);
    button_save = makeButton(Panel2, "button_save", QStringLiteral("保存[F8]"), 230, 5);
    button_cancel = makeButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"), 295, 5);
    button_All = makeButton(Panel2, "button_All", QStringLiteral("全部数据"), 100, 28);
    button_Ok = makeButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"), 165, 28);
    button_close = makeButton(Panel2, "button_close", QStringLiteral("关闭[F12]"), 230, 28);
    layout->addWidget(Panel2);

    Query->ActiveControl = QStringLiteral("QXDBEdit1");
    Query->DBNGride = DBGrid;
    Query->QXDS = DS;
    // After each move or post, the search edit shows the current record's value through
    // SelectedValue.
    Query->AfterScroll = [this](TQXQuery *) { showCurrentValue(); };
    Query->AfterPost = [this](TQXQuery *) { showCurrentValue(); };
    DS->OnStateChange = [this](TQXDataSource *) { DSStateChange(); };
    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;
    DS->Button_Find = button_All;

    connect(button_add, &QPushButton::clicked, this, &TSelectEditForm::button_addClick);
    connect(button_edit, &QPushButton::clicked, this, &TSelectEditForm::button_editClick);
    connect(button_delete, &QPushButton::clicked, this, &TSelectEditForm::button_deleteClick);
    connect(button_save, &QPushButton::clicked, this, &TSelectEditForm::button_saveClick);
    connect(button_cancel, &QPushButton::clicked, this, &TSelectEditForm::button_cancelClick);
    connect(button_All, &QPushButton::clicked, this, &TSelectEditForm::button_AllClick);
    connect(button_Ok, &QPushButton::clicked, this, &TSelectEditForm::button_OkClick);
    connect(button_close, &QPushButton::clicked, this, &TSelectEditForm::button_closeClick);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, &TSelectEditForm::DBGridDblClick);
    // Enter in the search edit runs the search, wrapped by QXGuard like the button handlers.
    connect(QXEdit1, &QLineEdit::returnPressed, this, [this] { QXGuard([this] { QXEdit1KeyDown(); }); });
}

void TSelectEditForm::SetupList(const QString &fieldName, const QString &caption, const QString &tableName)
{
    // Both names are checked before any member changes, so a bad name throws and leaves the
    // earlier setup as it was.
    const QString field = checkedName(fieldName);
    const QString table = checkedName(tableName);
    ListCaption = caption;
    ListField = field;
    ListTable = table;
    // Field NAME of table T gives "SELECT *  FROM T ORDER BY NAME". button_AllClick reuses this
    // text to leave a search.
    SelectText = QStringLiteral("SELECT *  FROM ") + table + QStringLiteral(" ORDER BY ") + field;
    Query->SetTableName(table);
    Query->SetKeyFields({field});
    Query->ClearParams();
    Query->SetSQL(SelectText);

    QXDBEdit1->setDataField(field);
    // Slot 0 of the column list becomes the list column, and then the grid is given the whole list
    // again.
    FieldsData[0].FieldName = field;
    FieldsData[0].Caption = caption;
    FieldsData[0].DataKind = QStringLiteral("C");
    FieldsData[0].Shown = true;
    DBGrid->SetFieldsData(FieldsData);

    Label1->setText(caption);
    setWindowTitle(caption + QStringLiteral("数据选择编辑窗口"));

    // The single check probes the table for the field's value, with MustBeAbsent set and the
    // caption followed by a duplicate notice as its message.
    TCheckData unique;
    unique.FieldName = field;
    unique.Fields[0].FieldName = field;
    unique.Fields[0].ColumnName = field;
    unique.Fields[0].Kind = QStringLiteral("C");
    unique.ProbeSql = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    unique.MustBeAbsent = true;
    unique.Message = caption + QStringLiteral("重复");
    CheckData = TCheckDataArray{unique};
    Query->SetCheckData(CheckData);
}

QString TSelectEditForm::SelectedValue() const
{
    // Gives an empty string when the query is closed, when no list field has been set up, or when
    // the field is not found.
    const TQXField *f = Query->Active() && !ListField.isEmpty() ? Query->FindField(ListField) : nullptr;
    return f ? f->AsString() : QString();
}

void TSelectEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QXGuard([this] { FormShow(); });
}

void TSelectEditForm::FormShow()
{
    // Runs on every showing, after the opener has set the rights and called SetupList. A new
    // record is stamped with creator and date, an edited one with editor and date, both taken from
    // CurrentUserName and WorkDate.
    TInsertData createName;
    createName.FieldName = QStringLiteral("CREATE_NAME");
    createName.Caption = QStringLiteral("建档人员");
    createName.Kind = QStringLiteral("A");
    createName.Value = CurrentUserName;
    TInsertData createDate = createName;
    createDate.FieldName = QStringLiteral("CREATE_DATE");
    createDate.Caption = QStringLiteral("建档日期");
    createDate.Value = WorkDate;
    InsertData = TInsertDataArray{createName, createDate};
    TEditData editName;
    editName.FieldName = QStringLiteral("EDIT_NAME");
    editName.Caption = QStringLiteral("修改人员");
    editName.Value = CurrentUserName;
    TEditData editDate = editName;
    editDate.FieldName = QStringLiteral("EDIT_DATE");
    editDate.Caption = QStringLiteral("修改日期");
    editDate.Value = WorkDate;
    EditData = TEditDataArray{editName, editDate};
    Query->SetInsertData(InsertData);
    Query->SetEditData(EditData);
    Query->SetWorkDate(WorkDate);
    Query->OperatorName = CurrentUserName;
    Query->WorkDateText = WorkDate;
    Query->ColorOnFocus = DefaultColorOnFocus;

    // The rights and colours are copied into DS before ApplyRights and ApplyEditState are called.
    DS->ActiveColor = true;
    DS->HookStateChange();
    DS->RightAdd = RightAdd;
    DS->RightEdit = RightEdit;
    DS->RightDelete = RightDelete;
    DS->ApplyRights();
    DS->SetEditColor(DefaultEditColor);
    DS->SetBrowseColor(DefaultColor);
    DS->SetColorOnFocus(DefaultColorOnFocus);
    DS->ApplyEditState();
    QXDBEdit1->setImeName(CurrentImeName);

    Query->OpenQuery();
    // The first column is forced to a display width of 60, and the grid rereads its column
    // settings only when that actually changed it.
    if (Query->FieldCount() > 0 && Query->Fields(0)->DisplayWidth() != 60) {
        Query->Fields(0)->SetDisplayWidth(60);
        DBGrid->ReapplyColumnSettings();
    }
    // Called once directly so that the label, the edit on top and the OK button match the freshly
    // opened query.
    DSStateChange();
}

void TSelectEditForm::DSStateChange()
{
    const bool editing = Query->IsEditing();
    // In browse state the label asks the user to press Enter to search; while editing, it shows
    // the list caption.
    Label1->setText(editing ? ListCaption : QStringLiteral("按回车键进行查找"));
    // The two edits lie on each other: the search edit on top in browse state, the value edit while editing.
    (editing ? static_cast<QWidget *>(QXDBEdit1) : QXEdit1)->raise();
    // The search edit lies hidden under the value edit while editing: it takes no focus then.
    QXEdit1->setEnabled(!editing);
    // Choosing needs no right; only a record being edited stops it.
    button_Ok->setEnabled(!editing);
}

void TSelectEditForm::showCurrentValue()
{
    QXEdit1->setText(SelectedValue());
}

void TSelectEditForm::QXEdit1KeyDown()
{
    // A search would close the query and drop the record being added or edited.
    if (ListTable.isEmpty() || Query->IsEditing())
        return;
    Query->CloseQuery();
    Query->SetSQL(QStringLiteral("SELECT * FROM ") + ListTable + QStringLiteral(" WHERE ") + SqlLikeParam(ListField)
                  + QStringLiteral(" ORDER BY ") + ListField);
    // The typed text is trimmed, passed through SqlLikeEscape and wrapped in % on both sides. For
    // example, "ab" becomes the bound parameter %ab%, so every value containing ab is listed in
    // field order.
    Query->SetParams({QStringLiteral("%") + SqlLikeEscape(QXEdit1->text().trimmed()) + QStringLiteral("%")});
    Query->OpenQuery();
    // Focus stays in the search edit, ready for the next search.
    QXEdit1->setFocus();
}

void TSelectEditForm::button_AllClick()
{
    QXGuard([this] {
        Query->CloseQuery();
        // The parameters are cleared because SelectText takes none, while a search has left one
        // bound.
        Query->ClearParams();
        Query->SetSQL(SelectText);
        Query->OpenQuery();
    });
}

void TSelectEditForm::button_addClick()
{
    QXGuard([this] {
        if (RightAdd)
            Query->AddRecord();
    });
}

void TSelectEditForm::button_editClick()
{
    QXGuard([this] {
        // Edit and delete need both the right and a current record.
        if (RightEdit && !Query->IsEmpty())
            Query->EditRecord();
    });
}

void TSelectEditForm::button_deleteClick()
{
    QXGuard([this] {
        if (RightDelete && !Query->IsEmpty())
            Query->DeleteRecord();
    });
}

void TSelectEditForm::button_saveClick()
{
    // m_saving turns a nested call into a no-op, so a save begun while another is still running
    // does nothing.
    const TQXReentryGuard guard(m_saving);
    if (!guard.entered())
        return;
    QXGuard([this] {
        if (Query->IsEditing()) {
            // A U+0000 would cut the stored value short wherever it is later matched.
            if (HasNulChar(QXDBEdit1->text())) {
                WarningBox(QXNulCharText);
                QXDBEdit1->setFocus();
                return;
            }
            // The edit's text is written to the list field explicitly before SaveRecord posts it.
            Query->FieldByName(ListField)->SetAsString(QXDBEdit1->text());
            Query->SaveRecord();
        }
        // Focus returns to the grid even when nothing was being edited.
        DBGrid->setFocus();
    });
}

void TSelectEditForm::button_cancelClick()
{
    QXGuard([this] {
        Query->CancelRecord();
        DBGrid->setFocus();
    });
}

void TSelectEditForm::button_OkClick()
{
    QXGuard([this] {
        // OK needs an open query with at least one record.
        if (!Query->Active() || Query->IsEmpty()) {
            WarningBox(QStringLiteral("必须选择一个记录"));
            return;
        }
        // QDialog::done is called directly, so the overridden reject plays no part here;
        // FormCloseQuery still keeps the window open during an edit.
        if (FormCloseQuery())
            QDialog::done(QDialog::Accepted);
    });
}

void TSelectEditForm::button_closeClick()
{
    // Goes through the overridden reject, and so through the edit check.
    QXGuard([this] { reject(); });
}

void TSelectEditForm::DBGridDblClick()
{
    QXGuard([this] {
        // Honours the OK button's enabled state, so a double-click chooses nothing while a record
        // is being edited.
        if (Query->Active() && !Query->IsEmpty() && button_Ok->isEnabled())
            button_OkClick();
    });
}

bool TSelectEditForm::FormCloseQuery()
{
    if (!Query->IsEditing())
        return true;
    // Warns and keeps the window open while a record is being added or edited.
    WarningBox(QStringLiteral("必须保存或取消新增、修改的数据"));
    return false;
}

void TSelectEditForm::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

bool TSelectEditForm::FormKeyDown(QKeyEvent *event)
{
    // A disabled button lets the key through: false comes back, and keyPressEvent hands the key on
    // to QDialog.
    const auto press = [](QPushButton *button) {
        if (!button->isEnabled())
            return false;
        button->click();
        return true;
    };
    switch (event->key()) {
    case Qt::Key_F5:
        return press(button_add);
    case Qt::Key_F6:
        return press(button_edit);
    case Qt::Key_F7:
        return press(button_delete);
    case Qt::Key_F8:
        return press(button_save);
    case Qt::Key_F9:
        return press(button_cancel);
    case Qt::Key_F12:
        return press(button_close);
    case Qt::Key_F3:
        // F3 is refused while editing, even if OK happens to be enabled.
        return !Query->IsEditing() && press(button_Ok);
    default:
        return false;
    }
}

void TSelectEditForm::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event)) {
        event->accept();
        return;
    }
    // Enter and Esc have no meaning of their own here: no default or cancel button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool SelectEditValue(const QString &fieldName, const QString &caption, const QString &tableName, QString &value)
{
    // Opens with no rights, so the user can only pick.
    return SelectEditValue(fieldName, caption, tableName, value, false, false, false);
}

bool SelectEditValue(const QString &fieldName, const QString &caption, const QString &tableName, QString &value,
                     bool rightAdd, bool rightEdit, bool rightDelete)
{
    // The form lives on the stack. An exception from SetupList leaves it unshown and passes out to
    // the caller.
    TSelectEditForm form;
    form.RightAdd = rightAdd;
    form.RightEdit = rightEdit;
    form.RightDelete = rightDelete;
    form.SetupList(fieldName, caption, tableName);
    // The query is opened before the dialog runs, and FormShow opens it again once the stamps and
    // rights are in place.
    form.Query->OpenQuery();
    ForceWindowFocus(&form);
    if (QXExecDialog(&form) != QDialog::Accepted)
        return false;
    // Read while the form still exists, before its destructor closes the query.
    value = form.SelectedValue();
    return true;
}
