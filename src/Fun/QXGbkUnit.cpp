// GBK conversion through glibc iconv.
#include "QXGbkUnit.h"

#include <cerrno>
#include <iconv.h>

namespace {

enum class Conversion { Utf8ToGbk, GbkToUtf8, Utf8ToGb18030, Gb18030ToUtf8, Count };

// Opening a descriptor loads the converter's tables, and the C library unloads them again when the
// last descriptor closes: each thread keeps its four descriptors open for its whole life.
class TConverters
{
public:
    ~TConverters()
    {
        for (iconv_t cd : m_cd) {
            if (cd != invalid())
                iconv_close(cd);
        }
    }
    iconv_t get(Conversion c)
    {
        iconv_t &cd = m_cd[static_cast<int>(c)];
        if (cd == invalid()) {
            static const char *const names[][2] = {
                {"GBK", "UTF-8"}, {"UTF-8", "GBK"}, {"GB18030", "UTF-8"}, {"UTF-8", "GB18030"}};
            cd = iconv_open(names[static_cast<int>(c)][0], names[static_cast<int>(c)][1]);
        }
        return cd;
    }
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

private:
    iconv_t m_cd[static_cast<int>(Conversion::Count)] = {invalid(), invalid(), invalid(), invalid()};
};

iconv_t converter(Conversion c)
{
    thread_local TConverters converters;
    return converters.get(c);
}

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Runs iconv over the whole input; on an invalid sequence emits the replacement and skips
// skipBytes(input) bytes of input.
template <typename Skip>
QByteArray convert(Conversion conversion, const QByteArray &in, const QByteArray &replacement, Skip skipBytes,
                   bool *ok)
{
    if (ok)
        *ok = true;
    QByteArray out;
    if (in.isEmpty())
        return out;
    iconv_t cd = converter(conversion);
    if (cd == TConverters::invalid()) {
        if (ok)
            *ok = false;
        return out;
    }
    // A descriptor kept open may hold the shift state of an earlier call.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 4 + 16);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char *dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (srcLeft > 0) {
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: replace and skip the offending sequence.
        if (ok)
            *ok = false;
        if (dstLeft < static_cast<size_t>(replacement.size()) + 1) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2 + replacement.size());
            dst = out.data() + used;
            dstLeft = static_cast<size_t>(out.size() - used);
        }
        memcpy(dst, replacement.constData(), static_cast<size_t>(replacement.size()));
        dst += replacement.size();
        dstLeft -= static_cast<size_t>(replacement.size());
        const size_t n = std::min(srcLeft, skipBytes(reinterpret_cast<const unsigned char *>(src), srcLeft));
        src += n;
        srcLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(dst - out.data());
    return out;
}

size_t utf8SequenceLength(const unsigned char *p, size_t left)
{
    const unsigned char c = p[0];
    size_t n = 1;
    if (c >= 0xF0)
        n = 4;
    else if (c >= 0xE0)
        n = 3;
    else if (c >= 0xC0)
        n = 2;
    return std::min(n, left);
}

} // namespace

QByteArray ToGbk(const QString &text, bool *ok)
{
    // ASCII is the same in both: most texts of a report need no converter.
    if (isAscii(text)) {
        if (ok)
            *ok = true;
        return text.toLatin1();
    }
    return convert(Conversion::Utf8ToGbk, text.toUtf8(), QByteArray("?"), utf8SequenceLength, ok);
}

QString FromGbk(const QByteArray &bytes, bool *ok)
{
    if (isAscii(bytes)) {
        if (ok)
            *ok = true;
        return QString::fromLatin1(bytes);
    }
    const QByteArray utf8 = convert(Conversion::GbkToUtf8, bytes, QByteArray("\xEF\xBF\xBD"),
                                    [](const unsigned char *, size_t) { return size_t(1); }, ok);
    return QString::fromUtf8(utf8);
}

// GB18030 holds the whole two-byte GBK space, mapped one to one; its four-byte codes are not GBK.
QByteArray ToGbkCodes(const QString &text, bool *ok)
{
    if (isAscii(text)) {
        if (ok)
            *ok = true;
        return text.toLatin1();
    }
    const QByteArray wide = convert(Conversion::Utf8ToGb18030, text.toUtf8(), QByteArray("?"), utf8SequenceLength, ok);
    QByteArray out;
    out.reserve(wide.size());
    for (qsizetype i = 0; i < wide.size();) {
        const auto c = static_cast<unsigned char>(wide.at(i));
        if (c < 0x80 || i + 1 >= wide.size()) {
            out.append(wide.at(i));
            ++i;
            continue;
        }
        const auto next = static_cast<unsigned char>(wide.at(i + 1));
        if (next >= 0x30 && next <= 0x39) {
            out.append('?');
            if (ok)
                *ok = false;
            i += 4;
            continue;
        }
        out.append(wide.constData() + i, 2);
        i += 2;
    }
    return out;
}

QString FromGbkCodes(const QByteArray &bytes, bool *ok)
{
    if (ok)
        *ok = true;
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // Only one- and two-byte codes: a four-byte GB18030 sequence is no GBK text.
    QString out;
    QByteArray run;
    const auto flush = [&] {
        bool runOk = true;
        out += QString::fromUtf8(convert(Conversion::Gb18030ToUtf8, run, QByteArray("\xEF\xBF\xBD"),
                                         [](const unsigned char *, size_t) { return size_t(1); }, &runOk));
        if (!runOk && ok)
            *ok = false;
        run.clear();
    };
    for (qsizetype i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        if (c < 0x80) {
            run.append(bytes.at(i));
            ++i;
            continue;
        }
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes.at(i + 1)) : 0;
        if (c >= 0x81 && c <= 0xFE && next >= 0x40 && next <= 0xFE && next != 0x7F) {
            run.append(bytes.constData() + i, 2);
            i += 2;
            continue;
        }
        flush();
        // The euro sign's one-byte code of code page 936, as older files hold it.
        out += c == 0x80 ? QChar(0x20AC) : QChar::ReplacementCharacter;
        if (c != 0x80 && ok)
            *ok = false;
        ++i;
    }
    flush();
    return out;
}

int GbkCharWidth(QChar c)
{
    return c.unicode() < 0x80 ? 1 : 2;
}

int GbkLength(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        n += GbkCharWidth(c);
    }
    return n;
}

QString GbkLeft(const QString &text, int maxBytes)
{
    int n = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const qsizetype units = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const int w = GbkCharWidth(c);
        if (n + w > maxBytes)
            break;
        n += w;
        i += units;
    }
    return text.left(i);
}

QByteArray ToGbkLimited(const QString &text, int maxBytes)
{
    QByteArray out = ToGbk(GbkLeft(text, maxBytes));
    // A character outside GBK became one '?', so the encoding is never longer than the width.
    if (out.size() > maxBytes)
        out.truncate(maxBytes);
    return out;
}
