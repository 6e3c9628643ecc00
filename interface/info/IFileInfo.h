#pragma once

// IFileInfo: a file or folder of the local file system, under a drive or a mounted network
// share. Its children are the folder's visible sub-folders (ListFolder) and after them its
// image files (ListAll), each sorted by name without case. Threads as IBaseInfo.

#include "interface/info/IBaseInfo.h"

namespace zel {

class IFileInfo : public IBaseInfo {
public:
    // Type 5 with the folder icon.
    IFileInfo();
    IFileInfo(const IFileInfo&) = default;
    IFileInfo& operator=(const IFileInfo&) = default;
    ~IFileInfo() override = default;

    // Fills the node from the file system: folder flag, name, date text
    // "%04d/%02d/%02d %02d:%02d" (local last-write time), size and size text, has-children,
    // type text. False, the node unchanged, when `path` is neither a file nor a folder.
    bool Set(const wchar_t* path);

    void ListFolder(node_set& nodes) override;
    void ListAll(node_set& nodes) override;
    // A folder node: Path() is a folder; a file node: Path() exists and is no folder.
    bool IsExist() const override;

    // A new file node from the factory (or made here when no factory answers).
    static IFileInfo* Make();

protected:
    // Whether the path names an image file by its extension (bmp, jpg, jpeg, png, gif, tif,
    // tiff, without case).
    static bool _Filter(const wchar_t* path);
    // Appends a node for each path, set from the file system, with this node as parent; a
    // path that vanished meanwhile is left out.
    void _Append(node_set& nodes, const tools::container::array<string>& paths);
};

}  // namespace zel
