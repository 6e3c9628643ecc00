#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "device/transceiver/tcpip/Message.h"
#include "interface/ICSocket.h"
#include "interface/IReceiver.h"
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
    // Sends a text and waits at most TimeOut() for its answer, which becomes reply. False for
    // a null or empty text, without a connection, on time-out or when the connection ends
    // meanwhile; reply is then unchanged. Several requests may wait at once (from different
    // threads): see IsAnswer and _DispatchBurst for how an answer finds its request. A
    // request asked again after the link was out of step waits a second time-out.
    bool SendText(const wchar_t* text, tools::string& reply) override;
    // Queues a local file for sending.
    void PostFile(const wchar_t* path) override;

    bool IsDisconnectRequested() const noexcept { return mDisconnectRequested.load(); }

    // The largest file accepted from the peer, in bytes. A file announced larger is refused
    // before anything is written, and the connection ends (its content cannot be skipped in
    // any reasonable time). From "LOCAL/SERVER/MAXFILEMB" when an environment exists.
    uint64_t MaxFileSize() const noexcept { return mMaxFileSize.load(); }
    void MaxFileSize(uint64_t bytes) noexcept { mMaxFileSize.store(bytes); }
    // How long the peer may stay silent in the middle of a frame, in milliseconds, before the
    // connection is ended. From "LOCAL/SERVER/FRAMEIDLE" when an environment exists.
    int FrameIdleLimit() const noexcept { return mFrameIdle.load(); }
    void FrameIdleLimit(int ms) noexcept { mFrameIdle.store(ms); }

    // The device answers the requests of a connection in the order they were sent, and the
    // words it answers with tell the kinds of request apart: whether answer can be the answer
    // to the request text request (judged by its command word). A listing answers with
    // records, "FALSE" or "INVALID"; VERSION with anything but a status word or records; the
    // other requests with a word that is not a number.
    static bool IsAnswer(const tools::string& request, const tools::string& answer);
    // Texts the device sends on its own, which never answer a request.
    static bool IsNotice(const tools::string& text);

    static constexpr uint64_t kDefaultMaxFileSize = 1ull << 30;
    static constexpr int kDefaultFrameIdle = 10000;
    // TCP keep-alive: a peer that vanished without closing is noticed after about
    // kKeepAliveIdle + kKeepAliveCount * kKeepAliveInterval seconds of silence.
    static constexpr int kKeepAliveIdle = 30;
    static constexpr int kKeepAliveInterval = 10;
    static constexpr int kKeepAliveCount = 3;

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
    // Every byte, across partial receives; false when the peer closed, the connection failed,
    // the worker was told to end or, in the middle of a frame (midFrame, or once the first
    // byte came), the peer stayed silent for FrameIdleLimit().
    bool _ReceiveAll(worker* w, const hold& connection, void* data, size_t size, bool midFrame = true);
    // Reads and throws away size bytes in chunks.
    bool _Skip(worker* w, const hold& connection, uint64_t size);
    // True when the header of a further text frame has already arrived.
    static bool _TextWaiting(const hold& connection);
    // Hands the answers read in one burst (mBurst) to their requests. The protocol does not
    // say which request an answer is for, only its kind: an answer no request of its kind
    // waits for means the device sent one too many, and the link is out of step. The answers
    // the burst gave cannot then be told from the surplus one: their requests are asked
    // again, once (the burst used up every answer in flight for them), and the unmatched
    // texts go to the receiver. Said in the log once per connection.
    void _DispatchBurst();
    // Wakes every waiting request: the connection has ended.
    void _EndRequests();
    void _Refuse(const tools::string& name, IReceiver::eRefusal why);

    using item = tools::container::two<Message::eType, tools::string>;

    tools::thread::manager mManager;
    Server* mServer = nullptr;  // the owning server, null for an outgoing connection
    std::atomic<bool> mDisconnectRequested{false};
    tools::thread::queue<item> mQueue;
    tools::thread::event mCloseEvent;
    // Set by each worker of the present connection as it starts.
    tools::thread::event mSendStarted;
    tools::thread::event mReceiveStarted;

    // A request waiting for its answer, in the order sent; one that timed out stays, marked
    // abandoned, for one more time-out so that its late answer is recognised and thrown away.
    struct Request {
        tools::string text;
        tools::thread::event answered;
        tools::string answer;
        bool done = false;
        bool abandoned = false;
        bool askedAgain = false;  // sent a second time after the link was out of step
        bool failed = false;      // out of step a second time: no answer can be trusted
        std::chrono::steady_clock::time_point abandonedAt;
    };
    std::mutex mRequestMutex;  // guards the members below; taken before the send queue's lock
    std::deque<std::shared_ptr<Request>> mRequests;
    tools::string mReceiveName;  // the receive worker of the present connection
    // The last text frame read (receive worker only): a frame that repeats it, counter and
    // text alike, is the same answer sent twice.
    bool mHaveLast = false;
    uint32_t mLastCounter = 0;
    tools::string mLastText;
    // Answers read back to back, not yet handed over (receive worker only, outgoing
    // connections only): no more than kLongestBurst.
    std::vector<tools::string> mBurst;
    static constexpr size_t kLongestBurst = 64;
    bool mLoggedOutOfStep = false;  // receive worker only
    std::set<std::string> mSwept;  // folders cleared of leftovers (receive worker only)

    std::atomic<uint64_t> mMaxFileSize{kDefaultMaxFileSize};
    std::atomic<int> mFrameIdle{kDefaultFrameIdle};
};

}  // namespace zel::device::transceiver::tcpip
