/*
 * Lists the folders of a mounted volume as IFileInfo nodes, using its name as the path. The name
 * must be set before listing, since an empty one reads as "/".
 */
#include "interface/info/LocalDriveInfo.h"

#include "interface/info/FileSystem.h"
#include "interface/info/IFileInfo.h"

namespace zel {

using tools::string;

LocalDriveInfo::LocalDriveInfo() : IBaseInfo(eLocalDrive)
{
    mTypeString = _Lookup(L"ドライブ");
    mFolder = true;
}

string LocalDriveInfo::_PathPart() const
{
    string part = mName;
    if (part.IsEmpty() || part.GetAt(part.Length() - 1) != L'/')
        part += L'/';
    return part;
}

void LocalDriveInfo::ListFolder(node_set& nodes)
{
    nodes.Release();
    mIconIndex = kIconDrive;
    const tools::container::array<string> folders = info::ListSubFolders(Path());
    for (int i = 0; i < folders.Size(); ++i) {
        IFileInfo* node = IFileInfo::Make();
        if (!node->Set(folders[i])) {
            delete node;
            continue;
        }
        node->Parent(this);
        nodes.Add(node);
    }
    // Counts nodes actually added, so folders that Set() refused do not make the drive look
    // expandable.
    mHasChildren = nodes.Size() > 0;
}

}  // namespace zel
