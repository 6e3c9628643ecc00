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

    // Why an announced file was not stored.
    enum eRefusal : int {
        eTooLarge = 1,    // its announced size is above the socket's limit
        eNoSpace = 2,     // the folder has no room for it
        eNameTooLong = 3, // the file system cannot hold its name
        eNotStored = 4,   // writing it failed
    };
    // The folder for an arriving file of the plain name `name`, ending with a separator;
    // empty when the file is not to be stored at all (nobody asked for it): its content is
    // then read and thrown away. Called on the receive worker when the name block is read.
    virtual tools::string FolderFor(const wchar_t* name)
    {
        (void)name;
        return CurrentFolder();
    }
    // A file given a folder by FolderFor was not stored (nothing of it is left on disk).
    virtual void OnRefuseFile(const wchar_t* name, eRefusal why)
    {
        (void)name;
        (void)why;
    }
};

}  // namespace zel
