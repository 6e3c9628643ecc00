#include "interface/ICSocket.h"
#include "interface/IMessage.h"
#include "interface/ISSocket.h"
#include "interface/ITelegram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool IsOpen(int fd)
{
    return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

// Opens the protected socket operations; the link's own bodies are not needed here.
class ProbeSocket : public zel::ICSocket {
public:
    bool Open(const wchar_t*, unsigned short) override { return false; }
    void PostText(const wchar_t*) override {}
    bool SendText(const wchar_t*, zel::tools::string&) override { return false; }
    void PostFile(const wchar_t*) override {}

    using ISocket::_Attach;
    using ISocket::_Connect;
    using ISocket::_Create;
    using ISocket::_Receive;
    using ISocket::_Send;
};

TEST(Socket, StartsWithoutHandle)
{
    ProbeSocket socket;
    EXPECT_EQ(socket.Handle(), -1);
    EXPECT_EQ(static_cast<int>(socket), -1);
    EXPECT_FALSE(socket.IsConnect());
    EXPECT_EQ(socket.TimeOut(), 5000);
    socket.Close();  // nothing to close
    EXPECT_EQ(socket.Handle(), -1);
}

TEST(Socket, CloseClosesOnceAndResetsTheHandle)
{
    ProbeSocket socket;
    ASSERT_TRUE(socket._Create());
    const int fd = socket.Handle();
    ASSERT_TRUE(IsOpen(fd));
    socket._Connect(true);
    socket.Close();
    EXPECT_FALSE(socket.IsConnect());
    EXPECT_EQ(socket.Handle(), -1);
    EXPECT_FALSE(IsOpen(fd));
}

TEST(Socket, CreateAgainClosesTheOldHandle)
{
    ProbeSocket socket;
    ASSERT_TRUE(socket._Create());
    const int first = socket.Handle();
    ASSERT_TRUE(socket._Create());
    ASSERT_TRUE(IsOpen(socket.Handle()));
    // The old descriptor was closed before the new one was made, so its number is either
    // free again or the new socket's own.
    if (socket.Handle() != first) {
        EXPECT_FALSE(IsOpen(first));
    }
    socket.Close();
    EXPECT_FALSE(IsOpen(first));
}

// A copy names the same socket; closing both must not close a descriptor that the system
// has meanwhile handed to someone else.
TEST(Socket, CopiesCloseTheSharedHandleOnce)
{
    ProbeSocket socket;
    ASSERT_TRUE(socket._Create());
    const int fd = socket.Handle();
    ProbeSocket copy(socket);
    EXPECT_EQ(copy.Handle(), fd);

    socket.Close();
    EXPECT_EQ(copy.Handle(), -1);
    int reused[2];
    ASSERT_EQ(::pipe(reused), 0);  // the lowest free number: very likely fd again
    copy.Close();
    EXPECT_TRUE(IsOpen(reused[0]));
    EXPECT_TRUE(IsOpen(reused[1]));
    ::close(reused[0]);
    ::close(reused[1]);
}

TEST(Socket, AssignedCopySharesTheHandle)
{
    ProbeSocket a;
    ProbeSocket b;
    ASSERT_TRUE(a._Create());
    b = a;
    EXPECT_EQ(b.Handle(), a.Handle());
    b.Close();
    EXPECT_EQ(a.Handle(), -1);
}

TEST(Socket, LastCopyGoneClosesAnOpenHandle)
{
    int fd = -1;
    {
        ProbeSocket socket;
        ASSERT_TRUE(socket._Create());
        fd = socket.Handle();
        ProbeSocket copy(socket);
        {
            ProbeSocket inner(copy);
        }
        EXPECT_TRUE(IsOpen(fd));  // two holders left
    }
    EXPECT_FALSE(IsOpen(fd));
}

// Without MSG_NOSIGNAL the second send would end the test process with SIGPIPE.
TEST(Socket, SendToAClosedPeerFailsWithoutSignal)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ProbeSocket socket;
    socket._Attach(pair[0]);
    const char hello[] = "hi";
    EXPECT_EQ(socket._Send(hello, 2), 2);
    char got[4] = {};
    EXPECT_EQ(::recv(pair[1], got, sizeof got, 0), 2);

    ::close(pair[1]);
    errno = 0;
    EXPECT_EQ(socket._Send(hello, 2), -1);
    EXPECT_EQ(errno, EPIPE);
    EXPECT_EQ(socket._Receive(got, sizeof got), 0);  // the peer closed
    socket.Close();
    EXPECT_EQ(socket._Send(hello, 2), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST(Socket, ServerSocketStartsWithoutListener)
{
    class Server : public zel::ISSocket {
    public:
        bool Open(unsigned short) override { return false; }
        int ConnectionCount() const override { return 0; }
        zel::IListener* Listener() const { return mListener; }
        using ISSocket::Listener;
    };
    Server server;
    EXPECT_EQ(server.Listener(), nullptr);
    EXPECT_EQ(server.Handle(), -1);
}

TEST(Telegram, ResultValuesAreTheProtocols)
{
    EXPECT_EQ(zel::ITelegram::eTrue, 0);
    EXPECT_EQ(zel::ITelegram::eFalse, 1);
    EXPECT_EQ(zel::ITelegram::eInvalid, 2);
    EXPECT_EQ(zel::ITelegram::eNoAnswer, 3);
    EXPECT_EQ(zel::ITelegram::eBackupStart, 4);
    EXPECT_EQ(zel::ITelegram::eBackupEnd, 5);
    EXPECT_EQ(sizeof(zel::ITelegram::eResult), 4u);
}

class ProbeTelegram : public zel::ITelegram {
public:
    void Socket(zel::ICSocket*) override {}
    eResult Version() override { return eNoAnswer; }
    eResult UserAccess() override { return eNoAnswer; }
    eResult Login(const wchar_t*, const wchar_t*) override { return eNoAnswer; }
    eResult Dir(const wchar_t*, zel::tools::container::set<zel::IBaseInfo>&,
                zel::IBaseInfo*) override
    {
        return eNoAnswer;
    }
    eResult DirFolder(const wchar_t*, zel::tools::container::set<zel::IBaseInfo>&,
                      zel::IBaseInfo*) override
    {
        return eNoAnswer;
    }
    eResult DirFile(const wchar_t*, zel::tools::container::set<zel::IBaseInfo>&) override
    {
        return eNoAnswer;
    }
    eResult Current(const wchar_t*) override { return eNoAnswer; }
    eResult MakeFolder(const wchar_t*) override { return eNoAnswer; }
    void Get(const wchar_t*) override {}
    void Thumbnail(const wchar_t*, const wchar_t*) override {}
    bool IsDownloadFile(const wchar_t*) const override { return false; }
    void GetCalibrationFile() override {}
    bool IsBackup() const override { return false; }
    eResult Backup(zel::tools::string, zel::tools::string, zel::tools::thread::worker*,
                   QWidget*) override
    {
        return eNoAnswer;
    }
    const zel::tools::string& BackupFolder() override { return mFolder; }
    void Capture() override {}

    zel::tools::string mFolder;
};

TEST(Telegram, CancelEventIsManualAndCopiedAsItsOwn)
{
    ProbeTelegram telegram;
    zel::tools::thread::event& cancel = telegram.CancelEvent();
    EXPECT_TRUE(cancel.IsManualReset());
    EXPECT_FALSE(cancel.IsEnable());
    cancel.Set();
    ProbeTelegram copy(telegram);
    EXPECT_NE(&copy.CancelEvent(), &cancel);
    EXPECT_TRUE(copy.CancelEvent().IsEnable());  // same state
    copy.CancelEvent().Reset();
    EXPECT_TRUE(cancel.IsEnable());  // but its own event
}

class ProbeMessage : public zel::IMessage {
public:
    ProbeMessage() = default;
    ProbeMessage(uint32_t date, uint32_t time) : IMessage(date, time) {}
};

std::string Bytes(const zel::IMessage& message)
{
    return std::string(reinterpret_cast<const char*>(message.Buffer()),
                       static_cast<size_t>(message.Size()));
}

TEST(Message, ConsecutiveCountersAndEmptyStart)
{
    ProbeMessage first;
    ProbeMessage second;
    EXPECT_EQ(second.Counter(), first.Counter() + 1);
    EXPECT_GE(first.Counter(), 1u);
    EXPECT_EQ(first.Buffer(), nullptr);
    EXPECT_EQ(first.Size(), 0u);
    EXPECT_FALSE(first.IsWait());
    first.Wait(true);
    EXPECT_TRUE(first.IsWait());
}

TEST(MessageThreads, CountersStayUniqueAcrossThreads)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    std::vector<std::vector<uint32_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < kEach; ++i)
                seen[t].push_back(ProbeMessage().Counter());
        });
    for (auto& thread : threads)
        thread.join();
    std::vector<uint32_t> all;
    for (const auto& part : seen)
        all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.back() - all.front(), static_cast<uint32_t>(kThreads * kEach - 1));
}

TEST(Message, MakeCommandAppendsANewline)
{
    ProbeMessage empty;
    empty.MakeCommand(L"");
    EXPECT_EQ(empty.Size(), 1u);
    EXPECT_EQ(Bytes(empty), "\n");

    ProbeMessage dir;
    dir.MakeCommand(L"DIR%c%s", L',', L"/Public/a");
    EXPECT_EQ(Bytes(dir), "DIR,/Public/a\n");
    EXPECT_EQ(std::wstring(dir.Get().Safe()), L"DIR,/Public/a\n");

    ProbeMessage wide;
    wide.MakeCommand(L"%s", L"\u03bcm");  // two bytes in UTF-8
    EXPECT_EQ(wide.Size(), 4u);
    EXPECT_EQ(std::wstring(wide.Get().Safe()), L"\u03bcm\n");
}

TEST(Message, BufferKeepsACopyAndZeroEmpties)
{
    unsigned char bytes[] = {'A', 0, 'B'};
    ProbeMessage message;
    message.Buffer(bytes, 3);
    bytes[0] = 'Z';
    EXPECT_EQ(message.Size(), 3u);
    EXPECT_EQ(message.Buffer()[0], 'A');
    message.Buffer(bytes, 0);
    EXPECT_EQ(message.Size(), 0u);
    EXPECT_EQ(message.Buffer(), nullptr);
    EXPECT_TRUE(message.Get().IsEmpty());
}

TEST(Message, DateTimeAndLogLine)
{
    EXPECT_EQ(zel::IMessage::PackDate(2024, 3, 5, 14), 2024030514u);
    EXPECT_EQ(zel::IMessage::PackTime(7, 9, 45), 709045u);

    ProbeMessage message(2024030514u, 709045u);
    EXPECT_EQ(message.Time().first, 2024030514u);
    EXPECT_EQ(message.Time().second, 709045u);
    const unsigned char text[] = {'T'};
    message.Buffer(text, 1);
    EXPECT_EQ(std::wstring(message.Log(L"L").Safe()), L"20240305140709045 L:T\n");
}

TEST(Message, StampOfANewMessageIsNow)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ProbeMessage message;
    const uint32_t date = message.Time().first;
    // Same day (the hour may just have turned).
    EXPECT_EQ(date / 100, zel::IMessage::PackDate(local.tm_year + 1900, local.tm_mon + 1,
                                                  local.tm_mday, 0) / 100);
    EXPECT_LT(message.Time().second, 6000000u);
}

}  // namespace

namespace {

// Opens the hold on a connection for the test.
class HoldingSocket : public ProbeSocket {
public:
    using ISocket::_Hold;
    using ISocket::_Receive;
    using ISocket::_Send;
    using ISocket::hold;
};

// A thread that took a hold keeps the descriptor's number from being handed out again: Close
// shuts the connection down at once (the blocked receive returns 0), but the number is closed
// only when the hold goes. So a socket made meanwhile gets another number, and the old
// thread's receive can never read the new connection. Closing the number at once (as Close
// used to) let the system hand it to the next socket while the thread still meant the old one.
TEST(SocketThreads, CloseShutsDownAtOnceButKeepsTheNumberWhileHeld)
{
    int first[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, first), 0);
    HoldingSocket socket;
    socket._Attach(first[0]);
    socket._Connect(true);
    HoldingSocket::hold held = socket._Hold();
    ASSERT_TRUE(held);

    int64_t got = -2;
    std::thread reader([&] {
        char byte;
        got = HoldingSocket::_Receive(held, &byte, 1);
    });
    // Whether the reader is already blocked or not, the shutdown ends its receive.
    socket.Close();
    reader.join();
    EXPECT_EQ(got, 0);
    EXPECT_EQ(socket.Handle(), -1);
    EXPECT_FALSE(socket.IsConnect());
    EXPECT_TRUE(IsOpen(first[0]));  // still reserved for the holder

    int second[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, second), 0);
    socket._Attach(second[0]);
    EXPECT_NE(socket.Handle(), first[0]);
    ASSERT_EQ(::send(second[1], "new", 3, MSG_NOSIGNAL), 3);
    char buffer[8];
    EXPECT_EQ(HoldingSocket::_Receive(held, buffer, sizeof buffer), 0);  // never the new bytes
    EXPECT_EQ(socket._Receive(buffer, sizeof buffer), 3);

    held.reset();
    EXPECT_FALSE(IsOpen(first[0]));
    socket.Close();
    ::close(first[1]);
    ::close(second[1]);
}

}  // namespace
