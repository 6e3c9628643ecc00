#pragma once

// Loopback helpers of the device link's tests: a raw peer that speaks bytes (to see exactly
// what goes out and to play a hostile server), a receiver that records what the socket
// reports, and frame builders. Every wait is bounded.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "device/transceiver/tcpip/Message.h"
#include "interface/IReceiver.h"
#include "interface/ITelegram.h"
#include "tools/converter.h"

namespace zel::device::test {

using Message = transceiver::tcpip::Message;
using bytes = std::string;

constexpr int kWaitMs = 5000;  // the longest any test waits for something that must come

// A listening socket on 127.0.0.1 and the one connection it accepted.
class RawPeer {
public:
    RawPeer()
    {
        mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(mListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(mListen, 4);
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&a), &size);
        mPort = ntohs(a.sin_port);
    }
    ~RawPeer()
    {
        CloseConnection();
        ::close(mListen);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    unsigned short Port() const { return mPort; }

    bool Accept(int ms = kWaitMs)
    {
        pollfd p{mListen, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1)
            return false;
        mFd = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        return mFd >= 0;
    }
    void CloseConnection()
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = -1;
    }
    bool Write(const bytes& data)
    {
        size_t at = 0;
        while (at < data.size()) {
            const ssize_t n = ::send(mFd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }
    // Exactly n bytes, or what came before the peer closed or ms passed.
    bytes Read(size_t n, int ms = kWaitMs)
    {
        bytes out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (out.size() < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{mFd, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) != 1)
                break;
            char buffer[65536];
            const size_t want = n - out.size() < sizeof buffer ? n - out.size() : sizeof buffer;
            const ssize_t got = ::recv(mFd, buffer, want, 0);
            if (got <= 0)
                break;
            out.append(buffer, static_cast<size_t>(got));
        }
        return out;
    }
    // True when nothing arrives within ms (and the connection is still open).
    bool Quiet(int ms)
    {
        pollfd p{mFd, POLLIN, 0};
        return ::poll(&p, 1, ms) == 0;
    }
    // Reads one text frame; its text, or "?" when none came whole.
    std::wstring ReadText()
    {
        const bytes head = Read(Message::kHeaderSize);
        if (head.size() != Message::kHeaderSize)
            return L"?";
        const auto header = Message::Header::Read(reinterpret_cast<const unsigned char*>(head.data()));
        if (header.mType != Message::eText || header.mLength < Message::kHeaderSize)
            return L"?";
        const bytes body = Read(static_cast<size_t>(header.mLength - Message::kHeaderSize));
        return tools::string::converter::FromUtf16LE(body.data(), body.size()).ToStdWString();
    }

private:
    int mListen = -1;
    int mFd = -1;
    unsigned short mPort = 0;
};

inline bytes Header(uint64_t length, uint8_t type, uint32_t counter = 7)
{
    Message::Header h;
    h.mLength = length;
    h.mType = type;
    h.mCounter = counter;
    unsigned char out[Message::kHeaderSize];
    h.Write(out);
    return bytes(reinterpret_cast<const char*>(out), sizeof out);
}

inline bytes Utf16(const wchar_t* text)
{
    const std::vector<uint8_t> units = tools::string::converter::ToUtf16LE(text);
    return bytes(units.begin(), units.end());
}

inline bytes TextFrame(const wchar_t* text)
{
    const bytes payload = Utf16(text);
    return Header(Message::kHeaderSize + payload.size(), Message::eText) + payload;
}

// A name block holding exactly `name` (no reduction), as a hostile peer could send it.
inline bytes NameBlock(const wchar_t* name)
{
    bytes block = Utf16(name);
    block.resize(Message::kNameSize, '\0');
    return block;
}

inline bytes FileFrame(const wchar_t* name, const bytes& content)
{
    return Header(content.size(), Message::eFile) + NameBlock(name) + content;
}

// Calls recorded in order by whatever threads make them; waits are bounded.
template <class Call>
class CallLog {
public:
    void Add(Call call)
    {
        std::lock_guard lock(mMutex);
        mCalls.push_back(std::move(call));
        mChanged.notify_all();
    }
    std::vector<Call> Calls() const
    {
        std::lock_guard lock(mMutex);
        return mCalls;
    }
    size_t Count(const Call& call) const
    {
        std::lock_guard lock(mMutex);
        return _Count(call);
    }
    // Waits until call was made at least n times.
    bool WaitFor(const Call& call, size_t n = 1, int ms = kWaitMs)
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::milliseconds(ms), [&] { return _Count(call) >= n; });
    }

private:
    size_t _Count(const Call& call) const { return static_cast<size_t>(std::count(mCalls.begin(), mCalls.end(), call)); }

    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Call> mCalls;
};

// Records every receiver call; the folder for received files is a fresh temporary folder
// inside a fresh parent, so a file written outside the folder shows in the parent.
class Recorder : public IReceiver, public CallLog<std::wstring> {
public:
    Recorder()
    {
        char pattern[] = "/tmp/device-test-XXXXXX";
        mParent = ::mkdtemp(pattern) ? pattern : "/tmp";
        mFolder = mParent + "/in";
        std::filesystem::create_directories(mFolder);
    }
    ~Recorder() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(mParent, ignored);
    }

    void OnConnect() override { Add(L"connect"); }
    void OnDisconnect() override { Add(L"disconnect"); }
    void OnReceiveText(const wchar_t* text) override { Add(std::wstring(L"text:") + text); }
    void OnReceiveFile(const wchar_t* path) override { Add(std::wstring(L"file:") + path); }
    void OnRefuseFile(const wchar_t* name, eRefusal why) override
    {
        Add(std::wstring(L"refused:") + name + L":" + std::to_wstring(static_cast<int>(why)));
    }
    tools::string CurrentFolder() override
    {
        return tools::string::converter::Unicode(mFolder + "/");
    }

    std::wstring FolderW() const { return tools::string::converter::Unicode(mFolder + "/").ToStdWString(); }
    // Names of the entries of the parent (the folder itself included) and of the folder.
    std::vector<std::string> ParentEntries() const { return _Entries(mParent); }
    std::vector<std::string> FolderEntries() const { return _Entries(mFolder); }
    const std::string& Folder() const { return mFolder; }
    const std::string& Parent() const { return mParent; }

private:
    static std::vector<std::string> _Entries(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string mParent;
    std::string mFolder;
};

// A recorder that stores files as the server connector does: each where the telegram's
// request that asked for it says (the recorder's folder outside a backup), nothing nobody
// asked for; the telegram hears of every arrival and refusal.
class TelegramRecorder : public Recorder {
public:
    ITelegram* mTelegram = nullptr;

    tools::string FolderFor(const wchar_t* name) override
    {
        tools::string folder;
        if (!mTelegram->FileFolder(name, folder))
            return tools::string();
        return folder.IsEmpty() ? Recorder::CurrentFolder() : folder;
    }
    void OnReceiveFile(const wchar_t* path) override
    {
        const std::wstring whole(path);
        mTelegram->FileArrived(whole.substr(whole.rfind(L'/') + 1).c_str(), true);
        Recorder::OnReceiveFile(path);
    }
    void OnRefuseFile(const wchar_t* name, eRefusal why) override
    {
        mTelegram->FileArrived(name, false);
        Recorder::OnRefuseFile(name, why);
    }
};

}  // namespace zel::device::test
