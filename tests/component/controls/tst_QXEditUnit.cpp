// Input controls: the key filter, entry rules, focus colouring, GBK input limits, OnSelect and the button edit.
#include "QXEditUnit.h"
#include "QXLEditUnit.h"
#include "QXSqlUnit.h"
#include "QXTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

// Both types are registered as metatypes so that data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(TEditTypes)
Q_DECLARE_METATYPE(TQXKeyRules)

namespace {

// Refused is the key value QXFilterKey reports for a refused key. 3 and 22 are the control
// characters that Ctrl+C and Ctrl+V produce.
constexpr int Refused = QXKeyCode::Refused;
constexpr int CtrlC = 3;
constexpr int CtrlV = 22;

// The text box of any of the filtering controls.
QLineEdit *textBox(QWidget *control)
{
    // Combo boxes keep their text in an inner line edit. The other controls are line edits
    // themselves, and any other widget gives null.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(control);
}

// Types text the way a keyboard or an input method's direct commit does: one key event per character.
void typeText(QWidget *target, const QString &text)
{
    QXTypeText(target, text);
}

// Any kind name not matched above yields a TQXLComboEdit.
QWidget *makeControl(const QString &kind, TEditTypes type, QWidget *parent)
{
    if (kind == QLatin1String("TQXEdit")) {
        auto *c = new TQXEdit(parent);
        c->setEditType(type);
        return c;
    }
    if (kind == QLatin1String("TQXComboBox")) {
        auto *c = new TQXComboBox(parent);
        c->setEditType(type);
        return c;
    }
    if (kind == QLatin1String("TQXComboEdit")) {
        auto *c = new TQXComboEdit(parent);
        c->setEditType(type);
        return c;
    }
    auto *c = new TQXLComboEdit(parent);
    c->setEditType(type);
    return c;
}

} // namespace

// The environment is made once for the whole run, and most tests build their widgets on the stack.
// After each test, cleanup clears the input-method provider and checks the dialogs the test
// expected.
class tst_QXEditUnit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void keyFilter_data();
    void keyFilter();
    void typingInEveryControl_data();
    void typingInEveryControl();
    void clipboardKeysFollowTheSelectionRule();
    void selectAllAndProgramFocus_data();
    void selectAllAndProgramFocus();
    void editDyingWithTheFocusNoLongerHearsItsWindow_data();
    void editDyingWithTheFocusNoLongerHearsItsWindow();
    void entryLimitsAndFocusColour_data();
    void entryLimitsAndFocusColour();
    void popupDoesNotEndTheEntry();
    void comboBoxColourAndUserChanges();
    void inputMethodOnEntry();
    void byteLimit_data();
    void byteLimit();
    void byteLimitInEdits();
    void pasteIsLimited();
    void nulCharacterRefused();
    void upperCase();
    void onSelectHook();
    void clickKey_data();
    void clickKey();
    void buttonClickRaisesEvent();
    void enterAndEscReachTheDialog();
    void readOnlyAndDirectInput();
    void buttonLayout();
    void ellipsisGlyph_data();
    void ellipsisGlyph();

private:
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_QXEditUnit::initTestCase()
{
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_QXEditUnit::cleanup()
{
    // Clearing the provider keeps a name set by inputMethodOnEntry from reaching later tests.
    SetActiveImeProvider(nullptr);
    QX_VERIFY_DIALOGS(*env);
}

// Each row gives the text, the selection, a key and the current max length. It expects either the
// key passed on, possibly changed (as a comma becomes a point), or Refused, plus the max length
// afterwards. Keys 8, 13 and 27 are backspace, Enter and Esc.
void tst_QXEditUnit::keyFilter_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<TQXKeyRules>("rules");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("expectedKey"); // Refused, or the key passed on
    QTest::addColumn<int>("expectedMaxLength");

    const auto E = TQXKeyRules::Edit;
    const auto L = TQXKeyRules::LabelEdit;
    using T = TEditTypes;
    // clang-format off
    QTest::newRow("integer: minus on empty sets limit 11")  << T::etInteger << E << "" << 0 << 0 << int(u'-') << 0 << int(u'-') << 11;
    // A minus in an integer raises an unset limit of 0 to 11, but keeps a limit that is already
    // set, such as 4.
    QTest::newRow("integer: minus keeps a set limit")       << T::etInteger << E << "" << 0 << 0 << int(u'-') << 4 << int(u'-') << 4;
    QTest::newRow("integer: minus after digits")            << T::etInteger << E << "12" << 2 << 0 << int(u'-') << 0 << int(u'-') << 11;
    // A second minus is refused wherever the caret is. Even a refused key raises an unset limit to
    // 11 once the text holds a minus, as the 'letter, minus in text' row shows against the plain
    // letter row.
    QTest::newRow("integer: second minus at the end")       << T::etInteger << E << "-12" << 3 << 0 << int(u'-') << 11 << Refused << 11;
    QTest::newRow("integer: second minus at the start")     << T::etInteger << E << "12-" << 0 << 0 << int(u'-') << 0 << Refused << 11;
    QTest::newRow("integer: letter")                        << T::etInteger << E << "12" << 2 << 0 << int(u'a') << 0 << Refused << 0;
    QTest::newRow("integer: letter, minus in text")         << T::etInteger << E << "-1" << 2 << 0 << int(u'a') << 0 << Refused << 11;
    QTest::newRow("integer: space")                         << T::etInteger << E << "1" << 1 << 0 << int(u' ') << 0 << Refused << 0;
    QTest::newRow("integer: digit")                         << T::etInteger << E << "1" << 1 << 0 << int(u'7') << 0 << int(u'7') << 0;
    // Besides digits, integers accept #, $, % and the apostrophe. Space, point and Esc are
    // refused, while backspace and Enter pass.
    QTest::newRow("integer: hash")                          << T::etInteger << E << "1" << 1 << 0 << int(u'#') << 0 << int(u'#') << 0;
    QTest::newRow("integer: dollar")                        << T::etInteger << E << "1" << 1 << 0 << int(u'$') << 0 << int(u'$') << 0;
    QTest::newRow("integer: percent")                       << T::etInteger << E << "1" << 1 << 0 << int(u'%') << 0 << int(u'%') << 0;
    QTest::newRow("integer: apostrophe")                    << T::etInteger << E << "1" << 1 << 0 << int(u'\'') << 0 << int(u'\'') << 0;
    QTest::newRow("integer: point")                         << T::etInteger << E << "1" << 1 << 0 << int(u'.') << 0 << Refused << 0;
    QTest::newRow("integer: backspace")                     << T::etInteger << E << "1" << 1 << 0 << 8 << 0 << 8 << 0;
    QTest::newRow("integer: enter")                         << T::etInteger << E << "1" << 1 << 0 << 13 << 0 << 13 << 0;
    QTest::newRow("integer: esc")                           << T::etInteger << E << "1" << 1 << 0 << 27 << 0 << Refused << 0;
    // Ctrl+V and Ctrl+C are refused, except that a selection starting at 0 lets any key through,
    // even a letter or a second minus.
    QTest::newRow("integer: Ctrl+V")                        << T::etInteger << E << "" << 0 << 0 << CtrlV << 0 << Refused << 0;
    QTest::newRow("integer: Ctrl+C with a later selection") << T::etInteger << E << "123" << 1 << 2 << CtrlC << 0 << Refused << 0;
    QTest::newRow("integer: letter over selection from 0")  << T::etInteger << E << "123" << 0 << 3 << int(u'a') << 0 << int(u'a') << 0;
    QTest::newRow("integer: Ctrl+V over selection from 0")  << T::etInteger << E << "123" << 0 << 1 << CtrlV << 0 << CtrlV << 0;
    QTest::newRow("integer: minus over selection from 0")   << T::etInteger << E << "-12" << 0 << 3 << int(u'-') << 0 << int(u'-') << 0;
    // A caret at 0 with nothing selected does not count as a selection from 0, so the letter is
    // refused.
    QTest::newRow("integer: letter, caret at 0")            << T::etInteger << E << "123" << 0 << 0 << int(u'a') << 0 << Refused << 0;
    // For floats a comma becomes the point separator, and any second separator, point or comma, is
    // refused. A minus sets no length limit.
    QTest::newRow("float: comma becomes separator")         << T::etFloat << E << "12" << 2 << 0 << int(u',') << 0 << int(u'.') << 0;
    QTest::newRow("float: point")                           << T::etFloat << E << "12" << 2 << 0 << int(u'.') << 0 << int(u'.') << 0;
    QTest::newRow("float: point after separator")           << T::etFloat << E << "12.3" << 4 << 0 << int(u'.') << 0 << Refused << 0;
    QTest::newRow("float: comma after separator")           << T::etFloat << E << "12.3" << 4 << 0 << int(u',') << 0 << Refused << 0;
    QTest::newRow("float: point after comma")               << T::etFloat << E << "1,5" << 3 << 0 << int(u'.') << 0 << Refused << 0;
    QTest::newRow("float: comma after comma")               << T::etFloat << E << "1,5" << 3 << 0 << int(u',') << 0 << Refused << 0;
    QTest::newRow("float: minus sets no limit")             << T::etFloat << E << "" << 0 << 0 << int(u'-') << 0 << int(u'-') << 0;
    QTest::newRow("float: second minus")                    << T::etFloat << E << "-1" << 2 << 0 << int(u'-') << 0 << Refused << 0;
    QTest::newRow("float: letter")                          << T::etFloat << E << "1" << 1 << 0 << int(u'e') << 0 << Refused << 0;
    QTest::newRow("float: point over selection from 0")     << T::etFloat << E << "1.5" << 0 << 3 << int(u'.') << 0 << int(u'.') << 0;
    // Dates accept slash and minus and refuse colon and point. Unlike integers, a selection from 0
    // lets nothing extra through, not even Ctrl+V.
    QTest::newRow("date: slash")                            << T::etDate << E << "2024" << 4 << 0 << int(u'/') << 10 << int(u'/') << 10;
    QTest::newRow("date: minus")                            << T::etDate << E << "2024-01" << 7 << 0 << int(u'-') << 10 << int(u'-') << 10;
    QTest::newRow("date: colon")                            << T::etDate << E << "2024" << 4 << 0 << int(u':') << 10 << Refused << 10;
    QTest::newRow("date: point")                            << T::etDate << E << "2024" << 4 << 0 << int(u'.') << 10 << Refused << 10;
    QTest::newRow("date: letter over selection from 0")     << T::etDate << E << "2024" << 0 << 4 << int(u'a') << 10 << Refused << 10;
    QTest::newRow("date: Ctrl+V over selection from 0")     << T::etDate << E << "2024" << 0 << 4 << CtrlV << 10 << Refused << 10;
    // Time and phone filter nothing under the Edit rules. Esc passes for strings although integers
    // refuse it.
    QTest::newRow("time: edit filters nothing")             << T::etTime << E << "" << 0 << 0 << int(u'x') << 0 << int(u'x') << 0;
    QTest::newRow("phone: filters nothing")                 << T::etPhone << E << "" << 0 << 0 << int(u'x') << 0 << int(u'x') << 0;
    QTest::newRow("string: esc passes")                     << T::etString << E << "ab" << 2 << 0 << 27 << 0 << 27 << 0;
    // Under LabelEdit rules, time keeps digits and the colon only, again with no pass for a
    // selection from 0. Float and phone behave as they do under Edit.
    QTest::newRow("label time: digit")                      << T::etTime << L << "1" << 1 << 0 << int(u'2') << 0 << int(u'2') << 0;
    QTest::newRow("label time: colon")                      << T::etTime << L << "12" << 2 << 0 << int(u':') << 0 << int(u':') << 0;
    QTest::newRow("label time: minus")                      << T::etTime << L << "12" << 2 << 0 << int(u'-') << 0 << Refused << 0;
    QTest::newRow("label time: letter")                     << T::etTime << L << "12" << 2 << 0 << int(u'a') << 0 << Refused << 0;
    QTest::newRow("label time: over selection from 0")      << T::etTime << L << "12" << 0 << 2 << int(u'a') << 0 << Refused << 0;
    QTest::newRow("label float: same as edit")              << T::etFloat << L << "12" << 2 << 0 << int(u',') << 0 << int(u'.') << 0;
    QTest::newRow("label phone: filters nothing")           << T::etPhone << L << "" << 0 << 0 << int(u'x') << 0 << int(u'x') << 0;
    // clang-format on
}

void tst_QXEditUnit::keyFilter()
{
    QFETCH(TEditTypes, type);
    QFETCH(TQXKeyRules, rules);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(int, maxLength);
    QFETCH(int, expectedKey);
    QFETCH(int, expectedMaxLength);

    const TQXKeyDecision d = QXFilterKey(type, text, selStart, selLength, QChar(char16_t(key)), maxLength, rules);
    QCOMPARE(int(d.key.unicode()), expectedKey);
    // accepted must agree with whether the key came back as Refused.
    QCOMPARE(d.accepted, expectedKey != Refused);
    QCOMPARE(d.maxLength, expectedMaxLength);
}

// The same key string must give the same text in all four kinds, so each applies the filter. For
// example, integer '12a-3-#' drops 'a' and the second '-', leaving '12-3#'. Float '1,5.x' turns
// ',' into '.', then refuses the later '.' and 'x'. Date drops ':' and '.'.
void tst_QXEditUnit::typingInEveryControl_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");

    for (const char *kind : {"TQXEdit", "TQXComboBox", "TQXComboEdit", "TQXLComboEdit"}) {
        const QString k = QString::fromLatin1(kind);
        QTest::addRow("%s integer", kind) << k << TEditTypes::etInteger << "12a-3-#" << "12-3#";
        QTest::addRow("%s float", kind) << k << TEditTypes::etFloat << "1,5.x" << "1.5";
        QTest::addRow("%s date", kind) << k << TEditTypes::etDate << "2024/1-2:." << "2024/1-2";
        QTest::addRow("%s string", kind) << k << TEditTypes::etString << "a-1.,文" << "a-1.,文";
    }
    // Time filters nothing in a combo edit either.
    QTest::newRow("TQXComboEdit time") << "TQXComboEdit" << TEditTypes::etTime << "1a-:" << "1a-:";
}

void tst_QXEditUnit::typingInEveryControl()
{
    QFETCH(QString, kind);
    QFETCH(TEditTypes, type);
    QFETCH(QString, keys);
    QFETCH(QString, expected);

    QWidget window;
    QWidget *control = makeControl(kind, type, &window);
    typeText(control, keys);
    QCOMPARE(textBox(control)->text(), expected);
}

void tst_QXEditUnit::selectAllAndProgramFocus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<TEditTypes>("type");
    for (const char *kind : {"TQXEdit", "TQXComboBox", "TQXComboEdit", "TQXLComboEdit"}) {
        for (const TEditTypes type : {TEditTypes::etInteger, TEditTypes::etFloat, TEditTypes::etDate, TEditTypes::etString})
            QTest::addRow("%s %d", kind, int(type)) << QString::fromLatin1(kind) << type;
    }
}

void tst_QXEditUnit::selectAllAndProgramFocus()
{
    QFETCH(QString, kind);
    QFETCH(TEditTypes, type);
    QWidget window;
    auto *other = new QLineEdit(&window);
    QWidget *control = makeControl(kind, type, &window);
    control->move(0, 40);
    window.show();
    QVERIFY(QXMakeActive(&window));
    QLineEdit *box = textBox(control);
    box->setText(QStringLiteral("12"));

    // Focus set by the program selects the text: the next key replaces it.
    other->setFocus();
    control->setFocus();
    QCOMPARE(box->selectedText(), QStringLiteral("12"));
    typeText(control, QStringLiteral("3"));
    // The typed '3' replaces the selected '12' for every type, since '3' passes every filter.
    QCOMPARE(box->text(), QStringLiteral("3"));

    // Ctrl+A selects all, whatever the edit type's filter.
    box->setText(QStringLiteral("45"));
    // end(false) moves the caret to the end and clears the selection, so the check below shows
    // Ctrl+A selecting rather than a leftover selection.
    box->end(false);
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box->selectedText(), QStringLiteral("45"));
    QCOMPARE(box->text(), QStringLiteral("45"));
}

void tst_QXEditUnit::editDyingWithTheFocusNoLongerHearsItsWindow_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"TQXEdit", "TQXComboEdit", "TQXLComboEdit"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void tst_QXEditUnit::editDyingWithTheFocusNoLongerHearsItsWindow()
{
    // ~QWidget clears the focus of a dying edit, and its window announces the change; the edit's own part is gone by
    // then, so the window's signal must no longer reach it (it would run a slot on a half-destroyed object).
    QFETCH(QString, kind);
    QWidget window;
    window.winId(); // the window's handle exists before the edit's first show
    QWindow *handle = window.windowHandle();
    QVERIFY(handle);
    // The edit is created after the window handle exists but before the window is shown.
    QWidget *edit = makeControl(kind, TEditTypes::etString, &window);
    bool dying = false;
    int changesWhileDying = 0;
    bool heardWhileDying = false;
    // Made before the edit listens (it does from its first show), so this runs first and cuts the edit's connection
    // before the slot could run.
    connect(handle, &QWindow::focusObjectChanged, this, [&](QObject *) {
        if (!dying)
            return;
        ++changesWhileDying;
        // disconnect returns true only if a connection from the window's signal to the edit still
        // existed, so heardWhileDying records whether the edit was still listening during its
        // destruction.
        heardWhileDying = QObject::disconnect(handle, &QWindow::focusObjectChanged, edit, nullptr) || heardWhileDying;
    });
    window.show();
    QVERIFY(QXMakeActive(&window));
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), edit);

    // The flag brackets the delete so that only focus changes caused by the destruction are
    // counted.
    dying = true;
    delete edit;
    dying = false;
    // At least one focus change must happen during the delete; otherwise the disconnect check
    // never ran.
    QVERIFY(changesWhileDying > 0);
    QVERIFY2(!heardWhileDying, "the window's focus signal still reached the edit while it was being destroyed");
}

// Real Ctrl+V clicks obey the key filter. An integer edit with the caret at the end refuses the
// paste, the same edit with all text selected (a selection from 0) takes '99', and a date edit
// refuses it even over a selection.
void tst_QXEditUnit::clipboardKeysFollowTheSelectionRule()
{
    QApplication::clipboard()->setText(QStringLiteral("99"));
    TQXEdit number;
    number.setEditType(TEditTypes::etInteger);
    number.setText(QStringLiteral("12"));
    number.end(false);
    QTest::keyClick(&number, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(number.text(), QStringLiteral("12"));
    number.selectAll();
    QTest::keyClick(&number, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(number.text(), QStringLiteral("99"));

    TQXEdit date;
    date.setEditType(TEditTypes::etDate);
    date.setText(QStringLiteral("2024"));
    date.selectAll();
    QTest::keyClick(&date, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(date.text(), QStringLiteral("2024"));
}

// entryMaxLength is the limit while the edit has focus. A float with no limit gets 16 and a float
// keeps its own 8, a date gets 10 whatever was set, and integers and strings keep theirs.
void tst_QXEditUnit::entryLimitsAndFocusColour_data()
{
    QTest::addColumn<TEditTypes>("type");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("colourChange");
    QTest::addColumn<int>("entryMaxLength");

    QTest::newRow("float without limit") << TEditTypes::etFloat << 0 << true << 16;
    QTest::newRow("float with limit") << TEditTypes::etFloat << 8 << true << 8;
    QTest::newRow("date") << TEditTypes::etDate << 4 << true << 10;
    QTest::newRow("integer") << TEditTypes::etInteger << 0 << true << 0;
    QTest::newRow("string, colouring off") << TEditTypes::etString << 12 << false << 12;
}

void tst_QXEditUnit::entryLimitsAndFocusColour()
{
    QFETCH(TEditTypes, type);
    QFETCH(int, maxLength);
    QFETCH(bool, colourChange);
    QFETCH(int, entryMaxLength);

    const QColor rest = QColorFromTColor(DefaultEditColor);
    const QColor focus = QColorFromTColor(DefaultColorOnFocus);
    QWidget window;
    auto *edit = new TQXEdit(&window);
    auto *other = new TQXEdit(&window);
    other->move(0, 40);
    edit->setEditType(type);
    edit->setMaxLength(maxLength);
    edit->setColor(rest);
    edit->setColorOnFocus(focus);
    edit->setFocusColorChange(colourChange);
    window.show();
    QVERIFY(QXMakeActive(&window));

    // Tab focus starts an entry. MaxLength and ByteLimit both report the entry limit, and the
    // palette's base colour follows Color().
    edit->setFocus(Qt::TabFocusReason);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->MaxLength(), entryMaxLength);
    QCOMPARE(edit->ByteLimit(), entryMaxLength);
    QCOMPARE(edit->Color(), colourChange ? focus : rest);
    QCOMPARE(edit->palette().color(QPalette::Base), edit->Color());

    // Leaving by Tab ends the entry and restores the rest colour, whether or not colouring was on.
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->Color(), rest);
    QVERIFY(!edit->Entered());
}

// Focus events are sent straight to an edit that is never shown, so only the reason matters. Popup
// and window-activation changes keep the focus colour in both directions, while a Tab focus-out
// ends the entry and restores white.
void tst_QXEditUnit::popupDoesNotEndTheEntry()
{
    const QColor focus(Qt::yellow);
    TQXEdit edit;
    edit.setColor(Qt::white);
    edit.setColorOnFocus(focus);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &in);
    QCOMPARE(edit.Color(), focus);
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent away(QEvent::FocusOut, reason);
        QApplication::sendEvent(&edit, &away);
        QCOMPARE(edit.Color(), focus);
        QFocusEvent back(QEvent::FocusIn, reason);
        QApplication::sendEvent(&edit, &back);
        QCOMPARE(edit.Color(), focus);
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
    QCOMPARE(edit.Color(), QColor(Qt::white));
}

void tst_QXEditUnit::comboBoxColourAndUserChanges()
{
    TQXComboBox combo;
    combo.addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    QSignalSpy changes(&combo, &TQXComboBox::OnChange);
    combo.setCurrentIndex(1);
    // setCurrentIndex from code emits no OnChange, but typed text does.
    QCOMPARE(changes.count(), 0);
    typeText(&combo, QStringLiteral("丙"));
    QVERIFY(changes.count() > 0);
    QTest::keyClick(&combo, Qt::Key_Return);
    // Return adds no third item. The typed character is appended to the second item's text, which
    // the editor held after setCurrentIndex(1).
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentText(), QStringLiteral("乙丙"));

    combo.setColor(Qt::yellow);
    // The colour goes to the inner line edit's palette.
    QCOMPARE(combo.lineEdit()->palette().color(QPalette::Base), QColor(Qt::yellow));

    // A new editor keeps the limit and the filter.
    combo.setMaxLength(2);
    combo.setEditType(TEditTypes::etInteger);
    // Turning editable off and on gives the combo a new line edit, and the limit 2 and the integer
    // filter must carry over. So '1a234' becomes '12': 'a' is refused and the limit stops input
    // after two characters.
    combo.setEditable(false);
    combo.setEditable(true);
    combo.lineEdit()->clear();
    typeText(&combo, QStringLiteral("1a234"));
    QCOMPARE(combo.lineEdit()->text(), QStringLiteral("12"));
}

void tst_QXEditUnit::inputMethodOnEntry()
{
    const QString chinese = QStringLiteral("中文 (简体) - 全拼");
    // The provider supplies the name of the active input method that a control reads on entry.
    SetActiveImeProvider([chinese] { return chinese; });
    const auto enter = [](QWidget *w) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
    };

    TQXEdit number;
    number.setEditType(TEditTypes::etFloat);
    number.setImeName(QStringLiteral("old"));
    enter(&number);
    QCOMPARE(number.ImeName(), QString());
    // A float edit clears its ImeName on entry and turns input-method input off.
    QVERIFY(!number.testAttribute(Qt::WA_InputMethodEnabled));

    TQXEdit text;
    enter(&text);
    // Text edits and memos take the active input method's name on entry and keep input-method
    // input on.
    QCOMPARE(text.ImeName(), chinese);
    QVERIFY(text.testAttribute(Qt::WA_InputMethodEnabled));

    TQXCustomMemo memo;
    enter(&memo);
    QCOMPARE(memo.ImeName(), chinese);

    TQXLComboEdit label; // label edits keep what their form gives them
    label.setImeName(QStringLiteral("form's"));
    enter(&label);
    QCOMPARE(label.ImeName(), QStringLiteral("form's"));

    SetActiveImeProvider(nullptr); // no installed input method active: the name stays
    TQXEdit kept;
    kept.setImeName(QStringLiteral("given"));
    enter(&kept);
    QCOMPARE(kept.ImeName(), QStringLiteral("given"));
}

// QXApplyByteLimit gets the text before and after a change, the cursor after it, and a byte budget
// in which each Chinese character counts two bytes and ASCII one. For example, five Chinese
// characters are 10 bytes; a sixth makes 12 > 10, so the old text is kept and the cursor goes back
// to 5.
void tst_QXEditUnit::byteLimit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCursor");

    QTest::newRow("sixth Chinese character") << "中文中文中" << "中文中文中文" << 6 << 10 << "中文中文中" << 5;
    // The same 10 bytes can end with two ASCII characters: four Chinese characters take 8 bytes,
    // plus 2.
    QTest::newRow("ASCII takes the last byte") << "中文中文1" << "中文中文12" << 6 << 10 << "中文中文12" << 6;
    // Nine ASCII bytes leave one byte, too few for a two-byte character, so the character is
    // dropped whole rather than split.
    QTest::newRow("no half character") << "123456789" << "123456789中" << 10 << 10 << "123456789" << 9;
    // A paste is cut at the last whole character that fits. 'ab' plus four Chinese characters at 6
    // bytes keeps two of them (2 + 4 bytes), with the cursor at 4.
    QTest::newRow("paste cut at a character") << "ab" << "ab中文中文" << 6 << 6 << "ab中文" << 4;
    // In the middle, two characters inserted between 'ab' and 'cd' at 6 bytes keep one of them (4
    // + 2), and the cursor lands after it at 3.
    QTest::newRow("paste in the middle") << "abcd" << "ab中文cd" << 4 << 6 << "ab中cd" << 3;
    // Over a selection, text replacing one Chinese character reaches 11 bytes. The insertion is
    // cut from its end: dropping 'E' gives 10 bytes with the cursor after 'D' at 5.
    QTest::newRow("typing over a selection") << "中文中文中" << "中ABCDE文中" << 6 << 10 << "中ABCD文中" << 5;
    // With repeated characters the insertion point comes from the cursor: cursor 2 means the new
    // 'a' is at index 1. It is removed and the cursor returns to 1.
    QTest::newRow("repeated characters") << "aaa" << "aaaa" << 2 << 3 << "aaa" << 1;
    // Text already over the budget (12 bytes) may shrink freely. Any growth is refused, and the
    // cursor steps back to before the inserted character.
    QTest::newRow("too long from code may shrink") << "中文中文中文" << "中文中文中" << 5 << 10 << "中文中文中" << 5;
    QTest::newRow("too long from code grows nothing") << "中文中文中文" << "中文中文中文a" << 7 << 10 << "中文中文中文" << 6;
    // A budget of 0 means no limit.
    QTest::newRow("no limit") << "" << "中文中文中文" << 6 << 0 << "中文中文中文" << 6;
}

void tst_QXEditUnit::byteLimit()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QFETCH(int, maxBytes);
    QFETCH(QString, expected);
    QFETCH(int, expectedCursor);

    QCOMPARE(QXApplyByteLimit(before, after, maxBytes, &cursor), expected);
    QCOMPARE(cursor, expectedCursor);
}

void tst_QXEditUnit::byteLimitInEdits()
{
    TQXEdit edit;
    edit.setMaxLength(10);
    typeText(&edit, QStringLiteral("中文中文中文"));
    // With limit 10 the sixth Chinese character is refused. Backspace then frees two bytes, which
    // 'ab' fills exactly.
    QCOMPARE(edit.text(), QStringLiteral("中文中文中"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    typeText(&edit, QStringLiteral("ab"));
    QCOMPARE(edit.text(), QStringLiteral("中文中文ab"));

    // A value set by code is shown whole; typing cannot make it longer.
    edit.setText(QStringLiteral("中文中文中文中"));
    QCOMPARE(edit.text(), QStringLiteral("中文中文中文中"));
    typeText(&edit, QStringLiteral("x"));
    QCOMPARE(edit.text(), QStringLiteral("中文中文中文中"));

    TQXLComboEdit label;
    label.setMaxLength(4);
    // Limit 4 holds two Chinese characters, so the third is refused.
    typeText(&label, QStringLiteral("一二三"));
    QCOMPARE(label.text(), QStringLiteral("一二"));
}

void tst_QXEditUnit::pasteIsLimited()
{
    QApplication::clipboard()->setText(QStringLiteral("一二三四"));
    TQXEdit edit;
    edit.setMaxLength(5);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Limit 5 holds two two-byte characters; a third would need a sixth byte, so the paste keeps
    // two.
    QCOMPARE(edit.text(), QStringLiteral("一二"));

    // The context menu's paste too.
    edit.clear();
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &menuEvent);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().contains(QLatin1String("Paste")))
            paste = action;
    QVERIFY(paste);
    menu->close(); // a menu hides before its chosen action runs
    paste->trigger();
    // Paste triggered from the context menu is cut the same way.
    QCOMPARE(edit.text(), QStringLiteral("一二"));
    // qWait(0) lets pending events run before the next setText.
    QTest::qWait(0);
    edit.setText(QStringLiteral("一二三四五")); // the menu is gone: code sets text whole again
    QCOMPARE(edit.text(), QStringLiteral("一二三四五"));
}

void tst_QXEditUnit::nulCharacterRefused()
{
    QApplication::clipboard()->setText(QStringLiteral("挂号") + QChar(u'\0') + QStringLiteral("费"));
    TQXEdit edit;
    edit.setText(QStringLiteral("旧"));
    edit.end(false);
    env->dialogs().expectWarning(QXNulCharText);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Clipboard text with an embedded NUL is refused whole, with a warning, and the old text
    // stays.
    QCOMPARE(edit.text(), QStringLiteral("旧"));
    // QTRY_VERIFY keeps processing events until the expected warning has been consumed.
    QTRY_VERIFY(env->dialogs().allConsumed());
    // Text without one still pastes.
    QApplication::clipboard()->setText(QStringLiteral("费"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("旧费"));
}

void tst_QXEditUnit::upperCase()
{
    TQXEdit edit;
    edit.setText(QStringLiteral("ab"));
    edit.setUpperCase(true);
    QCOMPARE(edit.text(), QStringLiteral("AB")); // what it held already
    edit.setMaxLength(6);
    edit.setCursorPosition(1);
    typeText(&edit, QStringLiteral("cd1"));
    // With the cursor at 1, 'cd1' goes in as 'CD1', giving 'ACD1B' with the cursor at 4.
    QCOMPARE(edit.text(), QStringLiteral("ACD1B"));
    QCOMPARE(edit.cursorPosition(), 4);
    typeText(&edit, QStringLiteral("efg")); // the byte limit counts the upper-case text
    // 'ACD1B' is 5 bytes, so under limit 6 only 'E' of 'efg' fits.
    QCOMPARE(edit.text(), QStringLiteral("ACD1EB"));
    QApplication::clipboard()->setText(QStringLiteral("xy中"));
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Pasted text is upper-cased too, while the Chinese character passes unchanged.
    QCOMPARE(edit.text(), QStringLiteral("XY中"));
    edit.setText(QStringLiteral("o'neil")); // text set by code too
    QCOMPARE(edit.text(), QStringLiteral("O'NEIL"));
    // Turning UpperCase off stops converting new text.
    edit.setUpperCase(false);
    edit.setText(QStringLiteral("o'neil"));
    QCOMPARE(edit.text(), QStringLiteral("o'neil"));
}

// Handlers receive a bool that starts false and may set it. QXRaiseSelect returns the value the
// handler left, and false when no handler is set.
void tst_QXEditUnit::onSelectHook()
{
    TQXEdit edit;
    QVERIFY(!QXHasOnSelect(&edit));
    QVERIFY(!QXRaiseSelect(&edit));

    int calls = 0;
    bool keep = false;
    edit.setOnSelect([&](bool &value) {
        ++calls;
        QVERIFY(!value);
        value = keep;
    });
    QVERIFY(QXHasOnSelect(&edit));
    QVERIFY(!QXRaiseSelect(&edit));
    keep = true;
    QVERIFY(QXRaiseSelect(&edit));
    // Both raises ran the handler, whichever value it left.
    QCOMPARE(calls, 2);

    TQXMEdit mask;
    TQXLComboEdit label;
    TQXComboEdit button;
    mask.setOnSelect([](bool &value) { value = true; });
    label.setOnSelect([](bool &value) { value = true; });
    button.setOnSelect([](bool &value) { value = true; });
    // The masked, label and button edits all carry OnSelect.
    QVERIFY(QXRaiseSelect(&mask) && QXRaiseSelect(&label) && QXRaiseSelect(&button));

    QLineEdit plain;
    TQXComboBox combo; // no OnSelect on combo boxes
    QVERIFY(!QXHasOnSelect(&plain) && !QXHasOnSelect(&combo));
}

// Alt+Down is the click key: it raises OnButtonClick only while the button has width and is shown.
// A disabled button is hidden, unless ButtonVisible is off, in which case the width is kept and
// the key still clicks.
void tst_QXEditUnit::clickKey_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("clicks");

    QTest::newRow("width 19") << 19 << true << true << 1;
    QTest::newRow("width 0") << 0 << true << true << 0;
    QTest::newRow("disabled button is hidden") << 19 << false << true << 0;
    QTest::newRow("disabled, ButtonVisible off keeps width") << 19 << false << false << 1;
}

void tst_QXEditUnit::clickKey()
{
    QFETCH(int, width);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(int, clicks);

    TQXComboEdit edit;
    edit.setText(QStringLiteral("abc"));
    edit.setButtonWidth(width);
    edit.setButtonVisible(visible);
    edit.setButtonEnabled(enabled);
    QSignalSpy spy(&edit, &TQXComboEdit::OnButtonClick);
    // The event is sent directly so the test can read isAccepted afterwards.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(&edit, &press);
    QCOMPARE(spy.count(), clicks);
    if (clicks > 0)
        QVERIFY(press.isAccepted());
    // The click key never changes the text.
    QCOMPARE(edit.text(), QStringLiteral("abc"));

    QTest::keyClick(&edit, Qt::Key_Down, Qt::ShiftModifier); // not the click key
    QCOMPARE(spy.count(), clicks);
}

void tst_QXEditUnit::buttonClickRaisesEvent()
{
    TQXComboEdit edit;
    edit.resize(150, 21);
    edit.setButtonCaption(QStringLiteral("..."));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy spy(&edit, &TQXComboEdit::OnButtonClick);
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    edit.setEnabled(false);
    // Disabling the whole edit disables its button, so the second click raises nothing.
    QVERIFY(!edit.Button()->isEnabled());
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

void tst_QXEditUnit::enterAndEscReachTheDialog()
{
    QDialog dialog;
    auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
    ok->setDefault(true);
    auto *edit = new TQXComboEdit(&dialog);
    edit->move(0, 40);
    edit->setEditType(TEditTypes::etInteger);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    dialog.show();
    QVERIFY(QXMakeActive(&dialog));
    edit->setFocus();
    edit->setText(QStringLiteral("12"));
    // Return in the integer edit reaches the dialog's default button and leaves the text as it
    // was.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(edit->text(), QStringLiteral("12"));

    // Esc is refused by the number filter and still cancels the dialog.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
}

void tst_QXEditUnit::readOnlyAndDirectInput()
{
    QWidget window;
    auto *edit = new TQXComboEdit(&window);
    auto *before = new QLineEdit(&window);
    before->move(0, 40);
    QWidget::setTabOrder(before, edit);
    edit->setText(QStringLiteral("2024-01-01"));
    window.show();
    QVERIFY(QXMakeActive(&window));

    edit->setDirectInput(false);
    // setDirectInput(false) makes the text box read-only while ReadOnly() still reports false, so
    // the two are tracked separately.
    QVERIFY(edit->isReadOnly());
    QVERIFY(!edit->ReadOnly());
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(edit->hasFocus());
    // Tab focus selects nothing while direct input is off; with it on, the same Tab selects the
    // whole text.
    QVERIFY(!edit->hasSelectedText());
    typeText(edit, QStringLiteral("x"));
    QCOMPARE(edit->text(), QStringLiteral("2024-01-01"));

    edit->setDirectInput(true);
    QVERIFY(!edit->isReadOnly());
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(edit->selectedText(), QStringLiteral("2024-01-01"));

    edit->setReadOnly(true);
    QVERIFY(edit->isReadOnly());
    typeText(edit, QStringLiteral("x"));
    QCOMPARE(edit->text(), QStringLiteral("2024-01-01"));
    edit->setReadOnly(false);
    // After read-only is turned off, the 'x' replaces the whole text, which is still selected from
    // the earlier Tab.
    typeText(edit, QStringLiteral("x"));
    QCOMPARE(edit->text(), QStringLiteral("x"));
}

void tst_QXEditUnit::buttonLayout()
{
    TQXComboEdit edit;
    edit.resize(200, 24);
    edit.setButtonWidth(19);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    // At 200x24 with a 19-pixel button, the holder sits inside the frame at the right edge: x =
    // 200 - frame - 19, with the full inner height. The button fills the holder, and the right
    // text margin is the button width plus 2, which is 21.
    QCOMPARE(edit.holder()->geometry(), QRect(200 - frame - 19, frame, 19, 24 - 2 * frame));
    QCOMPARE(edit.Button()->geometry(), QRect(0, 0, 19, 24 - 2 * frame));
    QCOMPARE(edit.textMargins().right(), 21);

    edit.setButtonEnabled(false);
    // Disabling the button makes ButtonWidth report 0 and hides the holder, leaving a 2-pixel
    // margin. Enabling it restores 19.
    QCOMPARE(edit.ButtonWidth(), 0);
    QVERIFY(!edit.holder()->isVisible());
    QCOMPARE(edit.textMargins().right(), 2);
    edit.setButtonEnabled(true);
    QCOMPARE(edit.ButtonWidth(), 19);
    QVERIFY(edit.holder()->isVisible());

    edit.resize(300, 24);
    // A resize keeps the holder against the right frame.
    QCOMPARE(edit.holder()->geometry().right(), 300 - frame - 1);

    // A button wider than the edit is kept within it.
    edit.setButtonWidth(400);
    // A width of 400 is clamped to the inner width, the edit's width minus both frames.
    QCOMPARE(edit.holder()->width(), 300 - 2 * frame);
}

void tst_QXEditUnit::ellipsisGlyph_data()
{
    QTest::addColumn<int>("buttonWidth");
    QTest::addColumn<int>("imageWidth");
    QTest::addColumn<QList<int>>("dots");

    // The glyph is 4 pixels high and six pixels narrower than the button: 19 gives 13, 21 gives
    // 15, 14 gives 8. Its three dots start 5 pixels apart at 19 and 21, and 3 apart at 14; at 21
    // they start one pixel later.
    QTest::newRow("19") << 19 << 13 << QList<int>{0, 5, 10};
    QTest::newRow("21") << 21 << 15 << QList<int>{1, 6, 11};
    QTest::newRow("14") << 14 << 8 << QList<int>{0, 3, 6};
}

void tst_QXEditUnit::ellipsisGlyph()
{
    QFETCH(int, buttonWidth);
    QFETCH(int, imageWidth);
    QFETCH(QList<int>, dots);

    const QImage image = QXEllipsisGlyph(buttonWidth);
    QCOMPARE(image.size(), QSize(imageWidth, 4));
    QList<int> starts;
    // A dot starts at an opaque pixel in row 1 whose left neighbour is not opaque. Rows 0 and 3
    // must be fully transparent, and row 2 must match row 1 pixel for pixel.
    for (int x = 0; x < image.width(); ++x) {
        const bool black = qAlpha(image.pixel(x, 1)) == 255;
        QCOMPARE(qAlpha(image.pixel(x, 2)) == 255, black);
        QCOMPARE(qAlpha(image.pixel(x, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(x, 3)), 0);
        if (black && (x == 0 || qAlpha(image.pixel(x - 1, 1)) != 255))
            starts << x;
    }
    QCOMPARE(starts, dots);
}

QTEST_MAIN(tst_QXEditUnit)
#include "tst_QXEditUnit.moc"
