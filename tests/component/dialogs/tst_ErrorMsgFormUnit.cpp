// The message list window: saving its lines, and a failed save.
#include "ErrorMsgFormUnit.h"
#include "QXGbkUnit.h"
#include "QXTestSupport.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

class tst_ErrorMsgFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void savesLinesWithCrLf();
    void cancelledSaveWritesNothing();
    void failedSaveIsReported();
};

namespace {
// Registers the handler for the next "SaveDialog". An empty file name acts as a cancel; any other
// name is selected and the dialog is accepted.
void expectSaveAs(TQXTestEnvironment &env, const QString &file)
{
    env.dialogs().expectDialog(QStringLiteral("SaveDialog"), [file](QDialog *d) {
        auto *dialog = qobject_cast<QFileDialog *>(d);
        if (file.isEmpty())
            return int(QDialog::Rejected);
        dialog->selectFile(file);
        return int(QDialog::Accepted);
    });
}
}

void tst_ErrorMsgFormUnit::savesLinesWithCrLf()
{
    TQXTestEnvironment env(false);
    TErrorMsgForm form;
    // The Chinese text makes the file's encoding visible: the saved bytes must be this line
    // encoded in GBK.
    form.AddLine(QStringLiteral("表 QX_MONEY_ITEM_TABLE 已修复"));
    // An empty line is kept, so two CR LF pairs appear in a row.
    form.AddLine(QString());
    form.AddLine(QStringLiteral("end"));
    form.show();
    const QString file = QDir(env.root()).filePath(QStringLiteral("msg.txt"));
    expectSaveAs(env, file);
    QTest::mouseClick(form.Button_Save, Qt::LeftButton);
    QX_VERIFY_DIALOGS(env);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The expected bytes are the GBK line, CR LF, CR LF for the empty line, "end", then a final CR
    // LF. Every line, including the last, ends in CR LF.
    QCOMPARE(f.readAll(), ToGbk(QStringLiteral("表 QX_MONEY_ITEM_TABLE 已修复")) + "\r\n\r\nend\r\n");
    // Saving leaves the window open; only the Close button hides it.
    QVERIFY(form.isVisible());
    QTest::mouseClick(form.Button_Close, Qt::LeftButton);
    QVERIFY(!form.isVisible());
}

void tst_ErrorMsgFormUnit::cancelledSaveWritesNothing()
{
    TQXTestEnvironment env(false);
    TErrorMsgForm form;
    form.AddLine(QStringLiteral("x"));
    expectSaveAs(env, QString());
    form.Button_SaveClick();
    QX_VERIFY_DIALOGS(env);
    // A cancelled save must leave no .txt file in the test root.
    QCOMPARE(QDir(env.root()).entryList({QStringLiteral("*.txt")}), QStringList());
}

void tst_ErrorMsgFormUnit::failedSaveIsReported()
{
    TQXTestEnvironment env(false);
    TErrorMsgForm form;
    form.AddLine(QStringLiteral("x"));
    // The parent folders do not exist, so the write fails, and the error shown must mention
    // msg.txt.
    const QString file = QDir(env.root()).filePath(QStringLiteral("no/such/folder/msg.txt"));
    expectSaveAs(env, file);
    env.dialogs().expectError(QStringLiteral("msg.txt"));
    form.Button_SaveClick();
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_ErrorMsgFormUnit)
#include "tst_ErrorMsgFormUnit.moc"
