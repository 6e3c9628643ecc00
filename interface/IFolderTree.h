#pragma once

#include "interface/IDocking.h"
#include "interface/PlatformTypes.h"

namespace zel {

class IFileList;

// The folder-tree docking window as the main program sees it; implemented by the
// application windows. GUI thread only.
class IFolderTree : public IDocking {
public:
    virtual void AdjustLayout() = 0;
    virtual control::custom::FolderTree& TreeCtrl() = 0;
    virtual control::custom::ShellTree& ShellTree() = 0;
    // The file list that shows the selected folder (not owned).
    virtual void SetFileList(IFileList* list) = 0;
};

}  // namespace zel
