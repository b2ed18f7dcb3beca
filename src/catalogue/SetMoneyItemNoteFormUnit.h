// The note editor of a charge item: a free text kept in QX_MONEY_ITEM_NOTE_TABLE, at most one row per item.
// The item list opens it for its current item with a copy of its rights; the window saves the note itself.
#pragma once

#include "QXBasePopFormUnit.h"

class QFrame;
class TQX3DLabel;
class TQXDBMemo;

class TSetMoneyItemNoteForm : public TQXBasePopForm
{
    Q_OBJECT
public:
    explicit TSetMoneyItemNoteForm(QWidget *owner = nullptr);
    ~TSetMoneyItemNoteForm() override;

    QFrame *Panel3 = nullptr;
    TQX3DLabel *Label24 = nullptr;
    TQXDBMemo *QXDBMemo1 = nullptr;

    /// Set by the opener: the item's id and name (shown in the heading) and its record id (the note's key).
    QString MoneyItemID;
    QString MoneyItemName;
    QString MoneyItemRecordID;

    /// The heading: id caption ":" id, two blanks, name caption ":" name.
    static QString HeadingText(const QString &itemId, const QString &itemName);

    /// Without a note row 编辑 starts one; with one it edits it.
    void button_editClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;
};
