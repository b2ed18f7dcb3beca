// The folder chooser component: keeps one folder chooser window and shows it modally on Execute.
#pragma once

#include "QxComponentFileUnit.h"

#include <QObject>
#include <QString>
#include <memory>

class TDirOpenForm;

enum class TDialogType { Open, Save };

/// A folder path as the chooser returns it: trimmed, ending in one separator.
QString OpenDirDialogDirectory(const QString &path);

class TOpenDirDialog : public QObject
{
    Q_OBJECT
public:
    explicit TOpenDirDialog(QObject *owner = nullptr);
    ~TOpenDirDialog() override;

    TLanguage Language = TLanguage::GB;
    TDialogType DialogType = TDialogType::Open;

    /// Shows the window modally; true when it closed with OK.
    bool Execute();
    /// The chosen folder, ending in a separator.
    QString GetDirectory() const;
    /// The window, kept from one Execute to the next.
    TDirOpenForm *Form() const { return m_form.get(); }

private:
    std::unique_ptr<TDirOpenForm> m_form;
};
