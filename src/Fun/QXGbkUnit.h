// GBK text: the converter for file formats and the byte widths of input limits, wrapping and print widths.
#pragma once

#include <QByteArray>
#include <QString>

/// Encodes to GBK; a character outside GBK becomes '?' and sets *ok to false.
QByteArray ToGbk(const QString &text, bool *ok = nullptr);
/// Decodes GBK; an undecodable byte becomes U+FFFD and sets *ok to false.
QString FromGbk(const QByteArray &bytes, bool *ok = nullptr);

/// Encodes to GBK keeping every two-byte code of the GBK space, the user-defined areas and characters
/// such as U+01F9 included, so that FromGbkCodes and ToGbkCodes give back the bytes they were given.
/// A character with no one- or two-byte code becomes '?' and sets *ok to false.
QByteArray ToGbkCodes(const QString &text, bool *ok = nullptr);
/// Decodes GBK with every two-byte code mapped (user-defined areas to the private-use characters);
/// an undecodable byte becomes U+FFFD and sets *ok to false.
QString FromGbkCodes(const QByteArray &bytes, bool *ok = nullptr);

/// Width of one character in GBK bytes: ASCII 1, every other character 2.
int GbkCharWidth(QChar c);
/// Width of a text in GBK bytes (a surrogate pair counts as one character).
int GbkLength(const QString &text);
/// The longest head of the text that fits in maxBytes GBK bytes, never splitting a character.
QString GbkLeft(const QString &text, int maxBytes);
/// Encodes to GBK and cuts to maxBytes at a character boundary.
QByteArray ToGbkLimited(const QString &text, int maxBytes);
