// The page control's veto: editing data sources, an empty master on the first page, the form's own handler.
#include "QXDataSourceUnit.h"
#include "QXFun.h"
#include "QXPageControlUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"

#include <QTabBar>
#include <QtTest>

class tst_QXPageControlUnit : public QObject
{
    Q_OBJECT
private slots:
    void veto_data();
    void veto();
    void codeChangesThePageFreely();
};

// Each row sets the state before a click on tab 1: whether a data source is editing, whether the
// master query is empty, the starting page and the form handler's answer. It then gives the
// expected warning (empty for none), the page after the click and how many times the handler was
// asked.
void tst_QXPageControlUnit::veto_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("masterEmpty");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("formAllows");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("landsOn");
    QTest::addColumn<int>("formAsked");
    QTest::newRow("free change") << false << false << 0 << true << "" << 1 << 1;
    // A pending edit vetoes the change before the form handler is reached, so the handler count
    // stays 0.
    QTest::newRow("a data source edits") << true << false << 0 << true << "必须先保存或取消新增的数据或修改后的数据" << 0 << 0;
    QTest::newRow("empty master on the first page") << false << true << 0 << true << "没有主档数据记录，不能改变页面" << 0 << 0;
    // Off the first page an empty master blocks nothing: the click lands on tab 1 and the refusing
    // handler is never asked.
    QTest::newRow("empty master on another page") << false << true << 2 << false << "" << 1 << 0;
    QTest::newRow("the form refuses") << false << false << 0 << false << "" << 0 << 1;
}

void tst_QXPageControlUnit::veto()
{
    QFETCH(bool, editing);
    QFETCH(bool, masterEmpty);
    QFETCH(int, from);
    QFETCH(bool, formAllows);
    QFETCH(QString, warning);
    QFETCH(int, landsOn);
    QFETCH(int, formAsked);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));

    QWidget form;
    auto *pages = new TQXPageControl(&form);
    for (const char *caption : {"基本资料", "权限", "其他"})
        pages->addTab(new QWidget, QString::fromUtf8(caption));
    auto *master = new TQXQuery(&form);
    // WHERE 0 selects no row, so the master opens with zero records.
    master->SetSQL(masterEmpty ? QStringLiteral("SELECT 'A' AS CODE WHERE 0") : QStringLiteral("SELECT 'A' AS CODE"));
    master->Open();
    auto *lines = new TQXQuery(&form);
    lines->SetSQL(QStringLiteral("SELECT 'B' AS CODE"));
    lines->Open();
    if (editing)
        lines->Append();
    auto *ds = new TQXDataSource(&form);
    ds->SetDataSet(lines);
    pages->DataSource3 = ds;
    pages->QyMaster = master;
    int asked = 0;
    pages->OnChanging = [&] {
        ++asked;
        return formAllows;
    };
    pages->HookChanging();
    // Setting the page from code is not vetoed (see codeChangesThePageFreely), so the start page
    // is reached even with the hook installed.
    pages->setCurrentIndex(from);
    // Shown so the tab bar is laid out and tabRect(1) gives a point to click.
    form.show();

    if (!warning.isEmpty())
        env.dialogs().expectWarning(warning);
    QTabBar *bar = pages->tabBar();
    // A real click on the tab bar, the path the veto guards, unlike setCurrentIndex.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(pages->currentIndex(), landsOn);
    QCOMPARE(asked, formAsked);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXPageControlUnit::codeChangesThePageFreely()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    TQXPageControl pages;
    pages.addTab(new QWidget, QStringLiteral("一"));
    pages.addTab(new QWidget, QStringLiteral("二"));
    pages.OnChanging = [] { return false; };
    pages.HookChanging();
    pages.setCurrentIndex(1);
    QCOMPARE(pages.currentIndex(), 1);
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_QXPageControlUnit)
#include "tst_QXPageControlUnit.moc"
