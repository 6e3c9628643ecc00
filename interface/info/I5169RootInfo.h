#pragma once

// I5169RootInfo: the connected microscope in the folder tree. Its children are the shared
// area "Public" and, for a user allowed to see it, "Private"; the folders and files below
// are I5169FileInfo nodes. The root adds nothing to a path, so paths read Public/,
// Public/folder/, Private/folder/file.jpg.
//
// The telegram is held weakly as in I5169FileInfo. The folder tree builds the root at log-in
// with the private flag the log-in gave and removes the branch at log-out. Listing the root
// asks the microscope nothing, so it may run on any thread; the nodes below block (see
// I5169FileInfo).

#include <memory>

#include "interface/ITelegram.h"
#include "interface/info/IBaseInfo.h"

namespace zel {

class I5169RootInfo : public IBaseInfo {
public:
    // Type 2, name "5169", a folder with has-children true.
    I5169RootInfo(std::weak_ptr<ITelegram> telegram, bool withPrivate);
    I5169RootInfo(const I5169RootInfo&) = default;
    I5169RootInfo& operator=(const I5169RootInfo&) = default;
    ~I5169RootInfo() override = default;

    // Empties nodes and appends "Public", then "Private" when the private flag is set.
    void ListFolder(node_set& nodes) override;
    void ListAll(node_set& nodes) override { ListFolder(nodes); }

    bool WithPrivate() const noexcept { return mPrivate; }
    const std::weak_ptr<ITelegram>& Telegram() const noexcept { return mTelegram; }

protected:
    std::weak_ptr<ITelegram> mTelegram;
    bool mPrivate;
};

}  // namespace zel
