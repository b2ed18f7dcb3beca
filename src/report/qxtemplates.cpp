// qxtemplates: the build step that turns the template descriptions into template files.
//   qxtemplates OUTDIR DESCRIPTION.txt...
// Each OUTDIR/NAME is written from NAME.txt (NAME being the template's PRINT_ID). Layout heights are
// measured with the fixed measurer, so the bytes do not depend on the fonts of the building machine;
// the engine measures again when it loads a template.
#include "QXLocaleUnit.h"
#include "ReportFontUnit.h"
#include "ReportTemplateTextUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    KeepCNumberLocale();
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        err << "usage: qxtemplates OUTDIR DESCRIPTION.txt...\n";
        return 2;
    }
    const TFixedReportTextMeasurer measurer;
    SetReportTextMeasurer(&measurer);
    QDir out(args.first());
    out.mkpath(QStringLiteral("."));
    for (const QString &name : args.mid(1)) {
        QFile in(name);
        if (!in.open(QIODevice::ReadOnly)) {
            err << name << ": cannot be read\n";
            return 1;
        }
        QString why;
        const QByteArray bytes = ReportTemplateFromText(QString::fromUtf8(in.readAll()), &why);
        if (bytes.isEmpty()) {
            err << name << ": " << why << "\n";
            return 1;
        }
        QSaveFile file(out.filePath(QFileInfo(name).completeBaseName()));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            err << file.fileName() << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}
