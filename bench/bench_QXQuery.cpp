// Benchmark: open a 100,000-row table through TQXQuery, walk it, and read one screen of the grid model.
#include "QXDatabaseUnit.h"
#include "QXConfigUnit.h"
#include "QXFun.h"
#include "QXQueryModelUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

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

    QElapsedTimer timer;
    timer.start();
    ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_BENCH (ID TEXT PRIMARY KEY, NAME TEXT, BILL_DATE TEXT, "
                                           "AMOUNT REAL, QTY INTEGER, STATUS TEXT, NOTE TEXT)"));
    {
        TQXTransaction t;
        QSqlQuery q(QXDatabase());
        q.prepare(QStringLiteral("INSERT INTO QX_BENCH VALUES (?,?,?,?,?,?,?)"));
        for (int i = 0; i < rows; ++i) {
            q.addBindValue(QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("收费项目%1").arg(i));
            q.addBindValue(QStringLiteral("2024-05-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(i * 0.25);
            q.addBindValue(i % 97);
            q.addBindValue(i % 3 ? QStringLiteral("未结账") : QStringLiteral("已结账"));
            q.addBindValue(QVariant(QMetaType::fromType<QString>()));
            q.exec();
        }
        t.commit();
    }
    const qint64 fillMs = timer.restart();

    TQXQuery query;
    query.SetTableName(QStringLiteral("QX_BENCH"));
    query.AddField(QStringLiteral("ID"), TQXFieldType::ftString, 12);
    query.AddField(QStringLiteral("NAME"), TQXFieldType::ftString, 40);
    query.AddField(QStringLiteral("BILL_DATE"), TQXFieldType::ftDate);
    query.AddField(QStringLiteral("AMOUNT"), TQXFieldType::ftFloat)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    query.AddField(QStringLiteral("QTY"), TQXFieldType::ftInteger);
    query.AddField(QStringLiteral("STATUS"), TQXFieldType::ftString, 6);
    query.AddField(QStringLiteral("NOTE"), TQXFieldType::ftString, 60);
    TQXQueryModel model(&query);
    query.OpenQuery();
    const qint64 openMs = timer.restart();

    qint64 chars = 0;
    query.First();
    while (!query.Eof()) {
        for (int f = 0; f < query.FieldCount(); ++f)
            chars += query.Fields(f)->AsString().size();
        query.Next();
    }
    const qint64 walkMs = timer.restart();

    // One screen of the grid at the end of the table, as a view would ask for it.
    for (int row = rows - 40; row < rows; ++row) {
        for (int c = 0; c < model.columnCount(); ++c)
            chars += model.data(model.index(row, c)).toString().size();
    }
    const qint64 screenUs = timer.nsecsElapsed() / 1000;

    std::printf("rows %d: fill %lld ms, open %lld ms, walk %lld ms, one grid screen %lld us (%lld chars)\n", rows,
                static_cast<long long>(fillMs), static_cast<long long>(openMs), static_cast<long long>(walkMs),
                static_cast<long long>(screenUs), static_cast<long long>(chars));
    query.Close();
    CloseQXDatabase();
    return 0;
}
