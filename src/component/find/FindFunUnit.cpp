// The find conditions.
#include "FindFunUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXFunText.h"
#include "QXSqlUnit.h"

#include <QDialog>
#include <QRegularExpression>

namespace {

// The refusal messages: each one goes into TFindResult.Message, together with the focus that the
// window moves to next.
const QString MsgNoValue = QStringLiteral("必须有一个查找的值");
const QString MsgNoRelation = QStringLiteral("必须有一个查找关系");
const QString MsgNoField = QStringLiteral("必须有一个查找字段");
const QString MsgNoYear = QStringLiteral("必须有一个查找的年份");
const QString MsgBadYear = QStringLiteral("错误的年份,正确的年份如2000年是:“2000”");
const QString MsgNoMonth = QStringLiteral("必须有一个查找的月份");
const QString MsgBadMonth = QStringLiteral("错误的月份,正确的月份如8月是:“08”");
const QString MsgNoDate = QStringLiteral("必须有一个查找的日期");
const QString MsgBadDate = QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");
const QString MsgNoPick = QStringLiteral("必须从弹出的窗口里选择一个值");
const QString MsgPickChanged = QStringLiteral("选择出来的值不能改变");
// A number column compared with typed text: the text must be a number before it goes into the statement.
const QString MsgNotNumber = QStringLiteral("查找的值必须是一个数字");

// Prefixes a column with its table alias when there is one. For example, alias "a" and name "CODE"
// give "a.CODE", while an empty alias leaves "CODE".
QString qualified(const QString &alias, const QString &name)
{
    return alias.isEmpty() ? name : alias + QLatin1Char('.') + name;
}

// Ignores case and surrounding blanks, so "Like" and " LIKE " both select the contains pattern.
bool isLike(const QString &relation)
{
    return relation.trimmed().compare(QLatin1String("like"), Qt::CaseInsensitive) == 0;
}

/// The number in a text, for use bare in a statement: digits with an optional sign and decimal point.
bool numberText(const QString &text, QString *number)
{
    // The pattern is compiled once. For example, " -12.5 " trims to "-12.5" and passes, and ".5"
    // and "3." also pass. "1e3", "12,5" and "" fail, so only plain digits, a sign and one point
    // ever reach the statement unquoted.
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    *number = t;
    return true;
}

/// A pop-up ID of kinds BS, LBS and BF is a condition the pop-up built: terms "column = 'text'" (quoted by the
/// quoting helper) or the empty-text test, joined by AND; BF may hold "*" for the value's own comparison.
/// Anything else (a bare picked value, a stray quote, a closing bracket) would change the statement.
bool popupCondition(const QString &id, bool allowStar)
{
    // ident allows one alias prefix, as in "E.NAME". quoted allows doubled quotes inside but no
    // single quote or NUL. empty matches only the bracketed IS NULL / = '' test.
    const QString ident = QStringLiteral("[A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?");
    const QString quoted = QStringLiteral("'(?:[^'\\x{0}]|'')*'");
    const QString empty = QStringLiteral("\\(") + ident + QStringLiteral(" IS NULL OR ") + ident + QStringLiteral(" = ''\\)");
    const auto pattern = [&](bool star) {
        const QString term = QStringLiteral("(?:") + ident + QStringLiteral(" = ") + quoted + QLatin1Char('|') + empty
                             + (star ? QStringLiteral("|\\*)") : QStringLiteral(")"));
        return QStringLiteral("^\\s*") + term + QStringLiteral("(?:\\s+AND\\s+") + term + QStringLiteral(")*\\s*$");
    };
    // Both patterns are built on the first call. The starred one also accepts a lone "*" as a
    // term, as in "T.DEPT = 'A' AND *".
    static const QRegularExpression plain(pattern(false));
    static const QRegularExpression starred(pattern(true));
    return (allowStar ? starred : plain).match(id).hasMatch();
}

// Only ASCII 0–9 count, so a sign, a blank or a full-width digit makes the year or month fail.
// Empty text gives false.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

/// Builds the fragments of one request; each step either fails with a message or gives the condition.
class TBuilder
{
public:
    // Holds references into the request, so the builder must not outlive it; BuildFindCondition
    // uses it as a temporary. col qualifies FieldName and alt qualifies SqlColumn. ShownValue
    // starts as the typed value, and only yearMonth replaces it.
    explicit TBuilder(const TFindRequest &r)
        : r(r), f(r.Field), kind(r.Field.FindKind.trimmed()), multi(r.Variant == TFindVariant::Multi),
          col(qualified(r.Field.TableAlias, r.Field.FieldName)),
          alt(qualified(r.Field.TableAlias, r.Field.SqlColumn))
    {
        res.ShownValue = r.Value;
    }

    TFindResult build()
    {
        // The field is checked before the relation, so an unknown kind reports the field even when
        // no relation is chosen.
        if (!FindKindSetup(f, r.Variant).Known)
            return fail(MsgNoField, TFindFocus::FieldList);
        if (r.Relation.trimmed().isEmpty())
            return fail(MsgNoRelation, TFindFocus::RelationList);
        const QString shortClose = QStringLiteral(")");
        // In the multi window, a closing bracket is followed by a blank.
        const QString longClose = multi ? QStringLiteral(") ") : shortClose;

        // These kinds compare the column with the typed value. LS and BLS add a closing bracket
        // that the fragment itself does not open. The ISNULL form is used only in the multi
        // window.
        if (kind == QLatin1String("T") || kind == QLatin1String("LT") || kind == QLatin1String("LS")
            || kind == QLatin1String("B") || kind == QLatin1String("BLS") || kind == QLatin1String("S")) {
            if (!needValue())
                return res;
            const bool closes = kind == QLatin1String("LS") || kind == QLatin1String("BLS");
            return textRules(col, r.Value, multi, closes ? longClose : QString());
        }
        if (kind == QLatin1String("Y"))
            return yearMonth();
        if (kind == QLatin1String("D") || kind == QLatin1String("DLS"))
            return date(kind == QLatin1String("DLS"));
        if (kind == QLatin1String("DS")) {
            if (!needValue())
                return res;
            QString x;
            // With 相似, the lookup key gets a contains pattern inside the subselect, and the value
            // is not checked as a number.
            if (isLike(r.Relation)) {
                return ok(alt + QStringLiteral(" IN (SELECT ") + f.LookupColumn + QStringLiteral(" FROM ")
                          + f.LookupTable + QStringLiteral(" WHERE ")
                          + SqlLikeClause(f.LookupKey, QLatin1Char('%') + SqlLikeEscape(r.Value) + QLatin1Char('%'))
                          + QStringLiteral(") "));
            }
            // For other relations the value goes into the subselect as a literal, so a number
            // column refuses non-numeric text here.
            if (!literal(r.Value, &x))
                return res;
            return ok(alt + QStringLiteral(" IN (SELECT ") + f.LookupColumn + QStringLiteral(" FROM ") + f.LookupTable
                      + QStringLiteral(" WHERE ") + f.LookupKey + QLatin1Char(' ') + relText() + QLatin1Char(' ') + x
                      + QStringLiteral(") "));
        }
        // Unlike the group above, these kinds never use the ISNULL form. Only LDT adds a closing
        // bracket.
        if (kind == QLatin1String("DSF") || kind == QLatin1String("DT") || kind == QLatin1String("LDT")) {
            if (!needValue())
                return res;
            return textRules(col, r.Value, false, kind == QLatin1String("LDT") ? shortClose : QString());
        }
        // These kinds compare alt with the ID that the pop-up returned, not with the text the user
        // sees.
        if (kind == QLatin1String("ES") || kind == QLatin1String("ESB") || kind == QLatin1String("ELS"))
            return picked(kind == QLatin1String("ELS") ? shortClose : QString());
        // For BS, the checked ID is the entire condition. For LBS, it is preceded by the bare
        // FieldName and followed by ")".
        if (kind == QLatin1String("BS") || kind == QLatin1String("LBS")) {
            if (!needValue() || !needId())
                return res;
            if (!popupCondition(r.PopupID, false))
                return fail(MsgNoPick, TFindFocus::Value);
            return ok(kind == QLatin1String("BS") ? r.PopupID : f.FieldName + r.PopupID + shortClose);
        }
        if (kind == QLatin1String("BT")) {
            if (!needValue())
                return res;
            // Always a contains pattern on the trimmed value, whatever relation is chosen.
            return ok(SqlLikeClause(col, QLatin1Char('%') + SqlLikeEscape(r.Value.trimmed()) + QLatin1Char('%')));
        }
        if (kind == QLatin1String("BF"))
            return bf();
        return fail(MsgNoField, TFindFocus::FieldList);
    }

private:
    // fail and ok store into res and return a copy. needValue, needId and literal call fail and
    // return false, so their callers simply return res, which already carries the message and
    // focus.
    TFindResult fail(const QString &message, TFindFocus focus)
    {
        res.Ok = false;
        res.Message = message;
        res.Focus = focus;
        return res;
    }

    TFindResult ok(const QString &condition)
    {
        res.Ok = true;
        res.Condition = condition;
        return res;
    }

    bool needValue()
    {
        // Blank-only input counts as no value.
        if (!r.Value.trimmed().isEmpty())
            return true;
        fail(MsgNoValue, TFindFocus::Value);
        return false;
    }

    bool needId()
    {
        // Without a pick there is no condition to put in the statement.
        if (!r.PopupID.isEmpty())
            return true;
        fail(MsgNoPick, TFindFocus::Value);
        return false;
    }

    /// The relation as it stands in a fragment: the multi window writes it with a trailing blank.
    QString relText(const QString &relation = QString()) const
    {
        // An empty relation argument means the request's own relation; bf passes "=". In the multi
        // window "=" becomes "= ", so compare("COL", "'x'") gives "COL =  'x'" with two blanks,
        // against "COL = 'x'" in the simple window.
        const QString word = (relation.isEmpty() ? r.Relation : relation).trimmed();
        return multi ? word + QLatin1Char(' ') : word;
    }

    QString compare(const QString &a, const QString &x, const QString &relation = QString()) const
    {
        return a + QLatin1Char(' ') + relText(relation) + QLatin1Char(' ') + x;
    }

    /// A value as it goes into the statement: a checked number for a number column, a quoted text otherwise.
    bool literal(const QString &value, QString *out)
    {
        // Only DataKind "N" is checked as a number; every other kind is quoted with SqlQuote.
        if (f.DataKind == QLatin1String("N")) {
            if (numberText(value, out))
                return true;
            fail(MsgNotNumber, TFindFocus::Value);
            return false;
        }
        *out = SqlQuote(value);
        return true;
    }

    /// 相似 gives a contains pattern; otherwise the value compares as text or as a checked number.
    TFindResult textRules(const QString &a, const QString &value, bool isNullForm, const QString &close,
                          const QString &relation = QString())
    {
        // Passing a relation skips the 相似 test. bf uses this to force "=", even when the list
        // shows 相似.
        if (relation.isEmpty() && isLike(r.Relation))
            return ok(SqlLikeClause(a, QLatin1Char('%') + SqlLikeEscape(value) + QLatin1Char('%')) + close);
        QString x;
        if (!literal(value, &x))
            return res;
        const bool number = f.DataKind == QLatin1String("N");
        // SqlIfNullZero wraps the column only for a number field in the multi window on SQL
        // Server. Text columns, other SQL types and the simple window compare the bare column.
        const QString lhs = number && isNullForm && r.SqlType == TSqlType::urSql_Server ? SqlIfNullZero(a) : a;
        return ok(compare(lhs, x, relation) + close);
    }

    TFindResult yearMonth()
    {
        const QString year = r.Year.trimmed();
        const QString month = r.Month.trimmed();
        // The checks run year before month, and presence before format, so the first problem found
        // decides the focus.
        if (year.isEmpty())
            return fail(MsgNoYear, TFindFocus::Year);
        if (year.size() != 4 || !allDigits(year))
            return fail(MsgBadYear, TFindFocus::Year);
        if (month.isEmpty())
            return fail(MsgNoMonth, TFindFocus::Month);
        if (month.size() != 2 || !allDigits(month))
            return fail(MsgBadMonth, TFindFocus::Month);
        // For example, "2000" and "08" show as "2000年08月". A kind-C column compares that quoted
        // text; other columns compare SqlYearMonthNumber(col) with 100*2000+8 = 200008.
        res.ShownValue = year + QStringLiteral("年") + month + QStringLiteral("月");
        if (f.DataKind == QLatin1String("C"))
            return ok(compare(col, SqlQuote(res.ShownValue)));
        const int number = 100 * year.toInt() + month.toInt();
        return ok(compare(SqlYearMonthNumber(col), QString::number(number)));
    }

    TFindResult date(bool closes)
    {
        if (r.Value.trimmed().isEmpty())
            return fail(MsgNoDate, TFindFocus::Value);
        QDate d;
        // The value is not trimmed, so " 2000-08-08" fails on its length of 11 before any parsing.
        if (r.Value.size() != 10 || !TryTextToDate(r.Value, &d))
            return fail(MsgBadDate, TFindFocus::Value);
        const QString text = DateToText(d);
        // For example, 2000-08-08 gives 10000*2000+100*8+8 = 20000808.
        const QString number = QString::number(10000 * d.year() + 100 * d.month() + d.day());
        const bool server = r.SqlType == TSqlType::urSql_Server;
        // DLS appends ")". On SQL Server it compares with the quoted text; elsewhere it wraps
        // SqlColumn with SqlDateNumber and compares with the number.
        if (closes) {
            const QString cond = server ? compare(col + QLatin1Char(' ') + f.SqlColumn, SqlQuote(text))
                                        : compare(col + QLatin1Char(' ') + SqlDateNumber(f.SqlColumn), number);
            return ok(cond + QStringLiteral(")"));
        }
        // Character columns and SQL Server compare with the quoted date text; other columns
        // compare SqlDateNumber(col) with the number.
        if (f.DataKind == QLatin1String("C") || server)
            return ok(compare(col, SqlQuote(text)));
        return ok(compare(SqlDateNumber(col), number));
    }

    TFindResult picked(const QString &close)
    {
        if (!needValue())
            return res;
        if (r.PopupID.isEmpty())
            return fail(MsgNoPick, TFindFocus::Value);
        // The editor's text must still equal what the pop-up put there, so a hand-edited pick is
        // refused even when the ID is present.
        if (r.Value != r.PopupValue)
            return fail(MsgPickChanged, TFindFocus::Value);
        if (isLike(r.Relation))
            return ok(SqlLikeClause(alt, SqlLikeEscape(r.PopupID) + QLatin1Char('%')) + close);
        QString x;
        if (!literal(r.PopupID, &x))
            return res;
        return ok(compare(alt, x) + close);
    }

    TFindResult bf()
    {
        if (!needValue() || !needId())
            return res;
        QString id = r.PopupID;
        QString relation;
        // Everything from the first "@" on is dropped, and the value's comparison uses "=".
        // RelationForcedEqual tells the window to show this.
        const int at = id.indexOf(QLatin1Char('@'));
        if (at >= 0) {
            id = id.left(at);
            relation = QStringLiteral("=");
            res.RelationForcedEqual = true;
        }
        // "*" in the ID marks where the value's own comparison goes; without it the ID is the condition.
        if (id.trimmed().isEmpty() || !popupCondition(id, true))
            return fail(MsgNoPick, TFindFocus::Value);
        // For example, the ID "T.DEPT = 'A' AND *" with value "5" in the simple window, on a text
        // column COL without an alias, gives "T.DEPT = 'A' AND COL = '5'".
        const int star = id.indexOf(QLatin1Char('*'));
        if (star < 0)
            return ok(id);
        const TFindResult text = textRules(col, r.Value, false, QString(), relation);
        // A refused value, such as non-numeric text for a number column, ends the condition with
        // the message from textRules.
        if (!text.Ok)
            return text;
        return ok((id.left(star) + text.Condition + id.mid(star + 1)).trimmed());
    }

    const TFindRequest &r;
    // Refers into r.Field, so it shares the request's lifetime.
    const TFieldsData &f;
    const QString kind;
    const bool multi;
    const QString col;
    const QString alt;
    TFindResult res;
};

} // namespace

TFindConnectNamearray DefaultFindConnections()
{
    // The order here is the order of the relation list.
    return {
        {QStringLiteral("Like"), FindLikeCaption},
        {QStringLiteral("="), FindEqualCaption},
        {QStringLiteral("<>"), QStringLiteral("不等于")},
        {QStringLiteral("<="), QStringLiteral("小于等于")},
        {QStringLiteral(">="), QStringLiteral("大于等于")},
    };
}

// Kinds LT, LDT, ESB, LBS and BT are known only in the multi window; in the simple window they
// return the all-false default. For number fields, T, LS, LT, DT and LDT accept digits only and
// drop 相似.
TFindKindSetup FindKindSetup(const TFieldsData &field, TFindVariant variant)
{
    const QString k = field.FindKind.trimmed();
    const bool multi = variant == TFindVariant::Multi;
    const bool number = field.DataKind == QLatin1String("N");
    TFindKindSetup s;
    // Every pop-up kind uses the Date editor with Popup set. Only the read-only flag and the text
    // colour differ.
    auto popup = [&s](bool readOnly, TFindTextColor color) {
        s.Editor = TFindEditor::Date;
        s.Popup = true;
        s.ReadOnly = readOnly;
        s.TextColor = color;
    };
    s.Known = true;
    if (k == QLatin1String("T") || k == QLatin1String("LS") || (multi && k == QLatin1String("LT"))) {
        s.Editor = TFindEditor::Text;
        s.RemoveLike = number;
        s.NumbersOnly = number;
    } else if (k == QLatin1String("Y")) {
        s.Editor = TFindEditor::YearMonth;
        s.RemoveLike = true;
        s.ListsSqlColumn = true;
    } else if (k == QLatin1String("D") || k == QLatin1String("DLS")) {
        s.Editor = TFindEditor::Date;
        s.RemoveLike = true;
        s.DatePicker = true;
    } else if (k == QLatin1String("B") || k == QLatin1String("BLS")) {
        s.Editor = TFindEditor::Choice;
        s.RemoveLike = true;
        s.ChoicesFromColumn = true;
    } else if (k == QLatin1String("S")) {
        s.Editor = TFindEditor::Choice;
        s.ChoicesFromEvent = true;
    } else if (k == QLatin1String("DS") || k == QLatin1String("DSF")) {
        popup(false, TFindTextColor::Normal);
    } else if (k == QLatin1String("DT") || (multi && k == QLatin1String("LDT"))) {
        popup(false, TFindTextColor::Normal);
        s.RemoveLike = number;
        s.NumbersOnly = number;
    } else if (k == QLatin1String("ES") || k == QLatin1String("ELS")) {
        popup(false, TFindTextColor::Red);
        s.RemoveLike = true;
        s.LabelRed = !multi;
    } else if (multi && k == QLatin1String("ESB")) {
        popup(true, TFindTextColor::Blue);
        s.RemoveLike = true;
    } else if (k == QLatin1String("BS") || (multi && k == QLatin1String("LBS"))) {
        popup(true, TFindTextColor::Blue);
        s.FixedEqual = true;
    } else if (multi && k == QLatin1String("BT")) {
        popup(false, TFindTextColor::Normal);
        s.FixedEqual = true;
    } else if (k == QLatin1String("BF")) {
        popup(true, TFindTextColor::Blue);
        s.SetEqual = true;
    } else {
        // Resets every flag, including Known, so an unknown kind leaves the window unchanged and
        // is not offered.
        s = TFindKindSetup();
    }
    return s;
}

QString FindFieldListText(const TFieldsData &field, TFindVariant variant)
{
    // An empty return keeps the field out of the list, whether the caption or kind is blank or the
    // kind is unknown in this variant.
    if (field.Caption.isEmpty() || field.FindKind.trimmed().isEmpty())
        return QString();
    const TFindKindSetup s = FindKindSetup(field, variant);
    if (!s.Known)
        return QString();
    // Kind Y shows SqlColumn when it is set, and otherwise falls back to the caption.
    if (s.ListsSqlColumn && !field.SqlColumn.isEmpty())
        return field.SqlColumn;
    return field.Caption;
}

QStringList FindColumnChoices(const TFieldsData &field)
{
    // For example, "A;B;;C" gives A, B, C.
    return field.SqlColumn.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

TFindResult BuildFindCondition(const TFindRequest &request)
{
    return TBuilder(request).build();
}

// ---------------------------------------------------------------------------------------------------------------

bool TFindConditionList::Add(const QString &condition, const QString &caption, const QString &relationCaption,
                             bool relationFixed, const QString &value, TFindJoin join, QString *message)
{
    // A relation-fixed line always reads 等于, whatever relationCaption holds.
    const QString rest = relationFixed ? caption + QStringLiteral(" 等于 ") + value
                                       : caption + QLatin1Char(' ') + relationCaption + QLatin1Char(' ') + value;
    // The first condition takes no connective, and any join given with it is ignored. Its line
    // starts with one blank, so the joined text reads evenly.
    if (m_fragments.isEmpty()) {
        m_fragments << condition;
        m_lines << QLatin1Char(' ') + rest;
        return true;
    }
    if (join == TFindJoin::None) {
        if (message)
            *message = QStringLiteral("必须有一个查找逻辑");
        return false;
    }
    const bool andJoin = join == TFindJoin::And;
    // For example, a second condition "b = 2" joined by Or is stored as " or b = 2".
    m_fragments << (andJoin ? QStringLiteral(" and ") : QStringLiteral(" or ")) + condition;
    // The old wording of "or" (或着) is the system's own.
    const QString word = andJoin ? QStringLiteral(" 并且 ") : QStringLiteral(" 或着 ");
    m_lines << word + (relationFixed ? QStringLiteral(" ") : QString()) + rest;
    return true;
}

void TFindConditionList::Remove(int index)
{
    // Indexes out of range are ignored. Fragments and lines stay paired because both lists change
    // together.
    if (index < 0 || index >= m_fragments.size())
        return;
    m_fragments.removeAt(index);
    m_lines.removeAt(index);
    if (m_lines.isEmpty())
        return;
    // When the first line is removed, the next line loses its connective word and keeps a leading
    // blank, as a first line does.
    QString &first = m_lines.first();
    for (const QString &word : {QStringLiteral(" 并且 "), QStringLiteral(" 或着 ")}) {
        if (first.startsWith(word)) {
            first = QLatin1Char(' ') + first.mid(word.size());
            break;
        }
    }
    DropLeadingConnective();
}

void TFindConditionList::Clear()
{
    m_fragments.clear();
    m_lines.clear();
}

void TFindConditionList::DropLeadingConnective()
{
    if (m_fragments.isEmpty())
        return;
    QString &first = m_fragments.first();
    // " or x" becomes "x". " and x" loses four characters and becomes " x", keeping one leading
    // blank.
    if (first.startsWith(QLatin1String(" or ")))
        first = first.mid(4);
    else if (first.startsWith(QLatin1String(" and ")))
        first = first.mid(4);
}

// ---------------------------------------------------------------------------------------------------------------

bool SelectEmployeeCondition(TEmployeePicker *Picker, QString &Name, QString &Condition)
{
    // Cleared first, so a missing picker or a cancelled window leaves Condition empty and Name
    // unchanged.
    Condition.clear();
    if (!Picker || !Picker->PickerWindow())
        return true;
    QDialog *window = Picker->PickerWindow();
    // The focus is forced onto the picker before the modal run; a result of 1 counts as confirmed.
    ForceWindowFocus(window);
    if (QXExecDialog(window) == 1) {
        Name = Picker->PickedEmployeeName();
        // Empty text is stored as NULL: "= ''" alone would miss those rows.
        const auto equals = [](const QString &column, const QString &value) {
            // An empty value becomes SqlIsEmpty(column) in place of the plain equality, for both
            // the name and the ID.
            return value.isEmpty() ? SqlIsEmpty(column) : column + QStringLiteral(" = ") + SqlQuote(value);
        };
        Condition = equals(QStringLiteral("EMPLOYEE_NAME"), Name) + QStringLiteral(" AND ")
                    + equals(QStringLiteral("EMPLOYEE_ID"), Picker->PickedEmployeeID());
    }
    return true;
}
