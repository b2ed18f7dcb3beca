// Shared choosers, registry values, input-method pass and backup folder.
#include "QXNewFun.h"

#include "OpenDirDialogUnit.h"
#include "QXConfigUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXScreenCursorUnit.h"
#include "QXThreadUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectItemQueryFormUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSettings>
#include <memory>

namespace {

// Joins two lines of one message box; NoNewPath and the messages of CheckBackupPath use it.
const QString LfCr = QStringLiteral("\n\r");

// The settings opened for reading and writing, or nullptr when they cannot be.
std::unique_ptr<QSettings> openKey()
{
    auto s = QXOpenSettings();
    // A store that is read-only counts as unopenable, so even ReadRegString fails on it and shows
    // the error.
    if (!s || s->status() != QSettings::NoError || !s->isWritable())
        return nullptr;
    return s;
}

// Warning with the shared prompt caption and an OK button only; WriteRegString and ReadRegString
// both show it when the store cannot be used.
void registryOpenError()
{
    TQXBoxRequest r;
    r.kind = TQXBoxKind::Warning;
    r.caption = QXPromptCaption;
    r.text = QStringLiteral("注册表打开错误");
    r.buttons = QMessageBox::Ok;
    r.topMost = false;
    QXDialogs().messageBox(r);
}

// sync() writes through, so status() covers this write as well; false means an access or format
// error, and callers show their own message for it.
bool writeValue(QSettings &s, const QString &name, const QString &value)
{
    s.setValue(name, value);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool isColumnName(const QString &name)
{
    // One identifier, optionally after one alias and a dot: "NAME" and "E.NAME" pass; "1A", "A B",
    // "A,B" and "A.B.C" fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

} // namespace

QString SortOrderItem(const QString &caption)
{
    return QStringLiteral("按") + caption + QStringLiteral("排序");
}

// Example: fields {"EMPLOYEE_ID", "NAME"}, choice 2, table "E" gives " ORDER BY E.NAME"; with no
// table it gives " ORDER BY NAME".
QString SortOrderClause(const QStringList &fields, int choice, const QString &tableName)
{
    // The choice is 1-based, so 0, negative or past the end gives no clause.
    if (choice < 1 || choice > fields.size())
        return QString();
    const QString field = fields.at(choice - 1).trimmed();
    // An offer may sort by several columns ("EMPLOYEE_ORDER_ID,EMPLOYEE_ID") when no table qualifies them.
    if (tableName.isEmpty() && field.contains(QLatin1Char(','))) {
        const QStringList parts = field.split(QLatin1Char(','));
        for (const QString &part : parts)
            if (!isColumnName(part.trimmed()))
                return QString();
        return QStringLiteral(" ORDER BY ") + field;
    }
    if (!isColumnName(field))
        return QString();
    if (tableName.isEmpty())
        return QStringLiteral(" ORDER BY ") + field;
    const QString table = tableName.trimmed();
    // A field that already has an alias is refused here, so that "E.NAME" with table "T" never
    // becomes "T.E.NAME".
    if (!IsSqlIdentifier(table) || field.contains(QLatin1Char('.')))
        return QString();
    return QStringLiteral(" ORDER BY ") + table + QLatin1Char('.') + field;
}

QString SelectSortOrder(const QStringList &captions, const QStringList &fields, const QString &tableName,
                        const QString &title)
{
    const int choice = SelectSortChoice(captions, title);
    // When the chooser returns 0 the fields list is never read.
    return choice > 0 ? SortOrderClause(fields, choice, tableName) : QString();
}

int SelectSortChoice(const QStringList &captions, const QString &title)
{
    if (captions.isEmpty())
        return 0;
    TSelectItemForm form;
    // More than 8 captions need a taller window and radio group; the sizes are pixels.
    if (captions.size() > 8) {
        form.SetClientHeight(252);
        form.RadioGroup->resize(form.RadioGroup->width(), 166);
    }
    // At most 12 items are added, so captions past the twelfth are never offered and the choice
    // cannot exceed 12.
    for (int i = 0; i < captions.size() && i < 12; ++i)
        form.RadioGroup->AddItem(SortOrderItem(captions.at(i)));
    form.setWindowTitle(title);
    if (QXExecDialog(&form) != QDialog::Accepted)
        return 0;
    return form.SelectedItem;
}

int SelectOneOfTwo(int defaultChoice, const QString &choice1, const QString &choice2, const QString &title)
{
    TSelectItemForm form;
    form.RadioGroup->AddItem(choice1);
    form.RadioGroup->AddItem(choice2);
    form.setWindowTitle(title);
    // The default is 1-based while SetItemIndex takes a 0-based index, so a default of 1
    // preselects the first option.
    form.RadioGroup->SetItemIndex(defaultChoice - 1);
    return QXExecDialog(&form) == QDialog::Accepted ? form.SelectedItem : 0;
}

int SelectOneOfTwoOnTop(const QString &choice1, const QString &choice2, const QString &title)
{
    TSelectItemQueryForm form;
    form.RadioGroup->AddItem(choice1);
    form.RadioGroup->AddItem(choice2);
    form.setWindowTitle(title);
    return QXExecDialog(&form) == QDialog::Accepted ? form.SelectedItem : 0;
}

void WriteRegString(const QString &name, const QString &value)
{
    auto s = openKey();
    // A store that cannot be opened and a write that fails show the same message.
    if (!s || !writeValue(*s, name, value))
        registryOpenError();
}

void WriteRegInteger(const QString &name, const QString &value)
{
    // The text is stored as given; nothing checks that it is an integer.
    WriteRegString(name, value);
}

QString ReadRegString(const QString &name)
{
    auto s = openKey();
    if (!s) {
        registryOpenError();
        return QString();
    }
    // An absent value is an invalid QVariant, which gives an empty string.
    return s->value(name).toString();
}

bool IsIntegerText(const QString &text)
{
    // Blanks are allowed only before the number, never after it, and the sign is accepted before
    // hexadecimal too ("-$10" passes).
    static const QRegularExpression re(
        QStringLiteral("^ *([+-]?)(?:(\\d+)|(?:\\$|0[xX])([0-9A-Fa-f]+))$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    // Group 2 holds decimal digits and group 3 hexadecimal digits; exactly one of them matched.
    const qulonglong magnitude = m.captured(2).isEmpty() ? m.captured(3).toULongLong(&ok, 16)
                                                         : m.captured(2).toULongLong(&ok, 10);
    // ok is false when the digits overflow 64 bits, for example a very long run of digits.
    if (!ok)
        return false;
    if (!m.captured(2).isEmpty()) {
        const bool negative = m.captured(1) == QLatin1String("-");
        // "-2147483648" passes and "2147483648" fails; "+2147483647" passes.
        return magnitude <= (negative ? 2147483648ULL : 2147483647ULL);
    }
    // Hexadecimal covers the whole 32 bits (a colour such as $FF000000 reads as a negative number).
    return magnitude <= 0xFFFFFFFFULL;
}

QString ReadRegInteger(const QString &name)
{
    const QString text = ReadRegString(name);
    // ReadRegString has already shown the error when the store could not be opened.
    return !text.isEmpty() && IsIntegerText(text) ? text : QString();
}

namespace {

enum class TImeRule { Keep, Clear, ByEditType, Always };

// The class name without a namespace, so that the rule follows the class whatever its namespace.
QString plainClassName(const QMetaObject *mo)
{
    const QString n = QString::fromLatin1(mo->className());
    // "ns::TQXEdit" gives "TQXEdit"; without a colon lastIndexOf is -1, so mid(0) keeps the whole
    // name.
    return n.mid(n.lastIndexOf(QLatin1Char(':')) + 1);
}

TImeRule imeRule(const QObject *object)
{
    static const QStringList keep = {QStringLiteral("TQXMEdit"), QStringLiteral("TQXLComboEdit"),
                                     QStringLiteral("TQXLDBComboEdit")};
    static const QStringList grids = {QStringLiteral("TQXDBGrid"), QStringLiteral("TQXNDBGrid")};
    static const QStringList typed = {QStringLiteral("TQXEdit"),     QStringLiteral("TQXComboBox"),
                                      QStringLiteral("TQXDBComboEdit"), QStringLiteral("TQXComboEdit"),
                                      QStringLiteral("TQXDBEdit"),   QStringLiteral("TQXDBComboBox")};
    static const QStringList always = {QStringLiteral("TQXDBMemo"), QStringLiteral("TQXDBLookupListBox"),
                                       QStringLiteral("TQXDBLookupComboBox"), QStringLiteral("TFindSimpleFormDialog"),
                                       QStringLiteral("TFindFormDialog")};
    // The nearest class that has a rule decides.
    for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass()) {
        const QString n = plainClassName(mo);
        if (keep.contains(n))
            return TImeRule::Keep;
        if (grids.contains(n))
            return TImeRule::Clear;
        if (typed.contains(n))
            return TImeRule::ByEditType;
        if (always.contains(n))
            return TImeRule::Always;
    }
    // Classes that no list names, non-widget objects among them, keep their name.
    return TImeRule::Keep;
}

bool isTextEditType(const QObject *object)
{
    // A control with the typed interface is judged by that interface, and its property is not
    // read.
    if (const auto *typed = dynamic_cast<const TQXTypedInput *>(object))
        return typed->EditType() == TEditTypes::etString;
    const QVariant v = object->property(QXEditTypeProperty);
    // A control that has no EditType property is treated as a text edit.
    if (!v.isValid())
        return true;
    bool ok = false;
    const int i = v.toInt(&ok);
    // A numeric property means text when it is 0; otherwise only the name "etString" means text.
    if (ok)
        return i == 0;
    return v.toString() == QLatin1String("etString");
}

// The control keeps the name it uses on entry; the property serves the classes without that interface.
void setImeName(QObject *control, const QString &name)
{
    if (auto *input = dynamic_cast<TQXInputControl *>(control))
        input->setImeName(name);
    // The property is set in every case, so the name can be read the same way whether or not the
    // control has the interface.
    control->setProperty(QXImeNameProperty, name);
}

} // namespace

void ApplyImeName(QObject *form, const QString &imeName)
{
    if (!form)
        return;
    // findChildren searches recursively, so controls nested in panels or pages are reached too.
    const QList<QObject *> components = form->findChildren<QObject *>();
    for (QObject *c : components) {
        // Only widgets can opt out with Tag 100; non-widget objects are always processed.
        if (c->isWidgetType() && c->property(QXTagProperty).toInt() == 100)
            continue;
        switch (imeRule(c)) {
        case TImeRule::Keep:
            break;
        case TImeRule::Clear:
            setImeName(c, QString());
            break;
        case TImeRule::ByEditType:
            setImeName(c, isTextEditType(c) ? imeName : QString());
            break;
        case TImeRule::Always:
            setImeName(c, imeName);
            break;
        }
    }
}

namespace {

const QString BackupReadError = QStringLiteral("数据备份保存位置读取错误");
const QString NoNewPath = QStringLiteral("没有指定新的保存数据备份文件的路径") + LfCr + QStringLiteral("不能备份数据");

bool isDirectory(const QString &path)
{
    // The empty path is rejected before QFileInfo is asked.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The folder part of a path: everything before its last separator; the root stays the root.
QString folderOf(const QString &path)
{
    // Example with '/' as the separator: "/data/bak/x.bak" gives "/data/bak", "/x.bak" gives "/",
    // and a path with no separator is returned whole.
    const QChar sep = QDir::separator();
    const int last = path.lastIndexOf(sep);
    QString folder = last < 0 ? path : path.left(last);
    if (last == 0)
        folder = sep;
    // Trailing separators are cut, but a lone root separator is kept.
    while (folder.size() > 1 && folder.endsWith(sep))
        folder.chop(1);
    return folder;
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

} // namespace

QString GetBackupFolder(const QString &valueName, bool confirm)
{
    // Reads the stored folder, then asks, warns or opens the chooser as the flags decide; a folder
    // chosen there is stored before it is returned.
    auto s = openKey();
    if (!s) {
        WarningBoxWnd(nullptr, BackupReadError);
        return QString();
    }
    QString folder = s->value(valueName).toString();
    bool choose = false;
    if (confirm) {
        if (!folder.isEmpty()) {
            // Declining clears the folder, so cancelling the chooser afterwards returns empty
            // rather than the old folder.
            if (!QuestionBox(QStringLiteral("是否备份文件保存到:") + QLatin1Char('\r') + folder)) {
                folder.clear();
                choose = true;
            }
        } else {
            choose = true;
        }
    } else if (folder.isEmpty()) {
        WarningBoxWnd(nullptr, QStringLiteral("必须选择数据备份保存位置"));
        choose = true;
    }
    if (choose) {
        TOpenDirDialog dialog;
        // Cancelling leaves folder as it is, and on both ways into this branch that is empty.
        if (dialog.Execute()) {
            folder = dialog.GetDirectory();
            // The chosen folder is not returned when it cannot be stored.
            if (!writeValue(*s, valueName, folder)) {
                WarningBoxWnd(nullptr, BackupReadError);
                return QString();
            }
        }
    }
    return folder;
}

QString CheckBackupPath(const QString &valueName, const QString &path, bool allowChoose)
{
    // Only the folder part of the path is checked, so the file itself need not exist.
    const QString folder = folderOf(path);
    if (isDirectory(folder))
        return withSeparator(folder);
    const QString head = QStringLiteral("指定保存数据备份文件的路径是:") + folder + LfCr;
    if (!allowChoose) {
        WarningBox(head + QStringLiteral("此路径不存在,不能保存数据备份文件"));
        return QString();
    }
    if (!QuestionBox(head + QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径"))) {
        WarningBox(NoNewPath);
        return QString();
    }
    TOpenDirDialog dialog;
    if (!dialog.Execute()) {
        WarningBox(NoNewPath);
        return QString();
    }
    const QString chosen = dialog.GetDirectory();
    auto s = openKey();
    // The choice is stored before its existence is checked, so a chosen folder that does not exist
    // still stays stored.
    if (!s || !writeValue(*s, valueName, chosen)) {
        WarningBoxWnd(nullptr, BackupReadError);
        return QString();
    }
    if (isDirectory(chosen))
        return chosen;
    WarningBox(QStringLiteral("选择的保存数据备份文件的路径是:") + chosen + LfCr
               + QStringLiteral("此路径不存在,不能保存数据备份文件"));
    return QString();
}

// ---- Footer sums and the busy open ------------------------------------------------------------------------------

QString GetFooterSum(TQXNDBGrid *grid, const QString &fieldName)
{
    // A grid with one column or none never yields a sum.
    if (!grid || grid->ColumnCount() <= 1)
        return QString();
    // The first column bound to the field decides; later columns are not read.
    for (int c = 0; c < grid->ColumnCount(); ++c) {
        const TQXField *f = grid->ColumnField(c);
        if (!f || f->FieldName() != fieldName)
            continue;
        const QVariant sum = grid->FooterValue(c);
        if (sum.isNull())
            return QString();
        // Doubles are formatted by TQXField::FloatText and every other type by toString.
        return sum.typeId() == QMetaType::Double ? TQXField::FloatText(sum.toDouble()) : sum.toString();
    }
    return QString();
}

void OpenQueryWithProgress(TQXQuery *query, const QString &sql)
{
    if (!query)
        return;
    // The cursor object puts the normal cursor back when this function returns or throws.
    const TQXBusyCursor cursor(Qt::WaitCursor);
    TQXThread busy;
    busy.Caption = QStringLiteral("正在读取数据，请稍候.....");
    busy.Kind = TOptionKind::crFind;
    busy.Start();
    // The busy window is stopped before the error is rethrown, so it does not stay on screen.
    try {
        query->CloseQuery();
        query->ClearParams();
        query->SetSQL(sql);
        query->OpenQuery();
    } catch (...) {
        busy.Stop();
        throw;
    }
    busy.Stop();
    // The count is read after the busy window has stopped, so the result message is not shown
    // beneath it.
    const int count = query->RecordCount();
    if (count == 0) {
        WarningBoxWnd(nullptr, QStringLiteral("没有找到符合条件的纪录"));
        return;
    }
    query->Next();
    query->Prior();
    WarningBoxWnd(nullptr, QStringLiteral("共找到 ") + QString::number(count) + QStringLiteral(" 个符合条件的纪录"));
}
