// The charge-item list.
#include "MoneyItemFormUnit.h"

#include "EditMoneyItemFormUnit.h"
#include "FieldDesignerFormUnit.h"
#include "FindFormDialogUnit.h"
#include "MoneyItemDataUnit.h"
#include "MoneyItemFieldUnit.h"
#include "MoneyTypeDataUnit.h"
#include "QX3DLABELUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXFunText.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXQueryUnit.h"
#include "QXTreeViewUnit.h"
#include "ReportRunTimeUnit.h"
#include "SelectAttachmentFormUnit.h"
#include "SelectMoneyTypeFormUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "SetMoneyItemNoteFormUnit.h"
#include "SetTitleNameFormUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

QX_REGISTER_LIST_WINDOW(TMoneyItemForm)

namespace {

// The caption the title strip shows before any find has run.
const QString FindTitle = QStringLiteral("查找条件：");

// Builds a uniqueness check that probes the item table on one column, where a found row rejects
// the value. The id and the name are not checked when left empty; the record id is always checked.
TCheckData unique(const QString &column, const QString &message, bool skipIfEmpty)
{
    TCheckData c;
    c.FieldName = column;
    c.Fields[0].FieldName = column;
    c.Fields[0].ColumnName = column;
    c.Fields[0].Kind = QStringLiteral("C");
    c.ProbeSql = QStringLiteral("SELECT MONEY_ITEM_RECORD_ID FROM QX_MONEY_ITEM_TABLE WHERE ");
    c.Message = message;
    c.MustBeAbsent = true;
    c.SkipIfEmpty = skipIfEmpty;
    return c;
}

// A caption C gives "C重复,已有该C记录". The caption is read when the check is built, so it reflects
// FieldCaptions at that moment.
QString duplicateText(const QString &column)
{
    const QString caption = FieldCaptions.value(column);
    return caption + QStringLiteral("重复,已有该") + caption + QStringLiteral("记录");
}

} // namespace

TMoneyItemForm::TMoneyItemForm(QWidget *owner) : TQXDForm(owner)
{
    setObjectName(QStringLiteral("MoneyItemForm"));
    createControls();
}

TMoneyItemForm::~TMoneyItemForm() = default;

// button_check becomes the "移动" (move) button. Registered as DS->ButtonNew, it is enabled or
// disabled by the add right like a new-record button, and no check button is registered.
void TMoneyItemForm::createControls()
{
    Button_Other->setText(QStringLiteral("设 置"));
    button_check->setText(QStringLiteral("移动"));
    button_check->show();
    button_check->setEnabled(false);
    // 移动 follows the add right in browse state, as a new-record button does.
    DS->ButtonNew = button_check;
    DS->ButtonCheck = nullptr;
    bindClick(button_find, &TMoneyItemForm::button_findClick);
    bindClick(Button_Other, &TMoneyItemForm::Button_OtherClick);
    bindClick(button_print, &TMoneyItemForm::button_printClick);

    // A fixed 220 px tree on the left. On the right: a title strip, the grid, and a strip whose
    // stretches on both sides centre the three attachment and note buttons.
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Panel5 = QXPanel(Panel1, "Panel5");
    Panel5->setFixedWidth(220);
    QXTreeView = new TQXTreeView(Panel5);
    QXTreeView->setObjectName(QStringLiteral("QXTreeView"));
    QXTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QXColumn(Panel5)->addWidget(QXTreeView);
    row->addWidget(Panel5);

    auto *right = QXPanel(Panel1, "Panel2");
    auto *column = QXColumn(right);
    row->addWidget(right, 1);
    Panel4 = QXPanel(right, "Panel4");
    Panel4->setFixedHeight(24);
    QX3DLabel1 = new TQX3DLabel(Panel4);
    QX3DLabel1->setObjectName(QStringLiteral("QX3DLabel1"));
    QX3DLabel1->setGeometry(5, 5, 480, 14);
    QX3DLabel1->setAlignment(Qt::AlignCenter);
    QX3DLabel1->setCaption(FindTitle);
    column->addWidget(Panel4);
    DBGrid1 = new TQXNDBGrid(right);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    column->addWidget(DBGrid1, 1);
    Panel6 = QXPanel(right, "Panel6");
    Panel6->setFixedHeight(32);
    column->addWidget(Panel6);
    auto *strip = new QHBoxLayout(Panel6);
    strip->setContentsMargins(0, 2, 0, 2);
    Panel3 = QXPanel(Panel6, "Panel3");
    strip->addStretch(1);
    strip->addWidget(Panel3);
    strip->addStretch(1);
    auto *buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto speed = [&](const char *name) {
        auto *b = new QToolButton(Panel3);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(157, 26);
        buttons->addWidget(b);
        return b;
    };
    SpeedButton2 = speed("SpeedButton2");
    SpeedButton1 = speed("SpeedButton1");
    SpeedButton4 = speed("SpeedButton4");
    // DS's third speed-button slot holds SpeedButton4, the electronic-document button.
    DS->SpeedButton1 = SpeedButton1;
    DS->SpeedButton2 = SpeedButton2;
    DS->SpeedButton3 = SpeedButton4;
    bindClick(SpeedButton1, &TMoneyItemForm::SpeedButton1Click);
    bindClick(SpeedButton2, &TMoneyItemForm::SpeedButton2Click);
    bindClick(SpeedButton4, &TMoneyItemForm::SpeedButton4Click);

    Query->DBNGride = DBGrid1;
    // The double click runs inside QXGuard, as the tree's change handler does.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { QXGuard([this] { DBGrid1DblClick(); }); });
    DBGrid1->RestoreLayoutOnRightButton();
    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));
}

void TMoneyItemForm::FormCreate()
{
    // The window is sized to the main client area less margins, but only when that area is large
    // enough to leave a positive size.
    if (MainClientWidth > 10 && MainClientHeight > 35)
        setFixedSize(MainClientWidth - 10, MainClientHeight - 35);
    applyTermCaptions();
    TQXDForm::FormCreate();
    DBGrid1->FormName = QStringLiteral("MoneyItemForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_MONEY_ITEM_NAME_TABLE");
    DBGrid1->DatabaseName = QXDatabaseName;
    DBGrid1->UserID = CurrentUserID;
    DBGrid1->SaveColumnOrder = true;
    ProgramGroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = MoneyItemWindowCaption;
    // While Loading is true, tree changes do not open the query. This covers the changes fired
    // while the tree is built here and in FormShow. RefreshItems clears the flag.
    Loading = true;

    Query->SetTableName(QStringLiteral("QX_MONEY_ITEM_TABLE"));
    DeclareMoneyItemFields(Query);
    // Both hooks refresh the work date before a record is edited or added, so audit values use the
    // current date.
    Query->BeforeEdit = [](TQXQuery *) { RefreshWorkDate(); };
    Query->BeforeInsert = [](TQXQuery *) { RefreshWorkDate(); };

    // The definitions first, so the duplicate messages carry the captions they define.
    FieldRows = LoadMoneyItemDefinitions();
    UpdateFieldCaptions(FieldRows);
    // The checks are kept in CheckData because the edit window receives the same array as
    // ItemChecks.
    CheckData = TCheckDataArray{
        unique(QStringLiteral("MONEY_ITEM_ID"), duplicateText(QStringLiteral("MONEY_ITEM_ID")), true),
        unique(QStringLiteral("MONEY_ITEM_NAME"), duplicateText(QStringLiteral("MONEY_ITEM_NAME")), true),
        unique(QStringLiteral("MONEY_ITEM_RECORD_ID"), QStringLiteral("纪录编号重复"), false),
    };
    Query->SetCheckData(CheckData);

    FindFormDialog->ColorOnFocus = DefaultColorOnFocus;
    FindFormDialog->Color = DefaultEditColor;
    FindFormDialog->ColorNotOnFocus = DefaultEditColor;
    FindFormDialog->AllDataText = QStringLiteral("QX_MONEY_ITEM_TABLE");
    FindFormDialog->PopupWindow = [](QString &value, QString &id, QString &fieldName) {
        PickMoneyItemFindValue(value, id, fieldName);
    };
    // AutoItemID decides in FormShow whether a new item's MONEY_ITEM_ID is generated.
    AutoItemID = ReadSysIdFlag(QStringLiteral("费用编号"));

    CurrentTypeID = MoneyTypeRootID;
    CurrentTypeName = MoneyTypeTitle;
    SetupMoneyTypeTree(QXTreeView, MoneyTypeTitle);
    QXTreeView->OnChange = [this](TTreeNode *node) { QXTreeViewChange(node); };
}

void TMoneyItemForm::FormShow()
{
    TQXDForm::FormShow();
    // Each new record gets a generated record id with prefix "E" and the creating user and date.
    // With AutoItemID, the id is also generated, with kind "Y" and width 12.
    InsertData = TInsertDataArray{
        [] {
            TInsertData d;
            d.FieldName = QStringLiteral("MONEY_ITEM_RECORD_ID");
            d.Caption = QStringLiteral("纪录编号");
            d.Kind = QStringLiteral("T");
            d.Prefix = QStringLiteral("E");
            return d;
        }(),
        QXInsertConstant(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), CurrentUserName),
        QXInsertConstant(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), WorkDate),
    };
    if (AutoItemID) {
        TInsertData d;
        d.FieldName = QStringLiteral("MONEY_ITEM_ID");
        d.Caption = FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID"));
        d.Kind = QStringLiteral("Y");
        d.Width = 12;
        InsertData.append(d);
    }
    Query->SetInsertData(InsertData);
    EditData = QXAuditEditData();
    Query->SetEditData(EditData);
    // The button is only shown to administrators, and Button_OtherClick repeats the check.
    Button_Other->setVisible(IsAdministrator);

    // The columns are set up first; this also closes the query. The root is then selected while
    // Loading still blocks a refresh, and only RefreshItems at the end opens the query.
    setupColumns();
    QXTreeView->CreateRootNode();
    if (TTreeNode *root = QXTreeView->RootNode())
        QXTreeView->setCurrentItem(root);
    if (!runFind()) {
        // Nothing is shown until a find is confirmed.
        FindCondition = QStringLiteral("MONEY_ITEM_RECORD_ID ='MONEY_ITEM_RECORD_ID'");
        // A non-empty order clause here means the sort question is not asked for this empty list.
        OrderClause = QStringLiteral(" ORDER BY MONEY_ITEM_NAME");
    }
    RefreshItems();
}

// Runs at creation and after the term is renamed. It also sets MoneyItemNoteCaption, which the
// print field list uses for the long note.
void TMoneyItemForm::applyTermCaptions()
{
    setWindowTitle(MoneyItemTitle + QStringLiteral("资料录入编辑窗口"));
    MoneyItemNoteCaption = MoneyItemTitle + QStringLiteral("说明");
    SpeedButton2->setText(MoneyItemTitle + QStringLiteral("说明"));
    SpeedButton1->setText(MoneyItemTitle + QStringLiteral("图片资料"));
    SpeedButton4->setText(MoneyItemTitle + QStringLiteral("电子文档"));
    FindFormDialog->Caption = MoneyItemTitle + QStringLiteral("资料");
}

// Keeps copies of the rows and columns: the edit window receives FieldRows, and printing and
// RefreshItems read the rest. The currency right decides whether the cost column appears.
void TMoneyItemForm::setupColumns()
{
    const TMoneyItemSetup setup = SetupMoneyItemColumns(Query, DBGrid1, FindFormDialog, Rights.CurrencyRight);
    FieldRows = setup.Rows;
    FieldsData = setup.Columns.Columns;
    SortCaptions = setup.Columns.Sort.Captions;
    SortFields = setup.Columns.Sort.FieldNames;
}

bool TMoneyItemForm::runFind()
{
    if (!FindFormDialog->Execute())
        return false;
    // "All data" gives an empty condition, so only the category narrows the list. Otherwise the
    // dialog's fragments are joined into one parenthesised condition.
    FindCondition = FindFormDialog->IsAllData() ? QString() : MoneyItemFindCondition(FindFormDialog->GetConditions()).Sql;
    ShowMoneyItemFindTitle(QX3DLabel1, FindFormDialog->GetConditionText(), Panel4->width() - 10);
    return true;
}

void TMoneyItemForm::RefreshItems()
{
    Loading = false;
    // The query is not reopened while a record is being edited, nor when it is already open on the
    // queried node. Clearing QueriedTypeID or closing the query forces a reopen.
    if (Query->IsEditing() || (Query->Active() && QueriedTypeID == CurrentTypeID))
        return;
    // The selected node always narrows the list, also when the query is reopened on the same node.
    QueriedTypeID = CurrentTypeID;
    TMoneyItemCondition find;
    find.Sql = FindCondition;
    // With minSortKeys 1 the sort question is asked whenever at least one sort offer exists and
    // OrderClause is empty. The chosen clause is kept in OrderClause for later reopens.
    TypeCondition = OpenMoneyItems(Query, QXTreeView, CurrentTypeID, find, OrderClause, {SortCaptions, SortFields}, 1);
}

void TMoneyItemForm::QXTreeViewChange(TTreeNode *node)
{
    // Without a usable node the query is closed. The closed query lets the next RefreshItems
    // reopen even on the same node.
    if (!TakeMoneyTypeNode(QXTreeView, node, CurrentTypeID, CurrentTypeName)) {
        Query->CloseQuery();
        return;
    }
    TypeCondition.clear();
    if (!Loading)
        QXGuard([this] { RefreshItems(); });
}

void TMoneyItemForm::button_findClick()
{
    if (!runFind())
        return;
    // Clearing both forces a reopen on the same node, and asks the sort question again when offers
    // exist.
    QueriedTypeID.clear();
    OrderClause.clear();
    RefreshItems();
}

bool TMoneyItemForm::hasItem(const QString &suffix)
{
    // The warning reads "没有" + term + "记录" followed by the caller's suffix, which names what
    // cannot be opened.
    if (Query->Active() && !Query->IsEmpty())
        return true;
    WarningBox(QStringLiteral("没有") + MoneyItemTitle + QStringLiteral("记录") + suffix);
    return false;
}

// Created on first use and owned by this form. The move button and every edit window share this
// one picker.
TSelectMoneyTypeForm *TMoneyItemForm::moneyTypePicker()
{
    if (!m_moneyTypePicker)
        m_moneyTypePicker = std::make_unique<TSelectMoneyTypeForm>();
    return m_moneyTypePicker.get();
}

void TMoneyItemForm::openEditWindow(bool adding)
{
    // Aborts silently when no query is open. Adding with an open but empty list still goes ahead.
    if (!Query->Active())
        Abort();
    // The edit window is owned here and destroyed when this method returns. The picker pointer it
    // receives outlives it.
    std::unique_ptr<TEditMoneyItemForm> window(QXCreateForm<TEditMoneyItemForm>(nullptr));
    window->EditDataSet = Query;
    window->Rights = Rights;
    window->FieldRows = FieldRows;
    window->DefaultTypeID = CurrentTypeID;
    window->ItemChecks = CheckData;
    window->MoneyTypePicker = moneyTypePicker();
    window->StartAdding = adding;
    ForceWindowFocus(window.get());
    QXExecDialog(window.get());
}

void TMoneyItemForm::button_addClick()
{
    openEditWindow(true);
}

void TMoneyItemForm::button_editClick()
{
    if (!hasItem(QString()))
        return;
    openEditWindow(false);
}

void TMoneyItemForm::DBGrid1DblClick()
{
    // Unlike the edit button, a double click on an empty or closed list does nothing and shows no
    // warning.
    if (!Query->Active() || Query->IsEmpty())
        return;
    openEditWindow(false);
}

void TMoneyItemForm::button_deleteClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    DeleteMoneyItem(Query);
}

// The base handler runs first. A move then needs a selected tree node, a current item with a
// non-empty id, a confirmed picker (result 1) and a category other than the root.
void TMoneyItemForm::button_checkClick()
{
    TQXDForm::button_checkClick();
    if (!TQXTreeView::AsNode(QXTreeView->currentItem())) {
        WarningBox(QStringLiteral("必须选择一个") + MoneyTypeTitle + QStringLiteral("(节点)"));
        return;
    }
    if (!Query->Active() || Query->IsEmpty() || Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->AsString().isEmpty()) {
        WarningBox(QStringLiteral("没有") + MoneyItemTitle + QStringLiteral("记录"));
        return;
    }
    TSelectMoneyTypeForm *picker = moneyTypePicker();
    ForceWindowFocus(picker);
    if (QXExecDialog(picker) != 1)
        return;
    if (picker->MoneyTypeID == MoneyTypeRootID) {
        WarningBox(QStringLiteral("必须选择") + MoneyTypeTitle);
        return;
    }
    try {
        Query->QuietMode = true;
        Query->EditRecord();
        Query->FieldByName(QStringLiteral("MONEY_TYPE_ID"))->SetAsString(picker->MoneyTypeID);
        // The category name is set as well as the id, so the row shows the new category at once.
        // The query is not reopened, so the moved item stays in the current list.
        Query->FieldByName(QStringLiteral("MONEY_TYPE_NAME"))->SetAsString(picker->MoneyTypeName);
        Query->SaveRecord();
    } catch (...) {
        // A failed edit or save is cancelled before rethrowing, so the row is not left in edit
        // state.
        if (Query->IsEditing())
            Query->CancelRecord();
        throw;
    }
    // If the save returned with the record still in edit state, the pending change is cancelled.
    if (Query->IsEditing())
        Query->CancelRecord();
}

void TMoneyItemForm::Button_OtherClick()
{
    if (!IsAdministrator || Query->IsEditing())
        return;
    const int choice = SelectOneOfTwoOnTop(QStringLiteral("设置字段"), QStringLiteral("设置标题"), QStringLiteral("操作选择"));
    if (choice == 1) {
        // The designer empties the stored layouts of this grid and the picker's for every user.
        if (!ShowMoneyItemFieldDesigner(this, DBGrid1))
            return;
        // setupColumns closes the query, so the RefreshItems below reopens it on the same node
        // with the new columns.
        setupColumns();
        UpdateFieldCaptions(FieldRows);
        RefreshItems();
        DBGrid1->raise();
        return;
    }
    if (choice != 2)
        return;
    const QString before = MoneyItemTitle;
    TSetTitleNameForm dialog(this);
    dialog.TitleMode = 2;
    ForceWindowFocus(&dialog);
    QXExecDialog(&dialog);
    // The captions are rebuilt only when the dialog actually changed the term.
    if (MoneyItemTitle != before)
        applyTermCaptions();
}

// Every entry has kind "D" and is marked true. The category comes first. Without rows, four fixed
// fields follow. With rows, each row follows, with the cost price before the sell price for a user
// with costRight, then the long note and the four audit fields.
TPrintFieldsArray MoneyItemPrintFields(const TFieldDefinitionList &rows, bool costRight)
{
    TPrintFieldsArray l;
    const auto add = [&l](const QString &name, const QString &caption, bool line = true) {
        l.append({name, caption, QStringLiteral("D"), true, line});
    };
    add(QStringLiteral("MONEY_TYPE_NAME"), MoneyTypeTitle);
    if (rows.isEmpty()) {
        add(QStringLiteral("MONEY_ITEM_ID"), FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID")));
        add(QStringLiteral("MONEY_ITEM_NAME"), FieldCaptions.value(QStringLiteral("MONEY_ITEM_NAME")));
        add(QStringLiteral("MONEY_ITEM_SELL_PRICE"), QStringLiteral("价格"));
        add(QStringLiteral("MONEY_ITEM_TEXT_NOTE"), FieldCaptions.value(QStringLiteral("MONEY_ITEM_TEXT_NOTE")));
        return l;
    }
    for (const TFieldDefinition &r : rows) {
        if (costRight && r.FieldName == QLatin1String("MONEY_ITEM_SELL_PRICE"))
            add(QStringLiteral("MONEY_ITEM_COST_PRICE"), QStringLiteral("成本价格"));
        add(r.FieldName, r.DisplayName);
    }
    // The long note is one value per item: it may stand in a cell of its own, not in a repeated line.
    add(QStringLiteral("MONEY_ITEM_NOTE"), MoneyItemNoteCaption, false);
    add(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"));
    add(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"));
    add(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"));
    add(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"));
    return l;
}

void TMoneyItemForm::button_printClick()
{
    // Templates read the items with their long notes; the sheet has no room for the note.
    TMoneyItemPrintRows rows(Query);
    // rows and registration are locals that outlive the chooser's run. Templates reach the item
    // query, with its long-note field, through the name "MoneyItemForm.Query".
    const TReportDataSetRegistration registration(QStringLiteral("MoneyItemForm.Query"), &rows);
    TSelectPrintTableForm chooser(this);
    chooser.PrintIndex = QStringLiteral("MoneyItemForm");
    chooser.PrintKind = 1;
    chooser.ListTitle = QStringLiteral("设置") + MoneyItemTitle + QStringLiteral("资料报表(报表模版)");
    chooser.ListPrintFields = MoneyItemPrintFields(FieldRows, Rights.CurrencyRight);
    chooser.MasterDataSetName = QStringLiteral("D,MoneyItemForm.Query");
    // The Excel export takes the same print fields except the long note.
    chooser.ExcelFields = ExcelFieldsFromPrintFields(chooser.ListPrintFields, {QStringLiteral("MONEY_ITEM_NOTE")});
    ExecPrintChooser(chooser, Query, MoneyItemTitle + QStringLiteral("资料报表"));
}

void TMoneyItemForm::SpeedButton1Click()
{
    if (!hasItem(QStringLiteral(",不能有") + MoneyItemTitle + QStringLiteral("图片资料")))
        return;
    openAttachments(TAttachmentKind::akMoneyItemPicture);
}

void TMoneyItemForm::SpeedButton4Click()
{
    if (!hasItem(QStringLiteral(",不能有") + MoneyItemTitle + QStringLiteral("电子文档")))
        return;
    openAttachments(TAttachmentKind::akMoneyItemFile);
}

// Works on the current item's id, name and record id. A copy of the rights is passed, so the
// form's own rights are not changed.
void TMoneyItemForm::openAttachments(TAttachmentKind kind)
{
    // Adding, editing and deleting attachments goes with the right to edit items.
    TProgramRights rights = Rights;
    rights.AddRight = Rights.EditRight;
    ShowAttachmentList(kind, Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->AsString(),
                       Query->FieldByName(QStringLiteral("MONEY_ITEM_NAME"))->AsString(),
                       Query->FieldByName(QStringLiteral("MONEY_ITEM_RECORD_ID"))->AsString(), rights);
}

void TMoneyItemForm::SpeedButton2Click()
{
    if (!hasItem(QStringLiteral(",不能有") + MoneyItemTitle + QStringLiteral("说明资料")))
        return;
    // The button stays disabled while the note window is open. The guard's destructor enables it
    // again on every exit, including an exception. It is destroyed after the note window, since it
    // was declared first.
    SpeedButton2->setEnabled(false);
    struct TEnableAgain
    {
        QToolButton *button;
        ~TEnableAgain() { button->setEnabled(true); }
    } again{SpeedButton2};
    std::unique_ptr<TSetMoneyItemNoteForm> note(QXCreateForm<TSetMoneyItemNoteForm>(nullptr));
    note->MoneyItemRecordID = Query->FieldByName(QStringLiteral("MONEY_ITEM_RECORD_ID"))->AsString();
    note->MoneyItemID = Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->AsString();
    note->MoneyItemName = Query->FieldByName(QStringLiteral("MONEY_ITEM_NAME"))->AsString();
    note->Rights = Rights;
    ForceWindowFocus(note.get());
    QXExecDialog(note.get());
}
