/*
 * Turns the system's mounted volumes into drive nodes. ListFolder() takes the mount points from
 * _Volumes(), which filters and orders them, and gives each drive its mount point as name; the
 * drive later builds its path from that name. The has-children flag of a drive is looked up here,
 * so it is known before the drive itself is listed.
 */
#include "interface/info/LocalRootInfo.h"

#include <cstring>

#include <QStorageInfo>

#include "interface/IFactory.h"
#include "interface/info/FileSystem.h"
#include "interface/info/LocalDriveInfo.h"
#include "tools/converter.h"

namespace zel {

using tools::string;

LocalRootInfo::LocalRootInfo() : IBaseInfo(eLocalRoot)
{
    mName = _Lookup(L"コンピューター");
    mHasChildren = true;
    Icon(kCsidlDrives);
}

bool LocalRootInfo::IsNetworkFileSystem(const char* type)
{
    if (!type)
        return false;
    static const char* const kNetwork[] = {"cifs", "smb3", "smbfs", "nfs", "nfs4", "sshfs",
                                           "fuse.sshfs", "fuse.gvfsd-fuse"};
    // The whole type name must match, case included: "nfs4" is found through its own entry and not
    // through "nfs".
    for (const char* network : kNetwork)
        if (std::strcmp(type, network) == 0)
            return true;
    return false;
}

tools::container::array<string> LocalRootInfo::_Volumes() const
{
    tools::container::array<string> volumes;
    // Collects the other volumes apart, so that "/" leads the result even when the system reports
    // it later.
    tools::container::array<string> others;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        if (IsNetworkFileSystem(volume.fileSystemType().constData()))
            continue;
        const string root = string::converter::Unicode(volume.rootPath().toStdString());
        // The root volume is accepted before the device test below, so a root whose device does
        // not start with "/dev/" is still shown. A root on a network file system has already been
        // passed over.
        if (root == string(L"/")) {
            volumes.Add(root);
            continue;
        }
        // A volume is a block device's file system mounted on a folder: memory and pseudo
        // file systems, snap images and files bound over files are not.
        if (!volume.device().startsWith("/dev/") || volume.fileSystemType() == "squashfs" ||
            !info::IsFolder(root))
            continue;
        others.Add(root);
    }
    for (int i = 0; i < others.Size(); ++i)
        volumes.Add(others[i]);
    return volumes;
}

void LocalRootInfo::ListFolder(node_set& nodes)
{
    nodes.Release();
    const tools::container::array<string> volumes = _Volumes();
    IFactory* factory = IFactory::Instance();
    for (int i = 0; i < volumes.Size(); ++i) {
        // Set once a volume is found; an empty list leaves the flag as it was.
        mHasChildren = true;
        IBaseInfo* drive = factory ? factory->CreateLocalDriveInfo() : nullptr;
        if (!drive)
            drive = new LocalDriveInfo();
        drive->Name(volumes[i]);
        drive->Folder(true);
        drive->HasChildren(info::HasSubFolder(volumes[i]));
        drive->Parent(this);
        nodes.Add(drive);
    }
}

}  // namespace zel
