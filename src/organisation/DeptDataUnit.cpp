// Departments without widgets.
#include "DeptDataUnit.h"

#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXSqlUnit.h"
#include "QXTreeViewUnit.h"

namespace {

// Head of the children statement; the tree adds the quoted parent code after it and ChildrenTail
// after that, so siblings come in ORDER_ID order. ProbeHead is the counting statement of the same
// parent.
const QString ChildrenHead =
    QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ");
const QString ChildrenTail = QStringLiteral(" ORDER BY ORDER_ID");
const QString ProbeHead = QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ");

} // namespace

// The level comes from the code length in 3-character groups, e.g. "001002" gives 2. Integer
// division drops any remainder. The root and an empty code give 0.
int DeptLevel(const QString &code)
{
    if (code.isEmpty() || code == DeptRootID)
        return 0;
    return static_cast<int>(code.size()) / DeptCodeStep;
}

QString DeptRootCaption()
{
    return CompanyName.isEmpty() ? QStringLiteral("单位名称") : CompanyName;
}

bool DeptChildrenFull(const QString &parentId)
{
    // This is the first character of the child's own group. Children of the root carry no prefix,
    // so it is 1. Under "001" it is 4, and the substring of "001005" from there is "005".
    const int at = parentId == DeptRootID ? 1 : static_cast<int>(parentId.size()) + 1;
    const QString largest = GetSqlText(QXDatabaseName,
                                       QStringLiteral("SELECT MAX(") + SqlSubstr(QStringLiteral("COMPANY_ID"), at, DeptCodeStep)
                                           + QStringLiteral(") FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ?"),
                                       {parentId});
    // The maximum group is compared as text with "999". When the parent has no children the result
    // is not "999", so the parent is not full.
    return largest == QStringLiteral("999");
}

bool DeptHasEmployees(const QString &code)
{
    return GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(COMPANY_ID) FROM QX_EMPLOYEE_TABLE WHERE COMPANY_ID = ?"),
                        {code})
           > 0;
}

void SetupDeptTree(TQXTreeView *tree, const QString &rootId, const QString &rootName)
{
    tree->HookEvents();
    tree->DataBaseName = QXDatabaseName;
    tree->RootID = rootId;
    tree->RootName = rootName;
    // The root always shows an expand button; its children come with the first opening.
    tree->SetNodeSQL(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
    tree->SetNodeSQL(0, QString(), QString(), QString(), QString(), 0);
    // Each opening first sets the statements for that node, so its children load with the parent's
    // code.
    tree->OnExpanding = [tree](TTreeNode *node, bool &) { SetDeptTreeSQL(tree, node); };
    // A collapsed node goes back to image 0.
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [tree](QTreeWidgetItem *item) {
        tree->SetNodeImage(TQXTreeView::AsNode(item), 0);
    });
}

void SetDeptTreeSQL(TQXTreeView *tree, const TTreeNode *node)
{
    // Both statements are cleared first, so a null node leaves none set.
    tree->SetNodeSQL(0, QString(), QString(), QString(), QString(), 0);
    tree->SetNodeSQL(1, QString(), QString(), QString(), QString(), 0);
    if (!node)
        return;
    // Codes go in through the tree's quoting (kind "C").
    tree->SetNodeSQL(0, ChildrenHead, ChildrenTail, QStringLiteral("C"), QString(), 0);
    tree->SetNodeSQL(1, ProbeHead, QString(), QStringLiteral("C"), QString(), 0);
}

QString DeptEmployeeCondition(const QString &deptId, int level, bool ownOnly)
{
    // With ownOnly the condition is an exact match on the quoted code. Otherwise
    // CompanyCodeCondition covers the department and everything under it at its level.
    if (ownOnly)
        return QStringLiteral(" COMPANY_ID = ") + SqlQuote(deptId) + QLatin1Char(' ');
    return CompanyCodeCondition(deptId, level, QString());
}
