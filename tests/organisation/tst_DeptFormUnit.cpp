// The department window reached from the main window: the organisation and two levels of departments made by
// adding, the refusals of add and delete, and the organisation renamed with the main window's caption following.
#include "DeptFormUnit.h"
#include "OrganisationTestSupport.h"
#include "QXClockUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXMainUnit.h"
#include "QXMainWindowFixture.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "PrevFormUnit.h"
#include "QXExcelUnit.h"
#include "SelectItemQueryFormUnit.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The user id given to the fixture and to grantBasicProgram in makeMainForm; every case in this
// file runs as this one user.
const QString User = QStringLiteral("A01");

} // namespace

// Each private slot is one Qt Test case; init runs before and cleanup after every one, so each
// case starts from a fresh fixture and none depends on another's rows.
class tst_DeptFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buildTheOrganisationFromTheMenu();
    void refusals();
    void missingOrganisationRecord();
    void printsTheListThroughThePreview();

private:
    // Every test here calls it without an argument, so the add right is always 是.
    void makeMainForm(const QString &addRight = QStringLiteral("是"));
    TDeptForm *openFromMenu();
    TTreeNode *select(TDeptForm *w, const QStringList &path);
    /// 增加, types the name, 保存; returns the new code.
    QString addChild(TDeptForm *w, const QString &name);

    TQXMainWindowFixture fixture;
    // env and form are references to the fixture's own pointers, not copies, so they always reach
    // whatever the fixture currently holds.
    std::unique_ptr<TQXTestEnvironment> &env = fixture.env;
    std::unique_ptr<TMainForm> &form = fixture.form;
};

void tst_DeptFormUnit::init()
{
    QVERIFY(fixture.init());
}

void tst_DeptFormUnit::cleanup()
{
    // finish is given TDeptForm and returns failure messages; an empty list passes, otherwise the
    // messages are joined one per line into the failure text.
    const QStringList failures = fixture.finish<TDeptForm>();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_DeptFormUnit::makeMainForm(const QString &addRight)
{
    // A failing QVERIFY here only returns from this helper; the failure is recorded, but the
    // calling test goes on.
    QVERIFY(fixture.makeMainForm(User));
    QVERIFY(grantBasicProgram(User, 4, addRight, QStringLiteral("是")));
}

TDeptForm *tst_DeptFormUnit::openFromMenu()
{
    // Returns null when the window cannot be opened, which each caller checks with QVERIFY before
    // using it.
    return fixture.open<TDeptForm>(form->N26, QStringLiteral("DeptForm"));
}

TTreeNode *tst_DeptFormUnit::select(TDeptForm *w, const QStringList &path)
{
    // Starts at the root and expands each node before searching its children for the next name; an
    // empty path leaves node at the root, which refusals and the print test use to select the
    // organisation itself.
    TTreeNode *node = w->QXTreeView->RootNode();
    for (const QString &name : path) {
        w->QXTreeView->expandItem(node);
        node = childNamed(node, name);
        // A name not found stops the walk with null and leaves the current item as it was; callers
        // wrap the call in QVERIFY.
        if (!node)
            return nullptr;
    }
    w->QXTreeView->setCurrentItem(node);
    return node;
}

QString tst_DeptFormUnit::addChild(TDeptForm *w, const QString &name)
{
    // F5 is the add key. The add counts only if the query went into insert and the department
    // group box is shown; otherwise the empty result makes the caller's QCOMPARE against the
    // expected code fail.
    QTest::keyClick(w->QXTreeView, Qt::Key_F5);
    if (w->Query->State() != TDataSetState::dsInsert || !w->GroupBox_Dept->isVisible())
        return QString();
    // The code is read before saving, as the form filled it in when the insert began.
    const QString code = w->Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString();
    QXTypeText(w->QXDBEdit_DEPT_NAME, name);
    QTest::keyClick(w->QXDBEdit_DEPT_NAME, Qt::Key_F8);
    // A save that leaves the query in insert or edit also returns empty, so a refused save cannot
    // pass as a success.
    return w->Query->State() == TDataSetState::dsBrowse ? code : QString();
}

void tst_DeptFormUnit::buildTheOrganisationFromTheMenu()
{
    makeMainForm();
    // Seeds the organisation row G001 with prior G002 and order 1; deptRows later shows it as
    // G001:G002:1.
    QVERIFY(addDept(QStringLiteral("G001"), QStringLiteral("城东医院"), QStringLiteral("G002"), 1));
    // Set to the same name so the main window's caption starts with it.
    CompanyName = QStringLiteral("城东医院");
    // With the clock fixed, the CREATE_DATE check below can expect 2024-03-05.
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    TDeptForm *w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("单位部门资料录入编辑窗口"));
    QCOMPARE(form->windowTitle(), QStringLiteral("城东医院zeroradu"));
    QStringList shown;
    // Only buttons visible within w are counted, in the order findChildren returns them, so hidden
    // toolbar buttons drop out of the comparison.
    for (QToolButton *b : w->ToolBar1->findChildren<QToolButton *>())
        if (b->isVisibleTo(w))
            shown << b->text();
    QCOMPARE(shown, QStringList({"增加F5", "编辑F6", "删除F7", "保存F8", "取消F9", "打印F11", "关闭F12"}));
    TTreeNode *root = w->QXTreeView->RootNode();
    QVERIFY(root);
    QCOMPARE(root->text(0), QStringLiteral("城东医院"));
    QVERIFY(w->GroupBox_Company->isVisible());
    QCOMPARE(w->QXDBEdit_COMPANY_NAME->text(), QStringLiteral("城东医院"));

    // Two top-level departments, a child and a grandchild, each by 增加 on the selected node.
    QCOMPARE(addChild(w, QStringLiteral("门诊")), QStringLiteral("001"));
    // Traced codes: the organisation's first child gets 001 and its sibling 002; a child of 001
    // gets its parent's code plus 001, so 001001, and one level further 001001001.
    QCOMPARE(addChild(w, QStringLiteral("急诊")), QStringLiteral("002"));
    QVERIFY(select(w, {"门诊"}));
    QVERIFY(w->GroupBox_Dept->isVisible());
    QCOMPARE(w->QXDBEdit_DEPT_NAME->text(), QStringLiteral("门诊"));
    QCOMPARE(addChild(w, QStringLiteral("内科")), QStringLiteral("001001"));
    QVERIFY(select(w, {"门诊", "内科"}));
    QCOMPARE(addChild(w, QStringLiteral("一病区")), QStringLiteral("001001001"));
    // Each entry is code:parent:order, e.g. 002:G001:2 is the second child of the organisation;
    // the new rows under 门诊 each start at order 1.
    QCOMPARE(deptRows(), QStringLiteral("001:G001:1 001001:001:1 001001001:001001:1 002:G001:2 G001:G002:1"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT CREATE_NAME || '/' || CREATE_DATE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '001001'"),
             QStringLiteral("张三/2024-03-05"));

    // Renaming a department changes its node.
    QVERIFY(select(w, {"急诊"}));
    // F6 puts the selected department's row into edit.
    QTest::keyClick(w->QXTreeView, Qt::Key_F6);
    QVERIFY(w->Query->IsEditing());
    w->QXDBEdit_DEPT_NAME->selectAll();
    QXTypeText(w->QXDBEdit_DEPT_NAME, QStringLiteral("急救中心"));
    QTest::keyClick(w->QXDBEdit_DEPT_NAME, Qt::Key_F8);
    // childNamed looks only at the root's direct children, so the renamed department must still be
    // at the top level.
    QVERIFY(childNamed(root, QStringLiteral("急救中心")));

    // Renaming the organisation: the root, CompanyName and the main window's caption follow at once.
    w->QXTreeView->setCurrentItem(root);
    QVERIFY(w->GroupBox_Company->isVisible());
    QTest::keyClick(w->QXTreeView, Qt::Key_F6);
    // F6 on the root must set EditingRoot and move focus to the company name edit instead of the
    // department group.
    QVERIFY(w->EditingRoot);
    QVERIFY(w->QXDBEdit_COMPANY_NAME->hasFocus());
    w->QXDBEdit_COMPANY_NAME->selectAll();
    QXTypeText(w->QXDBEdit_COMPANY_NAME, QStringLiteral("城西医院"));
    QTest::keyClick(w->QXDBEdit_COMPANY_NAME, Qt::Key_F8);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(root->text(0), QStringLiteral("城西医院"));
    QCOMPARE(CompanyName, QStringLiteral("城西医院"));
    QCOMPARE(form->windowTitle(), QStringLiteral("城西医院zeroradu"));
    // The rename changes only the name; PRIOR_ID keeps G002.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COMPANY_NAME || '/' || PRIOR_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"),
             QStringLiteral("城西医院/G002"));
}

void tst_DeptFormUnit::refusals()
{
    makeMainForm();
    QVERIFY(addSampleOrganisation());
    // 抢救室, 一组 and 甲班 sit under 急诊 (002) as levels two to four, so an add below 甲班 would make a
    // fifth level.
    QVERIFY(addDept(QStringLiteral("002001"), QStringLiteral("抢救室"), QStringLiteral("002"), 1));
    QVERIFY(addDept(QStringLiteral("002001001"), QStringLiteral("一组"), QStringLiteral("002001"), 1));
    QVERIFY(addDept(QStringLiteral("002001001001"), QStringLiteral("甲班"), QStringLiteral("002001001"), 1));
    QVERIFY(addDept(QStringLiteral("003"), QStringLiteral("药房"), QStringLiteral("G001"), 3));
    // 003999 takes suffix 999 under 药房 (003); the last case expects 药房 to refuse another child
    // although this is its only one.
    QVERIFY(addDept(QStringLiteral("003999"), QStringLiteral("末位"), QStringLiteral("003"), 1));
    TDeptForm *w = openFromMenu();
    QVERIFY(w);
    // Snapshot compared after the loop, proving that no refusal changed any row.
    const QString before = deptRows();

    struct Case
    {
        QStringList path;
        Qt::Key key;
        QString message;
    };
    // Each case selects path, presses key and expects that warning: deleting the root, deleting 门诊
    // which still has children, deleting 内科 which employee data refers to, and the two refused
    // adds.
    const QList<Case> cases{
        {{}, Qt::Key_F7, QStringLiteral("根节点不能删除")},
        {{"门诊"}, Qt::Key_F7, QStringLiteral("请先删除该部门的下级部门")},
        {{"门诊", "内科"}, Qt::Key_F7, QStringLiteral("员工数据库中有对该记录的引用,记录不能删除")},
        {{"急诊", "抢救室", "一组", "甲班"}, Qt::Key_F5, QStringLiteral("部门只能有四级")},
        {{"药房"}, Qt::Key_F5, QStringLiteral("部门的下级部门已满999个，不能再增加")},
    };
    for (const Case &c : cases) {
        QVERIFY2(select(w, c.path), qPrintable(c.path.join('/')));
        // The warning is registered before the key press so the dialog handler answers it;
        // expectations are checked by QX_VERIFY_DIALOGS at the end.
        env->dialogs().expectWarning(c.message);
        QTest::keyClick(w->QXTreeView, c.key);
        // Each refusal must leave the query in browse, not stuck in insert or delete.
        QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    }
    QCOMPARE(deptRows(), before);

    // A leaf without employees goes after the question, and its node with it.
    QVERIFY(select(w, {"药房", "末位"}));
    // true answers the question with yes.
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    QTest::keyClick(w->QXTreeView, Qt::Key_F7);
    QVERIFY(!childNamed(childNamed(w->QXTreeView->RootNode(), QStringLiteral("药房")), QStringLiteral("末位")));
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '003999'"), 0.0);
    QX_VERIFY_DIALOGS(*env);
}

void tst_DeptFormUnit::missingOrganisationRecord()
{
    makeMainForm();
    // With CompanyName cleared and no organisation row seeded, the root is expected to show the
    // placeholder 单位名称.
    CompanyName.clear();
    TDeptForm *w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(w->QXTreeView->RootNode()->text(0), QStringLiteral("单位名称"));
    QTest::keyClick(w->QXTreeView, Qt::Key_F6);
    // With no record to edit, F6 on the root is expected to insert one instead.
    QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
    QXTypeText(w->QXDBEdit_COMPANY_NAME, QStringLiteral("新单位"));
    QTest::keyClick(w->QXDBEdit_COMPANY_NAME, Qt::Key_F8);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    // The inserted organisation row gets the same code, prior and order as the one seeded in
    // buildTheOrganisationFromTheMenu.
    QCOMPARE(deptRows(), QStringLiteral("G001:G002:1"));
    QCOMPARE(form->windowTitle(), QStringLiteral("新单位zeroradu"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_DeptFormUnit::printsTheListThroughThePreview()
{
    makeMainForm();
    QVERIFY(addSampleOrganisation());
    // The Excel opener is replaced by one that only reports success, so the export writes its
    // workbook without opening it; the old opener is put back at the end.
    const TQXUrlOpener oldOpener = TQXExcel::SetOpener([](const QUrl &) { return true; });
    TDeptForm *w = openFromMenu();
    QVERIFY(w);
    // Registers the answer to the next SelectItemQueryForm: it sets SelectedItem to choice and
    // accepts. Choice 2 gives the serial column, choice 1 none.
    const auto choose = [this](int choice) {
        env->dialogs().expectDialog(QStringLiteral("SelectItemQueryForm"), [choice](QDialog *d) {
            static_cast<TSelectItemQueryForm *>(d)->SelectedItem = choice;
            return int(QDialog::Accepted);
        });
    };
    // From the root with serials: the whole tree, a 序号 column, the export numbering its rows.
    QVERIFY(select(w, {}));
    choose(2);
    QTest::keyClick(w->QXTreeView, Qt::Key_F11);
    QX_VERIFY_DIALOGS(*env);
    // A QPointer becomes null once the preview is deleted, which QTRY_VERIFY waits for after
    // close.
    QPointer<TPrevForm> preview = PrevForm;
    QVERIFY(preview);
    QCOMPARE(preview->Report().Layout().Title, QStringLiteral("单位部门资料"));
    QCOMPARE(preview->Report().Layout().Subtitle, QStringLiteral("城东医院"));
    // With serials, column 0 holds the serial and column 1 the name: row 0 门诊, row 1 内科 indented
    // two spaces under it, row 2 急诊 with serial 3.
    QCOMPARE(preview->Report().CellText(0, 1), QStringLiteral("门诊"));
    QCOMPARE(preview->Report().CellText(1, 1), QStringLiteral("  内科"));
    QCOMPARE(preview->Report().CellText(2, 0), QStringLiteral("3"));
    QCOMPARE(preview->Report().CellText(2, 1), QStringLiteral("急诊"));
    QVERIFY(preview->ExcelID);
    preview->Button_Excel->click();
    // The workbook file must exist on disk even though the opener never opened it.
    QVERIFY(QFileInfo(preview->QXExcel->WorkbookFileName()).isFile());
    preview->close();
    QTRY_VERIFY(preview.isNull());
    // From a department without serials: its own row, then its children numbered.
    QVERIFY(select(w, {"门诊"}));
    choose(1);
    QTest::keyClick(w->QXTreeView, Qt::Key_F11);
    // PrevForm is read again because the first preview was deleted on close.
    preview = PrevForm;
    QVERIFY(preview);
    QCOMPARE(preview->Report().CellText(0, 0), QStringLiteral("门诊"));
    // Without serials the name moves to column 0, and each child is indented and numbered, e.g. "
    // 1.内科".
    QCOMPARE(preview->Report().CellText(1, 0), QStringLiteral("  1.内科"));
    // ExcelID is expected to be set only for the list printed with serials.
    QVERIFY(!preview->ExcelID);
    preview->close();
    TQXExcel::SetOpener(oldOpener);
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_DeptFormUnit)
#include "tst_DeptFormUnit.moc"
