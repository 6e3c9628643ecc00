/*
 * Lists one server's shares by reading the whole mount table and keeping the entries whose server
 * equals the node's own name, ignoring case, so the name must be set before ListFolder.
 */
#include "interface/info/NetworkFolderInfo.h"

#include "interface/info/FileSystem.h"
#include "interface/info/NetworkShareInfo.h"

namespace zel {

using tools::string;

NetworkFolderInfo::NetworkFolderInfo() : IBaseInfo(eNetworkFolder), mMountInfo(info::MountInfo::kPath)
{
    mTypeString = _Lookup(L"コンピューター");
    mFolder = true;
    Icon(kCsidlDrives);
}

void NetworkFolderInfo::ListFolder(node_set& nodes)
{
    nodes.Release();
    _Find((string(L"//") + mName).Safe(), nodes);
}

void NetworkFolderInfo::_Find(const wchar_t* remote, node_set& nodes)
{
    string server(remote);
    // All leading slashes go, since the table's servers carry none: "//nas" is compared as "nas".
    while (server.GetAt(0) == L'/')
        server = server.Mid(1);
    bool any = false;
    for (const info::NetworkMount& mount : info::MountInfo::NetworkMounts(mMountInfo)) {
        if (mount.mServer.CompareNoCase(server) != 0)
            continue;
        any = true;
        NetworkShareInfo* share = new NetworkShareInfo(mount.mMountPoint);
        share->Name(mount.mShare);
        share->HasChildren(info::HasSubFolder(mount.mMountPoint));
        share->Icon(kCsidlConnections);
        share->Parent(this);
        nodes.Add(share);
    }
    // Set after the loop, so a server with no mount left loses its children flag.
    mHasChildren = any;
}

}  // namespace zel
