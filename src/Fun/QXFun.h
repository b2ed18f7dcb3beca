// The general helper unit: message boxes and the SQL statement helpers on the database.
#pragma once

#include "QXDatabaseUnit.h"
#include "OtherFunUnit.h"
#include "QXFunData.h"
#include "QXFunMoney.h"
#include "QXFunText.h"
#include "QXGuardUnit.h"
#include "QXSqlUnit.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QWidget;

inline const QString QXPromptCaption = QStringLiteral("提示信息");
inline const QString QXErrorCaption = QStringLiteral("错误信息");
/// What a command says whose window or function is not part of the program yet.
inline const QString QXNotAvailableText = QStringLiteral("此功能暂时还不能使用");

/// Yes/No question; the text gets " ?" appended. True only for Yes.
bool QuestionBox(const QString &text);
void WarningBox(const QString &text);
void ErrorBox(const QString &text);
bool QuestionBoxWnd(QWidget *owner, const QString &text);
void WarningBoxWnd(QWidget *owner, const QString &text);
void ErrorBoxWnd(QWidget *owner, const QString &text);

/// Runs one statement with bound values; false on failure, nothing shown.
bool ExecSql(const QString &databaseName, const QString &sql, const QVariantList &args = {});
/// Runs one statement with bound values inside a caller's transaction; throws EQXDatabaseError on
/// failure. Returns the number of rows it changed.
int ExecSqlChecked(const QString &databaseName, const QString &sql, const QVariantList &args = {});
/// Opens a read-only result positioned before the first row; throws EQXDatabaseError on failure.
QSqlQuery OpenSql(const QString &databaseName, const QString &sql, const QVariantList &args = {});
/// As OpenSql, giving the focus back to the window first.
QSqlQuery OpenSqlWnd(const QString &databaseName, const QString &sql, QWidget *wnd, const QVariantList &args = {});
/// First column of the first row as text; '' for NULL or no row. Throws on failure.
QString GetSqlText(const QString &databaseName, const QString &sql, const QVariantList &args = {});
/// First column of the first row read as money text; 0 for NULL or no row. Throws on failure.
double GetSqlNumber(const QString &databaseName, const QString &sql, const QVariantList &args = {});
/// One column: its value (null QVariant for NULL); several: a QVariantList of the first row; no row: null.
QVariant GetSqlRow(const QString &databaseName, const QString &sql, const QVariantList &args = {});

/// Throws EQXDatabaseError built from the query's last error.
[[noreturn]] void ThrowQueryError(const QSqlQuery &query, const QString &sql);
