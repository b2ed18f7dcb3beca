// Message boxes and SQL statement helpers.
#include "QXFun.h"

#include "QXDialogServiceUnit.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlRecord>
#include <QWidget>

namespace {

// Question boxes get the prompt caption, a " ?" suffix and Yes/No buttons. Error boxes use the
// error caption. Every other kind uses the prompt caption and the request's default buttons.
QMessageBox::StandardButton showBox(TQXBoxKind kind, QWidget *owner, const QString &text)
{
    TQXBoxRequest r;
    r.kind = kind;
    r.owner = owner;
    switch (kind) {
    case TQXBoxKind::Question:
        r.caption = QXPromptCaption;
        r.text = text + QStringLiteral(" ?");
        r.buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case TQXBoxKind::Error:
        r.caption = QXErrorCaption;
        r.text = text;
        break;
    default:
        r.caption = QXPromptCaption;
        r.text = text;
        break;
    }
    return QXDialogs().messageBox(r);
}

// A statement that fails to prepare throws. Values bind in list order to the positional ?
// placeholders.
QSqlQuery prepared(const QString &databaseName, const QString &sql, const QVariantList &args)
{
    QSqlQuery q(QXDatabase(databaseName));
    if (!q.prepare(sql))
        ThrowQueryError(q, sql);
    for (const QVariant &v : args)
        q.addBindValue(v);
    return q;
}

} // namespace

bool QuestionBox(const QString &text)
{
    // Only Yes counts; No, or closing the box, gives false.
    return showBox(TQXBoxKind::Question, nullptr, text) == QMessageBox::Yes;
}

void WarningBox(const QString &text)
{
    showBox(TQXBoxKind::Warning, nullptr, text);
}

void ErrorBox(const QString &text)
{
    showBox(TQXBoxKind::Error, nullptr, text);
}

bool QuestionBoxWnd(QWidget *owner, const QString &text)
{
    return showBox(TQXBoxKind::Question, owner, text) == QMessageBox::Yes;
}

void WarningBoxWnd(QWidget *owner, const QString &text)
{
    showBox(TQXBoxKind::Warning, owner, text);
}

void ErrorBoxWnd(QWidget *owner, const QString &text)
{
    showBox(TQXBoxKind::Error, owner, text);
}

// Prefers the database's own message and falls back to the combined text when it is empty; a
// native code that is not a number becomes 0.
void ThrowQueryError(const QSqlQuery &query, const QString &sql)
{
    const QSqlError e = query.lastError();
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.text();
    throw EQXDatabaseError(text, e.nativeErrorCode().toInt(), sql);
}

// Every failure returns false without an exception: a closed connection, a failed prepare or a
// failed execution.
bool ExecSql(const QString &databaseName, const QString &sql, const QVariantList &args)
{
    if (!IsQXDatabaseOpen(databaseName))
        return false;
    QSqlQuery q(QXDatabase(databaseName));
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : args)
        q.addBindValue(v);
    return q.exec();
}

// Goes through OpenSql, so any failure throws; Qt's numRowsAffected gives -1 when the count cannot
// be determined.
int ExecSqlChecked(const QString &databaseName, const QString &sql, const QVariantList &args)
{
    QSqlQuery q = OpenSql(databaseName, sql, args);
    return q.numRowsAffected();
}

QSqlQuery OpenSql(const QString &databaseName, const QString &sql, const QVariantList &args)
{
    // Checking first gives a closed connection its own message, with error code 0.
    if (!IsQXDatabaseOpen(databaseName))
        throw EQXDatabaseError(QStringLiteral("数据库没有连接"), 0, sql);
    QSqlQuery q = prepared(databaseName, sql, args);
    if (!q.exec())
        ThrowQueryError(q, sql);
    return q;
}

QSqlQuery OpenSqlWnd(const QString &databaseName, const QString &sql, QWidget *wnd, const QVariantList &args)
{
    // The same exception is rethrown unchanged after the window is activated.
    try {
        return OpenSql(databaseName, sql, args);
    } catch (...) {
        if (wnd)
            wnd->activateWindow();
        throw;
    }
}

QString GetSqlText(const QString &databaseName, const QString &sql, const QVariantList &args)
{
    QSqlQuery q = OpenSql(databaseName, sql, args);
    // No row and a NULL value both give an empty string, so callers cannot tell them apart.
    if (!q.next())
        return QString();
    const QVariant v = q.value(0);
    return v.isNull() ? QString() : v.toString();
}

double GetSqlNumber(const QString &databaseName, const QString &sql, const QVariantList &args)
{
    // Conversion rests on MoneyTextToFloat; the empty text from no row or NULL is passed in as it
    // is.
    return MoneyTextToFloat(GetSqlText(databaseName, sql, args));
}

QVariant GetSqlRow(const QString &databaseName, const QString &sql, const QVariantList &args)
{
    QSqlQuery q = OpenSql(databaseName, sql, args);
    if (!q.next())
        return QVariant();
    // A single column comes back bare, e.g. COUNT(*) as its value; two columns give a two-element
    // list.
    const int columns = q.record().count();
    if (columns == 1)
        return q.isNull(0) ? QVariant() : q.value(0);
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.append(q.isNull(i) ? QVariant() : q.value(i));
    return row;
}
