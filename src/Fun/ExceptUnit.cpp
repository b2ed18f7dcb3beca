// Exception translation.
#include "ExceptUnit.h"

#include "QXFun.h"
#include "QXGuardUnit.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace {

// SQLite result codes (sqlite3.h).
constexpr int SqliteBusy = 5;
// Each of these is a primary code, or an extended code whose low byte is the primary code.
constexpr int SqliteLocked = 6;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteTooBig = 18;
constexpr int SqliteNotADb = 26;
constexpr int SqliteConstraintForeignKey = 787;
constexpr int SqliteConstraintPrimaryKey = 1555;
constexpr int SqliteConstraintUnique = 2067;

const QString DateSeparator = QStringLiteral("-");

} // namespace

// The three exact extended codes are checked first. All of them have the primary code 19
// (constraint), which the second switch does not name, so any other constraint code gives None.
TEngineErrorKind EngineErrorKindOf(int sqliteCode)
{
    switch (sqliteCode) {
    case SqliteConstraintForeignKey:
        return TEngineErrorKind::Referenced;
    case SqliteConstraintPrimaryKey:
    case SqliteConstraintUnique:
        return TEngineErrorKind::KeyViolation;
    default:
        break;
    }
    // The other kinds cover every extended code of their primary code.
    switch (sqliteCode & 0xff) {
    case SqliteCantOpen:
    case SqliteNotADb:
        return TEngineErrorKind::OpenError;
    case SqliteBusy:
        return TEngineErrorKind::RecordChanged;
    case SqliteTooBig:
        return TEngineErrorKind::ValueTooBig;
    case SqliteLocked:
        return TEngineErrorKind::TableOpen;
    default:
        return TEngineErrorKind::None;
    }
}

QString EngineErrorText(TEngineErrorKind kind)
{
    switch (kind) {
    case TEngineErrorKind::Referenced:
        return QStringLiteral("其它的数据库表中存在对该纪录的引用,纪录不能删除");
    case TEngineErrorKind::OpenError:
        return QStringLiteral("数据库打开过程发生错误");
    case TEngineErrorKind::KeyViolation:
        return QStringLiteral("数据库主键重复");
    case TEngineErrorKind::RecordChanged:
        return QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
    case TEngineErrorKind::ValueTooBig:
        return QStringLiteral("数据太大,不能保存数据");
    case TEngineErrorKind::TableOpen:
        return QStringLiteral("有未关闭的数据表");
    case TEngineErrorKind::None:
        break;
    }
    return QString();
}

QString ExceptionClassName(const std::exception &e)
{
    const char *mangled = typeid(e).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so unique_ptr frees it with std::free. On a
    // nonzero status or a null result, the mangled name is shown instead.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

void HandleAppException(const std::exception &e)
{
    if (dynamic_cast<const EQXAbort *>(&e))
        return;
    if (const auto *db = dynamic_cast<const EQXDatabaseError *>(&e)) {
        // A native code of 0 means the error came from no engine call.
        if (db->nativeCode() != 0) {
            const int code = db->nativeCode();
            const QString text = EngineErrorText(EngineErrorKindOf(code));
            if (!text.isEmpty()) {
                WarningBox(text);
                return;
            }
            // The user gets a plain warning first, then the technical box. For example, code 1299
            // prints "(1299,19,5)".
            WarningBox(QStringLiteral("数据库操作错误"));
            const QString detail = QStringLiteral("ErrorCode: (%1,%2,%3)").arg(code).arg(code & 0xff).arg(code >> 8);
            ErrorBox(ExceptionClassName(e) + QLatin1Char(':') + detail + QLatin1Char('\t') + db->message()
                     + QLatin1Char('\r'));
            return;
        }
        ErrorBox(ExceptionClassName(e) + QLatin1Char(':') + db->message());
        return;
    }
    if (const auto *conv = dynamic_cast<const EQXConvertError *>(&e)) {
        const QString message = conv->message();
        // The message is matched against fixed English fragments; any other conversion text is
        // shown unchanged.
        if (message.contains(QLatin1String("is not a valid date")))
            WarningBox(QStringLiteral("请按格式YYYY%1MM%1DD 输入日期").arg(DateSeparator));
        else if (message.contains(QLatin1String("Format '%d' invalid or incompatible with argument")))
            WarningBox(QStringLiteral("指定的格式与参数类型不匹配!"));
        else
            WarningBox(message);
        return;
    }
    const auto *qx = dynamic_cast<const EQXException *>(&e);
    // Errors that are not QX exceptions take their text from what(), read in the local 8-bit
    // encoding.
    const QString message = qx ? qx->message() : QString::fromLocal8Bit(e.what());
    ErrorBox(ExceptionClassName(e) + QLatin1Char(':') + message);
}

void InstallAppExceptionHandler()
{
    SetExceptionTranslator(HandleAppException);
}
