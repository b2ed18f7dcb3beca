// Password hashing.
#include "QXPasswordUnit.h"
#include "QXConfigUnit.h"
#include "QXTestSupport.h"

#include <QSettings>
#include <QtTest>

class tst_QXPasswordUnit : public QObject
{
    Q_OBJECT
private slots:
    void knownVectors_data();
    void knownVectors();
    void hashAndCheck();
    void everyByteOfTheHashCounts();
    void malformedStoredFormsMatchNothing_data();
    void malformedStoredFormsMatchNothing();
    void defaultPasswordIsASetting();
};

void tst_QXPasswordUnit::knownVectors_data()
{
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("hex");
    // Each row gives an iteration count and the expected 32-byte key as lowercase hex, which is
    // the form QByteArray::toHex produces.
    QTest::newRow("1") << 1 << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    QTest::newRow("2") << 2 << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
}

void tst_QXPasswordUnit::knownVectors()
{
    QFETCH(int, iterations);
    QFETCH(QByteArray, hex);
    QCOMPARE(Pbkdf2Sha256("password", "salt", iterations, 32).toHex(), hex);
}

void tst_QXPasswordUnit::hashAndCheck()
{
    const QString a = HashPassword(QStringLiteral("口令'947"));
    const QString b = HashPassword(QStringLiteral("口令'947"));
    QVERIFY(IsPasswordHash(a));
    // Two hashes of the same password differ, yet each checks against it, so the stored form
    // carries something besides the password that changes from one hash to the next.
    QVERIFY(a != b);
    QVERIFY(!a.contains(QStringLiteral("947")));
    QVERIFY(CheckPassword(QStringLiteral("口令'947"), a));
    QVERIFY(CheckPassword(QStringLiteral("口令'947"), b));
    QVERIFY(!CheckPassword(QStringLiteral("口令'948"), a));
    // An empty password never matches a real hash.
    QVERIFY(!CheckPassword(QString(), a));
}

void tst_QXPasswordUnit::everyByteOfTheHashCounts()
{
    const QString password = QStringLiteral("口令'947");
    const QString stored = HashPassword(password);
    // The stored form is four '$'-separated fields, the fourth being the Base64 of the derived
    // hash.
    const QStringList parts = stored.split(QLatin1Char('$'));
    QCOMPARE(parts.size(), 4);
    const QByteArray hash = QByteArray::fromBase64(parts.at(3).toLatin1());
    QVERIFY(hash.size() >= 16);
    // A stored hash that differs in any one byte, or is cut short, is another password's.
    for (int i = 0; i < hash.size(); ++i) {
        QByteArray other = hash;
        // Flipping the low bit of one byte, e.g. 0x41 to 0x40, must fail. The index shows in the
        // failure message.
        other[i] = static_cast<char>(other.at(i) ^ 0x01);
        QStringList changed = parts;
        changed[3] = QString::fromLatin1(other.toBase64());
        QVERIFY2(!CheckPassword(password, changed.join(QLatin1Char('$'))), qPrintable(QString::number(i)));
    }
    QStringList shorter = parts;
    // Dropping the last byte of the hash must fail too, so a prefix of the right hash is no match.
    shorter[3] = QString::fromLatin1(hash.left(hash.size() - 1).toBase64());
    QVERIFY(!CheckPassword(password, shorter.join(QLatin1Char('$'))));
}

void tst_QXPasswordUnit::malformedStoredFormsMatchNothing_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("clear text") << "947";
    QTest::newRow("empty") << "";
    QTest::newRow("bad iterations") << "pbkdf2-sha256$x$c2FsdA==$AAAA";
    // A parsable but enormous iteration count is among the forms that must match nothing.
    QTest::newRow("huge iterations") << "pbkdf2-sha256$999999999$c2FsdA==$AAAA";
    QTest::newRow("empty hash") << "pbkdf2-sha256$1$c2FsdA==$";
}

void tst_QXPasswordUnit::malformedStoredFormsMatchNothing()
{
    QFETCH(QString, stored);
    // Neither the real default password nor an empty one may match any malformed row.
    QVERIFY(!CheckPassword(QStringLiteral("947"), stored));
    QVERIFY(!CheckPassword(QString(), stored));
}

void tst_QXPasswordUnit::defaultPasswordIsASetting()
{
    TQXTestEnvironment env(false);
    // With no DefaultPassword setting written, the default is "947". Writing the setting changes
    // what DefaultUserPassword returns.
    QCOMPARE(DefaultUserPassword(), QStringLiteral("947"));
    QXOpenSettings()->setValue(QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    QCOMPARE(DefaultUserPassword(), QStringLiteral("1234"));
}

QTEST_MAIN(tst_QXPasswordUnit)
#include "tst_QXPasswordUnit.moc"
