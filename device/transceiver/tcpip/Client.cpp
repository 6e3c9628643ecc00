#include "device/transceiver/tcpip/Client.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/transceiver/tcpip/Server.h"
#include "interface/IReceiver.h"
#include "tools/converter.h"

namespace zel::device::transceiver::tcpip {

using tools::string;
using tools::thread::worker;

namespace {

std::string Utf8(const wchar_t* text)
{
    return string::converter::Mbcs(text ? text : L"");
}

// Connects a blocking socket, giving up after ms milliseconds.
bool ConnectWithin(int fd, const sockaddr_in& address, int ms)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    bool connected = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            const int r = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (r < 0 && errno == EINTR)
                continue;
            if (r > 0) {
                int error = 0;
                socklen_t size = sizeof error;
                connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            }
            break;
        }
    }
    if (::fcntl(fd, F_SETFL, flags) < 0)
        return false;
    return connected;
}

// A file being received: written under a temporary name beside its target and renamed onto
// it only when complete, so a broken transfer never leaves a partial file under the name.
class Incoming {
public:
    Incoming(const string& folder, const string& name) : mTarget(Utf8(folder + name))
    {
        std::string pattern = Utf8(folder) + ".tcp-recv-XXXXXX";
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        mFd = ::mkostemp(path.data(), O_CLOEXEC);
        if (mFd >= 0)
            mTemporary = path.data();
    }
    ~Incoming()
    {
        if (mFd >= 0)
            ::close(mFd);
        if (!mTemporary.empty())
            ::unlink(mTemporary.c_str());
    }
    bool IsOpen() const { return mFd >= 0; }
    bool Write(const unsigned char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::write(mFd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    // Makes the file whole under its name.
    bool Commit()
    {
        ::fchmod(mFd, 0644);
        const bool ok = ::close(mFd) == 0;
        mFd = -1;
        if (!ok || ::rename(mTemporary.c_str(), mTarget.c_str()) != 0)
            return false;
        mTemporary.clear();
        return true;
    }

private:
    std::string mTarget;
    std::string mTemporary;
    int mFd = -1;
};

}  // namespace

Client::Client() = default;

Client::~Client()
{
    _EndThreads();
}

void Client::Close()
{
    mCloseEvent.Set();
    ISocket::Close();
}

void Client::DisconnectFromServer()
{
    mDisconnectRequested.store(true);
    ISocket::Close();
}

void Client::_EndThreads()
{
    Close();
    mManager.End();
}

bool Client::Open(const wchar_t* host, unsigned short port)
{
    _EndThreads();
    mQueue.Clear();
    mServer = nullptr;
    mDisconnectRequested.store(false);
    if (!_Create())
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    const hold connection = _Hold();
    if (!connection || ::inet_pton(AF_INET, Utf8(host).c_str(), &address.sin_addr) != 1 ||
        !ConnectWithin(connection->Fd(), address, TimeOut())) {
        Close();
        return false;
    }
    if (!_CreateThread()) {
        _EndThreads();
        return false;
    }
    return true;
}

bool Client::Open(Server* server, int handle)
{
    _EndThreads();
    mQueue.Clear();
    mServer = server;
    mDisconnectRequested.store(false);
    _Attach(handle);
    if (!_CreateThread()) {
        mDisconnectRequested.store(true);
        _EndThreads();
        return false;
    }
    return true;
}

bool Client::_CreateThread()
{
    const hold connection = _Hold();
    if (!connection)
        return false;
    const int fd = connection->Fd();
    mCloseEvent.Reset();
    const string receiveName = string::Formatter(L"tcp-recv-%d", fd);
    {
        std::lock_guard lock(mReplyMutex);
        mReceiveName = receiveName;
    }
    worker* sender = new worker(mManager, string::Formatter(L"tcp-send-%d", fd));
    if (!sender->Begin(worker::function([this, connection](worker& w) { _SendThread(&w, connection); })))
        return false;
    worker* receiver = new worker(mManager, receiveName);
    if (!receiver->Begin(worker::function([this, connection](worker& w) { _ReceiveThread(&w, connection); })))
        return false;
    _Connect(true);
    if (!mReceiver)
        return true;
    while (!sender->IsStart() || !receiver->IsStart())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mReceiver->OnConnect();
    return true;
}

void Client::PostText(const wchar_t* text)
{
    if (!text || !*text)
        return;
    mReplyWait.store(false);
    mQueue.Push(new item{Message::eText, string(text)});
}

void Client::PostFile(const wchar_t* path)
{
    mReplyWait.store(false);
    mQueue.Push(new item{Message::eFile, string(path)});
}

bool Client::SendText(const wchar_t* text, string& reply)
{
    if (!text || !*text)
        return false;
    mReplyWait.store(true);
    mReplyEvent.Reset();
    string name;
    {
        std::lock_guard lock(mReplyMutex);
        mReply.Empty();
        name = mReceiveName;
    }
    mQueue.Push(new item{Message::eText, string(text)});
    bool answered = false;
    if (worker* receiver = IsConnect() ? mManager.Find(name) : nullptr) {
        const int waited = receiver->Wait(mReplyEvent, static_cast<unsigned long>(TimeOut() > 0 ? TimeOut() : 0));
        if (waited == worker::WaitHandle) {
            std::lock_guard lock(mReplyMutex);
            reply = mReply;
            answered = true;
        }
    }
    mReplyWait.store(false);
    return answered;
}

void Client::_SendThread(worker* w, const hold& connection)
{
    for (;;) {
        const int woken = w->Wait(mQueue.Event(), mCloseEvent, tools::thread::Infinite);
        if (woken != worker::WaitHandle)
            break;  // the close event, or told to end
        tools::container::sptr<item> next;
        mQueue.Pop(next);
        if (next.IsEmpty())
            continue;
        const bool sent = next->first == Message::eText ? _SendText(connection, next->second)
                                                        : _SendFile(w, connection, next->second);
        if (!sent) {
            // A file cut short leaves the peer in the middle of a frame: nothing that follows
            // could be read at its place.
            if (next->first == Message::eFile)
                connection->Shutdown();
        }
    }
    w->End();
}

bool Client::_SendAll(const hold& connection, const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const int64_t n = ISocket::_Send(connection, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool Client::_SendText(const hold& connection, const wchar_t* text)
{
    Message message;
    message.MakeText(text);
    // A failure shows in the receive worker, which then ends the connection.
    _SendAll(connection, message.Buffer(), static_cast<size_t>(message.Size()));
    return true;
}

bool Client::_SendFile(worker* w, const hold& connection, const wchar_t* path)
{
    // The size announced is that of the file opened, so a file that cannot be read is sent
    // as an empty one and the frame stays whole.
    int fd = ::open(Utf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info{};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    Message message;
    Message::Header header;
    header.mLength = fd >= 0 ? static_cast<uint64_t>(info.st_size) : 0;
    header.mCounter = message.Counter();
    header.mType = Message::eFile;
    unsigned char head[Message::kHeaderSize + Message::kNameSize];
    header.Write(head);
    Message::MakeName(path, head + Message::kHeaderSize);
    bool ok = _SendAll(connection, head, sizeof head);
    uint64_t left = header.mLength;
    std::vector<unsigned char> chunk(Message::kChunk);
    while (ok && left > 0) {
        if (w->IsEnd()) {
            ok = false;
            break;
        }
        const size_t want = left < Message::kChunk ? static_cast<size_t>(left) : Message::kChunk;
        size_t got = 0;
        while (got < want) {
            const ssize_t n = ::read(fd, chunk.data() + got, want - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (got < want) {  // the file shrank or failed while being sent
            ok = false;
            break;
        }
        ok = _SendAll(connection, chunk.data(), want);
        left -= want;
    }
    if (fd >= 0)
        ::close(fd);
    return ok;
}

bool Client::_ReceiveAll(worker* w, const hold& connection, void* data, size_t size)
{
    unsigned char* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        if (w->IsEnd())
            return false;
        const int64_t n = ISocket::_Receive(connection, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool Client::_Skip(worker* w, const hold& connection, uint64_t size)
{
    std::vector<unsigned char> chunk(Message::kChunk);
    while (size > 0) {
        const size_t want = size < Message::kChunk ? static_cast<size_t>(size) : Message::kChunk;
        if (!_ReceiveAll(w, connection, chunk.data(), want))
            return false;
        size -= want;
    }
    return true;
}

void Client::_ReceiveThread(worker* w, const hold& connection)
{
    _Connect(true);
    while (!w->IsEnd()) {
        unsigned char head[Message::kHeaderSize] = {};
        if (!_ReceiveAll(w, connection, head, sizeof head))
            break;
        const Message::Header header = Message::Header::Read(head);
        eReceive result = eDropped;
        if (header.mType == Message::eText)
            result = _ReceiveText(w, connection, header);
        else if (header.mType == Message::eFile)
            result = _ReceiveFile(w, connection, header);
        if (result == eBroken)
            break;
    }
    w->End();
    Close();
    _Connect(false);
    if (!mServer) {
        if (mReceiver)
            mReceiver->OnDisconnect();
    } else if (!mDisconnectRequested.load()) {
        mServer->DisconnectClient(this);
    }
}

Client::eReceive Client::_ReceiveText(worker* w, const hold& connection, const Message::Header& header)
{
    // A length that cannot hold its own header, or one beyond any real answer, means the
    // stream is not what it claims: nothing after it can be trusted.
    if (header.mLength < Message::kHeaderSize || header.mLength > Message::kMaxTextLength)
        return eBroken;
    Message message;
    unsigned char* frame = message.Receive(header.mLength);
    header.Write(frame);
    size_t at = Message::kHeaderSize;
    const size_t length = static_cast<size_t>(header.mLength);
    while (at < length) {
        const size_t want = length - at < Message::kChunk ? length - at : Message::kChunk;
        if (!_ReceiveAll(w, connection, frame + at, want))
            return eBroken;
        at += want;
    }
    const string text = message.Text();
    if (mReplyWait.load()) {
        {
            std::lock_guard lock(mReplyMutex);
            mReply = text;
        }
        mReplyWait.store(false);
        mReplyEvent.Set();
        return eReceived;
    }
    // The reply slot is left alone: the request that took the last answer may not have
    // copied it yet (each request empties the slot when it starts).
    if (mReceiver)
        mReceiver->OnReceiveText(text);
    return eReceived;
}

Client::eReceive Client::_ReceiveFile(worker* w, const hold& connection, const Message::Header& header)
{
    unsigned char block[Message::kNameSize];
    if (!_ReceiveAll(w, connection, block, sizeof block))
        return eBroken;
    const string name = Message::ReadName(block);
    string folder = mReceiver && !name.IsEmpty() ? mReceiver->CurrentFolder() : string();
    if (!folder.IsEmpty() && folder[folder.Length() - 1] != L'/')
        folder += L'/';
    // A name that could lead elsewhere, or no folder to put the file in: the content is read
    // and thrown away, so the next header is read at its place.
    if (folder.IsEmpty())
        return _Skip(w, connection, header.mLength) ? eDropped : eBroken;
    Incoming file(folder, name);
    if (!file.IsOpen())
        return _Skip(w, connection, header.mLength) ? eDropped : eBroken;
    std::vector<unsigned char> chunk(Message::kChunk);
    bool written = true;
    uint64_t left = header.mLength;
    while (left > 0) {
        const size_t want = left < Message::kChunk ? static_cast<size_t>(left) : Message::kChunk;
        if (!_ReceiveAll(w, connection, chunk.data(), want))
            return eBroken;
        if (written)
            written = file.Write(chunk.data(), want);
        left -= want;
    }
    if (!written || !file.Commit())
        return eDropped;
    if (mReceiver)
        mReceiver->OnReceiveFile(folder + name);
    return eReceived;
}

}  // namespace zel::device::transceiver::tcpip
