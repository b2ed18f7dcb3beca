// The settlement sheet: one day settlement read-only, its amounts and note on top and its per-item totals
// in a footed grid whose columns follow the bill-line definitions, plus cost and gain.
//
// Opened modally by the settlement after its commit and by the settlement list:
//     ShowSettlementSheet(owner, {sumRecordId, billFormat, rights});
#pragma once

#include "DaySettlementFormUnit.h"
#include "FieldDefinitionUnit.h"
#include "QXAppPopFormUnit.h"
#include "QXFunTypes.h"

class QLabel;
class TQXDBEdit;

/// The grid's columns and the print fields of a sheet.
struct TSettlementSheetColumns
{
    TFieldsDataArray ColumnSettings;
    /// 1..6 the header fields (band "M"), then one per item column with a print entry (band "D").
    TPrintFieldsArray PrintFields;
};
/// The build from the line definitions: a definition of NDETAIL_SELL_KICKBACK_MONEY stands for the stored
/// NDETAIL_SEKICKBACK_MONEY, so the discount shows. Cost and gain are digit cells with the management right.
TSettlementSheetColumns BuildSettlementSheetColumns(const TFieldDefinitionList &lineRows, bool moneyAccountingFormat,
                                                    bool currencyRight);

/// BILL_SELL_OWE_MONEY of a settlement row: should − pay, rounded by the '费用单据' format.
void CalcSettlementOweMoney(TQXQuery *dataSet, const TBillMoneyFormat &bill);

class TShowSumPayMoneyForm : public TQXAppPopForm
{
    Q_OBJECT
public:
    explicit TShowSumPayMoneyForm(QWidget *owner = nullptr);
    ~TShowSumPayMoneyForm() override;

    // Set by the opener before the show.
    QString SumRecordID;
    int MoneyDecimals = 1;
    QString MoneyRoundMode = QStringLiteral("四舍五入");

    QLabel *LabelSumRecordID = nullptr;
    QLabel *LabelSumDate = nullptr;
    TQXDBEdit *EditShouldMoney = nullptr;
    TQXDBEdit *EditPayMoney = nullptr;
    TQXDBEdit *EditOweMoney = nullptr;
    TQXDBEdit *EditSumNote = nullptr;
    TQXQuery *QyDetail = nullptr;
    TQXDataSource *DSDetail = nullptr;
    TSettlementSheetColumns Columns;

    void Button_PrintClick();
    void QueryCalcFields(TQXQuery *dataSet);

protected:
    void FormCreate() override;
    void FormShow() override;
};

/// Shows the sheet of one settlement modally and frees it.
void ShowSettlementSheet(QWidget *owner, const TSettlementSheetRequest &request);
