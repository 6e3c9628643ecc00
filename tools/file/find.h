#pragma once

#include <memory>

#include "tools/string.h"

namespace zel::tools::file {

// Walks the entries of one folder, "." and ".." included, in the order the system gives.
// The folder is given as a path ("temp/" or "temp") or as a path with a pattern in its last
// part ("temp/*.jpg", "*" and "?" as wildcards). Next moves to the next entry; before the first
// Next there is none. Links are reported as what they are, not as their target: a link to a
// folder is no folder here, so a walk that removes folders never leaves the tree.
// Not guarded: one thread at a time.
class find {
public:
    explicit find(const wchar_t* path);
    find(const find&) = delete;
    find& operator=(const find&) = delete;
    ~find();

    // False when the folder cannot be read; then Next is always false.
    bool IsOpen() const;
    // Moves to the next entry; false when there is none.
    bool Next();
    // The entry is "." or "..".
    bool IsDots() const;
    bool IsFolder() const;
    // The entry's name, and the folder's path followed by it.
    string FileName() const;
    string FilePath() const;

private:
    struct state;
    std::unique_ptr<state> mState;
};

// Creates the folder with every missing parent; true when it exists as a folder afterwards.
bool CreateFolder(const wchar_t* path);
// Removes the folder; with recursive also everything in it (links are removed, never
// followed). True when it is gone afterwards; a missing folder is no failure.
bool RemoveFolder(const wchar_t* path, bool recursive);

}  // namespace zel::tools::file
