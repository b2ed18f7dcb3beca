// The words for a charge category and a charge item: the names of programs (2, 1) and (2, 2) less the suffix
// "资料录入编辑". Renaming a term renames its program (rights rows refer to programs by number, so every
// user keeps his rights) and the process-wide terms, and tells the main window.
#pragma once

#include <QString>

enum class TTermMode { MoneyType = 1, MoneyItem = 2 };

enum class TTermRename { Renamed, Empty, Duplicate, Failed };

/// The current term of a mode (MoneyTypeTitle or MoneyItemTitle).
QString CatalogueTerm(TTermMode mode);
/// Renames a term to the trimmed text. Refused without writing: an empty text, and a text whose program name
/// another program already has (rights are looked up by program name, so two programs may not share one).
/// Renamed: the program row, the term and its window caption hold the new wording and TermsChanged went out.
TTermRename RenameCatalogueTerm(TTermMode mode, const QString &typed);
/// The message of a refusal or failure; '' for Renamed.
QString TermRenameText(TTermRename result);
