// The note editor of a charge item.
#include "SetMoneyItemNoteFormUnit.h"

#include "QX3DLABELUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

TSetMoneyItemNoteForm::TSetMoneyItemNoteForm(QWidget *owner) : TQXBasePopForm(owner)
{
    setObjectName(QStringLiteral("SetMoneyItemNoteForm"));
    setWindowTitle(QStringLiteral("收费项目说明录入编辑窗口"));
    setFixedSize(759, 409);
    Panel2->setFixedHeight(57);

    // Only edit, delete, save, cancel and close: a note is started by 编辑.
    for (QPushButton *b : {Button_add, button_find, Button_Print, button_Ok})
        b->hide();
    // The data source is also detached from the hidden buttons and from Button_Last.
    DS->Button_Add = nullptr;
    DS->Button_Find = nullptr;
    DS->Button_Print = nullptr;
    DS->Button_Last = nullptr;
    // The five buttons are spaced 76 pixels apart from x = 190: 190, 266, 342, 418 and 494.
    int left = 190;
    for (QPushButton *b : {button_edit, button_delete, button_save, button_cancel, button_close}) {
        b->move(left, 15);
        left += 76;
    }
    button_close->setDefault(false);

    auto *column = QXColumn(Panel1);
    Panel3 = QXPanel(Panel1, "Panel3");
    Panel3->setFixedHeight(28);
    Panel3->setAutoFillBackground(true);
    QPalette p = Panel3->palette();
    p.setColor(QPalette::Window, QColorFromTColor(13815051));
    Panel3->setPalette(p);
    column->addWidget(Panel3);
    Label24 = new TQX3DLabel(Panel3);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setCaption(QStringLiteral("查找条件："));
    Label24->setTransparent(true);
    Label24->setDrawType(TDrawType::dtLightInsert);
    Label24->setAutoSize(false);
    Label24->setAlignment(Qt::AlignCenter);
    Label24->setGeometry(3, 7, 747, 16);

    // The memo is bound to MONEY_ITEM_NOTE through DS and, with stretch 1, fills the rest of
    // Panel1.
    QXDBMemo1 = new TQXDBMemo(Panel1);
    QXDBMemo1->setObjectName(QStringLiteral("QXDBMemo1"));
    QXDBMemo1->setDataSource(DS);
    QXDBMemo1->setDataField(QStringLiteral("MONEY_ITEM_NOTE"));
    column->addWidget(QXDBMemo1, 1);
}

TSetMoneyItemNoteForm::~TSetMoneyItemNoteForm() = default;

QString TSetMoneyItemNoteForm::HeadingText(const QString &itemId, const QString &itemName)
{
    // For example, id A01 and name Rent give "<id caption>:A01  <name caption>:Rent".
    return FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID")) + QStringLiteral(":") + itemId + QStringLiteral("  ")
        + FieldCaptions.value(QStringLiteral("MONEY_ITEM_NAME")) + QStringLiteral(":") + itemName;
}

void TSetMoneyItemNoteForm::FormCreate()
{
    TQXBasePopForm::FormCreate();
    setWindowTitle(MoneyItemTitle + QStringLiteral("说明录入编辑窗口"));
    Query->SetTableName(QStringLiteral("QX_MONEY_ITEM_NOTE_TABLE"));
    Query->AddField(QStringLiteral("MONEY_ITEM_RECORD_ID"), TQXFieldType::ftString, 16);
    Query->AddField(QStringLiteral("MONEY_ITEM_NOTE"), TQXFieldType::ftString);
    Query->ActiveControl = QStringLiteral("QXDBMemo1");
    // Each new row gets the item's record id as its key, so MoneyItemRecordID must be set before a
    // note is started.
    Query->AfterInsert = [this](TQXQuery *dataSet) {
        dataSet->FieldByName(QStringLiteral("MONEY_ITEM_RECORD_ID"))->SetAsString(MoneyItemRecordID);
    };
}

void TSetMoneyItemNoteForm::FormShow()
{
    // No program names: the rights stay as the opener copied them in.
    TQXBasePopForm::FormShow();
    Label24->setCaption(HeadingText(MoneyItemID, MoneyItemName));
    // The query is bound by parameter and reopened at every show, so it always holds the current
    // item's note row, if one exists.
    Query->SetSQL(QStringLiteral("SELECT * FROM QX_MONEY_ITEM_NOTE_TABLE WHERE MONEY_ITEM_RECORD_ID = ?"));
    Query->SetParams({MoneyItemRecordID});
    Query->OpenQuery();
}

void TSetMoneyItemNoteForm::button_editClick()
{
    // When the open query has no row, the base edit would have nothing to edit, so a new row is
    // added instead.
    if (Query->Active() && Query->IsEmpty()) {
        RefreshWorkDate();
        Query->AddRecord();
        return;
    }
    TQXBasePopForm::button_editClick();
}
