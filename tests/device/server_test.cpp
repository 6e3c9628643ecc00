/*
 * Runs real servers and clients over loopback and checks what the server announces, to whom and
 * how often. Calls arrive on other threads, so they are recorded in logs, and a test waits for a
 * call or a connection count before it compares totals. Listener and receiver are set before Open
 * and must outlive the server, which still calls the listener while it is closed or destroyed. The
 * tests go from opening and joining to a leaving peer, then to three ways of ending a server that
 * has clients.
 */
#include "device/transceiver/tcpip/Server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "interface/IListener.h"
#include "tests/device/loopback.h"

namespace {

using zel::device::transceiver::tcpip::Client;
using zel::device::transceiver::tcpip::Server;
using namespace zel::device::test;

// Records the listener's calls ("open", "accept", "disconnect", "close").
class Listener : public zel::IListener, public CallLog<std::string> {
public:
    // The socket argument is dropped, so the log tells how many clients came and went but not
    // which.
    void OnOpen() override { Add("open"); }
    void OnClose() override { Add("close"); }
    void OnAccept(zel::ICSocket*) override { Add("accept"); }
    void OnDisconnect(zel::ICSocket*) override { Add("disconnect"); }
};

// For states that send no notification, such as ConnectionCount. The condition is tested before
// the clock, so one that already holds passes even with ms at 0.
bool WaitUntil(const std::function<bool()>& done, int ms = kWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Member order matters: members are destroyed in reverse, so the server goes first, while the
// listener and receiver it points to still exist.
struct Served {
    Listener listener;
    Recorder receiver;
    Server server;

    bool Open()
    {
        server.Listener(&listener);
        server.Receiver(&receiver);
        // Port 0 lets the system pick a free port, which Connect then reads from Port().
        return server.Open(0, L"127.0.0.1");
    }
    // The receiver is set before Open, as the owner of a socket must.
    std::unique_ptr<Client> Connect(zel::IReceiver* receiver = nullptr)
    {
        auto client = std::make_unique<Client>();
        client->Receiver(receiver);
        client->TimeOut(2000);
        if (!client->Open(L"127.0.0.1", server.Port()))
            return nullptr;
        return client;
    }
    // Two clients that record what reaches them, both counted by the server.
    bool ConnectTwo(std::unique_ptr<Client>& a, Recorder& first, std::unique_ptr<Client>& b, Recorder& second)
    {
        a = Connect(&first);
        b = Connect(&second);
        if (!a || !b)
            return false;
        // A client's Open can succeed while its connection still queues in the listening socket,
        // so the server's own count is awaited.
        return WaitUntil([&] { return server.ConnectionCount() == 2; });
    }
};

TEST(ServerThreads, OpenListensAndAFailedBindCallsNoListener)
{
    Served one;
    ASSERT_TRUE(one.Open());
    EXPECT_TRUE(one.server.IsConnect());
    EXPECT_NE(one.server.Port(), 0);
    EXPECT_EQ(one.listener.Count("open"), 1u);

    // Opened by hand, since Served::Open would ask for a free port and could not collide with the
    // first server.
    Served two;
    two.server.Listener(&two.listener);
    EXPECT_FALSE(two.server.Open(one.server.Port(), L"127.0.0.1"));  // the port is taken
    EXPECT_FALSE(two.server.Open(0, L"no address"));
    EXPECT_EQ(two.listener.Count("open"), 0u);
    EXPECT_EQ(two.server.Port(), 0);
}

TEST(ServerThreads, TwoPeersJoinAndAreAnnouncedAndBroadcastReachesBoth)
{
    Served served;
    ASSERT_TRUE(served.Open());
    // Declared before the clients so that the recorders outlive the sockets that report to them.
    Recorder first, second;
    std::unique_ptr<Client> a, b;
    ASSERT_TRUE(served.ConnectTwo(a, first, b, second));
    // Read without waiting, so the test relies on both calls being recorded by the time the count
    // reads 2.
    EXPECT_EQ(served.listener.Count("accept"), 2u);
    EXPECT_EQ(served.receiver.Count(L"connect"), 2u);

    served.server.Broadcast(L"MAXCONNECTION");
    EXPECT_TRUE(first.WaitFor(L"text:MAXCONNECTION"));
    EXPECT_TRUE(second.WaitFor(L"text:MAXCONNECTION"));
    a->PostText(L"hello");
    EXPECT_TRUE(served.receiver.WaitFor(L"text:hello"));
    a->Close();
    b->Close();
}

TEST(ServerThreads, APeerThatLeavesIsRemovedAndAnnouncedOnce)
{
    Served served;
    ASSERT_TRUE(served.Open());
    auto a = served.Connect();
    auto b = served.Connect();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(WaitUntil([&] { return served.server.ConnectionCount() == 2; }));
    a->Close();
    EXPECT_TRUE(served.listener.WaitFor("disconnect"));
    EXPECT_TRUE(WaitUntil([&] { return served.server.ConnectionCount() == 1; }));
    // WaitFor proves at least one call; the pause gives a wrongly repeated one time to show before
    // the exact count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(served.listener.Count("disconnect"), 1u);
    // The server-side client never reports OnDisconnect to the server's receiver.
    EXPECT_EQ(served.receiver.Count(L"disconnect"), 0u);
    b->Close();
}

TEST(ServerThreads, CloseEndsEveryClientThenTheServer)
{
    Served served;
    ASSERT_TRUE(served.Open());
    Recorder first, second;
    std::unique_ptr<Client> a, b;
    ASSERT_TRUE(served.ConnectTwo(a, first, b, second));
    served.server.Close();
    ASSERT_TRUE(served.listener.WaitFor("close"));
    // Needs no wait of its own: close must be the last call, so both disconnects have to be in the
    // log by then.
    EXPECT_EQ(served.listener.Count("disconnect"), 2u);
    EXPECT_EQ(served.listener.Count("close"), 1u);
    EXPECT_EQ(served.server.ConnectionCount(), 0);
    EXPECT_FALSE(served.server.IsConnect());
    // Neither client was closed here, so each must notice the server's end by itself, on its own
    // time; hence the waits.
    EXPECT_TRUE(first.WaitFor(L"disconnect"));
    EXPECT_TRUE(second.WaitFor(L"disconnect"));
    // Nobody listens any more.
    Client late;
    late.TimeOut(500);
    EXPECT_FALSE(late.Open(L"127.0.0.1", served.server.Port() ? served.server.Port() : 1));
}

// Destroying a server with live clients must end (the accept worker blocked in accept and
// the clients' receive workers blocked in recv included) and still tell the listener.
TEST(ServerThreads, DestroyingAServerWithClientsEnds)
{
    Listener listener;
    Recorder receiver;
    auto server = std::make_unique<Server>();
    server->Listener(&listener);
    server->Receiver(&receiver);
    ASSERT_TRUE(server->Open(0, L"127.0.0.1"));
    Client peer;
    ASSERT_TRUE(peer.Open(L"127.0.0.1", server->Port()));
    ASSERT_TRUE(WaitUntil([&] { return server->ConnectionCount() == 1; }));
    // No Close comes first, so the destructor has to do that work. The counts below are read at
    // once, which requires both calls to be made before it returns.
    server.reset();
    EXPECT_EQ(listener.Count("disconnect"), 1u);
    EXPECT_EQ(listener.Count("close"), 1u);
    peer.Close();
}

// Clients coming and going while the server closes: every accepted client is announced
// once and leaves once, and nothing is left behind.
TEST(ServerThreads, ChurnWhileClosingLeavesNoClient)
{
    Served served;
    ASSERT_TRUE(served.Open());
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 8; ++i) {
        auto client = served.Connect();
        ASSERT_TRUE(client);
        // Clients 1, 3, 5 and 7 leave at once, so the server meets departures and live connections
        // together when it closes.
        if (i % 2)
            client->Close();
        clients.push_back(std::move(client));
    }
    // Nothing waits for the count to reach 8, so some connections may not be accepted yet. That is
    // why accepts are compared with disconnects below and not with a fixed number.
    served.server.Close();
    ASSERT_TRUE(served.listener.WaitFor("close"));
    EXPECT_EQ(served.server.ConnectionCount(), 0);
    EXPECT_EQ(served.listener.Count("accept"), served.listener.Count("disconnect"));
    // For the odd clients this is a second Close, which has to be harmless.
    for (auto& client : clients)
        client->Close();
}

}  // namespace
