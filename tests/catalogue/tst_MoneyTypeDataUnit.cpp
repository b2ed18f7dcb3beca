// Charge categories and terms without windows: levels, the full parent, what keeps a category from being
// deleted, the tree's statements and the renaming of the two terms.
#include "CatalogueTermUnit.h"
#include "CatalogueTestSupport.h"
#include "MoneyTypeDataUnit.h"
#include "QXFileUnit.h"
#include "QXFormMessageUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"

#include <QSignalSpy>
#include <QtTest>

class tst_MoneyTypeDataUnit : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test with a new environment, then sets the charge terms, so every test
    // starts from the wording 收费类别 and 收费项目 that the expected messages and program names are built
    // on.
    void init();
    void cleanup();
    void levels_data();
    void levels();
    void fullParent();
    void inUse_data();
    void inUse();
    void treeLoadsLevelByLevel();
    void renameTerm_data();
    void renameTerm();

private:
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_MoneyTypeDataUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    setChargeTerms();
}

void tst_MoneyTypeDataUnit::cleanup()
{
    // The failures are read before the reset because the reset destroys the environment that
    // recorded them. They are checked only after it, because a failing QVERIFY returns at once and
    // would otherwise leave the environment alive.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_MoneyTypeDataUnit::levels_data()
{
    // Each row pairs a category code with the level expected for it. Codes grow by three digits
    // per level, and the root's G001 and an empty code both count as level 0.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("level");
    QTest::newRow("root") << "G001" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("top") << "001" << 1;
    QTest::newRow("second") << "001002" << 2;
    QTest::newRow("fourth") << "001002003004" << 4;
}

void tst_MoneyTypeDataUnit::levels()
{
    QFETCH(QString, code);
    QFETCH(int, level);
    // For example, "001002" has six digits, two groups of three, so it gives 2. The twelve-digit
    // row gives 4, the deepest level the form allows.
    QCOMPARE(MoneyTypeLevel(code), level);
}

void tst_MoneyTypeDataUnit::fullParent()
{
    // 998 and 002 sit under the root, and 002998 under 002. None of these codes ends in 999, so
    // neither parent is full yet, and 003, which has no children, is not full either.
    addMoneyType("998", "G001", "a", 1);
    addMoneyType("002", "G001", "b", 2);
    addMoneyType("002998", "002", "c", 1);
    QVERIFY(!MoneyTypeChildrenFull("G001"));
    QVERIFY(!MoneyTypeChildrenFull("002"));
    QVERIFY(!MoneyTypeChildrenFull("003"));
    // The last group is taken, even with gaps below it: no fourth digit is ever made.
    addMoneyType("999", "G001", "d", 3);
    addMoneyType("002999", "002", "e", 2);
    // Both parents now hold a child ending in 999, although each has only two or three children.
    // Fullness follows the last three-digit group, not the count. 002999 itself has no children,
    // so it stays open.
    QVERIFY(MoneyTypeChildrenFull("G001"));
    QVERIFY(MoneyTypeChildrenFull("002"));
    QVERIFY(!MoneyTypeChildrenFull("002999"));
    // The message is built from the term passed in, so it changes when the category term is
    // renamed.
    QCOMPARE(MoneyTypeChildrenFullText("收费类别"), QStringLiteral("收费类别的下级收费类别已满999个，不能再增加"));
}

void tst_MoneyTypeDataUnit::inUse_data()
{
    // usedBy names the table that gets a row for category 001, and an empty name means no row at
    // all. use is the TMoneyTypeUse expected back, and message is the refusal built from it and
    // the two terms.
    QTest::addColumn<QString>("usedBy");
    QTest::addColumn<int>("use");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << "" << int(TMoneyTypeUse::None) << "";
    QTest::newRow("an item") << "QX_MONEY_ITEM_TABLE" << int(TMoneyTypeUse::Items)
                             << "有该收费类别下的收费项目，该收费类别不能删除";
    QTest::newRow("an open bill line") << "QX_SELL_DETAIL_TABLE" << int(TMoneyTypeUse::BillLines)
                                       << "有该收费类别下的收费记录，该收费类别不能删除";
    QTest::newRow("a settlement line") << "QX_SELL_SUM_DETAIL_TABLE" << int(TMoneyTypeUse::SettledLines)
                                       << "有该收费类别下的收费日结记录，该收费类别不能删除";
}

void tst_MoneyTypeDataUnit::inUse()
{
    QFETCH(QString, usedBy);
    QFETCH(int, use);
    QFETCH(QString, message);
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyType("002", "G001", "住院", 2);
    // Only rows of the category itself count, not those of a code that merely starts alike.
    addMoneyItem("E1", "002", "A1", "床位费");
    // An item row goes through addMoneyItem with its own code, category and name. The two line
    // tables take only the table and the category through addCategoryLine.
    if (usedBy == QLatin1String("QX_MONEY_ITEM_TABLE"))
        addMoneyItem("E2", "001", "A2", "挂号费");
    else if (!usedBy.isEmpty())
        addCategoryLine(usedBy, "001");
    QCOMPARE(int(MoneyTypeInUse("001")), use);
    QCOMPARE(MoneyTypeInUseText(TMoneyTypeUse(use), "收费类别", "收费项目"), message);
    // "00" is a prefix of both 001 and 002, which have rows in some cases. It must still report no
    // use, because the lookup matches whole codes only.
    QCOMPARE(int(MoneyTypeInUse("00")), int(TMoneyTypeUse::None));
}

void tst_MoneyTypeDataUnit::treeLoadsLevelByLevel()
{
    // Categories are added out of code order, with ORDER_ID 1, 2, 3. The tree must follow
    // ORDER_ID, which puts 002 (住院) ahead of 001 (门诊). The apostrophe in O'Brien checks that a
    // quoted name passes through the tree's statements unchanged.
    addMoneyType("002", "G001", "住院", 1);
    addMoneyType("001", "G001", "门诊", 2);
    addMoneyType("002001", "002", "床位", 1);
    addMoneyType("002001001", "002001", "单人间", 1);
    addMoneyType("002001001001", "002001001", "朝南", 1);
    addMoneyType("003", "G001", "O'Brien", 3);
    TQXTreeView tree;
    SetupMoneyTypeTree(&tree, MoneyTypeTitle);
    // The root is created only after SetupMoneyTypeTree has given the tree its title, which
    // becomes the root's text 收费类别. Its id is G001.
    tree.CreateRootNode();
    TTreeNode *root = tree.RootNode();
    QVERIFY(root);
    QCOMPARE(tree.GetNodeID(root), QStringLiteral("G001"));
    QCOMPARE(root->text(0), QStringLiteral("收费类别"));
    // Top level in ORDER_ID order; only 住院 has children, so only it shows an expand button.
    QCOMPARE(root->childCount(), 3);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("住院"));
    QCOMPARE(root->child(1)->text(0), QStringLiteral("门诊"));
    QCOMPARE(root->child(2)->text(0), QStringLiteral("O'Brien"));
    // The children of 住院 are not loaded yet. The node holds only a placeholder, which makes it
    // expandable until it is opened.
    QVERIFY(TQXTreeView::HasPlaceholderOnly(root->child(0)));
    QCOMPARE(root->child(1)->childCount(), 0);
    TTreeNode *node = TQXTreeView::AsNode(root->child(0));
    // Each ExpandNode loads exactly one more level, replacing the placeholder with the single real
    // child. The child's code length confirms the level: 002001 is level 2, and so on down to the
    // 12-digit 002001001001 at level 4.
    for (int level = 2; level <= 4; ++level) {
        tree.ExpandNode(node);
        QCOMPARE(node->childCount(), 1);
        node = TQXTreeView::AsNode(node->child(0));
        QCOMPARE(MoneyTypeLevel(tree.GetNodeID(node)), level);
    }
    // A fourth-level category never shows an expand button.
    QCOMPARE(tree.GetNodeName(node), QStringLiteral("朝南"));
    QCOMPARE(node->childCount(), 0);
}

void tst_MoneyTypeDataUnit::renameTerm_data()
{
    // mode 1 is the category term and mode 2 the item term. typed is what the user enters, result
    // is the expected TTermRename, and term is the wording that must be in force afterwards.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("term");
    QTest::newRow("category, trimmed") << 1 << "  费用类别 " << int(TTermRename::Renamed) << "费用类别";
    QTest::newRow("item") << 2 << "服务项目" << int(TTermRename::Renamed) << "服务项目";
    QTest::newRow("apostrophe is stored") << 1 << "O'类别" << int(TTermRename::Renamed) << "O'类别";
    QTest::newRow("unchanged wording") << 1 << "收费类别" << int(TTermRename::Renamed) << "收费类别";
    QTest::newRow("blanks only") << 1 << "   " << int(TTermRename::Empty) << "收费类别";
    QTest::newRow("the item's name") << 1 << "收费项目" << int(TTermRename::Duplicate) << "收费类别";
    QTest::newRow("another program's name") << 2 << "单位部门" << int(TTermRename::Duplicate) << "收费项目";
}

void tst_MoneyTypeDataUnit::renameTerm()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, term);
    // mode also serves as PROGRAM_ID under COMPOSE_ID 2. This gives user U1 a rights row for the
    // program being renamed, so the rights can be checked through the join below.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) VALUES ('U1', 2, ?, '是', '是')",
                    {mode}));
    // The spy is attached before the rename, so it counts only the signal this rename emits.
    QSignalSpy notices(&QXFormMessages(), &TQXFormMessages::TermsChanged);
    const TTermMode m = TTermMode(mode);
    QCOMPARE(int(RenameCatalogueTerm(m, typed)), result);
    QCOMPARE(CatalogueTerm(m), term);
    QCOMPARE(programName(mode), term + QStringLiteral("资料录入编辑"));
    QCOMPARE(mode == 1 ? MoneyTypeWindowCaption : MoneyItemWindowCaption, term + QStringLiteral("资料录入编辑"));
    // Exactly one TermsChanged for a rename, including one that keeps the same wording. There is
    // none for an empty or duplicate name, whose term stays unchanged.
    QCOMPARE(notices.count(), result == int(TTermRename::Renamed) ? 1 : 0);
    // The other term is untouched, and the user's rights are found under the new program name.
    QCOMPARE(programName(3 - mode), mode == 1 ? QStringLiteral("收费项目资料录入编辑") : QStringLiteral("收费类别资料录入编辑"));
    // The rights row is keyed by ids, so the join finds it under whichever program name is now in
    // force. This is the renamed name, or the old one after a refusal.
    QCOMPARE(GetSqlText(QXDatabaseName,
                        "SELECT R.ADD_RIGHT FROM SYS_RIGHT_TABLE R JOIN SYS_PROGRAM_TABLE P ON P.COMPOSE_ID = R.COMPOSE_ID AND "
                        "P.PROGRAM_ID = R.PROGRAM_ID WHERE R.USE_ID = 'U1' AND P.PROGRAM_NAME = ?",
                        {term + QStringLiteral("资料录入编辑")}),
             QStringLiteral("是"));
    if (result != int(TTermRename::Renamed))
        QVERIFY(!TermRenameText(TTermRename(result)).isEmpty());
}

QTEST_MAIN(tst_MoneyTypeDataUnit)
#include "tst_MoneyTypeDataUnit.moc"
