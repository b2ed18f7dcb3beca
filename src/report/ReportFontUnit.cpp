// Cell fonts, their Qt form and the text measurer of the report layout.
#include "ReportFontUnit.h"

#include "QXGbkUnit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QtMath>
#include <cstdlib>
#include <utility>
#include <vector>

TLogFont::TLogFont()
{
    m_bytes.fill(0);
}

TLogFont TLogFont::FromBytes(const QByteArray &bytes)
{
    TLogFont f;
    if (bytes.size() == Size) {
        for (int i = 0; i < Size; ++i)
            f.m_bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bytes[i]);
    }
    return f;
}

QByteArray TLogFont::ToBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(m_bytes.data()), Size);
}

int TLogFont::readInt(int offset) const
{
    const auto at = [this, offset](int i) { return static_cast<std::uint32_t>(m_bytes[static_cast<std::size_t>(offset + i)]); };
    return static_cast<int>(at(0) | (at(1) << 8) | (at(2) << 16) | (at(3) << 24));
}

void TLogFont::writeInt(int offset, int value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_bytes[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

QString TLogFont::FaceName() const
{
    const char *face = reinterpret_cast<const char *>(m_bytes.data()) + 28;
    int n = 0;
    while (n < FaceNameSize && face[n] != 0)
        ++n;
    return FromGbk(QByteArray(face, n));
}

void TLogFont::SetFaceName(const QString &name)
{
    const QByteArray gbk = ToGbkLimited(name, FaceNameSize - 1);
    for (int i = 0; i < FaceNameSize; ++i)
        m_bytes[static_cast<std::size_t>(28 + i)] = i < gbk.size() ? static_cast<std::uint8_t>(gbk[i]) : 0;
}

TLogFont DefaultReportLogFont()
{
    // Built once: every new cell takes it, and the face name goes through the GBK converter.
    static const TLogFont font = [] {
        TLogFont f;
        f.SetHeight(-16); // −round(96 × 120 / 720): 12 points at the fixed 96 dots per inch
        f.SetCharSet(1);
        f.SetFaceName(QStringLiteral("宋体"));
        return f;
    }();
    return font;
}

namespace {

// Faces of the Windows machines the templates come from; none is installed here.
bool isWindowsChineseFace(const QString &face)
{
    static const QSet<QString> names = {
        QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"),
        QStringLiteral("楷体_GB2312"), QStringLiteral("仿宋"), QStringLiteral("仿宋_GB2312"), QStringLiteral("隶书"),
        QStringLiteral("幼圆"), QStringLiteral("微软雅黑"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
        QStringLiteral("SimHei"), QStringLiteral("KaiTi"), QStringLiteral("KaiTi_GB2312"), QStringLiteral("FangSong"),
        QStringLiteral("FangSong_GB2312"), QStringLiteral("LiSu"), QStringLiteral("YouYuan"), QStringLiteral("Microsoft YaHei"),
    };
    return names.contains(face) || face.startsWith(QStringLiteral("华文")) || face.startsWith(QStringLiteral("方正"));
}

QFont baseFont(const TLogFont &logFont)
{
    const QString face = logFont.FaceName().trimmed();
    const QString family = face.isEmpty() || isWindowsChineseFace(face) ? QString() : InstalledReportFamily(face);
    QFont font;
    if (family.isEmpty())
        font.setFamilies({ReportFallbackFamily});
    else
        font.setFamilies({family, ReportFallbackFamily});
    const int weight = logFont.Weight();
    font.setWeight(weight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(qBound(1, weight, 1000)));
    font.setItalic(logFont.Italic());
    font.setUnderline(logFont.Underline());
    font.setStrikeOut(logFont.StrikeOut());
    // Unhinted, unkerned glyph advances: the widths summed by the wrapper are those drawn on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

constexpr int MaxPixelSize = 2000;

} // namespace

// fontconfig knows a face by a name in each language its file carries and lists it under the one of the
// machine's language, and a template keeps the name its designer's machine listed: 文泉驿等宽微米黑 and
// WenQuanYi Micro Hei Mono must draw the same face, or widths and page breaks follow the language.
QString InstalledReportFamily(const QString &face)
{
    static QMutex mutex;
    static QHash<QString, QString> known;
    const QMutexLocker lock(&mutex);
    const auto it = known.constFind(face);
    if (it != known.constEnd())
        return it.value();
    // Listing the families fills the font database; only then does hasFamily know the other languages' names.
    static const QStringList families = QFontDatabase::families();
    QString family;
    for (const QString &listed : families) {
        if (listed.compare(face, Qt::CaseInsensitive) == 0) {
            family = listed;
            break;
        }
    }
    if (family.isEmpty() && QFontDatabase::hasFamily(face)) {
        // Qt keeps the names of the other languages as aliases of the listed family: the match says which.
        QFont probe;
        probe.setFamilies({face});
        const QString matched = QFontInfo(probe).family();
        if (families.contains(matched))
            family = matched;
    }
    if (known.size() >= 1024) // damaged records may name any bytes
        known.clear();
    known.insert(face, family);
    return family;
}

QFont ReportQFont(const TLogFont &logFont)
{
    QFont font = baseFont(logFont);
    const int height = logFont.Height();
    // 64-bit and bounded before narrowing: a damaged record may hold INT_MIN.
    qint64 pixels = 16;
    if (height < 0) {
        pixels = -static_cast<qint64>(height);
    } else if (height > 0) {
        // A positive height is the whole cell height (ascent plus descent), as Windows reads it.
        QFont probe = font;
        probe.setPixelSize(100);
        const qreal cell = QFontMetricsF(probe).height();
        pixels = cell > 0 ? qRound64(qMin<qreal>(height * 100.0 / cell, qreal(MaxPixelSize))) : height;
    }
    font.setPixelSize(static_cast<int>(qBound<qint64>(1, pixels, qint64(MaxPixelSize))));
    return font;
}

TLogFont LogFontFromQFont(const QFont &font, const TLogFont &base)
{
    TLogFont f = base;
    f.SetFaceName(font.family());
    int pixels = font.pixelSize();
    if (pixels <= 0)
        pixels = qRound(font.pointSizeF() * 96.0 / 72.0);
    f.SetHeight(-qMax(1, pixels));
    f.SetWeight(font.weight() == QFont::Normal ? 400 : static_cast<int>(font.weight()));
    f.SetItalic(font.italic());
    f.SetUnderline(font.underline());
    f.SetStrikeOut(font.strikeOut());
    return f;
}

const TReportPaintFont &ReportPaintFont(const TLogFont &logFont)
{
    // A report has few fonts: a short list, the last one found first.
    thread_local std::vector<std::pair<TLogFont, TReportPaintFont>> fonts;
    thread_local std::size_t last = 0;
    if (last < fonts.size() && fonts[last].first == logFont)
        return fonts[last].second;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].first == logFont) {
            last = i;
            return fonts[i].second;
        }
    }
    if (fonts.size() >= 256)
        fonts.clear();
    const QFont font = ReportQFont(logFont);
    fonts.emplace_back(logFont, TReportPaintFont{font, QFontMetricsF(font).ascent()});
    last = fonts.size() - 1;
    return fonts[last].second;
}

struct TQtReportTextMeasurer::Cache
{
    struct Entry
    {
        QFontMetricsF metrics;
        int lineHeight;
        // Widths of the pieces measured so far: shaping a text costs far more than looking it up.
        QHash<QString, double> widths;
    };
    QHash<QByteArray, Entry> entries;
    TLogFont lastFont;
    Entry *last = nullptr;

    Entry &get(const TLogFont &font)
    {
        if (last && lastFont == font)
            return *last;
        const QByteArray key = font.ToBytes();
        auto it = entries.find(key);
        if (it == entries.end()) {
            const QFontMetricsF m(ReportQFont(font));
            it = entries.insert(key, Entry{m, qMax(1, qCeil(m.ascent() + m.descent() - 0.001)), {}});
        }
        lastFont = font;
        last = &it.value();
        return *last;
    }
};

TQtReportTextMeasurer::TQtReportTextMeasurer()
    : m_cache(std::make_unique<Cache>())
{
}

TQtReportTextMeasurer::~TQtReportTextMeasurer() = default;

int TQtReportTextMeasurer::LineHeight(const TLogFont &font) const
{
    return m_cache->get(font).lineHeight;
}

double TQtReportTextMeasurer::TextWidth(const TLogFont &font, const QString &text) const
{
    Cache::Entry &entry = m_cache->get(font);
    const auto it = entry.widths.constFind(text);
    if (it != entry.widths.constEnd())
        return it.value();
    if (entry.widths.size() >= 32768)
        entry.widths.clear();
    const double width = entry.metrics.horizontalAdvance(text);
    entry.widths.insert(text, width);
    return width;
}

static int fixedHeight(const TLogFont &font)
{
    const qint64 h = std::abs(static_cast<qint64>(font.Height()));
    return h == 0 ? 16 : static_cast<int>(qMin<qint64>(h, qint64(MaxPixelSize)));
}

int TFixedReportTextMeasurer::LineHeight(const TLogFont &font) const
{
    return fixedHeight(font);
}

double TFixedReportTextMeasurer::TextWidth(const TLogFont &font, const QString &text) const
{
    const double h = fixedHeight(font);
    double w = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        w += c.unicode() < 0x80 ? h / 2 : h;
    }
    return w;
}

namespace {
const TReportTextMeasurer *installedMeasurer = nullptr;
// Remembered wraps are forgotten when another measurer is installed (a new one may take an old address).
int measurerGeneration = 0;
} // namespace

const TReportTextMeasurer &ReportTextMeasurer()
{
    if (installedMeasurer)
        return *installedMeasurer;
    static const TQtReportTextMeasurer screen;
    return screen;
}

void SetReportTextMeasurer(const TReportTextMeasurer *measurer)
{
    installedMeasurer = measurer;
    ++measurerGeneration;
}

int ReportMeasurerGeneration()
{
    return measurerGeneration;
}

namespace {

enum class TokenKind { Blank, Word, Wide };

struct Token
{
    TokenKind kind;
    QString text;
};

QList<Token> tokenize(const QString &paragraph)
{
    QList<Token> tokens;
    const int n = paragraph.size();
    int i = 0;
    while (i < n) {
        const QChar c = paragraph.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            tokens.append({TokenKind::Blank, QString(c)});
            ++i;
        } else if (c.unicode() >= 0x80) {
            int len = 1;
            if (c.isHighSurrogate() && i + 1 < n && paragraph.at(i + 1).isLowSurrogate())
                len = 2;
            tokens.append({TokenKind::Wide, paragraph.mid(i, len)});
            i += len;
        } else {
            int j = i;
            while (j < n) {
                const QChar d = paragraph.at(j);
                if (d == QLatin1Char(' ') || d == QLatin1Char('\t') || d.unicode() >= 0x80)
                    break;
                ++j;
            }
            tokens.append({TokenKind::Word, paragraph.mid(i, j - i)});
            i = j;
        }
    }
    return tokens;
}

void wrapParagraph(const TReportTextMeasurer &m, const TLogFont &font, const QString &paragraph, int width,
                   QStringList &out)
{
    const double limit = width + 1e-6;
    QString line;
    double lineWidth = 0;
    bool hasContent = false;
    QString blanks;
    double blanksWidth = 0;

    const auto startLine = [&](const Token &t, double w) {
        // A word wider than the box is broken between characters, at least one character a line.
        if (t.kind == TokenKind::Word && blanksWidth + w > limit) {
            QString piece = blanks;
            double pieceWidth = blanksWidth;
            for (const QChar c : t.text) {
                const double cw = m.TextWidth(font, QString(c));
                if (!piece.isEmpty() && pieceWidth + cw > limit) {
                    out << piece;
                    piece.clear();
                    pieceWidth = 0;
                }
                piece += c;
                pieceWidth += cw;
            }
            line = piece;
            lineWidth = pieceWidth;
        } else {
            line = blanks + t.text;
            lineWidth = blanksWidth + w;
        }
        blanks.clear();
        blanksWidth = 0;
        hasContent = true;
    };

    for (const Token &t : tokenize(paragraph)) {
        const double w = m.TextWidth(font, t.text);
        if (t.kind == TokenKind::Blank) {
            blanks += t.text;
            blanksWidth += w;
        } else if (!hasContent) {
            startLine(t, w);
        } else if (lineWidth + blanksWidth + w <= limit) {
            line += blanks + t.text;
            lineWidth += blanksWidth + w;
            blanks.clear();
            blanksWidth = 0;
        } else {
            out << line;
            blanks.clear();
            blanksWidth = 0;
            startLine(t, w);
        }
    }
    out << line;
}

} // namespace

namespace {

struct TWrapKey
{
    const TReportTextMeasurer *measurer;
    TLogFont font;
    int width;
    QString text;
    bool operator==(const TWrapKey &o) const
    {
        return measurer == o.measurer && width == o.width && text == o.text && font == o.font;
    }
};

size_t qHash(const TWrapKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.width, reinterpret_cast<quintptr>(k.measurer));
}

QStringList wrapText(const TReportTextMeasurer &measurer, const TLogFont &font, const QString &text, int width);

} // namespace

QStringList ReportWrapText(const TReportTextMeasurer &measurer, const TLogFont &font, const QString &text, int width)
{
    // Two generations: the wraps of the latest cells stay at hand, and memory stays bounded.
    constexpr int Generation = 4096;
    thread_local QHash<TWrapKey, QStringList> recent;
    thread_local QHash<TWrapKey, QStringList> older;
    thread_local int generation = measurerGeneration;
    if (generation != measurerGeneration) {
        recent.clear();
        older.clear();
        generation = measurerGeneration;
    }
    // A text without breaks, blanks or wide characters is one word: one line when it fits (the
    // general path says the same), nothing worth remembering.
    if (text.isEmpty())
        return QStringList{QString()};
    bool oneWord = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u' ' || u == u'\t' || u == u'\r' || u == u'\n') {
            oneWord = false;
            break;
        }
    }
    if (oneWord && measurer.TextWidth(font, text) <= width + 1e-6)
        return QStringList{text};
    TWrapKey key{&measurer, font, width, text};
    auto it = recent.constFind(key);
    if (it != recent.constEnd())
        return it.value();
    QStringList lines;
    const auto old = older.constFind(key);
    lines = old != older.constEnd() ? old.value() : wrapText(measurer, font, text, width);
    if (recent.size() >= Generation) {
        older.swap(recent);
        recent.clear();
    }
    recent.insert(std::move(key), lines);
    return lines;
}

namespace {

QStringList wrapText(const TReportTextMeasurer &measurer, const TLogFont &font, const QString &text, int width)
{
    QStringList paragraphs;
    int start = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            paragraphs << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n || paragraphs.isEmpty())
        paragraphs << text.mid(start);

    QStringList lines;
    for (const QString &p : paragraphs)
        wrapParagraph(measurer, font, p, width, lines);
    return lines;
}

} // namespace
