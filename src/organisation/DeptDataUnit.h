// Departments without widgets: the code scheme, the department tree of every window that shows one, and the
// rules that decide whether a department may get another child or be deleted.
#pragma once

#include <QString>

class TQXTreeView;
class TTreeNode;

/// The organisation record: the root of the tree, never part of a department code.
inline const QString DeptRootID = QStringLiteral("G001");
/// PRIOR_ID of the organisation record.
inline const QString DeptRootPriorID = QStringLiteral("G002");
/// Characters a code gains per level, and the deepest level of departments.
constexpr int DeptCodeStep = 3;
constexpr int DeptMaxLevel = 4;

/// Level of a code: 0 for the organisation (or an empty code), otherwise its length / 3.
int DeptLevel(const QString &code);
/// The root's caption: the organisation name, "单位名称" while there is none.
QString DeptRootCaption();

/// True when the parent's children already use the group 999, so the next code would not fit its three digits.
bool DeptChildrenFull(const QString &parentId);
/// True when some employee names the department.
bool DeptHasEmployees(const QString &code);

/// The department tree of the department window, the employee list, the employee picker and the department
/// picker: database, root (rootId captioned rootName) with an expand button, the statements of each opening
/// and the collapse images. Call once, then CreateRootNode.
void SetupDeptTree(TQXTreeView *tree, const QString &rootId, const QString &rootName);
/// Sets the children and probe statements for a node about to be opened.
void SetDeptTreeSQL(TQXTreeView *tree, const TTreeNode *node);

/// The employee condition of a selected department: its own rows only (ownOnly), or the department and
/// everything below it at its level; '' for the root without ownOnly (every employee).
QString DeptEmployeeCondition(const QString &deptId, int level, bool ownOnly);
