#pragma once

#include "interface/container/set.h"
#include "interface/ISocket.h"

namespace zel {

class ICSocket;

// What a server socket reports. OnOpen runs on the thread that opened the server, OnAccept on
// its accepting worker, OnDisconnect and OnClose on its disconnecting worker. A client handed
// to OnAccept stays valid until OnDisconnect with it has returned.
class IListener {
public:
    IListener() : mSockets(false, 10) {}
    // A copy shares the socket list.
    IListener(const IListener&) = default;
    IListener& operator=(const IListener&) = default;
    virtual ~IListener() = default;

    // After bind and listen succeeded and the accepting worker started.
    virtual void OnOpen() = 0;
    // Once, after the server closed every client and its own socket.
    virtual void OnClose() = 0;
    // Every accepted client.
    virtual void OnAccept(ICSocket* client) = 0;
    // Every client whose connection ended, after it was closed.
    virtual void OnDisconnect(ICSocket* client) = 0;

protected:
    // Sockets the listener keeps; it owns them (the last sharer of the list deletes them).
    tools::container::set<ISocket> mSockets;
};

}  // namespace zel
