// The .XLS writer: one worksheet written record by record from a data set's rows, without a spreadsheet program.
#pragma once

#include "QXRowSourceUnit.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

class QIODevice;

/// One column of an Excel export. Column list: field name and caption. Totals list: the text written
/// under the column (FieldName) and an optional text above it (FieldCaption). Heading list: the heading
/// (FieldName) and an optional group heading above it (FieldCaption). FieldText is not used by the exports.
struct TExcelFieldName
{
    TExcelFieldName() = default;
    TExcelFieldName(const QString &fieldName, const QString &fieldText = QString(), const QString &fieldCaption = QString())
        : FieldName(fieldName), FieldText(fieldText), FieldCaption(fieldCaption)
    {
    }

    QString FieldName;
    QString FieldText;
    QString FieldCaption;
};
using TExcelFieldArray = QVector<TExcelFieldName>;

/// Writes a data set into an .XLS file of its own making: a caption row, optionally a serial column
/// "序号", one row per record and a row of totals. The rows are read by index, so the data set's
/// current record never moves.
class TDatasetToExcel : public QObject
{
    Q_OBJECT
public:
    /// Rows of the sheet format the BOF declares (caption, heading and totals rows included).
    static constexpr int MaxRows = 16384;
    /// The longest text cell in bytes; longer texts are cut at a character boundary.
    static constexpr int MaxLabelBytes = 255;
    /// Integer cells hold 30 bits; larger integers are written as number cells.
    static constexpr qint64 MinRkInteger = -(qint64(1) << 29);
    static constexpr qint64 MaxRkInteger = (qint64(1) << 29) - 1;

    explicit TDatasetToExcel(QObject *parent = nullptr);

    TQXRowSource *Dataset() const { return FDataset; }
    void setDataset(TQXRowSource *dataset) { FDataset = dataset; }
    /// Adds the serial column "序号".
    bool ID() const { return FID; }
    void setID(bool id) { FID = id; }

    /// Refuses (warning box) a missing, closed or empty data set and one with more rows than the file holds;
    /// otherwise writes the file, replacing one of that name, and reports success. A failure while writing
    /// throws and leaves any earlier file of that name as it was. False after a refusal.
    bool Export(const QString &fileName, const TExcelFieldArray &fields, const TExcelFieldArray &totals,
                const TExcelFieldArray &headings = {});

    /// The warning that refuses this export, or '' when it can be written.
    QString Refusal(const TExcelFieldArray &totals, const TExcelFieldArray &headings = {}) const;
    /// Writes the file without refusals or messages. The file is replaced only once it is complete;
    /// throws EQXException on failure.
    void Write(const QString &fileName, const TExcelFieldArray &fields, const TExcelFieldArray &totals,
               const TExcelFieldArray &headings = {});

private:
    void WriteRecord(quint16 code, const QByteArray &data);
    QByteArray CellHead(int row, int col, quint16 format) const;
    void WriteBof();
    void WriteEof();
    /// Cells at the current position; each moves the current column one to the right.
    void WriteText(const QString &text);
    void WriteNumber(double value);
    void WriteInteger(qint64 value);
    void WriteBlank();
    /// A text at an explicit position; the current position stays.
    void WriteTextAt(int row, int col, const QString &text);
    /// A heading or total: its text at (row, col), or the text above it there and its text below.
    void WriteListEntry(int row, int col, const TExcelFieldName &entry);
    void WriteValue(int row, int field);

    TQXRowSource *FDataset = nullptr;
    bool FID = false;
    QIODevice *FStream = nullptr;
    int FRow = 0;
    int FCol = 0;
    QString FFileName;
};

