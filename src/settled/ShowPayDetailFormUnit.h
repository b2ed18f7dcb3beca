// TShowPayDetailForm: one settled bill of a data year with its lines, in the bill entry window's frame,
// editors, columns and calculated fields. The header is the settled-bill query's own row (so walking here
// walks that list); the lines come from the year's line table. It only walks, prints and closes: the
// entry's commands do nothing here and both data sets stay read-only.
#pragma once

#include "SelectPayDetailFormUnit.h"

class TShowPayDetailForm : public TSelectPayDetailForm
{
    Q_OBJECT
public:
    explicit TShowPayDetailForm(QWidget *owner = nullptr);
    ~TShowPayDetailForm() override;

    /// Four digits, or "YEAR" while no year is chosen (the lines then come from the stand-by table).
    QString DataYear = QStringLiteral("YEAR");

    void Button_NewClick() override {}
    void button_addClick() override {}
    void button_editClick() override {}
    void button_saveClick() override {}
    void button_cancelClick() override {}
    void button_deleteClick() override {}
    void button_OkClick() override {}

protected:
    void FormCreate() override;
    void FormShow() override;
    QString LineTableName() const override;
    TSlotLayoutDescriptor LineSlotDescriptor() const override;

private:
    /// The entry's commands, kept out of sight: the frame's own show brings them back.
    QList<QWidget *> entryCommands() const;
    void colourLineEditors();
};
