// The receiving side of the device link: the input is the byte stream a peer sends (headers,
// texts, name blocks, file contents), read by a connection's receive loop until the stream
// ends. Every file the loop stores must land, under a plain name, in the folder the
// receiver gave it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "device/transceiver/tcpip/Client.h"
#include "fuzz/FuzzSupport.h"
#include "interface/IReceiver.h"
#include "tools/converter.h"
#include "tools/thread/manager.h"
#include "tools/thread/worker.h"

namespace {

using zel::tools::string;

// Larger streams could not wait whole in the socket before the loop reads them on the same
// thread.
constexpr size_t kMaxStream = 150000;

class Receiver : public zel::IReceiver {
public:
    explicit Receiver(string folder) : mFolder(std::move(folder)) {}
    void OnConnect() override {}
    void OnDisconnect() override { ++mDisconnects; }
    void OnReceiveText(const wchar_t*) override {}
    void OnReceiveFile(const wchar_t* path) override
    {
        // The name after the folder must be one part of a path: not empty, ".", "..", no
        // separator and no control character (other characters are a local name's own).
        const string whole(path);
        const string name = whole.Mid(mFolder.Length());
        bool plain = whole.Left(mFolder.Length()) == mFolder && !name.IsEmpty() && name != L"." && name != L"..";
        for (int i = 0; plain && i < name.Length(); ++i)
            plain = name[i] != L'/' && name[i] != L'\\' && name[i] >= 0x20 && name[i] != 0x7F;
        if (!plain) {
            std::fprintf(stderr, "received file outside its folder: %s\n",
                         string::converter::Mbcs(path).c_str());
            std::abort();
        }
    }
    string CurrentFolder() override { return mFolder; }

    string mFolder;
    int mDisconnects = 0;
};

// The receive loop run on this thread over one end of a socket pair.
class Connection : public zel::device::transceiver::tcpip::Client {
public:
    void Run(int handle)
    {
        _Attach(handle);
        zel::tools::thread::manager workers;
        auto* w = new zel::tools::thread::worker(workers, L"fuzz-recv");
        _ReceiveThread(w, _Hold());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxStream)
        return 0;
    const std::string folder = zel::fuzz::ScratchFolder() + "received/";
    std::filesystem::create_directories(folder);

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        std::abort();
    const int buffer = 1 << 20;
    ::setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    ::setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    size_t at = 0;
    while (at < size) {
        const ssize_t n = ::send(pair[1], data + at, size - at, MSG_NOSIGNAL);
        if (n <= 0)
            std::abort();
        at += static_cast<size_t>(n);
    }
    ::shutdown(pair[1], SHUT_WR);

    Receiver receiver(zel::fuzz::Wide(folder));
    {
        Connection connection;
        connection.Receiver(&receiver);
        connection.Run(pair[0]);
    }
    ::close(pair[1]);
    if (receiver.mDisconnects != 1)
        std::abort();

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
