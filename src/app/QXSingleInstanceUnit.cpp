// Single instance through QLockFile and QLocalServer.
#include "QXSingleInstanceUnit.h"

#include "QXConfigUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

// The key is "QX", then at most 24 hex digits of the title's UTF-8 bytes (its first 12 bytes), a
// dash, and the first 16 hex digits of the settings path's SHA-1, so at most 43 characters.
TQXSingleInstance::TQXSingleInstance(const QString &title, QObject *parent) : QObject(parent)
{
    const QByteArray where = QCryptographicHash::hash(QXSettingsFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_key = QStringLiteral("QX") + QString::fromLatin1(title.toUtf8().toHex().left(24)) + QLatin1Char('-') + QString::fromLatin1(where);
}

TQXSingleInstance::~TQXSingleInstance()
{
    if (m_server)
        m_server->close();
}

bool TQXSingleInstance::Acquire()
{
    // A second call on the holder keeps the lock it has and reports success again.
    if (m_holder)
        return true;
    // Lock and socket live in the user's own folder: in the shared /tmp another user could hold them.
    const QString dir = QXPrivateRuntimeDir();
    if (dir.isEmpty())
        return true; // no private folder: run without the single-instance check rather than not at all
    const QString serverName = QDir(dir).filePath(m_key + QStringLiteral(".sock"));
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(m_key + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);
    // With a wait of zero this never blocks: a held lock means another instance runs.
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        QLocalSocket socket;
        socket.connectToServer(serverName);
        // The raise request is sent only when the server answers within a second; false comes back
        // either way.
        if (socket.waitForConnected(1000)) {
            socket.write("raise\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return false;
    }
    m_holder = true;
    // The lock is now held, so no live instance uses a socket of this name, and any left-over one
    // is removed before listening.
    QLocalServer::removeServer(serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            auto readRequest = [this, s] {
                if (s->bytesAvailable() > 0 && s->readAll().startsWith("raise"))
                    emit RaiseRequested();
            };
            connect(s, &QLocalSocket::readyRead, this, readRequest);
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // Data may already be waiting before readyRead is connected, so the request is read
            // once at once.
            readRequest();
        }
    });
    m_server->listen(serverName);
    return true;
}
