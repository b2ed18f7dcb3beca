// The item line viewer: the settled lines behind the current row of the per-item statistics, with their
// bill number, date and type; refund lines show negative in the refund colour. Its walking buttons move
// the statistics' own row and list the lines of the item reached.
//
// The statistics window fills the fields below, shows it modally and frees it.
#pragma once

#include "FieldDefinitionUnit.h"
#include "QXAppPopFormUnit.h"
#include "SellItemQueryUnit.h"

class QLabel;
class TQXField;
struct TGridDrawState;
struct TQXCellCanvas;

class TShowSellMoneyItemFormForm : public TQXAppPopForm
{
    Q_OBJECT
public:
    explicit TShowSellMoneyItemFormForm(QWidget *owner = nullptr);
    ~TShowSellMoneyItemFormForm() override;

    // Set by the opener before the show.
    /// The statistics rows; their current row is the item listed.
    TQXQuery *ItemDataSet = nullptr;
    /// The statistics' year clause and conditions.
    TSellItemStatement Statistics;
    TFieldDefinitionList HeaderRows;
    TFieldDefinitionList LineRows;
    int ItemDecimals = 2;
    QString ItemRoundMode = QStringLiteral("四舍五入");

    QLabel *Label24 = nullptr;
    QPushButton *button1_first = nullptr;
    QPushButton *button1_prior = nullptr;
    QPushButton *button1_next = nullptr;
    QPushButton *button1_last = nullptr;
    QString OrderText;
    TSellItemColumns Columns;

    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();
    void Button_PrintClick();
    void DBGridApplyCellAttr(TQXField *field, TQXCellCanvas &canvas, const TGridDrawState &state);
    /// Lists the lines of the current item.
    void OpenItemLines();
    void ShowItemTitle();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    bool hasItems() const;
};
