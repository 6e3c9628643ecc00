/*
 * Opens, shares and closes TCP connections over POSIX descriptors. Copies of a socket point to one
 * handle record, whose mutex guards the present link; the link closes its descriptor in its
 * destructor, when the last hold goes. Sending and receiving work on a hold taken from the record,
 * so the mutex is not kept during a blocking call. The connected flag and the time-out are not
 * shared: a copy takes their values at the moment of copying, and a later Close on one copy leaves
 * the flags of the others alone.
 */
#include "interface/ISocket.h"

#include <cerrno>
#include <chrono>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zel {

ISocket::link::~link()
{
    ::close(mFd);
}

void ISocket::link::Shutdown() noexcept
{
    ::shutdown(mFd, SHUT_RDWR);
}

bool ISocket::link::Connect(const char* host, unsigned short port, int ms)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!host || ::inet_pton(AF_INET, host, &address.sin_addr) != 1)
        return false;
    // Connected without blocking, so that the wait has an end; the descriptor blocks again
    // afterwards.
    const int flags = ::fcntl(mFd, F_GETFL);
    if (flags < 0 || ::fcntl(mFd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    bool connected = false;
    if (::connect(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{mFd, POLLOUT, 0};
        // A fixed end, so that a signal does not lengthen the wait: with ms 5000 and an
        // interruption after 2000, the next poll gets 3000.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            // Held at 0 once the time is up, because a negative time-out would make poll wait
            // without limit.
            const int r = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (r < 0 && errno == EINTR)
                continue;
            if (r > 0) {
                int error = 0;
                socklen_t size = sizeof error;
                // The descriptor also turns writable when the connect has failed, so only SO_ERROR
                // tells the two apart.
                connected = ::getsockopt(mFd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            }
            break;
        }
    }
    // A made connection still counts as failed if the old flags cannot be restored, since Send and
    // Receive expect a blocking descriptor.
    if (::fcntl(mFd, F_SETFL, flags) < 0)
        return false;
    return connected;
}

int64_t ISocket::link::Send(const void* data, size_t size)
{
    ssize_t sent;
    do
        sent = ::send(mFd, data, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return static_cast<int64_t>(sent);
}

int64_t ISocket::link::Receive(void* data, size_t size)
{
    ssize_t got;
    do
        got = ::recv(mFd, data, size, 0);
    while (got < 0 && errno == EINTR);
    return static_cast<int64_t>(got);
}

bool ISocket::link::WaitReadable(int ms)
{
    pollfd p{mFd, POLLIN, 0};
    int r;
    do
        r = ::poll(&p, 1, ms < 0 ? -1 : ms);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

bool ISocket::link::Peek(void* data, size_t size)
{
    ssize_t got;
    do
        got = ::recv(mFd, data, size, MSG_PEEK | MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    // With fewer bytes waiting the answer is false, though data may already hold the first of
    // them.
    return got == static_cast<ssize_t>(size);
}

// The connection shared by the copies of one socket. Taking it out under the lock makes a
// close happen once, whichever copy or thread asks first.
struct ISocket::handle {
    mutable std::mutex mMutex;
    hold mCurrent;

    // Takes the present connection out and shuts it down; the caller's reference goes with
    // the returned hold.
    hold Take() noexcept
    {
        hold old;
        {
            std::lock_guard lock(mMutex);
            // Only the swap needs the lock. A second caller finds the record empty and has nothing
            // to shut down.
            old.swap(mCurrent);
        }
        if (old)
            old->Shutdown();
        return old;
    }
};

ISocket::ISocket()
    : mHandle(std::make_shared<handle>()), mReceiver(nullptr), mConnect(false),
      mTimeOut(kDefaultTimeOut)
{
}

ISocket::ISocket(const ISocket& other)
    : mHandle(other.mHandle), mReceiver(other.mReceiver), mConnect(other.mConnect.load()),
      mTimeOut(other.mTimeOut.load())
{
}

ISocket& ISocket::operator=(const ISocket& other)
{
    if (this != &other) {
        mHandle = other.mHandle;
        mReceiver = other.mReceiver;
        mConnect.store(other.mConnect.load());
        mTimeOut.store(other.mTimeOut.load());
    }
    return *this;
}

ISocket::~ISocket() = default;

int ISocket::Handle() const noexcept
{
    std::lock_guard lock(mHandle->mMutex);
    // The number is only a snapshot; a thread that goes on to use the connection needs _Hold,
    // which keeps the descriptor open.
    return mHandle->mCurrent ? mHandle->mCurrent->Fd() : kNoHandle;
}

ISocket::hold ISocket::_Hold() const
{
    std::lock_guard lock(mHandle->mMutex);
    return mHandle->mCurrent;
}

void ISocket::Close()
{
    mConnect.store(false);
    // The returned hold is dropped at once, which closes the descriptor here unless another thread
    // still has a hold.
    mHandle->Take();
}

bool ISocket::_Create()
{
    // Taken out before the new socket is made, so that the handle is already -1 if the system
    // refuses.
    mHandle->Take();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return false;
    _Attach(fd);
    return true;
}

void ISocket::_Attach(int fd)
{
    hold fresh = fd >= 0 ? std::make_shared<link>(fd) : hold();
    hold old;
    {
        std::lock_guard lock(mHandle->mMutex);
        if (mHandle->mCurrent && mHandle->mCurrent->Fd() == fd)
            return;
        old.swap(mHandle->mCurrent);
        mHandle->mCurrent = std::move(fresh);
    }
    // Done after the lock is released. It wakes a thread blocked on the old connection, whose own
    // hold keeps that descriptor open until it lets go.
    if (old)
        old->Shutdown();
}

int64_t ISocket::_Send(const hold& connection, const void* data, size_t size)
{
    if (!connection) {
        errno = EBADF;
        return -1;
    }
    return connection->Send(data, size);
}

int64_t ISocket::_Receive(const hold& connection, void* data, size_t size)
{
    if (!connection) {
        errno = EBADF;
        return -1;
    }
    return connection->Receive(data, size);
}

}  // namespace zel
