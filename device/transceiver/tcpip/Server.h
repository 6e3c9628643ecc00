#pragma once

#include <atomic>
#include <mutex>

#include "device/transceiver/tcpip/Client.h"
#include "interface/ISSocket.h"
#include "interface/container/set.h"
#include "interface/container/thread_queue.h"
#include "tools/thread/event.h"
#include "tools/thread/manager.h"

namespace zel::device::transceiver::tcpip {

// A listening socket that runs every accepted connection as a Client (same framing, same
// workers) with the server's receiver, and tells its listener when it opened, when a client
// came and left, and when it closed.
//
// Threads: the worker "tcpserver-accept" accepts and calls IListener::OnAccept;
// "tcpserver-disconnect" removes ended clients and tears everything down on Close, calling
// IListener::OnDisconnect and OnClose. OnOpen runs on the thread that called Open. The client
// set is guarded by mClientsLock (re-entrant), held while a client is started and announced
// and while one is closed and announced, so OnAccept always comes before OnDisconnect; a
// client is deleted (its workers joined) outside that lock, after it left the set.
//
// The listener must be set before Open and outlive the server; a client pointer handed to it
// is valid until its OnDisconnect returns.
class Server : public ISSocket {
public:
    Server();
    // Closes everything and joins the workers (the listener is still called).
    ~Server() override;

    // Asks the disconnect worker to close every client and the listening socket; returns at
    // once. OnClose tells when it is done.
    void Close() override;
    // Listens on every local address.
    bool Open(unsigned short port) override;
    // Listens on one local IPv4 address ("127.0.0.1"); port 0 takes a free port (Port()).
    // True once both workers run; false, without any listener call, when the socket, the
    // address, bind or listen fails.
    bool Open(unsigned short port, const wchar_t* address);
    int ConnectionCount() const override;
    // PostText on every client.
    void Broadcast(const wchar_t* text);
    // Puts a client whose connection ended on the disconnect queue (from its receive worker).
    void DisconnectClient(Client* client);

    // The port listened on, 0 when not listening.
    unsigned short Port() const;

protected:
    // Accepts one connection and starts it as a client; null when accepting failed (the
    // listening socket was closed) or the server is closing.
    Client* _Accept(const hold& listening);
    void _AcceptThread(tools::thread::worker* w, const hold& listening);
    void _Disconnect(tools::thread::worker* w);
    // Closes every client and the listening socket, then OnClose. Once per Open.
    void _TearDown();

    tools::thread::manager mManager;
    mutable std::recursive_mutex mClientsLock;  // guards mClients and mStopping
    tools::container::set<Client> mClients;
    bool mStopping = false;
    tools::thread::queue<Client, tools::container::pif::none> mDisconnect;  // not owned
    tools::thread::event mStop;
    tools::thread::event mUp;  // set by the disconnect worker once it has set the connected flag
};

}  // namespace zel::device::transceiver::tcpip
