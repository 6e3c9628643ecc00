// A second start of the program hands its file to the running one: what goes over the
// channel for a command line, which messages the running program takes, and how it opens
// what it took (each program test in a process of its own).

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "measure/main/InstanceChannel.h"
#include "measure/main/MainFrame.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using measure::main::InstanceChannel;

TEST(InstanceChannel, ACommandLineBecomesOneLineWithAnAbsolutePath)
{
    struct Case {
        QStringList arguments;
        QByteArray message;
    };
    const Case cases[] = {
        {{}, "\n"},
        {{""}, "\n"},
        {{"/data/a.jpg"}, "/data/a.jpg\n"},
        {{"b.png"}, "/work/here/b.png\n"},
        {{"../up/./c.tif"}, "/work/up/c.tif\n"},
        {{"file:///data/with%20space.bmp"}, "/data/with space.bmp\n"},
        {{"/data/first.jpg", "/data/second.jpg"}, "/data/first.jpg\n"},
        {{QString::fromUtf8("/写真/顕微鏡.jpg")}, QString::fromUtf8("/写真/顕微鏡.jpg\n").toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(InstanceChannel::Message(c.arguments, "/work/here").toStdString(), c.message.toStdString());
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

    // Sends raw bytes as a second start would, then runs the event loop until `done`.
    template <class Done>
    bool SendAndWait(const QByteArray& message, Done done)
    {
        EXPECT_TRUE(InstanceChannel::Send(InstanceChannel::SocketPath(), message, 5000)) << message.toStdString();
        // A bound for a loaded machine, not a pause: the loop ends as soon as it is done.
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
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

TEST_F(GuiSecondStart, OnlyTheInstanceThatHoldsTheLockListens)
{
    if (!OwnProcess())
        return;
    mApplication = std::make_unique<TestApplication>();
    mApplication->mLockPath = QStringLiteral("/proc/no-such-folder/Measure.lock");
    ASSERT_TRUE(mApplication->InitInstance());
    ASSERT_FALSE(mApplication->OwnsInstance());
    EXPECT_FALSE(QFile::exists(InstanceChannel::SocketPath()));
    EXPECT_FALSE(InstanceChannel::Send(InstanceChannel::SocketPath(), "\n", 100));
}

}  // namespace
}  // namespace zel::test
