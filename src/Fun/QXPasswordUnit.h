// Passwords are kept as salted PBKDF2-SHA256 hashes and checked here; nothing stores or shows them in the clear.
#pragma once

#include <QByteArray>
#include <QString>

/// PBKDF2 with HMAC-SHA256.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength);

/// The stored form of a password: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64 parts).
QString HashPassword(const QString &password);
/// True when the password matches its stored form; a malformed stored form matches nothing.
bool CheckPassword(const QString &password, const QString &stored);
/// True when the text is a stored hash (and not a password left in the clear).
bool IsPasswordHash(const QString &stored);

/// The password a new user gets (setting "DefaultPassword", 947 unless changed).
QString DefaultUserPassword();
