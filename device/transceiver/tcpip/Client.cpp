#include "device/transceiver/tcpip/Client.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <netinet/tcp.h>
#include <climits>
#include <unistd.h>

#include "device/transceiver/tcpip/Server.h"
#include "interface/IEnvironment.h"
#include "interface/IReceiver.h"
#include "tools/converter.h"
#include "tools/file/savefile.h"

namespace zel::device::transceiver::tcpip {

using tools::string;
using tools::thread::worker;

namespace {

std::string Utf8(const wchar_t* text)
{
    return string::converter::Mbcs(text ? text : L"");
}

// A file being received: written into the tool library's whole-file save temporary beside
// its target and renamed onto it only when complete, so a broken transfer never leaves a
// partial file under the name; the temporary is locked while it is written, so the leftover
// sweep of a later receive removes it only once this one (or its process) is gone.
class Incoming {
public:
    explicit Incoming(const std::string& target) : mTarget(target)
    {
        mFd = tools::file::OpenSaveTemporary(mTarget, mTemporary);
    }
    ~Incoming()
    {
        if (!mTemporary.empty())
            ::unlink(mTemporary.c_str());
        if (mFd >= 0)
            ::close(mFd);
    }
    bool IsOpen() const { return mFd >= 0; }
    // errno tells why it failed.
    bool Write(const unsigned char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::write(mFd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    // Makes the file whole under its name.
    bool Commit()
    {
        ::fchmod(mFd, 0644);
        if (::fsync(mFd) != 0 || ::rename(mTemporary.c_str(), mTarget.c_str()) != 0)
            return false;
        mTemporary.clear();
        const bool ok = ::close(mFd) == 0;
        mFd = -1;
        return ok;
    }

private:
    std::string mTarget;
    std::string mTemporary;
    int mFd = -1;
};

// The bytes free for an ordinary user in folder; the largest value when unknown.
uint64_t FreeSpace(const std::string& folder)
{
    struct statvfs info{};
    if (::statvfs(folder.c_str(), &info) != 0)
        return UINT64_MAX;
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

// The longest file name (in bytes of UTF-8) a received file may have: the file system's
// limit less the suffix of the save temporary beside it.
size_t LongestName(const std::string& folder)
{
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    constexpr size_t kTemporarySuffix = sizeof ".tmp-XXXXXX" - 1;
    return static_cast<size_t>(limit) > kTemporarySuffix ? static_cast<size_t>(limit) - kTemporarySuffix : 0;
}

bool IsDigits(const string& text)
{
    const int n = text.Length();
    if (n == 0)
        return false;
    for (int i = 0; i < n; ++i)
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    return true;
}

bool IsBlank(const string& text)
{
    for (int i = 0; i < text.Length(); ++i)
        if (text[i] != L' ' && text[i] != L'\t' && text[i] != L'\r' && text[i] != L'\n')
            return false;
    return true;
}

// The command word of a request text: up to its first separator.
std::wstring Word(const string& request)
{
    const std::wstring text = request.ToStdWString();
    return text.substr(0, text.find_first_of(L",\t"));
}

void KeepAlive(int fd)
{
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    const int idle = Client::kKeepAliveIdle;
    const int interval = Client::kKeepAliveInterval;
    const int count = Client::kKeepAliveCount;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

}  // namespace

Client::Client()
{
    if (const IEnvironment* environment = IEnvironment::Instance()) {
        const int megabytes = environment->GetLocalXmlInt(L"LOCAL/SERVER/MAXFILEMB");
        if (megabytes > 0)
            mMaxFileSize.store(static_cast<uint64_t>(megabytes) << 20);
        const int idle = environment->GetLocalXmlInt(L"LOCAL/SERVER/FRAMEIDLE");
        if (idle > 0)
            mFrameIdle.store(idle);
    }
}

bool Client::IsNotice(const string& text)
{
    return text == L"BUSY" || text == L"MAXCONNECTION";
}

bool Client::IsAnswer(const string& request, const string& answer)
{
    const std::wstring word = Word(request);
    const bool records = answer.Find(L'|') >= 0;
    const bool start = answer == L"BACKUPSTART";
    const bool end = answer == L"BACKUPEND";
    if (word == L"DIR" || word == L"DIRFOLDER" || word == L"DIRFILE")
        return records || answer == L"FALSE" || answer == L"INVALID" || IsBlank(answer);
    if (records)
        return false;
    if (word == L"VERSION")
        return answer != L"TRUE" && answer != L"FALSE" && !start && !end;
    if (IsDigits(answer))
        return false;
    if (word == L"USERACCESS")
        return true;
    if (word == L"BACKUPSTART")
        return !end;
    if (word == L"BACKUPEND")
        return !start;
    return !start && !end;
}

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
    _EndRequests();
    mQueue.Clear();
    mServer = nullptr;
    mDisconnectRequested.store(false);
    if (!_Create())
        return false;
    const hold connection = _Hold();
    if (!connection || !connection->Connect(Utf8(host).c_str(), port, TimeOut())) {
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
    _EndRequests();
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
    KeepAlive(fd);
    mCloseEvent.Reset();
    mHaveLast = false;
    mBurst.clear();
    mLoggedOutOfStep = false;
    const string receiveName = string::Formatter(L"tcp-recv-%d", fd);
    {
        std::lock_guard lock(mRequestMutex);
        mReceiveName = receiveName;
    }
    // Told once each worker runs: the receiver hears of the connection only then.
    mSendStarted.Reset();
    mReceiveStarted.Reset();
    worker* sender = new worker(mManager, string::Formatter(L"tcp-send-%d", fd));
    if (!sender->Begin(worker::function([this, connection](worker& w) {
            mSendStarted.Set();
            _SendThread(&w, connection);
        })))
        return false;
    worker* receiver = new worker(mManager, receiveName);
    if (!receiver->Begin(worker::function([this, connection](worker& w) {
            mReceiveStarted.Set();
            _ReceiveThread(&w, connection);
        })))
        return false;
    _Connect(true);
    if (!mReceiver)
        return true;
    // A system that cannot run a new thread within this time is not going to serve the link.
    constexpr unsigned long kStartLimit = 10000;
    if (!mSendStarted.Wait(kStartLimit) || !mReceiveStarted.Wait(kStartLimit))
        return false;
    mReceiver->OnConnect();
    return true;
}

void Client::PostText(const wchar_t* text)
{
    if (!text || !*text)
        return;
    mQueue.Push(new item{Message::eText, string(text)});
}

void Client::PostFile(const wchar_t* path)
{
    mQueue.Push(new item{Message::eFile, string(path)});
}

bool Client::SendText(const wchar_t* text, string& reply)
{
    if (!text || !*text)
        return false;
    auto request = std::make_shared<Request>();
    request->text = text;
    worker* receiver = nullptr;
    {
        // The request joins the waiting ones in the order its text goes out.
        std::lock_guard lock(mRequestMutex);
        receiver = IsConnect() ? mManager.Find(mReceiveName) : nullptr;
        if (!receiver || receiver->IsEnd())  // the connection is ending
            return false;
        mRequests.push_back(request);
        mQueue.Push(new item{Message::eText, request->text});
    }
    const auto wait = static_cast<unsigned long>(TimeOut() > 0 ? TimeOut() : 0);
    bool again = false;  // a request asked again gets a time-out of its own
    for (;;) {
        receiver->Wait(request->answered, wait);
        std::lock_guard lock(mRequestMutex);
        if (request->done) {
            reply = request->answer;
            return true;
        }
        if (request->failed)
            return false;  // its answers are used up: nothing is left to wait for
        if (request->askedAgain && !again && !receiver->IsEnd()) {
            again = true;
            continue;
        }
        request->abandoned = true;
        request->abandonedAt = std::chrono::steady_clock::now();
        return false;
    }
}

bool Client::_TextWaiting(const hold& connection)
{
    unsigned char head[Message::kHeaderSize];
    return connection->Peek(head, sizeof head) && Message::Header::Read(head).mType == Message::eText;
}

void Client::_DispatchBurst()
{
    if (mBurst.empty())
        return;
    std::vector<string> burst;
    burst.swap(mBurst);
    std::vector<string> unmatched;
    bool logOutOfStep = false;
    bool crossed = false;
    {
        std::lock_guard lock(mRequestMutex);
        const auto now = std::chrono::steady_clock::now();
        const auto late = std::chrono::milliseconds(TimeOut() > 0 ? TimeOut() : 0);
        while (!mRequests.empty() && mRequests.front()->abandoned && now - mRequests.front()->abandonedAt > late)
            mRequests.pop_front();
        // Requests given up on may have lost their answers: a text may belong to one after
        // them. A request still waiting that it cannot answer is the end: answers keep order.
        // Nothing is handed over until the whole burst is known to be in step.
        std::vector<std::pair<std::shared_ptr<Request>, string>> given;
        for (const string& text : burst) {
            size_t at = 0;
            for (; at < mRequests.size(); ++at) {
                if (IsAnswer(mRequests[at]->text, text))
                    break;
                if (!mRequests[at]->abandoned) {
                    at = mRequests.size();
                    break;
                }
            }
            if (at == mRequests.size()) {
                unmatched.push_back(text);
                continue;
            }
            given.emplace_back(mRequests[at], text);
            mRequests.erase(mRequests.begin(), mRequests.begin() + static_cast<std::ptrdiff_t>(at) + 1);
        }
        // On a server's connection the peer's texts are its requests: they answer nothing.
        const bool outOfStep = !unmatched.empty() && !mServer;
        for (auto& [request, text] : given) {
            if (request->abandoned)
                continue;  // a late answer is thrown away
            if (!outOfStep) {
                request->answer = text;
                request->done = true;
                request->answered.Set();
            } else if (!request->askedAgain) {
                request->askedAgain = true;
                mRequests.push_back(request);
                mQueue.Push(new item{Message::eText, request->text});
            } else {
                request->failed = true;
                request->answered.Set();
            }
        }
        if (outOfStep && !mLoggedOutOfStep) {
            mLoggedOutOfStep = true;
            logOutOfStep = true;
            crossed = !given.empty();
        }
    }
    if (logOutOfStep)
        if (const IEnvironment* environment = IEnvironment::Instance())
            environment->Log(crossed ? L"Device link out of step: an answer came that no request waits for; "
                                       L"the requests it came with are asked again"
                                     : L"Device link out of step: an answer came that no request waits for; "
                                       L"it is dropped");
    if (mReceiver)
        for (const string& text : unmatched)
            mReceiver->OnReceiveText(text);
}

void Client::_EndRequests()
{
    std::lock_guard lock(mRequestMutex);
    // Their waits end with the receive worker; nothing that arrives later answers them.
    mRequests.clear();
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

bool Client::_ReceiveAll(worker* w, const hold& connection, void* data, size_t size, bool midFrame)
{
    unsigned char* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        if (w->IsEnd())
            return false;
        if (midFrame) {
            // A peer that stops in the middle of a frame holds the link in a state no later
            // byte can mend: after the idle limit the connection ends.
            const int idle = FrameIdleLimit();
            if (!connection->WaitReadable(idle > 0 ? idle : -1))
                return false;
        }
        const int64_t n = ISocket::_Receive(connection, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
        midFrame = true;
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
        // Answers that came back to back are handed over together, once nothing more of
        // them is already there: a surplus answer is then seen before its neighbour is used.
        if (!mBurst.empty() && (mBurst.size() >= kLongestBurst || !_TextWaiting(connection)))
            _DispatchBurst();
        unsigned char head[Message::kHeaderSize] = {};
        if (!_ReceiveAll(w, connection, head, sizeof head, false))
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
    _DispatchBurst();
    w->End();
    Close();
    _Connect(false);
    _EndRequests();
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
    // The same frame twice (a peer that repeats itself) answers nothing the second time.
    const bool repeated = mHaveLast && header.mCounter == mLastCounter && text == mLastText;
    mHaveLast = true;
    mLastCounter = header.mCounter;
    mLastText = text;
    if (!repeated && !IsNotice(text)) {
        mBurst.push_back(text);
        // A server's peer sends requests, not answers: nothing to gather.
        if (mServer)
            _DispatchBurst();
        return eReceived;
    }
    if (mReceiver)
        mReceiver->OnReceiveText(text);
    return eReceived;
}

void Client::_Refuse(const string& name, IReceiver::eRefusal why)
{
    if (mReceiver)
        mReceiver->OnRefuseFile(name, why);
}

Client::eReceive Client::_ReceiveFile(worker* w, const hold& connection, const Message::Header& header)
{
    unsigned char block[Message::kNameSize];
    if (!_ReceiveAll(w, connection, block, sizeof block))
        return eBroken;
    const string name = Message::ReadName(block);
    string folder = mReceiver && !name.IsEmpty() ? mReceiver->FolderFor(name) : string();
    if (!folder.IsEmpty() && folder[folder.Length() - 1] != L'/')
        folder += L'/';
    // A name that could lead elsewhere, a file nobody asked for, or no folder to put it in:
    // the content is read and thrown away, so the next header is read at its place.
    if (folder.IsEmpty())
        return _Skip(w, connection, header.mLength) ? eDropped : eBroken;
    const std::string where = Utf8(folder);
    // Content that cannot be skipped in any reasonable time: the stream cannot go on.
    if (header.mLength > MaxFileSize()) {
        _Refuse(name, IReceiver::eTooLarge);
        return eBroken;
    }
    if (Utf8(name).size() > LongestName(where)) {
        _Refuse(name, IReceiver::eNameTooLong);
        return _Skip(w, connection, header.mLength) ? eDropped : eBroken;
    }
    if (header.mLength > FreeSpace(where)) {
        _Refuse(name, IReceiver::eNoSpace);
        return _Skip(w, connection, header.mLength) ? eDropped : eBroken;
    }
    const std::string target = where + Utf8(name);
    // Temporaries of receives that were killed midway; once per folder and connection is
    // enough, since this receiver's own are removed as they fail.
    if (mSwept.insert(where).second)
        tools::file::RemoveSaveLeftoversIn(where);
    auto file = std::make_unique<Incoming>(target);
    if (!file->IsOpen()) {
        _Refuse(name, IReceiver::eNotStored);
        return _Skip(w, connection, header.mLength) ? eDropped : eBroken;
    }
    std::vector<unsigned char> chunk(Message::kChunk);
    IReceiver::eRefusal failed{};
    bool written = true;
    uint64_t left = header.mLength;
    while (left > 0) {
        const size_t want = left < Message::kChunk ? static_cast<size_t>(left) : Message::kChunk;
        if (!_ReceiveAll(w, connection, chunk.data(), want))
            return eBroken;  // the partial file goes with file, before the end is reported
        if (written && !file->Write(chunk.data(), want)) {
            written = false;
            failed = errno == ENOSPC || errno == EDQUOT ? IReceiver::eNoSpace : IReceiver::eNotStored;
            file.reset();  // a full disk is given its room back at once
        }
        left -= want;
    }
    if (written && !file->Commit()) {
        written = false;
        failed = IReceiver::eNotStored;
    }
    file.reset();
    if (!written) {
        _Refuse(name, failed);
        return eDropped;
    }
    if (mReceiver)
        mReceiver->OnReceiveFile(folder + name);
    return eReceived;
}

}  // namespace zel::device::transceiver::tcpip
