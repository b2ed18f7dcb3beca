// Benchmark: the open-bill list opened on 100,000 open bills (or the count given) until its first screen is painted,
// beside its floor: the same rows read through the SQLite C API into memory and shown in a plain table view over a
// plain model. Runs alternate; prints the median of each, their ratio and the model resets of one opening.
#include "PayMoneyFormUnit.h"
#include "QXChildUnit.h"
#include "QXDatabaseUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFindFormUnit.h"
#include "QXFun.h"
#include "QXInstallUnit.h"
#include "QXNDBGridUnit.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The plain floor reads the list's rows with this statement and this order.
const QString ListSql = QStringLiteral("SELECT * FROM QX_SELL_MASTER_TABLE    ORDER BY BILL_ID,BILL_DATE");

/// Answers the find at opening with 全部数据 and closes every other dialog.
class TBenchDialogs : public TQXDialogService
{
public:
    QMessageBox::StandardButton messageBox(const TQXBoxRequest &) override { return QMessageBox::Ok; }
    // A find dialog is shown and its AllDataButton clicked, and the result that click leaves is
    // returned; every other dialog is rejected without being shown.
    int execDialog(QDialog *dialog) override
    {
        if (auto *find = qobject_cast<TQXCustomFindForm *>(dialog)) {
            find->show();
            find->AllDataButton->click();
            return dialog->result();
        }
        return QDialog::Rejected;
    }
};

// Holds every row in memory and answers only the display role; headerData uses value(), so a
// section past the names gives an empty string.
class TPlainModel : public QAbstractTableModel
{
public:
    std::vector<QVariantList> rows;
    int columns = 0;
    QStringList names;
    int rowCount(const QModelIndex &) const override { return static_cast<int>(rows.size()); }
    int columnCount(const QModelIndex &) const override { return columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return rows[static_cast<size_t>(index.row())].at(index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(names.value(section)) : QVariant();
    }
};

// Resets of the latest openList; after the loop it is those of the last timed opening.
int lastResets = 0;

qint64 openList()
{
    QElapsedTimer t;
    // The timer starts before the form is made, so its creation, its query, the answered find and
    // the first paint all count.
    t.start();
    TPayMoneyForm *list = QXCreateForm<TPayMoneyForm>(nullptr);
    int resets = 0;
    // Only resets after this connection are counted; any during the form's construction happen
    // before it.
    QObject::connect(list->DBGrid1->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    list->show();
    // processEvents runs the events show posted, and repaint paints the viewport at once, so the
    // first screen is drawn before the time is read.
    QApplication::processEvents();
    list->DBGrid1->viewport()->repaint();
    const qint64 ns = t.nsecsElapsed();
    lastResets = resets;
    // An empty list is reported, but its time is still returned and counted.
    if (list->Query->RecordCount() == 0)
        std::fprintf(stderr, "the list is empty\n");
    list->QXChild->NotTopShow = true;
    // Each opening deletes its form, so the next starts fresh.
    delete list;
    return ns;
}

qint64 openPlain()
{
    QElapsedTimer t;
    t.start();
    TPlainModel model;
    // The Qt SQLite driver's handle is a QVariant holding a sqlite3 pointer; constData points at
    // that pointer.
    sqlite3 *db = *static_cast<sqlite3 *const *>(QXDatabase().driver()->handle().constData());
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = ListSql.toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr);
    // Column count and names are known after prepare, before the first step.
    model.columns = sqlite3_column_count(stmt);
    for (int c = 0; c < model.columns; ++c)
        model.names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(model.columns);
        for (int c = 0; c < model.columns; ++c) {
            // Cells go by their stored type: integer to qlonglong, float to double, NULL to an
            // empty QVariant, and anything else to text decoded from UTF-8 with its byte length.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row << QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row << QVariant();
                break;
            default:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                  sqlite3_column_bytes(stmt, c)));
                break;
            }
        }
        model.rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    QTableView view;
    // One screen's size, so only the rows that fit are painted.
    view.resize(744, 380);
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    view.viewport()->repaint();
    // The time is read before the view and model are destroyed, so their teardown is not counted.
    return t.nsecsElapsed();
}

// Takes the upper middle without averaging: 5 runs give v[2], 4 runs give v[2] as well.
qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int bills = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    // Settings and data home point into the temporary folder, so no settings of the user are read
    // or written.
    qputenv("QXCHARGE_CONFIG_DIR", QDir(dir.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("QXCHARGE_DATA_HOME", QDir(dir.path()).filePath(QStringLiteral("install")).toLocal8Bit());
    const QString data = QDir(dir.path()).filePath(QStringLiteral("install/data"));
    QString error;
    if (!InstallDataDirectory(data, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The globals below set the mode, the user, the group and program names and the work date the
    // form runs under, and the row inserted below gives user U1 add and browse rights.
    DatabaseDir = data;
    OpenQXDatabase(data);
    TBenchDialogs dialogs;
    SetQXDialogService(&dialogs);
    ChargeMode = true;
    ChargeGroupName = QStringLiteral("收费管理");
    BillEntryProgramName = QStringLiteral("收费单据录入编辑");
    CurrentUserID = QStringLiteral("U1");
    CurrentUserName = QStringLiteral("张三");
    WorkDate = QStringLiteral("2024-03-05");
    ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                           "BROWSE_RIGHT) VALUES ('U1', 1, 1, '是', '是')"));
    {
        TQXTransaction t;
        QSqlQuery q(QXDatabase());
        q.prepare(QStringLiteral("INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, BILL_DATE, "
                                 "BILL_SELL_MONEY, BILL_SELL_KICKBACK_MONEY, BILL_SELL_SHOULD_MONEY, BILL_SELL_PAY_MONEY, "
                                 "BILL_EMPLOYEE_NAME, CREATE_NAME, CREATE_DATE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < bills; ++i) {
            // Every tenth bill is a refund with negative money; money is (i % 1000) * 0.5 + 1, so
            // i = 10 gives -6.0 and i = 11 gives 6.5.
            const bool refund = i % 10 == 0;
            const double money = (i % 1000) * 0.5 + 1;
            q.addBindValue(QStringLiteral("B%1").arg(i, 12, 10, QLatin1Char('0')));
            // Bill ids are 2024 plus eight digits, e.g. i = 7 gives 202400000007; every bill is
            // left 未结账.
            q.addBindValue(QStringLiteral("2024%1").arg(i, 8, 10, QLatin1Char('0')));
            q.addBindValue(refund ? QStringLiteral("退款单") : QStringLiteral("收款单"));
            q.addBindValue(QStringLiteral("未结账"));
            q.addBindValue(QStringLiteral("2024-03-05"));
            q.addBindValue(refund ? -money : money);
            q.addBindValue(0.0);
            q.addBindValue(refund ? -money : money);
            q.addBindValue(0.0);
            q.addBindValue(QStringLiteral("李四"));
            q.addBindValue(QStringLiteral("张三"));
            q.addBindValue(QStringLiteral("2024-03-05"));
            q.exec();
        }
        t.commit();
    }
    std::vector<qint64> list, plain;
    // Fewer runs for large lists: 15 up to 10000 bills, 5 above.
    const int runs = bills <= 10000 ? 15 : 5;
    openList(); // the first opening pays for loading fonts and styles once
    for (int run = 0; run < runs; ++run) {
        // Plain and list alternate each run, so a change in the machine's load falls on both
        // alike.
        plain.push_back(openPlain());
        list.push_back(openList());
    }
    // The median nanoseconds become milliseconds for printing.
    const double l = median(list) / 1e6;
    const double p = median(plain) / 1e6;
    std::printf("open-bill list, %d bills, first screen: %.1f ms (%d model resets)\n", bills, l, lastResets);
    std::printf("C API read + plain view of the same rows: %.1f ms\n", p);
    std::printf("ratio: %.2f\n", l / p);
    SetQXDialogService(nullptr);
    CloseQXDatabase();
    return 0;
}
