// Employees without widgets.
#include "EmployeeDataUnit.h"

#include "ExceptUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXGuardUnit.h"
#include "QXOwnedDeleteUnit.h"
#include "QXQueryUnit.h"

#include <exception>

namespace {

// This is one stored column of the employee table. The size counts only for strings and is 0 for
// the others.
struct TEmployeeField
{
    QString name;
    TQXFieldType type;
    int size;
};

// These are the stored columns in table order: five key and name fields, 4 dates, 12 texts (1 to
// 10 hold 50 characters, 11 and 12 hold 160), the note, 6 numbers and the 4 audit fields, which
// makes 32. ArrangeEmployeeFields uses this order for the fields no definition row places.
QList<TEmployeeField> employeeFields()
{
    QList<TEmployeeField> l{
        {QStringLiteral("COMPANY_ID"), TQXFieldType::ftString, 16},
        {QStringLiteral("EMPLOYEE_RECORD_ID"), TQXFieldType::ftString, 16},
        {QStringLiteral("EMPLOYEE_ID"), TQXFieldType::ftString, 13},
        {QStringLiteral("EMPLOYEE_NAME"), TQXFieldType::ftString, 20},
        {QStringLiteral("EMPLOYEE_ORDER_ID"), TQXFieldType::ftFloat, 0},
    };
    for (int i = 1; i <= 4; ++i)
        l.append({QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(i), TQXFieldType::ftDate, 0});
    for (int i = 1; i <= 12; ++i)
        l.append({QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(i), TQXFieldType::ftString, i <= 10 ? 50 : 160});
    l.append({QStringLiteral("EMPLOYEE_TEXT_NOTE"), TQXFieldType::ftString, 160});
    for (int i = 1; i <= 6; ++i)
        l.append({QStringLiteral("EMPLOYEE_NUMBER_FIELD%1").arg(i), TQXFieldType::ftFloat, 0});
    l.append({QStringLiteral("EDIT_NAME"), TQXFieldType::ftString, 20});
    l.append({QStringLiteral("EDIT_DATE"), TQXFieldType::ftDate, 0});
    l.append({QStringLiteral("CREATE_NAME"), TQXFieldType::ftString, 20});
    l.append({QStringLiteral("CREATE_DATE"), TQXFieldType::ftDate, 0});
    return l;
}

// The caption is read as UTF-8 and the other names as Latin-1. A sortable row stores "是" as its
// order type and any other row stores an empty string.
TFieldDefinition definition(const char *name, const char *caption, const char *type, const char *find, int width,
                            int displayWidth, int order, bool sort)
{
    TFieldDefinition d;
    d.FieldName = QLatin1String(name);
    d.DisplayName = QString::fromUtf8(caption);
    d.FieldType = QLatin1String(type);
    d.FindType = QLatin1String(find);
    d.FieldWidth = width;
    d.DisplayWidth = displayWidth;
    d.FieldOrder = order;
    d.OrderType = sort ? QStringLiteral("是") : QString();
    return d;
}

TFieldsData column(const char *name, const char *caption, int width, const char *kind, const char *find, bool required,
                   bool shown, const QString &footer = QString())
{
    TFieldsData c;
    c.FieldName = QLatin1String(name);
    c.Caption = QString::fromUtf8(caption);
    c.DisplayWidth = width;
    c.DataKind = QLatin1String(kind);
    c.FindKind = QLatin1String(find);
    c.Required = required;
    c.Shown = shown;
    c.FooterKind = footer;
    return c;
}

// These are the columns every list has after its visible ones. Record id and department code are
// always required and hidden. The order number is a hidden number column in the built-in list
// (orderAsNumber true) and a shown text column when definitions exist.
void appendFixed(TFieldsDataArray &c, bool orderAsNumber)
{
    c.append(column("CREATE_NAME", "建档人员", 0, "C", "T", false, true));
    c.append(column("CREATE_DATE", "建档日期", 0, "D", "D", false, true));
    c.append(column("EDIT_NAME", "修改人员", 0, "C", "T", false, true));
    c.append(column("EDIT_DATE", "修改日期", 0, "D", "D", false, true));
    c.append(column("EMPLOYEE_RECORD_ID", "纪录编号", 0, "C", "", true, false));
    c.append(column("COMPANY_ID", "COMPANY_ID", 0, "C", "", true, false));
    c.append(column("EMPLOYEE_ORDER_ID", "排列序号", 0, orderAsNumber ? "N" : "C", "", true, !orderAsNumber));
}

// Each print field reads dataset "M" and appears in both master and detail.
TPrintFields printField(const QString &name, const QString &caption)
{
    TPrintFields p;
    p.FieldName = name;
    p.FieldCaption = caption;
    p.DataSetName = QStringLiteral("M");
    p.InMaster = true;
    p.InDetail = true;
    return p;
}

} // namespace

// Orders run 1 to 12, and the note takes 22 rather than 13.
TFieldDefinitionList EmployeeDefaultDefinitions()
{
    return {
        definition("EMPLOYEE_ID", "员工编号", "String", "T", 13, 10, 1, true),
        definition("EMPLOYEE_NAME", "员工姓名", "String", "T", 20, 10, 2, true),
        definition("EMPLOYEE_TEXT_FIELD1", "性别", "String", "DT", 50, 4, 3, false),
        definition("EMPLOYEE_DATE_FIELD1", "出生日期", "String", "D", 0, 10, 4, true),
        definition("EMPLOYEE_TEXT_FIELD2", "身份证号", "String", "T", 50, 20, 5, false),
        definition("EMPLOYEE_TEXT_FIELD3", "文化水平", "String", "DT", 50, 20, 6, false),
        definition("EMPLOYEE_TEXT_FIELD4", "技术职称", "String", "DT", 50, 20, 7, false),
        definition("EMPLOYEE_TEXT_FIELD5", "工作职务", "String", "DT", 50, 20, 8, false),
        definition("EMPLOYEE_DATE_FIELD2", "任职日期", "Date", "D", 0, 10, 9, true),
        definition("EMPLOYEE_TEXT_FIELD6", "联系电话", "String", "T", 50, 20, 10, false),
        definition("EMPLOYEE_NUMBER_FIELD1", "养老保险", "Float", "T", 0, 10, 11, true),
        definition("EMPLOYEE_NUMBER_FIELD2", "医疗保险", "Float", "T", 0, 10, 12, true),
        definition("EMPLOYEE_TEXT_NOTE", "备注", "String", "T", 160, 80, 22, false),
    };
}

// EQXAbort is rethrown so a silent abort keeps unwinding past the window. Any other std::exception
// from seeding is reported and the rows are still loaded; an exception from Load itself is not
// caught here.
TFieldDefinitionList LoadEmployeeDefinitions()
{
    const TFieldDefinitionRepository repository(TFieldFamily::Employee);
    try {
        repository.SeedDefaults(EmployeeDefaultDefinitions());
    } catch (const EQXAbort &) {
        throw;
    } catch (const std::exception &e) {
        // The window still opens, with the built-in columns; the next opening seeds again.
        HandleAppException(e);
    }
    return repository.Load();
}

void DeclareEmployeeFields(TQXQuery *query)
{
    // Clearing first means a second declaration does not add the fields twice. The calculated
    // department name is declared after every stored column.
    query->ClearFields();
    for (const TEmployeeField &f : employeeFields())
        query->AddField(f.name, f.type, f.size);
    query->AddCalcField(QStringLiteral("COMPANY_DEPT_NAME"), TQXFieldType::ftString, 50);
}

// place moves a field to the next front position only while the field still sits at or after that
// position. A field listed twice, or already moved forward, is skipped without advancing position,
// and so is an unknown name. For example, rows EMPLOYEE_NAME then EMPLOYEE_ID put the name at 0
// and the number at 1.
void ArrangeEmployeeFields(TQXQuery *query, const TFieldDefinitionList &rows)
{
    int position = 0;
    auto place = [&](const QString &name) {
        if (TQXField *f = query->FindField(name)) {
            if (f->Index() >= position) {
                f->SetIndex(position);
                ++position;
            }
        }
    };
    if (rows.isEmpty()) {
        // Without definitions this fixed order includes the calculated department name. With
        // definitions, that name moves forward only if a row names it, because the tail loop lists
        // stored columns only.
        for (const char *name : {"EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_DEPT_NAME", "EMPLOYEE_DATE_FIELD1", "EMPLOYEE_TEXT_FIELD1",
                                 "EMPLOYEE_TEXT_FIELD2", "EMPLOYEE_TEXT_NOTE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
            place(QLatin1String(name));
    } else {
        for (const TFieldDefinition &r : rows)
            place(r.FieldName);
    }
    // The others follow in the table's order.
    for (const TEmployeeField &f : employeeFields())
        place(f.name);
}

TEmployeeColumns BuildEmployeeColumns(const TFieldDefinitionList &rows)
{
    TEmployeeColumns out;
    TFieldsDataArray &c = out.Columns;
    // The number and name captions are set first so the edit window's required-field warnings have
    // them even when no definitions exist.
    FieldCaptions.insert(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"));
    FieldCaptions.insert(QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名"));
    // "排列序号" (order number, then employee number) is always the first sort offer, before any
    // offers built from the rows.
    out.SortCaptions << QStringLiteral("排列序号");
    out.SortFields << QStringLiteral("EMPLOYEE_ORDER_ID,EMPLOYEE_ID");

    // The built-in list is 16 columns followed by the 7 fixed ones.
    if (rows.isEmpty()) {
        c.append(column("COMPANY_ID", "COMPANY_ID", 0, "C", "", true, false));
        c.append(column("EMPLOYEE_RECORD_ID", "纪录编号", 0, "C", "", true, false));
        c.append(column("EMPLOYEE_ID", "员工编号", 6, "C", "T", false, true, QStringLiteral("合计:")));
        c.append(column("EMPLOYEE_NAME", "员工姓名", 20, "C", "T", false, true, QStringLiteral("@Count")));
        c.append(column("COMPANY_DEPT_NAME", "任职部门", 20, "C", "T", false, true));
        c.append(column("EMPLOYEE_TEXT_FIELD1", "性别", 6, "C", "DT", false, true));
        c.append(column("EMPLOYEE_DATE_FIELD1", "出生日期", 10, "C", "D", false, true));
        c.append(column("EMPLOYEE_TEXT_FIELD2", "身份证号", 20, "C", "T", false, true));
        c.append(column("EMPLOYEE_TEXT_FIELD3", "文化水平", 20, "C", "DT", false, true));
        c.append(column("EMPLOYEE_TEXT_FIELD4", "技术职称", 10, "C", "DT", false, true));
        c.append(column("EMPLOYEE_TEXT_FIELD5", "工作职务", 10, "C", "DT", false, true));
        c.append(column("EMPLOYEE_DATE_FIELD2", "任职日期", 10, "D", "D", false, true));
        c.append(column("EMPLOYEE_TEXT_FIELD6", "联系电话", 10, "C", "DT", false, true));
        c.append(column("EMPLOYEE_NUMBER_FIELD1", "养老保险", 10, "N", "T", false, true, QStringLiteral("@Sum")));
        c.append(column("EMPLOYEE_NUMBER_FIELD2", "医疗保险", 10, "N", "T", false, true, QStringLiteral("@Sum")));
        c.append(column("EMPLOYEE_TEXT_NOTE", "备注", 120, "C", "T", false, true));
        appendFixed(c, true);
        // Print fields: number, name, department and the spare columns.
        for (int i = 2; i < c.size(); ++i) {
            const TFieldsData &d = c[i];
            if (d.Shown && !d.FieldName.startsWith(QLatin1String("CREATE_")) && !d.FieldName.startsWith(QLatin1String("EDIT_")))
                out.PrintFields.append(printField(d.FieldName, d.FieldName == QLatin1String("COMPANY_DEPT_NAME")
                                                                   ? QStringLiteral("部门名称")
                                                                   : d.Caption));
        }
        return out;
    }

    // With definitions, the number column gets the "合计:" footer and the name column counts rows.
    // Every row becomes a print field in row order, and its sort offers follow "排列序号".
    AppendColumnSettings(c, rows, {{QStringLiteral("EMPLOYEE_ID"), QStringLiteral("合计:")},
                                   {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("@Count")}});
    appendFixed(c, false);
    for (const TFieldDefinition &r : rows)
        out.PrintFields.append(printField(r.FieldName, r.DisplayName));
    const TFieldSortOffers sort = BuildSortOffers(rows);
    out.SortCaptions << sort.Captions;
    out.SortFields << sort.FieldNames;
    UpdateFieldCaptions(rows);
    return out;
}

void DeleteEmployee(TQXQuery *query)
{
    // Each owned table is given its delete statement, the error message for that step, and a
    // select of the titled rows whose stored copies go after the commit. All three use the current
    // row's EMPLOYEE_RECORD_ID.
    const QString owner = QStringLiteral(" WHERE EMPLOYEE_RECORD_ID = ?");
    DeleteWithOwnedRows(
        query, QStringLiteral("EMPLOYEE_RECORD_ID"),
        {{QStringLiteral("DELETE FROM QX_EMPLOYEE_MASTER_FILE_TABLE") + owner, QStringLiteral("该员工的电子文档记录删除过程发生错误"),
          QStringLiteral("SELECT FILE_RECORD_ID, FILE_TITLE_NAME FROM QX_EMPLOYEE_MASTER_FILE_TABLE") + owner},
         {QStringLiteral("DELETE FROM QX_EMPLOYEE_MASTER_PICTURE_TABLE") + owner, QStringLiteral("该员工的图片记录删除过程发生错误"),
          QStringLiteral("SELECT PICTURE_RECORD_ID, PICTURE_TITLE_NAME FROM QX_EMPLOYEE_MASTER_PICTURE_TABLE") + owner}});
}
