// The program's locale.
#include "QXLocaleUnit.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace {

const char LocaleVariable[] = "LC_ALL";

// Texts of Qt's file dialog that its Chinese catalogue lacks ("Folder" stood in English beside Chinese columns).
class TQtMissingTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArray, QString> texts = {
            {"QAbstractFileIconProvider/Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider/Shortcut", QStringLiteral("快捷方式")},
            {"QAbstractFileIconProvider/Drive", QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider/Unknown", QStringLiteral("未知")},
        };
        return texts.value(QByteArray(context) + '/' + sourceText);
    }
};

} // namespace

TQXChineseLocale::TQXChineseLocale()
    : m_oldValue(qgetenv(LocaleVariable)), m_hadValue(qEnvironmentVariableIsSet(LocaleVariable))
{
    // Read by Qt alone: it needs no installed C library locale of that name.
    qputenv(LocaleVariable, "zh_CN.UTF-8");
}

TQXChineseLocale::~TQXChineseLocale()
{
    restoreEnvironment();
}

void TQXChineseLocale::restoreEnvironment()
{
    if (m_restored)
        return;
    m_restored = true;
    if (m_hadValue)
        qputenv(LocaleVariable, m_oldValue);
    else
        qunsetenv(LocaleVariable);
}

void TQXChineseLocale::Apply()
{
    (void)QLocale::system(); // read now, while the environment still says Chinese
    restoreEnvironment();
    // The C library took the Chinese name too (or fell back to "C" where that locale is not installed).
    std::setlocale(LC_ALL, "");
    KeepCNumberLocale();
    UseChineseDefaultLocale();
}

void KeepCNumberLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

void UseChineseDefaultLocale()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<TQtMissingTexts *>())
        return;
    QCoreApplication::installTranslator(new TQtMissingTexts(app));
}
