// Benchmark: footer recount over 100,000 rows, and scrolling a data grid with money cells over them; each figure
// is printed beside its floor (SQLite's own sums, a plain table view over the values the SQLite C API read) from
// the same run.
#include "BenchCApiRows.h"
#include "QXConfigUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <functional>

namespace {

constexpr int Columns = 4;

/// The plain view's model: the values the C API read, shown by QVariant's own conversion.
class PlainModel : public QAbstractTableModel
{
public:
    std::vector<QVariant> values;
    int rowCount(const QModelIndex &) const override { return static_cast<int>(values.size() / Columns); }
    int columnCount(const QModelIndex &) const override { return Columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return values[static_cast<size_t>(index.row()) * Columns + static_cast<size_t>(index.column())].toString();
    }
};

/// One scroll step with its repaint, in ms: the median step of 200, so that other work on the machine
/// does not weigh in.
double scrollStepMs(QAbstractItemView *view, const std::function<void()> &afterRepaint)
{
    QScrollBar *bar = view->verticalScrollBar();
    const int steps = 200;
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Positions spread evenly from 0 to just below the maximum: step i goes to maximum * i /
        // 200, so with a maximum of 99,980 step 100 lands on 49,990. The qint64 product keeps
        // maximum * i from overflowing int.
        bar->setValue(static_cast<int>(static_cast<qint64>(bar->maximum()) * i / steps));
        // repaint() paints at once rather than scheduling an update, so the timer covers the paint
        // itself.
        view->viewport()->repaint();
        // The callback runs inside the timed span, so whatever it repaints counts toward the step;
        // for the grid this is its footer strip.
        afterRepaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    // nth_element puts the median at index 100 without a full sort, and leaves the other times in
    // no set order.
    std::nth_element(times.begin(), times.begin() + steps / 2, times.end());
    return times[steps / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A first argument sets the row count; a non-number gives toInt's 0.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    // An empty database file is created in the temporary folder first, so OpenQXDatabase finds it
    // already in place.
    QFile file(QDir(dir.path()).filePath(QXDatabaseFileName));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.close();
    OpenQXDatabase(dir.path());

    ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_BENCH (ID TEXT PRIMARY KEY, NAME TEXT, AMOUNT REAL, QTY INTEGER)"));
    {
        // All inserts share one transaction, committed once after the loop.
        TQXTransaction t;
        QSqlQuery q(QXDatabase());
        q.prepare(QStringLiteral("INSERT INTO QX_BENCH VALUES (?,?,?,?)"));
        for (int i = 0; i < rows; ++i) {
            // IDs are zero-padded to 12 digits to fit the 12-character ID field, so row 42 becomes
            // 000000000042 and text order equals numeric order.
            q.addBindValue(QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("收费项目%1").arg(i));
            // Amounts cycle every 1000 rows from 0.10 to 10.09; row 1234 gives 234 * 0.01 + 0.1 =
            // 2.44.
            q.addBindValue((i % 1000) * 0.01 + 0.1);
            q.addBindValue(i % 97);
            q.exec();
        }
        t.commit();
    }

    QWidget form;
    form.resize(800, 600);
    // The query, the data source and the grid are children of form, so they are deleted with it.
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
    // AMOUNT (column 2) is numeric, summed in the footer and drawn as a money cell 11 digit cells
    // wide. QTY is summed too, and the ID footer counts.
    columns[2].DataKind = QStringLiteral("N");
    columns[2].FooterKind = QStringLiteral("@Sum");
    columns[2].MoneyColumn = true;
    columns[2].DigitCells = 11;
    columns[2].DisplayWidth = 21;
    columns[3].DataKind = QStringLiteral("N");
    columns[3].FooterKind = QStringLiteral("@Sum");
    columns[0].FooterKind = QStringLiteral("@Count");
    query->SetFieldsData(columns);
    // The query and the grid get the same column list.
    grid->SetFieldsData(columns);

    QElapsedTimer timer;
    timer.start();
    query->OpenQuery();
    // restart() returns the elapsed milliseconds and starts the clock again, so openMs holds the
    // OpenQuery time alone.
    const qint64 openMs = timer.restart();

    // These definitions repeat the three footer kinds set on the columns. Entry 0 is the AMOUNT
    // sum, whose text is printed beside SQLite's.
    const QList<TQXFooterDef> defs = {{QStringLiteral("AMOUNT"), QStringLiteral("@Sum"), QString(), QString()},
                                      {QStringLiteral("QTY"), QStringLiteral("@Sum"), QString(), QString()},
                                      {QStringLiteral("ID"), QStringLiteral("@Count"), QString(), QString()}};
    // The best of several rounds: the machine is shared, the best round is the one least disturbed.
    const int rounds = 10;
    QString total;
    // 1e300 starts the minimum above any real time, so the first round always replaces it.
    double recountMs = 1e300;
    for (int i = 0; i < rounds; ++i) {
        timer.restart();
        total = QXRecountFooters(query, defs).at(0).Text;
        recountMs = std::min(recountMs, timer.nsecsElapsed() / 1e6);
    }
    // Floor: SQLite's own sums and count over the same columns.
    QString floorTotal;
    double sumFloorMs = 1e300;
    for (int i = 0; i < rounds; ++i) {
        timer.restart();
        // The query is built inside the timed span, so preparing it counts toward the floor.
        QSqlQuery q(QXDatabase());
        q.exec(QStringLiteral("SELECT SUM(AMOUNT), SUM(QTY), COUNT(ID) FROM QX_BENCH"));
        q.next();
        // Only the AMOUNT sum is kept, for the printed comparison with the grid's footer text.
        floorTotal = q.value(0).toString();
        sumFloorMs = std::min(sumFloorMs, timer.nsecsElapsed() / 1e6);
    }

    form.show();
    // processEvents lets the shown form lay out and paint once before any step is timed.
    QApplication::processEvents();
    const double scrollMs = scrollStepMs(grid, [grid] { grid->FooterStrip()->repaint(); });

    QWidget plainForm;
    plainForm.resize(800, 600);
    PlainModel plainModel;
    plainModel.values = BenchReadWithCApi("SELECT ID,NAME,AMOUNT,QTY FROM QX_BENCH");
    auto *plain = new QTableView(&plainForm);
    plain->setGeometry(0, 0, 800, 600);
    // Fixed row heights equal to the grid's, and column widths copied from it, give both views the
    // same rows and columns on a screen.
    plain->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    plain->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    plain->setModel(&plainModel);
    for (int c = 0; c < 4; ++c)
        plain->setColumnWidth(c, grid->columnWidth(c));
    plainForm.show();
    QApplication::processEvents();
    const double plainScrollMs = scrollStepMs(plain, [] {});

    std::printf("rows %d: open with grid %lld ms, recounts during scrolling %d, sum %s (SQLite %s)\n", rows,
                static_cast<long long>(openMs), grid->FooterRecounts(), qPrintable(total), qPrintable(floorTotal));
    std::printf("footer recount (2 sums, 1 count) %8.2f ms   SQLite SUM %8.2f ms  ratio %.2f\n", recountMs,
                sumFloorMs, recountMs / sumFloorMs);
    std::printf("scroll step with repaint         %8.2f ms   plain view %8.2f ms  ratio %.2f\n", scrollMs,
                plainScrollMs, scrollMs / plainScrollMs);
    CloseQXDatabase();
    return 0;
}
