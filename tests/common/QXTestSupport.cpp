// Test fixtures.
#include "QXTestSupport.h"

#include "QXClockUnit.h"
#include "QXConfigUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXInstallUnit.h"
#include "QXLocaleTestSupport.h"
#include "QXLocaleUnit.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QProcess>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

TQXScriptedDialogs::TQXScriptedDialogs() = default;
TQXScriptedDialogs::~TQXScriptedDialogs() = default;

// Steps are kept in order, and each box or dialog the program asks for is matched only against the
// first step left.
void TQXScriptedDialogs::expectBox(TQXBoxKind kind, const QString &textContains, QMessageBox::StandardButton answer)
{
    Step s;
    s.kind = kind;
    s.text = textContains;
    s.answer = answer;
    m_script.append(s);
}

// Such a step has no scripted answer: the box is shown for real and `drive` must close it.
void TQXScriptedDialogs::expectBoxOnScreen(TQXBoxKind kind, const QString &textContains, std::function<void()> drive)
{
    Step s;
    s.kind = kind;
    s.text = textContains;
    s.onScreen = std::move(drive);
    m_script.append(s);
}

// A dialog step matches by the dialog's object name or its class name; with no handler the dialog
// is taken as accepted.
void TQXScriptedDialogs::expectDialog(const QString &name, std::function<int(QDialog *)> handler)
{
    Step s;
    s.dialog = true;
    s.text = name;
    s.handler = std::move(handler);
    m_script.append(s);
}

static QString kindName(TQXBoxKind k)
{
    switch (k) {
    case TQXBoxKind::Question: return QStringLiteral("question");
    case TQXBoxKind::Warning: return QStringLiteral("warning");
    case TQXBoxKind::Error: return QStringLiteral("error");
    case TQXBoxKind::Information: return QStringLiteral("information");
    }
    return QString();
}

QMessageBox::StandardButton TQXScriptedDialogs::messageBox(const TQXBoxRequest &request)
{
    m_shown.append(request);
    // A mismatch leaves the script as it is, records a failure and answers No to a question and Ok
    // to any other box, so the program carries on.
    if (m_script.isEmpty() || m_script.first().dialog || m_script.first().kind != request.kind
        || !request.text.contains(m_script.first().text)) {
        // For a warning step whose text is "saved", the message ends "(expected warning saved)".
        QString expected = m_script.isEmpty() ? QStringLiteral("nothing")
                                              : (m_script.first().dialog ? QStringLiteral("dialog ") : kindName(m_script.first().kind) + QLatin1Char(' '))
                + m_script.first().text;
        if (m_script.isEmpty())
            expected = QStringLiteral("nothing");
        m_failures << QStringLiteral("unexpected %1 box \"%2\" (expected %3)").arg(kindName(request.kind), request.text, expected);
        return request.kind == TQXBoxKind::Question ? QMessageBox::No : QMessageBox::Ok;
    }
    const Step s = m_script.takeFirst();
    if (!s.onScreen)
        return s.answer;
    // A scripted step has already returned its answer with no box shown; this one is queued so
    // that `drive` runs once the real box has started its own event loop inside the call below.
    QTimer::singleShot(0, s.onScreen);
    return QXScreenDialogs().messageBox(request);
}

int TQXScriptedDialogs::execDialog(QDialog *dialog)
{
    const QString name = dialog ? dialog->objectName() : QString();
    const QString cls = dialog ? QString::fromLatin1(dialog->metaObject()->className()) : QString();
    // A null dialog has an empty name and class, so only a step with empty text takes it.
    if (m_script.isEmpty() || !m_script.first().dialog || (m_script.first().text != name && m_script.first().text != cls)) {
        m_failures << QStringLiteral("unexpected dialog %1 (%2)").arg(name, cls);
        return QDialog::Rejected;
    }
    const Step s = m_script.takeFirst();
    const int result = s.handler ? s.handler(dialog) : QDialog::Accepted;
    // Stored on the dialog too, so callers that read dialog->result() see the scripted value.
    if (dialog)
        dialog->setResult(result);
    return result;
}

bool QXMakeActive(QWidget *window)
{
    // Offscreen, the application takes the window at once; on a display the window system answers later.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QApplication::setActiveWindow(window);
    else
        window->activateWindow();
    // The widget's own wait then lets the window settle (position, pending layouts) as before the first click.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; })
           && QTest::qWaitForWindowActive(window);
}

QStringList TQXScriptedDialogs::failures() const
{
    // Each step still waiting is reported as never having come; nothing is cleared, so asking
    // twice gives the same list.
    QStringList f = m_failures;
    for (const Step &s : m_script)
        f << QStringLiteral("expected %1 \"%2\" never came").arg(s.dialog ? QStringLiteral("dialog") : kindName(s.kind), s.text);
    return f;
}

TQXTestEnvironment::TQXTestEnvironment(bool openDatabase) : m_dialogs(std::make_unique<TQXScriptedDialogs>())
{
    // The old values are kept as qgetenv gives them: null when the variable was unset, which the
    // destructor uses to unset it again.
    m_oldConfig = qgetenv("QXCHARGE_CONFIG_DIR");
    m_oldDataHome = qgetenv("QXCHARGE_DATA_HOME");
    ResetProcessSettings();
    TQXClock::reset();
    // The program's own locale, so that what the tests see is what the program shows.
    UseChineseDefaultLocale();
    // Installed before the folder checks, so the script answers boxes even when the set-up returns
    // early with an error.
    SetQXDialogService(m_dialogs.get());
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // Both folders live in the temporary folder: with it at /tmp/x, the data is
    // /tmp/x/install/data, InstallDir is /tmp/x/install and TempDir is /tmp/x/tmp/.
    qputenv("QXCHARGE_CONFIG_DIR", QDir(m_dir.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("QXCHARGE_DATA_HOME", QDir(m_dir.path()).filePath(QStringLiteral("install")).toLocal8Bit());
    if (!InstallDataDirectory(dataDir(), &m_error))
        return;
    DatabaseDir = dataDir();
    InstallDir = QFileInfo(dataDir()).path();
    TempDir = QDir(m_dir.path()).filePath(QStringLiteral("tmp")) + QLatin1Char('/');
    QDir().mkpath(TempDir);
    // The date comes from the test clock, reset above, not from the machine.
    WorkDate = TQXClock::today().toString(QStringLiteral("yyyy-MM-dd"));
    if (openDatabase) {
        // Opening reports failure by throwing; the message goes into m_error and m_valid stays
        // false.
        try {
            OpenQXDatabase(dataDir());
        } catch (const std::exception &e) {
            m_error = QString::fromLocal8Bit(e.what());
            return;
        }
    }
    m_valid = true;
}

TQXTestEnvironment::~TQXTestEnvironment()
{
    // Every test fails on a box it did not expect, or on one it expected that never came, whether it asked or not.
    const QStringList failures = m_dialogs ? m_dialogs->failures() : QStringList();
    // Fails the test only from inside a test function and only when nothing failed before, so an
    // earlier failure's message stays the one reported.
    if (!failures.isEmpty() && QTest::currentTestFunction() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(failures.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    CloseQXDatabase();
    SetQXDialogService(nullptr);
    TQXClock::reset();
    ResetProcessSettings();
    if (m_oldConfig.isNull())
        qunsetenv("QXCHARGE_CONFIG_DIR");
    else
        qputenv("QXCHARGE_CONFIG_DIR", m_oldConfig);
    if (m_oldDataHome.isNull())
        qunsetenv("QXCHARGE_DATA_HOME");
    else
        qputenv("QXCHARGE_DATA_HOME", m_oldDataHome);
}

QString TQXTestEnvironment::dataDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("install/data"));
}

void QXTypeText(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        // An ASCII character is sent with its upper-case code, which is Qt's key code for letters:
        // 'a' gives 0x41, Qt::Key_A, with the text "a"; any other character gets Key_unknown and
        // only its text.
        const int key = c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        // Sent straight to the target, past the window system and the keyboard focus.
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

QByteArray QXReadFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void QXWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // On failure QVERIFY2 and QCOMPARE return only from this function; a caller sees it through
    // QTest::currentTestFailed().
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QString QXPdfText(const QString &file, bool layout)
{
    QProcess proc;
    // "-" makes pdftotext write the text to standard output, which is read below; -layout keeps
    // the page's layout.
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")};
    if (layout)
        args.prepend(QStringLiteral("-layout"));
    proc.setProcessEnvironment(QXFixedLocaleEnvironment());
    proc.start(QStringLiteral("pdftotext"), args);
    // A run that does not end within 30 seconds gives a null string; the exit code is not checked.
    if (!proc.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(proc.readAllStandardOutput());
}
