/*
 * Turns a mount point into a folder path: "/mnt/a" gives "/mnt/a/", while "/" and an empty one
 * give "/".
 */
#include "interface/info/NetworkShareInfo.h"

namespace zel {

using tools::string;

NetworkShareInfo::NetworkShareInfo(const string& mountPoint) : mMountPoint(mountPoint)
{
    mFolder = true;
}

string NetworkShareInfo::_PathPart() const
{
    string part = mMountPoint;
    if (part.IsEmpty() || part.GetAt(part.Length() - 1) != L'/')
        part += L'/';
    return part;
}

}  // namespace zel
