// The .XLS writer. Records are little-endian: code, length of the data, data.
#include "DatasetToExcelUnit.h"

#include "QXFun.h"
#include "QXGbkUnit.h"
#include "QXGuardUnit.h"

#include <QSaveFile>
#include <QtEndian>
#include <cmath>

namespace {

constexpr quint16 RecBof = 0x0809;
constexpr quint16 RecCodePage = 0x0042;
// GBK: without it the spreadsheet programs of Linux read every text as Latin-1.
constexpr quint16 GbkCodePage = 936;
constexpr quint16 RecLabel = 0x0204;
constexpr quint16 RecNumber = 0x0203;
constexpr quint16 RecRk = 0x027E;
constexpr quint16 RecBlank = 0x0201;
constexpr quint16 RecEof = 0x000A;
constexpr quint16 BlankFormat = 0x0017;

// Integers up to 2^53 are exact as doubles.
constexpr qint64 MaxExactDouble = qint64(1) << 53;

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putDouble(QByteArray &out, double v)
{
    quint64 bits;
    static_assert(sizeof bits == sizeof v);
    memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
}

// Rows taken by a heading or totals list: one, or two when an entry has a text above its own.
int listRows(const TExcelFieldArray &list)
{
    int rows = 0;
    for (const TExcelFieldName &e : list) {
        if (!e.FieldName.isEmpty())
            rows = std::max(rows, e.FieldCaption.isEmpty() ? 1 : 2);
    }
    return rows;
}

} // namespace

TDatasetToExcel::TDatasetToExcel(QObject *parent) : QObject(parent)
{
}

QString TDatasetToExcel::Refusal(const TExcelFieldArray &totals, const TExcelFieldArray &headings) const
{
    if (!FDataset || !FDataset->isActive())
        return QStringLiteral("没有数据源");
    const int records = FDataset->recordCount();
    if (records <= 0)
        return QStringLiteral("没有数据");
    // Heading rows, the caption row, the records, the totals rows: all within the rows of the sheet
    // format the BOF declares, or the readers drop the rows past it or refuse the file.
    const qint64 rows = qint64(listRows(headings)) + 1 + records + listRows(totals);
    if (rows > MaxRows)
        return QStringLiteral("数据连同标题和合计共需%1行,超过Excel文件最多%2行的限制,不能导出").arg(rows).arg(MaxRows);
    return QString();
}

bool TDatasetToExcel::Export(const QString &fileName, const TExcelFieldArray &fields, const TExcelFieldArray &totals,
                             const TExcelFieldArray &headings)
{
    const QString refusal = Refusal(totals, headings);
    if (!refusal.isEmpty()) {
        WarningBox(refusal);
        return false;
    }
    Write(fileName, fields, totals, headings);
    WarningBox(QStringLiteral("数据成功导出到：") + fileName);
    return true;
}

void TDatasetToExcel::Write(const QString &fileName, const TExcelFieldArray &fields, const TExcelFieldArray &totals,
                            const TExcelFieldArray &headings)
{
    const QString refusal = Refusal(totals, headings);
    if (!refusal.isEmpty())
        throw EQXException(refusal);

    // Resolve the columns first, so that a wrong field name fails before the file is touched.
    QVector<int> columns;
    for (const TExcelFieldName &f : fields) {
        if (f.FieldName.isEmpty())
            continue;
        const int index = FDataset->fieldIndex(f.FieldName);
        if (index < 0)
            throw EQXException(QStringLiteral("没有找到字段") + f.FieldName);
        columns.append(index);
    }

    // The earlier file is replaced only by a complete one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EQXException(QStringLiteral("不能创建文件") + fileName + QStringLiteral(": ") + file.errorString());
    FFileName = fileName;
    FStream = &file;
    struct StreamReset
    {
        QIODevice *&stream;
        ~StreamReset() { stream = nullptr; }
    } reset{FStream};

    WriteBof();
    FRow = 0;
    FCol = 0;

    for (int i = 0; i < headings.size(); ++i)
        WriteListEntry(0, i, headings.at(i));
    FRow = listRows(headings);

    FCol = 0;
    if (FID)
        WriteText(QStringLiteral("序号"));
    for (const TExcelFieldName &f : fields) {
        if (!f.FieldName.isEmpty())
            WriteText(f.FieldCaption);
    }
    ++FRow;
    FCol = 0;

    const int records = FDataset->recordCount();
    for (int r = 0; r < records; ++r) {
        if (FID)
            WriteInteger(r + 1);
        for (const int field : columns)
            WriteValue(r, field);
        ++FRow;
        FCol = 0;
    }

    const int offset = FID ? 1 : 0;
    for (int j = 0; j < totals.size(); ++j)
        WriteListEntry(FRow, j + offset, totals.at(j));

    WriteEof();
    if (!file.commit())
        throw EQXException(QStringLiteral("不能写入文件") + fileName + QStringLiteral(": ") + file.errorString());
}

void TDatasetToExcel::WriteValue(int row, int field)
{
    const QString text = FDataset->text(row, field);
    if (text.isEmpty()) {
        WriteBlank();
        return;
    }
    const QVariant value = FDataset->value(row, field);
    switch (FDataset->fieldType(field)) {
    case TQXRowFieldType::Integer: {
        bool ok = false;
        qint64 i = 0;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            // A stored fraction in an integer column keeps its value.
            const double d = value.toDouble();
            if (std::trunc(d) != d || std::fabs(d) > double(MaxExactDouble)) {
                WriteNumber(d);
                return;
            }
            i = qint64(d);
            ok = true;
        } else {
            i = value.toLongLong(&ok);
        }
        if (!ok)
            WriteText(text);
        else
            WriteInteger(i);
        return;
    }
    case TQXRowFieldType::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok)
            WriteNumber(d);
        else
            WriteText(text);
        return;
    }
    case TQXRowFieldType::Memo:
    case TQXRowFieldType::Blob:
        WriteText(QString());
        return;
    default:
        WriteText(text);
        return;
    }
}

void TDatasetToExcel::WriteRecord(quint16 code, const QByteArray &data)
{
    QByteArray rec;
    rec.reserve(4 + data.size());
    put16(rec, code);
    put16(rec, quint16(data.size()));
    rec.append(data);
    if (FStream->write(rec) != rec.size())
        throw EQXException(QStringLiteral("不能写入文件") + FFileName + QStringLiteral(": ") + FStream->errorString());
}

QByteArray TDatasetToExcel::CellHead(int row, int col, quint16 format) const
{
    // Never wrap a position or pass the sheet's rows: readers drop or refuse what lies beyond.
    if (row < 0 || row >= MaxRows || col < 0 || col > 0xFFFF)
        throw EQXException(QStringLiteral("Excel文件的行或列超出范围"));
    QByteArray data;
    put16(data, quint16(row));
    put16(data, quint16(col));
    put16(data, format);
    return data;
}

void TDatasetToExcel::WriteBof()
{
    QByteArray data;
    put16(data, 0);
    put16(data, 0x0010);
    put16(data, 0);
    put16(data, 0);
    WriteRecord(RecBof, data);
    QByteArray codePage;
    put16(codePage, GbkCodePage);
    WriteRecord(RecCodePage, codePage);
}

void TDatasetToExcel::WriteEof()
{
    WriteRecord(RecEof, QByteArray());
}

void TDatasetToExcel::WriteTextAt(int row, int col, const QString &text)
{
    // Cut at a character boundary; a character outside GBK becomes '?', and the length is that of the bytes.
    // The euro sign has only the one-byte code 0x80 of one code page, which the readers refuse.
    QString plain = text;
    plain.replace(QChar(0x20AC), QLatin1Char('?'));
    const QByteArray bytes = ToGbkLimited(plain, MaxLabelBytes);
    QByteArray data = CellHead(row, col, 0);
    put16(data, quint16(bytes.size()));
    data.append(bytes);
    WriteRecord(RecLabel, data);
}

void TDatasetToExcel::WriteListEntry(int row, int col, const TExcelFieldName &entry)
{
    if (entry.FieldName.isEmpty())
        return;
    if (entry.FieldCaption.isEmpty()) {
        WriteTextAt(row, col, entry.FieldName);
        return;
    }
    WriteTextAt(row, col, entry.FieldCaption);
    WriteTextAt(row + 1, col, entry.FieldName);
}

void TDatasetToExcel::WriteText(const QString &text)
{
    WriteTextAt(FRow, FCol, text);
    ++FCol;
}

void TDatasetToExcel::WriteNumber(double value)
{
    QByteArray data = CellHead(FRow, FCol, 0);
    putDouble(data, value);
    WriteRecord(RecNumber, data);
    ++FCol;
}

void TDatasetToExcel::WriteInteger(qint64 value)
{
    if (value < MinRkInteger || value > MaxRkInteger) {
        // Outside the 30 bits of an integer cell: a number cell while the double is exact, else the digits.
        if (value >= -MaxExactDouble && value <= MaxExactDouble)
            WriteNumber(double(value));
        else
            WriteText(QString::number(value));
        return;
    }
    QByteArray data = CellHead(FRow, FCol, 0);
    put32(data, quint32(qint32(value) * 4 + 2));
    WriteRecord(RecRk, data);
    ++FCol;
}

void TDatasetToExcel::WriteBlank()
{
    WriteRecord(RecBlank, CellHead(FRow, FCol, BlankFormat));
    ++FCol;
}
