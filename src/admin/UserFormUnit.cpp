// The users window.
#include "UserFormUnit.h"

#include "FindSimpleDialogUnit.h"
#include "QXChildUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "PrevFormUnit.h"
#include "QXPageControlUnit.h"
#include "QXPasswordUnit.h"
#include "QXQueryUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Yes = QStringLiteral("是");
const QString No = QStringLiteral("否");
// The find dialog's condition goes between FindHead and FindOrder, so found users come sorted by
// USE_ID like the full list.
const QString FindHead = QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE ");
const QString FindOrder = QStringLiteral(" ORDER BY USE_ID");
const QString AllUsers = QStringLiteral("SELECT * FROM SYS_USER_TABLE  ORDER BY USE_ID");
// 全选 and 反选 go through the boxes in this order: browse comes after the rights that imply it.
const QList<int> SelectOrder{0, 2, 3, 1, 4};

// Builds a check that the field's value is not yet in SYS_USER_TABLE (MustBeAbsent). ProbeSql
// stops at WHERE, and the condition on the value follows it. The message and control belong to a
// failed check.
TCheckData uniqueCheck(const QString &field, const QString &message, QWidget *control)
{
    TCheckData c;
    c.FieldName = field;
    c.Fields[0].FieldName = field;
    c.Fields[0].ColumnName = field;
    c.Fields[0].Kind = QStringLiteral("C");
    c.ProbeSql = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM SYS_USER_TABLE WHERE ");
    c.Message = message;
    c.MustBeAbsent = true;
    c.Control = control;
    return c;
}

} // namespace

TUserForm::TUserForm(QWidget *owner) : TQXDForm(owner)
{
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("用户管理"));
    createControls();
}

TUserForm::~TUserForm() = default;

// Lays out two tabs: the user list with its bound editors and grid, and the rights tab with the
// user list, program group, programs and the five right boxes.
void TUserForm::createControls()
{
    auto *layout = QXColumn(Panel1);
    PageControl1 = new TQXPageControl(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    SheetUser = new QWidget;
    SheetUser->setObjectName(QStringLiteral("SheetUser"));
    PageControl1->addTab(SheetUser, QStringLiteral("用户列表"));
    auto *userLayout = new QVBoxLayout(SheetUser);
    userLayout->setContentsMargins(2, 2, 2, 2);
    auto *editors = new QFrame(SheetUser);
    editors->setObjectName(QStringLiteral("Panel2"));
    editors->setFixedHeight(64);
    userLayout->addWidget(editors);
    // Labels and editors sit at fixed positions inside the 64-pixel frame: one row at top 6 and
    // one at top 34, each 22 high.
    auto label = [editors](const QString &caption, int left, int top) {
        auto *l = new QLabel(caption, editors);
        l->setGeometry(left, top, 64, 22);
    };
    auto edit = [editors](const char *name, const QString &field, int left, int top, int width) {
        auto *e = new TQXDBEdit(editors);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(left, top, width, 22);
        e->setDataField(field);
        return e;
    };
    label(QStringLiteral("用户编号"), 8, 6);
    // The user number is at most 6 characters and forced to upper case.
    QXDBEdit1 = edit("QXDBEdit1", QStringLiteral("USE_ID"), 76, 6, 120);
    QXDBEdit1->setUpperCase(true);
    QXDBEdit1->setMaxLength(6);
    label(QStringLiteral("用户姓名"), 220, 6);
    QXDBEdit2 = edit("QXDBEdit2", QStringLiteral("USE_NAME"), 288, 6, 160);
    QXDBEdit2->setMaxLength(20);
    label(QStringLiteral("用户状态"), 8, 34);
    QXDBComboBox1 = new TQXDBComboBox(editors);
    QXDBComboBox1->setObjectName(QStringLiteral("QXDBComboBox1"));
    QXDBComboBox1->setEditable(false);
    QXDBComboBox1->addItems({QStringLiteral("有效"), QStringLiteral("停用")});
    QXDBComboBox1->setGeometry(76, 34, 120, 22);
    QXDBComboBox1->setDataField(QStringLiteral("STOP_RIGHT"));
    label(QStringLiteral("备注"), 220, 34);
    QXDBEdit3 = edit("QXDBEdit3", QStringLiteral("NOTE"), 288, 34, 360);
    QXDBEdit3->setMaxLength(30);
    // The three edits and the combo box show and write the current row of DS.
    for (QWidget *w : std::initializer_list<QWidget *>{QXDBEdit1, QXDBEdit2, QXDBEdit3})
        static_cast<TQXDBEdit *>(w)->setDataSource(DS);
    QXDBComboBox1->setDataSource(DS);

    DBGrid1 = new TQXNDBGrid(SheetUser);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    userLayout->addWidget(DBGrid1, 1);

    SheetUserRight = new QWidget;
    SheetUserRight->setObjectName(QStringLiteral("SheetUserRight"));
    PageControl1->addTab(SheetUserRight, QStringLiteral("用户权限"));
    auto *rightLayout = new QHBoxLayout(SheetUserRight);
    QXDBListBoxUser = new QListWidget(SheetUserRight);
    QXDBListBoxUser->setObjectName(QStringLiteral("QXDBListBoxUser"));
    rightLayout->addWidget(QXDBListBoxUser, 1);
    auto *programColumn = new QVBoxLayout;
    QXDBComboBoxCompose = new QComboBox(SheetUserRight);
    QXDBComboBoxCompose->setObjectName(QStringLiteral("QXDBComboBoxCompose"));
    programColumn->addWidget(QXDBComboBoxCompose);
    QXDBListBoxProgram = new QListWidget(SheetUserRight);
    QXDBListBoxProgram->setObjectName(QStringLiteral("QXDBListBoxProgram"));
    programColumn->addWidget(QXDBListBoxProgram, 1);
    rightLayout->addLayout(programColumn, 2);

    Panel6 = new QGroupBox(QStringLiteral("权限"), SheetUserRight);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto *boxLayout = new QVBoxLayout(Panel6);
    auto tool = [this, boxLayout](const char *name, const QString &caption) {
        auto *b = new QToolButton(Panel6);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        boxLayout->addWidget(b);
        return b;
    };
    SpeedButton3 = tool("SpeedButton3", QStringLiteral("全选"));
    SpeedButton4 = tool("SpeedButton4", QStringLiteral("反选"));
    const QStringList captions{QStringLiteral(" 编辑"), QStringLiteral(" 浏览"), QStringLiteral(" 打印"),
                               QStringLiteral(" 审核"), QStringLiteral(" 管理")};
    std::array<QCheckBox *, 5> made{};
    // Box i (0..4) is 编辑, 浏览, 打印, 审核, 管理 in that order. CB1..CB5 and RightBoxClick's index follow
    // this order.
    for (int i = 0; i < 5; ++i) {
        auto *cb = new QCheckBox(captions.at(i), Panel6);
        cb->setObjectName(QStringLiteral("CB%1").arg(i + 1));
        boxLayout->addWidget(cb);
        made[static_cast<size_t>(i)] = cb;
        // Only the user's clicks write; the window's own setting of a box does not.
        connect(cb, &QCheckBox::clicked, this, [this, i] { QXGuard([&] { RightBoxClick(i); }); });
    }
    boxLayout->addStretch(1);
    CB1 = made[0];
    CB2 = made[1];
    CB3 = made[2];
    CB4 = made[3];
    CB5 = made[4];
    rightLayout->addWidget(Panel6, 1);

    FindSimpleFormDialog = new TFindSimpleFormDialog(this);
    FindSimpleFormDialog->setObjectName(QStringLiteral("FindSimpleFormDialog"));
    FindSimpleFormDialog->Caption = QStringLiteral("用户");

    bindClick(button_find, &TUserForm::button_findClick);
    bindClick(button_print, &TUserForm::button_printClick);
    bindClick(SpeedButton3, &TUserForm::SpeedButton3Click);
    bindClick(SpeedButton4, &TUserForm::SpeedButton4Click);
    connect(QXDBListBoxUser, &QListWidget::itemClicked, this, [this] { QXGuard([this] { QXDBListBoxUserClick(); }); });
    connect(QXDBListBoxProgram, &QListWidget::itemClicked, this, [this] { QXGuard([this] { QXDBListBoxProgramClick(); }); });
    // activated comes only from the user's own choice, so the setCurrentIndex(-1) in FormShow does
    // not load any programs.
    connect(QXDBComboBoxCompose, QOverload<int>::of(&QComboBox::activated), this,
            [this] { QXGuard([this] { QXDBComboBoxComposeClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { QXGuard([this] { PageControl1Change(); }); });
}

// The base FormCreate runs first. column() types each field by name: CREATE_DATE and EDIT_DATE
// become "D", every other field "C".
void TUserForm::FormCreate()
{
    TQXDForm::FormCreate();
    auto column = [](const QString &name, const QString &caption, bool required, bool shown, QWidget *control,
                     const QString &findKind = QString(), const QString &choices = QString()) {
        TFieldsData f = QXFieldColumn(name, caption, name.endsWith(QStringLiteral("_DATE")) ? QStringLiteral("D") : QStringLiteral("C"),
                                      required, shown, control);
        f.FindKind = findKind;
        f.SqlColumn = choices;
        return f;
    };
    // SYS_USER and USE_PASSWORD are fields but not shown. Only USE_ID, USE_NAME and STOP_RIGHT are
    // required, and STOP_RIGHT offers the two states 有效 and 停用.
    FieldsData = TFieldsDataArray{
        column(QStringLiteral("USE_ID"), QStringLiteral("用户编号"), true, true, QXDBEdit1, QStringLiteral("T")),
        column(QStringLiteral("USE_NAME"), QStringLiteral("用户姓名"), true, true, QXDBEdit2, QStringLiteral("T")),
        column(QStringLiteral("SYS_USER"), QStringLiteral("是否系统用户"), false, false, nullptr),
        column(QStringLiteral("STOP_RIGHT"), QStringLiteral("用户状态"), true, true, QXDBComboBox1, QStringLiteral("B"),
               QStringLiteral("有效;停用")),
        column(QStringLiteral("NOTE"), QStringLiteral("备注"), false, true, QXDBEdit3),
        column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), false, true, nullptr),
        column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), false, true, nullptr),
        column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), false, true, nullptr),
        column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), false, true, nullptr),
        column(QStringLiteral("USE_PASSWORD"), QStringLiteral("用户口令"), false, false, nullptr),
    };
    // The query, the grid and the find dialog all get the same field list, so their captions and
    // kinds agree.
    Query->SetFieldsData(FieldsData);
    DBGrid1->SetFieldsData(FieldsData);
    DBGrid1->FillRows = true;
    FindSimpleFormDialog->SetFields(FieldsData);
    FindSimpleFormDialog->AllDataText = AllUsers;

    // Both the user number and the user name must be unique in SYS_USER_TABLE.
    CheckData = TCheckDataArray{uniqueCheck(QStringLiteral("USE_ID"), QStringLiteral("用户编号重复"), QXDBEdit1),
                                uniqueCheck(QStringLiteral("USE_NAME"), QStringLiteral("用户名称重复"), QXDBEdit2)};
    Query->SetCheckData(CheckData);

    Query->SetTableName(QStringLiteral("SYS_USER_TABLE"));
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  SYS_USER_TABLE"));
    // A deleted user's rights go with him, in the delete's transaction.
    Query->DetailTable = QStringLiteral("SYS_RIGHT_TABLE");
    Query->KeyValue = QStringLiteral("USE_ID");
    Query->DBNGride = DBGrid1;
    Query->ActiveControl = QStringLiteral("QXDBEdit1");
    // Only an insert sets the password. An edited row keeps the hash it already has.
    Query->BeforePost = [](TQXQuery *dataSet) {
        // Each new user's default password gets its own salt.
        if (dataSet->State() == TDataSetState::dsInsert)
            dataSet->FieldByName(QStringLiteral("USE_PASSWORD"))->SetAsString(HashPassword(DefaultUserPassword()));
    };
    // While the query is editing, QXChild's options are moEnter alone. Once it leaves editing,
    // moUpDn is added back.
    DS->OnStateChange = [this](TQXDataSource *) {
        QXGuard([this] {
            const bool editing = Query->IsEditing();
            QXChild->Options = editing ? TMoveOptions(moEnter) : TMoveOptions(moEnter) | moUpDn;
        });
    };
    // Only rows whose SYS_USER is 是 are coloured. A selected row changes only its font colour, and
    // an unselected one its background, with black text. Every other row keeps the grid's own
    // attributes.
    DBGrid1->OnApplyCellAttr = [this](QObject *, TQXField *, TQXCellCanvas &canvas, const TGridDrawState &state) {
        if (Query->FieldByName(QStringLiteral("SYS_USER"))->AsString() != Yes)
            return;
        if (state.Selected) {
            canvas.FontColor = QColorFromTColor(4259584);
        } else {
            canvas.BrushColor = QColorFromTColor(14090184);
            canvas.FontColor = Qt::black;
        }
    };
    // The query opens only after its fields, checks, table, detail table and hooks are all set.
    Query->OpenQuery();
    PageControl1->DataSource1 = DS;
    PageControl1->HookChanging();
    PageControl1->setCurrentWidget(SheetUser);

    // The window has no program of its own: only administrators reach it, and they get every right here.
    Rights = TProgramRights{};
    // All five rights take the value of IsAdministrator, so anyone else gets none of them.
    Rights.AddRight = Rights.EditRight = Rights.DeleteRight = Rights.BrowseRight = Rights.PrintRight = IsAdministrator;
}

void TUserForm::FormShow()
{
    TQXDForm::FormShow();
    FindSimpleFormDialog->ColorOnFocus = DefaultColorOnFocus;
    FindSimpleFormDialog->Color = DefaultEditColor;
    FindSimpleFormDialog->ColorNotOnFocus = DefaultEditColor;
    // Every new user starts with the current user as creator, WorkDate as creation date, state 有效
    // and SYS_USER 否. A user made in this window is therefore never a system user.
    InsertData = TInsertDataArray{
        QXInsertConstant(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), CurrentUserName),
        QXInsertConstant(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), WorkDate),
        QXInsertConstant(QStringLiteral("STOP_RIGHT"), QStringLiteral("用户状态"), QStringLiteral("有效")),
        QXInsertConstant(QStringLiteral("SYS_USER"), QStringLiteral("是否系统用户"), No)};
    Query->SetInsertData(InsertData);
    EditData = QXAuditEditData();
    Query->SetEditData(EditData);
    // The program groups are reloaded on each show. The combo box is left with no group chosen,
    // and the right boxes are cleared and disabled.
    m_composes = LoadComposeRows();
    QXDBComboBoxCompose->clear();
    for (const TComposeRow &c : m_composes)
        QXDBComboBoxCompose->addItem(c.ComposeName, c.ComposeId);
    QXDBComboBoxCompose->setCurrentIndex(-1);
    checked_cancel();
}

// Unused layout rows are purged after the base close has run.
void TUserForm::FormClose(TCloseAction &action)
{
    TQXDForm::FormClose(action);
    PurgeOrphanLayoutRows();
}

void TUserForm::button_addClick()
{
    // The number is typed for a new user only.
    SetQXTag(QXDBEdit1, 0);
    TQXDForm::button_addClick();
}

void TUserForm::button_editClick()
{
    // The user number gets tag 0 before an add and tag 2 before an edit. After the edit starts,
    // the number is read-only with the DefaultColor background, so a user's key cannot change.
    SetQXTag(QXDBEdit1, 2);
    TQXDForm::button_editClick();
    QXDBEdit1->setReadOnly(true);
    QPalette p = QXDBEdit1->palette();
    p.setColor(QPalette::Base, QColorFromTColor(DefaultColor));
    QXDBEdit1->setPalette(p);
}

// A system user cannot be set to 停用. The combo box and STOP_RIGHT go back to 有效, and nothing is
// saved.
void TUserForm::button_saveClick()
{
    if (Query->IsEditing() && Query->FieldByName(QStringLiteral("SYS_USER"))->AsString() == Yes
        && QXDBComboBox1->currentText() == QStringLiteral("停用")) {
        WarningBox(QStringLiteral("该用户是系统管理员,不能被停用"));
        QXDBComboBox1->setCurrentIndex(QXDBComboBox1->findText(QStringLiteral("有效")));
        Query->FieldByName(QStringLiteral("STOP_RIGHT"))->SetAsString(QStringLiteral("有效"));
        return;
    }
    // The checks run on the values that are written: the typed number and name without their blanks.
    QXUpdateRecords(this);
    // For example, " A01 " becomes "A01" while the row is editing. A value without surrounding
    // blanks is not set again.
    for (const QString &name : {QStringLiteral("USE_ID"), QStringLiteral("USE_NAME")}) {
        TQXField *f = Query->FieldByName(name);
        if (Query->IsEditing() && f->AsString() != f->AsString().trimmed())
            f->SetAsString(f->AsString().trimmed());
    }
    // The state is read before the base save, because a successful post leaves insert state.
    // adding tells whether a new user was being written.
    const bool adding = Query->State() == TDataSetState::dsInsert;
    TQXDForm::button_saveClick();
    // Only a new user that was written gets the notice.
    if (adding && Query->Saved && !Query->IsEditing()) {
        WarningBox(QStringLiteral("新用户的口令是: ") + DefaultUserPassword() + QStringLiteral(" "));
    }
}

// Nothing happens when the query is closed or empty. System users are never deleted.
void TUserForm::button_deleteClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    if (Query->FieldByName(QStringLiteral("SYS_USER"))->AsString() == Yes) {
        WarningBox(QStringLiteral("该用户是系统管理员，不能被删除"));
        return;
    }
    TQXDForm::button_deleteClick();
}

void TUserForm::button_findClick()
{
    // A cancelled find dialog leaves the current rows as they are. Otherwise the query reopens on
    // either every user or the found ones.
    if (!FindSimpleFormDialog->Execute())
        return;
    const QString sql = FindSimpleFormDialog->IsAllData() ? AllUsers
                                                          : FindHead + FindSimpleFormDialog->GetCondition() + FindOrder;
    OpenQueryWithProgress(Query, sql);
}

void TUserForm::button_printClick()
{
    TListReportLayout layout;
    layout.Title = QStringLiteral("用户列表");
    // Each page holds 38 rows. The third value of each column is its width: 14, 16, 10, 30 and 14.
    layout.RowsPerPage = 38;
    // Ruled empty rows go on to the bottom of the last page, as the printed user sheet had them.
    layout.FillLastPage = true;
    layout.Columns = {{QStringLiteral("USE_ID"), QStringLiteral("用户编号"), 14},
                      {QStringLiteral("USE_NAME"), QStringLiteral("用户姓名"), 16},
                      {QStringLiteral("STOP_RIGHT"), QStringLiteral("用户状态"), 10},
                      {QStringLiteral("NOTE"), QStringLiteral("备注"), 30},
                      {QStringLiteral("CREATE_DATE"), QStringLiteral("注册日期"), 14}};
    TPrevForm *preview = ShowListPreview(this, layout, Query);
    preview->ExcelID = true;
    // The Excel export has the same five fields. There, CREATE_DATE is captioned 建档日期, while the
    // printed list calls it 注册日期.
    preview->ExcelFields = {{QStringLiteral("USE_ID"), QString(), QStringLiteral("用户编号")},
                            {QStringLiteral("USE_NAME"), QString(), QStringLiteral("用户姓名")},
                            {QStringLiteral("STOP_RIGHT"), QString(), QStringLiteral("用户状态")},
                            {QStringLiteral("NOTE"), QString(), QStringLiteral("备注")},
                            {QStringLiteral("CREATE_DATE"), QString(), QStringLiteral("建档日期")}};
    preview->Button_Excel->show();
}

// On the user tab, add, edit and delete all follow AddRight, and save and cancel stay off until a
// change begins. On the rights tab, every toolbar button is off and the user list is rebuilt.
void TUserForm::PageControl1Change()
{
    if (PageControl1->currentWidget() == SheetUser) {
        button_add->setEnabled(Rights.AddRight);
        button_edit->setEnabled(Rights.AddRight);
        button_delete->setEnabled(Rights.AddRight);
        button_save->setEnabled(false);
        button_cancel->setEnabled(false);
        button_find->setEnabled(true);
        button_print->setEnabled(Rights.PrintRight);
        return;
    }
    for (QToolButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_print})
        b->setEnabled(false);
    fillUserList();
}

void TUserForm::fillUserList()
{
    // The chosen user is taken before the list is cleared. It is chosen again only once a user has
    // been clicked on this tab.
    const QString keep = currentUserId();
    QXDBListBoxUser->clear();
    const int recNo = Query->RecNo();
    // Walking the query moves its current row, so afterwards the row it was on is restored. A
    // RecNo of 0 or less is not restored.
    for (Query->First(); !Query->Eof(); Query->Next()) {
        auto *item = new QListWidgetItem(Query->FieldByName(QStringLiteral("USE_NAME"))->AsString(), QXDBListBoxUser);
        item->setData(Qt::UserRole, Query->FieldByName(QStringLiteral("USE_ID"))->AsString());
        if (item->data(Qt::UserRole).toString() == keep && m_userClicked)
            QXDBListBoxUser->setCurrentItem(item);
    }
    if (recNo > 0)
        Query->SetRecNo(recNo);
}

QString TUserForm::currentUserId() const
{
    const QListWidgetItem *item = QXDBListBoxUser->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Rows of the program list match m_programs by index, because both are filled from the same rows.
// Row -1 or any out-of-range row gives nullptr.
const TProgramRow *TUserForm::currentProgram() const
{
    const int row = QXDBListBoxProgram->currentRow();
    return row >= 0 && row < m_programs.size() ? &m_programs.at(row) : nullptr;
}

void TUserForm::QXDBListBoxUserClick()
{
    // From now on, CheckSelect may load rights for the clicked user.
    m_userClicked = true;
    // The list is a view of the user rows: the chosen user becomes the current row.
    const QString id = currentUserId();
    if (!id.isEmpty())
        Query->Locate(QStringLiteral("USE_ID"), {id});
    CheckSelect();
}

void TUserForm::QXDBListBoxProgramClick()
{
    m_programClicked = true;
    CheckSelect();
}

// Rights load only after both a user and a program have been clicked once. The same user, group
// and program as last time leave the boxes untouched. Any other choice is remembered and loaded.
void TUserForm::CheckSelect()
{
    if (!m_userClicked || !m_programClicked)
        return;
    const TProgramRow *program = currentProgram();
    if (currentUserId().isEmpty() || !program) {
        checked_cancel();
        return;
    }
    const QString composeId = QString::number(program->ComposeId);
    const QString programId = QString::number(program->ProgramId);
    if (currentUserId() == m_userId && composeId == m_composeId && programId == m_programId)
        return;
    m_userId = currentUserId();
    m_composeId = composeId;
    m_programId = programId;
    checked_enabled();
}

void TUserForm::QXDBComboBoxComposeClick()
{
    const int index = QXDBComboBoxCompose->currentIndex();
    if (index < 0) {
        checked_cancel();
        return;
    }
    // The program list is refilled for the chosen group's id. With no group chosen, the boxes are
    // cleared instead.
    m_programs = LoadProgramRows(QXDBComboBoxCompose->itemData(index).toInt());
    QXDBListBoxProgram->clear();
    for (const TProgramRow &p : m_programs)
        QXDBListBoxProgram->addItem(p.ProgramName);
    // The remembered program belonged to the group shown before.
    m_programId.clear();
    // Clearing the remembered ids makes the next CheckSelect reload, even when the same ids come
    // back. The cleared list has no current row, so that CheckSelect disables the boxes until a
    // program is clicked.
    m_composeId.clear();
    checked_cancel();
    CheckSelect();
}

void TUserForm::checked_enabled()
{
    m_filling = true;
    // Reset clears m_filling on every way out, including the early returns below and any
    // exception.
    struct Reset
    {
        bool &f;
        ~Reset() { f = false; }
    } reset{m_filling};
    for (QCheckBox *cb : boxes())
        cb->setChecked(false);
    Panel6->setEnabled(true);
    const TProgramRow *program = currentProgram();
    // A box is enabled only when the current program has that right. All boxes stay disabled when
    // there is no program.
    for (int i = 0; i < 5; ++i)
        boxes()[static_cast<size_t>(i)]->setEnabled(program && program->Applies[static_cast<size_t>(i)]);
    // m_loaded becomes true only after every enabled box holds its stored right. An empty id
    // leaves it false, so clicks, 全选 and 反选 do nothing.
    m_loaded = false;
    if (m_userId.isEmpty()) {
        WarningBox(QStringLiteral("用户编号为空"));
        return;
    }
    if (m_composeId.isEmpty()) {
        WarningBox(QStringLiteral("程序组编号为空"));
        return;
    }
    if (m_programId.isEmpty()) {
        WarningBox(QStringLiteral("程序编号为空"));
        return;
    }
    for (int i = 0; i < 5; ++i) {
        QCheckBox *cb = boxes()[static_cast<size_t>(i)];
        if (cb->isEnabled())
            cb->setChecked(QXChild->GetRight(m_userId, m_composeId, m_programId, RightBoxIndexes[static_cast<size_t>(i)]) == Yes);
    }
    m_loaded = true;
}

void TUserForm::checked_cancel()
{
    m_filling = true;
    Panel6->setEnabled(false);
    for (QCheckBox *cb : boxes())
        cb->setChecked(false);
    m_loaded = false;
    m_filling = false;
}

std::array<bool, 5> TUserForm::ticks() const
{
    std::array<bool, 5> t{};
    for (int i = 0; i < 5; ++i)
        t[static_cast<size_t>(i)] = boxes()[static_cast<size_t>(i)]->isChecked();
    return t;
}

// The stored rights are read before the boxes change, so only enabled boxes whose wanted tick
// differs are written. Writes follow the given order and stop at the first failure, and then the
// boxes are reloaded from the table.
void TUserForm::applyTicks(const std::array<bool, 5> &wanted, const QList<int> &order)
{
    // The rights stored now: a box differs from them exactly when the user changed it.
    std::array<bool, 5> stored{};
    for (int i = 0; i < 5; ++i)
        stored[static_cast<size_t>(i)] =
            QXChild->GetRight(m_userId, m_composeId, m_programId, RightBoxIndexes[static_cast<size_t>(i)]) == Yes;
    m_filling = true;
    for (int i = 0; i < 5; ++i)
        boxes()[static_cast<size_t>(i)]->setChecked(wanted[static_cast<size_t>(i)]);
    m_filling = false;
    for (int i : order) {
        const size_t b = static_cast<size_t>(i);
        if (!boxes()[b]->isEnabled() || wanted[b] == stored[b])
            continue;
        if (!QXChild->SetRight(m_userId, m_composeId, m_programId, RightBoxIndexes[b], wanted[b] ? Yes : No)) {
            // The boxes show what the table holds, not what was asked for.
            checked_enabled();
            WarningBox(QStringLiteral("用户权限不能保存"));
            return;
        }
    }
}

void TUserForm::RightBoxClick(int box)
{
    // Clicks are ignored while the rights are not loaded or while the window is setting the boxes
    // itself.
    if (!m_loaded || m_filling)
        return;
    const TProgramRow *program = currentProgram();
    if (!program)
        return;
    // Box clicks stand for the user's own choice; browse follows the others.
    const std::array<bool, 5> wanted =
        RightBoxesAfterClick(ticks(), program->Applies, box, boxes()[static_cast<size_t>(box)]->isChecked());
    applyTicks(wanted, {box, BrowseBox});
}

void TUserForm::SpeedButton3Click()
{
    if (!m_loaded || !currentProgram())
        return;
    // An enabled box is wanted ticked and a disabled one unticked. The writes follow SelectOrder.
    std::array<bool, 5> wanted{};
    for (int i = 0; i < 5; ++i)
        wanted[static_cast<size_t>(i)] = boxes()[static_cast<size_t>(i)]->isEnabled();
    applyTicks(wanted, SelectOrder);
}

void TUserForm::SpeedButton4Click()
{
    const TProgramRow *program = currentProgram();
    if (!m_loaded || !program)
        return;
    // Each enabled box flips in SelectOrder, and each flip starts from the result of the flips
    // before it. Browse, at index 1, is flipped fourth, after 编辑, 打印 and 审核, with 管理 last.
    std::array<bool, 5> wanted = ticks();
    for (int i : SelectOrder)
        if (boxes()[static_cast<size_t>(i)]->isEnabled())
            wanted = RightBoxesAfterClick(wanted, program->Applies, i, !wanted[static_cast<size_t>(i)]);
    applyTicks(wanted, SelectOrder);
}
