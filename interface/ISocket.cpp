#include "interface/ISocket.h"

#include <cerrno>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zel {

// The descriptor shared by the copies of one socket. Swapping it out atomically makes a
// close happen once, whichever copy or thread asks first.
struct ISocket::handle {
    std::atomic<int> mValue{kNoHandle};

    ~handle() { Close(); }

    void Close() noexcept
    {
        const int fd = mValue.exchange(kNoHandle);
        if (fd < 0)
            return;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
};

ISocket::ISocket()
    : mHandle(std::make_shared<handle>()), mReceiver(nullptr), mConnect(false),
      mTimeOut(kDefaultTimeOut)
{
}

ISocket::ISocket(const ISocket& other)
    : mHandle(other.mHandle), mReceiver(other.mReceiver), mConnect(other.mConnect.load()),
      mTimeOut(other.mTimeOut)
{
}

ISocket& ISocket::operator=(const ISocket& other)
{
    if (this != &other) {
        mHandle = other.mHandle;
        mReceiver = other.mReceiver;
        mConnect.store(other.mConnect.load());
        mTimeOut = other.mTimeOut;
    }
    return *this;
}

ISocket::~ISocket() = default;

int ISocket::Handle() const noexcept
{
    return mHandle->mValue.load();
}

void ISocket::Close()
{
    mConnect.store(false);
    mHandle->Close();
}

bool ISocket::_Create()
{
    mHandle->Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return false;
    _Attach(fd);
    return true;
}

void ISocket::_Attach(int fd)
{
    const int old = mHandle->mValue.exchange(fd);
    if (old >= 0 && old != fd) {
        ::shutdown(old, SHUT_RDWR);
        ::close(old);
    }
}

int64_t ISocket::_Send(const void* data, size_t size)
{
    const int fd = Handle();
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t sent;
    do
        sent = ::send(fd, data, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return static_cast<int64_t>(sent);
}

int64_t ISocket::_Receive(void* data, size_t size)
{
    const int fd = Handle();
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t got;
    do
        got = ::recv(fd, data, size, 0);
    while (got < 0 && errno == EINTR);
    return static_cast<int64_t>(got);
}

}  // namespace zel
