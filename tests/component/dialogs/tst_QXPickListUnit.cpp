// The pick-list openers: the table of 26 lists, literal matching, choosing, closing and the empty notice.
#include "QXFun.h"
#include "QXPickListUnit.h"
#include "QXTestSupport.h"
#include "SelectFormUnit.h"

#include <QTableView>
#include <QtTest>

namespace {

// Answers the pick window: records its rows, then chooses the row holding `choose` (or closes when empty).
void expectPick(TQXTestEnvironment &env, QStringList *rows, const QString &choose)
{
    // The handler stands in for the SelectForm window. It copies column 0 of every row into `rows`
    // before choosing, so callers can compare exactly what the list offered. It then finds the
    // chosen row by its position among those texts.
    env.dialogs().expectDialog(QStringLiteral("SelectForm"), [rows, choose](QDialog *d) {
        auto *f = qobject_cast<TSelectForm *>(d);
        for (int r = 0; r < f->Query_Select->RecordCount(); ++r)
            *rows << f->Query_Select->Text(r, 0);
        // An empty `choose` answers Rejected, as if the window were closed. The tests rely on this
        // to check that the caller's value and id stay as they were.
        if (choose.isEmpty())
            return int(QDialog::Rejected);
        f->DBGrid->setCurrentIndex(f->Query_Select->index(static_cast<int>(rows->indexOf(choose)), 0));
        return int(QDialog::Accepted);
    });
}

} // namespace

// init and cleanup build and drop a whole environment around each test, so rows seeded for one
// test never reach the next.
class tst_QXPickListUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twentySixLists();
    void chooseAndClose();
    void searchTextTakenLiterally_data();
    void searchTextTakenLiterally();
    void noRowIsANotice();

private:
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_QXPickListUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // The seeds carry an apostrophe, a percent sign and an underscore. "a_b" and "axb" differ only
    // where a LIKE underscore would match any one character, so a search for "_" that returns only
    // "a_b" shows the text is matched literally.
    for (const char *v : {"挂号费", "诊疗费", "O'Neil 5%", "O'Neil", "5%", "a_b", "axb"})
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_BILL_TEXT_FIELD3_TABLE (BILL_TEXT_FIELD3) VALUES (?)",
                        {QString::fromUtf8(v)}));
}

void tst_QXPickListUnit::cleanup()
{
    env.reset();
}

void tst_QXPickListUnit::twentySixLists()
{
    const QList<TQXPickList> &lists = QXPickLists();
    QCOMPARE(lists.size(), 26);
    // Index 6 is the seventh entry, and its opener, column and table names all end in 7.
    QCOMPARE(lists.at(6).Opener, QStringLiteral("PickEmployeeTextField7"));
    QCOMPARE(lists.at(6).Column, QStringLiteral("EMPLOYEE_TEXT_FIELD7"));
    QCOMPARE(lists.at(6).Table, QStringLiteral("QX_EMPLOYEE_TEXT_FIELD7_TABLE"));
    QCOMPARE(lists.last().Table, QStringLiteral("QX_SELL_TEXT_FIELD2_TABLE"));
    // PickListOpenerOf maps a column name to the address of its opener function and gives nullptr
    // for an unknown column.
    QVERIFY(PickListOpenerOf("EMPLOYEE_TEXT_FIELD7") == &PickEmployeeTextField7);
    QVERIFY(PickListOpenerOf("BILL_TEXT_FIELD3") == &PickBillTextField3);
    QVERIFY(PickListOpenerOf("SELL_TEXT_FIELD2") == &PickSellTextField2);
    QVERIFY(PickListOpenerOf("MONEY_ITEM_TEXT_FIELD6") == &PickMoneyItemTextField6);
    QVERIFY(PickListOpenerOf("NO_SUCH_FIELD") == nullptr);
    // Every list's table and column is in the installed schema.
    for (const TQXPickList &list : lists)
        QVERIFY2(ExecSql(QXDatabaseName, "SELECT " + list.Column + " FROM " + list.Table), qPrintable(list.Table));
    QString value;
    QString id;
    // PickListValue does not fail quietly on an unknown column: it throws EQXException.
    QVERIFY_THROWS_EXCEPTION(EQXException, PickListValue("NO_SUCH_FIELD", value, id, "x"));
}

void tst_QXPickListUnit::chooseAndClose()
{
    QStringList rows;
    // The typed value is the search text. Of the seeded rows only "诊疗费" contains "疗", so the
    // window offers that one row.
    QString value = QStringLiteral("疗");
    QString id;
    expectPick(*env, &rows, QStringLiteral("诊疗费"));
    PickBillTextField3(value, id, QStringLiteral("科室"));
    QCOMPARE(rows, QStringList({"诊疗费"}));
    QCOMPARE(value, QStringLiteral("诊疗费"));
    // A chosen row writes back both the row text and an id, here "0".
    QCOMPARE(id, QStringLiteral("0"));

    rows.clear();
    value = QStringLiteral("费");
    id.clear();
    expectPick(*env, &rows, QString());
    // Calling through the pointer that PickListOpenerOf returned behaves the same as calling the
    // opener directly.
    PickListOpenerOf("BILL_TEXT_FIELD3")(value, id, QStringLiteral("科室"));
    // "费" is in both fee rows, and closing the window leaves the value as typed and the id empty.
    QCOMPARE(rows, QStringList({"挂号费", "诊疗费"}));
    QCOMPARE(value, QStringLiteral("费"));
    QCOMPARE(id, QString());
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXPickListUnit::searchTextTakenLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("apostrophe and percent") << "l 5%" << QStringList({"O'Neil 5%"});
    QTest::newRow("apostrophe") << "O'N" << QStringList({"O'Neil", "O'Neil 5%"});
    // If "%" were a wildcard it would match all seven rows; taken literally it matches only the
    // two rows holding a percent sign.
    QTest::newRow("percent") << "%" << QStringList({"5%", "O'Neil 5%"});
    QTest::newRow("underscore") << "_" << QStringList({"a_b"});
    // An empty search text lists every seeded row.
    QTest::newRow("empty lists every row") << "" << QStringList({"5%", "O'Neil", "O'Neil 5%", "a_b", "axb", "挂号费", "诊疗费"});
}

void tst_QXPickListUnit::searchTextTakenLiterally()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    QStringList shown;
    QString value = typed;
    QString id;
    expectPick(*env, &shown, QString());
    PickBillTextField3(value, id, QStringLiteral("科室"));
    // Both lists are sorted, so only which rows appear is compared, not the order they are shown
    // in.
    shown.sort();
    rows.sort();
    QCOMPARE(shown, rows);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QXPickListUnit::noRowIsANotice()
{
    QString value = QStringLiteral("没有");
    QString id = QStringLiteral("keep");
    // The notice text ends with the caption passed as the third argument ("科室" here, "员工" below).
    env->dialogs().expectWarning("不能找到符合查找条件的科室");
    PickBillTextField3(value, id, QStringLiteral("科室"));
    // When nothing matches, no window opens, and the value and id stay untouched.
    QCOMPARE(value, QStringLiteral("没有"));
    QCOMPARE(id, QStringLiteral("keep"));
    // An empty table is the same notice.
    env->dialogs().expectWarning("不能找到符合查找条件的员工");
    // init seeds no rows into the employee field 1 table, so this opener finds an empty table.
    PickEmployeeTextField1(value, id, QStringLiteral("员工"));
    QX_VERIFY_DIALOGS(*env);
}

QTEST_MAIN(tst_QXPickListUnit)
#include "tst_QXPickListUnit.moc"
