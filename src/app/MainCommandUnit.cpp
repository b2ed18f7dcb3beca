// The main window's command table.
#include "MainCommandUnit.h"

#include "BackupDataUnit.h"
#include "QXFileUnit.h"

#include <QHash>

namespace {

const QString BasicGroup = QStringLiteral("基本数据录入编辑");
const QString CloseOthersText = QStringLiteral("请先关闭其它的窗口");

// Wraps a constant text in the callable type the command fields use, so fixed names and names read
// at run time can share one field.
std::function<QString()> fixed(const QString &text)
{
    return [text] { return text; };
}

// Each window command gets the maintenance guard and reuses its program name as the refusal name.
// A refused rights test therefore names the same program whose right was checked.
TMainCommand window(const QString &name, const QString &formName, TCommandRight right, std::function<QString()> group,
                    std::function<QString()> program)
{
    TMainCommand c;
    c.name = name;
    c.kind = TCommandKind::Window;
    c.formName = formName;
    c.maintenanceGuard = true;
    c.right = right;
    c.groupName = group;
    c.programName = program;
    c.refusalName = program;
    return c;
}

// A plain command has no guard and right None until the caller sets fields on the copy, as is done
// for backup and repair.
TMainCommand plain(const QString &name, TCommandKind kind, const QString &formName = QString())
{
    TMainCommand c;
    c.name = name;
    c.kind = kind;
    c.formName = formName;
    return c;
}

QList<TMainCommand> makeCommands()
{
    // The charge group and the bill program names are read through lambdas when a command runs.
    // The table is built once, possibly before FormShow has chosen the charge or pay names, so
    // capturing the values here would keep the wrong ones.
    const auto chargeGroup = [] { return ChargeGroupName; };
    QList<TMainCommand> l;
    l << window(QStringLiteral("N13"), QStringLiteral("PayMoneyForm"), TCommandRight::Browse, chargeGroup, [] { return BillEntryProgramName; });
    l << window(QStringLiteral("N17"), QStringLiteral("SumPayMoneyQueryForm"), TCommandRight::Browse, chargeGroup, [] { return DaySumQueryProgramName; });
    l << window(QStringLiteral("N102"), QStringLiteral("QueryPayMoneyForm"), TCommandRight::Browse, chargeGroup, [] { return SettledBillQueryProgramName; });
    l << window(QStringLiteral("N46"), QStringLiteral("QuerySellMoneyItemForm"), TCommandRight::Browse, chargeGroup, [] { return SettledItemQueryProgramName; });
    l << window(QStringLiteral("N14"), QStringLiteral("MoneyTypeForm"), TCommandRight::Browse, fixed(BasicGroup), [] { return MoneyTypeWindowCaption; });
    l << window(QStringLiteral("N24"), QStringLiteral("MoneyItemForm"), TCommandRight::Browse, fixed(BasicGroup), [] { return MoneyItemWindowCaption; });
    l << window(QStringLiteral("N27"), QStringLiteral("DecimalForm"), TCommandRight::Browse, fixed(BasicGroup), fixed(QStringLiteral("金额小数位数及进位方式设置")));
    l << window(QStringLiteral("N26"), QStringLiteral("DeptForm"), TCommandRight::Browse, fixed(BasicGroup), fixed(QStringLiteral("单位部门资料录入编辑")));
    l << window(QStringLiteral("N11"), QStringLiteral("EmployeeForm"), TCommandRight::Browse, fixed(BasicGroup), fixed(QStringLiteral("单位员工资料录入编辑")));

    // The users window is administrator-only and has no group or program. Its refusal name is set
    // separately, because window() copied the empty program callable into it.
    TMainCommand users = window(QStringLiteral("USERMENU"), QStringLiteral("UserForm"), TCommandRight::Administrator, {}, {});
    users.refusalName = fixed(QStringLiteral("用户管理"));
    l << users;
    // Right None: every logged-in user may change their own password. The maintenance guard still
    // applies.
    l << window(QStringLiteral("CHANGEPASSWORDMENU"), QStringLiteral("PasswordChangeForm"), TCommandRight::None, {}, {});

    // Backup is tested against the 数据备份 program of the 系统管理 group. As a plain command it has no
    // maintenance guard.
    TMainCommand backup = plain(QStringLiteral("N3"), TCommandKind::Backup);
    backup.right = TCommandRight::Browse;
    backup.groupName = fixed(QStringLiteral("系统管理"));
    backup.programName = fixed(QStringLiteral("数据备份"));
    backup.refusalName = backup.programName;
    l << backup;
    // Restore keeps right None. Its administrator check and its pending-restart check are in
    // GuardRefusal.
    l << plain(QStringLiteral("N54"), TCommandKind::Restore);
    l << plain(QStringLiteral("N6"), TCommandKind::DeleteOldData, QStringLiteral("DeleteDataForm"));
    TMainCommand repair = plain(QStringLiteral("N15"), TCommandKind::Repair, QStringLiteral("DataRebuildForm"));
    repair.right = TCommandRight::Administrator;
    repair.refusalName = fixed(QStringLiteral("数据修复"));
    l << repair;
    l << plain(QStringLiteral("N35"), TCommandKind::InputMethod, QStringLiteral("SelectImesForm"));
    l << plain(QStringLiteral("N5"), TCommandKind::BackgroundPicture, QStringLiteral("SelectReportForm"));
    l << plain(QStringLiteral("N44"), TCommandKind::WindowColour);
    l << plain(QStringLiteral("N19"), TCommandKind::NumberingOptions, QStringLiteral("SetAutoIDForm"));
    l << plain(QStringLiteral("EXITMENU"), TCommandKind::Exit);
    l << plain(QStringLiteral("F11"), TCommandKind::Help);
    l << plain(QStringLiteral("N2"), TCommandKind::About);
    return l;
}

QHash<QString, TChildFormFactory> &factories()
{
    // A function-local static, so the registry exists on its first use whatever the order in which
    // other files register their factories.
    static QHash<QString, TChildFormFactory> f;
    return f;
}

TCommandRefusal appBox(const QString &text)
{
    return TCommandRefusal{text, true};
}

TCommandRefusal plainBox(const QString &text)
{
    return TCommandRefusal{text, false};
}

} // namespace

const QList<TMainCommand> &MainCommands()
{
    // Built on the first call and never changed afterwards, so the pointers FindMainCommand
    // returns into it stay valid for the whole run.
    static const QList<TMainCommand> commands = makeCommands();
    return commands;
}

const TMainCommand *FindMainCommand(const QString &name)
{
    // Searches in menu order; with a duplicate name, the first entry wins.
    for (const TMainCommand &c : MainCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

void SetChildFormFactory(const QString &formName, TChildFormFactory factory)
{
    // An empty factory removes the name, so a later ChildFormFactory call for it returns an empty
    // function again.
    if (factory)
        factories().insert(formName, std::move(factory));
    else
        factories().remove(formName);
}

TChildFormFactory ChildFormFactory(const QString &formName)
{
    // For an unregistered name, value() returns a default-constructed, empty std::function.
    // Callers test it before calling.
    return factories().value(formName);
}

QString RightsRefusalText(const QString &programName)
{
    return QStringLiteral("您没有在程序\"") + programName + QStringLiteral("\"中的权限");
}

std::optional<TCommandRefusal> GuardRefusal(const TMainCommand &command, const TCommandContext &context)
{
    // Checked before any rule for a particular kind, so while the maintenance window is open,
    // every guarded window command gets this one text.
    if (command.maintenanceGuard && context.maintenanceOpen)
        return appBox(QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口"));
    switch (command.kind) {
    case TCommandKind::Restore:
        // Rights are cleared by a restore; what stops a second one is the start it waits for.
        if (context.restartPending)
            return plainBox(RestartPendingText());
        if (!context.administrator)
            return plainBox(QStringLiteral("只有系统管理员才能有恢复数据库的权限"));
        break;
    case TCommandKind::DeleteOldData:
        // Here the open-windows check comes before the administrator check, so a non-administrator
        // with windows open is first told to close them. An open maintenance window does not count
        // against deletion.
        if (context.openWindows > 0 && !context.maintenanceOpen)
            return appBox(CloseOthersText);
        if (!context.administrator)
            return plainBox(QStringLiteral("只有系统管理员才能有批量删除数据的权限"));
        break;
    case TCommandKind::Repair:
        if (context.openWindows > 0 && !context.maintenanceOpen)
            return appBox(CloseOthersText);
        break;
    case TCommandKind::NumberingOptions:
        // Here the order is reversed: the administrator check comes first. Any open window then
        // blocks, whether or not maintenance is open.
        if (!context.administrator)
            return plainBox(QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"));
        if (context.openWindows > 0)
            return appBox(CloseOthersText);
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<TCommandRefusal> RightRefusal(const TMainCommand &command, const TCommandContext &context)
{
    bool allowed = true;
    switch (command.right) {
    case TCommandRight::None:
        break;
    case TCommandRight::Administrator:
        allowed = context.administrator;
        break;
    case TCommandRight::Browse:
        // A missing browseRight callback counts as a refusal. The group and program names are read
        // at this moment, so they are the current charge or pay names.
        allowed = context.browseRight && context.browseRight(command.groupName(), command.programName());
        break;
    }
    if (allowed)
        return std::nullopt;
    // Without a refusalName the program name in the text is left empty.
    return appBox(RightsRefusalText(command.refusalName ? command.refusalName() : QString()));
}
