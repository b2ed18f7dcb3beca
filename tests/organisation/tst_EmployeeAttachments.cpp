// The employee's documents and pictures reached from the main window through the employee list: added, viewed,
// exported, replaced and deleted with their stored copies; an attached script is never launched; a user without
// the employee list's add right cannot add.
#include "EmployeeFormUnit.h"
#include "OrganisationTestSupport.h"
#include "QX3DLABELUnit.h"
#include "QXAttachmentTestSupport.h"
#include "QXAttachmentUnit.h"
#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXMainUnit.h"
#include "QXMainWindowFixture.h"
#include "QXTreeViewUnit.h"
#include "SelectItemFormUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// The user id given to the fixture and to grantBasicProgram; each case runs as this one user.
const QString User = QStringLiteral("A01");

QString fileRows()
{
    // One space-separated token per row in FILE_ORDER order: first letter of the record id, title,
    // order, note, creator and owner, e.g. F:合同.txt:1:n1:张三:240101000004. IFNULL turns a missing
    // title or note into an empty field so the token still appears.
    return GetSqlText(QXDatabaseName,
                      "SELECT group_concat(r, ' ') FROM (SELECT substr(FILE_RECORD_ID, 1, 1) || ':' || IFNULL(FILE_TITLE_NAME, '') || ':' "
                      "|| FILE_ORDER || ':' || IFNULL(NOTE, '') || ':' || CREATE_NAME || ':' || EMPLOYEE_RECORD_ID AS r "
                      "FROM QX_EMPLOYEE_MASTER_FILE_TABLE ORDER BY FILE_ORDER)");
}

QString recordIdOf(const char *table, const char *idColumn, const char *titleColumn, const QString &title)
{
    // Identifiers cannot be bound as parameters, so the table and column names are spliced in with
    // arg and only the title is bound; every caller passes string literals from this file for the
    // spliced parts.
    return GetSqlText(QXDatabaseName,
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(QLatin1String(idColumn), QLatin1String(table),
                                                                          QLatin1String(titleColumn)),
                      {title});
}

} // namespace

// Each private slot is one Qt Test case run between init and cleanup, so every case starts from a
// fresh fixture.
class tst_EmployeeAttachments : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void documents();
    void pictures();
    void withoutTheAddRight();

private:
    /// The main window, the user with the employee list's rights, the sample organisation.
    void makeMainForm(const QString &addRight);
    /// The employee list from the menu, on 赵六 (00004, record id 240101000004) of 内科.
    TEmployeeForm *openOnEmployee();
    /// 新增 in the list, a file chosen with the title button, the note typed, 保存.
    void addThroughEditWindow(TSelectAttachmentForm *list, const QString &editName, const QString &path,
                              const QString &note);

    TQXMainWindowFixture fixture;
    std::unique_ptr<TQXTestEnvironment> &env = fixture.env;
    std::unique_ptr<TMainForm> &form = fixture.form;
    // Every URL handed to the attachment opener during the current case, in order; init clears it,
    // and a viewed file shows up here instead of being launched.
    QList<QUrl> opened;
    // The opener in place before init, put back by cleanup.
    TAttachmentOpener savedOpener;
};

void tst_EmployeeAttachments::init()
{
    QVERIFY(fixture.init());
    opened.clear();
    // The replacement records the URL and reports success, so viewing is checked through opened
    // without starting any program.
    savedOpener = SetAttachmentOpener([this](const QUrl &url) {
        opened << url;
        return true;
    });
}

void tst_EmployeeAttachments::cleanup()
{
    // The real opener is restored before finish tears the windows down.
    SetAttachmentOpener(savedOpener);
    const QStringList failures = fixture.finish<TEmployeeForm>();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_EmployeeAttachments::makeMainForm(const QString &addRight)
{
    QVERIFY(fixture.makeMainForm(User));
    // Only the add right differs between cases: 是 for documents and pictures, 否 for
    // withoutTheAddRight.
    QVERIFY(grantBasicProgram(User, 5, addRight, QStringLiteral("是")));
    QVERIFY(addSampleOrganisation());
    // Fixed clock so generated record ids and dates are the same on every run.
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

TEmployeeForm *tst_EmployeeAttachments::openOnEmployee()
{
    // Opening the employee list is expected to raise a SelectItemForm; the handler shows it,
    // clicks OK and returns the dialog's own result, so the list opens with the default choice.
    env->dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectItemForm *>(d);
        f->show();
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        return f->result();
    });
    TEmployeeForm *w = fixture.open<TEmployeeForm>(form->N11, QStringLiteral("EmployeeForm"));
    if (!w)
        return nullptr;
    // Walks 门诊 then 内科 from the root, expanding before each search; any missing name gives null.
    TTreeNode *node = w->QXTreeView->RootNode();
    for (const QString &name : {QStringLiteral("门诊"), QStringLiteral("内科")}) {
        w->QXTreeView->expandItem(node);
        node = childNamed(node, name);
        if (!node)
            return nullptr;
    }
    w->QXTreeView->setCurrentItem(node);
    // Locate makes 00004 the current record, the owner of every attachment added below; if that
    // employee is not found the helper returns null.
    if (!w->Query->Locate(QStringLiteral("EMPLOYEE_ID"), {QStringLiteral("00004")}))
        return nullptr;
    return w;
}

void tst_EmployeeAttachments::addThroughEditWindow(TSelectAttachmentForm *list, const QString &editName,
                                                   const QString &path, const QString &note)
{
    // The edit window's handler must be registered before F5 opens it; it runs inside that
    // window's modal loop.
    QXExpectAttachmentEdit(env->dialogs(), editName, [&](TEditAttachmentForm *e) {
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsInsert);
        QVERIFY(e->QXDBComboEdit1->hasFocus());
        // The title is never typed into.
        QTest::keyClicks(e->QXDBComboEdit1, QStringLiteral("abc"));
        QVERIFY(e->QXDBComboEdit1->text().isEmpty());
        // The file dialog answer is queued before the title button is clicked, since the click
        // opens that dialog.
        QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), path);
        QXClickTitleButton(e);
        // The copy is stored: the row can only be saved now.
        QVERIFY(!e->button_cancel->isEnabled());
        QCOMPARE(e->QXDBComboEdit1->text(), QFileInfo(path).fileName());
        e->QXDBEdit_NOTE->setFocus();
        // The note takes at most its column's 255 bytes.
        QCOMPARE(e->QXDBEdit_NOTE->MaxLength(), 255);
        QXTypeText(e->QXDBEdit_NOTE, note);
        // F8 saves the row; the window's data set must be back in browse.
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
    });
    QTest::keyClick(list->DBGrid, Qt::Key_F5);
}

void tst_EmployeeAttachments::documents()
{
    makeMainForm(QStringLiteral("是"));
    // The temporary folder and every source file in it are removed when documents returns.
    QTemporaryDir files;
    const QString contract = QXWriteAttachmentSource(files.filePath(QStringLiteral("合同.txt")), "first");
    const QString script = QXWriteAttachmentSource(files.filePath(QStringLiteral("run.sh")), "#!/bin/sh\necho hi\n");
    const QString second = QXWriteAttachmentSource(files.filePath(QStringLiteral("b.doc")), "second");
    QVERIFY(!contract.isEmpty() && !script.isEmpty() && !second.isEmpty());
    // Gives the script the owner execute bit, which must not carry over to the stored copy.
    QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner));
    TEmployeeForm *w = openOnEmployee();
    QVERIFY(w);

    // Set only by the list handler, proving that the Button_File click really opened the list.
    bool shown = false;
    QXExpectAttachmentList(env->dialogs(), QStringLiteral("SelectEmployeeFileForm"), [&](TSelectAttachmentForm *l) {
        shown = true;
        QCOMPARE(l->windowTitle(), QStringLiteral("员工电子文档保存浏览窗口"));
        QCOMPARE(l->Label_Header->Caption(), QStringLiteral("00004 赵六"));
        QCOMPARE(l->Label_Header->geometry(), QRect(8, 6, 769, 16));
        QCOMPARE(l->button_find->text(), QStringLiteral("浏览电子文档"));
        QVERIFY(!l->Button_Print->isVisible() && !l->button_Ok->isVisible());
        QVERIFY(l->button_add->isEnabled());
        // 编辑 on the empty list; 浏览 does nothing there.
        env->dialogs().expectWarning(QStringLiteral("没有员工电子文档资料"));
        QTest::keyClick(l->DBGrid, Qt::Key_F6);
        QTest::mouseClick(l->button_find, Qt::LeftButton);

        addThroughEditWindow(l, QStringLiteral("EditEmployeeFileForm"), contract, QStringLiteral("n1"));
        addThroughEditWindow(l, QStringLiteral("EditEmployeeFileForm"), script, QStringLiteral("n2"));
        // Two rows in FILE_ORDER 1 and 2, both with F-prefixed record ids, creator 张三, and owned
        // by 240101000004.
        QCOMPARE(fileRows(), QStringLiteral("F:合同.txt:1:n1:张三:240101000004 F:run.sh:2:n2:张三:240101000004"));
        QCOMPARE(l->Query->RecordCount(), 2);
        // The employee documents show no order column.
        const int order = l->DBGrid->ColumnOfField(QStringLiteral("FILE_ORDER"));
        // For documents the order column must be absent or hidden; pictures expects PICTURE_ORDER
        // visible in column 0.
        QVERIFY(order < 0 || !l->DBGrid->ColumnVisible(order));
        const QString contractId =
            recordIdOf("QX_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", QStringLiteral("合同.txt"));
        const QString scriptId =
            recordIdOf("QX_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", QStringLiteral("run.sh"));
        // 13 characters: the F prefix plus twelve digits, as in F240101000001 from
        // withoutTheAddRight.
        QCOMPARE(contractId.size(), 13);
        QCOMPARE(QXReadAll(AttachmentFilePath(contractId)), QByteArray("first"));
        // Copies never carry execute permission.
        QCOMPARE(QFileInfo(AttachmentFilePath(scriptId)).permissions() & QFileDevice::ExeOwner, QFileDevice::Permissions());

        // View: a copy in the private folder goes to the desktop.
        QVERIFY(l->Query->Locate(QStringLiteral("FILE_TITLE_NAME"), {QStringLiteral("合同.txt")}));
        QStringList offered;
        // The choice list's entries are its title followed by the options, so for documents 1
        // exports and 2 views; pictures reverses the order, and 0 closes the choice without
        // acting.
        QXExpectAttachmentChoice(env->dialogs(), 2, &offered);
        QTest::mouseClick(l->button_find, Qt::LeftButton);
        QCOMPARE(offered, QStringList({"操作选择窗口", "导出电子文档", "浏览电子文档"}));
        // Viewing handed exactly one URL to the opener.
        QCOMPARE(opened.size(), 1);
        const QString viewed = opened.constFirst().toLocalFile();
        QCOMPARE(QFileInfo(viewed).fileName(), QStringLiteral("合同.txt"));
        // In the record's own folder of the private viewing folder.
        QCOMPARE(QFileInfo(viewed).absolutePath(), QDir(AttachmentViewFolder()).absoluteFilePath(contractId));
        QCOMPARE(QXReadAll(viewed), QByteArray("first"));

        // The script is refused, not launched, and can still be exported (over an existing file, unasked).
        QVERIFY(l->Query->Locate(QStringLiteral("FILE_TITLE_NAME"), {QStringLiteral("run.sh")}));
        QXExpectAttachmentChoice(env->dialogs(), 2);
        // The script is refused with a warning naming it, and the unchanged count of opened shows
        // that the opener was never called.
        env->dialogs().expectWarning(QStringLiteral("\"run.sh\"是可执行文件"));
        QTest::mouseClick(l->button_find, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        // An existing file holding old, so the export must overwrite it without a question being
        // asked.
        const QString exported = QXWriteAttachmentSource(files.filePath(QStringLiteral("out.sh")), "old");
        QXExpectAttachmentChoice(env->dialogs(), 1);
        QXExpectFileDialog(env->dialogs(), QStringLiteral("SaveDialog1"), exported);
        env->dialogs().expectWarning(QStringLiteral("电子文档成功导出到：") + exported);
        // RecNo counts from 1 and model rows from 0, hence RecNo - 1; column 1 is any visible cell
        // of the current row.
        const QModelIndex cell = l->DBGrid->model()->index(l->Query->RecNo() - 1, 1);
        // The grid's double-click, as the view reports it.
        emit l->DBGrid->doubleClicked(cell);
        // The export writes the stored bytes exactly, script text included.
        QCOMPARE(QXReadAll(exported), QByteArray("#!/bin/sh\necho hi\n"));

        // Replace: asked first; the new copy keeps the record id.
        QVERIFY(l->Query->Locate(QStringLiteral("FILE_TITLE_NAME"), {QStringLiteral("合同.txt")}));
        // F6 on an existing row opens the edit window in dsEdit, so choosing a file replaces the
        // stored one.
        QXExpectAttachmentEdit(env->dialogs(), QStringLiteral("EditEmployeeFileForm"), [&](TEditAttachmentForm *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("员工电子文档保存窗口"));
            QCOMPARE(e->Label_Header->Caption(), QStringLiteral("00004 赵六"));
            QCOMPARE(e->Label_Header->geometry(), QRect(7, 5, 793, 16));
            QCOMPARE(e->size(), QSize(807, 177));
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsEdit);
            // The replace question is asked before the file dialog opens, so both are queued in
            // this order.
            env->dialogs().expectQuestion(QStringLiteral("以前保存的电子文档\"合同.txt\"将被新选的电子文档替换，是否继续"), true);
            QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), second);
            QXClickTitleButton(e);
            QTest::keyClick(e, Qt::Key_F8);
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
        });
        QTest::keyClick(l->DBGrid, Qt::Key_F6);
        // b.doc now carries the old record id of 合同.txt, and the stored file behind that id holds
        // the new bytes.
        QCOMPARE(recordIdOf("QX_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", QStringLiteral("b.doc")),
                 contractId);
        QCOMPARE(QXReadAll(AttachmentFilePath(contractId)), QByteArray("second"));

        // A copy that fails keeps the old copy and the old title; the row stays in edit and can be cancelled. A
        // source that is not a regular file (a link to a device) fails the same way.
        const QString device = files.filePath(QStringLiteral("device.doc"));
        // On Unix QFile::link makes a symbolic link, here to /dev/null.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), device));
        // gone.doc is never written, and device is the link; both sources must fail the copy.
        for (const QString &bad : {files.filePath(QStringLiteral("gone.doc")), device}) {
            QXExpectAttachmentEdit(env->dialogs(), QStringLiteral("EditEmployeeFileForm"), [&](TEditAttachmentForm *e) {
                env->dialogs().expectQuestion(QStringLiteral("\"b.doc\""), true);
                QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), bad);
                env->dialogs().expectError(QStringLiteral("电子文档保存过程发生错误"));
                QXClickTitleButton(e);
                // After the failure the row stays in edit with the old title b.doc, and cancel is
                // enabled again so F9 can leave.
                QCOMPARE(e->EditDataSet->State(), TDataSetState::dsEdit);
                QCOMPARE(e->QXDBComboEdit1->text(), QStringLiteral("b.doc"));
                QVERIFY(e->button_cancel->isEnabled());
                QTest::keyClick(e, Qt::Key_F9);
                // In browse the title button views or exports; closing the choice does nothing.
                QXExpectAttachmentChoice(env->dialogs(), 0);
                QXClickTitleButton(e);
            });
            QTest::keyClick(l->DBGrid, Qt::Key_F6);
            // The stored file and the title are unchanged after each failed replacement.
            QCOMPARE(QXReadAll(AttachmentFilePath(contractId)), QByteArray("second"));
            QCOMPARE(l->Query->FieldByName(QStringLiteral("FILE_TITLE_NAME"))->AsString(), QStringLiteral("b.doc"));
        }

        // A cancelled file choice leaves the new row saved without a title, and 保存 refuses it.
        QXExpectAttachmentEdit(env->dialogs(), QStringLiteral("EditEmployeeFileForm"), [&](TEditAttachmentForm *e) {
            // An empty path answers the file dialog as cancelled.
            QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), QString());
            QXClickTitleButton(e);
            env->dialogs().expectWarning(QStringLiteral("必须选择要保存的电子文档"));
            QTest::keyClick(e, Qt::Key_F8);
            // The refused save puts focus back on the title, and F9 then leaves the window.
            QVERIFY(e->QXDBComboEdit1->hasFocus());
            QTest::keyClick(e, Qt::Key_F9);
        });
        QTest::keyClick(l->DBGrid, Qt::Key_F5);
        // The untitled row stays in the table, which makes three rows before the delete below.
        QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_EMPLOYEE_MASTER_FILE_TABLE WHERE FILE_TITLE_NAME IS NULL"),
                 1.0);

        // Delete: a failed row delete keeps the file; then the row goes first and the file after it.
        QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER KEEP_FILE BEFORE DELETE ON QX_EMPLOYEE_MASTER_FILE_TABLE "
                                        "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        QVERIFY(l->Query->Locate(QStringLiteral("FILE_TITLE_NAME"), {QStringLiteral("b.doc")}));
        env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
        env->dialogs().expectWarning(QStringLiteral("数据删除过程发生错误"));
        QTest::keyClick(l->DBGrid, Qt::Key_F7);
        // The failed delete leaves the stored file and all three rows in place.
        QVERIFY(QFile::exists(AttachmentFilePath(contractId)));
        QCOMPARE(l->Query->RecordCount(), 3);
        QVERIFY(ExecSql(QXDatabaseName, "DROP TRIGGER KEEP_FILE"));
        env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
        QTest::keyClick(l->DBGrid, Qt::Key_F7);
        QVERIFY(!QFile::exists(AttachmentFilePath(contractId)));
        // Only the deleted row's stored file goes; the script's copy stays.
        QVERIFY(QFile::exists(AttachmentFilePath(scriptId)));
        QCOMPARE(l->Query->RecordCount(), 2);
        QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_EMPLOYEE_MASTER_FILE_TABLE WHERE FILE_RECORD_ID = ?",
                              {contractId}),
                 0.0);
    });
    QTest::mouseClick(w->Button_File, Qt::LeftButton);
    QVERIFY(shown);
    QX_VERIFY_DIALOGS(*env);
}

void tst_EmployeeAttachments::pictures()
{
    makeMainForm(QStringLiteral("是"));
    QTemporaryDir files;
    const QString text = QXWriteAttachmentSource(files.filePath(QStringLiteral("notes.txt")), "x");
    // The mixed-case extension .Bmp must still be accepted as a picture.
    const QString photo = files.filePath(QStringLiteral("photo.Bmp"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // An 8 by 8 red image saved as BMP gives a real picture file for the copy and export checks.
    QVERIFY(image.save(photo, "BMP"));
    TEmployeeForm *w = openOnEmployee();
    QVERIFY(w);

    bool shown = false;
    QXExpectAttachmentList(env->dialogs(), QStringLiteral("SelectEmployeePictureForm"), [&](TSelectAttachmentForm *l) {
        shown = true;
        QCOMPARE(l->windowTitle(), QStringLiteral("员工图片资料保存浏览窗口"));
        QCOMPARE(l->button_find->text(), QStringLiteral("浏览图片"));
        // Viewing with no saved picture and editing with no rows each give their own warning.
        env->dialogs().expectWarning(QStringLiteral("没有保存的图片"));
        QTest::mouseClick(l->button_find, Qt::LeftButton);
        env->dialogs().expectWarning(QStringLiteral("没有员工图片资料"));
        QTest::keyClick(l->DBGrid, Qt::Key_F6);

        // Another kind of file is refused; the picture's extension counts in any case.
        QXExpectAttachmentEdit(env->dialogs(), QStringLiteral("EditEmployeePictureForm"), [&](TEditAttachmentForm *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("员工图片保存窗口"));
            QCOMPARE(e->size(), QSize(807, 185));
            QCOMPARE(e->Label1->text(), QStringLiteral("图片名称"));
            QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), text);
            env->dialogs().expectWarning(QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式"));
            QXClickTitleButton(e);
            // After the refusal the data set is expected in edit, not browse, so another file can
            // be chosen in the same window.
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsEdit);
            QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), photo);
            QXClickTitleButton(e);
            QTest::keyClick(e, Qt::Key_F8);
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
        });
        QTest::keyClick(l->DBGrid, Qt::Key_F5);
        const QString id =
            recordIdOf("QX_EMPLOYEE_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", QStringLiteral("photo.Bmp"));
        // Picture record ids start with G, document ids with F.
        QVERIFY(id.startsWith(QLatin1Char('G')));
        QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT PICTURE_ORDER FROM QX_EMPLOYEE_MASTER_PICTURE_TABLE"), 1.0);
        // Unlike documents, the order column is shown, as column 0.
        QCOMPARE(l->DBGrid->ColumnOfField(QStringLiteral("PICTURE_ORDER")), 0);
        QVERIFY(l->DBGrid->ColumnVisible(0));

        // View in the picture viewer, export to a file.
        QStringList offered;
        QString caption;
        QXExpectAttachmentChoice(env->dialogs(), 1, &offered);
        // The ShowPictureForm handler records the caption and returns 0 to close the viewer.
        env->dialogs().expectDialog(QStringLiteral("ShowPictureForm"), [&](QDialog *d) {
            caption = d->windowTitle();
            return 0;
        });
        QTest::mouseClick(l->button_find, Qt::LeftButton);
        QCOMPARE(offered, QStringList({"操作选择窗口", "浏览图片", "导出图片"}));
        QCOMPARE(caption, QStringLiteral("图片显示窗口"));
        const QString out = files.filePath(QStringLiteral("copy.bmp"));
        QXExpectAttachmentChoice(env->dialogs(), 2);
        QXExpectFileDialog(env->dialogs(), QStringLiteral("SaveDialog1"), out);
        env->dialogs().expectWarning(QStringLiteral("图片文件成功导出到：") + out);
        QTest::mouseClick(l->button_find, Qt::LeftButton);
        // The exported file must match the source byte for byte.
        QCOMPARE(QXReadAll(out), QXReadAll(photo));

        // The stored copy removed behind the program's back: viewing says so, from the edit window too.
        QVERIFY(QFile::remove(AttachmentFilePath(id)));
        QXExpectAttachmentChoice(env->dialogs(), 1);
        env->dialogs().expectWarning(QStringLiteral("\"photo.Bmp\"图片文件不存在"));
        QTest::mouseClick(l->button_find, Qt::LeftButton);
        // In the edit window F9 returns to browse, where the title button offers view and export;
        // export (2) must also report the missing file.
        QXExpectAttachmentEdit(env->dialogs(), QStringLiteral("EditEmployeePictureForm"), [&](TEditAttachmentForm *e) {
            QTest::keyClick(e, Qt::Key_F9);
            QXExpectAttachmentChoice(env->dialogs(), 2);
            QXExpectFileDialog(env->dialogs(), QStringLiteral("SaveDialog1"), out);
            env->dialogs().expectWarning(QStringLiteral("\"photo.Bmp\"图片文件不存在"));
            QXClickTitleButton(e);
        });
        QTest::keyClick(l->DBGrid, Qt::Key_F6);

        // A new row whose copy fails goes again.
        QXExpectAttachmentEdit(env->dialogs(), QStringLiteral("EditEmployeePictureForm"), [&](TEditAttachmentForm *e) {
            // gone.jpg passes the extension check but does not exist, so only the copy fails.
            QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), files.filePath(QStringLiteral("gone.jpg")));
            env->dialogs().expectError(QStringLiteral("图片文件保存过程发生错误"));
            QXClickTitleButton(e);
            // A failed copy on a new row ends in browse with the row gone, so the table still has
            // one picture.
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
        });
        QTest::keyClick(l->DBGrid, Qt::Key_F5);
        QCOMPARE(l->Query->RecordCount(), 1);
        QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_EMPLOYEE_MASTER_PICTURE_TABLE"), 1.0);
    });
    QTest::mouseClick(w->Button_Picture, Qt::LeftButton);
    QVERIFY(shown);
    QX_VERIFY_DIALOGS(*env);
}

void tst_EmployeeAttachments::withoutTheAddRight()
{
    // 否 withholds the add right, which disables adding, editing and deleting in the list.
    makeMainForm(QStringLiteral("否"));
    const QString owner = QStringLiteral("240101000004");
    // The row is inserted directly, bypassing the refused add, with the id F240101000001.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, "
                                    "FILE_TITLE_NAME, FILE_ORDER) VALUES (?, 'F240101000001', 'a.txt', 1)",
                    {owner}));
    // Creates the folder the stored copy lives in, then writes the copy, so viewing has a file to
    // open.
    QDir().mkpath(QFileInfo(AttachmentFilePath(QStringLiteral("F240101000001"))).path());
    QVERIFY(!QXWriteAttachmentSource(AttachmentFilePath(QStringLiteral("F240101000001")), "kept").isEmpty());
    TEmployeeForm *w = openOnEmployee();
    QVERIFY(w);
    bool shown = false;
    QXExpectAttachmentList(env->dialogs(), QStringLiteral("SelectEmployeeFileForm"), [&](TSelectAttachmentForm *l) {
        shown = true;
        // add, edit and delete are each expected to be disabled without the add right.
        QVERIFY(!l->button_add->isEnabled());
        QVERIFY(!l->button_edit->isEnabled());
        QVERIFY(!l->button_delete->isEnabled());
        // The keys do nothing either (no edit window, no question).
        QTest::keyClick(l->DBGrid, Qt::Key_F5);
        QTest::keyClick(l->DBGrid, Qt::Key_F7);
        // Viewing stays possible.
        QVERIFY(l->button_find->isEnabled());
        // Choice 2 views the document; one URL reaching the opener shows that viewing still works.
        QXExpectAttachmentChoice(env->dialogs(), 2);
        QTest::mouseClick(l->button_find, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
    });
    QTest::mouseClick(w->Button_File, Qt::LeftButton);
    QVERIFY(shown);
    // The one directly inserted row is all the table holds, so neither key added or deleted
    // anything.
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM QX_EMPLOYEE_MASTER_FILE_TABLE"), 1.0);
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_EmployeeAttachments)
#include "tst_EmployeeAttachments.moc"
