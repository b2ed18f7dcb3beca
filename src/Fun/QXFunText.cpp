// Text, date, folder and focus helpers.
#include "QXFunText.h"

#include "QXClockUnit.h"
#include "QXConfigUnit.h"
#include "QXDiskUnit.h"
#include "QXFun.h"
#include "QXGbkUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

#include <vector>

namespace {

// A one- or two-digit year is placed in the hundred years starting this many years before the
// current one: in 2024 the window starts at 1954, so "24" reads as 2024 and "60" as 1960.
constexpr int TwoDigitYearWindow = 70;

// One GBK byte of a text: which character it belongs to and whether it begins a double-byte one.
struct TByte
{
    // Cr and Lf are never produced by gbkBytes; only WrapTextLines inserts them, for the breaks it
    // adds.
    enum Kind { Single, Lead, Trail, Cr, Lf };
    Kind kind = Single;
    qsizetype start = 0; // first UTF-16 unit of its character
    qsizetype units = 1; // UTF-16 units of its character
};

// The vector index is the GBK byte offset from 0. A surrogate pair counts as one character, and a
// width-2 character gives a Lead entry followed by a Trail entry that point at the same character.
std::vector<TByte> gbkBytes(const QString &text)
{
    std::vector<TByte> bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        const qsizetype units = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        if (GbkCharWidth(c) == 1) {
            bytes.push_back({TByte::Single, i, units});
        } else {
            bytes.push_back({TByte::Lead, i, units});
            bytes.push_back({TByte::Trail, i, units});
        }
        i += units;
    }
    return bytes;
}

// Skips blanks, then reads up to four digits as the old date scanner did.
bool scanNumber(const QString &s, qsizetype &pos, int &number, int &digits)
{
    while (pos < s.size() && s.at(pos) == QLatin1Char(' '))
        ++pos;
    qsizetype i = pos;
    int n = 0;
    // Reading stops once the value reaches 1000, which is four digits when the first is nonzero.
    // Leftover digits are not consumed, so "20245-1" fails at the next separator check.
    while (i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9') && n < 1000) {
        n = n * 10 + (s.at(i).unicode() - '0');
        ++i;
    }
    if (i == pos)
        return false;
    digits = static_cast<int>(i - pos);
    number = n;
    pos = i;
    return true;
}

bool scanChar(const QString &s, qsizetype &pos, QChar c)
{
    while (pos < s.size() && s.at(pos) == QLatin1Char(' '))
        ++pos;
    if (pos < s.size() && s.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

// An absolute, cleaned folder path that is not the root or the home folder; '' when refused.
QString guardedFolderPath(const QString &path)
{
    // A relative path is refused before cleaning, so cleanPath never turns a relative path into an
    // accepted one.
    if (path.trimmed().isEmpty() || QDir::isRelativePath(path))
        return QString();
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned.isEmpty() || QDir(cleaned).isRoot() || cleaned == QDir::cleanPath(QDir::homePath()))
        return QString();
    return cleaned;
}

// Everything in a folder, hidden entries and links (dangling ones too) included.
QFileInfoList treeEntries(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Each call runs before "&& ok", so one failure does not stop the rest from being removed. Links,
// including links to folders, are removed as files and never entered.
bool removeTree(const QString &folder)
{
    bool ok = true;
    const QFileInfoList entries = treeEntries(folder);
    for (const QFileInfo &fi : entries) {
        if (fi.isDir() && !fi.isSymLink())
            ok = removeTree(fi.filePath()) && ok;
        else
            ok = QFile::remove(fi.filePath()) && ok;
    }
    // rmdir only succeeds on an empty folder, so any entry left behind makes the result false.
    return QDir().rmdir(folder) && ok;
}

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QFileInfoList entries = treeEntries(from);
    for (const QFileInfo &fi : entries) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        // A link makes the result false, but copying of the other entries goes on.
        if (fi.isSymLink()) {
            ok = false;
        } else if (fi.isDir()) {
            ok = copyTree(fi.filePath(), target) && ok;
        } else if (fi.isFile()) {
            // QFile::copy will not overwrite an existing file, so an existing file or link at the
            // target is removed first.
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
                QFile::remove(target);
            if (!QFile::copy(fi.filePath(), target)) {
                ok = false;
                continue;
            }
            const QFileDevice::Permissions noExec = QFileDevice::ExeOwner | QFileDevice::ExeUser
                                                  | QFileDevice::ExeGroup | QFileDevice::ExeOther;
            // The copy keeps the source's permissions without the execute bits, and the owner can
            // always read and write it.
            QFile::setPermissions(target, (fi.permissions() & ~noExec) | QFileDevice::ReadOwner
                                              | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                              | QFileDevice::WriteUser);
        } else {
            ok = false;
        }
    }
    return ok;
}

} // namespace

QString GetAliasPath(const QString &aliasName)
{
    return AliasPath(aliasName);
}

QString GetTempDirectory()
{
    // Files viewed or exported are the user's: not in the shared /tmp, where others could read them.
    const QString base = QXPrivateRuntimeDir();
    // When the private runtime folder is unknown or cannot be made, the shared temp path is used
    // instead. Only the private folder is restricted to the owner.
    QString dir = base.isEmpty() ? QString() : base + QStringLiteral("/tmp");
    if (dir.isEmpty() || !QDir().mkpath(dir))
        dir = QDir::tempPath();
    else
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool IsDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString ExtractPathFolder(const QString &path)
{
    // Up to the last separator: the folder, even when a name repeats along the path.
    const qsizetype last = path.lastIndexOf(QLatin1Char('/'));
    // "a/b/c.txt" gives "a/b/"; "a/b/" and "c.txt" give ''.
    if (last < 0 || last == path.size() - 1)
        return QString();
    return path.left(last + 1);
}

QString GetDelimitedItem(const QString &text, const QString &delimiter, int index)
{
    if (delimiter.isEmpty())
        return index == -1 ? text : QString();
    // split keeps empty parts. For "a|b|c", index 1 gives "b", -1 gives "c" and 3 gives ''. Part
    // 0, before the first delimiter, is never returned.
    const QStringList parts = text.split(delimiter);
    if (index == -1)
        return parts.constLast();
    if (index <= 0 || index >= parts.size())
        return QString();
    return parts.at(index);
}

bool IsLeadByteAt(const QString &text, int position)
{
    const std::vector<TByte> bytes = gbkBytes(text);
    // Position counts from 1, so it reads entry position - 1. A position on a Trail or Single byte
    // is false.
    return position >= 1 && static_cast<std::size_t>(position) <= bytes.size()
        && bytes[static_cast<std::size_t>(position) - 1].kind == TByte::Lead;
}

bool IsLeadByteAt(const QByteArray &gbk, int position)
{
    if (position < 1 || position > gbk.size())
        return false;
    qsizetype i = 0;
    const qsizetype target = position - 1;
    while (i < target) {
        const auto b = static_cast<unsigned char>(gbk.at(i));
        // Walks from the start, pairing each lead byte with the byte after it; a lead byte in the
        // last position stands alone. A target that falls on a trail byte is skipped over, so i !=
        // target.
        i += (b >= 0x81 && b <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
    }
    if (i != target)
        return false;
    const auto b = static_cast<unsigned char>(gbk.at(i));
    return b >= 0x81 && b <= 0xFE && i + 1 < gbk.size();
}

QString WrapTextLines(const QString &text, int width)
{
    if (width < 2)
        return text;
    std::vector<TByte> bytes = gbkBytes(text);
    // The loop bound reads bytes.size() each time, so breaks inserted earlier count toward later
    // lines. With width 4: the first break goes after 5 bytes, the CR LF take offsets 5-6, and the
    // next break comes at 10, leaving 3 bytes.
    const std::size_t period = static_cast<std::size_t>(width) + 1;
    const TByte cr{TByte::Cr, 0, 0};
    const TByte lf{TByte::Lf, 0, 0};
    for (std::size_t i = 1; i <= bytes.size(); ++i) {
        if (i % period != 0)
            continue;
        // Before a lead byte the whole character moves down; otherwise break after byte i.
        const std::size_t at = bytes[i - 1].kind == TByte::Lead ? i - 1 : i;
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), {cr, lf});
    }
    QString out;
    out.reserve(text.size() + static_cast<qsizetype>(bytes.size() / period) * 2);
    for (const TByte &b : bytes) {
        switch (b.kind) {
        case TByte::Cr:
            out += QLatin1Char('\r');
            break;
        case TByte::Lf:
            out += QLatin1Char('\n');
            break;
        // The Lead entry has already written the whole character, so its Trail writes nothing.
        case TByte::Trail:
            break;
        default:
            out += text.mid(b.start, b.units);
            break;
        }
    }
    return out;
}

QString PadZeros(const QString &text, int count)
{
    if (count <= 0)
        return QString();
    // The prefix gives at most nine zeros: PadZeros("42", 5) is "00042", and PadZeros("42", 12) is
    // only 11 characters long.
    return (QStringLiteral("000000000") + text).right(count);
}

bool TryTextToDate(const QString &text, QDate *date)
{
    qsizetype pos = 0;
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    // Month and day are both required; only the year is optional.
    if (!scanNumber(text, pos, n1, l1) || !scanChar(text, pos, QLatin1Char('-')) || !scanNumber(text, pos, n2, l2))
        return false;
    const int currentYear = TQXClock::today().year();
    int y = currentYear, m = n1, d = n2;
    if (scanChar(text, pos, QLatin1Char('-'))) {
        if (!scanNumber(text, pos, n3, l3))
            return false;
        y = n1;
        m = n2;
        d = n3;
        // Only one- or two-digit years move into the window; three- and four-digit years stay as
        // typed.
        if (l1 <= 2) {
            const int start = currentYear - TwoDigitYearWindow;
            y += start / 100 * 100;
            if (y < start)
                y += 100;
        }
    }
    // One trailing "-" and trailing blanks are accepted; any other leftover text fails.
    scanChar(text, pos, QLatin1Char('-'));
    while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        ++pos;
    if (pos < text.size())
        return false;
    // Explicit year bounds: the two-digit window can push a year past 9999, which has no
    // four-digit text.
    if (y < 1 || y > 9999)
        return false;
    const QDate result(y, m, d);
    if (!result.isValid())
        return false;
    if (date)
        *date = result;
    return true;
}

QDate TextToDate(const QString &text)
{
    QDate d;
    return TryTextToDate(text, &d) ? d : QDate();
}

QString DateToText(const QDate &date)
{
    return date.toString(QXDateFormat);
}

bool CheckDateText(const QString &dateText, const QString &caption)
{
    if (dateText.isEmpty())
        return false;
    // "2000-9-18" passes TryTextToDate but is refused here, because only the full ten-character
    // form counts.
    if (!TryTextToDate(dateText, nullptr) || dateText.trimmed().size() != 10) {
        WarningBox(QStringLiteral("错误的") + caption + QStringLiteral(",正确的") + caption
                   + QStringLiteral("格式是:\"2000-09-18\" "));
        return false;
    }
    return true;
}

void FillComboBoxItems(QComboBox *comboBox, QSqlQuery &query, const QString &fieldName)
{
    if (!comboBox)
        return;
    QStringList items;
    const int column = query.record().indexOf(fieldName);
    // A forward-only query cannot go back to its first row, so it continues from its current
    // position.
    bool row = query.isForwardOnly() ? query.next() : query.first();
    while (row) {
        // A missing column or a NULL still gives an empty item, so there is one item per row.
        items.append(column < 0 || query.isNull(column) ? QString() : query.value(column).toString());
        row = query.next();
    }
    comboBox->clear();
    comboBox->addItems(items);
}

bool DeleteFolder(const QString &path)
{
    const QString folder = guardedFolderPath(path);
    if (folder.isEmpty())
        return false;
    const QFileInfo fi(folder);
    // A link to a folder is refused here, so its target is never emptied.
    if (fi.isSymLink() || !fi.isDir())
        return false;
    return removeTree(folder);
}

bool CopyFolder(const QString &source, const QString &dest)
{
    const QString from = guardedFolderPath(source);
    QString to = guardedFolderPath(dest);
    if (from.isEmpty() || to.isEmpty())
        return false;
    const QFileInfo src(from);
    if (src.isSymLink() || !src.isDir())
        return false;
    const QFileInfo dst(to);
    if (dst.isSymLink())
        return false;
    // An existing folder receives a subfolder named like the source; an existing file at Dest is
    // refused.
    if (dst.isDir())
        to += QLatin1Char('/') + src.fileName();
    else if (dst.exists())
        return false;
    // A copy inside its own source would never end; resolve links on the existing part of the target.
    const QString realFrom = src.canonicalFilePath();
    const QString realTo = ResolvedPath(to);
    // The "/" in the prefix check keeps "/a/b2" from counting as inside "/a/b".
    if (realTo == realFrom || realTo.startsWith(realFrom + QLatin1Char('/')))
        return false;
    return copyTree(from, to);
}

int DeleteFolderTables(const QString &folder)
{
    static const QSet<QString> scratch = {QStringLiteral("VERIFY.DB"), QStringLiteral("REBUILD.DB"),
                                          QStringLiteral("BACKUP.DB"), QStringLiteral("KEYVIOL.DB"),
                                          QStringLiteral("PROBLEM.DB")};
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return 0;
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    int deleted = 0;
    // NoSymLinks leaves links out, so only real files whose upper-cased name is in the set are
    // removed.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &fi : files) {
        if (scratch.contains(fi.fileName().toUpper()) && QFile::remove(fi.filePath()))
            ++deleted;
    }
    return deleted;
}

QWidget *ForceWindowFocus(QWidget *wnd)
{
    // The previous focus is read before anything changes, so the caller gets back the widget that
    // had the focus before this call.
    QWidget *previous = QApplication::focusWidget();
    if (!wnd)
        return previous;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return previous;
    QWidget *window = wnd->window();
    // The top-level window is raised and activated first; otherwise setFocus on a widget in an
    // inactive window would not take the keyboard.
    window->raise();
    window->activateWindow();
    wnd->setFocus(Qt::OtherFocusReason);
    return previous;
}
