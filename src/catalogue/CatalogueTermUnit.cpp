// The category and item terms.
#include "CatalogueTermUnit.h"

#include "QXFileUnit.h"
#include "QXFormMessageUnit.h"
#include "QXFun.h"

namespace {

// A term plus this suffix is its program name: the term "X" gives "X资料录入编辑".
const QString Suffix = QStringLiteral("资料录入编辑");
// Both terms are programs of COMPOSE_ID 2, with PROGRAM_ID 1 for the category term and 2 for the
// item term.
const QString Group = QStringLiteral("2");

QString programId(TTermMode mode)
{
    return mode == TTermMode::MoneyType ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace

QString CatalogueTerm(TTermMode mode)
{
    return mode == TTermMode::MoneyType ? MoneyTypeTitle : MoneyItemTitle;
}

TTermRename RenameCatalogueTerm(TTermMode mode, const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return TTermRename::Empty;
    // The term's own program row is left out of the count, so retyping the current wording is not
    // a duplicate.
    const double others = GetSqlNumber(
        QXDatabaseName,
        QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ? AND NOT (COMPOSE_ID = 2 AND PROGRAM_ID = ?)"),
        {text + Suffix, programId(mode).toInt()});
    if (others > 0)
        return TTermRename::Duplicate;
    // The process-wide terms change only after the program row is updated. On failure they keep
    // their old wording.
    if (!UpdateProgramName(text, Group, programId(mode), Suffix))
        return TTermRename::Failed;
    if (mode == TTermMode::MoneyType) {
        MoneyTypeTitle = text;
        MoneyTypeWindowCaption = text + Suffix;
    } else {
        MoneyItemTitle = text;
        MoneyItemWindowCaption = text + Suffix;
    }
    // The notice goes out after both the term and its caption hold the new wording.
    NotifyTermsChanged();
    return TTermRename::Renamed;
}

QString TermRenameText(TTermRename result)
{
    switch (result) {
    case TTermRename::Empty:
        return QStringLiteral("必须输入标题");
    case TTermRename::Duplicate:
        return QStringLiteral("标题与其它程序的名称重复");
    case TTermRename::Failed:
        return QStringLiteral("标题保存过程发生错误");
    case TTermRename::Renamed:
        break;
    }
    // Renamed, or a value none of the cases name, gives an empty text.
    return QString();
}
