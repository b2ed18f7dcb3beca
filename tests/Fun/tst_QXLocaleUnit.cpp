// The program's locale, made as the program makes it: Qt's file dialog reads Chinese on a machine whose locale is
// not, the machine's locale is given back to the environment and to the C library but for its numbers, and the
// texts the program formats itself stay as they were in the C locale.
#include "OtherFunUnit.h"
#include "QXFunMoney.h"
#include "QXFunText.h"
#include "QXLocaleTestSupport.h"
#include "QXLocaleUnit.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

namespace {

const int Categories[] = {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY, LC_MESSAGES};

/// The C library's locale of each category, LC_NUMERIC's given as "C" whatever it is: the one the program keeps.
QByteArrayList cLocaleKeptByTheProgram(const QByteArray &machine = QByteArray())
{
    QByteArrayList names;
    for (const int category : Categories)
        names << (category == LC_NUMERIC ? QByteArray("C")
                  : machine.isEmpty()    ? QByteArray(std::setlocale(category, nullptr))
                                         : machine);
    return names;
}

QByteArrayList cLocaleNow()
{
    QByteArrayList names;
    for (const int category : Categories)
        names << QByteArray(std::setlocale(category, nullptr));
    return names;
}

} // namespace

class tst_QXLocaleUnit : public QObject
{
    Q_OBJECT
public:
    QByteArray machineVariable;
    QByteArrayList machineCLocale;

private slots:
    void machineLocaleGivenBack();
    void foreignMachineLocale_data();
    void foreignMachineLocale();
    void fileDialogReadsChinese();
    void ownTextsStayAsTheyWere_data();
    void ownTextsStayAsTheyWere();
};

void tst_QXLocaleUnit::machineLocaleGivenBack()
{
    QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
    QCOMPARE(QLocale::system().name(), QStringLiteral("zh_CN"));
    // Programs started from here (the spreadsheet, the desktop's viewers) see the machine's locale.
    QCOMPARE(qgetenv("LC_ALL"), machineVariable);
    // The C library keeps the machine's locale but for its numbers: no printf of a library reads a comma.
    QCOMPARE(cLocaleNow(), machineCLocale);
}

void tst_QXLocaleUnit::foreignMachineLocale_data()
{
    QXAddForeignNumericLocaleRows();
}

void tst_QXLocaleUnit::foreignMachineLocale()
{
    QFETCH(QByteArray, locale);
    TQXCLocale machine(locale);
    QVERIFY2(machine.isValid(), qPrintable(machine.error()));
    machine.putInEnvironment();
    // The start of the program on a machine of that locale.
    TQXChineseLocale start;
    start.Apply();
    QCOMPARE(qgetenv("LC_ALL"), locale);
    QCOMPARE(cLocaleNow(), cLocaleKeptByTheProgram(locale));
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray("."));
}

void tst_QXLocaleUnit::fileDialogReadsChinese()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFile file(dir.filePath(QStringLiteral("b.qxz")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02\x03");
    file.flush();
    file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), QFileDevice::FileModificationTime);
    file.close();

    // The model of Qt's own file dialog: its type, size and date columns.
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(dir.path());
    QTRY_COMPARE(model.rowCount(root), 2);
    const auto row = [&](const QString &name) {
        QStringList cells;
        const QModelIndex first = model.index(dir.filePath(name));
        for (int column = 1; column < 4; ++column)
            cells << model.index(first.row(), column, root).data().toString();
        return cells;
    };
    QTRY_COMPARE(row(QStringLiteral("b.qxz")), (QStringList{"3 字节", "未知", "2024/3/5 09:07"}));
    QCOMPARE(row(QStringLiteral("sub")).at(1), QStringLiteral("文件夹"));
}

void tst_QXLocaleUnit::ownTextsStayAsTheyWere_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rounded money") << RoundToText(1234567.125, 2, QStringLiteral("四舍五入")) << "1234567.13";
    QTest::newRow("negative money") << RoundToText(-1234.5, 1, QStringLiteral("五舍六入")) << "-1234.5";
    QTest::newRow("fixed text") << FormatFixedText(98765.4321, 3) << "98765.432";
    QTest::newRow("money read back") << QString::number(MoneyTextToFloat(QStringLiteral("￥1234.50")), 'f', 2) << "1234.50";
    QTest::newRow("capitals") << MoneyToChineseCapitals(QStringLiteral("1234.5")) << "壹仟贰佰叁拾肆元伍角整";
    QTest::newRow("date") << DateToText(QDate(2024, 3, 5)) << "2024-03-05";
    QTest::newRow("date read") << DateToText(TextToDate(QStringLiteral("2024-3-5"))) << "2024-03-05";
    QTest::newRow("time") << QTime(9, 5, 7).toString(QStringLiteral("hh:mm:ss")) << "09:05:07";
    // The report designer's number boxes show what was typed, with no group separator.
    QSpinBox box;
    box.setRange(0, 99999);
    box.setValue(12345);
    QTest::newRow("number box") << box.text() << "12345";
}

void tst_QXLocaleUnit::ownTextsStayAsTheyWere()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

int main(int argc, char **argv)
{
    const QByteArray variable = qgetenv("LC_ALL");
    // What the C library takes from the machine's environment, before anything else changes it.
    std::setlocale(LC_ALL, "");
    const QByteArrayList machineCLocale = cLocaleKeptByTheProgram();
    // As the program starts: the locale made around the application object.
    TQXChineseLocale locale;
    QApplication app(argc, argv);
    locale.Apply();
    tst_QXLocaleUnit test;
    test.machineVariable = variable;
    test.machineCLocale = machineCLocale;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QXLocaleUnit.moc"
