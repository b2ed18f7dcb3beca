// The data module's alias check.
#include "DMUnit.h"
#include "QXConfigUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXTestSupport.h"

#include <QtTest>

class tst_DMUnit : public QObject
{
    Q_OBJECT
private slots:
    void missingAliasShowsHelpText_data();
    void missingAliasShowsHelpText();
    void presentAliasConnects();
};

void tst_DMUnit::missingAliasShowsHelpText_data()
{
    // how 0 removes the alias, 1 points it at a folder that does not exist, and 2 deletes the
    // database file from the data folder.
    QTest::addColumn<int>("how");
    QTest::newRow("alias unset") << 0;
    QTest::newRow("folder missing") << 1;
    QTest::newRow("database missing") << 2;
}

void tst_DMUnit::missingAliasShowsHelpText()
{
    QFETCH(int, how);
    TQXTestEnvironment env(false);
    QVERIFY(env.isValid());
    if (how == 0)
        RemoveAlias(QXAliasName);
    else if (how == 1)
        SetAlias(QXAliasName, env.root() + "/nowhere");
    else
        QVERIFY(QFile::remove(QDir(env.dataDir()).filePath(QXDatabaseFileName)));
    env.dialogs().expectWarning(QStringLiteral("1.没有找到软件设置的数据库连接参数"));
    TDM dm;
    dm.DataModuleCreate();
    QX_VERIFY_DIALOGS(env);
    QVERIFY(NoDatabase);
    // The warning's full text is checked through the first shown dialog; it holds a "\n\r" pair
    // between its parts.
    QVERIFY(env.dialogs().shown().first().text.contains(QStringLiteral("打勾,然后重新打开软件。\n\r2.如果打勾后")));
    // The check creates no folder for the missing path.
    QVERIFY(!QFile::exists(env.root() + "/nowhere"));
}

void tst_DMUnit::presentAliasConnects()
{
    TQXTestEnvironment env(false);
    QVERIFY(env.isValid());
    TDM dm;
    dm.DataModuleCreate();
    QVERIFY(!NoDatabase);
    // With the alias present, creation leaves NoDatabase false and Connect opens the database.
    dm.Connect();
    QVERIFY(IsQXDatabaseOpen());
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_DMUnit)
#include "tst_DMUnit.moc"
