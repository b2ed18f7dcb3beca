// Item columns, statement and editor grid shared by the charge-item windows.
#include "MoneyItemFieldUnit.h"

#include "ExceptUnit.h"
#include "QXGuardUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFunData.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXPickListUnit.h"
#include "FindFormDialogUnit.h"
#include "QXTreeViewUnit.h"
#include "QX3DLABELUnit.h"
#include "MoneyTypeDataUnit.h"
#include "QXQueryUnit.h"
#include "QXSqlUnit.h"

#include <QLabel>

#include <exception>

namespace {

// The field names that ArrangeMoneyItemFields, BuildMoneyItemColumns and CreateMoneyItemEditors
// compare against. The category name is pinned to index 0, and the cost price is tied to wherever
// the sell price stands.
const QString TypeName = QStringLiteral("MONEY_TYPE_NAME");
const QString CostPrice = QStringLiteral("MONEY_ITEM_COST_PRICE");
const QString SellPrice = QStringLiteral("MONEY_ITEM_SELL_PRICE");

// One declared field of the item query, passed as is to AddField. Float and date fields carry size
// 0.
struct TDesignField
{
    const char *name;
    TQXFieldType type;
    int size;
};

// The design order of the item query's fields.
const TDesignField DesignFields[] = {
    {"MONEY_TYPE_NAME", TQXFieldType::ftString, 20},
    {"MONEY_ITEM_ID", TQXFieldType::ftString, 50},
    {"MONEY_ITEM_NAME", TQXFieldType::ftString, 50},
    {"MONEY_ITEM_UNIT", TQXFieldType::ftString, 10},
    {"MONEY_ITEM_COST_PRICE", TQXFieldType::ftFloat, 0},
    {"MONEY_ITEM_SELL_PRICE", TQXFieldType::ftFloat, 0},
    {"MONEY_ITEM_DATE_FIELD1", TQXFieldType::ftDate, 0},
    {"MONEY_ITEM_DATE_FIELD2", TQXFieldType::ftDate, 0},
    {"MONEY_ITEM_TEXT_FIELD1", TQXFieldType::ftString, 50},
    {"MONEY_ITEM_TEXT_FIELD2", TQXFieldType::ftString, 50},
    {"MONEY_ITEM_TEXT_FIELD3", TQXFieldType::ftString, 50},
    {"MONEY_ITEM_TEXT_FIELD4", TQXFieldType::ftString, 50},
    {"MONEY_ITEM_TEXT_FIELD5", TQXFieldType::ftString, 160},
    {"MONEY_ITEM_TEXT_FIELD6", TQXFieldType::ftString, 160},
    {"MONEY_ITEM_TEXT_NOTE", TQXFieldType::ftString, 160},
    {"MONEY_ITEM_NUMBER_FIELD1", TQXFieldType::ftFloat, 0},
    {"MONEY_ITEM_NUMBER_FIELD2", TQXFieldType::ftFloat, 0},
    {"EDIT_NAME", TQXFieldType::ftString, 20},
    {"EDIT_DATE", TQXFieldType::ftDate, 0},
    {"CREATE_NAME", TQXFieldType::ftString, 20},
    {"CREATE_DATE", TQXFieldType::ftDate, 0},
    {"MONEY_TYPE_ID", TQXFieldType::ftString, 16},
    {"MONEY_ITEM_RECORD_ID", TQXFieldType::ftString, 16},
};

// Turns literals into one definition row for MoneyItemDefaultDefinitions. The last argument
// becomes FieldOrder and is stored unchanged.
TFieldDefinition definition(const char *name, const QString &caption, const char *type, const char *find, int width,
                            int displayWidth, int order)
{
    TFieldDefinition d;
    d.FieldName = QLatin1String(name);
    d.DisplayName = caption;
    d.FieldType = QLatin1String(type);
    d.FindType = QLatin1String(find);
    d.FieldWidth = width;
    d.DisplayWidth = displayWidth;
    d.FieldOrder = order;
    return d;
}

// One grid column. An omitted footer stays an empty string, so the column gets no footer text.
TFieldsData column(const QString &name, const QString &caption, int width, const QString &kind, const QString &find,
                   bool required, bool shown, const QString &footer = QString())
{
    TFieldsData c;
    c.FieldName = name;
    c.Caption = caption;
    c.DisplayWidth = width;
    c.DataKind = kind;
    c.FindKind = find;
    c.Required = required;
    c.Shown = shown;
    c.FooterKind = footer;
    return c;
}

// Appends the four audit columns with width 0, shown and not required. Both branches of
// BuildMoneyItemColumns end with them; the fallback branch then adds its two hidden id columns
// after them.
void appendAudit(TFieldsDataArray &columns)
{
    columns.append(column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), 0, QStringLiteral("C"), QStringLiteral("T"), false, true));
    columns.append(column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), 0, QStringLiteral("D"), QStringLiteral("D"), false, true));
    columns.append(column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), 0, QStringLiteral("C"), QStringLiteral("T"), false, true));
    columns.append(column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), 0, QStringLiteral("D"), QStringLiteral("D"), false, true));
}

} // namespace

TFieldDefinitionList MoneyItemDefaultDefinitions()
{
    return {
        definition("MONEY_ITEM_ID", QStringLiteral("收费项目"), "String", "T", 50, 20, 1),
        definition("MONEY_ITEM_UNIT", QStringLiteral("单位"), "String", "DT", 10, 10, 3),
        definition("MONEY_ITEM_SELL_PRICE", QStringLiteral("价格"), "Float", "T", 0, 10, 4),
        definition("MONEY_ITEM_TEXT_NOTE", QStringLiteral("备注"), "String", "T", 160, 80, 21),
    };
}

// EQXAbort is rethrown so a silent abort still unwinds the caller. Any other std::exception is
// only reported, and Load still runs. Exceptions not derived from std::exception pass through
// uncaught.
TFieldDefinitionList LoadMoneyItemDefinitions()
{
    const TFieldDefinitionRepository repository(TFieldFamily::MoneyItem);
    try {
        repository.SeedDefaults(MoneyItemDefaultDefinitions());
    } catch (const EQXAbort &) {
        throw;
    } catch (const std::exception &e) {
        // The windows still open, with the fallback columns; the next opening seeds again.
        HandleAppException(e);
    }
    return repository.Load();
}

// ClearFields runs first, so the declared set is exactly DesignFields. This declaration order is
// the order that ArrangeMoneyItemFields falls back to for fields no row names.
void DeclareMoneyItemFields(TQXQuery *query)
{
    query->ClearFields();
    for (const TDesignField &f : DesignFields)
        query->AddField(QLatin1String(f.name), f.type, f.size);
}

// Fills positions from 1 upward, because index 0 is held by the category name. place moves a field
// only when its index is still at or beyond the next free position, so a field placed earlier is
// not moved again. This covers a name repeated in the rows and the final pass over DesignFields.
// Unknown names use up no position. For example, the default rows give ID 1, UNIT 2, COST_PRICE 3,
// SELL_PRICE 4, TEXT_NOTE 5, then MONEY_ITEM_NAME and the rest in design order.
void ArrangeMoneyItemFields(TQXQuery *query, const TFieldDefinitionList &rows)
{
    int position = 1;
    auto place = [&](const QString &name) {
        if (TQXField *f = query->FindField(name)) {
            if (f->Index() >= position) {
                f->SetIndex(position);
                ++position;
            }
        }
    };
    // Set before the loop, and rows naming it are skipped, so the category name never leaves index
    // 0.
    if (TQXField *f = query->FindField(TypeName))
        f->SetIndex(0);
    for (const TFieldDefinition &r : rows) {
        if (r.FieldName == TypeName)
            continue;
        // The cost price is placed before the sell price whatever the user's rights. Whether it
        // gets a grid column is decided only in BuildMoneyItemColumns.
        if (r.FieldName == SellPrice)
            place(CostPrice);
        place(r.FieldName);
    }
    // The others follow in their design order.
    for (const TDesignField &d : DesignFields)
        place(QLatin1String(d.name));
}

// The fallback branch leaves out.Sort empty. OpenMoneyItems called with minSortKeys 1 then never
// asks the sort question and uses the default order.
TMoneyItemColumns BuildMoneyItemColumns(const TFieldDefinitionList &rows, bool costRight)
{
    TMoneyItemColumns out;
    TFieldsDataArray &c = out.Columns;
    if (rows.isEmpty()) {
        FieldCaptions.insert(QStringLiteral("MONEY_ITEM_ID"), QStringLiteral("费用编号"));
        FieldCaptions.insert(QStringLiteral("MONEY_ITEM_NAME"), QStringLiteral("费用名称"));
        FieldCaptions.insert(QStringLiteral("MONEY_ITEM_TEXT_NOTE"), QStringLiteral("备注"));
        // The fallback makes the category and id columns required, gives the id an @Count footer,
        // and adds hidden record-id and type-id columns that the row-driven branch does not add.
        c.append(column(TypeName, MoneyTypeTitle, 6, QStringLiteral("C"), QString(), true, true, QStringLiteral("合计:")));
        c.append(column(QStringLiteral("MONEY_ITEM_ID"), FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID")), 6, QStringLiteral("C"),
                        QStringLiteral("T"), true, true, QStringLiteral("@Count")));
        c.append(column(SellPrice, QStringLiteral("价格"), 20, QStringLiteral("N"), QStringLiteral("T"), false, true));
        c.append(column(QStringLiteral("MONEY_ITEM_TEXT_NOTE"), FieldCaptions.value(QStringLiteral("MONEY_ITEM_TEXT_NOTE")), 120,
                        QStringLiteral("C"), QStringLiteral("T"), false, true));
        appendAudit(c);
        c.append(column(QStringLiteral("MONEY_ITEM_RECORD_ID"), QStringLiteral("纪录编号"), 0, QStringLiteral("C"), QString(), true, false));
        c.append(column(QStringLiteral("MONEY_TYPE_ID"), QStringLiteral("MONEY_TYPE_ID"), 0, QStringLiteral("C"), QString(), true, false));
        return out;
    }

    // In the row-driven branch the category column is not required and its footer is "合计" without
    // the colon used by the fallback.
    c.append(column(TypeName, MoneyTypeTitle, 8, QStringLiteral("C"), QString(), false, true, QStringLiteral("合计")));
    UpdateFieldCaptions(rows);
    out.Sort = BuildSortOffers(rows);
    for (const TFieldDefinition &r : rows) {
        const QString kind = FieldTypeLetter(r.FieldType);
        // The unit is never offered as a find field, whatever FindType its row carries.
        const QString find = r.FieldName == QLatin1String("MONEY_ITEM_UNIT") ? QString() : r.FindType;
        QString footer;
        // A row whose type letter is "N" gets an @Sum footer. Otherwise only MONEY_ITEM_ID gets
        // @Count, so a numeric id would sum rather than count.
        if (kind == QLatin1String("N"))
            footer = QStringLiteral("@Sum");
        else if (r.FieldName == QLatin1String("MONEY_ITEM_ID"))
            footer = QStringLiteral("@Count");
        // With costRight false the cost price gets no column at all. With it, the cost column
        // takes over the sell price's width, type, find kind and footer. For example, a sell price
        // of width 10 with @Sum yields a cost column of width 10 with @Sum, followed by a sell
        // column of width 10 with no footer.
        if (r.FieldName == SellPrice && costRight) {
            // The cost price takes the sell price's place and footer; the sell price follows without one.
            c.append(column(CostPrice, QStringLiteral("成本价格"), r.DisplayWidth, kind, find, false, true, footer));
            c.append(column(SellPrice, r.DisplayName, r.DisplayWidth, kind, find, false, true));
            continue;
        }
        c.append(column(r.FieldName, r.DisplayName, r.DisplayWidth, kind, find, false, true, footer));
    }
    appendAudit(c);
    return out;
}

// The code is bound as a parameter, so it is matched literally in an equality test.
TMoneyItemCondition MoneyItemCodeCondition(const QString &code)
{
    return {QStringLiteral("MONEY_ITEM_ID = ?"), {code}};
}

// The escaped text is wrapped in '%' on both sides, so it matches anywhere in the name. For
// example, "a%b" finds names containing exactly "a%b".
TMoneyItemCondition MoneyItemNameCondition(const QString &text)
{
    return {SqlLikeParam(QStringLiteral("MONEY_ITEM_NAME")),
            {QStringLiteral("%") + SqlLikeEscape(text) + QStringLiteral("%")}};
}

// Fragments are joined with no separator, so each must carry its own connective and spacing. The
// condition has no bound values.
TMoneyItemCondition MoneyItemFindCondition(const QStringList &fragments)
{
    if (fragments.isEmpty())
        return {};
    return {QStringLiteral("(") + fragments.join(QString()) + QStringLiteral(")"), {}};
}

// The category name comes from a correlated sub-select, so an item whose MONEY_TYPE_ID matches no
// category still appears, with a null name. A type condition of only whitespace counts as none.
// Only the filter's values are bound, so the type condition must be literal SQL. orderClause is
// appended unchanged and must start with a space, as MoneyItemDefaultOrder does.
TMoneyItemCondition MoneyItemStatement(const TMoneyItemCondition &filter, const QString &typeCondition,
                                       const QString &orderClause)
{
    TMoneyItemCondition s;
    s.Sql = QStringLiteral("SELECT QX_MONEY_ITEM_TABLE.*, (SELECT QX_MONEY_TYPE_TABLE.MONEY_TYPE_NAME FROM QX_MONEY_TYPE_TABLE "
                           "WHERE QX_MONEY_TYPE_TABLE.MONEY_TYPE_ID = QX_MONEY_ITEM_TABLE.MONEY_TYPE_ID) AS MONEY_TYPE_NAME "
                           "FROM QX_MONEY_ITEM_TABLE ");
    const QString type = typeCondition.trimmed();
    if (!filter.isEmpty() && !type.isEmpty())
        s.Sql += QStringLiteral("WHERE ") + filter.Sql + QStringLiteral(" AND ") + type;
    else if (!filter.isEmpty())
        s.Sql += QStringLiteral("WHERE ") + filter.Sql;
    else if (!type.isEmpty())
        s.Sql += QStringLiteral("WHERE ") + type;
    s.Params = filter.Params;
    s.Sql += orderClause;
    return s;
}

// A grid of 4 columns by 6 rows, 20 px apart. The edit window's columns start at 63, 264, 465 and
// 666, with rows at tops 10 to 110. The picker's columns start at 59, 244, 429 and 614, with rows
// at tops 4 to 104. Each label's right edge is 2 px left of its column.
TSlotLayoutDescriptor MoneyItemSlotDescriptor(bool picker)
{
    TSlotLayoutDescriptor d;
    const int left = picker ? 59 : 63;
    const int pitch = picker ? 185 : 201;
    const int top = picker ? 4 : 10;
    d.EditorWidth = picker ? 130 : 135;
    d.NoteWidth = picker ? 685 : 738;
    for (int c = 0; c < 4; ++c) {
        d.ColumnLefts << left + c * pitch;
        d.LabelRights << left + c * pitch - 2;
    }
    for (int r = 0; r < 6; ++r)
        d.RowTops << top + r * 20;
    d.FirstSlot = 2;
    d.LastSlot = 21;
    // The id sits in the first cell. The note's rectangle lies on the sixth row (top + 100) and
    // spans NoteWidth, 738 or 685 px.
    d.FixedFields = {
        {QStringLiteral("MONEY_ITEM_ID"), QStringLiteral("QXDBEdit_MONEY_ITEM_ID"), 1, 0, QRect(left, top, d.EditorWidth, 20), false},
        {QStringLiteral("MONEY_ITEM_TEXT_NOTE"), QStringLiteral("QXDBEdit_MONEY_ITEM_TEXT_NOTE"), 21, 21,
         QRect(left, top + 100, d.NoteWidth, 20), true},
    };
    for (int i = 1; i <= 2; ++i) {
        const QString f = QStringLiteral("MONEY_ITEM_DATE_FIELD") + QString::number(i);
        d.Editors << TSlotEditor{f, QStringLiteral("QXDBComboEdit") + f, TSlotEditorKind::Date};
    }
    for (int i = 1; i <= 6; ++i) {
        const QString f = QStringLiteral("MONEY_ITEM_TEXT_FIELD") + QString::number(i);
        // Each text field gets both a pick-list editor and a typed editor over the same field
        // name.
        d.Editors << TSlotEditor{f, QStringLiteral("QXDBComboEdit_") + f, TSlotEditorKind::PickList}
                  << TSlotEditor{f, QStringLiteral("QXDBEdit_") + f, TSlotEditorKind::Typed};
    }
    d.Editors << TSlotEditor{QStringLiteral("MONEY_ITEM_UNIT"), QStringLiteral("QXDBComboEdit_MONEY_ITEM_UNIT"), TSlotEditorKind::PickList}
              << TSlotEditor{QStringLiteral("MONEY_ITEM_NAME"), QStringLiteral("QXDBEdit_MONEY_ITEM_NAME"), TSlotEditorKind::Typed};
    for (int i = 1; i <= 2; ++i) {
        const QString f = QStringLiteral("MONEY_ITEM_NUMBER_FIELD") + QString::number(i);
        d.Editors << TSlotEditor{f, QStringLiteral("QXDBEdit_") + f, TSlotEditorKind::Number};
    }
    d.Editors << TSlotEditor{SellPrice, QStringLiteral("QXDBComboEdit_MONEY_ITEM_SELL_PRICE"), TSlotEditorKind::Number};
    return d;
}

// The id widens over slots 2, 3 and 4 while they are empty, and stops at the first filled slot. In
// the edit window, slots 2 and 3 empty with slot 4 filled give 135 + 2 × 201 = 537.
int MoneyItemIdWidth(const TSlotLayout &layout, const TSlotLayoutDescriptor &d)
{
    const int pitch = d.ColumnLefts.value(1) - d.ColumnLefts.value(0);
    // Label 2 holds no caption of its own: an empty or unmarked slot 2 counts as empty.
    auto empty = [&](int slot) {
        // A slot missing from Labels yields an empty text and so counts as empty.
        const QString text = layout.Labels.value(slot).Text;
        return text.isEmpty() || text == d.EmptyCaption;
    };
    int width = d.EditorWidth;
    for (int k = 1; k <= 3 && empty(k + 1); ++k)
        width = d.EditorWidth + k * pitch;
    return width;
}

// Label1 gets a fixed caption and the others start with EmptyCaption. Every editor is parked at
// HiddenTop in the first column, without focus, until the layout moves it.
void CreateMoneyItemEditors(QWidget *panel, TQXDataSource *dataSource, const TSlotLayoutDescriptor &d)
{
    for (int i = 1; i <= 21; ++i) {
        auto *l = new QLabel(i == 1 ? QStringLiteral("产品名称") : d.EmptyCaption, panel);
        l->setObjectName(QStringLiteral("Label") + QString::number(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    auto place = [&](QWidget *w, const QString &name) {
        w->setObjectName(name);
        w->setGeometry(d.ColumnLefts.value(0), d.HiddenTop, d.EditorWidth, d.EditorHeight);
        w->setFocusPolicy(Qt::NoFocus);
    };
    auto plain = [&](const QString &name, const QString &field) {
        auto *e = new TQXDBEdit(panel);
        place(e, name);
        e->setDataSource(dataSource);
        e->setDataField(field);
        return e;
    };
    for (const TSlotFixedField &f : d.FixedFields)
        plain(f.EditorName, f.FieldName);
    for (const TSlotEditor &e : d.Editors) {
        // The sell price is recognised by field name before its kind is looked at. So although its
        // kind is Number, it gets a float button edit of 10 characters rather than the
        // 12-character plain edit used for other numbers.
        const bool price = e.FieldName == SellPrice;
        if (e.Kind == TSlotEditorKind::Date || e.Kind == TSlotEditorKind::PickList || price) {
            auto *c = new TQXDBComboEdit(panel);
            place(c, e.EditorName);
            c->setDataSource(dataSource);
            c->setDataField(e.FieldName);
            if (e.Kind == TSlotEditorKind::Date)
                c->setEditType(TEditTypes::etDate);
            if (price) {
                c->setEditType(TEditTypes::etFloat);
                c->setMaxLength(10);
            }
        } else {
            TQXDBEdit *edit = plain(e.EditorName, e.FieldName);
            if (e.Kind == TSlotEditorKind::Number) {
                edit->setEditType(TEditTypes::etFloat);
                edit->setMaxLength(12);
            }
        }
    }
}

// The id is resized after ApplySlotLayout has placed the widgets, so the widened width is the last
// geometry applied to it.
TSlotLayout LayoutMoneyItemEditors(QWidget *panel, const TSlotLayoutDescriptor &d, const TFieldDefinitionList &rows)
{
    const TSlotLayout layout = ComputeSlotLayout(d, SlotRowsFromDefinitions(rows));
    ApplySlotLayout(layout, panel, d.ColumnLefts.value(0) - 3);
    if (QWidget *id = panel->findChild<QWidget *>(QStringLiteral("QXDBEdit_MONEY_ITEM_ID")))
        id->resize(MoneyItemIdWidth(layout, d), id->height());
    // Label 2 has no caption of its own while slot 2 is empty; the widened id lies over it.
    if (auto *label2 = panel->findChild<QLabel *>(QStringLiteral("Label2"))) {
        // Uses the same empty test as MoneyItemIdWidth, so Label2 is hidden exactly when the
        // widened id covers it. The two tests must change together.
        const QString text = layout.Labels.value(2).Text;
        label2->setVisible(!text.isEmpty() && text != d.EmptyCaption);
    }
    return layout;
}

// The table is indexed by field number minus one. Any other field name leaves value and id
// untouched.
void PickMoneyItemFindValue(QString &value, QString &id, const QString &fieldName)
{
    using TPick = void (*)(QString &, QString &, const QString &);
    static const TPick picks[] = {PickMoneyItemTextField1, PickMoneyItemTextField2, PickMoneyItemTextField3,
                                  PickMoneyItemTextField4, PickMoneyItemTextField5, PickMoneyItemTextField6};
    for (int i = 1; i <= 6; ++i) {
        const QString field = QStringLiteral("MONEY_ITEM_TEXT_FIELD") + QString::number(i);
        if (fieldName == field) {
            picks[i - 1](value, id, FieldCaptions.value(field));
            return;
        }
    }
}

// The steps run in this order because ArrangeMoneyItemFields needs a closed query and the rows
// that were just loaded. The same column array then goes to the query, the grid and the find
// dialog, so all three stay consistent.
TMoneyItemSetup SetupMoneyItemColumns(TQXQuery *query, TQXNDBGrid *grid, TFindFormDialog *findDialog, bool costRight)
{
    TMoneyItemSetup setup;
    setup.Rows = LoadMoneyItemDefinitions();
    query->CloseQuery();
    ArrangeMoneyItemFields(query, setup.Rows);
    setup.Columns = BuildMoneyItemColumns(setup.Rows, costRight);
    query->SetFieldsData(setup.Columns.Columns);
    grid->SetFieldsData(setup.Columns.Columns);
    grid->ColumnsApplied = false;
    findDialog->SetFields(setup.Columns.Columns);
    return setup;
}

// With no current tree node the category condition is built for level 0. orderClause is written
// back to the caller, so once chosen it is reused by later reopens until the caller clears it.
QString OpenMoneyItems(TQXQuery *query, const TQXTreeView *tree, const QString &typeId, const TMoneyItemCondition &filter,
                       QString &orderClause, const TFieldSortOffers &sort, int minSortKeys)
{
    const TTreeNode *node = TQXTreeView::AsNode(tree->currentItem());
    const QString typeCondition = MoneyTypeCodeCondition(typeId, node ? node->Level() : 0, QString());
    // With a non-empty order clause no question is asked. An empty result, whether cancelled or
    // not asked, falls back to the default order.
    if (orderClause.isEmpty() && sort.Captions.size() >= minSortKeys)
        orderClause = SelectSortOrder(sort.Captions, sort.FieldNames, QString(), QStringLiteral("排序方式选择"));
    if (orderClause.isEmpty())
        orderClause = MoneyItemDefaultOrder;
    const TMoneyItemCondition statement = MoneyItemStatement(filter, typeCondition, orderClause);
    query->CloseQuery();
    query->SetSQL(statement.Sql);
    query->SetParams(statement.Params);
    query->OpenQuery();
    return typeCondition;
}

bool TakeMoneyTypeNode(const TQXTreeView *tree, TTreeNode *node, QString &typeId, QString &typeName)
{
    // A node without Data is treated like no node: the root code and the category term are
    // returned.
    if (!node || !node->Data) {
        typeId = MoneyTypeRootID;
        typeName = MoneyTypeTitle;
        return false;
    }
    typeId = tree->GetNodeID(node);
    typeName = tree->GetNodeName(node);
    return true;
}

// Replaces the caption with the condition text and re-centres it over the given width.
void ShowMoneyItemFindTitle(TQX3DLabel *label, const QString &conditionText, int width)
{
    label->setCaption(QStringLiteral("查找条件：") + conditionText);
    label->resize(width, label->height());
    label->setAlignment(Qt::AlignCenter);
}
