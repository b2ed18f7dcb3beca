// Factories of the printing: the template catalogue, designer and previews.
#include "AppFormsUnit.h"

#include "CreportFormUnit.h"
#include "QXDialogServiceUnit.h"
#include "SavePrintTableFormUnit.h"
#include "SelectPrintTableFormUnit.h"

#include <memory>

void RegisterReportForms()
{
    // The template designer: a modal window, made here unshown with the process settings handed over;
    // ExecuteReportDesigner opens it on a template file.
    RegisterFormOnce(QStringLiteral("CreportForm"), [](QWidget *owner) -> QWidget * { return CreateReportDesigner(owner); });

    // The chooser opens the designer through this factory: a new template, or the chosen one.
    SetReportDesignerFactory([](const TReportDesignRequest &request) {
        std::unique_ptr<TCreportForm> designer(CreateReportDesigner(request.Owner));
        designer->PrintFields = request.PrintFields;
        designer->PrintType = request.PrintType;
        designer->PrintIndex = request.PrintIndex;
        designer->TemplateDir = request.TemplateDir;
        designer->TemplateTable = request.TemplateTable;
        designer->MasterDataSetName = request.MasterDataSetName;
        designer->DetailDataSetName = request.DetailDataSetName;
        designer->OrganisationName = request.OrganisationName;
        designer->DefaultDataSet = request.DefaultDataSet;
        if (!request.PrintId.isEmpty()) {
            designer->PrintId = request.PrintId;
            designer->LoadTemplateById();
        }
        QXExecDialog(designer.get());
    });
    // The designer's "open from the catalogue".
    SetReportCatalogueChooser([](TCreportForm &designer, QString &printId, QString &printName) {
        TSavePrintTableEditForm window(&designer);
        window.PrintIndex = designer.PrintIndex;
        window.PrintType = designer.PrintType;
        window.TemplateDir = designer.TemplateDir;
        window.TemplateTable = designer.TemplateTable;
        if (QXExecDialog(&window) != 1)
            return false;
        printId = window.PrintId;
        printName = window.PrintName;
        return true;
    });
}
