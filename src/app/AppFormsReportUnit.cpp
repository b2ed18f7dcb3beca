// Factories of the printing: the template catalogue, designer and previews.
#include "AppFormsUnit.h"

#include "CreportFormUnit.h"

void RegisterReportForms()
{
    // The template designer: a modal window, made here unshown with the process settings handed over;
    // ExecuteReportDesigner opens it on a template file.
    RegisterFormOnce(QStringLiteral("CreportForm"), [](QWidget *owner) -> QWidget * { return CreateReportDesigner(owner); });
}
