// TSelectPayDetailForm: the bill entry window. Its header is the open-bill list's own bill query (so every
// header it writes is the list's current row and its walking buttons walk the list); its lines are its own
// query over QX_SELL_DETAIL_TABLE. The header and line editors are laid out from the field definitions by
// the slot engine; the line amounts follow the editor chain of TBillLineAmounts; numbers are reserved by
// TBillNumberSession; header totals come from the stored lines (BillTotalsUnit).
//
// The opener creates the window for each use, sets the public fields below, shows it modally and frees it.
#pragma once

#include "BillEditorLayoutUnit.h"
#include "BillLineAmountUnit.h"
#include "BillNumberUnit.h"
#include "BillPickerUnit.h"
#include "FieldDefinitionUnit.h"
#include "QXAppPopBillFormUnit.h"
#include "QXGridBaseUnit.h"
#include "SlotLayoutUnit.h"

#include <QHash>
#include <QPointer>

class QCheckBox;
class QLabel;
class TQX3DLabel;
class TQXDBComboEdit;
class TQXDBEdit;
class TQXEdit;

class TSelectPayDetailForm : public TQXAppPopBillForm
{
    Q_OBJECT
public:
    explicit TSelectPayDetailForm(QWidget *owner = nullptr);
    ~TSelectPayDetailForm() override;

    // ---- Components ---------------------------------------------------------------------------------------
    QLabel *Label240 = nullptr;
    QFrame *Panel5 = nullptr;
    /// The header editors and labels Label1..Label21.
    QFrame *QXPanel1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button_Copy = nullptr;
    /// The lines of the current bill.
    TQXQuery *Query = nullptr;

    TQXDBEdit *QXDBEdit_BILL_ID = nullptr;
    TQXDBEdit *QXDBEdit_BILL_TEXT_NOTE = nullptr;
    TQXDBComboEdit *QXDBComboEdit_BILL_DATE = nullptr;
    TQXDBComboEdit *QXDBComboEdit_BILL_EMPLOYEE_NAME = nullptr;
    TQXDBComboEdit *QXDBComboEdit_MONEY_ITEM_ID = nullptr;
    TQXDBComboEdit *QXDBComboEdit_MONEY_ITEM_NAME = nullptr;
    TQXDBComboEdit *QXDBComboEdit_DETAIL_SELL_PRICE = nullptr;
    TQXDBEdit *QXDBEdit_MONEY_ITEM_UNIT = nullptr;
    TQXDBEdit *QXDBEdit_SELL_MONEY_ITEM_NOTE = nullptr;
    TQXDBEdit *QXDBEdit_SELL_MONEY_ITEM_NUMBER_FIELD1 = nullptr;
    /// Display editors of the shown amounts and the input editors laid over them while a line is edited.
    TQXDBEdit *QXDBEdit_DETAIL_SELL_NUMBER = nullptr;
    TQXDBEdit *QXDBEdit_DETAIL_SELL_MONEY = nullptr;
    TQXDBEdit *QXDBEdit_DETAIL_SELL_KICKBACK_MONEY = nullptr;
    TQXDBEdit *QXDBEdit_DETAIL_SELL_SHOULD_MONEY = nullptr;
    TQXEdit *QXEdit_DETAIL_SELL_NUMBER = nullptr;
    TQXEdit *QXEdit_DETAIL_SELL_MONEY = nullptr;
    TQXEdit *QXEdit_DETAIL_SELL_KICKBACK_MONEY = nullptr;
    TQXEdit *QXEdit_DETAIL_SELL_SHOULD_MONEY = nullptr;

    /// Any editor of either area by object name.
    QWidget *Editor(const QString &name) const { return m_editors.value(name); }

    // ---- Fields set by the opener -------------------------------------------------------------------------
    bool AutoBillID = false;
    int BillDecimals = 2;
    QString BillRoundMode = QStringLiteral("四舍五入");
    int ItemDecimals = 2;
    QString ItemRoundMode = QStringLiteral("四舍五入");
    QString ReportDataSetName;
    /// The master-detail title of the template chooser.
    QString PrintTitle = QStringLiteral("设置收款单报表(主从表报表模版)");
    /// The header and line definition rows in slot order.
    TFieldDefinitionList MasterFields;
    TFieldDefinitionList DetailFields;
    TPrintFieldsArray MasterPrintFields;
    QPointer<TBillPickers> Pickers;

    // ---- Own state ------------------------------------------------------------------------------------------
    TBillNumberSession Numbering;
    TBillLineAmounts Amounts;
    int HeaderTabCounter = 0;
    int LineTabCounter = 0;
    TSlotLayout HeaderLayout;
    TSlotLayout LineLayout;
    TFieldsDataArray DetailColumnSettings;
    TPrintFieldsArray PrintFields;

    bool NewBillStarted() const { return Numbering.NewBillStarted(); }
    QString ReservedBillID() const { return Numbering.ReservedBillID(); }

    void Button_NewClick() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_deleteClick() override;
    void button_OkClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_CopyClick();
    void Button_PrintClick();

    /// The item picks of the code and name editors: true keeps the focus in the editor.
    bool PickItemByCode(bool fromButton);
    bool PickItemByName(bool fromButton);
    /// The handler pick of the header.
    void PickHandler();
    /// The pick list of a spare text column; true when the list was closed without a choice.
    bool OpenPickList(const QString &column, bool fromButton);
    /// The date picker of a date editor.
    /// True when a date was chosen and written.
    bool PickDate(TQXDBComboEdit *editor, const QString &column, bool header);
    bool DateEditorSelect(TQXDBComboEdit *editor, const QString &column, bool header);
    void CostPriceButtonClick();

    void LayoutHeaderEditors();
    void LayoutLineEditors();
    void RebuildLineColumns();
    void ReloadLines();
    void ApplyBillTypeWording();

protected:
    void FormCreate() override;
    void FormShow() override;
    /// The show steps the entry and the settled-bill viewer share: lines bound to the header, the base's
    /// show step, the calculated line fields.
    void ShowBillFrame();
    /// Title wording, header and line editors, line columns and the lines of the current bill.
    void LayoutBillFrame();
    /// The table the lines are read from.
    virtual QString LineTableName() const;
    virtual TSlotLayoutDescriptor LineSlotDescriptor() const;
    bool isRefund() const;
    void SwapAmountEditors();
    /// Label and editor text in one colour.
    static void SetTextColour(QWidget *w, const QColor &colour);

private:
    void createControls();
    QWidget *makeEditor(QWidget *panel, const QString &name, bool buttonEdit, int tag);
    void bindArea(const TSlotLayout &layout, const QVector<TBillEditorMember> &members, TQXDataSource *source);
    bool pickItem(bool byName, bool fromButton);
    void DSDetailStateChange();
    void DSMasterStateChange();
    void QueryCalcFields(TQXQuery *q);
    void DBGridApplyCellAttr(TQXField *field, TQXCellCanvas &canvas, const TGridDrawState &state);
    bool numberFieldLaidOut() const;
    void startLineEditors();
    void writeAmountEditors(TBillLineAmounts::TChanges changes);
    void amountTextChanged(TBillLineAmounts::TEditor editor, const QString &text);
    bool headerEditing() const;
    bool linesEditing() const;
    /// Header totals from the stored lines, written and saved into the header row.
    bool applyTotalsFromStoredLines();
    /// Before the line is saved: the header totals of the stored lines with this line as it will be stored,
    /// put into the header (taken into edit), so that header and line are written in one transaction.
    void applyTotalsWithCurrentLine();
    /// The four input editors into the stored columns with the refund sign; a text that is no number is
    /// refused (the line stays in edit).
    void storeLineAmounts();
    /// Refuses (with the query's message) a change to the lines of a bill that is no longer open.
    void requireOpenBill();
    void setMasterCheckData();
    /// Opens the lines of one bill, in the defined order and visibility.
    void openLines(const QString &billRecordId);

    QHash<QString, QWidget *> m_editors;
    bool m_writingAmounts = false;
};
