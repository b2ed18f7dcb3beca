// Test side of the Excel exports: rows kept in memory, a fixture, and a reader of .XLS records
// written apart from the writer.
#pragma once

#include "DatasetToExcelUnit.h"
#include "QXGuardUnit.h"
#include "QXLocaleTestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QtEndian>
#include <functional>

/// Rows in memory; a generator stands in for very many rows.
class TQXTestRows : public TQXRowSource
{
public:
    struct Field
    {
        QString name;
        TQXRowFieldType type;
    };
    QVector<Field> fields;
    QVector<QVariantList> rows;
    bool active = true;
    /// Reading this row throws, as a failing data set would.
    int failAtRow = -1;
    int generatedCount = -1;
    std::function<QVariant(int, int)> generator;

    bool isActive() const override { return active; }
    int fieldCount() const override { return int(fields.size()); }
    QString fieldName(int field) const override { return fields.at(field).name; }
    QString fieldCaption(int field) const override { return fields.at(field).name; }
    TQXRowFieldType fieldType(int field) const override { return fields.at(field).type; }
    bool fieldVisible(int) const override { return true; }
    int fieldDisplayWidth(int) const override { return 10; }
    int recordCount() const override { return generatedCount >= 0 ? generatedCount : int(rows.size()); }
    QVariant value(int row, int field) const override
    {
        if (row == failAtRow)
            throw EQXException(QStringLiteral("读取记录失败"));
        return generator ? generator(row, field) : rows.at(row).at(field);
    }
};

/// Employees with a 13-digit code, a name, a quantity, a price and a note; the second row is sparse.
inline void FillFixture(TQXTestRows &rows)
{
    rows.fields = {{QStringLiteral("CODE"), TQXRowFieldType::String},
                   {QStringLiteral("NAME"), TQXRowFieldType::String},
                   {QStringLiteral("QTY"), TQXRowFieldType::Integer},
                   {QStringLiteral("PRICE"), TQXRowFieldType::Float},
                   {QStringLiteral("NOTE"), TQXRowFieldType::Memo}};
    rows.rows = {{QStringLiteral("0000000000123"), QStringLiteral("张三"), 5, 12.5, QStringLiteral("长文本")},
                 {QStringLiteral("A02"), QString(), QVariant(), 0.1, QString()}};
}

inline TExcelFieldArray FixtureFields()
{
    return {{QStringLiteral("CODE"), QString(), QStringLiteral("编码")},
            {QStringLiteral("NAME"), QString(), QStringLiteral("姓名")},
            {QStringLiteral("QTY"), QString(), QStringLiteral("数量")},
            {QStringLiteral("PRICE"), QString(), QStringLiteral("单价")},
            {QStringLiteral("NOTE"), QString(), QStringLiteral("备注")},
            {QString(), QString(), QStringLiteral("没有字段名的列")}};
}

inline TExcelFieldArray FixtureTotals()
{
    return {{}, {QStringLiteral("合计")}, {QStringLiteral("5")}, {QStringLiteral("12.6")}, {}};
}

/// One record of an .XLS file.
struct TXlsRecord
{
    quint16 code = 0;
    QByteArray data;

    quint16 word(int offset) const { return qFromLittleEndian<quint16>(data.constData() + offset); }
    int row() const { return word(0); }
    int col() const { return word(2); }
    int format() const { return word(4); }
    /// The cell's data after row, column and format.
    QByteArray payload() const { return data.mid(6); }
};

/// Splits a file into records; false when a record runs past the end.
inline bool ReadXlsRecords(const QByteArray &bytes, QVector<TXlsRecord> *records)
{
    records->clear();
    int pos = 0;
    while (pos < bytes.size()) {
        if (pos + 4 > bytes.size())
            return false;
        TXlsRecord r;
        r.code = qFromLittleEndian<quint16>(bytes.constData() + pos);
        const int length = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
        if (pos + 4 + length > bytes.size())
            return false;
        r.data = bytes.mid(pos + 4, length);
        records->append(r);
        pos += 4 + length;
    }
    return true;
}

inline QByteArray ReadWholeFile(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The cells of an .XLS file's first sheet as xlrd reads them, one JSON row of [ctype, value] pairs
/// per line; an empty list with skip set when python3 with xlrd is not installed.
inline QStringList ReadXlsByXlrd(const QString &file, bool *skip = nullptr)
{
    QString python;
    for (const QString &candidate : {QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")}),
                                     QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        if (!candidate.isEmpty() && QProcess::execute(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")}) == 0) {
            python = candidate;
            break;
        }
    }
    if (skip)
        *skip = python.isEmpty();
    if (python.isEmpty())
        return {};
    QProcess p;
    QProcessEnvironment environment = QXFixedLocaleEnvironment();
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    p.setProcessEnvironment(environment);
    // No encoding override: the workbook names its own code page.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, json, xlrd\n"
                                    "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                    "print(json.dumps([[[c.ctype, c.value] for c in s.row(r)] for r in range(s.nrows)],"
                                    " ensure_ascii=False))\n"),
                     file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("xlrd failed: ") + QString::fromUtf8(p.readAllStandardError())};
    return {QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}
