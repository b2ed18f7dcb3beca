// Factories of the field designers: each returns its designer unshown, to be run modally; the lists open them
// through the entry points of FieldDesignerFormUnit.
#include "AppFormsUnit.h"

#include "FieldDesignerFormUnit.h"

namespace {

TChildFormFactory designerFactory(TFieldFamily family)
{
    return [family](QWidget *owner) -> QWidget * { return new TFieldDesignerForm(FieldDesignMember(family), owner); };
}

} // namespace

void RegisterFieldDesignForms()
{
    for (TFieldFamily family : {TFieldFamily::SellDetail, TFieldFamily::SellMaster, TFieldFamily::Employee,
                                TFieldFamily::MoneyItem})
        RegisterFormOnce(FieldDesignMember(family).DesignerName, designerFactory(family));
}
