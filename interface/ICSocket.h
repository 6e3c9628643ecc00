#pragma once

#include "interface/ISocket.h"
#include "tools/string.h"

namespace zel {

// The client form of the socket, implemented by the device link.
class ICSocket : public ISocket {
public:
    ICSocket() = default;
    ICSocket(const ICSocket&) = default;
    ICSocket& operator=(const ICSocket&) = default;
    ~ICSocket() override = default;

    // Connects to the IPv4 address written in host; true when connected, the send and
    // receive workers then run. On failure a socket made for the attempt is closed again.
    virtual bool Open(const wchar_t* host, unsigned short port) = 0;
    // Queues a text for sending and returns at once.
    virtual void PostText(const wchar_t* text) = 0;
    // Sends a text and waits at most TimeOut() for the reply; false when none came. An empty
    // text sends nothing and gives false.
    virtual bool SendText(const wchar_t* text, tools::string& reply) = 0;
    // Queues a local file for sending.
    virtual void PostFile(const wchar_t* path) = 0;
};

}  // namespace zel
