#pragma once

// LocalRootInfo: the local computer, whose children are the mounted volumes as drives: the
// root volume "/" first, then the file systems of block devices mounted on folders, in the
// order the system gives. Network file systems are left to the network branch; memory and
// pseudo file systems are no volumes. Threads as IBaseInfo.

#include "interface/container/array.h"
#include "interface/info/IBaseInfo.h"

namespace zel {

class LocalRootInfo : public IBaseInfo {
public:
    // Type 0, named by the text of the key "コンピューター", with has-children true.
    LocalRootInfo();
    LocalRootInfo(const LocalRootInfo&) = default;
    LocalRootInfo& operator=(const LocalRootInfo&) = default;
    ~LocalRootInfo() override = default;

    // Empties nodes and appends one LocalDriveInfo per volume.
    void ListFolder(node_set& nodes) override;

    // Whether a file system type (as the mount table names it) is a network file system.
    static bool IsNetworkFileSystem(const char* type);

protected:
    // The mount points of the volumes to show, in order (QStorageInfo; tests give their own).
    virtual tools::container::array<string> _Volumes() const;
};

}  // namespace zel
