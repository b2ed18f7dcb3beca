// Program rows, rights boxes and the layout clean-up of the users window.
#include "UserRightsUnit.h"

#include "QXFun.h"

// The order must match the five boxes and RightBoxIndexes. LoadProgramRows reads its columns 3 to
// 7 in this same order, so Applies[i] always describes box i.
const std::array<QString, 5> RightBoxColumns{QStringLiteral("ADD_RIGHT"), QStringLiteral("BROWSE_RIGHT"),
                                             QStringLiteral("PRINT_RIGHT"), QStringLiteral("VERIFY_RIGHT"),
                                             QStringLiteral("CURRENCY_RIGHT")};

QList<TComposeRow> LoadComposeRows()
{
    // Groups come back in COMPOSE_ID order. Column 0 is read as the id and column 1 as the name;
    // OpenSql may throw on a failed query.
    QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID"));
    QList<TComposeRow> rows;
    while (q.next())
        rows.append(TComposeRow{q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

QList<TProgramRow> LoadProgramRows(int composeId)
{
    QSqlQuery q = OpenSql(QXDatabaseName,
                          QStringLiteral("SELECT COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
                                         "VERIFY_RIGHT, CURRENCY_RIGHT FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? "
                                         "ORDER BY PROGRAM_ID"),
                          {composeId});
    QList<TProgramRow> rows;
    while (q.next()) {
        TProgramRow row;
        row.ComposeId = q.value(0).toInt();
        row.ProgramId = q.value(1).toInt();
        row.ProgramName = q.value(2).toString();
        // A box applies only when its column holds exactly 是. Any other value leaves Applies false
        // for that box.
        for (int i = 0; i < 5; ++i)
            row.Applies[static_cast<size_t>(i)] = q.value(3 + i).toString() == QStringLiteral("是");
        rows.append(row);
    }
    return rows;
}

const QStringList &UserLayoutTables()
{
    static const QStringList tables{
        QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE"),          QStringLiteral("SYS_MONEY_ITEM_NAME_TABLE"),
        QStringLiteral("SYS_QUERY_MONEY_ITEM_TABLE"),         QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"),  QStringLiteral("SYS_SELECT_MONEY_ITEM_FILE_TABLE"),
        QStringLiteral("SYS_SELECT_MONEY_ITEM_NAME_TABLE"),   QStringLiteral("SYS_SELECT_MONEY_ITEM_PICTURE_TABLE"),
        QStringLiteral("SYS_SELL_MONEY_ITEM_DETAIL_TABLE"),   QStringLiteral("SYS_SELL_PAY_MONEY_TABLE"),
        QStringLiteral("SYS_SELL_SUM_PAY_MONEY_TABLE"),       QStringLiteral("SYS_SHOW_SELL_MONEY_ITEM_TABLE")};
    return tables;
}

int PurgeOrphanLayoutRows()
{
    int deleted = 0;
    for (const QString &table : UserLayoutTables()) {
        // The names come from the fixed list above.
        try {
            // Each table is deleted from on its own. The total adds what ExecSqlChecked returns
            // for each table.
            deleted += ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM ") + table
                                                          + QStringLiteral(" WHERE NOT (USE_ID IN (SELECT USE_ID FROM SYS_USER_TABLE))"));
        } catch (const std::exception &) {
        }
    }
    return deleted;
}

std::array<bool, 5> RightBoxesAfterClick(std::array<bool, 5> boxes, const std::array<bool, 5> &applies, int clicked,
                                         bool ticked)
{
    // An index outside 0..4, or a box that does not apply to the program, returns the ticks
    // unchanged.
    if (clicked < 0 || clicked > 4 || !applies[static_cast<size_t>(clicked)])
        return boxes;
    boxes[static_cast<size_t>(clicked)] = ticked;
    // For example, with all boxes clear and all applying, a tick on box 2 sets boxes[2], finds
    // another right, and ticks browse too, giving {F,T,T,F,F}. Clearing browse while box 2 stays
    // ticked sets it back to true.
    bool other = false;
    for (int i = 0; i < 5; ++i)
        if (i != BrowseBox && boxes[static_cast<size_t>(i)])
            other = true;
    // When browse does not apply to the program, other rights stay ticked without it.
    if (other && applies[BrowseBox])
        boxes[BrowseBox] = true;
    return boxes;
}
