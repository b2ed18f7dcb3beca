// The category window reached from the main window: the code tree built by adding, editing and deleting,
// the refusals, the rights, and the category term renamed through 设置 with the main window following.
#include "CatalogueShellSupport.h"
#include "CatalogueTestSupport.h"
#include "DMUnit.h"
#include "MainFormUnit.h"
#include "MoneyTypeFormUnit.h"
#include "QXClockUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXMainUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "QXWindowTestSupport.h"
#include "QXTreeViewUnit.h"
#include "SetMoneyItemNoteFormUnit.h"
#include "SetTitleNameFormUnit.h"
#include "../report/ExcelTestSupport.h"
#include "PrevFormUnit.h"
#include "QXExcelUnit.h"
#include "SelectItemQueryFormUnit.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The login used by every test. grantCategories stores its rights, and makeMainForm starts the
// main window under it.
const QString User = QStringLiteral("A01");

// Adds user A01 and one rights row for program 1 of compose 2, the category window. Browsing is
// always granted. addRight decides whether add, edit and delete are enabled, and printRight, which
// defaults to 否, decides printing.
void grantCategories(const QString &addRight, const QString &printRight = QStringLiteral("否"))
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')", {User}));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT) "
                    "VALUES (?, 2, 1, ?, '是', ?)",
                    {User, addRight, printRight}));
}

// Returns the texts of the item's direct children in display order. A test may pass an unopened
// node only after checking that it holds nothing but a placeholder.
QStringList childTexts(QTreeWidgetItem *parent)
{
    QStringList l;
    for (int i = 0; i < parent->childCount(); ++i)
        l << parent->child(i)->text(0);
    return l;
}

} // namespace

class tst_MoneyTypeFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buildTheTreeFromTheMenu();
    void deleteRefusals();
    void addRefusals();
    void savesWhatIsTypedInAnInactiveWindow();
    void orderMustBeUniqueAmongSiblings();
    void newChildUnderAnUnopenedNode();
    void browseRightOnly();
    void renameTheTermsFromTheWindow();
    void printsTheListThroughThePreview();

private:
    // Every test calls this before grantCategories. The rights are read only when the category
    // window opens, so the order between the two does not matter.
    void makeMainForm();
    /// Opens the category window from its menu entry, as the user does.
    TMoneyTypeForm *openFromMenu();
    /// Selects a node by its path of names from the root, opening the nodes on the way.
    TTreeNode *select(TMoneyTypeForm *w, const QStringList &path);
    /// 增加, types the name, 保存; returns the new code.
    QString addChild(TMoneyTypeForm *w, const QString &name);

    std::unique_ptr<TQXTestEnvironment> env;
    // shell owns the main window and the forms opened from it. form points into it and is valid
    // only after makeMainForm.
    TCatalogueShell shell;
    TMainForm *form = nullptr;
};

void tst_MoneyTypeFormUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_MoneyTypeFormUnit::cleanup()
{
    // The category window is destroyed first, while the environment and its dialog recorder still
    // exist. Only then are the failures collected and the environment torn down.
    shell.reset<TMoneyTypeForm>();
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_MoneyTypeFormUnit::makeMainForm()
{
    shell.make(User, QStringLiteral("张三"));
    form = shell.form();
}

TMoneyTypeForm *tst_MoneyTypeFormUnit::openFromMenu()
{
    // N14 is the main window's menu entry for the category window. Its text follows the category
    // term, as the rename test checks.
    return shell.open<TMoneyTypeForm>(form->N14, QStringLiteral("MoneyTypeForm"));
}

TTreeNode *tst_MoneyTypeFormUnit::select(TMoneyTypeForm *w, const QStringList &path)
{
    return selectPath(w->QXTreeView, path);
}

QString tst_MoneyTypeFormUnit::addChild(TMoneyTypeForm *w, const QString &name)
{
    // F5 goes to the tree, just as the user presses it with a node selected. If the form refuses,
    // the query never reaches insert and the empty string marks the refusal.
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    if (w->Query->State() != TDataSetState::dsInsert)
        return QString();
    // The code is read before saving because F5 already assigns it on insert. For example, the
    // first child of the root gets 001, and the first child of 001 gets 001001.
    const QString code = w->Query->FieldByName(QStringLiteral("MONEY_TYPE_ID"))->AsString();
    typeText(w->QXDBEdit1, name);
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F8);
    // Once saved, the query is back in browse mode. A refused save leaves it in insert mode, and
    // the test sees an empty string.
    return w->Query->State() == TDataSetState::dsBrowse ? code : QString();
}

void tst_MoneyTypeFormUnit::buildTheTreeFromTheMenu()
{
    makeMainForm();
    grantCategories(QStringLiteral("是"), QStringLiteral("是"));
    // A fixed clock makes the date field of each new row predictable as 2024-03-05. It is reset
    // further down so later tests see the real time.
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    TMoneyTypeForm *w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("收费类别资料录入编辑窗口"));
    QCOMPARE(w->Label1->text(), QStringLiteral("收费类别"));
    QCOMPARE(form->QXMain->ChildNames(), QStringList{QStringLiteral("MoneyTypeForm")});
    QStringList shown;
    for (QToolButton *b : w->ToolBar1->findChildren<QToolButton *>())
        if (b->isVisibleTo(w))
            shown << b->text();
    // Only the visible toolbar buttons are listed, in toolbar order. Buttons hidden for this
    // window, such as the admin-only 设置, are left out.
    QCOMPARE(shown, QStringList({"增加F5", "编辑F6", "删除F7", "保存F8", "取消F9", "打印F11", "关闭F12"}));
    TTreeNode *root = w->QXTreeView->RootNode();
    QVERIFY(root);
    QCOMPARE(root->text(0), QStringLiteral("收费类别"));
    QCOMPARE(w->QXTreeView->currentItem(), root);
    // With the root selected, the current type is G001, and no category record is loaded.
    QCOMPARE(w->CurrentTypeID, QStringLiteral("G001"));
    QVERIFY(w->Query->IsEmpty());

    // A root category, then two levels of children, each by 增加 on the selected node.
    QCOMPARE(addChild(w, QStringLiteral("门诊")), QStringLiteral("001"));
    // moneyTypeRow joins the fields with '/': parent, name, 序号, adder, date and last editor. The
    // editor stays empty until the row is edited, as the rename further down shows with 张三.
    QCOMPARE(moneyTypeRow("001"), QStringLiteral("G001/门诊/1/张三/2024-03-05/"));
    QCOMPARE(childTexts(root), QStringList{QStringLiteral("门诊")});
    QVERIFY(select(w, {"门诊"}));
    QCOMPARE(w->QXDBEdit1->text(), QStringLiteral("门诊"));
    QCOMPARE(w->QXDBEdit3->text(), QStringLiteral("1"));
    QCOMPARE(addChild(w, QStringLiteral("挂号")), QStringLiteral("001001"));
    QVERIFY(select(w, {"门诊", "挂号"}));
    QCOMPARE(addChild(w, QStringLiteral("普通号")), QStringLiteral("001001001"));
    QCOMPARE(moneyTypeRow("001001001"), QStringLiteral("001001/普通号/1/张三/2024-03-05/"));
    QVERIFY(select(w, {"门诊", "挂号", "普通号"}));
    QCOMPARE(w->QXDBEdit1->text(), QStringLiteral("普通号"));
    QVERIFY(select(w, {"门诊"}));
    // The second child of 001 gets 001002 and 序号 2. Codes and order numbers both continue from the
    // last sibling.
    QCOMPARE(addChild(w, QStringLiteral("检查")), QStringLiteral("001002"));
    QCOMPARE(moneyTypeRow("001002"), QStringLiteral("001/检查/2/张三/2024-03-05/"));
    // The selection stays on the parent, whose record the window shows again.
    QCOMPARE(w->QXDBEdit1->text(), QStringLiteral("门诊"));

    // While a category is written the tree cannot be used.
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    QVERIFY(!w->Panel4->isEnabled());
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F9);
    QVERIFY(w->Panel4->isEnabled());
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_MONEY_TYPE_TABLE"), 4.0);

    // Renamed: the row and the node's text follow.
    QVERIFY(select(w, {"门诊", "挂号"}));
    QTest::keyClick(w->QXTreeView, Qt::Key_F6);
    QCOMPARE(w->Query->State(), TDataSetState::dsEdit);
    // F6 puts the focus on the name editor. That is why selectAll followed by typing replaces the
    // old name.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->QXDBEdit1));
    w->QXDBEdit1->selectAll();
    typeText(w->QXDBEdit1, QStringLiteral("挂号费"));
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F8);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(moneyTypeRow("001001"), QStringLiteral("001/挂号费/1/张三/2024-03-05/张三"));
    QVERIFY(select(w, {"门诊", "挂号费"}));
    QCOMPARE(w->QXTreeView->GetNodeName(w->QXTreeView->currentItem()), QStringLiteral("挂号费"));

    // The category an item uses stays.
    addMoneyItem("E1", "001001001", "A1", "普通挂号");
    QVERIFY(select(w, {"门诊", "挂号费", "普通号"}));
    env->dialogs().expectWarning(QStringLiteral("有该收费类别下的收费项目，该收费类别不能删除"));
    QTest::keyClick(w->QXTreeView, Qt::Key_F7);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(!moneyTypeRow("001001001").isEmpty());
    QVERIFY(childNamed(childNamed(childNamed(root, "门诊"), "挂号费"), "普通号"));

    // Without the item it goes, after the question; the tree's new selection shows its record.
    QVERIFY(ExecSql(QXDatabaseName, "DELETE FROM QX_MONEY_ITEM_TABLE"));
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    QTest::keyClick(w->QXTreeView, Qt::Key_F7);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(moneyTypeRow("001001001").isEmpty());
    TTreeNode *registration = childNamed(childNamed(root, "门诊"), "挂号费");
    QCOMPARE(registration->childCount(), 0);
    QVERIFY(w->CurrentNode);
    // After the delete the tree picks a new current node. CurrentTypeID must follow it, so the
    // edits show that node's record.
    QCOMPARE(w->CurrentTypeID, w->QXTreeView->GetNodeID(w->QXTreeView->currentItem()));

    TQXClock::reset();

    // Closed with its button: the window goes and leaves the Window menu.
    QPointer<TMoneyTypeForm> gone(w);
    QTest::mouseClick(w->button_close, Qt::LeftButton);
    QTRY_VERIFY(gone.isNull());
    // The main window's window list drops the entry after the close, so its count returns to 0.
    QTRY_COMPARE(form->QXMain->ChildCount(), 0);
}

void tst_MoneyTypeFormUnit::deleteRefusals()
{
    makeMainForm();
    grantCategories(QStringLiteral("是"));
    // Each top-level category holds one reason against deletion. 001 has an unloaded child, 002
    // has a bill line, and 003 has a settlement line.
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyType("001001", "001", "挂号", 1);
    addMoneyType("002", "G001", "住院", 2);
    addMoneyType("003", "G001", "药品", 3);
    addCategoryLine("QX_SELL_DETAIL_TABLE", "002");
    addCategoryLine("QX_SELL_SUM_DETAIL_TABLE", "003");
    TMoneyTypeForm *w = openFromMenu();
    QVERIFY(w);
    const struct
    {
        QStringList path;
        QString message;
    } cases[] = {
        {{}, QStringLiteral("根节点不能删除")},
        // Its child was never loaded: the placeholder counts as a child.
        {{"门诊"}, QStringLiteral("请先删除该收费类别的下级收费类别")},
        {{"住院"}, QStringLiteral("有该收费类别下的收费记录，该收费类别不能删除")},
        {{"药品"}, QStringLiteral("有该收费类别下的收费日结记录，该收费类别不能删除")},
    };
    // Each case selects its node, expects exactly its own warning, and presses F7.
    // QX_VERIFY_DIALOGS then fails if any other dialog appeared, such as the delete question.
    for (const auto &c : cases) {
        QVERIFY(select(w, c.path));
        env->dialogs().expectWarning(c.message);
        QTest::keyClick(w->QXTreeView, Qt::Key_F7);
        QX_VERIFY_DIALOGS(*env);
    }
    // All four rows (001, 001001, 002 and 003) survive, and the root still shows its three
    // children.
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_MONEY_TYPE_TABLE"), 4.0);
    QCOMPARE(w->QXTreeView->RootNode()->childCount(), 3);
    // 编辑 on the root does nothing.
    QVERIFY(select(w, {}));
    QTest::keyClick(w->QXTreeView, Qt::Key_F6);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    // A No keeps the category.
    QVERIFY(select(w, {"门诊", "挂号"}));
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), false);
    QTest::keyClick(w->QXTreeView, Qt::Key_F7);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(!moneyTypeRow("001001").isEmpty());
    // The node is still in the tree after the No, so the path can be selected again.
    QVERIFY(select(w, {"门诊", "挂号"}));
}

void tst_MoneyTypeFormUnit::addRefusals()
{
    makeMainForm();
    grantCategories(QStringLiteral("是"));
    // Three fixtures for the add refusals. 一 leads down to a fourth-level node, 四. 满 already holds
    // 002999. 缺 has children 003001 and 003003, with a gap between them.
    addMoneyType("001", "G001", "一", 1);
    addMoneyType("001001", "001", "二", 1);
    addMoneyType("001001001", "001001", "三", 1);
    addMoneyType("001001001001", "001001001", "四", 1);
    addMoneyType("002", "G001", "满", 2);
    addMoneyType("002999", "002", "末", 1);
    addMoneyType("003", "G001", "缺", 3);
    addMoneyType("003001", "003", "a", 1);
    addMoneyType("003003", "003", "c", 2);
    TMoneyTypeForm *w = openFromMenu();
    QVERIFY(w);
    // 四 is at level 4. F5 there must warn and leave the query in browse mode, so nothing is
    // inserted.
    QVERIFY(select(w, {"一", "二", "三", "四"}));
    env->dialogs().expectWarning(QStringLiteral("收费类别只能有四级"));
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    // A thousandth child would need a fourth digit: refused before anything is made.
    QVERIFY(select(w, {"满"}));
    env->dialogs().expectWarning(QStringLiteral("收费类别的下级收费类别已满999个，不能再增加"));
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    // Gaps are not reused: after 003001 and 003003 comes 003004, with the next 序号.
    QVERIFY(select(w, {"缺"}));
    QCOMPARE(addChild(w, QStringLiteral("d")), QStringLiteral("003004"));
    // The first three fields are parent, name and 序号. The 序号 is 3, one past the highest sibling
    // value of 2.
    QCOMPARE(moneyTypeRow("003004").section('/', 0, 2), QStringLiteral("003/d/3"));
    // An empty name is refused with its caption; the record stays for a correction.
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    env->dialogs().expectWarning(QStringLiteral("收费类别必须有一个值"));
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    // The refused save keeps the insert open so the user can correct it. F9 then cancels it, so
    // nothing unsaved remains for cleanup.
    QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F9);
}

void tst_MoneyTypeFormUnit::savesWhatIsTypedInAnInactiveWindow()
{
    makeMainForm();
    grantCategories(QStringLiteral("是"));
    TMoneyTypeForm *w = openFromMenu();
    QVERIFY(w);
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->QXDBEdit1));
    // Another window is active (a closed message box, remote X, no window manager): the window gets no focus
    // events, and the save still takes the typed name.
    QWidget other;
    other.show();
    QVERIFY(QXMakeActive(&other));
    typeText(w->QXDBEdit1, QStringLiteral("门诊"));
    QTest::mouseClick(w->button_save, Qt::LeftButton);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    // The new row is stored under G001 with the typed name, and the root shows it at once.
    QCOMPARE(moneyTypeRow("001").section('/', 0, 1), QStringLiteral("G001/门诊"));
    QCOMPARE(childTexts(w->QXTreeView->RootNode()), QStringList{QStringLiteral("门诊")});

    // A name emptied in the editor is refused by the required check, which reads what will be written.
    QVERIFY(select(w, {"门诊"}));
    QTest::keyClick(w->QXTreeView, Qt::Key_F6);
    QCOMPARE(w->Query->State(), TDataSetState::dsEdit);
    w->QXDBEdit1->selectAll();
    QTest::keyClick(w->QXDBEdit1, Qt::Key_Delete);
    env->dialogs().expectWarning(QStringLiteral("收费类别必须有一个值"));
    QTest::mouseClick(w->button_save, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    // The required check reads the value about to be written, so the emptied name is refused and
    // the record stays in edit mode. Cancel then leaves the stored name unchanged.
    QCOMPARE(w->Query->State(), TDataSetState::dsEdit);
    QTest::mouseClick(w->button_cancel, Qt::LeftButton);
    QCOMPARE(moneyTypeRow("001").section('/', 0, 1), QStringLiteral("G001/门诊"));
}

void tst_MoneyTypeFormUnit::orderMustBeUniqueAmongSiblings()
{
    makeMainForm();
    grantCategories(QStringLiteral("是"));
    // 门诊 holds 序号 1 and 住院 holds 序号 2 among the root's children. 床位 holds 序号 1 under 住院.
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyType("002", "G001", "住院", 2);
    addMoneyType("002001", "002", "床位", 1);
    TMoneyTypeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(select(w, {"住院"}));
    QTest::keyClick(w->QXTreeView, Qt::Key_F6);
    w->QXDBEdit3->setFocus();
    w->QXDBEdit3->selectAll();
    // Setting 住院's 序号 to 1 collides with 门诊. The warning keeps the record in edit mode and puts
    // the focus back on the 序号 editor, ready for a correction.
    QTest::keyClicks(w->QXDBEdit3, QStringLiteral("1"));
    env->dialogs().expectWarning(QStringLiteral("序号重复"));
    QTest::keyClick(w->QXDBEdit3, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->State(), TDataSetState::dsEdit);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->QXDBEdit3));
    QTest::keyClick(w->QXDBEdit3, Qt::Key_F9);
    QCOMPARE(moneyTypeRow("002").section('/', 0, 2), QStringLiteral("G001/住院/2"));
    // The same 序号 under another parent is fine, also typed into a new category.
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    w->QXDBEdit3->setFocus();
    w->QXDBEdit3->selectAll();
    QTest::keyClicks(w->QXDBEdit3, QStringLiteral("2"));
    w->QXDBEdit1->setFocus();
    typeText(w->QXDBEdit1, QStringLiteral("病房"));
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F8);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(moneyTypeRow("002002").section('/', 0, 2), QStringLiteral("002/病房/2"));
    // A typed 序号 that a sibling holds is refused on a new category too, never replaced silently.
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    w->QXDBEdit3->setFocus();
    w->QXDBEdit3->selectAll();
    // 序号 1 is held by 床位 under 住院. The new record is refused and keeps the typed value rather than
    // having it changed.
    QTest::keyClicks(w->QXDBEdit3, QStringLiteral("1"));
    w->QXDBEdit1->setFocus();
    typeText(w->QXDBEdit1, QStringLiteral("手术"));
    env->dialogs().expectWarning(QStringLiteral("序号重复"));
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F9);
    // The tree lists children by 序号 when a parent is loaded.
    TTreeNode *inpatient = childNamed(w->QXTreeView->RootNode(), "住院");
    // When 住院 is opened, its children load ordered by 序号: 床位 (1), then 病房 (2).
    w->QXTreeView->expandItem(inpatient);
    QCOMPARE(childTexts(inpatient), QStringList({"床位", "病房"}));
}

void tst_MoneyTypeFormUnit::newChildUnderAnUnopenedNode()
{
    makeMainForm();
    grantCategories(QStringLiteral("是"));
    // 挂号 holds 序号 2. The child added below gets 序号 1, so order and code order disagree.
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyType("001001", "001", "挂号", 2);
    TMoneyTypeForm *w = openFromMenu();
    QVERIFY(w);
    TTreeNode *outpatient = childNamed(w->QXTreeView->RootNode(), "门诊");
    w->QXTreeView->setCurrentItem(outpatient);
    QVERIFY(TQXTreeView::HasPlaceholderOnly(outpatient));
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    w->QXDBEdit3->setFocus();
    w->QXDBEdit3->selectAll();
    QTest::keyClicks(w->QXDBEdit3, QStringLiteral("1"));
    w->QXDBEdit1->setFocus();
    typeText(w->QXDBEdit1, QStringLiteral("急诊"));
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F8);
    // The new code 001002 follows 001001. The typed 序号 1 is kept as typed.
    QCOMPARE(moneyTypeRow("001002").section('/', 0, 2), QStringLiteral("001/急诊/1"));
    // No node yet: it comes with the others, in 序号 order, when the node is opened.
    QVERIFY(TQXTreeView::HasPlaceholderOnly(outpatient));
    w->QXTreeView->expandItem(outpatient);
    // When the node is opened, the new 急诊 is listed ahead of 挂号 because its 序号 is lower, even
    // though its code is higher.
    QCOMPARE(childTexts(outpatient), QStringList({"急诊", "挂号"}));
}

void tst_MoneyTypeFormUnit::browseRightOnly()
{
    makeMainForm();
    // Add right 否, and print right left at its default 否. Only browsing remains.
    grantCategories(QStringLiteral("否"));
    addMoneyType("001", "G001", "门诊", 1);
    TMoneyTypeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(!w->button_add->isEnabled());
    QVERIFY(!w->button_edit->isEnabled());
    QVERIFY(!w->button_delete->isEnabled());
    QVERIFY(!w->button_print->isEnabled());
    QVERIFY(!w->Button_Other->isVisible());
    QVERIFY(select(w, {"门诊"}));
    // The function keys must do nothing either. The query stays in browse mode and the row
    // survives the F7.
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    QTest::keyClick(w->QXTreeView, Qt::Key_F6);
    QTest::keyClick(w->QXTreeView, Qt::Key_F7);
    QTest::keyClick(w->QXTreeView, Qt::Key_F11);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    QVERIFY(!moneyTypeRow("001").isEmpty());
}

void tst_MoneyTypeFormUnit::renameTheTermsFromTheWindow()
{
    makeMainForm();
    grantCategories(QStringLiteral("是"));
    // IsAdministrator is set here, before the window opens, and the window then shows 设置.
    IsAdministrator = true;
    addMoneyType("001", "G001", "门诊", 1);
    TMoneyTypeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(w->Button_Other->isVisible());
    QCOMPARE(w->Button_Other->text(), QStringLiteral("设置"));
    QVERIFY(select(w, {"门诊"}));

    // The dialog handler shows the form, replaces the term with 费用类别 and confirms. It returns the
    // dialog's result as the answer to the modal call.
    env->dialogs().expectDialog(QStringLiteral("SetTitleNameForm"), [](QDialog *d) {
        auto *dialog = static_cast<TSetTitleNameForm *>(d);
        dialog->show();
        dialog->QXEdit1->selectAll();
        typeText(dialog->QXEdit1, QStringLiteral("费用类别"));
        QTest::mouseClick(dialog->Button_ok, Qt::LeftButton);
        return dialog->result();
    });
    w->Button_Other->click();
    QX_VERIFY_DIALOGS(*env);
    // The new term reaches the stored program name, the window title (with 窗口 appended), the label
    // and ProgramName. It also reaches the main window's menu entry N14 and Label4.
    QCOMPARE(programName(1), QStringLiteral("费用类别资料录入编辑"));
    QCOMPARE(w->windowTitle(), QStringLiteral("费用类别资料录入编辑窗口"));
    QCOMPARE(w->Label1->text(), QStringLiteral("费用类别"));
    QCOMPARE(w->ProgramName, QStringLiteral("费用类别资料录入编辑"));
    QCOMPARE(form->N14->text(), QStringLiteral("费用类别资料录入编辑"));
    QCOMPARE(form->Label4->text(), QStringLiteral("费用类别资料录入编辑"));
    // The tree is rebuilt under the new term, its root selected.
    QCOMPARE(w->QXTreeView->RootNode()->text(0), QStringLiteral("费用类别"));
    QCOMPARE(w->QXTreeView->currentItem(), w->QXTreeView->RootNode());
    QCOMPARE(w->CurrentTypeID, QStringLiteral("G001"));
    // An empty name is refused under the new caption.
    QVERIFY(select(w, {"门诊"}));
    QTest::keyClick(w->QXTreeView, Qt::Key_F6);
    w->QXDBEdit1->clear();
    env->dialogs().expectWarning(QStringLiteral("费用类别必须有一个值"));
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    QTest::keyClick(w->QXDBEdit1, Qt::Key_F9);

    // Closed and opened again from the renamed entry: the rights are found under the new program name.
    QPointer<TMoneyTypeForm> gone(w);
    w->close();
    QTRY_VERIFY(gone.isNull());
    // The window is reopened through N14, which now carries the new name. The add button is
    // enabled only if the rights row is still found after the rename.
    w = openFromMenu();
    QVERIFY(w);
    QVERIFY(w->button_add->isEnabled());

    // The item term, renamed in its own mode: the main window and the item windows' captions follow.
    TSetTitleNameForm items;
    // TitleMode 2 renames the item term. The form is shown and confirmed directly, without a
    // dialog handler, and nothing is open for the item window.
    items.TitleMode = 2;
    items.show();
    items.QXEdit1->setText(QStringLiteral("服务项目"));
    items.Button_ok->click();
    QCOMPARE(MoneyItemWindowCaption, QStringLiteral("服务项目资料录入编辑"));
    QCOMPARE(form->N24->text(), QStringLiteral("服务项目资料录入编辑"));
    QCOMPARE(form->Label6->text(), QStringLiteral("服务项目资料录入编辑"));
    // The note form is created after the rename and takes its title from the item term, so the
    // title reads 服务项目说明录入编辑窗口.
    std::unique_ptr<TSetMoneyItemNoteForm> note(QXCreateForm<TSetMoneyItemNoteForm>(nullptr));
    QCOMPARE(note->windowTitle(), QStringLiteral("服务项目说明录入编辑窗口"));
}

void tst_MoneyTypeFormUnit::printsTheListThroughThePreview()
{
    makeMainForm();
    grantCategories(QStringLiteral("是"), QStringLiteral("是"));
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyType("001001", "001", "挂号", 1);
    addMoneyType("002", "G001", "住院", 2);
    // CompanyName becomes the report's subtitle. The replacement opener returns true without
    // opening anything, and the old one is restored at the end.
    CompanyName = QStringLiteral("启晓医院");
    const TQXUrlOpener oldOpener = TQXExcel::SetOpener([](const QUrl &) { return true; });
    TMoneyTypeForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(select(w, {}));
    // 打印序号: a serial column, and the export numbers its rows.
    env->dialogs().expectDialog(QStringLiteral("SelectItemQueryForm"), [](QDialog *d) {
        static_cast<TSelectItemQueryForm *>(d)->SelectedItem = 2;
        return int(QDialog::Accepted);
    });
    QTest::keyClick(w->QXTreeView, Qt::Key_F11);
    QX_VERIFY_DIALOGS(*env);
    QPointer<TPrevForm> preview = PrevForm;
    QVERIFY(preview);
    QCOMPARE(preview->Report().Layout().Title, QStringLiteral("收费类别资料"));
    QCOMPARE(preview->Report().Layout().Subtitle, QStringLiteral("启晓医院"));
    QCOMPARE(preview->Report().CellText(0, 0), QStringLiteral("1"));
    QCOMPARE(preview->Report().CellText(0, 1), QStringLiteral("门诊"));
    QCOMPARE(preview->Report().CellText(1, 1), QStringLiteral("  挂号"));
    QCOMPARE(preview->Report().CellText(2, 1), QStringLiteral("住院"));
    QVERIFY(preview->Button_Excel->isVisible());
    preview->Button_Excel->click();
    const QString workbook = preview->QXExcel->WorkbookFileName();
    QVERIFY(QFileInfo(workbook).isFile());
    // The workbook holds the previewed rows, read back apart from the writer (when xlrd is there).
    bool noXlrd = false;
    // noXlrd is set when xlrd cannot be used, and the content check is then skipped. Each cell is
    // read back as [type, value], using xlrd's types: 1 for text, 2 for a number, 0 for empty.
    const QStringList read = ReadXlsByXlrd(workbook, &noXlrd);
    if (!noXlrd)
        QCOMPARE(read.value(0), QStringLiteral("[[[1, \"序号\"], [1, \"收费类别\"], [1, \"备注\"]], "
                                              "[[2, 1.0], [1, \"门诊\"], [0, \"\"]], "
                                              "[[2, 2.0], [1, \"  挂号\"], [0, \"\"]], "
                                              "[[2, 3.0], [1, \"住院\"], [0, \"\"]]]"));
    preview->close();
    QTRY_VERIFY(preview.isNull());
    // 不打印序号 from a category: its own row, then its children numbered.
    QVERIFY(select(w, {"门诊"}));
    env->dialogs().expectDialog(QStringLiteral("SelectItemQueryForm"), [](QDialog *d) {
        static_cast<TSelectItemQueryForm *>(d)->SelectedItem = 1;
        return int(QDialog::Accepted);
    });
    QTest::keyClick(w->QXTreeView, Qt::Key_F11);
    preview = PrevForm;
    QVERIFY(preview);
    QCOMPARE(preview->Report().CellText(0, 0), QStringLiteral("门诊"));
    QCOMPARE(preview->Report().CellText(1, 0), QStringLiteral("  1.挂号"));
    preview->close();
    TQXExcel::SetOpener(oldOpener);
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_MoneyTypeFormUnit)
#include "tst_MoneyTypeFormUnit.moc"
