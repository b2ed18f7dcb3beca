// The code tree.
#include "QXTreeViewUnit.h"

#include "QXFun.h"

#include <QPalette>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTreeWidgetItemIterator>

namespace {

// A placeholder needs this text and a null record, so a real node with this name stays real.
const QString PlaceholderText = QStringLiteral("temp");

/// A code as an SQL literal: bare only when it is a plain number, quoted otherwise, so a code from
/// the data can never change the statement around it.
QString codeLiteral(const QString &code)
{
    // "12" and "-3.5" go in bare; "1e5", "" and anything with spaces or letters are quoted.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(code).hasMatch() ? code : SqlQuote(code);
}

// Holds the counter up for its lifetime so TreeExpanded can tell openNode's expanding from the
// user's.
class TOpenScope
{
public:
    explicit TOpenScope(int &counter) : m_counter(counter) { ++m_counter; }
    ~TOpenScope() { --m_counter; }

private:
    int &m_counter;
};

} // namespace

// A top-level item has no parent, so 0.
int TTreeNode::Level() const
{
    int level = 0;
    for (const QTreeWidgetItem *p = parent(); p; p = p->parent())
        ++level;
    return level;
}

TQXTreeView::TQXTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("QXTreeView"));
    setHeaderHidden(true);
    setColumnCount(1);
    applyPalette();
    // No image files ship: the style's folder, opened folder and file icons stand for the three node images
    // (and for the first levels when images follow the level).
    Images = {style()->standardIcon(QStyle::SP_DirClosedIcon), style()->standardIcon(QStyle::SP_DirOpenIcon),
              style()->standardIcon(QStyle::SP_FileIcon)};
}

TQXTreeView::~TQXTreeView()
{
    // The base destructor would report item changes to handlers that are gone by then.
    disconnect(this, nullptr, this, nullptr);
    // freeRecords nulls every node's Data before the items go.
    freeRecords();
    clear();
    m_root = nullptr;
}

void TQXTreeView::setSelectColor(TColor color)
{
    m_selectColor = color;
    applyPalette();
}

void TQXTreeView::applyPalette()
{
    // The selected item is drawn in SelectColor with white text, focused or not.
    QPalette p = palette();
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, QColorFromTColor(m_selectColor));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    setPalette(p);
}

void TQXTreeView::HookEvents()
{
    // Connecting twice would run each handler twice per signal.
    if (m_hooked)
        return;
    m_hooked = true;
    connect(this, &QTreeWidget::itemExpanded, this, &TQXTreeView::TreeExpanded);
    connect(this, &QTreeWidget::currentItemChanged, this, &TQXTreeView::TreeChange);
}

void TQXTreeView::SetNodeSQL(int Kind, const QString &SQLHead, const QString &SQLTail, const QString &KeyKind,
                             const QString &NameSuffix, int PadWidth)
{
    // Any kind other than 0 or 1 changes nothing.
    TTreeSQLTemplate &t = Kind == 0 ? m_children : m_probe;
    if (Kind != 0 && Kind != 1)
        return;
    t.SQLHead = SQLHead;
    t.SQLTail = SQLTail;
    t.KeyKind = KeyKind;
    t.NameSuffix = NameSuffix;
    t.PadWidth = PadWidth;
}

QString TQXTreeView::BuildStatement(const TTreeSQLTemplate &Template, const QString &Code, bool Probe)
{
    if (Template.KeyKind.isEmpty())
        return Probe ? Template.SQLHead : Template.SQLHead + QLatin1Char(' ') + Template.SQLTail;
    // "C" always quotes, other kinds use codeLiteral: head "... P=", code "7", kind "N" give "...
    // P=7 " and the tail.
    const QString literal = Template.KeyKind == QLatin1String("C") ? SqlQuote(Code) : codeLiteral(Code);
    return Template.SQLHead + literal + QLatin1Char(' ') + Template.SQLTail;
}

TTreeNode *TQXTreeView::AsNode(QTreeWidgetItem *Item)
{
    // Items of other types give nullptr rather than a bad cast.
    return Item && Item->type() == TTreeNode::NodeType ? static_cast<TTreeNode *>(Item) : nullptr;
}

bool TQXTreeView::IsPlaceholder(const QTreeWidgetItem *Item)
{
    if (!Item || Item->type() != TTreeNode::NodeType)
        return false;
    return !static_cast<const TTreeNode *>(Item)->Data && Item->text(0) == PlaceholderText;
}

bool TQXTreeView::HasPlaceholderOnly(const QTreeWidgetItem *Item)
{
    return Item && Item->childCount() == 1 && IsPlaceholder(Item->child(0));
}

TTreeData *TQXTreeView::newRecord(const QString &ID, const QString &Name)
{
    // The map owns each record by its raw pointer; a node's Data stays valid until freeRecord or
    // freeRecords removes it.
    auto record = std::make_unique<TTreeData>();
    record->ID = ID;
    record->Name = Name;
    TTreeData *raw = record.get();
    m_records.emplace(raw, std::move(record));
    return raw;
}

void TQXTreeView::freeRecord(TTreeData *Record)
{
    // Callers free a record only when its node is deleted next or was never made.
    m_records.erase(Record);
}

void TQXTreeView::freeRecords()
{
    // Data is nulled first so no node keeps a freed record.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (TTreeNode *n = AsNode(*it))
            n->Data = nullptr;
    }
    m_records.clear();
}

int TQXTreeView::imageFor(TTreeNode *Node, int Index) const
{
    // With ImageByLevel a level 2 node gets image 2 whatever index is asked.
    return ImageByLevel ? Node->Level() : Index;
}

void TQXTreeView::SetNodeImage(TTreeNode *Node, int Index)
{
    if (!Node)
        return;
    // The roles keep an out-of-range index; only the icon is left empty.
    Node->setData(0, TTreeNode::ImageRole, Index);
    Node->setData(0, TTreeNode::SelectedRole, Index);
    Node->setIcon(0, Index >= 0 && Index < Images.size() ? Images.at(Index) : QIcon());
}

void TQXTreeView::addPlaceholder(TTreeNode *Node)
{
    auto *placeholder = new TTreeNode;
    placeholder->setText(0, PlaceholderText);
    Node->addChild(placeholder);
}

TTreeNode *TQXTreeView::addNodeCommon(TTreeNode *Parent, TTreeData *Record, const QString &Text)
{
    // Refuses with a warning while the tree holds no record.
    if (m_records.empty()) {
        WarningBox(QStringLiteral("必须有头节点数据及未节点数据"));
        return nullptr;
    }
    auto *node = new TTreeNode;
    node->Data = Record;
    node->setText(0, Text);
    if (Parent) {
        Parent->addChild(node);
        // The first child opens the parent: it is no placeholder, so openNode only sets the opened
        // image and expands it.
        if (Parent->childCount() == 1)
            openNode(Parent);
    } else {
        addTopLevelItem(node);
    }
    // Only top-level nodes and children of record nodes are probed. Kind "A" adds the placeholder
    // outright; otherwise the probe runs on the node's ID and a result whose MoneyTextValue is
    // above 0 adds it.
    if ((Parent && Parent->Data) || !Parent) {
        if (m_probe.KeyKind.toUpper() == QLatin1String("A")) {
            addPlaceholder(node);
        } else if (!m_probe.SQLHead.isEmpty() && !DataBaseName.isEmpty()) {
            const QString count = GetSqlText(DataBaseName, BuildStatement(m_probe, Record->ID, true));
            if (MoneyTextValue(count) > 0)
                addPlaceholder(node);
        }
    }
    return node;
}

void TQXTreeView::CreateRootNode()
{
    setSelectColor(0xC08000);
    if (RootID.isEmpty() || RootName.isEmpty()) {
        WarningBox(QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
        return;
    }
    freeRecords();
    clear();
    m_root = nullptr;
    TTreeData *record = newRecord(RootID, RootName);
    m_root = addNodeCommon(nullptr, record, RootName);
    // The record never got a node, so it is freed here.
    if (!m_root) {
        freeRecord(record);
        return;
    }
    SetNodeImage(m_root, imageFor(m_root, 0));
    // A root given a placeholder loads its first level and opens; one the probe found childless
    // stays closed.
    openNode(m_root);
}

TTreeNode *TQXTreeView::RebuildFromRoot()
{
    ClearTree();
    // Kind "A" gives the root its placeholder without a query, and stays set for every later node.
    SetNodeSQL(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
    CreateRootNode();
    if (m_root) {
        // Saved and restored: TreeChange clears the flag only if it handles the change, e.g. not
        // before HookEvents.
        const bool withheld = SetColor;
        SetColor = true;
        setCurrentItem(m_root);
        SetColor = withheld;
    }
    return m_root;
}

void TQXTreeView::ShowSavedRecord(TTreeNode *current, const QString &currentId, bool inserted, const QString &savedId,
                                  const QString &savedName)
{
    if (inserted) {
        if (current)
            AddNode(current, savedName, savedId);
        return;
    }
    // Only the current record gets its record name changed too; otherwise only the shown text
    // changes, on every node of that code.
    if (current && savedId == currentId) {
        current->setText(0, savedName);
        SetNodeName(current, savedName);
    } else {
        SetNodeTextByID(savedId, savedName);
    }
}

void TQXTreeView::LoadChildren(TTreeNode *Node)
{
    // Loaded or childless nodes are left alone, so a second expand never queries again.
    if (Node) {
        if (!HasPlaceholderOnly(Node))
            return;
        // Removed before the query: with no rows or no database name the node stays childless for
        // good.
        delete Node->takeChild(0);
    }
    QString sql;
    if (m_children.KeyKind.isEmpty()) {
        sql = BuildStatement(m_children, QString(), false);
    } else {
        if (!Node || !Node->Data) {
            WarningBox(QStringLiteral("节点空"));
            return;
        }
        const QString code = Node->Data->ID;
        sql = BuildStatement(m_children, code, false);
        // RIGHT_LEVEL -1 matches no level. At that level, when RIGHT_SQL1 on the quoted code
        // yields empty text, AND plus RIGHT_SQL2 follow the code: "... P=7  AND " + RIGHT_SQL2 +
        // tail for code 7 bare.
        if (Node->Level() == RIGHT_LEVEL
            && GetSqlText(DataBaseName, RIGHT_SQL1 + SqlQuote(code) + QLatin1Char(' ')).isEmpty()) {
            const bool quoted = m_children.KeyKind == QLatin1String("C");
            sql = m_children.SQLHead + (quoted ? SqlQuote(code) + QLatin1String(" AND ")
                                               : codeLiteral(code) + QLatin1String("  AND "))
                + RIGHT_SQL2 + QLatin1Char(' ') + m_children.SQLTail;
        }
    }
    if (DataBaseName.isEmpty())
        return;
    QSqlQuery q = OpenSql(DataBaseName, sql);
    // With one column the ID doubles as the name.
    const bool hasName = q.record().count() > 1;
    while (q.next()) {
        const QString id = q.value(0).toString();
        const QString name = q.value(hasName ? 1 : 0).toString();
        TTreeData *record = newRecord(id, name);
        // Padding and suffix touch only the shown text; the record keeps the name as read.
        QString text = m_children.PadWidth > 0 ? PadZeros(name, m_children.PadWidth) : name;
        text += m_children.NameSuffix;
        TTreeNode *child = addNodeCommon(Node, record, text);
        if (!child) {
            freeRecord(record);
            continue;
        }
        // The parent drops to image 0 per row until runExpanding sets 1; a child without
        // placeholder gets leaf image 2.
        if (Node)
            SetNodeImage(Node, imageFor(Node, 0));
        SetNodeImage(child, imageFor(child, child->childCount() == 0 ? 2 : 0));
    }
}

TTreeNode *TQXTreeView::AddNode(TTreeNode *Parent, const QString &Name, const QString &ID)
{
    // A child beside the lone placeholder would stop LoadChildren, which loads only
    // placeholder-only nodes.
    if (Parent && HasPlaceholderOnly(Parent))
        return nullptr;
    TTreeData *record = newRecord(ID, Name);
    TTreeNode *node = addNodeCommon(Parent, record, Name);
    if (!node) {
        freeRecord(record);
        return nullptr;
    }
    if (Parent)
        SetNodeImage(Parent, imageFor(Parent, 0));
    SetNodeImage(node, imageFor(node, node->childCount() == 0 ? 2 : 0));
    return node;
}

bool TQXTreeView::DeleteNode(TTreeNode *Node, bool Force)
{
    if (!Node)
        return false;
    // Only the outer call can refuse: inner calls run only with Force set.
    if (Node->childCount() > 0 && !Force) {
        WarningBox(QStringLiteral("请先删除该节点的子节点"));
        return false;
    }
    const int count = Node->childCount();
    // Child 0 is taken count times as each removal shifts the rest; placeholders pass through
    // DeleteNode with no record, other items are just deleted.
    for (int i = 0; i < count; ++i) {
        if (TTreeNode *child = AsNode(Node->child(0)))
            DeleteNode(child, Force);
        else
            delete Node->takeChild(0);
    }
    if (Node->Data)
        freeRecord(Node->Data);
    if (Node == m_root)
        m_root = nullptr;
    delete Node;
    // The current node's image is refreshed after the removal.
    if (TTreeNode *current = AsNode(currentItem()))
        SetNodeImage(current, imageFor(current, current->childCount() == 0 ? 2 : 0));
    return true;
}

QString TQXTreeView::GetNodeID(QTreeWidgetItem *Node) const
{
    const TTreeNode *n = AsNode(Node);
    return n && n->Data ? n->Data->ID : QString();
}

QString TQXTreeView::GetNodeName(QTreeWidgetItem *Node) const
{
    const TTreeNode *n = AsNode(Node);
    return n && n->Data ? n->Data->Name : QString();
}

void TQXTreeView::SetNodeName(QTreeWidgetItem *Node, const QString &Name)
{
    TTreeNode *n = AsNode(Node);
    if (n && n->Data)
        n->Data->Name = Name;
}

void TQXTreeView::SetNodeTextByID(const QString &ID, const QString &Text)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const TTreeNode *n = AsNode(*it);
        // Every match changes; record names stay.
        if (n && n->Data && n->Data->ID == ID)
            (*it)->setText(0, Text);
    }
}

bool TQXTreeView::ClearTree()
{
    // A std::exception while clearing warns and gives false.
    try {
        freeRecords();
        clear();
        m_root = nullptr;
        return true;
    } catch (const std::exception &) {
        WarningBox(QStringLiteral("节点数据清除过程发生错误"));
        return false;
    }
}

void TQXTreeView::runExpanding(TTreeNode *Node)
{
    if (!Node)
        return;
    // Only a node never opened reaches the window: it sets the templates of the level about to load.
    if (OnExpanding && Node->childCount() > 0 && IsPlaceholder(Node->child(0))) {
        bool allow = true;
        OnExpanding(Node, allow);
    }
    // Always called, but a loaded node loads nothing; image 1 is set either way.
    LoadChildren(Node);
    SetNodeImage(Node, imageFor(Node, 1));
}

void TQXTreeView::openNode(TTreeNode *Node)
{
    // A node without children does not open, as the old control did.
    if (!Node || Node->childCount() == 0)
        return;
    // Children load before expanding; the scope stops itemExpanded from running the expansion
    // again through TreeExpanded.
    runExpanding(Node);
    const TOpenScope scope(m_programmaticOpen);
    Node->setExpanded(true);
}

void TQXTreeView::ExpandNode(TTreeNode *Node)
{
    openNode(Node);
}

void TQXTreeView::TreeExpanded(QTreeWidgetItem *Item)
{
    if (m_programmaticOpen > 0)
        return;
    // The user's open runs under QXGuard, unlike ExpandNode.
    QXGuard([&] { runExpanding(AsNode(Item)); });
}

void TQXTreeView::TreeChange(QTreeWidgetItem *Current, QTreeWidgetItem *)
{
    // Clearing the items passes through no node; that is no selection change for the window.
    if (!Current)
        return;
    QXGuard([&] {
        if (SetColor) {
            // Swallows exactly one change, then lets the next reach OnChange.
            SetColor = false;
            return;
        }
        if (OnChange)
            OnChange(AsNode(Current));
    });
}
