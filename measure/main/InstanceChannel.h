#pragma once

// The channel through which a second start of the program hands its file to the instance
// that runs: a local socket in the user's runtime folder, one message per connection. A
// message is one line of UTF-8, ended by a line feed: an absolute path to open, or nothing
// (an empty line) when the second start named no file and the running window only comes to
// the front. Anything else is dropped.
//
// The running instance listens (it holds the single-instance lock, so it alone removes a
// socket a crashed run left); a second start sends and ends. GUI thread only.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace zel::measure::main {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The longest message taken, line feed included: a path of the file system's length.
    static constexpr int kMaxMessage = 4096;
    // How long a connection may stay open without its whole message, in milliseconds.
    static constexpr int kReadTimeout = 5000;

    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // "Measure.socket" in the user's runtime folder.
    static QString SocketPath();

    // Starts listening at socketPath, only for this user; false when it cannot.
    bool Listen(const QString& socketPath);
    bool IsListening() const;

    // What a second start sends for its command line (the arguments after the program's
    // name): the first argument as an absolute path (relative ones are taken from the
    // working folder, a file URL becomes its path), or an empty line without one.
    static QByteArray Message(const QStringList& arguments, const QString& workingFolder);
    // The path a received message asks for: empty to come to the front only, nothing for a
    // message that is not one line of UTF-8 holding an absolute path without control
    // characters.
    static std::optional<QString> Parse(const QByteArray& message);

    // Hands a message to the instance listening at socketPath, waiting up to `milliseconds`
    // for it to listen (it may still be starting); false when none took it.
    static bool Send(const QString& socketPath, const QByteArray& message, int milliseconds = 10000);

signals:
    // A message was taken: the path to open, empty to come to the front only. Delivered
    // after the connection is done with, from the event loop.
    void Received(const QString& path);

private:
    void _OnConnection();
    void _OnReadyRead(QLocalSocket* socket);

    QLocalServer* mServer;
};

}  // namespace zel::measure::main
