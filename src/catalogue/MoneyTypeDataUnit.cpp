// Charge categories without widgets.
#include "MoneyTypeDataUnit.h"

#include "QXRowSourceUnit.h"

#include "PrevFormUnit.h"

#include "QXFun.h"
#include "QXTreeViewUnit.h"

namespace {

// The tree puts the quoted parent code (kind "C") between this head and ChildrenTail, so a node's
// children come back as id, name and order, sorted by ORDER_ID.
const QString ChildrenHead =
    QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME,ORDER_ID FROM QX_MONEY_TYPE_TABLE WHERE PRIOR_ID = ");
const QString ChildrenTail = QStringLiteral(" ORDER BY ORDER_ID");
// Counts a node's children; SetMoneyTypeTreeSQL sets it as the level-1 statement, which decides
// whether a node shows an expand button.
const QString ProbeHead = QStringLiteral("SELECT Count(MONEY_TYPE_ID) FROM QX_MONEY_TYPE_TABLE WHERE PRIOR_ID = ");

/// Rows of a table that carry the category; 0 when the table is not there.
double usesIn(const QString &table, const QString &code)
{
    // Checking first means a table the data directory lacks counts as 0 rather than making the
    // count query fail.
    if (!QXTableExists(table))
        return 0;
    // The table name comes from the fixed list of MoneyTypeInUse, never from data.
    return GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(MONEY_TYPE_ID) FROM %1 WHERE MONEY_TYPE_ID = ?").arg(table),
                        {code});
}

} // namespace

// The root is checked first because "G001" has four characters and would otherwise come out as
// level 1.
int MoneyTypeLevel(const QString &code)
{
    if (code.isEmpty() || code == MoneyTypeRootID)
        return 0;
    // Each level adds three characters, so "001" is level 1 and "001002003" is level 3; the
    // integer division drops any remainder.
    return static_cast<int>(code.size()) / MoneyTypeCodeStep;
}

bool MoneyTypeChildrenFull(const QString &parentId)
{
    // Same reading as the code counter: the group after the parent's code among the parent's children.
    const int at = parentId == MoneyTypeRootID ? 1 : static_cast<int>(parentId.size()) + 1;
    // The code group being read starts right after the parent's code. For the root, children's
    // codes start at position 1. For parent "001", at is 4, so SUBSTR(MONEY_TYPE_ID,4,3) reads
    // "005" from "001005". MAX then finds the largest group used so far.
    const QString largest = GetSqlText(
        QXDatabaseName,
        QStringLiteral("SELECT MAX(") + SqlSubstr(QStringLiteral("MONEY_TYPE_ID"), at, MoneyTypeCodeStep)
            + QStringLiteral(") FROM QX_MONEY_TYPE_TABLE WHERE PRIOR_ID = ?"),
        {parentId});
    // Groups are always three digits, so comparing them as text orders them like numbers, and
    // "999" is the last one possible.
    return largest == QStringLiteral("999");
}

QString MoneyTypeChildrenFullText(const QString &term)
{
    // With term "类别", this gives "类别的下级类别已满999个，不能再增加".
    return term + QStringLiteral("的下级") + term + QStringLiteral("已满999个，不能再增加");
}

TMoneyTypeUse MoneyTypeInUse(const QString &code)
{
    // Only the first table that holds rows is reported, and the tables after it are not queried. A
    // category with both items and bill lines is reported as Items.
    if (usesIn(QStringLiteral("QX_MONEY_ITEM_TABLE"), code) > 0)
        return TMoneyTypeUse::Items;
    if (usesIn(QStringLiteral("QX_SELL_DETAIL_TABLE"), code) > 0)
        return TMoneyTypeUse::BillLines;
    if (usesIn(QStringLiteral("QX_SELL_SUM_DETAIL_TABLE"), code) > 0)
        return TMoneyTypeUse::SettledLines;
    return TMoneyTypeUse::None;
}

QString MoneyTypeInUseText(TMoneyTypeUse use, const QString &term, const QString &itemTerm)
{
    // The three refusals share this ending and differ only in what still uses the category.
    const QString tail = QStringLiteral("，该") + term + QStringLiteral("不能删除");
    switch (use) {
    case TMoneyTypeUse::Items:
        return QStringLiteral("有该") + term + QStringLiteral("下的") + itemTerm + tail;
    case TMoneyTypeUse::BillLines:
        return QStringLiteral("有该") + term + QStringLiteral("下的收费记录") + tail;
    case TMoneyTypeUse::SettledLines:
        return QStringLiteral("有该") + term + QStringLiteral("下的收费日结记录") + tail;
    case TMoneyTypeUse::None:
        break;
    }
    // None, and any value not listed, gives an empty text.
    return QString();
}

void SetupMoneyTypeTree(TQXTreeView *tree, const QString &rootName)
{
    tree->HookEvents();
    tree->DataBaseName = QXDatabaseName;
    tree->RootID = MoneyTypeRootID;
    tree->RootName = rootName;
    // The root always shows an expand button; its children come with the first opening.
    tree->SetNodeSQL(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
    // The level-0 slot stays empty here; OnExpanding fills in the real statements for each node
    // before it opens.
    tree->SetNodeSQL(0, QString(), QString(), QString(), QString(), 0);
    // Every expansion resets the statements for that node, so the probe stops at the deepest
    // level.
    tree->OnExpanding = [tree](TTreeNode *node, bool &) { SetMoneyTypeTreeSQL(tree, node); };
    // When a node collapses, its image goes back to 0.
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [tree](QTreeWidgetItem *item) {
        tree->SetNodeImage(TQXTreeView::AsNode(item), 0);
    });
}

void SetMoneyTypeTreeSQL(TQXTreeView *tree, const TTreeNode *node)
{
    // Both slots are cleared first, so a null node leaves no statement from an earlier expansion
    // in place.
    tree->SetNodeSQL(0, QString(), QString(), QString(), QString(), 0);
    tree->SetNodeSQL(1, QString(), QString(), QString(), QString(), 0);
    if (!node)
        return;
    // Codes go in through the tree's quoting (kind "C"); the children of a level-4 node get no probe, so they
    // show no expand button.
    tree->SetNodeSQL(0, ChildrenHead, ChildrenTail, QStringLiteral("C"), QString(), 0);
    // Node levels below MoneyTypeMaxLevel get a probe. For a level-4 node, only the children
    // statement is set.
    if (node->Level() < MoneyTypeMaxLevel)
        tree->SetNodeSQL(1, ProbeHead, QString(), QStringLiteral("C"), QString(), 0);
}

TOutlineListReport MoneyTypeOutlineList(const QString &code)
{
    TOutlineListReport report;
    report.Title = MoneyTypeTitle + QStringLiteral("资料");
    report.Subtitle = CompanyName;
    report.Fields = {{QStringLiteral("MONEY_TYPE_NAME"), MoneyTypeTitle}, {QStringLiteral("NOTE"), QStringLiteral("备注")}};
    report.Columns = {{QStringLiteral("MONEY_TYPE_NAME"), QStringLiteral("名称"), 30},
                      {QStringLiteral("NOTE"), QStringLiteral("备注"), 30}};
    report.ExcelFields = {{QStringLiteral("MONEY_TYPE_NAME"), QString(), MoneyTypeTitle},
                          {QStringLiteral("NOTE"), QString(), QStringLiteral("备注")}};
    // Each call fetches one parent's direct children. MONEY_TYPE_ID breaks ties between equal
    // ORDER_IDs, so the print order is fixed.
    report.Children = [](const QString &parentId) {
        QVector<TOutlineNode> nodes;
        QSqlQuery q = OpenSql(QXDatabaseName,
                              QStringLiteral("SELECT MONEY_TYPE_ID, MONEY_TYPE_NAME, NOTE FROM QX_MONEY_TYPE_TABLE "
                                             "WHERE PRIOR_ID = ? ORDER BY ORDER_ID, MONEY_TYPE_ID"),
                              {parentId});
        while (q.next())
            nodes.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        return nodes;
    };
    report.NodeId = code;
    // The root has no row of its own, so Own stays as built and only the children are listed.
    if (code != MoneyTypeRootID) {
        // If no row is found, value() on the empty list gives empty strings, so Own has the code
        // with a blank name and note.
        const QVariantList own = GetSqlRow(QXDatabaseName,
                                           QStringLiteral("SELECT MONEY_TYPE_NAME, NOTE FROM QX_MONEY_TYPE_TABLE WHERE MONEY_TYPE_ID = ?"),
                                           {code})
                                     .toList();
        report.Own = TOutlineNode{code, own.value(0).toString(), own.value(1).toString()};
    }
    return report;
}
