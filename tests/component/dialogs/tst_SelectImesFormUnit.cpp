// The input-method chooser.
#include "QXTestSupport.h"
#include "SelectImesFormUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

class tst_SelectImesFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void listsAnnouncedMethodsThenBlanks();
    void confirmedUntouchedGivesEmptyText();
};

void tst_SelectImesFormUnit::listsAnnouncedMethodsThenBlanks()
{
    TQXTestEnvironment env(false);
    // The form reads these variables when it is constructed, so they are unset right after. The
    // same name found in two variables is listed once, and "@im=ibus" yields "ibus", followed by
    // three blank entries.
    qputenv("QT_IM_MODULE", "fcitx");
    qputenv("GTK_IM_MODULE", "fcitx");
    qputenv("XMODIFIERS", "@im=ibus");
    TSelectImesForm form;
    qunsetenv("QT_IM_MODULE");
    qunsetenv("GTK_IM_MODULE");
    qunsetenv("XMODIFIERS");
    QStringList items;
    for (int i = 0; i < form.QXComboBox1->count(); ++i)
        items << form.QXComboBox1->itemText(i);
    QCOMPARE(items, QStringList({"fcitx", "ibus", "", "", ""}));
    QVERIFY(!form.QXComboBox1->isEditable());
}

void tst_SelectImesFormUnit::confirmedUntouchedGivesEmptyText()
{
    TQXTestEnvironment env(false);
    TSelectImesForm form;
    env.dialogs().expectDialog(QStringLiteral("SelectImesForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectImesForm *>(d);
        f->show();
        QTest::keyClick(f->QXComboBox1, Qt::Key_Escape); // Esc presses 确定
        return f->result();
    });
    QCOMPARE(QXExecDialog(&form), int(QDialog::Accepted));
    // Confirming without touching the list gives empty text.
    QCOMPARE(form.QXComboBox1->currentText(), QString());
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_SelectImesFormUnit)
#include "tst_SelectImesFormUnit.moc"
