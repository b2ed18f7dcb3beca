// Sort order, the one-of-two choosers, registry values, the input-method pass and the backup folder.
#include "DirOpenFormUnit.h"
#include "QXConfigUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXTestSupport.h"
#include "QXWindowTestSupport.h"
#include "SelectItemFormUnit.h"
#include "SelectItemQueryFormUnit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QtTest>

#include "QXScreenCursorUnit.h"

// Stand-ins with the class names of the input controls, for the input-method pass.
namespace fake {
class TQXEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};
// An instance of this subclass is expected to keep its old value, so the pass must tell it apart
// from its TQXEdit base.
class TQXMEdit : public TQXEdit
{
    Q_OBJECT
public:
    using TQXEdit::TQXEdit;
};
class TQXNDBGrid : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;
};
class TQXDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
};
// A plain QObject, not a widget, yet the test expects it to receive the input-method name too.
class TFindFormDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
} // namespace fake

namespace {

// Reads the settings store directly, so the tests see what was really written rather than what the
// Read functions return.
QString storedValue(const QString &name)
{
    return QXOpenSettings()->value(name).toString();
}

} // namespace

class tst_QXNewFun : public QObject
{
    Q_OBJECT
private slots:
    void sortClause_data();
    void sortClause();
    void selectSortOrderOffersTwelve();
    void selectSortOrderWithoutCaptions();
    void selectOneOfTwo();
    void registryValues();
    void integerText_data();
    void integerText();
    void registryThatCannotOpen();
    void applyImeName();
    void backupFolderConfirmed();
    void backupFolderChosenWhenMissing();
    void checkBackupPath();
    void checkBackupPathChoosesNewFolder();
    void footerSumOfGrid();
    void openQueryWithProgress();
};

// Choice is 1-based, and the table, when given, prefixes the column as TABLE.COLUMN. Choice 0, a
// choice past the list, a bad table name, or any entry that is not plain column names (optionally
// qualified, comma-separated) gives an empty clause.
void tst_QXNewFun::sortClause_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("clause");
    const QStringList f = {"EMPLOYEE_ID", "EMPLOYEE_NAME", "A.COMPANY_ID"};
    QTest::newRow("first") << f << 1 << "" << " ORDER BY EMPLOYEE_ID";
    QTest::newRow("qualified column") << f << 3 << "" << " ORDER BY A.COMPANY_ID";
    QTest::newRow("with table") << f << 2 << "QX_EMPLOYEE_TABLE" << " ORDER BY QX_EMPLOYEE_TABLE.EMPLOYEE_NAME";
    // Choice 4 with only three fields is past the end, so no clause is built.
    QTest::newRow("caption without column") << f << 4 << "" << "";
    QTest::newRow("nothing chosen") << f << 0 << "" << "";
    QTest::newRow("not a column name") << QStringList{"NAME; DROP TABLE X"} << 1 << "" << "";
    QTest::newRow("expression refused") << QStringList{"NAME DESC, (SELECT 1)"} << 1 << "" << "";
    QTest::newRow("bad table") << f << 1 << "T X" << "";
    // Each comma-separated part is a column name, so the list is copied into the clause as
    // written.
    QTest::newRow("several columns") << QStringList{"EMPLOYEE_ORDER_ID,EMPLOYEE_ID"} << 1 << "" << " ORDER BY EMPLOYEE_ORDER_ID,EMPLOYEE_ID";
    // A single bad part rejects the whole entry.
    QTest::newRow("several with a bad one") << QStringList{"EMPLOYEE_ID,(SELECT 1)"} << 1 << "" << "";
}

void tst_QXNewFun::sortClause()
{
    QFETCH(QStringList, fields);
    QFETCH(int, choice);
    QFETCH(QString, table);
    QFETCH(QString, clause);
    QCOMPARE(SortOrderClause(fields, choice, table), clause);
}

// Thirteen captions are given, but the chooser is expected to offer only twelve, each worded as
// 按…排序, at a fixed window and group height.
void tst_QXNewFun::selectSortOrderOffersTwelve()
{
    TQXTestEnvironment env(false);
    QStringList captions;
    QStringList fields;
    for (int i = 1; i <= 13; ++i) {
        captions << QStringLiteral("字段%1").arg(i);
        fields << QStringLiteral("FIELD_%1").arg(i);
    }
    captions[0] = QStringLiteral("员工编号");
    env.dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectItemForm *>(d);
        f->show();
        [&] {
            QCOMPARE(f->windowTitle(), QStringLiteral("排序方式选择"));
            QCOMPARE(f->RadioGroup->Count(), 12);
            QCOMPARE(f->RadioGroup->Items().first(), QStringLiteral("按员工编号排序"));
            QCOMPARE(f->height(), 252);
            QCOMPARE(f->RadioGroup->height(), 166);
        }();
        // ItemIndex is zero-based, so index 2 picks the third caption and the clause names
        // FIELD_3.
        f->RadioGroup->SetItemIndex(2);
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        return f->result();
    });
    QCOMPARE(SelectSortOrder(captions, fields, QString(), QStringLiteral("排序方式选择")),
             QStringLiteral(" ORDER BY FIELD_3"));

    // The caption offered has no column behind it: no clause.
    env.dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectItemForm *>(d);
        f->show();
        f->RadioGroup->SetItemIndex(1);
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        return f->result();
    });
    // The second caption has no matching field entry, so choosing it yields an empty clause.
    QCOMPARE(SelectSortOrder({"甲", "乙"}, {"A_ID"}, QString(), QStringLiteral("排序方式选择")), QString());
    QX_VERIFY_DIALOGS(env);
}

void tst_QXNewFun::selectSortOrderWithoutCaptions()
{
    TQXTestEnvironment env(false);
    // With no captions the result is empty and no chooser is shown.
    QCOMPARE(SelectSortOrder({}, {}, QString(), QStringLiteral("排序方式选择")), QString());
    QX_VERIFY_DIALOGS(env); // no window was shown
}

void tst_QXNewFun::selectOneOfTwo()
{
    TQXTestEnvironment env(false);
    // The value -2 cannot be an item index, so a 1 afterwards proves that the handler ran and read
    // the preselection.
    int preselected = -2;
    env.dialogs().expectDialog(QStringLiteral("SelectItemForm"), [&](QDialog *d) {
        auto *f = qobject_cast<TSelectItemForm *>(d);
        f->show();
        preselected = f->RadioGroup->ItemIndex();
        f->close();
        return f->result();
    });
    // The first argument 2 preselects the second item (index 1). Closing the window returns 0
    // whatever was selected.
    QCOMPARE(SelectOneOfTwo(2, QStringLiteral("用于收费管理"), QStringLiteral("用于付费管理"), QStringLiteral("系统设置")), 0);
    QCOMPARE(preselected, 1);

    env.dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectItemForm *>(d);
        f->show();
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        return f->result();
    });
    // A first argument of 1 preselects the first item, and OK returns its 1-based number, 1.
    QCOMPARE(SelectOneOfTwo(1, QStringLiteral("用于收费管理"), QStringLiteral("用于付费管理"), QStringLiteral("系统设置")), 1);

    env.dialogs().expectDialog(QStringLiteral("SelectItemQueryForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectItemQueryForm *>(d);
        f->show();
        // A real click on the second radio button selects it, so the on-top chooser returns 2.
        QTest::mouseClick(f->RadioGroup->Button(1), Qt::LeftButton, {}, QPoint(6, f->RadioGroup->Button(1)->height() / 2));
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        return f->result();
    });
    QCOMPARE(SelectOneOfTwoOnTop(QStringLiteral("导出成Excel文件"), QStringLiteral("导出到Excel中"), QStringLiteral("操作选择")), 2);

    env.dialogs().expectDialog(QStringLiteral("SelectItemQueryForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectItemQueryForm *>(d);
        f->show();
        QTest::mouseClick(f->Button_Close, Qt::LeftButton);
        return f->result();
    });
    // The Close button returns 0.
    QCOMPARE(SelectOneOfTwoOnTop(QStringLiteral("不打印序号"), QStringLiteral("打印序号"), QStringLiteral("打印选择窗口")), 0);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXNewFun::registryValues()
{
    TQXTestEnvironment env(false);
    // In a fresh environment nothing is stored, so the read returns an empty string without a
    // message.
    QCOMPARE(ReadRegString(QXCheageImes), QString());
    WriteRegString(QXCheageImes, QStringLiteral("fcitx"));
    QCOMPARE(ReadRegString(QXCheageImes), QStringLiteral("fcitx"));
    // WriteRegInteger accepts any text. The integer reader returns only text that parses as an
    // integer, so "abc" reads back empty while the string reader still returns it.
    WriteRegInteger(QXCheageColor, QStringLiteral("16777215"));
    QCOMPARE(ReadRegInteger(QXCheageColor), QStringLiteral("16777215"));
    WriteRegInteger(QXCheageColor, QStringLiteral("abc"));
    QCOMPARE(ReadRegInteger(QXCheageColor), QString());
    QCOMPARE(ReadRegString(QXCheageColor), QStringLiteral("abc"));
    // A value that was never written also reads back empty.
    QCOMPARE(ReadRegInteger(QStringLiteral("NoSuchValue")), QString());
    QX_VERIFY_DIALOGS(env); // none of these shows a message
}

// Leading blanks are accepted but trailing ones are not. Hex is accepted with a $ or 0x prefix.
// The range is that of a 32-bit signed integer, so 2147483648 fails and -2147483648 passes.
void tst_QXNewFun::integerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("integer");
    QTest::newRow("decimal") << "16777215" << true;
    QTest::newRow("negative") << "-16777201" << true;
    QTest::newRow("leading blanks") << "  42" << true;
    QTest::newRow("hex dollar") << "$FF000000" << true;
    QTest::newRow("hex 0x") << "0x1F" << true;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("trailing blank") << "42 " << false;
    QTest::newRow("fraction") << "1.5" << false;
    QTest::newRow("too large") << "2147483648" << false;
    QTest::newRow("smallest") << "-2147483648" << true;
    QTest::newRow("empty") << "" << false;
}

void tst_QXNewFun::integerText()
{
    QFETCH(QString, text);
    QFETCH(bool, integer);
    QCOMPARE(IsIntegerText(text), integer);
}

void tst_QXNewFun::registryThatCannotOpen()
{
    TQXTestEnvironment env(false);
    // A settings folder below a plain file can never be made.
    const QString blocker = QDir(env.root()).filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // QXCHARGE_CONFIG_DIR is pointed below the plain file just made.
    qputenv("QXCHARGE_CONFIG_DIR", QDir(blocker).filePath(QStringLiteral("config")).toLocal8Bit());

    // A failing write and a failing read each show their own warning, and the read still returns
    // empty.
    env.dialogs().expectWarning(QStringLiteral("注册表打开错误"));
    WriteRegString(QXCheageImes, QStringLiteral("x"));
    env.dialogs().expectWarning(QStringLiteral("注册表打开错误"));
    QCOMPARE(ReadRegInteger(QXCheageColor), QString());
    QX_VERIFY_DIALOGS(env);
    // The first box shown uses the caption 提示信息 and is not raised to the top.
    const TQXBoxRequest &box = env.dialogs().shown().first();
    QCOMPARE(box.caption, QStringLiteral("提示信息"));
    QVERIFY(!box.topMost);

    // The backup folder lookup shows its own read-error warning and returns an empty path.
    env.dialogs().expectWarning(QStringLiteral("数据备份保存位置读取错误"));
    QCOMPARE(GetBackupFolder(QXChargeData, true), QString());
    QX_VERIFY_DIALOGS(env);
}

// One control per rule is placed on a single form, and the pass runs once over all of them.
void tst_QXNewFun::applyImeName()
{
    TQXTestEnvironment env(false);
    QWidget form;
    auto *text = new fake::TQXEdit(&form);
    auto *number = new fake::TQXEdit(&form);
    // Edit type 1 must receive an empty but present name, so the method is turned off rather than
    // left alone; the isValid check below tells these two cases apart.
    number->setProperty(QXEditTypeProperty, 1); // etInteger
    auto *tagged = new fake::TQXEdit(&form);
    // With this tag value the control is expected to keep its old name. The grid's tag value of 3
    // instead makes its name empty.
    tagged->setProperty(QXTagProperty, 100);
    tagged->setProperty(QXImeNameProperty, QStringLiteral("old"));
    auto *masked = new fake::TQXMEdit(&form);
    masked->setProperty(QXImeNameProperty, QStringLiteral("old"));
    auto *grid = new fake::TQXNDBGrid(&form);
    grid->setProperty(QXTagProperty, 3);
    grid->setProperty(QXImeNameProperty, QStringLiteral("old"));
    auto *memo = new fake::TQXDBMemo(&form);
    // Memos have no edit-type rule, so type 2 still receives fcitx.
    memo->setProperty(QXEditTypeProperty, 2); // no type rule for memos
    auto *find = new fake::TFindFormDialog(&form);
    // A plain QLineEdit is not one of the matched class names, so the property is never created on
    // it.
    auto *plain = new QLineEdit(&form);

    ApplyImeName(&form, QStringLiteral("fcitx"));
    QCOMPARE(text->property(QXImeNameProperty).toString(), QStringLiteral("fcitx"));
    QCOMPARE(number->property(QXImeNameProperty).toString(), QString());
    QVERIFY(number->property(QXImeNameProperty).isValid());
    QCOMPARE(tagged->property(QXImeNameProperty).toString(), QStringLiteral("old"));
    QCOMPARE(masked->property(QXImeNameProperty).toString(), QStringLiteral("old"));
    QCOMPARE(grid->property(QXImeNameProperty).toString(), QString());
    QCOMPARE(memo->property(QXImeNameProperty).toString(), QStringLiteral("fcitx"));
    QCOMPARE(find->property(QXImeNameProperty).toString(), QStringLiteral("fcitx"));
    QVERIFY(!plain->property(QXImeNameProperty).isValid());
}

void tst_QXNewFun::backupFolderConfirmed()
{
    TQXTestEnvironment env(false);
    // The stored folder ends in '/' and is never created on disk. A confirmed lookup returns it
    // unchanged.
    const QString stored = QDir(env.root()).filePath(QStringLiteral("old")) + QLatin1Char('/');
    WriteRegString(QXChargeData, stored);
    const QString settingsFile = QXSettingsFilePath();
    const QDateTime before = QFileInfo(settingsFile).lastModified();

    // The question text is the prompt, a CR, then the stored path.
    env.dialogs().expectQuestion(QStringLiteral("是否备份文件保存到:\r") + stored, true);
    QCOMPARE(GetBackupFolder(QXChargeData, true), stored);

    // Declining opens the folder chooser. Cancelling it returns empty, and neither the stored
    // value nor the settings file's modification time changes.
    env.dialogs().expectQuestion(QStringLiteral("是否备份文件保存到:"), false);
    QXExpectFolderChooser(env, QString()); // cancelled
    QCOMPARE(GetBackupFolder(QXChargeData, true), QString());
    QCOMPARE(storedValue(QXChargeData), stored);
    QCOMPARE(QFileInfo(settingsFile).lastModified(), before);

    // Without confirmation a stored folder is used as it is.
    QCOMPARE(GetBackupFolder(QXChargeData, false), stored);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXNewFun::backupFolderChosenWhenMissing()
{
    TQXTestEnvironment env(false);
    const QString target = QDir(env.root()).filePath(QStringLiteral("backup"));
    QVERIFY(QDir().mkpath(target));

    // With nothing stored and no confirmation asked, a warning comes first and then the chooser.
    // The chosen folder is returned with a '/' appended and saved.
    env.dialogs().expectWarning(QStringLiteral("必须选择数据备份保存位置"));
    QXExpectFolderChooser(env, target);
    QCOMPARE(GetBackupFolder(QXChargeData, false), target + QLatin1Char('/'));
    QCOMPARE(storedValue(QXChargeData), target + QLatin1Char('/'));

    // With the value removed, confirm=true skips the question and goes straight to the chooser.
    QXOpenSettings()->remove(QXChargeData);
    QXExpectFolderChooser(env, target); // Confirm with nothing stored: no question
    QCOMPARE(GetBackupFolder(QXChargeData, true), target + QLatin1Char('/'));
    QX_VERIFY_DIALOGS(env);
}

void tst_QXNewFun::checkBackupPath()
{
    TQXTestEnvironment env(false);
    const QString existing = QDir(env.root()).filePath(QStringLiteral("backup"));
    QVERIFY(QDir().mkpath(existing));
    const QString missing = QDir(env.root()).filePath(QStringLiteral("gone"));

    // For a folder that exists, the result has exactly one trailing '/': a doubled '//' is
    // collapsed and a file name is cut back to its folder. The root "/" is returned as it is.
    QCOMPARE(CheckBackupPath(QXChargeData, existing + QLatin1Char('/'), false), existing + QLatin1Char('/'));
    QCOMPARE(CheckBackupPath(QXChargeData, existing + QStringLiteral("//"), false), existing + QLatin1Char('/'));
    QCOMPARE(CheckBackupPath(QXChargeData, existing + QStringLiteral("/qx20240501.bak"), false), existing + QLatin1Char('/'));
    QCOMPARE(CheckBackupPath(QXChargeData, QStringLiteral("/"), false), QStringLiteral("/"));

    // When the folder is missing and asking is off, a warning gives the path without its '/',
    // followed by "\n\r" and the reason, and the result is empty.
    env.dialogs().expectWarning(QStringLiteral("指定保存数据备份文件的路径是:") + missing
                                + QStringLiteral("\n\r此路径不存在,不能保存数据备份文件"));
    QCOMPARE(CheckBackupPath(QXChargeData, missing + QLatin1Char('/'), false), QString());

    // With asking on, declining the question leads to a second warning and an empty result.
    env.dialogs().expectQuestion(QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径"), false);
    env.dialogs().expectWarning(QStringLiteral("没有指定新的保存数据备份文件的路径\n\r不能备份数据"));
    QCOMPARE(CheckBackupPath(QXChargeData, missing + QLatin1Char('/'), true), QString());

    // Accepting the question but cancelling the chooser also warns and returns empty, and nothing
    // is stored.
    env.dialogs().expectQuestion(QStringLiteral("此路径不存在"), true);
    QXExpectFolderChooser(env, QString());
    env.dialogs().expectWarning(QStringLiteral("没有指定新的保存数据备份文件的路径"));
    QCOMPARE(CheckBackupPath(QXChargeData, missing + QLatin1Char('/'), true), QString());
    QCOMPARE(storedValue(QXChargeData), QString());
    QX_VERIFY_DIALOGS(env);
}

void tst_QXNewFun::checkBackupPathChoosesNewFolder()
{
    TQXTestEnvironment env(false);
    const QString chosen = QDir(env.root()).filePath(QStringLiteral("new"));
    QVERIFY(QDir().mkpath(chosen));
    const QString missing = QDir(env.root()).filePath(QStringLiteral("gone/"));

    env.dialogs().expectQuestion(QStringLiteral("此路径不存在"), true);
    // The chosen folder replaces the missing one, is returned with a single '/', and is saved.
    QXExpectFolderChooser(env, chosen);
    const QString result = CheckBackupPath(QXChargeData, missing, true);
    QCOMPARE(result, chosen + QLatin1Char('/'));
    QVERIFY(!result.endsWith(QStringLiteral("//")));
    QCOMPARE(storedValue(QXChargeData), result);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXNewFun::footerSumOfGrid()
{
    TQXTestEnvironment env;
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_SUM (ID TEXT PRIMARY KEY, AMOUNT REAL, QTY INTEGER)"));
    // The AMOUNT values 80 and 6.5 are expected to sum to 86.5.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SUM VALUES ('1', 80, 1), ('2', 6.5, 2)"));
    QWidget form;
    auto *q = new TQXQuery(&form);
    q->SetTableName("QX_SUM");
    auto *ds = new TQXDataSource(&form);
    ds->SetDataSet(q);
    auto *grid = new ::TQXNDBGrid(&form);
    grid->SetDataSource(ds);
    // The query and the grid are linked both ways, through the data source and through DBNGride,
    // before the query opens.
    q->DBNGride = grid;
    TFieldsDataArray columns;
    for (const char *name : {"ID", "AMOUNT", "QTY"}) {
        TFieldsData d;
        d.FieldName = QLatin1String(name);
        columns.append(d);
    }
    // "@Sum" marks a column whose footer is a sum. Any other footer text, such as 合计 here, is
    // fixed and computes nothing.
    columns[1].FooterKind = "@Sum";
    columns[2].FooterKind = "合计";
    q->SetFieldsData(columns);
    grid->SetFieldsData(columns);
    q->OpenQuery();
    // 80 + 6.5 gives the text "86.5", with no padding of decimals.
    QCOMPARE(GetFooterSum(grid, "AMOUNT"), QStringLiteral("86.5"));
    QCOMPARE(GetFooterSum(grid, "amount"), QString()); // the name is compared exactly
    QCOMPARE(GetFooterSum(grid, "QTY"), QString());    // a fixed text computes no sum
    QCOMPARE(GetFooterSum(grid, "ID"), QString());

    // A grid with a single column yields nothing, even when that column is summed.
    QWidget other;
    // This query is built from SQL text rather than a table name and selects only AMOUNT.
    auto *single = new TQXQuery(&other);
    single->SetSQL("SELECT AMOUNT FROM QX_SUM");
    auto *singleDS = new TQXDataSource(&other);
    singleDS->SetDataSet(single);
    auto *singleGrid = new ::TQXNDBGrid(&other);
    singleGrid->SetDataSource(singleDS);
    single->DBNGride = singleGrid;
    TFieldsDataArray one;
    TFieldsData d;
    d.FieldName = "AMOUNT";
    d.FooterKind = "@Sum";
    one.append(d);
    singleGrid->SetFieldsData(one);
    single->OpenQuery();
    // Even though AMOUNT is marked "@Sum", the single-column grid yields an empty string.
    QCOMPARE(GetFooterSum(singleGrid, "AMOUNT"), QString());
    QX_VERIFY_DIALOGS(env);
}

void tst_QXNewFun::openQueryWithProgress()
{
    TQXTestEnvironment env;
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE QX_FIND (ID TEXT PRIMARY KEY, NAME TEXT)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_FIND VALUES ('1', 'a'), ('2', 'b'), ('3', 'b')"));
    QWidget form;
    auto *q = new TQXQuery(&form);
    q->SetTableName("QX_FIND");
    // Values bound for an earlier statement do not follow the query into a new one.
    q->SetSQL("SELECT * FROM QX_FIND WHERE NAME = ?");
    q->SetParams({QStringLiteral("a")});
    q->OpenQuery();
    // With the bound value "a" exactly one row matches.
    QCOMPARE(q->RecordCount(), 1);
    env.dialogs().expectWarning("共找到 2 个符合条件的纪录");
    // OpenQueryWithProgress replaces the statement. Both 'b' rows match, a warning reports the
    // count of 2, and the query is left on record 1.
    OpenQueryWithProgress(q, "SELECT * FROM QX_FIND WHERE NAME = " + SqlQuote("b"));
    QCOMPARE(q->RecordCount(), 2);
    QCOMPARE(q->RecNo(), 1);
    env.dialogs().expectWarning("没有找到符合条件的纪录");
    // SqlQuote escapes the apostrophe so the statement runs. No row matches, and the "not found"
    // warning is shown.
    OpenQueryWithProgress(q, "SELECT * FROM QX_FIND WHERE NAME = " + SqlQuote("O'Neil"));
    QCOMPARE(q->RecordCount(), 0);
    // A statement that fails: the query's own message, then the silent abort reaches the caller.
    env.dialogs().expectWarning("数据库操作过程发生错误");
    // The query's own database-error warning is shown first, then EQXAbort propagates out of
    // OpenQueryWithProgress.
    QVERIFY_THROWS_EXCEPTION(EQXAbort, OpenQueryWithProgress(q, "SELECT * FROM NO_SUCH_TABLE"));
    // After the exception the screen cursor is back to the arrow, so the wait cursor does not stay
    // set.
    QCOMPARE(TQXScreenCursor::current(), Qt::ArrowCursor);
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_QXNewFun)
#include "tst_QXNewFun.moc"
