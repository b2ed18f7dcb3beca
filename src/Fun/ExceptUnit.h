// The exception translation: every error that escapes a handler becomes a message box, database engine
// errors that users cause in ordinary work in Chinese.
#pragma once

#include <QString>

#include <exception>

/// The engine error kinds the translation names, each the SQLite result codes that stand for it.
enum class TEngineErrorKind {
    None,
    Referenced,    ///< foreign key: "其它的数据库表中存在对该纪录的引用,纪录不能删除"
    OpenError,     ///< the database file cannot be opened or is not a database: "数据库打开过程发生错误"
    KeyViolation,  ///< primary key or unique index: "数据库主键重复"
    RecordChanged, ///< another connection holds the database: "数据已被其它用户修改,..."
    ValueTooBig,   ///< text or blob over the engine's limit: "数据太大,不能保存数据"
    TableOpen,     ///< a table still read by an open statement: "有未关闭的数据表"
};

/// The kind of an SQLite (extended) result code; None when the translation does not name it.
TEngineErrorKind EngineErrorKindOf(int sqliteCode);
/// The Chinese text of a kind; empty for None.
QString EngineErrorText(TEngineErrorKind kind);
/// The class name shown in the technical boxes ("EQXDatabaseError", "std::out_of_range").
QString ExceptionClassName(const std::exception &e);

/// Shows an error that escaped a handler:
///  - EQXDatabaseError with an engine code: a named kind shows its text with WarningBox; any other code
///    shows "数据库操作错误", then ErrorBox "EQXDatabaseError:ErrorCode: (code,primary,extended)" + TAB +
///    the engine's message + CR (code: the extended result code; primary: its low byte; extended: the
///    rest, code >> 8);
///  - EQXDatabaseError without a code (dataset errors): ErrorBox class name + ":" + message;
///  - EQXConvertError: the date-format text for a bad date, else its message, with WarningBox;
///  - std::out_of_range / std::range_error and every other error: ErrorBox class name + ":" + message;
///  - EQXAbort: nothing.
void HandleAppException(const std::exception &e);
/// Makes HandleAppException the translation of the slot guard (QXGuard).
void InstallAppExceptionHandler();
