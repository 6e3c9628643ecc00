// A second start of the program hands its file to the running one: what goes over the
// channel for a command line, which messages the running program takes, and how it opens
// what it took (each program test in a process of its own).

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "measure/main/InstanceChannel.h"
#include "measure/main/MainFrame.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using measure::main::InstanceChannel;

// The stand-in for another user of the machine (the tests run as root).
constexpr uid_t kOther = 65534;

// A folder for the shared temporary folder of a test, with the sticky bit /tmp has.
QString SharedTemp()
{
    const QString folder = QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath("shared-tmp");
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 01777);
    return folder;
}

// The process as a login without a runtime folder (su, ssh, cron) starts it.
void WithoutRuntimeFolder(const QString& temp)
{
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
}

// A raw connection to a local socket; -1 when it cannot be made.
int Connect(const QByteArray& path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (descriptor >= 0 && ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return descriptor;
    if (descriptor >= 0)
        ::close(descriptor);
    return -1;
}

// A process of another user listening at a socket that is then moved to `path` and given to
// this user, so that only the peer's credentials tell who listens. It reports what reached it
// through Received().
class ForeignListener {
public:
    // `open`: a folder the other user may write in.
    ForeignListener(const QString& path, const QString& open)
    {
        const QString spot = QDir(open).filePath("foreign.socket");
        ::unlink(QFile::encodeName(spot).constData());
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(mReport), 0);
        const QByteArray where = QFile::encodeName(spot);
        mChild = ::fork();
        if (mChild == 0) {
            if (::setgid(kOther) != 0 || ::setuid(kOther) != 0)
                ::_exit(2);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, where.constData(), sizeof address.sun_path - 1);
            if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0)
                ::_exit(3);
            (void)!::write(ready[1], "r", 1);
            pollfd wait{listener, POLLIN, 0};
            if (::poll(&wait, 1, 10000) == 1) {
                const int peer = ::accept(listener, nullptr, nullptr);
                char got[256];
                pollfd data{peer, POLLIN, 0};
                while (::poll(&data, 1, 3000) == 1) {
                    const ssize_t n = ::read(peer, got, sizeof got);
                    if (n <= 0)
                        break;
                    (void)!::write(mReport[1], got, size_t(n));
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(mReport[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the other user's listener did not start";
        ::close(ready[0]);
        EXPECT_EQ(::chown(where.constData(), ::getuid(), ::getgid()), 0);
        EXPECT_EQ(::rename(where.constData(), QFile::encodeName(path).constData()), 0);
    }
    ~ForeignListener()
    {
        ::close(mReport[0]);
        ::kill(mChild, SIGKILL);
        ::waitpid(mChild, nullptr, 0);
    }
    // What reached the listener, once it has ended.
    QByteArray Received()
    {
        ::waitpid(mChild, nullptr, 0);
        QByteArray received;
        char got[256];
        ssize_t n;
        while ((n = ::read(mReport[0], got, sizeof got)) > 0)
            received.append(got, int(n));
        return received;
    }

private:
    pid_t mChild = -1;
    int mReport[2] = {-1, -1};
};

TEST(InstanceChannel, TheFolderIsTheUsersOwnAndNoOneElses)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temp = qgetenv("TMPDIR");
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString shared = home.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(shared));
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    const QString own = shared + QStringLiteral("/Measure-%1").arg(::getuid());
    const QByteArray ownName = QFile::encodeName(own);
    // Where the folder goes when the temporary folder's name is taken.
    const QString cache = home.filePath("cache");
    const QString inCache = cache + QStringLiteral("/Measure-instance");
    const QByteArray inCacheName = QFile::encodeName(inCache);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString good = home.filePath("run");
    ASSERT_TRUE(QDir().mkpath(good));
    ::chmod(QFile::encodeName(good).constData(), 0700);
    const QString others = home.filePath("others-run");
    ASSERT_TRUE(QDir().mkpath(others));
    ::chmod(QFile::encodeName(others).constData(), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(others).constData(), kOther, kOther), 0);

    struct Case {
        const char* what;
        QString runtime;                   // empty: none
        std::function<void()> before;      // what lies in the temporary folder
        QString folder;                    // expected
    };
    const auto clear = [&] {
        for (const QString& folder : {own, inCache}) {
            QDir(folder).removeRecursively();
            ::unlink(QFile::encodeName(folder).constData());
        }
    };
    const Case cases[] = {
        {"the runtime folder", good, clear, good},
        {"no runtime folder: one made in the temporary folder", {}, clear, own},
        {"another user's runtime folder is passed over", others, clear, own},
        {"a folder of the user's own already there", {}, [&] { clear(); ::mkdir(ownName.constData(), 0700); }, own},
        // Another user who made the name first in the shared folder keeps no one from the
        // channel: the user's cache folder holds it then.
        {"another user's folder of that name", {}, [&] {
             clear();
             ::mkdir(ownName.constData(), 0700);
             ASSERT_EQ(::chown(ownName.constData(), kOther, kOther), 0);
         }, inCache},
        {"a folder others may write in", {}, [&] {
             clear();
             ::mkdir(ownName.constData(), 0700);
             ::chmod(ownName.constData(), 0777);
         }, inCache},
        {"a link to a folder of the user's", {}, [&] {
             clear();
             ASSERT_EQ(::symlink(QFile::encodeName(good).constData(), ownName.constData()), 0);
         }, inCache},
        {"a file of that name", {}, [&] {
             clear();
             QFile file(own);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }, inCache},
        {"the cache folder's one already there", {}, [&] {
             clear();
             QFile file(own);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(QDir().mkpath(cache));
             ::mkdir(inCacheName.constData(), 0700);
         }, inCache},
        {"neither is the user's own", {}, [&] {
             clear();
             QFile file(own);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(QDir().mkpath(cache));
             ::mkdir(inCacheName.constData(), 0700);
             ASSERT_EQ(::chown(inCacheName.constData(), kOther, kOther), 0);
         }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        if (c.runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        qputenv("TMPDIR", QFile::encodeName(shared));
        const QString folder = InstanceChannel::Folder();
        EXPECT_EQ(folder.toStdString(), c.folder.toStdString());
        if (folder == own || folder == inCache) {
            struct stat info {};
            ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
    clear();
    qputenv("XDG_RUNTIME_DIR", runtime);
    if (cacheHome.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", cacheHome);
    if (temp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temp);
}

TEST(InstanceChannel, AFileIsHandedOnlyToAListenerOfTheSameUser)
{
    QTemporaryDir folder, open;
    ASSERT_TRUE(folder.isValid() && open.isValid());
    ::chmod(QFile::encodeName(open.path()).constData(), 01777);
    const QString socket = InstanceChannel::SocketPath(folder.path());

    // The socket file is the user's; the process behind it is not.
    {
        ForeignListener other(socket, open.path());
        EXPECT_FALSE(InstanceChannel::Send(socket, "/home/user/secret-plan.png\n", 2000));
        EXPECT_EQ(other.Received().toStdString(), "");
    }
    // Another user's socket file is not even connected to.
    ::unlink(QFile::encodeName(socket).constData());
    {
        ForeignListener other(socket, open.path());
        ASSERT_EQ(::chown(QFile::encodeName(socket).constData(), kOther, kOther), 0);
        EXPECT_FALSE(InstanceChannel::Send(socket, "/home/user/secret-plan.png\n", 2000));
        EXPECT_EQ(other.Received().toStdString(), "");
    }
}

TEST(InstanceChannel, AnArgumentBecomesOneLineWithAnAbsolutePath)
{
    struct Case {
        QString argument;
        QByteArray message;
    };
    const Case cases[] = {
        {"", "\n"},
        {"/data/a.jpg", "/data/a.jpg\n"},
        {"b.png", "/work/here/b.png\n"},
        {"../up/./c.tif", "/work/up/c.tif\n"},
        {"file:///data/with%20space.bmp", "/data/with space.bmp\n"},
        {QString::fromUtf8("/写真/顕微鏡.jpg"), QString::fromUtf8("/写真/顕微鏡.jpg\n").toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        EXPECT_EQ(InstanceChannel::Message(c.argument, "/work/here").toStdString(), c.message.toStdString());
    }
}

TEST(InstanceChannel, OnlyOneLineOfAnAbsolutePathIsTaken)
{
    struct Case {
        QByteArray message;
        std::optional<QString> path;
    };
    const QByteArray longest = '/' + QByteArray(InstanceChannel::kMaxMessage - 2, 'a') + '\n';
    const Case cases[] = {
        {"\n", QString()},
        {"/data/a.jpg\n", QString("/data/a.jpg")},
        {QString::fromUtf8("/写真/a.jpg\n").toUtf8(), QString::fromUtf8("/写真/a.jpg")},
        {longest, QString::fromLatin1(longest.left(longest.size() - 1))},
        {"", std::nullopt},                             // nothing
        {"/data/a.jpg", std::nullopt},                  // not ended
        {"relative.jpg\n", std::nullopt},               // relative to what?
        {"--option\n", std::nullopt},                   // no path
        {"/data/a.jpg\n/data/b.jpg\n", std::nullopt},   // two lines
        {"/data/a\tb.jpg\n", std::nullopt},             // a control character
        {QByteArray("/data/a\0b.jpg\n", 14), std::nullopt},
        {"/data/\xff\xfe.jpg\n", std::nullopt},         // no UTF-8
        {"/data/\xc2\x85.jpg\n", std::nullopt},         // a C1 control in UTF-8
        {'/' + QByteArray(InstanceChannel::kMaxMessage - 1, 'a') + '\n', std::nullopt},  // too long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const std::optional<QString> path = InstanceChannel::Parse(c.message);
        ASSERT_EQ(path.has_value(), c.path.has_value());
        if (path) {
            EXPECT_EQ(path->toStdString(), c.path->toStdString());
        }
    }
}

TEST(InstanceChannel, NoOneListeningIsAFailureAndASocketLeftBehindIsTakenOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString socket = folder.filePath("Measure.socket");
    EXPECT_FALSE(InstanceChannel::Send(socket, "\n", 100));
    // A crashed run's socket file does not keep the next run from listening.
    QFile left(socket);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    InstanceChannel channel;
    EXPECT_TRUE(channel.Listen(socket));
    EXPECT_TRUE(channel.IsListening());
    // Only the user may connect.
    EXPECT_EQ(QFile::permissions(socket) & (QFileDevice::ReadOther | QFileDevice::WriteOther), QFileDevice::Permissions());
}

class GuiSecondStart : public ProgramTest {
protected:
    QString Picture(const char* name)
    {
        const QString path = QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath(name);
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(qRgb(10, 200, 90));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Sends raw bytes as a second start would, then runs the event loop until `done`. The
    // bytes go from a thread of their own, as a second start's go from a process of its own:
    // the program takes connections meanwhile (a connection waiting behind a full backlog is
    // taken only by the event loop).
    template <class Done>
    bool SendAndWait(const QByteArray& message, Done done)
    {
        std::atomic<int> sent{-1};
        std::thread sender([&, socket = InstanceChannel::SocketPath()] {
            sent = InstanceChannel::Send(socket, message, 5000) ? 1 : 0;
        });
        // A bound for a loaded machine, not a pause: the loop ends as soon as it is done.
        QDeadlineTimer deadline(30000);
        while ((sent.load() < 0 || !done()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        sender.join();
        EXPECT_EQ(sent.load(), 1) << message.toStdString();
        return done();
    }

    size_t Documents() { return mApplication->MainWindow()->Documents().size(); }
};

TEST_F(GuiSecondStart, ThePathOpensAsTheUserOpensItAndWhatIsNoPathIsDropped)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Start());
    const QString picture = Picture("handed.png");

    // What is no path is dropped without a word; the refusal of a file that is no picture
    // after it is the usual one.
    const QString notes = QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath("notes.txt");
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    for (const QByteArray& dropped : {QByteArray("handed.png\n"), QByteArray("/no\x01where.png\n"), QByteArray("\xff\n")})
        ASSERT_TRUE(InstanceChannel::Send(InstanceChannel::SocketPath(), dropped, 5000));
    ASSERT_TRUE(SendAndWait(notes.toUtf8() + '\n', [this] { return !mApplication->mMessages.empty(); }));
    EXPECT_EQ(mApplication->mMessages, std::vector<std::wstring>{L"画像ファイルではありません"});
    EXPECT_EQ(Documents(), 0u);

    // The picture opens in the running program, with its document and its recent entry.
    ASSERT_TRUE(SendAndWait(InstanceChannel::Message({picture}, "/"), [this] { return Documents() == 1; }));
    EXPECT_EQ(mApplication->MainWindow()->Documents().front()->Path(), picture);
    EXPECT_EQ(mApplication->RecentFileList().value(0), picture);
    EXPECT_EQ(mApplication->mMessages.size(), 1u);
    mView = qobject_cast<measure::main::ImageView*>(mApplication->ActiveView());
    ASSERT_NE(mView, nullptr);

    // While a dialog keeps the interface to its picture, nothing else opens; that is said.
    mApplication->MainWindow()->Lock(mView);
    ASSERT_TRUE(SendAndWait(InstanceChannel::Message({Picture("later.png")}, "/"),
                            [this] { return mApplication->mMessages.size() == 2; }));
    EXPECT_EQ(mApplication->mMessages.back(), L"APPLICATION_MSG_LOCKED_OPEN");
    EXPECT_EQ(Documents(), 1u);
    mApplication->MainWindow()->Lock(nullptr);
}

TEST_F(GuiSecondStart, AnotherUsersLockIsNoInstanceAndTheirFolderIsNotUsed)
{
    if (!OwnProcess())
        return;
    const QString temp = SharedTemp();
    WithoutRuntimeFolder(temp);
    // Another user's junk under the lock's name, in the shared folder and in the user's own.
    const QString own = temp + QStringLiteral("/Measure-%1").arg(::getuid());
    ASSERT_EQ(::mkdir(QFile::encodeName(own).constData(), 0700), 0);
    for (const QString& junk : {temp + "/Measure.lock", own + "/Measure.lock"}) {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("junk\n");
        file.close();
        ASSERT_EQ(::chown(QFile::encodeName(junk).constData(), kOther, kOther), 0);
    }
    ASSERT_TRUE(Start());
    EXPECT_TRUE(mApplication->OwnsInstance());
    EXPECT_EQ(mApplication->mInstanceFolder.toStdString(), own.toStdString());
    // Second starts reach it.
    ASSERT_TRUE(SendAndWait(InstanceChannel::Message(Picture("handed.png"), "/"), [this] { return Documents() == 1; }));
    mApplication->ExitInstance();
    mApplication.reset();

    // A folder of that name that another user made is not used, nor does it keep second
    // starts away: the lock and the socket go to the user's own cache folder.
    QDir(own).removeRecursively();
    ASSERT_EQ(::mkdir(QFile::encodeName(own).constData(), 0777), 0);
    ::chmod(QFile::encodeName(own).constData(), 0777);
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), kOther, kOther), 0);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(mApplication->OwnsInstance());
    EXPECT_TRUE(QDir(own).isEmpty());
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    EXPECT_EQ(mApplication->mInstanceFolder.toStdString(), (cache + "/Measure-instance").toStdString());
    ASSERT_TRUE(SendAndWait(InstanceChannel::Message(Picture("later.png"), "/"), [this] { return Documents() == 1; }));
    EXPECT_EQ(mApplication->mMessages, std::vector<std::wstring>{});
}

TEST_F(GuiSecondStart, AFloodOfSilentConnectionsLeavesTheChannelOpen)
{
    if (!OwnProcess())
        return;
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlim_t hard = limit.rlim_max;
    limit.rlim_cur = std::min<rlim_t>(1024, hard);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_TRUE(Start());
    const QByteArray socket = QFile::encodeName(InstanceChannel::SocketPath());
    constexpr int kFlood = 2000;

    // Another process opens 2000 connections and holds them, silent.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t flood = ::fork();
    if (flood == 0) {
        rlimit raised{hard, hard};
        ::setrlimit(RLIMIT_NOFILE, &raised);
        int held = 0;
        for (int i = 0; i < kFlood; ++i)
            held += Connect(socket) >= 0 ? 1 : 0;
        (void)!::write(report[1], &held, sizeof held);
        ::pause();
        ::_exit(0);
    }
    ::close(report[1]);
    int held = -1;
    QDeadlineTimer deadline(120000);
    pollfd done{report[0], POLLIN, 0};
    while (!deadline.hasExpired() && ::poll(&done, 1, 0) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(::read(report[0], &held, sizeof held), ssize_t(sizeof held));
    ::close(report[0]);
    EXPECT_EQ(held, kFlood);

    // The program kept a few of them, and a second start still hands its file over.
    EXPECT_LT(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()), 400);
    EXPECT_TRUE(SendAndWait(InstanceChannel::Message(Picture("after.png"), "/"), [this] { return Documents() == 1; }));
    ::kill(flood, SIGKILL);
    ::waitpid(flood, nullptr, 0);
}

TEST_F(GuiSecondStart, TheChannelListensAgainOnceItStopped)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Start());
    const QByteArray socket = QFile::encodeName(InstanceChannel::SocketPath());
    // Its socket file taken away, it listens again.
    ::unlink(socket.constData());
    QDeadlineTimer back(10000);
    while (!QFile::exists(QFile::decodeName(socket)) && !back.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(SendAndWait(InstanceChannel::Message(Picture("last.png"), "/"), [this] { return Documents() == 1; }));
}

TEST_F(GuiSecondStart, ABurstOfFilesThatDoNotOpenIsToldInOneMessage)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Start());
    const QByteArray socket = QFile::encodeName(InstanceChannel::SocketPath());
    constexpr int kBurst = 300;
    std::atomic<int> sent{0};
    std::thread sender([&] {
        for (int i = 0; i < kBurst; ++i) {
            const int descriptor = Connect(socket);
            const QByteArray message = "/nowhere/missing-" + QByteArray::number(i) + ".png\n";
            if (descriptor >= 0 && ::write(descriptor, message.constData(), size_t(message.size())) == message.size())
                ++sent;
            if (descriptor >= 0)
                ::close(descriptor);
        }
    });
    // Until every refusal was told and nothing came for a while.
    const auto told = [this] {
        int count = 0;
        for (size_t i = 0; i < mApplication->mMessages.size(); ++i) {
            if (mApplication->mMessages[i] != L"APPLICATION_MSG_NOT_OPENED") {
                ++count;
                continue;
            }
            for (const QString& line : mApplication->mDetails[i].split(u'\n'))
                count += line.contains("missing-") ? 1 : QString(line).remove(QRegularExpression("[^0-9]")).toInt();
        }
        return count;
    };
    QDeadlineTimer deadline(60000);
    while (told() < kBurst && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    EXPECT_EQ(sent.load(), kBurst);
    EXPECT_EQ(told(), kBurst);
    EXPECT_LE(mApplication->mMessages.size(), 3u) << "each refusal in a message of its own";
    ASSERT_FALSE(mApplication->mMessages.empty());
    EXPECT_EQ(mApplication->mMessages.front(), L"APPLICATION_MSG_NOT_OPENED");
    EXPECT_LE(mApplication->mDetails.front().count(u'\n'), measure::main::Application::kMaxNamed);
    EXPECT_EQ(Documents(), 0u);
}

TEST_F(GuiSecondStart, TheFirstStartOpensTheFilesItWasStartedWith)
{
    if (!OwnProcess())
        return;
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    const QString picture = Picture("named.png");
    QFile text(QDir(home).filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    ASSERT_TRUE(QDir::setCurrent(home));
    mApplication = std::make_unique<TestApplication>();
    // As the desktop's Open with gives them, the picture relative to the working folder.
    mApplication->mArguments = {"named.png", "missing.png", "file://" + QDir(home).filePath("notes.txt")};
    ASSERT_TRUE(mApplication->InitInstance());
    QDeadlineTimer deadline(30000);
    while (mApplication->mMessages.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(Documents(), 1u);
    EXPECT_EQ(mApplication->MainWindow()->Documents().front()->Path(), picture);
    // The other two are refused as the user is used to, in one message.
    ASSERT_EQ(mApplication->mMessages, std::vector<std::wstring>{L"APPLICATION_MSG_NOT_OPENED"});
    const QStringList lines = mApplication->mDetails.front().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QDir(home).filePath("missing.png") + ": ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QDir(home).filePath("notes.txt") + ": ")) << lines[1].toStdString();
}

TEST_F(GuiSecondStart, OnlyTheInstanceThatHoldsTheLockListens)
{
    if (!OwnProcess())
        return;
    mApplication = std::make_unique<TestApplication>();
    mApplication->mInstanceFolder = QStringLiteral("/proc/no-such-folder");
    ASSERT_TRUE(mApplication->InitInstance());
    ASSERT_FALSE(mApplication->OwnsInstance());
    EXPECT_FALSE(QFile::exists(InstanceChannel::SocketPath()));
    EXPECT_FALSE(InstanceChannel::Send(InstanceChannel::SocketPath(), "\n", 100));
    // Files opened from elsewhere cannot reach it; the user is told so.
    QDeadlineTimer deadline(10000);
    while (mApplication->mMessages.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(mApplication->mMessages, std::vector<std::wstring>{L"APPLICATION_MSG_NO_HAND_OVER"});
}

}  // namespace
}  // namespace zel::test
