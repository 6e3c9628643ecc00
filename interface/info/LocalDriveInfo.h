#pragma once

// LocalDriveInfo: one mounted volume under the local computer, named by its mount point
// ("/", "/media/usb"). It lists only its folders, in ListAll too. Threads as IBaseInfo.

#include "interface/info/IBaseInfo.h"

namespace zel {

class LocalDriveInfo : public IBaseInfo {
public:
    // Type 4, type text "ドライブ", a folder.
    LocalDriveInfo();
    LocalDriveInfo(const LocalDriveInfo&) = default;
    LocalDriveInfo& operator=(const LocalDriveInfo&) = default;
    ~LocalDriveInfo() override = default;

    // Empties nodes, takes the drive icon and lists the visible sub-folders of the mount
    // point; has-children tells whether any was found.
    void ListFolder(node_set& nodes) override;

protected:
    // The mount point with one final "/".
    string _PathPart() const override;
};

}  // namespace zel
