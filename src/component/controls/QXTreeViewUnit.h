// The code tree: a parent-linked table of codes shown as a tree whose levels are read from the database
// only when a node is opened for the first time. A node that may have children carries one placeholder
// child "temp" until then, so that it shows an expand button.
#pragma once

#include "QXFileUnit.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <unordered_map>

/// The record a node of the tree carries: its code and its name (the shown text may differ).
struct TTreeData
{
    QString ID;
    QString Name;
};

/// A node of TQXTreeView. The placeholder child carries no record.
class TTreeNode : public QTreeWidgetItem
{
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 17;
    TTreeNode() : QTreeWidgetItem(NodeType) {}
    /// The node's record, nullptr for the placeholder.
    TTreeData *Data = nullptr;
    /// Depth: 0 for a top-level node.
    int Level() const;
    /// Image indexes into the tree's Images.
    int ImageIndex() const { return data(0, ImageRole).toInt(); }
    int SelectedIndex() const { return data(0, SelectedRole).toInt(); }
    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int SelectedRole = Qt::UserRole + 2;
};

/// One way of making a statement from a node's code (see TQXTreeView::SetNodeSQL).
struct TTreeSQLTemplate
{
    QString SQLHead;
    QString SQLTail;
    /// '': the code is not used; "C": the code as a quoted literal; anything else: the code written bare
    /// (for the probe, "A" in any case gives every new node the placeholder without asking).
    QString KeyKind;
    QString NameSuffix;
    int PadWidth = 0;
};

class TQXTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    /// The window's expanding handler: sets the templates for the level of the node about to be loaded.
    using TExpandingEvent = std::function<void(TTreeNode *Node, bool &AllowExpansion)>;
    using TChangeEvent = std::function<void(TTreeNode *Node)>;

    explicit TQXTreeView(QWidget *parent = nullptr);
    ~TQXTreeView() override;

    QString DataBaseName;
    /// True: the next selection change does not reach OnChange (the flag is then cleared).
    bool SetColor = false;
    int RIGHT_LEVEL = -1;
    QString RIGHT_SQL1;
    QString RIGHT_SQL2;
    QString RootID;
    QString RootName;
    /// Node images are the node's level instead of the folder (0), opened (1) and leaf (2) images.
    bool ImageByLevel = false;
    /// The window's image list (the style's closed folder, open folder and file at creation); a node shows
    /// Images[ImageIndex] when there is one.
    QList<QIcon> Images;
    TExpandingEvent OnExpanding;
    TChangeEvent OnChange;

    TColor SelectColor() const { return m_selectColor; }
    void setSelectColor(TColor color);

    /// Puts the tree's own expanding and change handling in front of the window's handlers.
    void HookEvents();
    /// Kind 0 sets the children template, kind 1 the probe template.
    void SetNodeSQL(int Kind, const QString &SQLHead, const QString &SQLTail, const QString &KeyKind,
                    const QString &NameSuffix, int PadWidth);
    const TTreeSQLTemplate &ChildrenTemplate() const { return m_children; }
    const TTreeSQLTemplate &ProbeTemplate() const { return m_probe; }
    /// Rebuilds the tree from RootID and RootName and opens the root one level.
    void CreateRootNode();
    TTreeNode *RootNode() const { return m_root; }
    /// Clears the tree, builds it again from RootID and RootName with an expand button on the root, and makes
    /// the root the selected node without telling OnChange; returns the root (nullptr when none could be built).
    TTreeNode *RebuildFromRoot();
    /// After a record of the tree was saved: a new one becomes a child of current (unless current was never
    /// opened: it comes with the others then); an edited one renames current when it is that record, else
    /// every node of its code.
    void ShowSavedRecord(TTreeNode *current, const QString &currentId, bool inserted, const QString &savedId,
                         const QString &savedName);
    /// Loads the children of a node not opened yet; nullptr adds the rows as top-level nodes.
    /// Database errors go to the caller; the children added before stay.
    void LoadChildren(TTreeNode *Node);
    /// Adds a node; nullptr when Parent was never opened (the node comes with the parent's children).
    TTreeNode *AddNode(TTreeNode *Parent, const QString &Name, const QString &ID);
    /// Deletes a node and its subtree; without Force a node with children is refused.
    bool DeleteNode(TTreeNode *Node, bool Force);
    QString GetNodeID(QTreeWidgetItem *Node) const;
    QString GetNodeName(QTreeWidgetItem *Node) const;
    /// Changes the record's name; the shown text stays.
    void SetNodeName(QTreeWidgetItem *Node, const QString &Name);
    /// Sets the shown text of every node whose record has this code.
    void SetNodeTextByID(const QString &ID, const QString &Text);
    bool ClearTree();
    /// Opens a node as the user does: the expanding handling runs first, database errors go to the caller.
    void ExpandNode(TTreeNode *Node);
    /// Sets a node's image and selected image (the windows' collapsing handlers set 0 back).
    void SetNodeImage(TTreeNode *Node, int Index);
    /// The placeholder child: no record, text "temp".
    static bool IsPlaceholder(const QTreeWidgetItem *Item);
    /// True while the node has exactly its placeholder child (never opened).
    static bool HasPlaceholderOnly(const QTreeWidgetItem *Item);
    /// The statement a template makes from a code (codes go in as literals: quoted, or bare only as numbers).
    static QString BuildStatement(const TTreeSQLTemplate &Template, const QString &Code, bool Probe);
    /// How many records the tree holds.
    int RecordCount() const { return static_cast<int>(m_records.size()); }

    static TTreeNode *AsNode(QTreeWidgetItem *Item);

private:
    void TreeExpanded(QTreeWidgetItem *Item);
    void TreeChange(QTreeWidgetItem *Current, QTreeWidgetItem *Previous);
    void runExpanding(TTreeNode *Node);
    void openNode(TTreeNode *Node);
    TTreeData *newRecord(const QString &ID, const QString &Name);
    void freeRecord(TTreeData *Record);
    void freeRecords();
    TTreeNode *addNodeCommon(TTreeNode *Parent, TTreeData *Record, const QString &Text);
    void addPlaceholder(TTreeNode *Node);
    int imageFor(TTreeNode *Node, int Index) const;
    void applyPalette();

    std::unordered_map<TTreeData *, std::unique_ptr<TTreeData>> m_records;
    TTreeSQLTemplate m_children;
    TTreeSQLTemplate m_probe;
    TTreeNode *m_root = nullptr;
    TColor m_selectColor = 0xC08000;
    bool m_hooked = false;
    int m_programmaticOpen = 0;
};
