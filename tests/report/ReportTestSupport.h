// Fixtures of the report model tests: a measurer that needs no fonts, no printer, scripted boxes,
// and a stream builder that writes template streams field by field, independently of the writer.
#pragma once

#include "QXTestSupport.h"
#include "ReportControlUnit.h"

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

/// Shows rectangles in failed comparisons.
inline char *toString(const TReportRect &r)
{
    return qstrdup(QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom).toUtf8().constData());
}

/// Installs the fixed measurer, a machine without printers and scripted message boxes for one test.
class TReportTestScope
{
public:
    TReportTestScope()
    {
        SetReportTextMeasurer(&m_measurer);
        SetReportPrinterPageProvider([] { return std::optional<QSize>(); });
        SetQXDialogService(&m_dialogs);
    }
    ~TReportTestScope()
    {
        SetQXDialogService(nullptr);
        SetReportPrinterPageProvider({});
        SetReportTextMeasurer(nullptr);
    }
    TQXScriptedDialogs &dialogs() { return m_dialogs; }

private:
    TFixedReportTextMeasurer m_measurer;
    TQXScriptedDialogs m_dialogs;
};

/// A page of 794 pixels (A4 at 96 dots per inch) with the new control's margins 77 and 38.
inline void UseA4Page(TReportControl &control)
{
    control.SetPageSize(794, 1123);
}

/// Selects the cells at (line, cell) positions.
inline void SelectAt(TReportControl &control, const QList<QPair<int, int>> &positions)
{
    control.ClearSelect();
    for (const auto &p : positions)
        control.AddSelectedCell(control.Line(p.first)->Cell(p.second));
}

inline QList<int> LineWidths(const TReportLine *line)
{
    QList<int> widths;
    for (int i = 0; i < line->CellCount(); ++i)
        widths << line->Cell(i)->CellWidth();
    return widths;
}

/// A small BMP file image made by Qt's own writer.
inline QByteArray TestBmp(int w = 4, int h = 3)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "BMP").write(image);
    return bytes;
}

struct TTestRef
{
    int line = -1;
    int cell = -1;
};

struct TTestCell
{
    int width = 100;
    QByteArray text;   // GBK bytes as stored
    QByteArray format; // GBK bytes as stored
    QByteArray bmp;    // picture, written when not empty (0xAA57 only)
    QByteArray font = DefaultReportLogFont().ToBytes();
    TTestRef owner;
    QList<TTestRef> owned;
};

struct TTestStream
{
    quint16 magic = 0xAA57;
    int scale = 100;
    int pageWidth = 794;
    int pageHeight = 1123;
    int marginsPx[4] = {77, 77, 38, 58};
    int marginsMm[4] = {20, 20, 10, 15};
    quint8 carriedByte = 1;
    int carriedA = 2000;
    int carriedB = 1;
    QList<QList<TTestCell>> lines;
    int trailer[5] = {0, 0, 0, 0, 0};
};

/// Writes the stream field by field. offsets receives where named fields start: "L", "count<i>",
/// "cell<i>.<j>" (record start), "text<i>.<j>", "font<i>.<j>", "owner<i>.<j>", "k<i>.<j>",
/// "picture<i>.<j>", "trailer".
inline QByteArray BuildTestStream(const TTestStream &s, QHash<QString, int> *offsets = nullptr)
{
    QByteArray out;
    const auto mark = [&](const QString &name) {
        if (offsets)
            offsets->insert(name, out.size());
    };
    const auto i32 = [&](int v) {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        out.append(b, 4);
    };
    char m[2];
    qToLittleEndian<quint16>(s.magic, m);
    out.append(m, 2);
    i32(s.scale);
    i32(s.pageWidth);
    i32(s.pageHeight);
    for (int v : s.marginsPx)
        i32(v);
    for (int v : s.marginsMm)
        i32(v);
    out.append(static_cast<char>(s.carriedByte));
    i32(s.carriedA);
    i32(s.carriedB);
    mark(QStringLiteral("L"));
    i32(s.lines.size());
    for (int i = 0; i < s.lines.size(); ++i) {
        mark(QStringLiteral("count%1").arg(i));
        i32(s.lines[i].size());
    }
    for (int i = 0; i < s.lines.size(); ++i) {
        i32(i);                          // LineIndex
        i32(20);                         // MinHeight
        i32(0);                          // DragHeight
        i32(77 + 20 * i);                // LineTop
        for (int v : {77, 77 + 20 * i, 777, 97 + 20 * i})
            i32(v);                      // LineRect
        int left = 77;
        for (int j = 0; j < s.lines[i].size(); ++j) {
            const TTestCell &c = s.lines[i][j];
            const QString at = QStringLiteral("%1.%2").arg(i).arg(j);
            mark(QStringLiteral("cell") + at);
            i32(5);                      // LeftMargin
            i32(j);                      // CellIndex
            i32(left);                   // CellLeft
            i32(c.width);                // CellWidth
            for (int r = 0; r < 8; ++r)
                i32(0);                  // CellRect, TextRect
            i32(0);                      // DragCellHeight
            i32(20);                     // MinCellHeight
            i32(0);                      // RequiredCellHeight
            for (int b = 0; b < 4; ++b) {
                out.append(char(1));     // border on
                i32(1);                  // its width
            }
            i32(0);                      // Diagonal
            i32(0);                      // TextColor
            i32(0xFFFFFF);               // BackColor
            i32(0);                      // HorzAlign
            i32(1);                      // VertAlign
            mark(QStringLiteral("text") + at);
            i32(c.text.size());
            out.append(c.text);
            if (s.magic != 0xAA55) {
                i32(c.format.size());
                out.append(c.format);
            }
            if (s.magic == 0xAA57) {
                out.append(char(c.bmp.isEmpty() ? 0 : 1));
                mark(QStringLiteral("picture") + at);
                out.append(c.bmp);
            }
            mark(QStringLiteral("font") + at);
            out.append(c.font);
            mark(QStringLiteral("owner") + at);
            i32(c.owner.line);
            i32(c.owner.cell);
            mark(QStringLiteral("k") + at);
            i32(c.owned.size());
            for (const TTestRef &r : c.owned) {
                i32(r.line);
                i32(r.cell);
            }
            left += c.width;
        }
    }
    mark(QStringLiteral("trailer"));
    for (int v : s.trailer)
        i32(v);
    return out;
}

inline void PatchInt(QByteArray &bytes, int offset, int value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

inline int ReadIntAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}
