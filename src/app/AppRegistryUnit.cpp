// Registry values on the settings store.
#include "AppRegistryUnit.h"

#include "QXConfigUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFun.h"

#include <QSettings>

namespace AppRegistry {

namespace {

// Shows the same non-topmost warning, under the shared prompt caption, for a failed write and for
// a store that reports an error when opened for reading.
void storeError()
{
    TQXBoxRequest r;
    r.kind = TQXBoxKind::Warning;
    r.caption = QXPromptCaption;
    r.text = QStringLiteral("注册表打开错误");
    r.topMost = false;
    QXDialogs().messageBox(r);
}

} // namespace

void WriteRegString(const QString &name, const QString &value)
{
    auto s = QXOpenSettings();
    s->setValue(name, value);
    // sync flushes the value now, so status() reports this write's outcome before the function
    // returns.
    s->sync();
    if (s->status() != QSettings::NoError)
        storeError();
}

QString ReadRegString(const QString &name)
{
    auto s = QXOpenSettings();
    if (s->status() != QSettings::NoError) {
        storeError();
        return QString();
    }
    return s->value(name).toString();
}

QString ReadRegInteger(const QString &name)
{
    const QString text = ReadRegString(name);
    bool ok = false;
    // Only the trimmed copy is parsed; the original text is returned. For example, " 12 " comes
    // back as " 12 ", while "12a" or an absent value gives an empty string.
    text.trimmed().toInt(&ok);
    return ok ? text : QString();
}

} // namespace AppRegistry
