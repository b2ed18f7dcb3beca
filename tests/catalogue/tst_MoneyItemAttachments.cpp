// A charge item's documents and pictures reached from the main window through the item list: added, viewed
// and exported; adding follows the item list's edit right.
#include "CatalogueShellSupport.h"
#include "CatalogueTestSupport.h"
#include "ExceptUnit.h"
#include "FieldDefinitionUnit.h"
#include "MoneyItemFieldUnit.h"
#include "MoneyItemFormUnit.h"
#include "QX3DLABELUnit.h"
#include "QXAttachmentTestSupport.h"
#include "QXAttachmentUnit.h"
#include "QXClockUnit.h"
#include "QXFindFormUnit.h"
#include "QXMainUnit.h"

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

namespace {
// One user id shared by the logon in init and by the user and rights rows written in prepare.
const QString User = QStringLiteral("A01");
}

class tst_MoneyItemAttachments : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void documentsAndPictures();
    void withoutTheEditRight();

private:
    /// The user with the item list's add right and the given edit right, one item A1 甲 under 门诊.
    void prepare(const QString &editRight);
    /// The item list from its menu entry (all data), on the item A1.
    TMoneyItemForm *openOnItem();

    std::unique_ptr<TQXTestEnvironment> env;
    // Holds the data module and main window from init to cleanup.
    TCatalogueShell shell;
    // URLs handed to the attachment opener, in order. The tests read them instead of launching a
    // viewer.
    QList<QUrl> opened;
    // The opener that was in place before init, put back in cleanup.
    TAttachmentOpener savedOpener;
};

void tst_MoneyItemAttachments::init()
{
    // With administrator off, the tests that vary the edit right rely on the rights row that
    // prepare writes.
    IsAdministrator = false;
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    shell.make(User, QStringLiteral("张三"));
    InstallAppExceptionHandler();
    opened.clear();
    // The replacement opener records each URL and reports success, so viewing a document launches
    // nothing.
    savedOpener = SetAttachmentOpener([this](const QUrl &url) {
        opened << url;
        return true;
    });
}

void tst_MoneyItemAttachments::cleanup()
{
    // The opener is restored first. Then the item windows, the main window and the data module are
    // freed, all before the environment goes.
    SetAttachmentOpener(savedOpener);
    shell.reset<TMoneyItemForm>();
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_MoneyItemAttachments::prepare(const QString &editRight)
{
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyItem("E240101000001", "001", "A1", "甲");
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')", {User}));
    // The rights row for compose 2, program 2: add, browse and print are granted, and the edit
    // right is whatever the caller passes.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, PRINT_RIGHT) "
                    "VALUES (?, 2, 2, '是', ?, '是', '是')",
                    {User, editRight}));
    // Seeds the item field definitions so the item list finds its columns and captions.
    QVERIFY(TFieldDefinitionRepository(TFieldFamily::MoneyItem).SeedDefaults(MoneyItemDefaultDefinitions()));
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

TMoneyItemForm *tst_MoneyItemAttachments::openOnItem()
{
    // Opening the item list raises the find form. This handler clicks AllDataButton, so every item
    // is loaded.
    env->dialogs().expectDialog(QStringLiteral("QXFindForm"), [](QDialog *d) {
        auto *f = qobject_cast<TQXFindForm *>(d);
        f->show();
        f->AllDataButton->click();
        return f->result();
    });
    auto *w = shell.open<TMoneyItemForm>(shell.form()->N24, QStringLiteral("MoneyItemForm"));
    // Returns nullptr when the window did not open or A1 is not in its data, which makes the
    // caller's QVERIFY fail.
    if (!w || !w->Query->Locate(QStringLiteral("MONEY_ITEM_ID"), {QStringLiteral("A1")}))
        return nullptr;
    return w;
}

void tst_MoneyItemAttachments::documentsAndPictures()
{
    prepare(QStringLiteral("是"));
    QTemporaryDir files;
    // The two source files: a PDF document, and a picture whose extension is upper case.
    const QString doc = QXWriteAttachmentSource(files.filePath(QStringLiteral("说明.pdf")), "%PDF");
    const QString scan = QXWriteAttachmentSource(files.filePath(QStringLiteral("scan.JPEG")), "jpeg bytes");
    TMoneyItemForm *w = openOnItem();
    QVERIFY(w);
    // The header expected in both attachment windows, built from the captions in FieldCaptions.
    const QString header = FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID")) + QStringLiteral(":A1  ")
        + FieldCaptions.value(QStringLiteral("MONEY_ITEM_NAME")) + QStringLiteral(":甲");

    // Documents: added and viewed; the item members show the order column first.
    bool shown = false;
    QXExpectAttachmentList(env->dialogs(), QStringLiteral("SelectMoneyItemFileForm"), [&](TSelectAttachmentForm *l) {
        shown = true;
        QCOMPARE(l->windowTitle(), MoneyItemTitle + QStringLiteral("电子文档保存浏览窗口"));
        QCOMPARE(l->Label_Header->Caption(), header);
        QVERIFY(l->button_add->isEnabled());
        // Registered before F5, so that the edit window F5 opens is answered here: the file dialog
        // supplies doc, and F8 saves.
        QXExpectAttachmentEdit(env->dialogs(), QStringLiteral("EditMoneyItemFileForm"), [&](TEditAttachmentForm *e) {
            QCOMPARE(e->windowTitle(), MoneyItemTitle + QStringLiteral("电子文档保存窗口"));
            QCOMPARE(e->Label_Header->Caption(), header);
            QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), doc);
            QXClickTitleButton(e);
            QTest::keyClick(e, Qt::Key_F8);
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
        });
        QTest::keyClick(l->DBGrid, Qt::Key_F5);
        // The order column is the grid's first column, and it is visible.
        QCOMPARE(l->DBGrid->ColumnOfField(QStringLiteral("FILE_ORDER")), 0);
        QVERIFY(l->DBGrid->ColumnVisible(0));
        // Choice 2 answers the prompt that F10 raises. The document then goes to the recording
        // opener, and its file holds the source bytes.
        QXExpectAttachmentChoice(env->dialogs(), 2);
        QTest::keyClick(l->DBGrid, Qt::Key_F10);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QXReadAll(opened.constFirst().toLocalFile()), QByteArray("%PDF"));
    });
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    QVERIFY(shown);
    // One row is stored: the item record id, a file record id starting with I, the file name as
    // title, and order 1.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT MONEY_ITEM_RECORD_ID || ':' || substr(FILE_RECORD_ID, 1, 1) || ':' || "
                                        "FILE_TITLE_NAME || ':' || FILE_ORDER FROM QX_MONEY_ITEM_MASTER_FILE_TABLE"),
             QStringLiteral("E240101000001:I:说明.pdf:1"));

    // Pictures: an upper-case extension is a picture; the copy exports.
    shown = false;
    QXExpectAttachmentList(env->dialogs(), QStringLiteral("SelectMoneyItemPictureForm"), [&](TSelectAttachmentForm *l) {
        shown = true;
        QCOMPARE(l->windowTitle(), MoneyItemTitle + QStringLiteral("图片保存浏览窗口"));
        QCOMPARE(l->Label_Header->Caption(), header);
        QXExpectAttachmentEdit(env->dialogs(), QStringLiteral("EditMoneyItemPictureForm"), [&](TEditAttachmentForm *e) {
            QCOMPARE(e->windowTitle(), MoneyItemTitle + QStringLiteral("图片保存窗口"));
            QXExpectFileDialog(env->dialogs(), QStringLiteral("OpenDialog1"), scan);
            QXClickTitleButton(e);
            QTest::keyClick(e, Qt::Key_F8);
            QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
        });
        QTest::keyClick(l->DBGrid, Qt::Key_F5);
        const QString out = files.filePath(QStringLiteral("out.jpeg"));
        QXExpectAttachmentChoice(env->dialogs(), 2);
        // The export takes choice 2, then the save dialog supplies out, then a warning names the
        // path. The exported bytes equal the source.
        QXExpectFileDialog(env->dialogs(), QStringLiteral("SaveDialog1"), out);
        env->dialogs().expectWarning(QStringLiteral("图片文件成功导出到：") + out);
        QTest::mouseClick(l->button_find, Qt::LeftButton);
        QCOMPARE(QXReadAll(out), QByteArray("jpeg bytes"));
    });
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    QVERIFY(shown);
    // The picture row's record id starts with H, and its title keeps the upper-case extension.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT substr(PICTURE_RECORD_ID, 1, 1) || ':' || PICTURE_TITLE_NAME "
                                        "FROM QX_MONEY_ITEM_MASTER_PICTURE_TABLE"),
             QStringLiteral("H:scan.JPEG"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_MoneyItemAttachments::withoutTheEditRight()
{
    prepare(QStringLiteral("否"));
    TMoneyItemForm *w = openOnItem();
    QVERIFY(w);
    // Both buttons, files first and then pictures, open their list with add, edit and delete
    // disabled.
    for (QToolButton *button : {w->SpeedButton4, w->SpeedButton1}) {
        bool shown = false;
        QXExpectAttachmentList(env->dialogs(), button == w->SpeedButton4 ? QStringLiteral("SelectMoneyItemFileForm")
                                                                         : QStringLiteral("SelectMoneyItemPictureForm"),
                               [&](TSelectAttachmentForm *l) {
                                   shown = true;
                                   QVERIFY(!l->button_add->isEnabled());
                                   QVERIFY(!l->button_edit->isEnabled());
                                   QVERIFY(!l->button_delete->isEnabled());
                                   // F5 is pressed anyway; the count below shows that no file row
                                   // was added.
                                   QTest::keyClick(l->DBGrid, Qt::Key_F5);
                               });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(shown);
    }
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COUNT(*) FROM QX_MONEY_ITEM_MASTER_FILE_TABLE"), QStringLiteral("0"));
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_MoneyItemAttachments)
#include "tst_MoneyItemAttachments.moc"
