#pragma once

#include "interface/IDocking.h"
#include "interface/PlatformTypes.h"

namespace zel {

// The file-list docking window as the main program sees it; implemented by the application
// windows. GUI thread only.
class IFileList : public IDocking {
public:
    virtual void AdjustLayout() = 0;
    virtual control::custom::FileList& ListCtrl() = 0;
    virtual control::custom::ShellList& ShellList() = 0;
};

}  // namespace zel
