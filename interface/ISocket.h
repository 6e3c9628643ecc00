#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zel {

class IReceiver;

// The base of the TCP sockets of the device link: one operating-system socket with the
// receiver of its events, the connected flag and the reply time-out.
//
// The handle is a POSIX descriptor, -1 while there is none (0 is standard input). Copies name
// the same socket: they share one handle record, so closing through any copy closes the
// socket once and every copy then sees -1. The socket is also closed when the last copy goes
// without Close().
//
// Closing and threads: Close() may be called from any thread, also while a worker is blocked
// in a send or receive on the handle. It shuts the connection down at once (which wakes such
// a worker), but the descriptor itself is closed only when no thread uses it any more. A
// thread that works on one connection takes a hold on it (_Hold) and sends and receives
// through that hold: while the hold lives the descriptor's number cannot be handed to a new
// socket, so a reconnect never lets an old thread read or write the new connection.
class ISocket {
public:
    static constexpr int kNoHandle = -1;
    static constexpr int kDefaultTimeOut = 5000;  // milliseconds

    ISocket();
    ISocket(const ISocket& other);
    ISocket& operator=(const ISocket& other);
    virtual ~ISocket();

    // Clears the connected flag and shuts the connection down both ways; the handle is -1
    // afterwards. The descriptor is closed now, or when the last hold on it goes. Failures of
    // the system calls are ignored; closing a socket without a handle only clears the flag.
    virtual void Close();

    int Handle() const noexcept;
    explicit operator int() const noexcept { return Handle(); }

    void Receiver(IReceiver* receiver) noexcept { mReceiver = receiver; }
    bool IsConnect() const noexcept { return mConnect.load(); }
    // How long a synchronous request (and a connect) waits, in milliseconds.
    int TimeOut() const noexcept { return mTimeOut.load(); }
    void TimeOut(int ms) noexcept { mTimeOut.store(ms); }

protected:
    // One connection, and the one place that moves its bytes: connecting, sending, receiving
    // and waiting for bytes to read all go through it, so that a transport of another kind
    // (one that reads ahead of its caller, as an encrypting layer does) is one class derived
    // from this one. The descriptor is closed when the last hold on it goes.
    class link {
    public:
        explicit link(int fd) noexcept : mFd(fd) {}
        link(const link&) = delete;
        link& operator=(const link&) = delete;
        virtual ~link();
        int Fd() const noexcept { return mFd; }
        // Both directions; a thread blocked on the descriptor returns.
        void Shutdown() noexcept;

        // Connects to the dotted IPv4 address host (names are not looked up) at port, giving
        // up after ms milliseconds. False when the address or the connect fails.
        virtual bool Connect(const char* host, unsigned short port, int ms);
        // One send. A peer that has gone raises no SIGPIPE: the call fails with EPIPE instead.
        // Returns the bytes sent, or -1.
        virtual int64_t Send(const void* data, size_t size);
        // One receive: the bytes read, 0 when the peer closed or the connection was shut
        // down, -1 on failure.
        virtual int64_t Receive(void* data, size_t size);
        // Waits at most ms milliseconds (negative: without limit) until a Receive would not
        // block: bytes came, the peer closed or the connection failed. False on time-out or
        // when waiting failed. Bytes the link has already read ahead count as come.
        virtual bool WaitReadable(int ms);
        // Whether size bytes have come, copied into data and left to be received; never
        // waits.
        virtual bool Peek(void* data, size_t size);

    private:
        const int mFd;
    };
    using hold = std::shared_ptr<link>;

    // Makes a new IPv4 TCP socket into the handle (close-on-exec). A handle still open is
    // closed first. False when the system refuses; the handle is then -1.
    bool _Create();
    // Takes over a descriptor made elsewhere (a connection accepted by a server).
    void _Attach(int handle);
    void _Connect(bool on) noexcept { mConnect.store(on); }

    // A hold on the present connection, empty when there is none.
    hold _Hold() const;

    // link::Send and link::Receive on a connection; -1 (EBADF) without one.
    static int64_t _Send(const hold& connection, const void* data, size_t size);
    static int64_t _Receive(const hold& connection, void* data, size_t size);
    // The same on the present connection, held for the length of the call.
    int64_t _Send(const void* data, size_t size) { return _Send(_Hold(), data, size); }
    int64_t _Receive(void* data, size_t size) { return _Receive(_Hold(), data, size); }

    struct handle;
    std::shared_ptr<handle> mHandle;
    IReceiver* mReceiver;  // not owned; set before the socket opens
    std::atomic<bool> mConnect;
    std::atomic<int> mTimeOut;
};

}  // namespace zel
