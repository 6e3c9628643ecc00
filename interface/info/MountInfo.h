#pragma once

// The network shares of this machine: the mounted network file systems of a mount table in
// the form of /proc/self/mountinfo, each reduced to its server, its share and the local
// folder where it can be read. Mounting is left to the desktop (gvfs) or the administrator;
// nothing here mounts, asks for or keeps credentials.
//
// Read by file system type:
//   cifs, smb3, smbfs   source //server/share[/path]
//   nfs, nfs4           source server:/export
//   sshfs, fuse.sshfs   source [user@]server:[path] (an empty path names the share after
//                       its mount point)
//   fuse.gvfsd-fuse     the desktop's mounts are the folders of the mount point, named
//                       "smb-share:server=S,share=P", "sftp:host=S,user=U", "nfs:host=S,
//                       prefix=%2Fexport", ...; the server is "server" or "host", the share
//                       "share", else "prefix", else the folder's name.
//
// Any thread; nothing is kept between calls.

#include <vector>

#include "tools/string.h"

namespace zel::info {

struct NetworkMount {
    tools::string mServer;
    tools::string mShare;
    tools::string mMountPoint;  // without a final "/"
};

class MountInfo {
public:
    static constexpr const wchar_t* kPath = L"/proc/self/mountinfo";

    // Every network mount of the table at `path`, in table order; none when it cannot be
    // read. Lines that do not have the table's form are skipped.
    static std::vector<NetworkMount> NetworkMounts(const wchar_t* path = kPath);

    // The servers of those mounts, each once (compared without case), in order of first
    // appearance.
    static std::vector<tools::string> Servers(const wchar_t* path = kPath);
};

}  // namespace zel::info
