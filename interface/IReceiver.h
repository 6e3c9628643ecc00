#pragma once

#include "tools/string.h"

namespace zel {

// What a client socket reports to its owner (the server connector). OnConnect runs on the
// thread that opened the socket; every other call runs on the socket's receive worker.
class IReceiver {
public:
    virtual ~IReceiver() = default;
    // Once, after the socket connected and its send and receive workers started.
    virtual void OnConnect() = 0;
    // Once, when the receive worker ended because the connection broke or was closed.
    virtual void OnDisconnect() = 0;
    // A text that arrived while no synchronous request waited for it.
    virtual void OnReceiveText(const wchar_t* text) = 0;
    // A file that arrived in full and was stored under path.
    virtual void OnReceiveFile(const wchar_t* path) = 0;
    // The folder, ending with a separator, into which an arriving file is written.
    virtual tools::string CurrentFolder() = 0;
};

}  // namespace zel
