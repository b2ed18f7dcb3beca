// The template catalogue: the rows of SYS_PRINT_NAME_TABLE that list each printing window's templates,
// and the template files named by their PRINT_ID in the data folder. No widgets here.
#pragma once

#include <QString>
#include <QVector>

/// One catalogued template.
struct TPrintTemplateRow
{
    QString PrintIndex;
    QString PrintId;
    QString PrintName;
    QString PrintType;
};

/// The most templates one window keeps.
constexpr int MaxPrintTemplates = 10;

/// A window's templates in catalogue order: list templates ('M') before master-detail ones ('MD'),
/// then in the order they were catalogued.
QVector<TPrintTemplateRow> ReadPrintTemplates(const QString &printIndex);
/// A window's templates of one type.
QVector<TPrintTemplateRow> ReadPrintTemplates(const QString &printIndex, const QString &printType);

/// True for a PRINT_ID that may name a file: 1 to 16 ASCII letters and digits.
bool IsPlainPrintId(const QString &printId);
/// The template file of a PRINT_ID in the folder; '' when the id is not a plain name.
QString PrintTemplatePath(const QString &templateDir, const QString &printId);

/// A new PRINT_ID: "BX" and the clock's moment as yymmddhhnnss, moved on while catalogued.
QString NewPrintTemplateId();
/// Adds a catalogue row; throws EQXDatabaseError when the id is taken or the write fails.
void InsertPrintTemplate(const TPrintTemplateRow &row);
/// Gives the row a new title (and type when one is given); throws on failure.
void RenamePrintTemplate(const QString &printId, const QString &printName, const QString &printType = QString());
/// Deletes the row; with removeFile the template file goes too, after the row is gone. Throws on a
/// failed delete (the file then stays).
void DeletePrintTemplate(const QString &printId, const QString &templateDir, bool removeFile);
