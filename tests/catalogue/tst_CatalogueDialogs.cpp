// The small dialogs of the catalogue: the category chooser, the cost price, the item note and the term dialog.
#include "CatalogueTestSupport.h"
#include "CostPriceFormUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "SelectMoneyTypeFormUnit.h"
#include "SetMoneyItemNoteFormUnit.h"
#include "SetTitleNameFormUnit.h"
#include "QX3DLABELUnit.h"

#include <QPushButton>
#include <QtTest>

namespace {

QString noteOf(const QString &recordId)
{
    const QVariant v = GetSqlRow(QXDatabaseName, "SELECT IFNULL(MONEY_ITEM_NOTE, '') FROM QX_MONEY_ITEM_NOTE_TABLE WHERE MONEY_ITEM_RECORD_ID = ?",
                                 {recordId});
    return v.isNull() ? QStringLiteral("<none>") : v.toString();
}

} // namespace

class tst_CatalogueDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chooserPicksANode();
    void chooserKeepsItsTreeBetweenUses();
    void costPrice_data();
    void costPrice();
    void itemNote();
    void itemNoteWithoutAddRight();
    void termDialog_data();
    void termDialog();

private:
    // Rebuilt in each init, so every test function starts on a fresh database and a fresh dialog
    // service.
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_CatalogueDialogs::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // The dialogs take their captions and default names from these term globals, so the terms are
    // set before any dialog is built.
    setChargeTerms();
    CurrentUserName = QStringLiteral("操作员");
}

void tst_CatalogueDialogs::cleanup()
{
    // The failures are read before env is destroyed but checked only afterwards, so the
    // environment is torn down even when a dialog went wrong.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_CatalogueDialogs::chooserPicksANode()
{
    // Two top-level categories under the root id G001, plus one child of 002, give the chooser a
    // node two levels down.
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyType("002", "G001", "住院", 2);
    addMoneyType("002001", "002", "床位", 1);
    TSelectMoneyTypeForm chooser;
    // Before any choice the chooser reports the root: id G001, with the category term as its name.
    QCOMPARE(chooser.MoneyTypeID, QStringLiteral("G001"));
    QCOMPARE(chooser.MoneyTypeName, QStringLiteral("收费类别"));
    chooser.show();
    QCOMPARE(chooser.windowTitle(), QStringLiteral("收费类别选择窗口"));
    TTreeNode *root = chooser.QXTreeView->RootNode();
    QVERIFY(root);
    // Showing the dialog makes the root the current node.
    QCOMPARE(chooser.QXTreeView->currentItem(), root);

    // A node two levels down, opened as the user does.
    TTreeNode *inpatient = childNamed(root, "住院");
    QVERIFY(inpatient);
    chooser.QXTreeView->expandItem(inpatient);
    TTreeNode *beds = childNamed(inpatient, "床位");
    QVERIFY(beds);
    chooser.QXTreeView->setCurrentItem(beds);
    QTest::mouseClick(chooser.Button_ok, Qt::LeftButton);
    // 确定 answers 1 and copies the id and name of the current node.
    QCOMPARE(chooser.result(), 1);
    QCOMPARE(chooser.MoneyTypeID, QStringLiteral("002001"));
    QCOMPARE(chooser.MoneyTypeName, QStringLiteral("床位"));

    // Esc chooses as 确定 does; the root is a choice too.
    chooser.show();
    chooser.QXTreeView->setCurrentItem(root);
    QTest::keyClick(chooser.QXTreeView, Qt::Key_Escape);
    QCOMPARE(chooser.result(), 1);
    // Esc also hides the dialog, just as a successful 确定 does.
    QVERIFY(chooser.isHidden());
    QCOMPARE(chooser.MoneyTypeID, QStringLiteral("G001"));
    QCOMPARE(chooser.MoneyTypeName, QStringLiteral("收费类别"));

    // 关闭 and the close box answer 2.
    chooser.show();
    QTest::mouseClick(chooser.Button_Close, Qt::LeftButton);
    QCOMPARE(chooser.result(), 2);
    chooser.show();
    chooser.close();
    QCOMPARE(chooser.result(), 2);

    // A double click chooses the node.
    chooser.show();
    TTreeNode *outpatient = childNamed(root, "门诊");
    chooser.QXTreeView->setCurrentItem(outpatient);
    // The single click at the item centre comes before the double click, as it does with a real
    // pointer. The double click then ends the dialog with result 1 on 门诊.
    const QRect r = chooser.QXTreeView->visualItemRect(outpatient);
    QTest::mouseClick(chooser.QXTreeView->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(chooser.QXTreeView->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(chooser.result(), 1);
    QCOMPARE(chooser.MoneyTypeID, QStringLiteral("001"));
}

void tst_CatalogueDialogs::chooserKeepsItsTreeBetweenUses()
{
    TSelectMoneyTypeForm chooser;
    chooser.show();
    // No category yet: only the root, so the next show builds the tree again.
    QCOMPARE(chooser.QXTreeView->RecordCount(), 1);
    chooser.hide();
    addMoneyType("001", "G001", "门诊", 1);
    // The term changes between shows so the test can see which parts of the dialog follow it.
    MoneyTypeTitle = QStringLiteral("费用类别");
    chooser.show();
    QCOMPARE(chooser.windowTitle(), QStringLiteral("费用类别选择窗口"));
    QCOMPARE(chooser.QXTreeView->RootNode()->text(0), QStringLiteral("费用类别"));
    // The tree held only the root, so it was rebuilt from the database. The root now carries the
    // new term and the new category is its one child.
    QCOMPARE(chooser.QXTreeView->RootNode()->childCount(), 1);
    chooser.QXTreeView->setCurrentItem(chooser.QXTreeView->RootNode()->child(0));
    chooser.hide();
    // Built once it holds categories: the selection stays, a new term shows in the caption only.
    addMoneyType("002", "G001", "住院", 2);
    MoneyTypeTitle = QStringLiteral("收费类别");
    chooser.show();
    QCOMPARE(chooser.windowTitle(), QStringLiteral("收费类别选择窗口"));
    QCOMPARE(chooser.QXTreeView->RootNode()->text(0), QStringLiteral("费用类别"));
    // This time there is no rebuild. 住院, added since, does not appear, and the root keeps the
    // earlier term while the caption follows the current one.
    QCOMPARE(chooser.QXTreeView->RootNode()->childCount(), 1);
    // MoneyTypeID reports 001, the node that was left current before hiding.
    QCOMPARE(chooser.MoneyTypeID, QStringLiteral("001"));
    // Nothing selected: the choice is refused and the dialog stays.
    chooser.QXTreeView->setCurrentItem(nullptr);
    // The warning is announced before the click. QX_VERIFY_DIALOGS then checks that it was shown.
    env->dialogs().expectWarning(QStringLiteral("必须选择一个收费类别节点"));
    chooser.Button_ok->click();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(chooser.isVisible());
}

void tst_CatalogueDialogs::costPrice_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("how"); // 0 确定, 1 Esc, 2 close box
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("priceText");
    // Worked example: the edit starts at 12.5, the cursor goes to the end and 3.75 is typed. The
    // second point is dropped, which gives 12.5375.
    QTest::newRow("确定 takes the typed price") << true << "3.75" << 0 << 1 << "12.5375"; // one decimal point only
    QTest::newRow("Esc takes it too") << true << "9" << 1 << 1 << "12.59";
    // x and y are dropped while the minus sign is accepted, so 12.5 becomes 12.5-.
    QTest::newRow("letters are not taken") << true << "x-y" << 0 << 1 << "12.5-";
    // The close box leaves PriceText at 12.5 even though 1 was typed.
    QTest::newRow("close box answers 2") << true << "1" << 2 << 2 << "12.5";
    // With Editable false the edit is read-only. The typed 7 never lands, and 确定 still answers 1.
    QTest::newRow("browsing caller: read-only") << false << "7" << 0 << 1 << "12.5";
}

void tst_CatalogueDialogs::costPrice()
{
    QFETCH(bool, editable);
    QFETCH(QString, typed);
    QFETCH(int, how);
    QFETCH(int, result);
    QFETCH(QString, priceText);
    TCostPriceForm dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("产品成本价格输入、编辑、显示窗口"));
    // The dialog shows no 关闭 button; it ends through 确定, Esc or the close box.
    QVERIFY(!dialog.Button_Close->isVisibleTo(&dialog));
    dialog.PriceText = QStringLiteral("12.5");
    dialog.Editable = editable;
    dialog.show();
    // The dialog is activated and awaited so that focus and the key clicks reach the edit.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.QXEdit1->text(), QStringLiteral("12.5"));
    QCOMPARE(dialog.QXEdit1->isReadOnly(), !editable);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.QXEdit1));
    // Moves the cursor to the end without selecting, so the typed text is appended to 12.5 rather
    // than replacing it.
    dialog.QXEdit1->end(false);
    QTest::keyClicks(dialog.QXEdit1, typed);
    if (how == 0)
        QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(dialog.QXEdit1, Qt::Key_Escape);
    else
        dialog.close();
    QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.PriceText, priceText);
}

void tst_CatalogueDialogs::itemNote()
{
    // The header label is built from these two captions, giving 项目编号:A'1  项目名称:挂号费.
    FieldCaptions[QStringLiteral("MONEY_ITEM_ID")] = QStringLiteral("项目编号");
    FieldCaptions[QStringLiteral("MONEY_ITEM_NAME")] = QStringLiteral("项目名称");
    MoneyItemTitle = QStringLiteral("服务项目");
    // The item id contains a quote, which has to reach the header unchanged.
    addMoneyItem("E240305090000", "001", "A'1", "挂号费");
    std::unique_ptr<TSetMoneyItemNoteForm> note(QXCreateForm<TSetMoneyItemNoteForm>(nullptr));
    note->MoneyItemRecordID = QStringLiteral("E240305090000");
    note->MoneyItemID = QStringLiteral("A'1");
    note->MoneyItemName = QStringLiteral("挂号费");
    // With the add right, 编辑 is enabled. Without it, both 编辑 and 删除 stay off, as
    // itemNoteWithoutAddRight shows.
    note->Rights.AddRight = true;
    note->show();
    QApplication::setActiveWindow(note.get());
    QVERIFY(QTest::qWaitForWindowActive(note.get()));
    QCOMPARE(note->windowTitle(), QStringLiteral("服务项目说明录入编辑窗口"));
    QCOMPARE(note->Label24->Caption(), QStringLiteral("项目编号:A'1  项目名称:挂号费"));
    // No note row exists yet for this record.
    QVERIFY(note->Query->IsEmpty());
    QVERIFY(note->button_edit->isEnabled());

    // F5 and F3 do nothing; 删除 on no note does nothing; 编辑 starts a row that 取消 drops again.
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F5);
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F3);
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F7);
    QCOMPARE(note->Query->State(), TDataSetState::dsBrowse);
    QVERIFY(note->isVisible());
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F6);
    QCOMPARE(note->Query->State(), TDataSetState::dsInsert);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(note->QXDBMemo1));
    QTest::keyClicks(note->QXDBMemo1, QStringLiteral("first"));
    // The window stays while the note is being written (关闭 is off, the close box is refused).
    QVERIFY(!note->button_close->isEnabled());
    // Closing during an unsaved insert is refused with this warning, and the window stays open.
    env->dialogs().expectWarning(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
    note->close();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(note->isVisible());
    // F9 drops the unsaved insert, so nothing reaches the table.
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F9);
    QCOMPARE(noteOf("E240305090000"), QStringLiteral("<none>"));

    // 编辑 and 保存 make the one row; a second edit changes it.
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F6);
    QTest::keyClicks(note->QXDBMemo1, QStringLiteral("one"));
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F8);
    QCOMPARE(noteOf("E240305090000"), QStringLiteral("one"));
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F6);
    // Once a row exists, F6 edits it instead of inserting a second one.
    QCOMPARE(note->Query->State(), TDataSetState::dsEdit);
    note->QXDBMemo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(note->QXDBMemo1, QStringLiteral(" two"));
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F8);
    QCOMPARE(noteOf("E240305090000"), QStringLiteral("one two"));
    // There is exactly one note row after two saves, so the second save updated the first row.
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_MONEY_ITEM_NOTE_TABLE"), 1.0);

    // 删除 asks, then the row goes; a later 编辑 starts a fresh one.
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F7);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(noteOf("E240305090000"), QStringLiteral("<none>"));
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F6);
    QCOMPARE(note->Query->State(), TDataSetState::dsInsert);
    QTest::keyClicks(note->QXDBMemo1, QStringLiteral("again"));
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F8);
    QCOMPARE(noteOf("E240305090000"), QStringLiteral("again"));
    // F12 closes the window once nothing is pending.
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F12);
    QVERIFY(!note->isVisible());
}

void tst_CatalogueDialogs::itemNoteWithoutAddRight()
{
    // A note row written directly, with its columns given by position: record id E1 and its text.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_ITEM_NOTE_TABLE VALUES ('E1', 'read me')"));
    std::unique_ptr<TSetMoneyItemNoteForm> note(QXCreateForm<TSetMoneyItemNoteForm>(nullptr));
    note->MoneyItemRecordID = QStringLiteral("E1");
    // Rights are left unset here, and the window opens read-only.
    note->show();
    QCOMPARE(note->QXDBMemo1->toPlainText(), QStringLiteral("read me"));
    QVERIFY(!note->button_edit->isEnabled());
    QVERIFY(!note->button_delete->isEnabled());
    // F6 and F7 are ignored: the state stays browse and the stored text is unchanged.
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F6);
    QTest::keyClick(note->QXDBMemo1, Qt::Key_F7);
    QCOMPARE(note->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(noteOf("E1"), QStringLiteral("read me"));
}

void tst_CatalogueDialogs::termDialog_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("how"); // 0 保存, 1 Esc, 2 关闭
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("stored");
    // Mode 1 edits the category term and mode 2 the item term. stored is the term expected
    // afterwards, both in the global and in SYS_PROGRAM_TABLE.
    QTest::newRow("category saved") << 1 << "费用类别" << 0 << "" << "费用类别";
    QTest::newRow("item saved by Esc") << 2 << "服务项目" << 1 << "" << "服务项目";
    QTest::newRow("关闭 writes nothing") << 1 << "费用类别" << 2 << "" << "收费类别";
    // A term of blanks only is refused, and so is a term equal to the other mode's term. In both
    // cases the old term stays.
    QTest::newRow("blanks refused") << 2 << "  " << 0 << "必须输入标题" << "收费项目";
    QTest::newRow("the other term refused") << 2 << "收费类别" << 0 << "标题与其它程序的名称重复" << "收费项目";
}

void tst_CatalogueDialogs::termDialog()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(int, how);
    QFETCH(QString, warning);
    QFETCH(QString, stored);
    TSetTitleNameForm dialog;
    dialog.TitleMode = mode;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("标题编辑修改窗口"));
    // The edit opens with the current term of the chosen mode, as set by setChargeTerms in init.
    QCOMPARE(dialog.QXEdit1->text(), mode == 1 ? QStringLiteral("收费类别") : QStringLiteral("收费项目"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.QXEdit1));
    dialog.QXEdit1->setText(typed);
    if (!warning.isEmpty())
        env->dialogs().expectWarning(warning);
    if (how == 0)
        QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(dialog.QXEdit1, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.Button_Close, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    // A save renames the program entry whose PROGRAM_ID equals the mode to the term plus 资料录入编辑,
    // and updates the matching global as well.
    QCOMPARE(programName(mode), stored + QStringLiteral("资料录入编辑"));
    QCOMPARE(mode == 1 ? MoneyTypeTitle : MoneyItemTitle, stored);
    if (!warning.isEmpty()) {
        // Refused: still open with the text for a correction.
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.QXEdit1));
    } else {
        QVERIFY(!dialog.isVisible());
        // Saving, whether by button or by Esc, answers 1; 关闭 answers 2.
        QCOMPARE(dialog.result(), how == 2 ? 2 : 1);
    }
}

QTEST_MAIN(tst_CatalogueDialogs)
#include "tst_CatalogueDialogs.moc"
