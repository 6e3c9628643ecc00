#pragma once

#include <atomic>
#include <mutex>

#include "device/transceiver/tcpip/Message.h"
#include "interface/ICSocket.h"
#include "interface/container/thread_queue.h"
#include "interface/container/two.h"
#include "tools/string.h"
#include "tools/thread/event.h"
#include "tools/thread/manager.h"
#include "tools/thread/worker.h"

namespace zel::device::transceiver::tcpip {

class Server;

// One TCP connection of the device link, outgoing (Open(host, port)) or accepted by a Server.
//
// Threads: each connection runs a send worker "tcp-send-%d" and a receive worker
// "tcp-recv-%d" (%d: the descriptor). The owner's thread calls Open, Close, PostText,
// PostFile and SendText; the send worker does all writing, the receive worker all reading and
// every receiver call except OnConnect, which runs on the thread that opened the connection.
// Both workers hold the connection (ISocket::_Hold), so its descriptor is closed only after
// both have let go of it, however Close and a new Open interleave with them.
//
// Open and the destructor join the workers of the previous connection; they must not be
// called on this client's own workers (nor from a receiver callback). The receiver must
// outlive the client or the client must be closed and destroyed first.
class Client : public ICSocket {
public:
    using worker = tools::thread::worker;

    Client();
    // Closes the connection and joins its workers.
    ~Client() override;

    // Sets the close event (the send worker ends) and shuts the connection down (the receive
    // worker ends, closing the connection for good).
    void Close() override;
    // Connects to the dotted IPv4 address host (names are not looked up), waiting at most
    // TimeOut() for the peer. True when connected: both workers run and OnConnect has run.
    // False without any receiver call when the socket, the address or the connect fails.
    bool Open(const wchar_t* host, unsigned short port) override;
    // An accepted connection of server: takes the descriptor and starts the workers.
    // False when they cannot start (the descriptor is closed then).
    bool Open(Server* server, int handle);
    // The server closes this connection itself: the receive worker does not hand the client
    // back to the server's disconnect queue.
    void DisconnectFromServer();

    // Queues a text (nothing for a null or empty one) and returns at once. Texts that wait
    // when the connection ends are never sent; a new Open starts with an empty queue.
    void PostText(const wchar_t* text) override;
    // Sends a text and waits at most TimeOut() for the next text that arrives, which becomes
    // reply. False for a null or empty text, without a connection, on time-out or when the
    // connection ends meanwhile; reply is then unchanged. One request at a time.
    bool SendText(const wchar_t* text, tools::string& reply) override;
    // Queues a local file for sending.
    void PostFile(const wchar_t* path) override;

    bool IsDisconnectRequested() const noexcept { return mDisconnectRequested.load(); }

protected:
    friend class Server;

    enum eReceive {
        eReceived,  // delivered
        eDropped,   // read and thrown away; the next header follows
        eBroken,    // the stream cannot go on: the connection ends
    };

    bool _CreateThread();
    // Shuts the present connection down and joins its workers.
    void _EndThreads();
    void _SendThread(worker* w, const hold& connection);
    void _ReceiveThread(worker* w, const hold& connection);
    bool _SendText(const hold& connection, const wchar_t* text);
    bool _SendFile(worker* w, const hold& connection, const wchar_t* path);
    eReceive _ReceiveText(worker* w, const hold& connection, const Message::Header& header);
    eReceive _ReceiveFile(worker* w, const hold& connection, const Message::Header& header);
    // Every byte, across partial sends; false when the connection failed.
    bool _SendAll(const hold& connection, const void* data, size_t size);
    // Every byte, across partial receives; false when the peer closed, the connection failed
    // or the worker was told to end.
    bool _ReceiveAll(worker* w, const hold& connection, void* data, size_t size);
    // Reads and throws away size bytes in chunks.
    bool _Skip(worker* w, const hold& connection, uint64_t size);

    using item = tools::container::two<Message::eType, tools::string>;

    tools::thread::manager mManager;
    Server* mServer = nullptr;  // the owning server, null for an outgoing connection
    std::atomic<bool> mDisconnectRequested{false};
    tools::thread::queue<item> mQueue;
    tools::thread::event mCloseEvent;
    std::atomic<bool> mReplyWait{false};
    tools::thread::event mReplyEvent;
    std::mutex mReplyMutex;        // guards mReply and mReceiveName
    tools::string mReply;
    tools::string mReceiveName;    // the receive worker of the present connection
};

}  // namespace zel::device::transceiver::tcpip
