// Test fixtures: a temporary data directory made by the installer, and scripted message boxes and dialogs.
#pragma once

#include "QXDialogServiceUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QWidget;

/// Message boxes and modal dialogs answered from a script. An unexpected box or dialog is
/// recorded as a failure and answered No / rejected; check failures() at the end of a test.
class TQXScriptedDialogs : public TQXDialogService
{
public:
    TQXScriptedDialogs();
    ~TQXScriptedDialogs() override;

    /// The next box must be of this kind and contain the text; it is answered with the button.
    void expectBox(TQXBoxKind kind, const QString &textContains,
                   QMessageBox::StandardButton answer = QMessageBox::Ok);
    void expectQuestion(const QString &textContains, bool yes) { expectBox(TQXBoxKind::Question, textContains, yes ? QMessageBox::Yes : QMessageBox::No); }
    void expectWarning(const QString &textContains) { expectBox(TQXBoxKind::Warning, textContains); }
    void expectError(const QString &textContains) { expectBox(TQXBoxKind::Error, textContains); }
    /// The next box must be of this kind and contain the text; it is shown on the screen while `drive` acts from its
    /// event loop, and the button the user pressed there is the answer.
    void expectBoxOnScreen(TQXBoxKind kind, const QString &textContains, std::function<void()> drive);
    /// The next modal dialog must have this object name (or class name); the handler drives it and returns the result.
    void expectDialog(const QString &name, std::function<int(QDialog *)> handler);

    QMessageBox::StandardButton messageBox(const TQXBoxRequest &request) override;
    int execDialog(QDialog *dialog) override;

    /// Every box shown so far, in order.
    const QList<TQXBoxRequest> &shown() const { return m_shown; }
    /// Unexpected boxes and dialogs, and expectations left unused.
    QStringList failures() const;
    bool allConsumed() const { return m_script.isEmpty(); }

private:
    struct Step
    {
        bool dialog = false;
        TQXBoxKind kind = TQXBoxKind::Warning;
        QString text;
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        std::function<int(QDialog *)> handler;
        std::function<void()> onScreen;
    };
    QList<Step> m_script;
    QList<TQXBoxRequest> m_shown;
    QStringList m_failures;
};

class QWidget;
/// Types the text key by key with the characters in the events, as an input method would (QTest::keyClicks
/// takes ASCII only).
void QXTypeText(QWidget *target, const QString &text);

/// A fresh installation in a temporary folder: settings pointed there, the data directory made by the
/// installer, the alias set, the database open and the process settings at their start values. Its clean-up
/// fails the running test when a box or dialog came unexpected or a scripted one never came.
class TQXTestEnvironment
{
public:
    explicit TQXTestEnvironment(bool openDatabase = true);
    ~TQXTestEnvironment();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString root() const { return m_dir.path(); }
    QString dataDir() const;
    TQXScriptedDialogs &dialogs() { return *m_dialogs; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TQXScriptedDialogs> m_dialogs;
    QByteArray m_oldConfig;
    QByteArray m_oldDataHome;
    bool m_valid = false;
    QString m_error;
};

/// Verifies in a test function that no unexpected box appeared and every scripted one came.
#define QX_VERIFY_DIALOGS(env)                                                             \
    do {                                                                                  \
        const QStringList qxFailures = (env).dialogs().failures();                        \
        QVERIFY2(qxFailures.isEmpty(), qPrintable(qxFailures.join(QLatin1Char('\n'))));   \
    } while (false)

/// Types the text key by key, as the keyboard or an input method would (QTest::keyClicks takes ASCII only).
void QXTypeText(QWidget *target, const QString &text);

/// Makes the shown window the active one, through the window system as a click on it would, and waits until the
/// application has it as its active window (offscreen and on a real X server alike); false when it never came.
bool QXMakeActive(QWidget *window);

/// The bytes of a file; empty when it cannot be read.
QByteArray QXReadFile(const QString &path);
/// Makes the file hold the bytes, a failure of the test when it cannot.
void QXWriteFile(const QString &path, const QByteArray &bytes);

/// The text of a PDF file as pdftotext reads it (pages end in form feeds); '' when it cannot be read. With
/// layout, each printed row is one line of text, its cells apart by blanks.
QString QXPdfText(const QString &file, bool layout = false);
