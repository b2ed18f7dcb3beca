// The template designer as the program reaches it: registered under its form name, opened on a template
// file through its entry point (a file on the command line as well), edited and saved when leaving.
#include "AppFormsUnit.h"
#include "CreportFormUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXTestSupport.h"
#include "ReportPrinterUnit.h"

#include <QAction>
#include <QtTest>

class tst_AppFormsReport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registeredDesignerTakesTheSettings();
    void entryPointOpensAFileAndSavesOnLeaving();
    void commandLineFileOpensAtCreation();

private:
    QString makeTemplate(const QString &name);
    std::unique_ptr<TQXTestEnvironment> env;
    // PDF printers are registered as the report printer service in init. Cleanup unregisters them
    // before freeing them, so the service never keeps a freed pointer.
    std::unique_ptr<TPdfReportPrinters> printers;
};

void tst_AppFormsReport::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // DatabaseDir and CompanyName are set before RegisterAppForms; the factory test reads them
    // back as the designer's TemplateDir and OrganisationName.
    DatabaseDir = env->dataDir();
    CompanyName = QStringLiteral("启晓公司");
    printers = std::make_unique<TPdfReportPrinters>(env->root() + QStringLiteral("/out.pdf"));
    SetReportPrinterService(printers.get());
    // The designer arguments are cleared so that no file set by another test is opened at
    // creation.
    SetReportDesignerArguments({});
    RegisterAppForms();
}

void tst_AppFormsReport::cleanup()
{
    SetReportDesignerArguments({});
    SetReportPrinterService(nullptr);
    printers.reset();
    // The dialog failures are read before env is freed, because the dialogs belong to env.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

QString tst_AppFormsReport::makeTemplate(const QString &name)
{
    const QString file = env->root() + QLatin1Char('/') + name;
    TReportControl source;
    source.NewTable(3, 2);
    source.Line(0)->Cell(0)->SetCellText(QStringLiteral("收费单"));
    source.SaveToFile(file);
    return file;
}

void tst_AppFormsReport::registeredDesignerTakesTheSettings()
{
    const TChildFormFactory factory = ChildFormFactory(QStringLiteral("CreportForm"));
    QVERIFY(factory);
    // With no parent, the unique_ptr owns the made window.
    std::unique_ptr<QWidget> made(factory(nullptr));
    auto *designer = qobject_cast<TCreportForm *>(made.get());
    QVERIFY(designer);
    QVERIFY(!designer->isVisible());
    QCOMPARE(designer->TemplateDir, env->dataDir());
    QCOMPARE(designer->DatabaseName, QXDatabaseName);
    QCOMPARE(designer->OrganisationName, QStringLiteral("启晓公司"));
    QCOMPARE(designer->windowTitle(), QStringLiteral("[无报表]"));
}

void tst_AppFormsReport::entryPointOpensAFileAndSavesOnLeaving()
{
    const QString file = makeTemplate(QStringLiteral("bill.Rep"));
    // ExecuteReportDesigner is expected to return Rejected, which is 0, so each negative code
    // fails that comparison and names the failed step. -1 means a wrong file, title or line count,
    // -2 means no cell editor, and -3 means the window was still visible after leaving.
    env->dialogs().expectDialog(QStringLiteral("CreportForm"), [this, file](QDialog *d) {
        auto *form = qobject_cast<TCreportForm *>(d);
        form->show();
        form->SetZoom(100);
        TReportEditControl *c = form->ReportControl1;
        if (form->FileName() != file || form->TemplateTitle != QStringLiteral("bill") || c->LineCount() != 2)
            return -1;
        // Type into the second cell and leave: the save question comes and Yes writes the file.
        const TReportRect r = c->Line(0)->Cell(1)->CellRect();
        QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        if (!c->Editor())
            return -2;
        QTest::keyClicks(c->Editor(), QStringLiteral("No.1"));
        env->dialogs().expectBox(TQXBoxKind::Warning, QStringLiteral("保存报表按“是”"), QMessageBox::Yes);
        form->findChild<QAction *>(QStringLiteral("tbExit"))->trigger();
        // Leaving closes the window; its result, Rejected even after the save, is the value
        // expected from ExecuteReportDesigner.
        return form->isVisible() ? -3 : form->result();
    });
    QCOMPARE(ExecuteReportDesigner(nullptr, file), int(QDialog::Rejected));
    TReportControl check;
    // The file is read back from disk to see the saved cell beside the original one.
    QVERIFY(check.LoadFromFile(file));
    QCOMPARE(check.Line(0)->Cell(0)->CellText(), QStringLiteral("收费单"));
    QCOMPARE(check.Line(0)->Cell(1)->CellText(), QStringLiteral("No.1"));
}

void tst_AppFormsReport::commandLineFileOpensAtCreation()
{
    const QString file = makeTemplate(QStringLiteral("start.Rep"));
    // The argument is set before the factory runs, so the file is opened at creation and the
    // window title becomes the full path.
    SetReportDesignerArguments({file});
    std::unique_ptr<QWidget> made(ChildFormFactory(QStringLiteral("CreportForm"))(nullptr));
    auto *designer = qobject_cast<TCreportForm *>(made.get());
    QVERIFY(designer);
    QCOMPARE(designer->FileName(), file);
    QCOMPARE(designer->windowTitle(), file);
    QCOMPARE(designer->ReportControl1->Line(0)->Cell(0)->CellText(), QStringLiteral("收费单"));
}

QTEST_MAIN(tst_AppFormsReport)
#include "tst_AppFormsReport.moc"
