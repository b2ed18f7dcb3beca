// What the users window reads and writes besides its user rows: the program groups and programs whose rights
// it offers, the five rights boxes, and the clean-up of grid layouts of users that are gone.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

/// One program group of SYS_COMPOSE_TABLE.
struct TComposeRow
{
    int ComposeId = 0;
    QString ComposeName;
};

/// One program of SYS_PROGRAM_TABLE: which of the five boxes apply ('是' in its column).
struct TProgramRow
{
    int ComposeId = 0;
    int ProgramId = 0;
    QString ProgramName;
    std::array<bool, 5> Applies{};
};

/// The boxes 编辑, 浏览, 打印, 审核, 管理 in this order: their right index (TProgramRights) and column.
constexpr std::array<int, 5> RightBoxIndexes{0, 3, 4, 5, 6};
/// The position of the browse box among the five.
constexpr int BrowseBox = 1;
/// The program column that says whether a box applies.
extern const std::array<QString, 5> RightBoxColumns;

/// The program groups in id order. Throws EQXDatabaseError.
QList<TComposeRow> LoadComposeRows();
/// The programs of a group in id order. Throws EQXDatabaseError.
QList<TProgramRow> LoadProgramRows(int composeId);

/// The grid-layout tables whose rows belong to users, in the order they are cleaned.
const QStringList &UserLayoutTables();
/// Deletes the layout rows of users that no longer exist; a table that fails is passed over.
/// Returns the number of rows deleted.
int PurgeOrphanLayoutRows();

/// The ticks after a click on box `clicked` (0..4) left it at `ticked`: another right than browse ticks
/// browse too; browse cannot be cleared while another box is ticked. Boxes that do not apply stay clear.
std::array<bool, 5> RightBoxesAfterClick(std::array<bool, 5> boxes, const std::array<bool, 5> &applies, int clicked,
                                         bool ticked);
