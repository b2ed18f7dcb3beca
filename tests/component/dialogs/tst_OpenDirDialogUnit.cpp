// The folder chooser: the returned path, the refusal of an empty choice, the step up and reuse.
#include "DirOpenFormUnit.h"
#include "OpenDirDialogUnit.h"
#include "QXTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class tst_OpenDirDialogUnit : public QObject
{
    Q_OBJECT
private slots:
    void directoryEndsInOneSeparator_data();
    void directoryEndsInOneSeparator();
    void chooseStepUpAndReuse();
    void emptyChoiceIsRefused();
};

// The returned directory always ends in exactly one separator. One is added when missing and never
// doubled, root "/" stays as it is, and surrounding blanks are trimmed first.
void tst_OpenDirDialogUnit::directoryEndsInOneSeparator_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::newRow("folder") << "/data" << "/data/";
    QTest::newRow("already ends") << "/data/" << "/data/";
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("blanks trimmed") << "  /data  " << "/data/";
}

void tst_OpenDirDialogUnit::directoryEndsInOneSeparator()
{
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QCOMPARE(OpenDirDialogDirectory(path), directory);
}

void tst_OpenDirDialogUnit::chooseStepUpAndReuse()
{
    TQXTestEnvironment env(false);
    const QString top = QDir(env.root()).filePath(QStringLiteral("a"));
    const QString sub = QDir(top).filePath(QStringLiteral("b"));
    QVERIFY(QDir().mkpath(sub));

    TOpenDirDialog dialog;
    // The Save type selects the title checked below.
    dialog.DialogType = TDialogType::Save;
    env.dialogs().expectDialog(QStringLiteral("DirOpenForm"), [&](QDialog *d) {
        auto *f = qobject_cast<TDirOpenForm *>(d);
        f->show();
        // The checks run in a lambda that is called at once. On failure QCOMPARE returns only from
        // that lambda, so the handler still clicks OK and returns, and the modal dialog cannot
        // hang.
        [&] {
            QCOMPARE(f->windowTitle(), QStringLiteral("选择要存放的目录"));
            f->DirectoryListBox1->SetDirectory(sub);
            QCOMPARE(f->Edit1->text(), sub);
            // SpeedButton1 steps up one level, from sub to its parent top.
            QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
            QCOMPARE(f->Edit1->text(), top);
            // Never above the first item.
            for (int i = 0; i < 20; ++i)
                QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
            // After twenty steps the selection rests on row 0, the root "/", and goes no further.
            QCOMPARE(f->DirectoryListBox1->currentRow(), 0);
            QCOMPARE(f->Edit1->text(), QStringLiteral("/"));
            f->DirectoryListBox1->SetDirectory(top);
            // The sub-folder is listed below its parent; a click shows its path.
            const int row = f->DirectoryListBox1->count() - 1;
            QCOMPARE(f->DirectoryListBox1->GetItemPath(row), sub);
            QListWidgetItem *item = f->DirectoryListBox1->item(row);
            QTest::mouseClick(f->DirectoryListBox1->viewport(), Qt::LeftButton, {},
                              f->DirectoryListBox1->visualItemRect(item).center());
            QCOMPARE(f->Edit1->text(), sub);
        }();
        QTest::mouseClick(f->button_ok, Qt::LeftButton);
        return f->result();
    });
    // Execute returns true on OK. GetDirectory gives the chosen folder with one '/' appended.
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.GetDirectory(), sub + QLatin1Char('/'));

    // The same component shows the folder left by the first Execute.
    QString shown;
    // A second Execute on the same object shows the folder from the first run, without the '/'.
    // Closing the form makes Execute return false.
    env.dialogs().expectDialog(QStringLiteral("DirOpenForm"), [&](QDialog *d) {
        auto *f = qobject_cast<TDirOpenForm *>(d);
        f->show();
        shown = f->Edit1->text();
        QTest::mouseClick(f->button_close, Qt::LeftButton);
        return f->result();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(shown, sub);
    QX_VERIFY_DIALOGS(env);
}

void tst_OpenDirDialogUnit::emptyChoiceIsRefused()
{
    TQXTestEnvironment env(false);
    TDirOpenForm form;
    form.show();
    // With no row selected the edit is empty, and OK then gives a warning and leaves the form
    // open.
    form.DirectoryListBox1->setCurrentRow(-1);
    QCOMPARE(form.Edit1->text(), QString());
    env.dialogs().expectWarning(QStringLiteral("必须选择一个目录"));
    QTest::mouseClick(form.button_ok, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_OpenDirDialogUnit)
#include "tst_OpenDirDialogUnit.moc"
