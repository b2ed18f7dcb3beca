// The input-method component of the data windows.
#include "QXSetFormUnit.h"

#include "QXNewFun.h"

#include <QWidget>

TQXSetForm::TQXSetForm(QWidget *form) : QObject(form), m_form(form)
{
    setObjectName(QStringLiteral("QXSetForm"));
}

void TQXSetForm::SetImeNames(const QString &imeName)
{
    // The same rules as the input-method pass over any form.
    ApplyImeName(m_form, imeName);
}
