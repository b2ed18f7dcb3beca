// The code tree over a three-level fixture: lazy loading, placeholders, probes, add, delete, names, selection.
#include "QXFun.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"

#include <QtTest>

class tst_QXTreeViewUnit : public QObject
{
    Q_OBJECT
private slots:
    void statements_data();
    void statements();
    void loadsLevelsOnlyWhenOpened();
    void addNode();
    void deleteNode();
    void namesAndTexts();
    void rootWithoutNameKeepsTree();
    void selectionChangeAndTopLevelList();
    void codeWithApostrophe();

private:
    /// The window's side: the root with a placeholder, children and probe templates per level.
    struct TTreeWindow
    {
        // Mimics a window driving the tree: each expansion calls OnExpanding, which reinstalls the
        // templates for the opening node's level before its children are read.
        explicit TTreeWindow(TQXTreeView &tree) : tree(tree)
        {
            tree.HookEvents();
            tree.DataBaseName = QXDatabaseName;
            tree.RootID = QStringLiteral("0");
            tree.RootName = QStringLiteral("全部类别");
            tree.OnExpanding = [this](TTreeNode *node, bool &) {
                ++expandingCalls;
                // Template 0 reads the children keyed by the node's code with kind C; padWidth
                // applies only to the children of level-1 nodes.
                this->tree.SetNodeSQL(0, QStringLiteral("SELECT CODE, NAME FROM T_CODE WHERE PARENT ="),
                                      QStringLiteral("ORDER BY CODE"), QStringLiteral("C"), suffix,
                                      node->Level() == 1 ? padWidth : 0);
                // The deepest level has no probe: its nodes never have children.
                if (node->Level() < 2)
                    this->tree.SetNodeSQL(1, QStringLiteral("SELECT COUNT(*) FROM T_CODE WHERE PARENT ="),
                                          QString(), QStringLiteral("C"), QString(), 0);
                else
                    this->tree.SetNodeSQL(1, QString(), QString(), QString(), QString(), 0);
            };
            // Replaced by the handler at the first expansion; CreateRootNode already triggers one,
            // since expandingCalls is 1 right after it.
            tree.SetNodeSQL(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
        }
        TQXTreeView &tree;
        // Counts how often the tree asked the window, which shows when levels are read.
        int expandingCalls = 0;
        // Appended to node texts but not to names: with 类, 甲 shows as 甲类 while GetNodeName still
        // gives 甲.
        QString suffix;
        /// Padding of the second level's names.
        int padWidth = 0;
    };

    static void makeFixture()
    {
        // Three levels under root code 0: 001 and 002, then 001001 and 001002 under 001, then
        // 001001001 under 001001; the second level's names are bare digits so that padding shows.
        QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T_CODE (CODE TEXT PRIMARY KEY, PARENT TEXT, NAME TEXT)"));
        const QList<QStringList> rows = {
            {"001", "0", "甲"},       {"002", "0", "乙"},       {"001001", "001", "1"},
            {"001002", "001", "7"},   {"001001001", "001001", "甲一一"},
        };
        for (const QStringList &r : rows)
            QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_CODE VALUES (?,?,?)", {r[0], r[1], r[2]}));
    }

    static TTreeNode *childByText(QTreeWidgetItem *parent, const QString &text)
    {
        // Returns the first direct child with that column-0 text, or nullptr if there is none.
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text)
                return TQXTreeView::AsNode(parent->child(i));
        return nullptr;
    }

    static QStringList childTexts(QTreeWidgetItem *parent)
    {
        QStringList texts;
        for (int i = 0; i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }
};

// BuildStatement joins head, code and tail; the key kind decides how the code is written, and a
// probe drops the tail.
void tst_QXTreeViewUnit::statements_data()
{
    QTest::addColumn<QString>("keyKind");
    QTest::addColumn<bool>("probe");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("sql");
    // With an empty kind the code is not written at all, and the head and tail meet directly.
    QTest::newRow("no code") << "" << false << "001" << "SELECT X FROM T WHERE P = ORDER BY X";
    QTest::newRow("no code probe: head alone") << "" << true << "001" << "SELECT X FROM T WHERE P =";
    QTest::newRow("C quotes") << "C" << false << "001" << "SELECT X FROM T WHERE P ='001' ORDER BY X";
    QTest::newRow("C doubles an apostrophe") << "C" << false << "0'1" << "SELECT X FROM T WHERE P ='0''1' ORDER BY X";
    QTest::newRow("c writes a number bare") << "c" << false << "2006" << "SELECT X FROM T WHERE P =2006 ORDER BY X";
    // The whole code, spaces included, becomes one quoted literal rather than part of the
    // statement.
    QTest::newRow("bare kind quotes a non-number")
        << "N" << false << "1 OR 1=1" << "SELECT X FROM T WHERE P ='1 OR 1=1' ORDER BY X";
}

void tst_QXTreeViewUnit::statements()
{
    QFETCH(QString, keyKind);
    QFETCH(bool, probe);
    QFETCH(QString, code);
    QFETCH(QString, sql);
    const TTreeSQLTemplate t{QStringLiteral("SELECT X FROM T WHERE P ="), QStringLiteral("ORDER BY X"), keyKind,
                             QString(), 0};
    QCOMPARE(TQXTreeView::BuildStatement(t, code, probe), sql);
}

void tst_QXTreeViewUnit::loadsLevelsOnlyWhenOpened()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TQXTreeView tree;
    TTreeWindow window(tree);
    window.padWidth = 3;
    // The root expands on creation, reading the top level and probing each child.
    tree.CreateRootNode();

    TTreeNode *root = tree.RootNode();
    QVERIFY(root);
    QCOMPARE(window.expandingCalls, 1);
    QCOMPARE(root->ImageIndex(), 1);
    QVERIFY(root->isExpanded());
    QCOMPARE(childTexts(root), QStringList({"甲", "乙"}));
    TTreeNode *a = childByText(root, "甲");
    TTreeNode *b = childByText(root, "乙");
    // 甲 has children in the table: only the placeholder for now; 乙 has none: a leaf without expander.
    QVERIFY(TQXTreeView::HasPlaceholderOnly(a));
    QCOMPARE(a->ImageIndex(), 0);
    QCOMPARE(b->childCount(), 0);
    QCOMPARE(b->ImageIndex(), 2);
    QCOMPARE(b->SelectedIndex(), 2);
    // One record for the root and one each for 甲 and 乙; the placeholder under 甲 carries none.
    QCOMPARE(tree.RecordCount(), 3);

    // A row that arrives before the first opening comes with it: nothing was read ahead.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_CODE VALUES ('001003','001','8')"));
    a->setExpanded(true); // as the user opens it
    QCOMPARE(window.expandingCalls, 2);
    // 001003 was inserted after creation but before opening, and it appears; the names come padded
    // to 3 because 甲 is on level 1.
    QCOMPARE(childTexts(a), QStringList({"001", "007", "008"}));
    QCOMPARE(a->ImageIndex(), 1);
    TTreeNode *seven = childByText(a, "007");
    QCOMPARE(tree.GetNodeName(seven), QStringLiteral("7"));
    QCOMPARE(tree.GetNodeID(seven), QStringLiteral("001002"));
    QCOMPARE(seven->childCount(), 0);
    // The probe finds 001001001 under 001001, so that node gets a placeholder, while 007, with no
    // rows under it, stays a leaf.
    QVERIFY(TQXTreeView::HasPlaceholderOnly(childByText(a, "001")));

    // A second opening reads nothing and does not ask the window.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_CODE VALUES ('001004','001','9')"));
    // The node is collapsed and its image reset to 0; reopening restores image 1 but leaves 001004
    // unread, so the count stays 3.
    a->setExpanded(false);
    tree.SetNodeImage(a, 0);
    a->setExpanded(true);
    QCOMPARE(window.expandingCalls, 2);
    QCOMPARE(a->childCount(), 3);
    QCOMPARE(a->ImageIndex(), 1);

    // The third level: no probe, so its nodes come without placeholder.
    TTreeNode *a1 = childByText(a, "001");
    tree.ExpandNode(a1);
    QCOMPARE(childTexts(a1), QStringList({"甲一一"}));
    QCOMPARE(a1->child(0)->childCount(), 0);
    // The 3 earlier records, plus 001, 007 and 008, plus 甲一一, give 7.
    QCOMPARE(tree.RecordCount(), 7);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXTreeViewUnit::addNode()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TQXTreeView tree;
    TTreeWindow window(tree);
    tree.CreateRootNode();
    TTreeNode *root = tree.RootNode();
    TTreeNode *a = childByText(root, "甲");
    TTreeNode *b = childByText(root, "乙");

    // The window saved a new row under 甲, never opened: it comes once, with the other children.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_CODE VALUES ('001003','001','新')"));
    // AddNode under a node still holding only its placeholder returns nullptr and adds nothing;
    // the row arrives once, with the first expansion.
    QCOMPARE(tree.AddNode(a, "新", "001003"), nullptr);
    QVERIFY(TQXTreeView::HasPlaceholderOnly(a));
    tree.ExpandNode(a);
    // padWidth stays 0 here, so the names come unpadded.
    QCOMPARE(childTexts(a), QStringList({"1", "7", "新"}));

    // Under a leaf: the node is added and the parent opens.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_CODE VALUES ('002001','002','乙一')"));
    // Under a leaf the node is created, the parent opens, and the images become 0 for the parent
    // and 2 for the new leaf.
    TTreeNode *b1 = tree.AddNode(b, "乙一", "002001");
    QVERIFY(b1);
    QVERIFY(b->isExpanded());
    QCOMPARE(childTexts(b), QStringList({"乙一"}));
    QCOMPARE(b->ImageIndex(), 0);
    QCOMPARE(b1->ImageIndex(), 2);
    QCOMPARE(tree.GetNodeID(b1), QStringLiteral("002001"));

    // At the top level.
    TTreeNode *top = tree.AddNode(nullptr, "另一", "9");
    QVERIFY(top);
    // A null parent adds at the top level, beside the root.
    QCOMPARE(tree.topLevelItemCount(), 2);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXTreeViewUnit::deleteNode()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TQXTreeView tree;
    TTreeWindow window(tree);
    tree.CreateRootNode();
    TTreeNode *root = tree.RootNode();
    TTreeNode *a = childByText(root, "甲");

    // A node with only its placeholder still counts as having children.
    env.dialogs().expectWarning(QStringLiteral("请先删除该节点的子节点"));
    QVERIFY(!tree.DeleteNode(a, false));
    tree.ExpandNode(a);
    env.dialogs().expectWarning(QStringLiteral("请先删除该节点的子节点"));
    QVERIFY(!tree.DeleteNode(a, false));
    QCOMPARE(a->childCount(), 2);
    // A null node is refused, and no warning is expected for it.
    QVERIFY(!tree.DeleteNode(nullptr, true));

    const int before = tree.RecordCount();
    TTreeNode *seven = childByText(a, "7");
    tree.setCurrentItem(a);
    // Deleting the leaf 7 drops one record; a, the current item, keeps child 1 and so shows image
    // 0.
    QVERIFY(tree.DeleteNode(seven, false));
    QCOMPARE(tree.RecordCount(), before - 1);
    QCOMPARE(a->ImageIndex(), 0); // the current node still has a child

    // With true, 甲 goes together with its child 1: records fall from 4 (root, 甲, 乙, 1) to 2.
    QVERIFY(tree.DeleteNode(a, true));
    QCOMPARE(tree.RecordCount(), 2);
    QCOMPARE(childTexts(root), QStringList({"乙"}));
    QX_VERIFY_DIALOGS(env);
}

void tst_QXTreeViewUnit::namesAndTexts()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TQXTreeView tree;
    TTreeWindow window(tree);
    window.suffix = QStringLiteral("类");
    tree.CreateRootNode();
    TTreeNode *root = tree.RootNode();
    TTreeNode *a = childByText(root, "甲类");
    QVERIFY(a);
    // A second node with the same ID 001, so SetNodeTextByID can be seen changing both nodes.
    TTreeNode *twin = tree.AddNode(root, "甲的副本", "001");

    // The text changes on every node with that ID, while the stored names stay as they were.
    tree.SetNodeTextByID("001", "改名");
    QCOMPARE(a->text(0), QStringLiteral("改名"));
    QCOMPARE(twin->text(0), QStringLiteral("改名"));
    QCOMPARE(tree.GetNodeName(a), QStringLiteral("甲"));
    QCOMPARE(tree.GetNodeName(twin), QStringLiteral("甲的副本"));

    // SetNodeName changes only the stored name; the shown text keeps 改名.
    tree.SetNodeName(a, "新名");
    QCOMPARE(tree.GetNodeName(a), QStringLiteral("新名"));
    QCOMPARE(a->text(0), QStringLiteral("改名"));

    // The placeholder and nil carry no record.
    QCOMPARE(tree.GetNodeID(a->child(0)), QString());
    QCOMPARE(tree.GetNodeName(nullptr), QString());
    tree.SetNodeName(nullptr, "x");

    // ClearTree removes every node and record and forgets the root.
    QVERIFY(tree.ClearTree());
    QCOMPARE(tree.topLevelItemCount(), 0);
    QCOMPARE(tree.RecordCount(), 0);
    QCOMPARE(tree.RootNode(), nullptr);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXTreeViewUnit::rootWithoutNameKeepsTree()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    TQXTreeView tree;
    TTreeWindow window(tree);
    tree.CreateRootNode();
    tree.RootName.clear();
    env.dialogs().expectWarning(QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
    // Without a root name the call warns and leaves the existing tree as it was: the root, its 2
    // children and 3 records remain.
    tree.CreateRootNode();
    QVERIFY(tree.RootNode());
    QCOMPARE(tree.RootNode()->childCount(), 2);
    QCOMPARE(tree.RecordCount(), 3);

    // A code-taking children template on a node without record.
    tree.SetNodeSQL(0, "SELECT CODE, NAME FROM T_CODE WHERE PARENT =", "", "C", "", 0);
    env.dialogs().expectWarning(QStringLiteral("节点空"));
    // At the top level there is no record to supply the code that a C-kind template needs, so the
    // call warns and adds nothing.
    tree.LoadChildren(nullptr);
    QCOMPARE(tree.topLevelItemCount(), 1);

    // A failing children statement goes to the caller; the placeholder is gone.
    TTreeNode *a = childByText(tree.RootNode(), "甲");
    tree.SetNodeSQL(0, "SELECT CODE, NAME FROM NO_SUCH_TABLE WHERE PARENT =", "", "C", "", 0);
    // The placeholder is removed before the statement fails, and the database error reaches the
    // caller instead of a dialog.
    QVERIFY_THROWS_EXCEPTION(EQXDatabaseError, tree.LoadChildren(a));
    QCOMPARE(a->childCount(), 0);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXTreeViewUnit::selectionChangeAndTopLevelList()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T_YEAR (SUM_YEAR TEXT)"));
    for (const char *y : {"2005", "2006", "2007"})
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_YEAR VALUES (?)", {QString::fromLatin1(y)}));
    TQXTreeView tree;
    tree.HookEvents();
    tree.DataBaseName = QXDatabaseName;
    // With ImageByLevel set, a top-level node takes image 0.
    tree.ImageByLevel = true;
    tree.SetColor = true;
    QStringList changes;
    tree.OnChange = [&](TTreeNode *node) { changes << tree.GetNodeID(node); };
    // An empty kind writes no code, so the statement is head plus tail; the suffix 年 turns 2007
    // into 2007年, which comes first in descending order.
    tree.SetNodeSQL(0, "SELECT SUM_YEAR,SUM_YEAR,SUM_YEAR FROM T_YEAR ", " ORDER BY SUM_YEAR DESC", "", "年", 0);
    tree.LoadChildren(nullptr);
    QCOMPARE(tree.topLevelItemCount(), 3);
    QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("2007年"));
    QCOMPARE(TQXTreeView::AsNode(tree.topLevelItem(0))->ImageIndex(), 0);

    // Selecting the first item reports no change and clears SetColor; only the later selection of
    // 2005 reaches OnChange and sets the highlight.
    tree.setCurrentItem(tree.topLevelItem(0));
    QVERIFY(changes.isEmpty());
    QVERIFY(!tree.SetColor);
    tree.setCurrentItem(tree.topLevelItem(2));
    QCOMPARE(changes, QStringList({"2005"}));
    QCOMPARE(tree.palette().color(QPalette::Highlight), QColorFromTColor(0xC08000));
    QX_VERIFY_DIALOGS(env);
}

void tst_QXTreeViewUnit::codeWithApostrophe()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    makeFixture();
    // Adds code O'1 and its child O'1A; in SQL the doubled apostrophe stands for one.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_CODE VALUES ('O''1','0','撇号')"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO T_CODE VALUES ('O''1A','O''1','撇号下')"));
    TQXTreeView tree;
    TTreeWindow window(tree);
    tree.CreateRootNode();
    TTreeNode *node = childByText(tree.RootNode(), "撇号");
    QVERIFY(node);
    QVERIFY(TQXTreeView::HasPlaceholderOnly(node));
    // The C kind doubles the apostrophe in both the probe and the children statement, so the child
    // is both detected and read.
    tree.ExpandNode(node);
    QCOMPARE(childTexts(node), QStringList({"撇号下"}));
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_QXTreeViewUnit)
#include "tst_QXTreeViewUnit.moc"
