// TQXAppPopBillForm: the base of the windows that show and edit one bill at a time: the header is the current
// record of the opener's query (MasterDataSet), the lines are the window's own query (DetailQuery) in a grid.
// It gives the bill windows their buttons and keys and the protocols of 新单, 增行, 编辑, 保存, 取消, 删除 and the
// stepping from bill to bill.
//
// The opener creates the window once and, before every modal show, positions its query on the bill, sets
// MasterDataSet and hands over its rights with SetRights; a bill window refuses to open without them. The
// window sends no notices to the window manager and hides when closed.
//
// A bill's header and lines belong together: a save writes the header and the current line in one
// transaction, and both leave edit in memory only after it committed. A failed save changes no table and
// leaves both in edit for correction; a new bill's header reaches its table only with a line.
#pragma once

#include "QXBaseFormUnit.h"
#include "QXFunTypes.h"
#include "QXQueryUnit.h"

#include <QPointer>

class QFrame;
class QPushButton;
class TQXNDBGrid;

class TQXAppPopBillForm : public TQXForm
{
    Q_OBJECT
public:
    explicit TQXAppPopBillForm(QWidget *owner = nullptr);
    ~TQXAppPopBillForm() override;

    QFrame *Panel400 = nullptr;
    /// The button panel.
    QFrame *Panel2 = nullptr;
    QFrame *Panel1 = nullptr;
    /// The header editors (Tag below 500).
    QFrame *Panel4 = nullptr;
    /// The line editors (Tag 500 and above).
    QFrame *Panel3 = nullptr;
    TQXNDBGrid *DBGrid = nullptr;
    QPushButton *Button_New = nullptr;
    QPushButton *button_add = nullptr;
    QPushButton *button_edit = nullptr;
    QPushButton *button_delete = nullptr;
    QPushButton *button_save = nullptr;
    QPushButton *button_cancel = nullptr;
    QPushButton *Button_Print = nullptr;
    QPushButton *button_Ok = nullptr;
    QPushButton *button_close = nullptr;
    QPushButton *button1_first = nullptr;
    QPushButton *button1_prior = nullptr;
    QPushButton *button1_next = nullptr;
    QPushButton *button1_last = nullptr;
    TQXDataSource *DSMaster = nullptr;
    TQXDataSource *DSDetail = nullptr;

    /// The rights the opener gave (SetRights); they drive the buttons and both data sources.
    const TProgramRights &Rights() const { return m_rights; }
    void SetRights(const TProgramRights &rights);
    bool RightsGiven() const { return m_rightsGiven; }

    /// The current bill was made by 新单 and has not been saved with a line.
    bool NewBill = false;
    /// The bill and the line to return to (invalid when none).
    TQXBookmark MasterBookmark;
    TQXBookmark LineBookmark;
    /// What a bill and a line are called in messages ("收费单据", "收费明细").
    QString BillName;
    QString LineName;
    TCheckDataArray MasterCheckData;
    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    /// The opener's query of the bills, positioned on the bill to show.
    QPointer<TQXQuery> MasterDataSet;
    /// The lines of the current bill; set by the derived window before the base show handler.
    QPointer<TQXQuery> DetailQuery;

    /// Working-date texts with today's date key, operator, colours and dialect of a query of this window.
    void PrepareQuery(TQXQuery *query);
    /// Hooks a data source and gives it this window's rights and the process-wide colours.
    void SetupDataSource(TQXDataSource *dataSource);

    int exec() override;
    void setVisible(bool visible) override;

    virtual void Button_NewClick();
    virtual void button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_OkClick();
    virtual void button_closeClick();
    virtual void button1_firstClick();
    virtual void button1_priorClick();
    virtual void button1_nextClick();
    virtual void button1_lastClick();
    /// Does nothing; derived windows call it first in their own.
    virtual void DBGridDblClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormReshow() override;
    void FormClose(TCloseAction &action) override;
    bool FormKeyDown(QKeyEvent *key) override;

private:
    void requireBothOpen() const;
    void bindDataSets();
    bool refusedWithoutRights();
    /// Saves the header and the current line (those that edit), checks first, in one transaction. True when
    /// everything that edited was written; otherwise nothing was and both still edit.
    bool saveBill();
    void refreshEditingSources();

    TProgramRights m_rights;
    bool m_rightsGiven = false;
};
