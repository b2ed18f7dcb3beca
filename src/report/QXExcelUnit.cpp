// The workbook hand-over to the desktop's spreadsheet program.
#include "QXExcelUnit.h"

#include "QXFun.h"
#include "QXGbkUnit.h"

#include "QXGuardUnit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace {

// Shown both when the opener refuses the file and when xdg-open later ends badly or cannot start,
// so the user still learns where the workbook lies in the private folder.
void sayWhereTheWorkbookIs(const QString &fileName)
{
    WarningBox(QStringLiteral("必须安装Microsoft Excel才能将数据导出到Excel中 \n数据已导出到：")
               + QDir::toNativeSeparators(fileName));
}

// QDesktopServices only tells whether xdg-open started; xdg-open's exit code tells whether a program
// took the file. It may wait for that program, so its end is heard later, not waited for.
bool openWithDesktop(const QUrl &url)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without xdg-open on the path, or for a URL that is not a local file, the result is
    // QDesktopServices', which only says whether a launch began.
    if (program.isEmpty() || !url.isLocalFile())
        return QDesktopServices::openUrl(url);
    // Parented to the application object so it outlives this call; the finished handler and the
    // failed-to-start handler each free it with deleteLater.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setStandardOutputFile(QProcess::nullDevice());
    // xdg-open's standard output is thrown away while its error messages reach this program's own
    // error channel.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString fileName = url.toLocalFile();
    QObject::connect(process, &QProcess::finished, process, [process, fileName](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        // A crash or a nonzero exit code counts as no program having taken the file.
        if (status != QProcess::NormalExit || code != 0)
            QXGuard([&] { sayWhereTheWorkbookIs(fileName); });
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fileName](QProcess::ProcessError error) {
        // Only a failed start is handled here, because in that case Qt never emits finished; after
        // other errors the finished handler above decides.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        QXGuard([&] { sayWhereTheWorkbookIs(fileName); });
    });
    process->start(program, {fileName});
    // True here means only that xdg-open was started; its verdict arrives later through the two
    // handlers.
    return true;
}

TQXUrlOpener &opener()
{
    // The function-local static holds the opener that SetOpener swaps out; it starts as
    // openWithDesktop.
    static TQXUrlOpener current = openWithDesktop;
    return current;
}

// A name not yet used in the folder, so an earlier workbook that is still open is never overwritten.
QString freeFileName(const QString &folder, const QString &base)
{
    const QDir dir(folder);
    QString name = base + QStringLiteral(".XLS");
    // Example: with "Sales.XLS" and "Sales(2).XLS" already in the folder, the loop tries n = 3 and
    // returns the path of "Sales(3).XLS".
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = base + QStringLiteral("(%1).XLS").arg(n);
    return dir.filePath(name);
}

} // namespace

QString ExcelFileBaseName(const QString &reportName)
{
    // Every character in this set, and every control character, becomes '_': "a/b?" turns into
    // "a_b_".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString base;
    for (const QChar c : reportName.trimmed())
        base += (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c)) ? QLatin1Char('_') : c;
    // A leading dot would make the file hidden, so ".sum" becomes "_.sum".
    if (base.startsWith(QLatin1Char('.')))
        base.prepend(QLatin1Char('_'));
    // Leaves room for the suffix within the 255 bytes of a file name.
    base = GbkLeft(base, 160);
    // A name that was empty, or only spaces, still gives a usable file name.
    if (base.isEmpty())
        base = QStringLiteral("Excel");
    return base;
}

TQXExcel::TQXExcel(QObject *parent) : QObject(parent)
{
}

TQXUrlOpener TQXExcel::SetOpener(TQXUrlOpener newOpener)
{
    TQXUrlOpener old = std::move(opener());
    // An empty function is never installed, so opener() can always be called.
    opener() = newOpener ? std::move(newOpener) : TQXUrlOpener(openWithDesktop);
    return old;
}

QString TQXExcel::PrivateFolder()
{
    // Kept until the program ends: the spreadsheet program opens the file after the export returns.
    static std::unique_ptr<QTemporaryDir> folder;
    // The folder is made again when no attempt has succeeded yet or the kept folder became
    // invalid.
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("qxcharge-excel-XXXXXX")));
        // The failed folder stays in the static, so the next export tries again.
        if (!folder->isValid())
            return QString();
        // Owner-only permissions, so other users cannot read the exported data.
        QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder->path();
}

bool TQXExcel::Export(const TExcelFieldArray &fields, const TExcelFieldArray &headings, const TExcelFieldArray &totals)
{
    if (!FDataSet || !FDataSet->isActive()) {
        WarningBox(QStringLiteral("没有数据源"));
        return false;
    }
    if (FReportName.trimmed().isEmpty()) {
        WarningBox(QStringLiteral("没有报表名称"));
        return false;
    }
    TDatasetToExcel writer;
    writer.setDataset(FDataSet);
    writer.setID(FID);
    // Refusal is asked only after the data set and the serial flag are set, because it judges the
    // rows as they will be written.
    const QString refusal = writer.Refusal(totals, headings);
    if (!refusal.isEmpty()) {
        WarningBox(refusal);
        return false;
    }

    static const QString openError = QStringLiteral("Excel打开过程发生错误");
    const QString folder = PrivateFolder();
    if (folder.isEmpty()) {
        WarningBox(openError);
        return false;
    }
    const QString fileName = freeFileName(folder, ExcelFileBaseName(FReportName));
    // A write that throws leaves WorkbookFileName naming the previous export's file.
    try {
        writer.Write(fileName, fields, totals, headings);
    } catch (const std::exception &) {
        WarningBox(openError);
        return false;
    }
    // Recorded before opening, so the name is available even when no program takes the file.
    FWorkbookFileName = fileName;

    // A refusal here is reported at once; a refusal from xdg-open arrives later through its
    // handlers.
    if (!opener()(QUrl::fromLocalFile(fileName))) {
        sayWhereTheWorkbookIs(fileName);
        return false;
    }
    return true;
}
