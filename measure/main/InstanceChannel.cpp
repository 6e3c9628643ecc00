#include "measure/main/InstanceChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::measure::main {

namespace {

// A folder the user owns and no one else may write in: nothing in it can be put there, taken
// away or renamed by another user.
bool OwnFolder(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder at path made with mode 0700 when missing; false when what is there is not a
// folder of the user's own.
bool MakeOwnFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return OwnFolder(path);
}

}  // namespace

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent), mServer(new QLocalServer(this)), mWatch(new QTimer(this))
{
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(mServer, &QLocalServer::newConnection, this, &InstanceChannel::_OnConnection);
    mWatch->setInterval(kWatchInterval);
    connect(mWatch, &QTimer::timeout, this, &InstanceChannel::_Watch);
}

InstanceChannel::~InstanceChannel()
{
    // The connections go while the list that counts them still stands.
    delete mServer;
}

QString InstanceChannel::Folder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && OwnFolder(runtime))
        return QDir::cleanPath(QString::fromLocal8Bit(runtime));
    // Without a runtime folder of the user's (su, ssh without a login manager, cron) a folder
    // of the user's own in the shared temporary folder; one made by anyone else is refused,
    // never shared. Anyone may make that name first, so the user's home then holds the
    // folder instead: no other user can make it there, and every start of this user's finds
    // the same one. It comes second because a home may be shared by several machines.
    const QByteArray temp = QFile::encodeName(QDir::tempPath() + QStringLiteral("/Measure-%1").arg(::getuid()));
    if (MakeOwnFolder(temp))
        return QFile::decodeName(temp);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.startsWith(u'/') || !QDir().mkpath(cache))
        return QString();
    const QByteArray home = QFile::encodeName(QDir::cleanPath(cache + QStringLiteral("/Measure-instance")));
    return MakeOwnFolder(home) ? QFile::decodeName(home) : QString();
}

QString InstanceChannel::LockPath(const QString& folder)
{
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Measure.lock");
}

QString InstanceChannel::SocketPath(const QString& folder)
{
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Measure.socket");
}

QString InstanceChannel::SocketPath() { return SocketPath(Folder()); }

InstanceChannel::eFound InstanceChannel::Look(const QString& path, bool socket)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? eFound::Nothing : eFound::Foreign;
    const bool kind = socket ? S_ISSOCK(info.st_mode) : S_ISREG(info.st_mode);
    return kind && info.st_uid == ::getuid() ? eFound::Own : eFound::Foreign;
}

bool InstanceChannel::SameUser(qintptr descriptor)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    return descriptor >= 0 && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == ::getuid();
}

bool InstanceChannel::Listen(const QString& socketPath)
{
    if (socketPath.isEmpty())
        return false;
    mPath = socketPath;
    mWatch->start();
    // Only the holder of the single-instance lock listens, so a socket file found here is
    // one a run that died left behind.
    QLocalServer::removeServer(socketPath);
    return mServer->listen(socketPath);
}

void InstanceChannel::_Watch()
{
    // The server closes itself, and removes its socket file, when it cannot take a
    // connection (no descriptor left); a socket file removed by someone else leaves it
    // listening where no one finds it.
    if (mServer->isListening() && Look(mPath, true) == eFound::Own)
        return;
    mServer->close();
    if (Listen(mPath))
        qWarning("InstanceChannel: listening again at %s", qPrintable(mPath));
}

bool InstanceChannel::IsListening() const { return mServer->isListening(); }

QString InstanceChannel::AbsolutePath(const QString& argument, const QString& workingFolder)
{
    if (argument.isEmpty())
        return QString();
    QString path = argument;
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        if (url.isLocalFile())
            path = url.toLocalFile();
    }
    // The running instance has a working folder of its own: only an absolute path means the
    // same file there.
    if (QFileInfo(path).isRelative())
        path = QDir(workingFolder).absoluteFilePath(path);
    return QDir::cleanPath(path);
}

QByteArray InstanceChannel::Message(const QString& argument, const QString& workingFolder)
{
    return AbsolutePath(argument, workingFolder).toUtf8() + '\n';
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
    const auto left = [&] { return std::max(1, milliseconds - int(timer.elapsed())); };
    for (;;) {
        // Another user's socket (or anything else) at the name is no instance of this user's:
        // the path is not shown to it.
        const eFound found = Look(socketPath, true);
        if (found == eFound::Foreign)
            return false;
        QLocalSocket socket;
        if (found == eFound::Own) {
            socket.connectToServer(socketPath);
            if (socket.waitForConnected(left())) {
                if (!SameUser(socket.socketDescriptor())) {
                    socket.abort();
                    return false;
                }
                socket.write(message);
                const bool written = socket.waitForBytesWritten(left());
                socket.disconnectFromServer();
                if (socket.state() != QLocalSocket::UnconnectedState)
                    socket.waitForDisconnected(left());
                return written || socket.bytesToWrite() == 0;
            }
        }
        // The running instance holds the lock from its first moment but listens only once
        // its window stands.
        const auto error = socket.error();
        if ((found == eFound::Own && error != QLocalSocket::ServerNotFoundError &&
             error != QLocalSocket::ConnectionRefusedError) ||
            timer.elapsed() + 50 >= milliseconds)
            return false;
        QThread::msleep(50);
    }
}

void InstanceChannel::_OnConnection()
{
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket's mode keeps other users out; the peer's own word makes sure.
        if (!SameUser(socket->socketDescriptor())) {
            qWarning("InstanceChannel: a connection of another user was closed");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        mWaiting.append(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] { mWaiting.removeOne(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { _OnReadyRead(socket); });
        // A peer that never finishes its line is not waited for long, and a flood of them
        // costs no more than a few descriptors: the oldest gives way.
        QTimer::singleShot(kReadTimeout, socket, [socket] { socket->abort(); });
        while (mWaiting.size() > kMaxWaiting) {
            QLocalSocket* oldest = mWaiting.takeFirst();
            oldest->setProperty("done", true);
            oldest->abort();
            oldest->deleteLater();
        }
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
    mWaiting.removeOne(socket);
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
