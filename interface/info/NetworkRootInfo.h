#pragma once

// NetworkRootInfo: the network, whose children are the servers of the mounted network file
// systems (MountInfo), all in one level. It enumerates once for its lifetime and keeps the
// servers as its own children; a new root is needed to see a changed network.
//
// Threads: the folder tree enumerates it on its "network" worker; Abort() (any thread) stops
// a running enumeration at its next entry. A root made after an Abort() enumerates again.

#include "interface/info/IBaseInfo.h"
#include "interface/info/MountInfo.h"

namespace zel {

class NetworkRootInfo : public IBaseInfo {
public:
    // Type 1, name "ネットワーク", a folder. `mountInfo` is the mount table to read.
    explicit NetworkRootInfo(const wchar_t* mountInfo = info::MountInfo::kPath);
    NetworkRootInfo(const NetworkRootInfo&) = default;
    NetworkRootInfo& operator=(const NetworkRootInfo&) = default;
    ~NetworkRootInfo() override = default;

    // The first call enumerates the servers into the root's own children; every call then
    // empties `nodes` (unless it is the root's own set) and lists the root's servers in it
    // by reference: the root keeps owning them.
    void ListFolder(node_set& nodes) override;
    // Empties nodes (unless it is the root's own set) and adds none: the servers are shown
    // only in the folder tree, never in the file list.
    void ListAll(node_set& nodes) override;

    bool Enumerated() const noexcept { return mEnumerated; }

protected:
    // One level of the enumeration: at the top (remote null) the servers, each a
    // NetworkFolderInfo appended to nodes.
    void _Find(const wchar_t* remote, node_set& nodes);
    bool _Aborted() const noexcept;
    // Whether nodes is (a handle of) the root's own child set.
    bool _IsOwnSet(const node_set& nodes) const;

    bool mEnumerated;
    string mMountInfo;
    // The Abort() count this root was made with: only later calls stop it.
    unsigned mAbortSeen;
};

}  // namespace zel
