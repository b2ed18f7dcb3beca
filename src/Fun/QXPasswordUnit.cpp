// Password hashing.
#include "QXPasswordUnit.h"

#include "QXConfigUnit.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>
#include <QtEndian>

namespace {
const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int defaultIterations = 60000;
constexpr int maxIterations = 10000000;
}

// Each 32-byte block is HMAC(password, salt + the block number as four big-endian bytes), and then
// iterations - 1 more rounds, each an HMAC of the last result XORed into the block. Blocks are
// appended until keyLength is reached and the tail is cut: 32 takes one block, 40 keeps 40 of 64
// bytes.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; out.size() < keyLength; ++block) {
        QByteArray counter(4, '\0');
        qToBigEndian(block, counter.data());
        // The key stays across reset(); only the data fed in is cleared, so one object serves
        // every round.
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int k = 0; k < t.size(); ++k)
                t[k] = static_cast<char>(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(keyLength);
}

QString HashPassword(const QString &password)
{
    QByteArray salt(16, '\0');
    // Four 32-bit words fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    const QByteArray hash = Pbkdf2Sha256(password.toUtf8(), salt, defaultIterations, 32);
    // Base64 has no '$', so the form always splits into four parts, e.g. the scheme, "60000", 24
    // salt characters and 44 hash characters.
    return QStringList{scheme, QString::number(defaultIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join(QLatin1Char('$'));
}

bool IsPasswordHash(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Only the field count and scheme are checked here; CheckPassword checks the rest.
    return parts.size() == 4 && parts.at(0) == scheme;
}

bool CheckPassword(const QString &password, const QString &stored)
{
    if (!IsPasswordHash(stored))
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // Counts past maxIterations are refused before any hashing, so a stored form cannot make one
    // check run without bound.
    if (!ok || iterations < 1 || iterations > maxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    // A shorter hash is a prefix of the full one: one byte would let one password in 256 through.
    if (expected.size() != 32)
        return false;
    // The stored salt and count are reused, so the same password gives the same 32 bytes.
    const QByteArray actual = Pbkdf2Sha256(password.toUtf8(), salt, iterations, static_cast<int>(expected.size()));
    // Compare in constant time.
    unsigned char diff = 0;
    // There is no early exit: every byte is compared, however soon a difference shows.
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ actual[i]);
    return diff == 0;
}

QString DefaultUserPassword()
{
    // "947" applies only when the setting is absent.
    return QXOpenSettings()->value(QStringLiteral("DefaultPassword"), QStringLiteral("947")).toString();
}
