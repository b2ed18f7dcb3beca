// Benchmark: open a 100,000-row table through TQXQuery, walk it as text, and read and paint grid screens of the
// model; each figure is printed beside its floor measured in the same run. The floors use Qt and SQLite alone: the
// values the SQLite C API read, converted by QVariant and QLocale, and a plain QTableView over a plain model.
#include "BenchCApiRows.h"
#include "QXDatabaseUnit.h"
#include "QXConfigUnit.h"
#include "QXFun.h"
#include "QXQueryModelUnit.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString SelectAll = QStringLiteral("SELECT ID,NAME,BILL_DATE,AMOUNT,QTY,STATUS,NOTE FROM QX_BENCH");

/// Floor of the open: the C API's read of the same rows into the values a dataset keeps.
std::vector<QVariant> readWithCApi()
{
    return BenchReadWithCApi(SelectAll.toUtf8(), 700000);
}

/// The QSqlQuery floor of the open: the same rows read forward-only into values.
std::vector<QVariant> readWithQSqlQuery()
{
    QSqlQuery q(QXDatabase());
    q.setForwardOnly(true);
    q.exec(SelectAll);
    std::vector<QVariant> values;
    while (q.next()) {
        for (int c = 0; c < 7; ++c)
            values.push_back(q.value(c));
    }
    return values;
}

constexpr int Columns = 7;
constexpr int AmountColumn = 3;

/// The floor's model: the values the C API read, shown by QVariant's own conversion and the amount by QLocale
/// ("#,##0.00" in the dataset's field).
class TPlainModel : public QAbstractTableModel
{
public:
    explicit TPlainModel(const std::vector<QVariant> &values) : m_values(values) { m_locale.setNumberOptions({}); }
    int rowCount(const QModelIndex &) const override { return static_cast<int>(m_values.size() / Columns); }
    int columnCount(const QModelIndex &) const override { return Columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        const QVariant &v = m_values[static_cast<size_t>(index.row()) * Columns + static_cast<size_t>(index.column())];
        if (index.column() == AmountColumn && !v.isNull())
            return m_locale.toString(v.toDouble(), 'f', 2);
        return v.toString();
    }

private:
    const std::vector<QVariant> &m_values;
    QLocale m_locale{QLocale::English, QLocale::UnitedStates};
};

/// One screen of a view at each of 100 scroll positions, repainted; the median in us.
double paintedScreenUs(QTableView *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    const int steps = 100;
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        bar->setValue(static_cast<int>(static_cast<qint64>(bar->maximum()) * i / steps));
        QElapsedTimer timer;
        timer.start();
        view->viewport()->repaint();
        times.push_back(timer.nsecsElapsed() / 1e3);
    }
    std::nth_element(times.begin(), times.begin() + steps / 2, times.end());
    return times[steps / 2];
}

/// The best of a few runs, in ms: the machine is shared, the best run is the one least disturbed.
double bestMs(int runs, const std::function<void()> &body)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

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
            q.addBindValue(i * 0.25 + (i % 7) * 0.01);
            q.addBindValue(i % 97);
            q.addBindValue(i % 3 ? QStringLiteral("未结账") : QStringLiteral("已结账"));
            q.addBindValue(QVariant(QMetaType::fromType<QString>()));
            q.exec();
        }
        t.commit();
    }
    const double fillMs = timer.nsecsElapsed() / 1e6;
    const int runs = 5;

    size_t qValues = 0;
    std::vector<QVariant> plainValues;
    const double cApiMs = bestMs(runs, [&] { plainValues = readWithCApi(); });
    const size_t cValues = plainValues.size();
    const double qSqlMs = bestMs(runs, [&] { qValues = readWithQSqlQuery().size(); });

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
    const double openMs = bestMs(runs, [&] {
        query.Close();
        query.OpenQuery();
    });

    qint64 chars = 0;
    const double walkMs = bestMs(runs, [&] {
        query.First();
        while (!query.Eof()) {
            for (int f = 0; f < query.FieldCount(); ++f)
                chars += query.Fields(f)->AsString().size();
            query.Next();
        }
    });
    // Floor of the walk: the values the C API read, row by row through QVariant's own conversion.
    qint64 plainChars = 0;
    const double walkFloorMs = bestMs(runs, [&] {
        for (size_t row = 0; row < plainValues.size() / Columns; ++row) {
            for (size_t c = 0; c < Columns; ++c)
                plainChars += plainValues[row * Columns + c].toString().size();
        }
    });

    // One screen of the grid (40 rows x 7 columns) as a view asks for it, repeated for a stable figure.
    const int screens = 200;
    TPlainModel plainModel(plainValues);
    const auto screen = [&](const QAbstractItemModel &m, qint64 &sum) {
        for (int s = 0; s < screens; ++s) {
            const int first = (s * 97) % (rows - 40);
            for (int row = first; row < first + 40; ++row) {
                for (int c = 0; c < m.columnCount(); ++c)
                    sum += m.data(m.index(row, c), Qt::DisplayRole).toString().size();
            }
        }
    };
    const double screenUs = bestMs(runs, [&] { screen(model, chars); }) * 1000 / screens;
    const double screenFloorUs = bestMs(runs, [&] { screen(plainModel, plainChars); }) * 1000 / screens;

    // The same screens painted: a QTableView over our model beside one over the plain model.
    const auto makeView = [](QAbstractItemModel *m) {
        auto *view = new QTableView;
        view->resize(800, 600);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->setModel(m);
        view->show();
        return view;
    };
    std::unique_ptr<QTableView> ourView(makeView(&model));
    std::unique_ptr<QTableView> plainView(makeView(&plainModel));
    QApplication::processEvents();
    double paintedUs = 1e300;
    double paintedFloorUs = 1e300;
    for (int i = 0; i < runs; ++i) {
        paintedUs = std::min(paintedUs, paintedScreenUs(ourView.get()));
        paintedFloorUs = std::min(paintedFloorUs, paintedScreenUs(plainView.get()));
    }

    std::printf("rows %d (fill %.0f ms; %zu/%zu values read by the floors)\n", rows, fillMs, cValues, qValues);
    std::printf("open          %8.1f ms   C API read %8.1f ms  ratio %.2f  (QSqlQuery read %.1f ms, ratio %.2f)\n",
                openMs, cApiMs, openMs / cApiMs, qSqlMs, openMs / qSqlMs);
    std::printf("walk as text  %8.1f ms   C API values %6.1f ms  ratio %.2f\n", walkMs, walkFloorMs, walkMs / walkFloorMs);
    std::printf("grid screen   %8.1f us   plain model %7.1f us  ratio %.2f  (%lld chars)\n", screenUs, screenFloorUs,
                screenUs / screenFloorUs, static_cast<long long>(chars + plainChars));
    std::printf("screen painted %7.1f us   plain view %8.1f us  ratio %.2f\n", paintedUs, paintedFloorUs,
                paintedUs / paintedFloorUs);
    query.Close();
    CloseQXDatabase();
    return 0;
}
