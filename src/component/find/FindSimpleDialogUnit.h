// The single-condition find component: one field, one relation, one value, one condition.
#pragma once

#include "FindFormDialogUnit.h"
#include "QXFindSimpleFormUnit.h"

/// The window font of a language: GB 宋体 9, BIG5 新細明體 11.
QFont FindLanguageFont(TLanguage language);

class TFindSimpleFormDialog : public TCustomFindDialog
{
    Q_OBJECT
public:
    explicit TFindSimpleFormDialog(QObject *parent = nullptr);

    TQXFindSimpleForm *FindForm() const;
    /// Keeps the definitions; the lists are rebuilt (and the editors emptied) at the next show.
    void SetFields(const TFieldsDataArray &fields);
    /// Shows the window modally; true when it closed by OK or 全部数据.
    bool Execute();
    /// The condition built by the last OK (no connective).
    QString GetCondition() const;

protected:
    QFont pickerFont() const override;
};
