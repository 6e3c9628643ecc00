#pragma once

#include "interface/ISocket.h"

namespace zel {

class IListener;

// The server form of the socket, implemented by the device link. No part of the program
// opens a server; it is kept for the link's own tools and tests.
class ISSocket : public ISocket {
public:
    ISSocket() = default;
    ISSocket(const ISSocket&) = default;
    ISSocket& operator=(const ISSocket&) = default;
    ~ISSocket() override = default;

    // Binds to every local address at port, listens and starts accepting; true when up.
    virtual bool Open(unsigned short port) = 0;
    // The number of connected clients.
    virtual int ConnectionCount() const = 0;

    void Listener(IListener* listener) noexcept { mListener = listener; }

protected:
    IListener* mListener = nullptr;  // not owned
};

}  // namespace zel
