// The browsing listings: one listing record read by a node (Tokenize, with "," and with TAB),
// and the microscope's directory listings (DIR, DIRFOLDER, DIRFILE answers) read by the
// telegram into microscope nodes, then checked by the nodes' own acceptance rule.
// The first byte picks the device's version (so the separator), the rest is the answer.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "device/transceiver/tcpip/Telegram.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScriptedSocket.h"
#include "interface/info/I5169FileInfo.h"

using zel::tools::string;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool tabs = data[0] & 1;
    const string answer = zel::fuzz::Utf8(data + 1, size - 1);

    for (const wchar_t* sep : {L",", L"\t", L",\t"}) {
        zel::I5169FileInfo node(static_cast<zel::ITelegram*>(nullptr));
        if (node.Tokenize(answer, sep)) {
            (void)node.Text(sep);
            (void)node.Path();
        }
    }

    auto socket = std::make_unique<zel::fuzz::ScriptedSocket>();
    auto telegram = std::make_shared<zel::device::transceiver::tcpip::Telegram>();
    telegram->Socket(socket.get());
    socket->mAnswers.push_back(tabs ? L"101" : L"100");
    telegram->Version();

    zel::I5169FileInfo parent{std::weak_ptr<zel::ITelegram>(telegram)};
    parent.Tokenize(L"1,Public,2024/01/01 00:00:00,1", L",");
    for (int command = 0; command < 3; ++command) {
        socket->mAnswers.push_back(answer);
        zel::IBaseInfo::node_set nodes;
        if (command == 0)
            telegram->Dir(L"Public/", nodes, &parent);
        else if (command == 1)
            telegram->DirFolder(L"Public/", nodes, &parent);
        else
            telegram->DirFile(L"Public/", nodes);
        zel::I5169FileInfo::Accept(nodes, std::weak_ptr<zel::ITelegram>(telegram));
        for (int i = 0; i < nodes.Size(); ++i) {
            (void)nodes[i]->Path();
            (void)nodes[i]->Text(tabs ? L"\t" : L",");
        }
    }
    // The same answer to a node's own listing, which the folder views run.
    socket->mAnswers.push_back(answer);
    zel::IBaseInfo::node_set all;
    parent.ListAll(all);
    telegram->Socket(nullptr);
    return 0;
}
