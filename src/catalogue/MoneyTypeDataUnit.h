// Charge categories without widgets: the code scheme, the tree's statements and the rules that decide
// whether a category may get another child or be deleted. The category window, the chooser, the item
// windows and the statistics share them.
#pragma once

#include <memory>

#include <QString>

class TQXTreeView;
class TTreeNode;

/// The virtual root of the tree: never a stored code, only the PRIOR_ID of the top-level categories.
inline const QString MoneyTypeRootID = QStringLiteral("G001");
/// Characters a code gains per level, and the deepest level.
constexpr int MoneyTypeCodeStep = 3;
constexpr int MoneyTypeMaxLevel = 4;

/// Level of a code: 0 for the root (or an empty code), otherwise its length / 3.
int MoneyTypeLevel(const QString &code);

/// True when the parent's children already use the group 999, so the next code would not fit in its three
/// digits (gaps left by deletions are not reused).
bool MoneyTypeChildrenFull(const QString &parentId);
/// "<term>的下级<term>已满999个，不能再增加" for a full parent.
QString MoneyTypeChildrenFullText(const QString &term);

/// What still uses a category, in the order a delete is refused.
enum class TMoneyTypeUse { None, Items, BillLines, SettledLines };
/// Counts the category's rows in the item table, the open bill lines and the settlement lines. A table the
/// data directory does not have yet holds no rows.
TMoneyTypeUse MoneyTypeInUse(const QString &code);
/// The refusal of a delete for that use; '' for None. term is the category term, itemTerm the item term.
QString MoneyTypeInUseText(TMoneyTypeUse use, const QString &term, const QString &itemTerm);

/// The category tree of every window that shows one: database, root (code 'G001' named by rootName) with
/// an expand button, the windows' level-by-level statements and the collapse images. Call once, then
/// CreateRootNode (the category window at once, the chooser at its first show).
void SetupMoneyTypeTree(TQXTreeView *tree, const QString &rootName);
/// Sets the children and probe statements for a node about to be opened (the tree's expanding handler).
void SetMoneyTypeTreeSQL(TQXTreeView *tree, const TTreeNode *node);

struct TOutlineListReport;
/// The category print list from a category down (the whole tree from the root).
TOutlineListReport MoneyTypeOutlineList(const QString &code);
