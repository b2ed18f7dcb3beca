// Cell fonts of the report templates: the stored Windows font record, its Qt font, and the one text
// measurer through which every layout and every painted cell breaks its text into lines.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

/// The 60-byte Windows LOGFONT record of a template cell, kept byte for byte so that fields this
/// system does not use (escapement, precisions, quality, bytes after the face name) survive a save.
/// Layout: height, width, escapement, orientation, weight (int32 LE); italic, underline, strike-out,
/// character set, output precision, clip precision, quality, pitch-and-family (bytes); 32-byte face
/// name in GBK, zero-padded.
class TLogFont
{
public:
    static constexpr int Size = 60;
    static constexpr int FaceNameSize = 32;

    /// All 60 bytes zero (the control's `CurrentFont` before a cell was selected).
    TLogFont();
    /// The record as stored; anything but exactly 60 bytes gives the zero record.
    static TLogFont FromBytes(const QByteArray &bytes);
    QByteArray ToBytes() const;

    int Height() const { return readInt(0); }
    void SetHeight(int value) { writeInt(0, value); }
    int Width() const { return readInt(4); }
    void SetWidth(int value) { writeInt(4, value); }
    int Escapement() const { return readInt(8); }
    int Orientation() const { return readInt(12); }
    int Weight() const { return readInt(16); }
    void SetWeight(int value) { writeInt(16, value); }
    bool Italic() const { return m_bytes[20] != 0; }
    void SetItalic(bool value) { m_bytes[20] = value ? 1 : 0; }
    bool Underline() const { return m_bytes[21] != 0; }
    void SetUnderline(bool value) { m_bytes[21] = value ? 1 : 0; }
    bool StrikeOut() const { return m_bytes[22] != 0; }
    void SetStrikeOut(bool value) { m_bytes[22] = value ? 1 : 0; }
    int CharSet() const { return m_bytes[23]; }
    void SetCharSet(int value) { m_bytes[23] = static_cast<std::uint8_t>(value); }
    /// The face name up to its first zero byte, decoded from GBK.
    QString FaceName() const;
    /// Stores the name in GBK (at most 31 bytes, never splitting a character) and zero-pads the rest.
    void SetFaceName(const QString &name);

    bool operator==(const TLogFont &other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const TLogFont &other) const { return !(*this == other); }

private:
    int readInt(int offset) const;
    void writeInt(int offset, int value);
    std::array<std::uint8_t, Size> m_bytes;
};

/// The font of a new cell: "宋体", 12 points at 96 dots per inch (height −16), weight 0, character set 1.
TLogFont DefaultReportLogFont();

/// The installed family that stands in for "宋体" and every other face this machine lacks.
inline const QString ReportFallbackFamily = QStringLiteral("WenQuanYi Micro Hei");

/// The installed family a face names, by any of its names in any language, as this machine lists it; '' when
/// none is installed. Remembered per name.
QString InstalledReportFamily(const QString &face);
/// The Qt font of a font record, sized in page pixels (96 dots per inch). The named Chinese faces
/// (宋体, 黑体, 楷体_GB2312, ...) and any face that is not installed become ReportFallbackFamily. An
/// installed face is found by any of its names, in whichever language (文泉驿等宽微米黑 or WenQuanYi
/// Micro Hei Mono), and the font carries it under the name this machine lists it by, with
/// ReportFallbackFamily as its fallback for Chinese characters. A negative height is the character
/// height, a positive one the cell height, 0 the default 16 pixels.
QFont ReportQFont(const TLogFont &logFont);
/// ReportQFont with its ascent in page pixels, as cells are painted with it; remembered per record.
struct TReportPaintFont
{
    QFont Font;
    double Ascent = 0;
};
const TReportPaintFont &ReportPaintFont(const TLogFont &logFont);
/// The record for a font chosen in a font dialog: face, pixel height (negative), weight, italic,
/// underline and strike-out from the font; every other byte from base.
TLogFont LogFontFromQFont(const QFont &font, const TLogFont &base = DefaultReportLogFont());

/// Measures text for the cell layout. Everything is in page pixels at 96 dots per inch, whatever the
/// device, so that a template breaks its texts into the same lines on screen, in a PDF and on paper.
class TReportTextMeasurer
{
public:
    virtual ~TReportTextMeasurer() = default;
    /// Height of one line of text in the font (the height of "A", and of "汉").
    virtual int LineHeight(const TLogFont &font) const = 0;
    /// Advance width of a piece of text on one line.
    virtual double TextWidth(const TLogFont &font, const QString &text) const = 0;
};

/// The screen measurer: Qt font metrics of ReportQFont at 96 dots per inch, without hinting.
class TQtReportTextMeasurer : public TReportTextMeasurer
{
public:
    TQtReportTextMeasurer();
    ~TQtReportTextMeasurer() override;
    int LineHeight(const TLogFont &font) const override;
    double TextWidth(const TLogFont &font, const QString &text) const override;

private:
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

/// A measurer that needs no font files: a line is |height| pixels high (16 for height 0), an ASCII
/// character is half as wide, any other character as wide as the line is high. Tests and benchmarks
/// use it to get the same numbers on every machine.
class TFixedReportTextMeasurer : public TReportTextMeasurer
{
public:
    int LineHeight(const TLogFont &font) const override;
    double TextWidth(const TLogFont &font, const QString &text) const override;
};

/// The measurer in force for every cell: the Qt one, unless SetReportTextMeasurer installed another.
const TReportTextMeasurer &ReportTextMeasurer();
/// Installs a measurer (not owned); nullptr restores the Qt one.
void SetReportTextMeasurer(const TReportTextMeasurer *measurer);
/// Changes whenever a measurer is installed: what was measured before may not hold.
int ReportMeasurerGeneration();

/// Breaks a text into the lines it occupies in a box `width` pixels wide, as the Windows text drawer
/// does with word breaking and edit-control line handling: CR LF, CR and LF end a line (a break at
/// the very end adds no line); lines break after blanks and between Chinese characters; the blanks
/// at a break are dropped; a word wider than the box is broken between characters. Never empty.
/// The result is remembered for the text, font, width and measurer (a single word that fits needs
/// only its width); each cell also keeps the lines of its own text.
QStringList ReportWrapText(const TReportTextMeasurer &measurer, const TLogFont &font, const QString &text, int width);
