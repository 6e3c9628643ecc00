/*
 * Builds one node per mounted server on the first ListFolder, then lends those same nodes to each
 * caller's set. The root's own child set keeps them, so the root must outlive the sets it fills.
 * An abort count taken at construction is compared before and during the enumeration to end it
 * early.
 */
#include "interface/info/NetworkRootInfo.h"

#include "interface/IFactory.h"
#include "interface/info/NetworkFolderInfo.h"

namespace zel {

using tools::string;

NetworkRootInfo::NetworkRootInfo(const wchar_t* mountInfo)
    : IBaseInfo(eNetworkRoot),
      mEnumerated(false),
      mMountInfo(mountInfo),
      mAbortSeen(mAbort.load(std::memory_order_acquire))
{
    mName = _Lookup(L"ネットワーク");
    mFolder = true;
    Icon(kCsidlNetwork);
}

bool NetworkRootInfo::_Aborted() const noexcept
{
    return mAbort.load(std::memory_order_acquire) != mAbortSeen;
}

void NetworkRootInfo::ListFolder(node_set& nodes)
{
    node_set& own = Children();
    if (!mEnumerated) {
        own.Release();
        _Find(nullptr, own);
        // Set even when _Find stopped early, so an aborted root keeps its partial list.
        mEnumerated = true;
    }
    if (_IsOwnSet(nodes))
        return;
    nodes.Release();
    nodes.Reference(true);
    for (int i = 0; i < own.Size(); ++i) {
        own[i]->Parent(this);
        nodes.Add(own[i]);
    }
}

void NetworkRootInfo::ListAll(node_set& nodes)
{
    if (!_IsOwnSet(nodes))
        nodes.Release();
}

bool NetworkRootInfo::_IsOwnSet(const node_set& nodes) const
{
    // Sharing handles of one body have one buffer; an empty set has nothing to lose.
    const node_set& own = Children();
    return &nodes == &own || (nodes.Size() > 0 && nodes.Offset(0) == own.Offset(0));
}

void NetworkRootInfo::_Find(const wchar_t* remote, node_set& nodes)
{
    if (remote)
        return;  // servers are the only level: the mount table has no domains
    if (_Aborted())
        return;
    const std::vector<string> servers = info::MountInfo::Servers(mMountInfo);
    mHasChildren = !servers.empty();
    IFactory* factory = IFactory::Instance();
    for (const string& server : servers) {
        if (_Aborted())
            break;
        IBaseInfo* node = factory ? factory->CreateNetworkFolderInfo() : nullptr;
        NetworkFolderInfo* folder = dynamic_cast<NetworkFolderInfo*>(node);
        // Null covers both no node and a node of another type; deleting null does nothing, and a
        // plain folder takes its place.
        if (!folder) {
            delete node;
            folder = new NetworkFolderInfo();
        }
        folder->Name(server);
        // True without a look at the shares: a server is in the list only because at least one
        // mount names it.
        folder->HasChildren(true);
        folder->MountInfo(mMountInfo);
        folder->Parent(this);
        nodes.Add(folder);
    }
}

}  // namespace zel
