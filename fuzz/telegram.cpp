// The telegram's reply parsers: the input is the microscope's answers, one after the other,
// separated by zero bytes, to every request in turn (version, user access, login, current
// folder, new folder, the listings, the backup requests) and then to a whole backup, whose
// folder and file names come from those answers. Every folder the backup makes must lie in
// the local folder it was given.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "device/transceiver/tcpip/Telegram.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScriptedSocket.h"
#include "interface/info/IBaseInfo.h"
#include "tools/converter.h"

namespace {

using zel::tools::string;
using Telegram = zel::device::transceiver::tcpip::Telegram;

// A device that is busy would be asked again once a second: here an answer other than the
// one hoped for counts as no answer, so no input waits.
class QuickTelegram : public Telegram {
public:
    eResult BackupStart() override
    {
        const eResult r = Telegram::BackupStart();
        return r == eBackupStart ? r : eNoAnswer;
    }
    eResult BackupEnd() override
    {
        const eResult r = Telegram::BackupEnd();
        return r == eBackupEnd ? r : eNoAnswer;
    }
};

// Every entry below root, followed through no link, must be a folder or file made inside it.
void CheckInside(const std::filesystem::path& root)
{
    const std::string prefix = std::filesystem::weakly_canonical(root).string() + "/";
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = std::filesystem::weakly_canonical(it->path()).string();
        if (path.compare(0, prefix.size(), prefix) != 0) {
            std::fprintf(stderr, "backup wrote outside its folder: %s\n", path.c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zel::fuzz::ScriptedSocket socket;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            socket.mAnswers.push_back(zel::fuzz::Utf8(data + start, i - start));
            start = i + 1;
        }
    }

    QuickTelegram telegram;
    // No file ever arrives from the script: the backup is not to wait for one.
    telegram.FileWait(0);
    telegram.Socket(&socket);
    telegram.Version();
    telegram.UserAccess();
    telegram.Login(L"user", L"password");
    telegram.Current(L"Public/");
    telegram.MakeFolder(L"Public/new");
    telegram.GetBackup(L"Public/a.jpg");
    Telegram::node_set nodes;
    telegram.Dir(L"Public/", nodes, nullptr);
    telegram.Get(L"Public/a.jpg");
    (void)telegram.IsDownloadFile(L"A.JPG");

    const std::string local = zel::fuzz::ScratchFolder() + "backup";
    std::filesystem::create_directories(local);
    telegram.Backup(L"Public/", zel::fuzz::Wide(local), nullptr, nullptr);
    (void)telegram.BackupFolder();
    CheckInside(local);
    std::error_code ignored;
    std::filesystem::remove_all(local, ignored);
    telegram.Socket(nullptr);
    return 0;
}
