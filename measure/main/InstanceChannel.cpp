#include "measure/main/InstanceChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace zel::measure::main {

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent), mServer(new QLocalServer(this))
{
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(mServer, &QLocalServer::newConnection, this, &InstanceChannel::_OnConnection);
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::SocketPath()
{
    // The runtime folder is the user's own (mode 0700); without one, the name carries the
    // user's id so that two users of one machine never meet.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty())
        return folder + QStringLiteral("/Measure.socket");
    return QDir::tempPath() + QStringLiteral("/Measure-%1.socket").arg(::getuid());
}

bool InstanceChannel::Listen(const QString& socketPath)
{
    // Only the holder of the single-instance lock listens, so a socket file found here is
    // one a run that died left behind.
    QLocalServer::removeServer(socketPath);
    return mServer->listen(socketPath);
}

bool InstanceChannel::IsListening() const { return mServer->isListening(); }

QByteArray InstanceChannel::Message(const QStringList& arguments, const QString& workingFolder)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return QByteArrayLiteral("\n");
    QString path = arguments.first();
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        if (url.isLocalFile())
            path = url.toLocalFile();
    }
    // The running instance has a working folder of its own: only an absolute path means the
    // same file there.
    if (QFileInfo(path).isRelative())
        path = QDir(workingFolder).absoluteFilePath(path);
    return QDir::cleanPath(path).toUtf8() + '\n';
}

std::optional<QString> InstanceChannel::Parse(const QByteArray& message)
{
    if (message.isEmpty() || message.size() > kMaxMessage || !message.endsWith('\n'))
        return std::nullopt;
    const QByteArray line = message.left(message.size() - 1);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString path = decoder(line);
    if (decoder.hasError())
        return std::nullopt;
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return std::nullopt;
    if (!path.isEmpty() && !path.startsWith(u'/'))
        return std::nullopt;
    return path;
}

bool InstanceChannel::Send(const QString& socketPath, const QByteArray& message, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(std::max(1, milliseconds - int(timer.elapsed())))) {
            socket.write(message);
            const bool written = socket.waitForBytesWritten(std::max(1, milliseconds - int(timer.elapsed())));
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(std::max(1, milliseconds - int(timer.elapsed())));
            return written || socket.bytesToWrite() == 0;
        }
        // The running instance holds the lock from its first moment but listens only once
        // its window stands.
        const auto error = socket.error();
        if ((error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError) ||
            timer.elapsed() + 50 >= milliseconds)
            return false;
        QThread::msleep(50);
    }
}

void InstanceChannel::_OnConnection()
{
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { _OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its line is not waited for.
        QTimer::singleShot(kReadTimeout, socket, [socket] { socket->abort(); });
        _OnReadyRead(socket);
    }
}

void InstanceChannel::_OnReadyRead(QLocalSocket* socket)
{
    if (socket->property("done").toBool())
        return;
    if (!socket->canReadLine() && socket->bytesAvailable() < kMaxMessage)
        return;
    socket->setProperty("done", true);
    const QByteArray message = socket->readLine(kMaxMessage + 1);
    socket->abort();
    socket->deleteLater();
    const std::optional<QString> path = Parse(message);
    if (!path) {
        qWarning("InstanceChannel: a message that is no path was dropped");
        return;
    }
    // Opening may show a message box; the socket's handler is left first.
    QMetaObject::invokeMethod(this, [this, received = *path] { emit Received(received); }, Qt::QueuedConnection);
}

}  // namespace zel::measure::main
