// The handler pick the bill windows make through the employee picker they keep.
#include "../organisation/OrganisationTestSupport.h"
#include "BillPickerUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "SelectEmployeeFormUnit.h"

#include <QtTest>

class tst_BillPickerUnit : public QObject
{
    Q_OBJECT
private slots:
    void handlerComesFromTheEmployeePicker();
};

void tst_BillPickerUnit::handlerComesFromTheEmployeePicker()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(addSampleOrganisation());
    TBillPickers pickers;
    // The whole organisation is listed at the root; the chosen row gives the name.
    env.dialogs().expectDialog("SelectEmployeeForm", [&](QDialog *d) {
        d->show();
        auto *picker = qobject_cast<TSelectEmployeeForm *>(d);
        if (!picker || !picker->Query_Select->Active())
            return -1;
        if (!picker->Query_Select->Locate(QStringLiteral("EMPLOYEE_ID"), QVariantList{QStringLiteral("00001")}))
            return -1;
        return 1;
    });
    QString name;
    QVERIFY(pickers.PickEmployee(name));
    QCOMPARE(name, QStringLiteral("O'Neil"));
    // Closed without a choice: nothing taken; the same picker window is kept.
    QPointer<TSelectEmployeeForm> kept = pickers.EmployeePicker();
    env.dialogs().expectDialog("SelectEmployeeForm", [](QDialog *) { return 2; });
    QString none;
    QVERIFY(!pickers.PickEmployee(none));
    QCOMPARE(none, QString());
    QCOMPARE(pickers.EmployeePicker(), kept.data());
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_BillPickerUnit)
#include "tst_BillPickerUnit.moc"
