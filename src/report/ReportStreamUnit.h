// The template stream: the binary dump of page settings, lines and cells that template files, the
// designer's hand-over to the engine and the engine's page streams all use.
//
// Little-endian; a text is an int byte count and that many GBK bytes. Header: magic (0xAA55, 0xAA56
// or 0xAA57), scale percent, page width and height, four pixel margins, four millimetre margins, the
// three carried values, the line count and every line's cell count; then each line (index, heights,
// top, rectangle) with its cells; then the trailer (paper size, orientation, paper length and width,
// first footer line). 0xAA56 adds each cell's display format, 0xAA57 also its picture (a BMP file
// image). Merges are stored as (line, cell) positions. Only 0xAA57 is ever written.
//
// The table control loads and saves through TReportControl. The run-time engine reads a template or
// a page stream with ReadReportStream into lines of its own, then RecalcReportCellHeights and
// LayoutReportLines; it writes each filled page with WriteReportStream(page, lines, false).
#pragma once

#include "ReportCellUnit.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

/// Magic words of the three versions.
constexpr quint16 ReportMagicV1 = 0xAA55;
constexpr quint16 ReportMagicV2 = 0xAA56;
constexpr quint16 ReportMagicV3 = 0xAA57;

/// Bytes of a cell record without texts and picture, by version (the smallest a cell can take).
int ReportMinCellRecordSize(quint16 magic);

/// The page state stored with a template (and read back by the run-time engine).
struct TReportPageSettings
{
    /// The zoom the stream was written at; the writer always writes 100 and readers ignore it.
    int ScalePercent = 100;
    int PageWidth = 0;
    int PageHeight = 0;
    int LeftMarginPx = 0;
    int TopMarginPx = 0;
    /// Distances of the printable area from the right and bottom page edges.
    int RightMarginPx = 0;
    int BottomMarginPx = 0;
    int LeftMarginMm = 20;
    int TopMarginMm = 20;
    int RightMarginMm = 10;
    int BottomMarginMm = 15;
    /// Values of the old system that nothing here uses; kept as read.
    quint8 CarriedByte = 1;
    int CarriedIntA = 2000;
    int CarriedIntB = 1;
    /// Printer paper code (256 = user size), 0 until the report-properties dialog sets it.
    int PaperSize = 0;
    /// 1 portrait, 2 landscape, 0 until set.
    int Orientation = 0;
    /// Tenths of a millimetre.
    int PaperLength = 0;
    int PaperWidth = 0;
    /// 0 in templates; in a filled page the number of lines before its footer.
    int FirstFooterLine = 0;
};

/// Takes each cell picture of a stream being written, with the place (from the stream's start) where
/// its bytes would stand; the stream then holds the picture flag without the bytes.
using TReportPictureSink = std::function<void(qint64 position, const TReportPicture &picture)>;
/// Told of each cell's text as it is written, and whether it reads back as the cell holds it.
using TReportTextSink = std::function<void(const TReportCell &cell, bool exact)>;
/// Gives back the picture taken at a place of a stream; false when there is none.
using TReportPictureSource = std::function<bool(qint64 position, TReportPicture &picture)>;

/// Writes page and lines as a 0xAA57 stream (scale 100). Cell references are the cells' positions in
/// `lines`; texts are cut to 3000 GBK bytes. The engine's page streams pass withDisplayFormats false
/// (every display format written empty). With a sink, pictures go to it instead of into the stream.
QByteArray WriteReportStream(const TReportPageSettings &page, const TReportLineList &lines, bool withDisplayFormats = true,
                             const TReportPictureSink &pictures = {}, const TReportTextSink &texts = {});

/// Reads a stream of any of the three versions from data[offset..]. Every count, length, reference,
/// merge and picture is checked against the bytes present before anything is built; a stream that
/// does not hold up leaves page and lines untouched, returns false and says why in *why (for logs and
/// tests; the user is told "格式不正确"). The new lines have no control and keep the stored geometry
/// until they are laid out. Bytes after the trailer are ignored. A stream written with a picture sink
/// is read with a source that gives its pictures back.
bool ReadReportStream(const QByteArray &data, qint64 offset, TReportPageSettings &page, TReportLineList &lines,
                      QString *why = nullptr, const TReportPictureSource &pictures = {});

/// Decodes a BMP file image; every picture ReportBmpLength accepts is within the decoder's size limit.
QImage ReportDecodeBmp(const QByteArray &bmp);

/// Length of the Windows BMP file image at data[offset..] as its own headers give it, or −1 when the
/// headers are not those of a sound, complete bitmap within the bytes present.
qint64 ReportBmpLength(const QByteArray &data, qint64 offset);
