// The export "导出到Excel中": the workbook written into a private temporary folder and opened with the
// desktop's spreadsheet program.
#pragma once

#include "DatasetToExcelUnit.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

/// Opens a file with the desktop's program for it; true when a program took it.
using TQXUrlOpener = std::function<bool(const QUrl &)>;

/// Exports a data set into a new workbook for the user to look at, edit and save where he likes.
class TQXExcel : public QObject
{
    Q_OBJECT
public:
    explicit TQXExcel(QObject *parent = nullptr);

    TQXRowSource *DataSet() const { return FDataSet; }
    void setDataSet(TQXRowSource *dataSet) { FDataSet = dataSet; }
    /// The sheet's name; it names the workbook file.
    QString ReportName() const { return FReportName; }
    void setReportName(const QString &name) { FReportName = name; }
    /// Adds the serial column "序号".
    bool ID() const { return FID; }
    void setID(bool id) { FID = id; }

    /// Refuses (warning box) a missing or closed data set, an empty report name, no records and more rows
    /// than the file holds; otherwise writes the workbook into the private folder and opens it.
    /// True when the workbook was handed to the desktop; when no program takes it, now or once
    /// xdg-open ends, a warning says where the workbook was written.
    bool Export(const TExcelFieldArray &fields, const TExcelFieldArray &headings = {},
                const TExcelFieldArray &totals = {});
    /// The workbook written by the last export ('' before the first).
    QString WorkbookFileName() const { return FWorkbookFileName; }

    /// Replaces the opener (tests); nullptr restores the desktop's. Returns the one in force before.
    static TQXUrlOpener SetOpener(TQXUrlOpener opener);
    /// The private folder of the workbooks: owner-only, under the system's temporary folder, removed when
    /// the program ends. '' when it cannot be made.
    static QString PrivateFolder();

private:
    TQXRowSource *FDataSet = nullptr;
    QString FReportName;
    bool FID = false;
    QString FWorkbookFileName;
};

/// A file name made from a report name: no separators, wildcards, control characters or leading dot.
QString ExcelFileBaseName(const QString &reportName);
