// Money columns drawn as accounting digit cells, and the footer sums of the data grids.
//
// Digit cells: one cell per digit counted from the cents leftwards, a red rule at the decimal point, green rules
// at the thousands groups, negative amounts in red without a sign. An amount with more digits than its cells
// shows the overflow mark (every cell "#") instead of silently losing its leading digits.
//
// Footer sums are computed from each value's text with the running total rounded at every step, so totals carry
// no floating-point residue (0.1 + 0.2 + 0.3 is exactly 0.6).
#pragma once

#include "QXFunTypes.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>

class QPainter;
class QFontMetrics;
class TQXQuery;

// ---- Digit cells ---------------------------------------------------------------------------------------------

/// The digits an amount shows: "0.00" text without point and sign.
struct TQXMoneyDigits
{
    /// No value (NULL, or an empty footer): only the rules are drawn.
    bool null = true;
    bool negative = false;
    QString digits;
};

/// Digits of a cell value (NULL gives null; text is read as money text).
TQXMoneyDigits QXMoneyDigitsOf(const QVariant &value);
/// Digits of a footer text: a leading "￥" cut, the rest read as money text; empty text gives null.
TQXMoneyDigits QXMoneyFooterDigits(const QString &footerText);

/// The smallest cell width the count test assumes.
constexpr int QXMoneyMinCellWidth = 11;
/// Cells drawn: the digit count raised to digitCells; when width / 11 is less, that quotient rounded.
int QXMoneyCellCount(int digitCount, int digitCells, int width);

enum class TQXRuleKind { Gray, Green, Red };
/// Colour kind of the rule right of cell q (1 = cents): red at the decimal point, green at the thousands groups.
TQXRuleKind QXMoneyRuleKind(int q);
QColor QXMoneyRuleColor(TQXRuleKind kind);

struct TQXMoneyCell
{
    /// Cell number from the right, from 1.
    int q = 0;
    /// The cell's span: [left, right) in x.
    int left = 0;
    int right = 0;
    /// The digit shown, or a null QChar for a blank cell.
    QChar digit;
    TQXRuleKind rule = TQXRuleKind::Gray;
};

struct TQXMoneyCellPlan
{
    QList<TQXMoneyCell> cells;
    bool negative = false;
    /// More digits than cells: the cells show "#".
    bool overflow = false;
};

/// Places the cells of an amount in a rectangle: cell q spans right - q*c .. right - (q-1)*c, with c the cell
/// width; countWidth is the width of the 11-pixel test (the rectangle's, or the column's for footers).
TQXMoneyCellPlan QXMoneyCellPlan(const TQXMoneyDigits &digits, int digitCells, const QRect &rect, int cellWidth,
                                 int countWidth);
/// The digits a plan shows, left to right: "-" before red (negative) digits, "#" cells for an overflow, "" for
/// blank cells only.
QString QXMoneyPlanText(const TQXMoneyCellPlan &plan);
/// The cell width for a font: the width of "0" plus 4.
int QXMoneyCellWidth(const QFontMetrics &metrics);
/// Draws a plan: rules at the right edge of every cell, digits (red when negative, else textColor).
void QXPaintMoneyCells(QPainter *painter, const QRect &rect, const TQXMoneyCellPlan &plan, const QColor &textColor);

// ---- Footer sums ---------------------------------------------------------------------------------------------

/// A running footer sum. Each step rounds total + value half up to the decimals seen so far (at most 8), shared
/// by every sum of one recount; values are exact decimals, so the total carries no binary residue.
class TQXFooterSum
{
public:
    /// Adds a value given as text (ignored when empty); decimals is the recount's shared counter.
    void AddText(const QString &text, int &decimals);
    /// Adds a stored value (NULL is ignored): numbers by their 15-digit text, text as it stands.
    void AddValue(const QVariant &value, int &decimals);
    double Value() const;
    /// The total as the grid formats a sum ("0.########").
    QString Text() const;

private:
    void addSlow(const QString &text, int &decimals);
    bool m_exact = true;
    __int128 m_units = 0; // units of 1e-8 while exact
    double m_value = 0;   // the total once it left the exact range
};

/// What a footer shows, from a column's settings.
struct TQXFooterDef
{
    /// The column's field.
    QString FieldName;
    /// "@Sum", "@Count" or a fixed text.
    QString Kind;
    /// The summed or counted field; empty: the column's own (sum) or every record (count).
    QString SumField;
    /// Display format of a count.
    QString Format;
};

struct TQXFooterValue
{
    /// The computed value (double for sums, int for counts); null for a fixed text or a missing field.
    QVariant Value;
    /// The footer text before the rounding of the display.
    QString Text;
};

/// Recounts every footer over the rows of the data set, without moving its current record.
QList<TQXFooterValue> QXRecountFooters(TQXQuery *dataSet, const QList<TQXFooterDef> &defs);

/// The rounding before a footer is drawn: a numeric column ("N") with Decimals set rounds a non-empty footer
/// text with RoundToText and shows it as a plain decimal number; anything else is returned unchanged.
QString QXRoundFooterText(const QString &text, const TFieldsData &entry);
