// Process-wide settings.
#include "QXFileUnit.h"

#include <QStringList>

// Reads the low byte as red, the next as green and the third as blue, ignoring the top byte:
// 0x00FF8000 gives red 0, green 128, blue 255.
QColor QColorFromTColor(TColor color)
{
    // Working on an unsigned copy keeps the shifts well defined for any int, negative ones
    // included; each channel is masked to 0..255 afterwards.
    const unsigned v = static_cast<unsigned>(color);
    return QColor(static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>((v >> 16) & 0xff));
}

namespace {

// Appends from through to inclusive: numbered("X", 1, 2) gives X1, X2, and from greater than to
// gives an empty list.
QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << prefix + QString::number(i);
    return l;
}

// Maps every name from FieldCaptionColumns to an empty caption, so a lookup of any known column
// finds an entry.
QHash<QString, QString> emptyCaptions()
{
    QHash<QString, QString> h;
    for (const QString &c : FieldCaptionColumns())
        h.insert(c, QString());
    return h;
}

} // namespace

// The list runs in a fixed order of 50 names: 11 for bills, 2 for sells, 12 for money items and 25
// for employees.
QStringList FieldCaptionColumns()
{
    QStringList l;
    l << QStringLiteral("BILL_ID") << QStringLiteral("BILL_DATE") << QStringLiteral("BILL_SELL_MONEY")
      << QStringLiteral("BILL_SELL_SHOULD_MONEY") << QStringLiteral("BILL_EMPLOYEE_NAME")
      << numbered(QStringLiteral("BILL_TEXT_FIELD"), 1, 6);
    l << numbered(QStringLiteral("SELL_TEXT_FIELD"), 1, 2);
    l << QStringLiteral("MONEY_ITEM_ID") << QStringLiteral("MONEY_ITEM_NAME")
      << numbered(QStringLiteral("MONEY_ITEM_DATE_FIELD"), 1, 2) << QStringLiteral("MONEY_ITEM_NUMBER_FIELD2")
      << numbered(QStringLiteral("MONEY_ITEM_TEXT_FIELD"), 1, 6) << QStringLiteral("MONEY_ITEM_TEXT_NOTE");
    l << QStringLiteral("EMPLOYEE_ID") << QStringLiteral("EMPLOYEE_NAME")
      << numbered(QStringLiteral("EMPLOYEE_DATE_FIELD"), 1, 4) << numbered(QStringLiteral("EMPLOYEE_NUMBER_FIELD"), 1, 6)
      << numbered(QStringLiteral("EMPLOYEE_TEXT_FIELD"), 1, 12) << QStringLiteral("EMPLOYEE_TEXT_NOTE");
    return l;
}

// Built during static initialisation from the column list, so it holds every column with an empty
// caption before anything fills it.
QHash<QString, QString> FieldCaptions = emptyCaptions();

// Only the variables named here are set back; the colours, DefaultLanguage, DefaultSqlType,
// ChildShowMode and StatusBannerText keep whatever values they hold now.
void ResetProcessSettings()
{
    // Matches the header's initial value; the two must change together.
    CurrentUserID = QStringLiteral("G001");
    CurrentUserName.clear();
    IsAdministrator = false;
    CurrentImeName.clear();
    JustEnrolled = false;
    DatabaseDir.clear();
    InstallDir.clear();
    TempDir.clear();
    HelpFileName = QStringLiteral("qxcharge-help.html");
    WorkDate.clear();
    MainClientHeight = 0;
    MainClientWidth = 0;
    CompanyName.clear();
    ChargeMode = false;
    ChargeGroupName.clear();
    BillEntryProgramName.clear();
    DaySumQueryProgramName.clear();
    SettledBillQueryProgramName.clear();
    SettledItemQueryProgramName.clear();
    MoneyTypeTitle.clear();
    MoneyItemTitle.clear();
    MoneyTypeWindowCaption.clear();
    MoneyItemWindowCaption.clear();
    MoneyItemNoteCaption.clear();
    MoneyAccountingFormat = false;
    DateDescending = false;
    // This is the only bill option whose start value is true.
    MustPayInFull = true;
    PrintBillAfterCheckout = false;
    FilterItemsOnEntry = false;
    BillNumberPeriod = 0;
    CarryUnitToNewLine = false;
    CarryEmployeeToNewBill = false;
    NoDatabase = false;
    // The map is rebuilt rather than cleared, so each column key is present again with an empty
    // caption.
    FieldCaptions = emptyCaptions();
}
