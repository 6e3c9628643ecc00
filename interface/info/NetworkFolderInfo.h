#pragma once

// NetworkFolderInfo: one server of the network, whose children are its mounted shares
// (NetworkShareInfo), read anew from the mount table at every listing. Nothing is mounted
// and no credentials are asked for: a share that is not mounted is not listed.
// Threads as IBaseInfo: listed on the thread that calls ListFolder.

#include "interface/info/IBaseInfo.h"
#include "interface/info/MountInfo.h"

namespace zel {

class NetworkFolderInfo : public IBaseInfo {
public:
    // Type 3, a folder, type text the key "コンピューター". The name is set by the root.
    NetworkFolderInfo();
    NetworkFolderInfo(const NetworkFolderInfo&) = default;
    NetworkFolderInfo& operator=(const NetworkFolderInfo&) = default;
    ~NetworkFolderInfo() override = default;

    // Empties nodes and lists the server's shares.
    void ListFolder(node_set& nodes) override;

    // The mount table to read (the root passes its own on).
    void MountInfo(const string& path) { mMountInfo = path; }

protected:
    // The shares of the server `remote` ("//server").
    void _Find(const wchar_t* remote, node_set& nodes);

    string mMountInfo;
};

}  // namespace zel
