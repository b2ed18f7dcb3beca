// Employees without widgets: the default definition rows, the query's fields, the columns, sort offers and
// print fields built from the definitions (or the built-in list), and the delete of an employee with its
// attachments.
#pragma once

#include "FieldDefinitionUnit.h"
#include "QXFunTypes.h"

#include <QStringList>

class TQXQuery;

/// The 13 rows written into an empty employee definition table.
TFieldDefinitionList EmployeeDefaultDefinitions();
/// Seeds the defaults into an empty table and reads the rows in slot order. A seed that fails is reported
/// and the window goes on with the built-in columns.
TFieldDefinitionList LoadEmployeeDefinitions();

/// Declares the employee table's columns on the query, and the department name it looks up.
void DeclareEmployeeFields(TQXQuery *query);
/// The grid order: the defined fields first in slot order, or the built-in order without definitions.
void ArrangeEmployeeFields(TQXQuery *query, const TFieldDefinitionList &rows);

/// What the list builds from the definitions.
struct TEmployeeColumns
{
    TFieldsDataArray Columns;
    TPrintFieldsArray PrintFields;
    /// Captions and the ORDER BY columns of the sort offers, "排列序号" first.
    QStringList SortCaptions;
    QStringList SortFields;
};
/// Columns, print fields and sort offers; also resets and fills FieldCaptions of the employee columns.
TEmployeeColumns BuildEmployeeColumns(const TFieldDefinitionList &rows);

/// Deletes the current employee of the query after "请确认是否删除": its document and picture rows and the
/// employee row in one transaction, then the stored copies of the titled attachments. A failed step shows its
/// message and leaves every row and file as it was (silent abort).
void DeleteEmployee(TQXQuery *query);
