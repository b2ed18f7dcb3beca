// The single-condition find component.
#include "FindSimpleDialogUnit.h"

#include "QXFormHelperUnit.h"

// Only BIG5 gets a face of its own, at 11 points; any other language gets QXSongFont at 9.
QFont FindLanguageFont(TLanguage language)
{
    if (language == TLanguage::BIG5) {
        QFont f(QStringLiteral("新細明體"));
        f.setPointSize(11);
        return f;
    }
    return QXSongFont(9);
}

TFindSimpleFormDialog::TFindSimpleFormDialog(QObject *parent)
    : TCustomFindDialog(std::make_unique<TQXFindSimpleForm>(), parent)
{
    setObjectName(QStringLiteral("FindSimpleFormDialog"));
}

TQXFindSimpleForm *TFindSimpleFormDialog::FindForm() const
{
    return static_cast<TQXFindSimpleForm *>(m_form.get());
}

void TFindSimpleFormDialog::SetFields(const TFieldsDataArray &fields)
{
    m_form->Fields = fields;
    // Only the definitions change now; the next FormShow sees Refill, empties the editors and
    // rebuilds both lists.
    m_form->Refill = true;
}

bool TFindSimpleFormDialog::Execute()
{
    applyInputSettings();
    // FormShow comes before the index check: a Refill rebuild leaves the field list with no
    // choice, so applyIndexes then runs.
    m_form->FormShow();
    // A field chosen before stays chosen.
    if (m_form->ComboBox1->currentIndex() < 0)
        applyIndexes();
    m_form->setFont(FindLanguageFont(Language));
    return runForm();
}

QString TFindSimpleFormDialog::GetCondition() const
{
    return FindForm()->Condition;
}

QFont TFindSimpleFormDialog::pickerFont() const
{
    return FindLanguageFont(Language);
}
