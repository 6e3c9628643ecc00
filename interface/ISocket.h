#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zel {

class IReceiver;

// The base of the TCP sockets of the device link: one operating-system socket with the
// receiver of its events, the connected flag and the reply time-out.
//
// The handle is a POSIX descriptor, -1 while there is none (0 is standard input). Copies name
// the same socket: they share one handle record, so closing through any copy closes the
// socket once and every copy then sees -1. The socket is also closed when the last copy goes
// without Close(). Close() may be called from any thread, also while a worker is blocked in
// a send or receive on the handle (the shutdown wakes it).
class ISocket {
public:
    static constexpr int kNoHandle = -1;
    static constexpr int kDefaultTimeOut = 5000;  // milliseconds

    ISocket();
    ISocket(const ISocket& other);
    ISocket& operator=(const ISocket& other);
    virtual ~ISocket();

    // Clears the connected flag, shuts the connection down both ways and closes the handle,
    // which is -1 afterwards. Failures of the system calls are ignored; closing a socket
    // without a handle does nothing but clear the flag.
    virtual void Close();

    int Handle() const noexcept;
    explicit operator int() const noexcept { return Handle(); }

    void Receiver(IReceiver* receiver) noexcept { mReceiver = receiver; }
    bool IsConnect() const noexcept { return mConnect.load(); }
    // How long a synchronous request waits for its reply, in milliseconds.
    int TimeOut() const noexcept { return mTimeOut; }
    void TimeOut(int ms) noexcept { mTimeOut = ms; }

protected:
    // Makes a new IPv4 TCP socket into the handle (close-on-exec). A handle still open is
    // closed first. False when the system refuses; the handle is then -1.
    bool _Create();
    // Takes over a descriptor made elsewhere (a connection accepted by a server).
    void _Attach(int handle);
    void _Connect(bool on) noexcept { mConnect.store(on); }

    // One send on the handle. A peer that has gone raises no SIGPIPE: the call fails with
    // EPIPE instead. Returns the bytes sent, or -1.
    int64_t _Send(const void* data, size_t size);
    // One receive on the handle: the bytes read, 0 when the peer closed, -1 on failure.
    int64_t _Receive(void* data, size_t size);

    struct handle;
    std::shared_ptr<handle> mHandle;
    IReceiver* mReceiver;  // not owned
    std::atomic<bool> mConnect;
    int mTimeOut;
};

}  // namespace zel
