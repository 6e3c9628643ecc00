/*
 * Runs a TCP server with two workers per Open: one blocks in accept and turns connections into
 * clients, the other removes clients and closes everything at the end. Close and DisconnectClient
 * only signal the second worker, through an event and a queue, so they return without waiting for
 * a client to go. The client set and the stopping flag share one lock, which settles races between
 * a new connection, a lost one and the teardown. A new Open first ends the previous run.
 */
#include "device/transceiver/tcpip/Server.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "interface/IListener.h"
#include "tools/converter.h"

namespace zel::device::transceiver::tcpip {

using tools::thread::worker;

Server::Server() : mClients(false, 10) {}

Server::~Server()
{
    // The workers use the members of this object, so they must finish before the members are
    // destroyed; Close alone only sets an event.
    Close();
    mManager.End();
}

void Server::Close()
{
    mStop.Set();
}

bool Server::Open(unsigned short port)
{
    return Open(port, nullptr);
}

bool Server::Open(unsigned short port, const wchar_t* address)
{
    Close();
    mManager.End();
    if (!_Create())
        return false;
    const hold listening = _Hold();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    const int on = 1;
    bool ok = listening != nullptr;
    // inet_pton gives 1 only for a valid dotted IPv4 address, so a host name fails here; a null
    // address keeps INADDR_ANY.
    if (ok && address)
        ok = ::inet_pton(AF_INET, tools::string::converter::Mbcs(address).c_str(), &local.sin_addr) == 1;
    if (ok) {
        ::setsockopt(listening->Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ok = ::bind(listening->Fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
             ::listen(listening->Fd(), 1) == 0;
    }
    if (!ok) {
        // The base version closes the socket directly; this class's Close only signals a worker,
        // and none runs yet.
        ISocket::Close();
        return false;
    }
    {
        std::lock_guard lock(mClientsLock);
        mStopping = false;
    }
    // Close above left this event set; without the reset the new disconnect worker would tear down
    // at once.
    mStop.Reset();
    mUp.Reset();
    mDisconnect.Clear();
    worker* disconnect = new worker(mManager, L"tcpserver-disconnect");
    worker* accept = new worker(mManager, L"tcpserver-accept");
    if (!disconnect->Begin(worker::function([this](worker& w) { _Disconnect(&w); })) ||
        !accept->Begin(worker::function([this, listening](worker& w) { _AcceptThread(&w, listening); }))) {
        Close();
        mManager.End();
        return false;
    }
    // The disconnect worker sets the connected flag as it starts, and tells so; wait for it,
    // so that the answer tells whether the server is up.
    mUp.Wait(static_cast<unsigned long>(std::max(0, TimeOut())));
    if (mListener)
        mListener->OnOpen();
    return IsConnect();
}

unsigned short Server::Port() const
{
    const hold listening = _Hold();
    if (!listening)
        return 0;
    // Asks the socket instead of remembering Open's argument: after Open(0) the system has picked
    // the port, say 40123, and that number is returned.
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (::getsockname(listening->Fd(), reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

int Server::ConnectionCount() const
{
    std::lock_guard lock(mClientsLock);
    return mClients.Size();
}

void Server::Broadcast(const wchar_t* text)
{
    // Held over the whole loop so that no client leaves the set, and is then deleted, while it is
    // being posted to.
    std::lock_guard lock(mClientsLock);
    for (int i = 0; i < mClients.Size(); ++i)
        mClients[i]->PostText(text);
}

void Server::DisconnectClient(Client* client)
{
    mDisconnect.Push(client);
}

Client* Server::_Accept(const hold& listening)
{
    int fd;
    do
        fd = ::accept4(listening->Fd(), nullptr, nullptr, SOCK_CLOEXEC);
    while (fd < 0 && (errno == EINTR || errno == ECONNABORTED));
    if (fd < 0)
        return nullptr;
    // Taken before the client starts: if its connection ends at once, the disconnect worker has to
    // wait here until the client is in the set and can be found.
    std::lock_guard lock(mClientsLock);
    if (mStopping) {
        ::close(fd);
        return nullptr;
    }
    Client* client = new Client();
    client->Receiver(mReceiver);
    client->TimeOut(TimeOut());
    if (!client->Open(this, fd)) {
        delete client;
        return nullptr;
    }
    mClients.Add(client);
    if (mListener)
        mListener->OnAccept(client);
    return client;
}

void Server::_AcceptThread(worker* w, const hold& listening)
{
    // The hold keeps the listening descriptor's number ours until accepting has stopped.
    while (!w->IsEnd())
        if (!_Accept(listening))
            break;
    w->End();
}

void Server::_Disconnect(worker* w)
{
    _Connect(true);
    mUp.Set();
    for (;;) {
        // The result is WaitHandle plus the position of the event: 0 for mStop, 1 for the queue.
        const int woken = w->Wait(mStop, mDisconnect.Event(), tools::thread::Infinite);
        if (woken != worker::WaitHandle + 1)
            break;  // the stop event, or told to end: both tear down, else accept never returns
        tools::container::sptr<Client> next;
        mDisconnect.Pop(next);
        Client* client = next.Get();
        if (!client)
            continue;
        Client* gone = nullptr;
        {
            std::lock_guard lock(mClientsLock);
            // The queued pointer is only compared until it is found, since a client queued twice
            // is already deleted when its second entry is read.
            const int i = mClients.Find(client, 0);
            if (i >= 0) {
                client->Close();
                if (mListener)
                    mListener->OnDisconnect(client);
                gone = mClients.Detach(i, true);
            }
        }
        delete gone;  // joins its workers
    }
    _TearDown();
    w->End();
}

void Server::_TearDown()
{
    _Connect(false);
    mStop.Reset();
    std::vector<Client*> all;
    {
        std::lock_guard lock(mClientsLock);
        // Set under the same lock that empties the set, so a connection accepted later is closed
        // by _Accept instead of being added after the loop.
        mStopping = true;
        while (mClients.Size() > 0) {
            Client* client = mClients.Detach(0, true);
            client->DisconnectFromServer();
            if (mListener)
                mListener->OnDisconnect(client);
            all.push_back(client);
        }
    }
    for (Client* client : all)
        delete client;
    mDisconnect.Clear();  // entries are not owned; the clients they named are gone
    ISocket::Close();     // wakes the accept worker
    if (mListener)
        mListener->OnClose();
}

}  // namespace zel::device::transceiver::tcpip
