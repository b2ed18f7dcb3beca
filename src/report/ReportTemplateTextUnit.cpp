// Reader of template descriptions.
#include "ReportTemplateTextUnit.h"

#include "ReportControlUnit.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>

namespace {

// The defaults are left-aligned, vertically middle, framed on all four sides, the default font and
// no display format.
struct TCellStyle
{
    int HorzAlign = 0;
    int VertAlign = 1;
    bool Left = true;
    bool Top = true;
    bool Right = true;
    bool Bottom = true;
    TLogFont Font = DefaultReportLogFont();
    QString DisplayFormat;
};

// Thrown to abandon the whole read; it is caught once, in ReadReportTemplateText.
struct TFault
{
    QString why;
};

// Bounds are inclusive. A token that is not an integer throws just as an out-of-range one does.
int toInt(const QString &token, int low, int high, const QString &what)
{
    bool ok = false;
    const int v = token.toInt(&ok);
    if (!ok || v < low || v > high)
        throw TFault{QStringLiteral("%1 \"%2\" is not a number from %3 to %4").arg(what, token).arg(low).arg(high)};
    return v;
}

// For example, 12 points gives 12 × 96 / 72 = 16, stored as height -16.
void setPoints(TLogFont &font, int points)
{
    // Points at the fixed 96 dots per inch, as a negative character height.
    font.SetHeight(-static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

void setBold(TLogFont &font, bool bold)
{
    // Weight 700 when bold, 400 otherwise, so a font without "bold" is reset to normal.
    font.SetWeight(bold ? 700 : 400);
}

// Applies one option to the style; false when the token is no option.
bool applyOption(TCellStyle &s, const QString &token)
{
    // The sides may come in any order or repeat, and a bare "frame=" matches too and clears every
    // side. "frame=LR" keeps only left and right.
    static const QRegularExpression frame(QStringLiteral("^frame=([LTRB]*|none|all)$"));
    if (token == QLatin1String("left") || token == QLatin1String("centre") || token == QLatin1String("right")) {
        s.HorzAlign = token == QLatin1String("left") ? 0 : token == QLatin1String("centre") ? 1 : 2;
    } else if (token == QLatin1String("top") || token == QLatin1String("middle") || token == QLatin1String("bottom")) {
        s.VertAlign = token == QLatin1String("top") ? 0 : token == QLatin1String("middle") ? 1 : 2;
    } else if (token == QLatin1String("bold")) {
        setBold(s.Font, true);
    } else if (token.startsWith(QLatin1String("size="))) {
        setPoints(s.Font, toInt(token.mid(5), 5, 72, QStringLiteral("size")));
    } else if (token.startsWith(QLatin1String("face="))) {
        // The face is the rest of the token and so cannot contain spaces, since tokens are split
        // on whitespace.
        s.Font.SetFaceName(token.mid(5));
    } else if (token.startsWith(QLatin1String("format="))) {
        s.DisplayFormat = token.mid(7);
    } else if (const QRegularExpressionMatch m = frame.match(token); m.hasMatch()) {
        const QString sides = m.captured(1) == QLatin1String("all") ? QStringLiteral("LTRB")
                              : m.captured(1) == QLatin1String("none") ? QString()
                                                                        : m.captured(1);
        s.Left = sides.contains(QLatin1Char('L'));
        s.Top = sides.contains(QLatin1Char('T'));
        s.Right = sides.contains(QLatin1Char('R'));
        s.Bottom = sides.contains(QLatin1Char('B'));
    } else {
        return false;
    }
    return true;
}

// Options apply in order, so a later one overrides an earlier one. The first unknown option aborts
// the read.
void applyOptions(TCellStyle &s, const QStringList &tokens)
{
    for (const QString &t : tokens) {
        if (!applyOption(s, t))
            throw TFault{QStringLiteral("unknown option \"%1\"").arg(t)};
    }
}

int marginPx(int mm, double perMm)
{
    // As the designer's margin dialog converts them: to nearest, halves to even.
    return static_cast<int>(std::nearbyint(mm * perMm));
}

} // namespace

bool ReadReportTemplateText(const QString &text, TReportPageSettings &page, TReportLineList &lines, QString *why)
{
    TReportPageSettings p;
    p.PageWidth = ReportDefaultPageWidth;
    p.PageHeight = ReportDefaultPageHeight;
    // Millimetres in the order left, top, right, bottom. They are applied only after the loop, so
    // "margins" may appear anywhere in the text.
    int margins[4] = {20, 20, 10, 15};
    TReportLineList out;
    // "font" sets the sheet style. Each "row" starts from a copy of it, and each cell from a copy
    // of its row, so a font statement affects only rows that follow it.
    TCellStyle sheet;
    TCellStyle row;
    // Cells are placed once the margins are known, after the whole text is read.
    std::vector<std::vector<int>> widths;

    const QStringList source = text.split(QLatin1Char('\n'));
    // Counts every source line, blank or comment, so that error messages give the line in the
    // text.
    int number = 0;
    try {
        for (const QString &raw : source) {
            ++number;
            // trimmed also drops a trailing '\r' from CRLF text.
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            QString cellText;
            QStringList tokens;
            {
                // Options end at the first lone ":"; the text after it is taken as it stands.
                static const QRegularExpression colon(QStringLiteral("\\s:(\\s|$)"));
                const QRegularExpressionMatch m = colon.match(line);
                const QString head = m.hasMatch() ? line.left(m.capturedStart()) : line;
                if (m.hasMatch())
                    cellText = line.mid(m.capturedEnd());
                tokens = head.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            }
            // The trimmed line starts with a non-space and any colon match starts after it, so
            // head always holds at least one token.
            const QString word = tokens.takeFirst();
            if (word != QLatin1String("cell") && !cellText.isEmpty())
                throw TFault{QStringLiteral("only a cell has a text")};
            if (word == QLatin1String("page")) {
                if (tokens.size() != 2)
                    throw TFault{QStringLiteral("page takes a width and a height")};
                p.PageWidth = toInt(tokens[0], 100, 10000, QStringLiteral("width"));
                p.PageHeight = toInt(tokens[1], 100, 10000, QStringLiteral("height"));
            } else if (word == QLatin1String("paper")) {
                if (tokens.size() != 2 || tokens[0] != QLatin1String("A4")
                    || (tokens[1] != QLatin1String("portrait") && tokens[1] != QLatin1String("landscape")))
                    throw TFault{QStringLiteral("paper takes A4 and portrait or landscape")};
                p.PaperSize = 9; // the Windows paper code of A4
                p.Orientation = tokens[1] == QLatin1String("portrait") ? 1 : 2;
                // Tenths of a millimetre: 297 mm by 210 mm, with length and width left the same
                // for both orientations.
                p.PaperLength = 2970;
                p.PaperWidth = 2100;
            } else if (word == QLatin1String("margins")) {
                if (tokens.size() != 4)
                    throw TFault{QStringLiteral("margins takes four numbers")};
                for (int i = 0; i < 4; ++i)
                    margins[i] = toInt(tokens[i], 0, 100, QStringLiteral("margin"));
            } else if (word == QLatin1String("font")) {
                if (tokens.size() < 2 || tokens.size() > 3 || (tokens.size() == 3 && tokens[2] != QLatin1String("bold")))
                    throw TFault{QStringLiteral("font takes a face, points and maybe bold")};
                sheet.Font.SetFaceName(tokens[0]);
                setPoints(sheet.Font, toInt(tokens[1], 5, 72, QStringLiteral("size")));
                setBold(sheet.Font, tokens.size() == 3);
            } else if (word == QLatin1String("row")) {
                // Each row resets its style to the sheet's, and row options apply on top of that.
                row = sheet;
                applyOptions(row, tokens);
                out.push_back(std::make_unique<TReportLine>());
                widths.emplace_back();
            } else if (word == QLatin1String("cell")) {
                if (out.empty())
                    throw TFault{QStringLiteral("a cell before the first row")};
                if (tokens.isEmpty())
                    throw TFault{QStringLiteral("a cell needs a width")};
                // The width comes first, in pixels from 11 to 10000; the tokens after it are
                // options.
                const int width = toInt(tokens.takeFirst(), 11, 10000, QStringLiteral("width"));
                TCellStyle s = row;
                applyOptions(s, tokens);
                TReportLine *l = out.back().get();
                TReportCell *c = l->AppendCell(std::make_unique<TReportCell>(l));
                c->SetCellWidth(width);
                c->SetLeftLine(s.Left);
                c->SetTopLine(s.Top);
                c->SetRightLine(s.Right);
                c->SetBottomLine(s.Bottom);
                c->SetHorzAlign(s.HorzAlign);
                c->SetVertAlign(s.VertAlign);
                c->SetLogFont(s.Font);
                c->SetDisplayFormat(s.DisplayFormat);
                c->SetCellText(cellText);
                // Widths are kept beside the cells, by row, so that lefts can be set once the
                // margins are known.
                widths.back().push_back(width);
            } else {
                throw TFault{QStringLiteral("unknown statement \"%1\"").arg(word)};
            }
        }
        // Errors from here on concern the whole text and carry no line prefix.
        number = 0;
        if (out.empty())
            throw TFault{QStringLiteral("no row")};
        p.LeftMarginMm = margins[0];
        p.TopMarginMm = margins[1];
        p.RightMarginMm = margins[2];
        p.BottomMarginMm = margins[3];
        p.LeftMarginPx = marginPx(margins[0], ReportPxPerMmX);
        p.TopMarginPx = marginPx(margins[1], ReportPxPerMmY);
        p.RightMarginPx = marginPx(margins[2], ReportPxPerMmX);
        p.BottomMarginPx = marginPx(margins[3], ReportPxPerMmY);
        // The printable width in pixels, between the two converted side margins.
        const int room = p.PageWidth - p.LeftMarginPx - p.RightMarginPx;
        for (std::size_t i = 0; i < out.size(); ++i) {
            TReportLine *l = out[i].get();
            if (l->CellCount() == 0)
                throw TFault{QStringLiteral("row %1 has no cell").arg(i + 1)};
            // Cells are placed left to right from the left margin. With widths 100 and 200 they
            // start at L and L + 100, and the row takes 300 pixels, which must fit in room.
            int x = p.LeftMarginPx;
            for (int k = 0; k < l->CellCount(); ++k) {
                l->Cell(k)->SetCellLeft(x);
                x += widths[i][static_cast<std::size_t>(k)];
            }
            if (x - p.LeftMarginPx > room)
                throw TFault{QStringLiteral("row %1 is %2 pixels wide, the page has room for %3").arg(i + 1).arg(x - p.LeftMarginPx).arg(room)};
        }
        // Runs only once every cell has its left set, starting from the top margin in pixels.
        LayoutReportLines(out, p.TopMarginPx);
    } catch (const TFault &f) {
        if (why)
            *why = number > 0 ? QStringLiteral("line %1: %2").arg(number).arg(f.why) : f.why;
        return false;
    }
    // page and lines change only on success.
    page = p;
    lines = std::move(out);
    return true;
}

QByteArray ReportTemplateFromText(const QString &text, QString *why)
{
    TReportPageSettings page;
    TReportLineList lines;
    if (!ReadReportTemplateText(text, page, lines, why))
        return QByteArray();
    // Display formats are written, so format= options survive into the stream. A failed read gives
    // an empty array, with the reason in *why.
    return WriteReportStream(page, lines, true);
}
