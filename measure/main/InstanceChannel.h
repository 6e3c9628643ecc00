#pragma once

// The channel through which a second start of the program hands its files to the instance
// that runs: a local socket in a folder only the user owns, one message per connection. A
// message is one line of UTF-8, ended by a line feed: an absolute path to open, or nothing
// (an empty line) when the second start named no file and the running window only comes to
// the front. Anything else is dropped.
//
// The single-instance lock lies in the same folder. A folder, lock or socket that is not the
// user's own is never used: on a shared machine another user could otherwise read the paths
// handed over, or keep the program from starting. Both ends check that the peer is the same
// user.
//
// The running instance listens (it holds the single-instance lock, so it alone removes a
// socket a crashed run left); a second start sends and ends. GUI thread only.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace zel::measure::main {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The longest message taken, line feed included: a path of the file system's length.
    static constexpr int kMaxMessage = 4096;
    // How long a connection may stay open without its whole message, in milliseconds.
    static constexpr int kReadTimeout = 2000;
    // How many connections may wait for their message at once; the oldest is closed for a
    // newer one. Far below the descriptors a process has, so that a flood of silent
    // connections cannot take the ones the listener needs.
    static constexpr int kMaxWaiting = 16;
    // How often the listener is looked at (and made again when it stopped), in milliseconds.
    static constexpr int kWatchInterval = 1000;

    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The user's own folder for the lock and the socket: the runtime folder when it is the
    // user's and no one else may write in it, else "<temp>/Measure-<uid>", made with mode 0700
    // when missing, else (another user made that one first) "Measure-instance" in the user's
    // cache folder, made the same way. Empty when none of them is the user's own.
    static QString Folder();
    // "Measure.lock" and "Measure.socket" in `folder` (Folder() for the second); empty for
    // no folder.
    static QString LockPath(const QString& folder);
    static QString SocketPath(const QString& folder);
    static QString SocketPath();

    // What lies at a path: nothing, a file of the user's own of the kind asked for, or
    // something else (another user's, or of another kind).
    enum class eFound { Nothing, Own, Foreign };
    static eFound Look(const QString& path, bool socket);
    // True when the process at the other end of a connected local socket runs as this user.
    static bool SameUser(qintptr descriptor);

    // Starts listening at socketPath, only for this user; false when it cannot. While it
    // listens it is looked after: when the listener stops (the process ran out of descriptors)
    // or its socket file went, it listens again.
    bool Listen(const QString& socketPath);
    bool IsListening() const;

    // An argument of a command line as an absolute path: a relative one taken from the
    // working folder, a file URL as its path; empty for an empty argument.
    static QString AbsolutePath(const QString& argument, const QString& workingFolder);
    // What a second start sends for one argument of its command line: the argument as an
    // absolute path, or an empty line for an empty argument.
    static QByteArray Message(const QString& argument, const QString& workingFolder);
    // The path a received message asks for: empty to come to the front only, nothing for a
    // message that is not one line of UTF-8 holding an absolute path without control
    // characters.
    static std::optional<QString> Parse(const QByteArray& message);

    // Hands a message to the instance listening at socketPath, waiting up to `milliseconds`
    // for it to listen (it may still be starting); false when none took it, or when what
    // listens there is not this user's.
    static bool Send(const QString& socketPath, const QByteArray& message, int milliseconds = 10000);

signals:
    // A message was taken: the path to open, empty to come to the front only. Delivered
    // after the connection is done with, from the event loop.
    void Received(const QString& path);

private:
    void _OnConnection();
    void _OnReadyRead(QLocalSocket* socket);
    void _Watch();

    QLocalServer* mServer;
    QTimer* mWatch;
    QString mPath;
    QList<QLocalSocket*> mWaiting;  // oldest first
};

}  // namespace zel::measure::main
