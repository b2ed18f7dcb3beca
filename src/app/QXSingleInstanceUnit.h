// Keeps the program to one running instance per settings location: a lock file, plus a local
// server through which a second start asks the first to come forward.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

class TQXSingleInstance : public QObject
{
    Q_OBJECT
public:
    /// Key: the application title; the settings location is added so separate installations
    /// (and parallel tests) do not see each other.
    explicit TQXSingleInstance(const QString &title, QObject *parent = nullptr);
    ~TQXSingleInstance() override;

    /// True when this is the first instance (it then holds the lock and listens);
    /// false when another instance runs, which has been asked to come forward.
    bool Acquire();
    bool IsHolder() const { return m_holder; }
    QString Key() const { return m_key; }

signals:
    /// A second start asked this instance to come forward.
    void RaiseRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_holder = false;
};
