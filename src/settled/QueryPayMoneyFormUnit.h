// The settled bills by data year: the years of QX_SUM_YEAR_TABLE in a tree, the archived headers of the
// selected year in a grid. It changes no bill; its pop-up menu adds, renames and deletes data years.
#pragma once

#include "BillCalcUnit.h"
#include "BillFieldUnit.h"
#include "QXDFormUnit.h"

class QLabel;
class TBillPickers;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;

/// The list's columns: those of the open-bill list without the status column, 合计 under the bill type and
/// the count under a text BILL_ID.
TBillListColumns BuildSettledBillColumns(const TFieldDefinitionList &headerRows, const TBillListOptions &options);

/// The stand-by statement shown while no year's table can be read.
inline const QString StandbyBillQuery = QStringLiteral("SELECT * FROM QX_YEAR_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = 'BILL_RECORD_ID'");

class TQueryPayMoneyForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TQueryPayMoneyForm(QWidget *owner = nullptr);
    ~TQueryPayMoneyForm() override;

    TQXTreeView *QXTreeView = nullptr;
    QLabel *QX3DLabel1 = nullptr;
    TQXNDBGrid *DBGrid1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    TFindFormDialog *FindFormDialog = nullptr;
    QMenu *SumYearMenu = nullptr;
    QAction *N1 = nullptr;
    QAction *N3 = nullptr;
    QAction *N5 = nullptr;

    /// The current data year, "YEAR" when none is chosen.
    QString DataYear = QStringLiteral("YEAR");
    /// The year whose bills were last loaded; emptied to force a reload.
    QString LoadedYear;
    QTreeWidgetItem *YearNode = nullptr;
    QString FindCondition;
    TBillListColumns Columns;
    /// The header and line definition rows, handed to the viewer.
    TFieldDefinitionList MasterFields;
    TFieldDefinitionList DetailFields;
    /// The handler picker of the find window, made on first use and kept.
    TBillPickers *Pickers = nullptr;
    TBillMoneyFormat Bill;
    TBillMoneyFormat Item;
    bool ViewerOpen = false;

    /// Loads the bills of DataYear unless they are loaded already.
    void OpenYearBills();
    void QXTreeViewChange(QTreeWidgetItem *node);
    void button_findClick();
    void button_printClick();
    void SpeedButton2Click();
    void N1Click();
    void N3Click();
    void N5Click();
    void DBGrid1DblClick();
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    /// The find window; false when it was closed without OK. onShow: a cancel shows nothing.
    bool runFind(bool onShow);
    void openStandby();
    void showDefinedFields();
    /// The selected year node for a change or delete; nullptr once the refusal is shown.
    QTreeWidgetItem *yearNodeToChange();
    void openViewer(bool fromButton);
};
