// Benchmark: footer recount over 100,000 rows, and scrolling a data grid with money cells over them.
#include "QXConfigUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(QXDatabaseFileName));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.close();
    OpenQXDatabase(dir.path());

    ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_BENCH (ID TEXT PRIMARY KEY, NAME TEXT, AMOUNT REAL, QTY INTEGER)"));
    {
        TQXTransaction t;
        QSqlQuery q(QXDatabase());
        q.prepare(QStringLiteral("INSERT INTO QX_BENCH VALUES (?,?,?,?)"));
        for (int i = 0; i < rows; ++i) {
            q.addBindValue(QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("收费项目%1").arg(i));
            q.addBindValue((i % 1000) * 0.01 + 0.1);
            q.addBindValue(i % 97);
            q.exec();
        }
        t.commit();
    }

    QWidget form;
    form.resize(800, 600);
    auto *query = new TQXQuery(&form);
    query->SetTableName(QStringLiteral("QX_BENCH"));
    query->AddField(QStringLiteral("ID"), TQXFieldType::ftString, 12);
    query->AddField(QStringLiteral("NAME"), TQXFieldType::ftString, 40);
    query->AddField(QStringLiteral("AMOUNT"), TQXFieldType::ftFloat);
    query->AddField(QStringLiteral("QTY"), TQXFieldType::ftInteger);
    auto *ds = new TQXDataSource(&form);
    ds->SetDataSet(query);
    auto *grid = new TQXNDBGrid(&form);
    grid->setGeometry(0, 0, 800, 600);
    grid->SetDataSource(ds);
    grid->FillRows = true;
    query->DBNGride = grid;
    TFieldsDataArray columns;
    for (const char *name : {"ID", "NAME", "AMOUNT", "QTY"}) {
        TFieldsData d;
        d.FieldName = QLatin1String(name);
        d.Caption = QLatin1String(name);
        columns.append(d);
    }
    columns[2].DataKind = QStringLiteral("N");
    columns[2].FooterKind = QStringLiteral("@Sum");
    columns[2].MoneyColumn = true;
    columns[2].DigitCells = 11;
    columns[2].DisplayWidth = 21;
    columns[3].DataKind = QStringLiteral("N");
    columns[3].FooterKind = QStringLiteral("@Sum");
    columns[0].FooterKind = QStringLiteral("@Count");
    query->SetFieldsData(columns);
    grid->SetFieldsData(columns);

    QElapsedTimer timer;
    timer.start();
    query->OpenQuery();
    const qint64 openMs = timer.restart();

    const QList<TQXFooterDef> defs = {{QStringLiteral("AMOUNT"), QStringLiteral("@Sum"), QString(), QString()},
                                      {QStringLiteral("QTY"), QStringLiteral("@Sum"), QString(), QString()},
                                      {QStringLiteral("ID"), QStringLiteral("@Count"), QString(), QString()}};
    const int rounds = 10;
    QString total;
    timer.restart();
    for (int i = 0; i < rounds; ++i)
        total = QXRecountFooters(query, defs).at(0).Text;
    const double recountMs = timer.nsecsElapsed() / 1e6 / rounds;

    form.show();
    QApplication::processEvents();
    timer.restart();
    QScrollBar *bar = grid->verticalScrollBar();
    const int steps = 200;
    for (int i = 0; i < steps; ++i) {
        bar->setValue(static_cast<int>(static_cast<qint64>(bar->maximum()) * i / steps));
        grid->viewport()->repaint();
        grid->FooterStrip()->repaint();
    }
    const double scrollMs = timer.nsecsElapsed() / 1e6 / steps;

    std::printf("rows %d: open with grid %lld ms, footer recount (2 sums, 1 count) %.2f ms, "
                "one scroll step with repaint %.2f ms, recounts during scrolling %d, sum %s\n",
                rows, static_cast<long long>(openMs), recountMs, scrollMs, grid->FooterRecounts(), qPrintable(total));
    CloseQXDatabase();
    return 0;
}
