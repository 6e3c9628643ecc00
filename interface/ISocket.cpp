#include "interface/ISocket.h"

#include <cerrno>

#include <netinet/in.h>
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
    mHandle->Take();
}

bool ISocket::_Create()
{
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
    if (old)
        old->Shutdown();
}

int64_t ISocket::_Send(const hold& connection, const void* data, size_t size)
{
    if (!connection) {
        errno = EBADF;
        return -1;
    }
    ssize_t sent;
    do
        sent = ::send(connection->Fd(), data, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return static_cast<int64_t>(sent);
}

int64_t ISocket::_Receive(const hold& connection, void* data, size_t size)
{
    if (!connection) {
        errno = EBADF;
        return -1;
    }
    ssize_t got;
    do
        got = ::recv(connection->Fd(), data, size, 0);
    while (got < 0 && errno == EINTR);
    return static_cast<int64_t>(got);
}

}  // namespace zel
