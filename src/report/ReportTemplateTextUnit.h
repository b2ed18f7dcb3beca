// Templates described in text: the readable source of the templates that ship with the program,
// turned into the binary template stream by the one template writer (WriteReportStream).
//
// One statement per line; blank lines and lines whose first non-blank character is "#" are skipped.
//   page WIDTH HEIGHT            page size in page pixels (default 758 1037, the A4 page)
//   paper A4 portrait|landscape  the printer paper stored in the trailer (default: leave the printer's)
//   margins LEFT TOP RIGHT BOTTOM   in millimetres (default 20 20 10 15)
//   font FACE POINTS [bold]      font of the cells that follow (default 宋体 12)
//   row [OPTION...]              starts a line; its options are the defaults of its cells
//   cell WIDTH [OPTION...] : TEXT   a cell of the current line, WIDTH pixels wide, left to right
// Options: left, centre, right; top, middle, bottom; frame=none|all or any of the letters LTRB
// (the sides drawn); bold; size=POINTS; face=FACE; format=DISPLAYFORMAT (no blanks, e.g. 0.00 or
// 大写金额). The text is the cell's text as typed in the designer, e.g. "{单据编号}", "[金额]",
// "<单位名称>", "<SUM(6)>", "<PAGENUM/>"; it runs from the blank after the lone ":" to the line's end.
// A line may be no wider than the page between its margins.
#pragma once

#include "ReportStreamUnit.h"

#include <QByteArray>
#include <QString>

/// Reads a description into page settings and laid-out lines. False with *why ("line N: reason")
/// on the first fault; page and lines are then left as they were.
bool ReadReportTemplateText(const QString &text, TReportPageSettings &page, TReportLineList &lines, QString *why = nullptr);

/// The template stream of a description; empty with *why on a fault.
QByteArray ReportTemplateFromText(const QString &text, QString *why = nullptr);
