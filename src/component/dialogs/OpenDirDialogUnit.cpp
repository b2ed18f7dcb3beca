// The folder chooser component.
#include "OpenDirDialogUnit.h"

#include "DirOpenFormUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFormHelperUnit.h"

#include <QDir>
#include <QLineEdit>

QString OpenDirDialogDirectory(const QString &path)
{
    QString d = path.trimmed();
    // Appends the native separator when it is missing. For example, on Unix "/tmp" becomes
    // "/tmp/", and a blank path gives just the separator.
    if (!d.endsWith(QDir::separator()))
        d += QDir::separator();
    return d;
}

// The form has no parent and is owned by m_form. It is kept between Execute calls, so it reopens
// at the folder last shown.
TOpenDirDialog::TOpenDirDialog(QObject *owner) : QObject(owner), m_form(std::make_unique<TDirOpenForm>(nullptr))
{
}

TOpenDirDialog::~TOpenDirDialog() = default;

bool TOpenDirDialog::Execute()
{
    // The title and font are set again from DialogType and Language on each call.
    m_form->setWindowTitle(DialogType == TDialogType::Open ? QStringLiteral("选择要保存的目录")
                                                           : QStringLiteral("选择要存放的目录"));
    if (Language == TLanguage::GB) {
        m_form->setFont(QXSongFont(9));
    } else {
        QFont f;
        f.setFamilies({QStringLiteral("新細明體"), QStringLiteral("PMingLiU"), QStringLiteral("WenQuanYi Micro Hei")});
        f.setPointSize(11);
        m_form->setFont(f);
    }
    return QXExecDialog(m_form.get()) == QDialog::Accepted;
}

QString TOpenDirDialog::GetDirectory() const
{
    // Reads the path box, turns its separators into forward slashes, and adds a trailing
    // separator.
    return OpenDirDialogDirectory(QDir::fromNativeSeparators(m_form->Edit1->text()));
}
