/*
 * Runs Client against a raw socket peer on the loopback address and checks what passes in each
 * direction. The peer reads and writes frame bytes directly, so the tests fix the wire format as
 * well as the behaviour, while a Recorder keeps the receiver's calls and owns the folder that
 * files arrive in. Calls come from the client's worker threads, so the tests wait for them instead
 * of looking once. The receiver, time-out and limits are set before Open, which starts those
 * workers. Later tests cover reconnecting, malformed frames, file limits and silent peers.
 */
#include "device/transceiver/tcpip/Client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tests/device/loopback.h"

namespace {

using zel::device::transceiver::tcpip::Client;
using zel::device::transceiver::tcpip::Message;
using namespace zel::device::test;
using Clock = std::chrono::steady_clock;

// A client connected to a raw peer, recording its receiver calls.
struct Link {
    RawPeer peer;
    Recorder receiver;
    // Declared last, so it is destroyed first, while the receiver that its workers call still
    // exists.
    Client client;

    // The receiver is set before Open, or the connect call would be lost. Accept can come after
    // Open because the system completes the handshake for a listening socket by itself.
    bool Connect(int timeOut = 2000)
    {
        client.Receiver(&receiver);
        client.TimeOut(timeOut);
        return client.Open(L"127.0.0.1", peer.Port()) && peer.Accept();
    }
    // Closes the client before any member is destroyed, so a test that ends early on a failed
    // assertion is covered too.
    ~Link() { client.Close(); }
};

std::string WriteFile(const std::string& folder, const std::string& name, const bytes& content)
{
    const std::string path = folder + "/" + name;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when its path is returned.
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

TEST(ClientThreads, OpenConnectsStartsTheWorkersAndCallsOnConnectOnce)
{
    Link link;
    ASSERT_TRUE(link.Connect());
    EXPECT_TRUE(link.client.IsConnect());
    // Checked without waiting, so the connect call must have been recorded by the time the link is
    // up; the disconnect below is waited for.
    EXPECT_EQ(link.receiver.Calls(), std::vector<std::wstring>{L"connect"});
    link.client.Close();
    EXPECT_FALSE(link.client.IsConnect());
    EXPECT_TRUE(link.receiver.WaitFor(L"disconnect"));
}

TEST(ClientThreads, TextsGoOutFramedAndEmptyOnesNotAtAll)
{
    Link link;
    ASSERT_TRUE(link.Connect());
    link.client.PostText(nullptr);
    link.client.PostText(L"");
    zel::tools::string reply;
    // An empty request fails without being sent, so there is no answer to wait for.
    EXPECT_FALSE(link.client.SendText(L"", reply));
    link.client.PostText(L"DIR,Public/");
    // A 32-byte header and the 11 characters as two bytes each.
    const bytes frame = link.peer.Read(32 + 2 * 11);
    ASSERT_EQ(frame.size(), 32u + 22u);
    const auto header = Message::Header::Read(reinterpret_cast<const unsigned char*>(frame.data()));
    // A text's length includes its header: 32 + 22 is 54. A file's length counts only its content.
    EXPECT_EQ(header.mLength, 54u);
    EXPECT_EQ(header.mType, Message::eText);
    EXPECT_EQ(frame.substr(32), Utf16(L"DIR,Public/"));
    EXPECT_TRUE(link.peer.Quiet(100));  // the empty texts were never queued
}

TEST(ClientThreads, FilesStreamWithHeaderNameBlockAndExactContent)
{
    Link link;
    ASSERT_TRUE(link.Connect());
    bytes content(25000, '\0');
    // Multiplying by 7 runs through all 256 byte values before repeating, so a lost or shifted
    // piece of the stream changes the comparison.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    const std::string path = WriteFile(link.receiver.Parent(), "shot.bin", content);
    link.client.PostFile(zel::tools::string::converter::Unicode(path));
    link.client.PostFile(L"/no/such/file.jpg");
    // Comes last to show that the stream is still in step after the file that does not exist.
    link.client.PostText(L"after");

    // The fixed part of a file frame: the header and a name block of 512 bytes.
    const bytes head = link.peer.Read(32 + 512);
    ASSERT_EQ(head.size(), 544u);
    const auto header = Message::Header::Read(reinterpret_cast<const unsigned char*>(head.data()));
    EXPECT_EQ(header.mLength, 25000u);
    EXPECT_EQ(header.mType, Message::eFile);
    // Only the last part of the path is announced; the local folder stays private to this side.
    EXPECT_EQ(head.substr(32), NameBlock(L"shot.bin"));
    EXPECT_EQ(link.peer.Read(25000), content);

    // A path that does not exist is announced empty: its name block and no content.
    const bytes missing = link.peer.Read(32 + 512);
    ASSERT_EQ(missing.size(), 544u);
    EXPECT_EQ(Message::Header::Read(reinterpret_cast<const unsigned char*>(missing.data())).mLength, 0u);
    EXPECT_EQ(missing.substr(32), NameBlock(L"file.jpg"));
    EXPECT_EQ(link.peer.ReadText(), L"after");
}

TEST(ClientThreads, AnAnswerGoesToTheWaitingRequestAndLaterTextsToTheReceiver)
{
    Link link;
    ASSERT_TRUE(link.Connect());
    // SendText blocks until the answer comes, so the peer's side has to run in its own thread.
    std::thread device([&] {
        if (link.peer.ReadText() == L"VERSION")
            link.peer.Write(TextFrame(L"101"));
        link.peer.Write(TextFrame(L"BUSY"));
    });
    zel::tools::string reply;
    EXPECT_TRUE(link.client.SendText(L"VERSION", reply));
    device.join();
    EXPECT_EQ(std::wstring(reply.Safe()), L"101");
    EXPECT_TRUE(link.receiver.WaitFor(L"text:BUSY"));
    // The answer was used up by the request and must not be delivered a second time as an ordinary
    // text.
    EXPECT_EQ(link.receiver.Count(L"text:101"), 0u);
}

TEST(ClientThreads, RequestsWithoutAnswerOrConnectionFailWithinTheTimeOut)
{
    Link link;
    ASSERT_TRUE(link.Connect(300));
    zel::tools::string reply(L"unchanged");
    const auto start = Clock::now();
    EXPECT_FALSE(link.client.SendText(L"VERSION", reply));
    const auto waited = Clock::now() - start;
    // The lower bound shows that the request really waited; it sits a little under the 300 ms to
    // allow for timer accuracy.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    // A failed request leaves the caller's text as it was.
    EXPECT_EQ(std::wstring(reply.Safe()), L"unchanged");

    // The peer goes away while a request waits: the request ends with the connection.
    std::thread device([&] {
        link.peer.ReadText();
        link.peer.CloseConnection();
    });
    // The time-out is raised so far that an early return can only come from the closed connection.
    // The check asks for at least a second less than the full wait.
    link.client.TimeOut(kWaitMs);
    const auto again = Clock::now();
    EXPECT_FALSE(link.client.SendText(L"USERACCESS", reply));
    EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(kWaitMs - 1000));
    device.join();
    EXPECT_TRUE(link.receiver.WaitFor(L"disconnect"));
    EXPECT_FALSE(link.client.SendText(L"USERACCESS", reply));
}

TEST(ClientThreads, AFileArrivesWholeUnderItsNameAndAnUnknownTypeIsSkipped)
{
    Link link;
    ASSERT_TRUE(link.Connect());
    const bytes content(30000, 'p');
    // The first frame has type 2, which is neither text nor file, and no content. All three go out
    // in one write, so the client has to find each boundary from the lengths alone.
    ASSERT_TRUE(link.peer.Write(Header(0, 2) + FileFrame(L"a.jpg", content) + TextFrame(L"next")));
    const std::wstring path = link.receiver.FolderW() + L"a.jpg";
    EXPECT_TRUE(link.receiver.WaitFor(L"file:" + path));
    EXPECT_TRUE(link.receiver.WaitFor(L"text:next"));
    std::ifstream in(link.receiver.Folder() + "/a.jpg", std::ios::binary);
    EXPECT_EQ(bytes(std::istreambuf_iterator<char>(in), {}), content);
    // The folder must hold exactly this one entry, so a temporary name used while receiving would
    // show up here.
    EXPECT_EQ(link.receiver.FolderEntries(), std::vector<std::string>{"a.jpg"});
}

TEST(ClientThreads, PeerClosingMidFileLeavesNoFileAndEndsTheConnection)
{
    Link link;
    ASSERT_TRUE(link.Connect());
    // Announces 25000 bytes and sends 12000, so the connection ends in the middle of the content.
    ASSERT_TRUE(link.peer.Write(Header(25000, Message::eFile) + NameBlock(L"cut.jpg") + bytes(12000, 'c')));
    link.peer.CloseConnection();
    EXPECT_TRUE(link.receiver.WaitFor(L"disconnect"));
    for (const auto& call : link.receiver.Calls())
        EXPECT_EQ(call.rfind(L"file:", 0), std::wstring::npos) << call;
    // Besides the missing file call, the part already received must be gone from the folder.
    EXPECT_TRUE(link.receiver.FolderEntries().empty());
    EXPECT_FALSE(link.client.IsConnect());
}

TEST(ClientThreads, OpenToAClosedPortFailsWithoutReceiverCalls)
{
    unsigned short port;
    {
        // The peer lives only in this block: it yields a port number that was free a moment ago
        // and on which nothing listens afterwards.
        RawPeer gone;
        port = gone.Port();
    }
    Recorder receiver;
    Client client;
    client.Receiver(&receiver);
    EXPECT_FALSE(client.Open(L"127.0.0.1", port));
    // Text that is not an address has to fail in the same quiet way as a refused connection.
    EXPECT_FALSE(client.Open(L"not an address", port));
    EXPECT_FALSE(client.IsConnect());
    EXPECT_EQ(client.Handle(), -1);
    EXPECT_TRUE(receiver.Calls().empty());
}

// A listener whose queue is full drops further connection requests, which then hang in
// the handshake as with an unreachable address: Open gives up after the time-out.
TEST(ClientThreads, OpenGivesUpOnAPeerThatNeverCompletesTheHandshake)
{
    const int full = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(::bind(full, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(full, 0), 0);
    ::getsockname(full, reinterpret_cast<sockaddr*>(&a), &size);
    std::vector<std::unique_ptr<Client>> queued;
    Recorder receiver;
    bool hung = false;
    // How many connections a queue length of 0 still takes is up to the system, so up to four
    // clients are tried until one hangs.
    for (int i = 0; i < 4 && !hung; ++i) {
        auto client = std::make_unique<Client>();
        client->TimeOut(300);
        const auto start = Clock::now();
        const bool opened = client->Open(L"127.0.0.1", ntohs(a.sin_port));
        const auto waited = Clock::now() - start;
        EXPECT_LT(waited, std::chrono::milliseconds(3000));
        if (!opened) {
            hung = true;
            // Set only after Open has failed, so the empty call list at the end shows that closing
            // a client which never connected reports no disconnect.
            client->Receiver(&receiver);
        }
        // The clients that did connect are kept open, as they are what fills the queue.
        queued.push_back(std::move(client));
    }
    EXPECT_TRUE(hung) << "the listener's queue never filled";
    for (auto& client : queued)
        client->Close();
    ::close(full);
    EXPECT_TRUE(receiver.Calls().empty());
}

// A reconnect gets the same descriptor number as the connection before it. The new
// connection's texts must reach the receiver once each, through the new workers only.
TEST(ClientThreads, ReconnectingNeverMixesTheOldWorkersWithTheNewConnection)
{
    Recorder receiver;
    Client client;
    client.Receiver(&receiver);
    client.TimeOut(2000);
    // The mix-up depends on thread timing, so one round could miss it; twenty reuse the same
    // client object and its descriptor.
    for (int round = 0; round < 20; ++round) {
        RawPeer peer;
        ASSERT_TRUE(client.Open(L"127.0.0.1", peer.Port()));
        ASSERT_TRUE(peer.Accept());
        // Each round has its own text, so one that arrives late or twice can be traced to its
        // connection.
        const std::wstring text = L"round" + std::to_wstring(round);
        ASSERT_TRUE(peer.Write(TextFrame(text.c_str())));
        ASSERT_TRUE(receiver.WaitFor(L"text:" + text));
        client.PostText(text.c_str());
        EXPECT_EQ(peer.ReadText(), text);
        client.Close();
        EXPECT_EQ(peer.Read(1, 2000), "");  // the peer sees the end of the stream
    }
    client.Close();
    ASSERT_TRUE(receiver.WaitFor(L"disconnect"));
    // Exactly one call a round: 0 would be a text lost to an old worker, 2 a text delivered by
    // both.
    for (int round = 0; round < 20; ++round)
        EXPECT_EQ(receiver.Count(L"text:round" + std::to_wstring(round)), 1u);
}

// What a hostile or broken server may send. Whatever it is: no crash, nothing written
// outside the receiving folder, no hang; a frame that cannot be trusted ends the connection,
// one that can be skipped is skipped and the next text still arrives.
TEST(ClientThreads, HostileServerTable)
{
    // One row: the bytes the peer sends, whether it then closes, whether the client must give up
    // the link, and the one file that may remain. Names are cut to their last part, so ../x
    // arrives as x inside the folder. A text length of 8 is less than the 32-byte header it
    // includes, so the next frame cannot be found and the link has to end.
    struct Case {
        const char* what;
        bytes sent;
        bool closeAfter;   // the peer closes after sending
        bool endsLink;     // the client must end the connection
        const char* kept;  // the one file expected in the folder, or ""
    } cases[] = {
        {"text length beyond any answer", Header(1ull << 40, Message::eText), false, true, ""},
        {"text length below its header", Header(8, Message::eText) + TextFrame(L"next"), false, true, ""},
        {"file named ../x", FileFrame(L"../x", "evil") + TextFrame(L"next"), false, false, "x"},
        {"file named ..", FileFrame(L"..", "evil") + TextFrame(L"next"), false, false, ""},
        {"file named by an absolute path", FileFrame(L"/tmp/../etc/evil", "evil") + TextFrame(L"next"), false, false, "evil"},
        {"file named with a line break", FileFrame(L"a\nb", "evil") + TextFrame(L"next"), false, false, ""},
        {"file without a name", FileFrame(L"", "evil") + TextFrame(L"next"), false, false, ""},
        {"truncated header", Header(40, Message::eText).substr(0, 20), true, true, ""},
        {"truncated text", Header(32 + 100, Message::eText) + bytes(10, 'a'), true, true, ""},
        {"truncated name block", Header(10, Message::eFile) + bytes(100, 'n'), true, true, ""},
        {"file far longer than sent", Header(1ull << 62, Message::eFile) + NameBlock(L"big") + bytes(5000, 'b'), true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Link link;
        // A short time-out, because the request further down runs into it in every row whose link
        // survives.
        ASSERT_TRUE(link.Connect(500));
        ASSERT_TRUE(link.peer.Write(c.sent));
        if (c.closeAfter)
            link.peer.CloseConnection();
        if (c.endsLink) {
            EXPECT_TRUE(link.receiver.WaitFor(L"disconnect"));
        } else {
            EXPECT_TRUE(link.receiver.WaitFor(L"text:next"));
            EXPECT_TRUE(link.client.IsConnect());
        }
        // A silent peer: a request still returns within its time-out.
        zel::tools::string reply;
        const auto start = Clock::now();
        // Where the link has ended this fails for lack of a connection; otherwise it fails when
        // the time-out is over.
        EXPECT_FALSE(link.client.SendText(L"VERSION", reply));
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3000));

        // The receiving folder is the parent's only entry, so nothing was written beside it.
        EXPECT_EQ(link.receiver.ParentEntries(), std::vector<std::string>{"in"});
        const std::vector<std::string> files = link.receiver.FolderEntries();
        if (*c.kept)
            EXPECT_EQ(files, std::vector<std::string>{c.kept});
        else
            EXPECT_TRUE(files.empty());
    }
}

}  // namespace

namespace {

// What a received file may not do: exceed the size limit or the folder's room, or carry a
// name the file system cannot hold. Each is refused before anything is written, and said.
TEST(ClientThreads, FilesBeyondTheLimitsAreRefusedBeforeAnythingIsWritten)
{
    // 255 characters still fit the 512-byte name block, at 510 bytes, but make 765 bytes in UTF-8,
    // while common Linux file systems allow 255 for a name.
    std::wstring longName;
    for (int i = 0; i < 255; ++i)
        longName += L'\x8a9e';  // 3 bytes each in UTF-8
    struct Case {
        const char* what;
        uint64_t limit;
        bytes sent;
        // The name and the reason as the Recorder writes them: 1 for the size limit, 2 for the
        // free space, 3 for the name.
        std::wstring refusal;
        bool endsLink;
    } cases[] = {
        {"announced above the limit", 1000, Header(1ull << 62, Message::eFile) + NameBlock(L"big.jpg") + bytes(5000, 'b'),
         L"refused:big.jpg:1", true},
        {"announced above the free space", 1ull << 62,
         Header(1ull << 61, Message::eFile) + NameBlock(L"huge.jpg") + bytes(100, 'h'), L"refused:huge.jpg:2", false},
        {"a name too long to store", 1000, FileFrame(longName.c_str(), "x") + TextFrame(L"next"),
         L"refused:" + longName + L":3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Link link;
        // Set before connecting, so it holds from the first frame on.
        link.client.MaxFileSize(c.limit);
        ASSERT_TRUE(link.Connect());
        ASSERT_TRUE(link.peer.Write(c.sent));
        EXPECT_TRUE(link.receiver.WaitFor(c.refusal));
        if (c.endsLink) {
            EXPECT_TRUE(link.receiver.WaitFor(L"disconnect"));
        } else if (c.sent.find(Utf16(L"next")) != bytes::npos) {
            EXPECT_TRUE(link.receiver.WaitFor(L"text:next"));
        }
        EXPECT_TRUE(link.receiver.FolderEntries().empty());
        for (const auto& call : link.receiver.Calls())
            EXPECT_EQ(call.rfind(L"file:", 0), std::wstring::npos);
    }
}

// A receive killed midway leaves its temporary; the next receive into that folder sweeps it.
TEST(ClientThreads, LeftoversOfKilledReceivesAreSweptAndFilesArriveWhole)
{
    Link link;
    // The form of a temporary: the file's name, .tmp- and six characters. The second one belongs
    // to another file and must go as well, while kept.jpg has no such ending and stays.
    WriteFile(link.receiver.Folder(), "a.jpg.tmp-Ab12Cd", "half of a");
    WriteFile(link.receiver.Folder(), "other.jpg.tmp-Zz99Yy", "half of another");
    WriteFile(link.receiver.Folder(), "kept.jpg", "a file of the user's");
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(link.peer.Write(FileFrame(L"a.jpg", "whole")));
    EXPECT_TRUE(link.receiver.WaitFor(L"file:" + link.receiver.FolderW() + L"a.jpg"));
    // Checked as soon as the file is reported, so the sweep must be finished by then.
    EXPECT_EQ(link.receiver.FolderEntries(), (std::vector<std::string>{"a.jpg", "kept.jpg"}));
}

// A peer that stops in the middle of a frame ends the link after the idle limit; one that is
// merely quiet between frames does not. The socket asks the system to probe a vanished peer.
TEST(ClientThreads, APeerSilentMidFrameEndsTheLink)
{
    {
        Link link;
        link.client.FrameIdleLimit(200);
        ASSERT_TRUE(link.Connect());
        int on = 0;
        socklen_t size = sizeof on;
        ASSERT_EQ(::getsockopt(link.client.Handle(), SOL_SOCKET, SO_KEEPALIVE, &on, &size), 0);
        EXPECT_EQ(on, 1);
        // Twice the idle limit passes with no frame begun, and the link must still stand.
        EXPECT_TRUE(link.peer.Quiet(400));
        EXPECT_TRUE(link.client.IsConnect());
        const auto start = Clock::now();
        // The header promises 100 bytes of text and 10 follow, so the client is left waiting
        // inside a frame.
        ASSERT_TRUE(link.peer.Write(Header(32 + 100, Message::eText) + bytes(10, 'a')));
        EXPECT_TRUE(link.receiver.WaitFor(L"disconnect", 1, 3000));
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
    }
    {
        Link link;
        link.client.FrameIdleLimit(200);
        ASSERT_TRUE(link.Connect());
        // Here the peer stops after 5 of the header's 32 bytes, so the limit has to run before the
        // frame's length is even known.
        ASSERT_TRUE(link.peer.Write(Header(10, Message::eText).substr(0, 5)));
        EXPECT_TRUE(link.receiver.WaitFor(L"disconnect", 1, 3000));
    }
}

// The same frame twice, counter and all, answers only one request; a notice never answers.
TEST(ClientThreads, ARepeatedFrameOrANoticeAnswersNoRequest)
{
    Link link;
    ASSERT_TRUE(link.Connect(500));
    std::thread device([&] {
        if (link.peer.ReadText() != L"DIR,Public/")
            return;
        // Built once with the counter 41 and sent twice, so the repeat is equal byte for byte.
        const bytes answer = Header(32 + Utf16(L"0,a.jpg,d,1|").size(), Message::eText, 41) + Utf16(L"0,a.jpg,d,1|");
        // The notice arrives first, while the request is waiting; it must go to the receiver and
        // leave the request open for the real answer.
        link.peer.Write(TextFrame(L"BUSY") + answer);
        if (link.peer.ReadText() != L"DIR,Public/sub/")
            return;
        // The old answer comes ahead of the right one. A client that took the first listing it got
        // would return a.jpg for the second folder.
        link.peer.Write(answer + TextFrame(L"0,c.jpg,d,1|"));
    });
    zel::tools::string first, second;
    EXPECT_TRUE(link.client.SendText(L"DIR,Public/", first));
    EXPECT_TRUE(link.client.SendText(L"DIR,Public/sub/", second));
    device.join();
    EXPECT_EQ(std::wstring(first.Safe()), L"0,a.jpg,d,1|");
    EXPECT_EQ(std::wstring(second.Safe()), L"0,c.jpg,d,1|");
    EXPECT_TRUE(link.receiver.WaitFor(L"text:BUSY"));
}

}  // namespace
