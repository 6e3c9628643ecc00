#pragma once

// NetworkShareInfo: a mounted share of a network server. It is a folder of the local file
// system read through its mount point: its path is the mount point, so its folders and files
// below are plain IFileInfo nodes. It has no date, size or type text. Threads as IBaseInfo.

#include "interface/info/IFileInfo.h"

namespace zel {

class NetworkShareInfo : public IFileInfo {
public:
    // A folder node of type 5 read at `mountPoint`; the server names it.
    explicit NetworkShareInfo(const string& mountPoint);
    NetworkShareInfo(const NetworkShareInfo&) = default;
    NetworkShareInfo& operator=(const NetworkShareInfo&) = default;
    ~NetworkShareInfo() override = default;

    const string& MountPoint() const noexcept { return mMountPoint; }

protected:
    // The mount point with one final "/".
    string _PathPart() const override;

    string mMountPoint;
};

}  // namespace zel
