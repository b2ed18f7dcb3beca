// The bill window base: header from the opener's query, lines in the window's own query.
#include "QXAppPopBillFormUnit.h"

#include "ExceptUnit.h"
#include "QXClockUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXNewFun.h"
#include "QXNDBGridUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void setBackground(QWidget *w, TColor colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColorFromTColor(colour));
    w->setPalette(p);
}

} // namespace

// Builds the layout: Panel400 holds Panel1 (stretching) over the 70-pixel button panel Panel2, and
// Panel1 stacks the 89-pixel header panel Panel4, the line grid (stretching) and the 64-pixel line
// panel Panel3. The width may range from 553 to 598 while the height stays at 360.
TQXAppPopBillForm::TQXAppPopBillForm(QWidget *owner) : TQXForm(owner)
{
    setWindowFlags(QXPopWindowFlags);
    setMinimumSize(553, 360);
    setMaximumSize(598, 360);
    resize(598, 360);

    Panel400 = QXPanel(this, "Panel400");
    QXColumn(this)->addWidget(Panel400);
    auto *outer = QXColumn(Panel400);
    Panel1 = QXPanel(Panel400, "Panel1");
    outer->addWidget(Panel1, 1);
    Panel2 = QXPanel(Panel400, "Panel2");
    Panel2->setFixedHeight(70);
    outer->addWidget(Panel2);
    auto *inner = QXColumn(Panel1);
    Panel4 = QXPanel(Panel1, "Panel4");
    Panel4->setFixedHeight(89);
    // setBackground turns on autoFillBackground; without it the palette's Window colour set there
    // would not be painted behind the header editors.
    setBackground(Panel4, 14135176);
    inner->addWidget(Panel4);
    DBGrid = new TQXNDBGrid(Panel1);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    inner->addWidget(DBGrid, 1);
    connect(DBGrid, &QTableView::doubleClicked, this, [this] { QXGuard([this] { DBGridDblClick(); }); });
    Panel3 = QXPanel(Panel1, "Panel3");
    Panel3->setFixedHeight(64);
    inner->addWidget(Panel3);

    // The first row of buttons sits at y 9, 76 pixels apart from x 44; 确定 and 关闭 form a second row
    // at y 36. The bracketed keys in the texts are the ones FormKeyDown maps.
    Button_New = QXBitButton(Panel2, "Button_New", QStringLiteral("新单[F3]"), 44, 9);
    button_add = QXBitButton(Panel2, "button_add", QStringLiteral("增行[F5]"), 120, 9);
    button_edit = QXBitButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"), 196, 9);
    button_delete = QXBitButton(Panel2, "button_delete", QStringLiteral("删除[F7]"), 272, 9);
    button_save = QXBitButton(Panel2, "button_save", QStringLiteral("保存[F8]"), 348, 9);
    button_cancel = QXBitButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"), 424, 9);
    Button_Print = QXBitButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"), 500, 9);
    button_Ok = QXBitButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"), 272, 36);
    button_close = QXBitButton(Panel2, "button_close", QStringLiteral("关闭[F12]"), 348, 36);
    // The bill steps sit below the panel's visible area; derived windows may bring them up.
    button1_first = QXBitButton(Panel2, "button1_first", QStringLiteral("首条"), 44, 5140, 70, 25);
    button1_prior = QXBitButton(Panel2, "button1_prior", QStringLiteral("前条"), 114, 5140, 70, 25);
    button1_next = QXBitButton(Panel2, "button1_next", QStringLiteral("下条"), 184, 5140, 70, 25);
    button1_last = QXBitButton(Panel2, "button1_last", QStringLiteral("末条"), 254, 5140, 70, 25);
    // Nothing edits before the window is shown, so save and cancel start disabled.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    // Each data source starts with AutoEdit off and its own colours; SetupDataSource replaces the
    // colours with the process-wide ones when the window is shown.
    auto source = [this](const char *name) {
        auto *ds = new TQXDataSource(this);
        ds->setObjectName(QLatin1String(name));
        ds->AutoEdit = false;
        ds->SetBrowseColor(14875896);
        ds->SetEditColor(0xFFFFFF);
        ds->ActiveColor = true;
        return ds;
    };
    DSMaster = source("DSMaster");
    DSMaster->IS_MASTER_CHANGE = true;
    DSDetail = source("DSDetail");
    DSDetail->IS_DETAIL_CHANGE = true;
    // 新单 follows the add right and is there only while no line is being edited.
    DSDetail->ButtonNew = Button_New;
    DSDetail->ButtonAdd = button_add;
    DSDetail->ButtonEdit = button_edit;
    DSDetail->ButtonDelete = button_delete;
    DSDetail->ButtonSave = button_save;
    DSDetail->ButtonCancel = button_cancel;
    DSDetail->ButtonPrint = Button_Print;
    // The grid follows the lines' data source to whatever query the window binds.
    DBGrid->SetDataSource(DSDetail);

    // Every button is bound to a virtual handler, so a derived window's override is the one that
    // runs.
    bindClick(Button_New, &TQXAppPopBillForm::Button_NewClick);
    bindClick(button_add, &TQXAppPopBillForm::button_addClick);
    bindClick(button_edit, &TQXAppPopBillForm::button_editClick);
    bindClick(button_delete, &TQXAppPopBillForm::button_deleteClick);
    bindClick(button_save, &TQXAppPopBillForm::button_saveClick);
    bindClick(button_cancel, &TQXAppPopBillForm::button_cancelClick);
    bindClick(button_Ok, &TQXAppPopBillForm::button_OkClick);
    bindClick(button_close, &TQXAppPopBillForm::button_closeClick);
    bindClick(button1_first, &TQXAppPopBillForm::button1_firstClick);
    bindClick(button1_prior, &TQXAppPopBillForm::button1_priorClick);
    bindClick(button1_next, &TQXAppPopBillForm::button1_nextClick);
    bindClick(button1_last, &TQXAppPopBillForm::button1_lastClick);
}

TQXAppPopBillForm::~TQXAppPopBillForm() = default;

// ---- Rights and showing ---------------------------------------------------------------------------------------

void TQXAppPopBillForm::SetRights(const TProgramRights &rights)
{
    // m_rightsGiven is set even when the rights grant nothing: the refusal to open depends only on
    // SetRights having been called.
    m_rights = rights;
    m_rightsGiven = true;
}

bool TQXAppPopBillForm::refusedWithoutRights()
{
    if (m_rightsGiven)
        return false;
    WarningBox(QStringLiteral("您没有在程序\"") + windowTitle() + QStringLiteral("\"中的权限"));
    return true;
}

int TQXAppPopBillForm::exec()
{
    // Without rights the window is never shown and exec reports Rejected.
    if (refusedWithoutRights())
        return QDialog::Rejected;
    return TQXForm::exec();
}

void TQXAppPopBillForm::setVisible(bool visible)
{
    // Only a change from hidden to visible is checked, so hiding, and showing a window that is
    // already visible, pass through without a warning.
    if (visible && !isVisible() && refusedWithoutRights())
        return;
    TQXForm::setVisible(visible);
}

void TQXAppPopBillForm::FormCreate()
{
    TakeProcessSettings();
    QXChild->HookForm();
    QXChild->ClearChildHandle(); // a bill window sends no notices
    ApplyImeName(this, CurrentImeName);
    // For SQL Server the work date is not refreshed here; button_editClick refreshes it before
    // every edit whatever the dialect.
    if (DefaultSqlType != TSqlType::urSql_Server)
        RefreshWorkDate();
}

void TQXAppPopBillForm::bindDataSets()
{
    // This runs on every show and reshow, because the opener sets MasterDataSet and the derived
    // window sets DetailQuery before each show. A destroyed query reads as null through its
    // QPointer and is bound as null.
    DSMaster->SetDataSet(MasterDataSet);
    DSDetail->SetDataSet(DetailQuery);
    if (DetailQuery) {
        // Lines follow the status rules of their bill.
        DetailQuery->QyMaster = MasterDataSet;
        DetailQuery->QXDS = DSDetail;
        DetailQuery->DBNGride = DBGrid;
    }
}

void TQXAppPopBillForm::FormShow()
{
    move(x(), 50);
    bindDataSets();
    // The lines' source is set up before the header's. Each call also enables 增行, 编辑 and 删除 from
    // AddRight.
    SetupDataSource(DSDetail);
    SetupDataSource(DSMaster);
    // The grid takes focus last, so when the lines are open it wins over 确定.
    if (button_Ok->isEnabled() && button_Ok->isVisibleTo(this))
        button_Ok->setFocus();
    if (DetailQuery && DetailQuery->Active())
        DBGrid->setFocus();
}

void TQXAppPopBillForm::FormReshow()
{
    // EnableByRights is skipped while a line edits, so the buttons for the edit state are not
    // overwritten; ApplyEditState then brings both sources in line with their states.
    bindDataSets();
    for (TQXDataSource *ds : {DSDetail, DSMaster})
        QXGiveRights(ds, m_rights);
    if (!(DetailQuery && DetailQuery->IsEditing()))
        DSDetail->EnableByRights();
    DSMaster->ApplyEditState();
    DSDetail->ApplyEditState();
}

void TQXAppPopBillForm::PrepareQuery(TQXQuery *query)
{
    // The date key is today as eight digits: year, month and day.
    QXPrepareQuery(query, TQXClock::today().toString(QStringLiteral("yyyyMMdd")));
}

void TQXAppPopBillForm::SetupDataSource(TQXDataSource *dataSource)
{
    dataSource->HookStateChange();
    QXGiveRights(dataSource, m_rights);
    // 编辑 and 删除 follow AddRight as well; no separate edit or delete right is consulted.
    button_add->setEnabled(m_rights.AddRight);
    button_edit->setEnabled(m_rights.AddRight);
    button_delete->setEnabled(m_rights.AddRight);
    dataSource->ApplyRights();
    dataSource->SetEditColor(DefaultEditColor);
    dataSource->SetBrowseColor(DefaultColor);
    dataSource->SetColorOnFocus(DefaultColorOnFocus);
}

void TQXAppPopBillForm::FormClose(TCloseAction &action)
{
    // Closing only hides the window, so the opener can show it again.
    action = TCloseAction::caHide;
}

bool TQXAppPopBillForm::FormKeyDown(QKeyEvent *key)
{
    // Only these eight keys are mapped; 确定 and the four step buttons have none.
    return ClickKeyButton(key, {
        {Qt::Key_F3, Button_New},
        {Qt::Key_F5, button_add},
        {Qt::Key_F6, button_edit},
        {Qt::Key_F7, button_delete},
        {Qt::Key_F8, button_save},
        {Qt::Key_F9, button_cancel},
        {Qt::Key_F11, Button_Print},
        {Qt::Key_F12, button_close},
    });
}

// ---- The bill protocols ---------------------------------------------------------------------------------------

void TQXAppPopBillForm::requireBothOpen() const
{
    // This also catches a query the opener has destroyed, because the QPointer then reads as null.
    if (!MasterDataSet || !MasterDataSet->Active() || !DetailQuery || !DetailQuery->Active())
        Abort();
}

void TQXAppPopBillForm::Button_NewClick()
{
    requireBothOpen();
    if (!m_rights.AddRight)
        Abort();
    TQXQuery *master = MasterDataSet;
    TQXQuery *lines = DetailQuery;
    // Input not yet saved is never thrown away: 新单 waits for 保存 or 取消.
    if (master->IsEditing() || lines->IsEditing())
        Abort();
    // The current bill is remembered so a failed 新单 can return to it; on an empty header query the
    // bookmark stays invalid.
    MasterBookmark = TQXBookmark();
    if (!master->IsEmpty())
        MasterBookmark = master->GetBookmark();
    try {
        // The header with its generated values goes into the cache only, and is editable again.
        master->ProgramChange = true;
        master->QuietMode = true;
        master->AddRecord();
        master->DeferApply = true;
        master->AppendIfMissing = true;
        master->SaveRecord();
        NewBill = true;
        master->NotEdit = true;
        master->EditRecord();
        lines->AddRecord();
    } catch (const std::exception &) {
        // Everything editing now was started by this click (nothing edited before it): a header still being
        // inserted is dropped, a cached one leaves through the cancel handler, and the quiet settings of an
        // add that never appended are cleared.
        if (master->State() == TDataSetState::dsInsert)
            QXGuard([master] { master->CancelRecord(); });
        // With a cached header, the cancel handler deletes it and returns to MasterBookmark.
        // Otherwise the query goes back to the remembered bill only if that bill is still valid
        // and not already current.
        if (NewBill) {
            QXGuard([this] { button_cancelClick(); });
        } else if (MasterBookmark.isValid() && master->BookmarkValid(MasterBookmark)
                   && master->GetBookmark().id != MasterBookmark.id) {
            QXGuard([&] { master->GotoBookmark(MasterBookmark); });
        }
        // The flags are cleared after the recovery, and Abort then ends the click.
        MasterBookmark = TQXBookmark();
        master->ProgramChange = false;
        master->QuietMode = false;
        master->DeferApply = false;
        master->AppendIfMissing = false;
        master->NotEdit = false;
        NewBill = false;
        Abort();
    }
}

void TQXAppPopBillForm::button_addClick()
{
    requireBothOpen();
    TQXQuery *master = MasterDataSet;
    TQXQuery *lines = DetailQuery;
    if (master->IsEmpty()) {
        // With BillName "收费单据" the warning reads "请按[新单F3]按钮增加一个新收费单据".
        WarningBox(QStringLiteral("请按[新单F3]按钮增加一个新") + BillName);
        Abort();
    }
    LineBookmark = TQXBookmark();
    if (lines->IsEditing()) {
        // The line being edited is saved only if some field other than CREATE_NAME and CREATE_DATE
        // holds non-blank text. For example, with CREATE_NAME set and QTY blank nothing is saved,
        // the same line stays in edit, and the check at the end adds no second line.
        for (int i = 0; i < lines->FieldCount(); ++i) {
            const TQXField *f = lines->Fields(i);
            const QString name = f->FieldName().toUpper();
            if (name == QLatin1String("CREATE_NAME") || name == QLatin1String("CREATE_DATE"))
                continue;
            if (f->AsString().trimmed().isEmpty())
                continue;
            // A line that holds a value is saved (with a header that edits) before the next one is appended.
            if (!saveBill())
                Abort();
            lines->AddRecord();
            break;
        }
    } else if (!lines->IsEmpty()) {
        // When no line edits, the current line is remembered before a new one is appended.
        LineBookmark = lines->GetBookmark();
    }
    if (!lines->IsEditing())
        lines->AddRecord();
}

void TQXAppPopBillForm::button_editClick()
{
    requireBothOpen();
    TQXQuery *master = MasterDataSet;
    TQXQuery *lines = DetailQuery;
    // An empty header query makes 编辑 do nothing, with no warning, unlike 增行.
    if (master->IsEmpty())
        return;
    RefreshWorkDate();
    master->EditRecord();
    // A bill without lines gets a new line instead of an edited one.
    if (lines->IsEmpty())
        lines->AddRecord();
    else
        lines->EditRecord();
}

void TQXAppPopBillForm::refreshEditingSources()
{
    for (TQXDataSource *ds : {DSMaster, DSDetail}) {
        TQXQuery *q = ds->DataSet();
        // Runs the data source's state handler again: buttons and colours for the state the data set is in.
        if (q && q->IsEditing())
            emit q->stateChanged(q->State());
    }
}

bool TQXAppPopBillForm::saveBill()
{
    TQXQuery *master = MasterDataSet;
    TQXQuery *lines = DetailQuery;
    // Which queries edit is read before PrepareSave, and only those are prepared and written.
    const bool masterEditing = master->IsEditing();
    const bool lineEditing = lines->IsEditing();
    if (masterEditing)
        master->PrepareSave();
    if (lineEditing)
        lines->PrepareSave();
    // Header and line reach their tables together or not at all; only then do they leave edit in memory.
    // A new bill's header is only in the cache: it is inserted here, with its line.
    const bool appendIfMissing = master->AppendIfMissing;
    const auto write = [](TQXQuery *q) {
        // A query with DeferApply counts as written without touching its table. Otherwise
        // WriteRowDirect receives true for dsEdit and false for any other state.
        return q->DeferApply || q->WriteRowDirect(q->State() == TDataSetState::dsEdit);
    };
    bool written = false;
    try {
        TQXTransaction transaction(master->DatabaseName());
        // The writes short-circuit: a failed header write skips the line. The transaction is
        // committed only when every write that was needed succeeded.
        written = (!masterEditing || write(master)) && (!lineEditing || write(lines));
        if (written)
            transaction.commit();
    } catch (const EQXDatabaseError &e) {
        written = false;
        // Database errors become a warning with the engine's text for that error kind, or the
        // general save message when that text is empty. Any other exception puts back
        // AppendIfMissing, refreshes the editing sources and is rethrown.
        const QString text = EngineErrorText(EngineErrorKindOf(e.nativeCode()));
        WarningBox(text.isEmpty() ? QStringLiteral("数据保存过程发生错误") : text);
    } catch (...) {
        master->AppendIfMissing = appendIfMissing;
        refreshEditingSources();
        throw;
    }
    if (!written) {
        // Nothing moved in memory: both stay in edit for correction.
        master->AppendIfMissing = appendIfMissing;
        refreshEditingSources();
        return false;
    }
    // PostWritten runs only after the commit, and only for the queries that edited.
    if (masterEditing)
        master->PostWritten();
    if (lineEditing)
        lines->PostWritten();
    NewBill = false;
    refreshEditingSources();
    return true;
}

void TQXAppPopBillForm::button_saveClick()
{
    // What the editors hold reaches the fields first, focused or not; a refused text stops the save.
    QXUpdateRecords(this);
    requireBothOpen();
    if (!saveBill())
        return;
    // After a successful save the return points are dropped and the bill is no longer new.
    MasterBookmark = TQXBookmark();
    LineBookmark = TQXBookmark();
    NewBill = false;
}

void TQXAppPopBillForm::button_cancelClick()
{
    TQXQuery *master = MasterDataSet;
    TQXQuery *lines = DetailQuery;
    // The line is cancelled first, so a new bill whose only line was just cancelled counts as
    // empty below.
    if (lines && lines->IsEditing())
        lines->CancelRecord();
    DSDetail->EnableByRights();
    if (NewBill && master && (!lines || lines->IsEmpty())) {
        // The new header never reached its table: it leaves the cache without a question.
        if (master->IsEditing())
            master->CancelRecord();
        master->AppendIfMissing = false;
        // No question is asked, and the delete stays in the cache like the header's insert did.
        master->NoDeleteConfirm = true;
        master->DeferApply = true;
        master->DeleteRecord();
        if (MasterBookmark.isValid()) {
            if (master->BookmarkValid(MasterBookmark))
                QXGuard([&] { master->GotoBookmark(MasterBookmark); });
            MasterBookmark = TQXBookmark();
        }
        if (lines)
            lines->CloseQuery();
    } else if (master && master->State() == TDataSetState::dsEdit) {
        master->CancelRecord();
    }
    DSMaster->ApplyEditState();
    DSDetail->ApplyEditState();
    // NewBill is cleared on every path, even when nothing was cancelled.
    NewBill = false;
}

void TQXAppPopBillForm::button_deleteClick()
{
    TQXQuery *master = MasterDataSet;
    TQXQuery *lines = DetailQuery;
    if (!master || !master->Active() || master->IsEmpty())
        Abort();
    // A bill without lines gets a yes/no question. With lines, the two-way choice returns 1 for
    // the line, 2 for the bill, and anything else deletes nothing. NoDeleteConfirm is set because
    // the question has already been asked.
    if (!lines || lines->IsEmpty()) {
        if (!QuestionBox(QStringLiteral("是否删除该") + BillName))
            Abort();
        master->NoDeleteConfirm = true;
        master->DeleteRecord();
    } else {
        switch (SelectOneOfTwoOnTop(QStringLiteral("删除单个") + LineName, QStringLiteral("删除该") + BillName,
                                    QStringLiteral("删除选择窗口"))) {
        case 1:
            lines->NoDeleteConfirm = true;
            lines->DeleteRecord();
            break;
        case 2:
            master->NoDeleteConfirm = true;
            master->DeleteRecord();
            break;
        default:
            break;
        }
    }
    // NewBill is cleared whatever the choice was, including when nothing was deleted.
    NewBill = false;
}

void TQXAppPopBillForm::button_OkClick()
{
    // The exec result tells the opener which button closed the window.
    done(QDialog::Accepted);
}

void TQXAppPopBillForm::button_closeClick()
{
    done(QDialog::Rejected);
}

void TQXAppPopBillForm::button1_firstClick()
{
    // Jumping to the first or last bill gives no message; an empty query is left alone.
    if (MasterDataSet && !MasterDataSet->IsEmpty())
        MasterDataSet->First();
}

void TQXAppPopBillForm::button1_lastClick()
{
    if (MasterDataSet && !MasterDataSet->IsEmpty())
        MasterDataSet->Last();
}

void TQXAppPopBillForm::button1_priorClick()
{
    if (!MasterDataSet || MasterDataSet->IsEmpty())
        return;
    MasterDataSet->Prior();
    // Bof after Prior means the move ran past the first bill, for example stepping back from bill
    // 1; Eof in button1_nextClick works the same way at the end.
    if (MasterDataSet->Bof())
        WarningBox(QStringLiteral("已到第一个纪录"));
}

void TQXAppPopBillForm::button1_nextClick()
{
    if (!MasterDataSet || MasterDataSet->IsEmpty())
        return;
    MasterDataSet->Next();
    if (MasterDataSet->Eof())
        WarningBox(QStringLiteral("已到最后一个纪录"));
}

// The base double-click does nothing; derived windows call it first from their own handlers.
void TQXAppPopBillForm::DBGridDblClick() {}
