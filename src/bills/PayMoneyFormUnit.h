// TPayMoneyForm: the open-bill list. The open bills of QX_SELL_MASTER_TABLE, filtered by a find and sorted by a
// chosen key; it opens the bill entry window for 增加, 编辑, a double click and 单据明细资料, deletes open bills with
// their lines, and lends the entry its pickers. 结账 and 日结 are slots of their own commands.
#pragma once

#include "BillFieldUnit.h"
#include "BillPickerUnit.h"
#include "FieldDefinitionUnit.h"
#include "QXDFormUnit.h"
#include "QXGridBaseUnit.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QToolButton;
class TFindFormDialog;
class TQXNDBGrid;
class TSelectPayDetailForm;

class TPayMoneyForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TPayMoneyForm(QWidget *owner = nullptr);
    ~TPayMoneyForm() override;

    // ---- Components -------------------------------------------------------------------------------------
    TQXNDBGrid *DBGrid1 = nullptr;
    TFindFormDialog *FindFormDialog = nullptr;
    /// The condition line above the grid.
    QLabel *QX3DLabel1 = nullptr;
    QLabel *PanelShow = nullptr;
    QFrame *Panel6 = nullptr;
    QFrame *Panel3 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    /// "关闭F12": button_close is 日结 in this window.
    QToolButton *button_close_new = nullptr;

    // ---- Form fields ------------------------------------------------------------------------------------
    QString FindCondition;
    QStringList SortCaptions;
    QStringList SortFields;
    TFieldDefinitionList MasterFields;
    TFieldDefinitionList DetailFields;
    TFieldsDataArray ColumnSettings;
    TPrintFieldsArray ListPrintFields;
    TPrintFieldsArray MasterPrintFields;
    TPrintFieldsArray LinePrintFields;
    bool AutoBillID = false;
    int BillDecimals = 1;
    QString BillRoundMode = QStringLiteral("四舍五入");
    /// "YYYYMMDD" of the working date when the list was shown: the prefix of the next settlement's id.
    QString SumDateKey;
    int ItemDecimals = 1;
    QString ItemRoundMode = QStringLiteral("四舍五入");
    /// The pickers, made on first use and kept with the window.
    QPointer<TBillPickers> Pickers;
    /// The entry window is up.
    bool EntryOpen = false;
    /// The entry window while it is up.
    QPointer<TSelectPayDetailForm> Entry;

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_checkClick() override;
    /// 日结 (the day-end settlement).
    void button_closeClick() override;
    void button_close_newClick();
    void button_findClick();
    void button_printClick();
    void Button_OtherClick();
    void SpeedButton2Click();
    void DBGrid1DblClick();

    /// After the header designer reported a change: the definitions read again, this grid's saved layouts of
    /// every user and the settlement list's layouts dropped, the columns rebuilt and the list reopened with
    /// its condition and order.
    void HeaderFieldsChanged();
    /// After the line designer reported a change: the line definitions read again and the entry's line
    /// layouts dropped.
    void LineFieldsChanged();
    /// After a checkout with '打印收费单据' on: the bill with its lines through the template chooser.
    void PrintCheckedOutBill();
    /// Opens the list unless it is open with a sort order; asks for the sort order when none is set.
    void OpenBillList();
    /// The rows' colours: status and type, then an owed amount of a checked-out bill.
    void DBGrid1ApplyCellAttr(TQXField *field, TQXCellCanvas &canvas, const TGridDrawState &state);

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *key) override;

private:
    void createControls();
    void rebuildColumns();
    /// Runs the find window; false when it was closed without OK.
    bool runFind();
    void openEntry(QWidget *control, bool reenableByAddRight);
    TBillPickers *pickers();
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName);
};
