#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace zel::tools::file {

// What a whole-file save may be told besides its bytes.
struct SaveOptions {
    // The permission bits the saved file gets, whatever the file it replaces had (a file that
    // holds secrets: 0600). -1: those of the file it replaces, 0644 for a new one.
    int mode = -1;
    // Looked at once the bytes are on the disk, before the rename: set, the save gives up and
    // the old file stays as it was.
    const std::atomic<bool>* cancel = nullptr;
};

// Writes bytes to a file whole or not at all: they go to a temporary file in the same folder,
// which is flushed to the disk and then renamed over the target; on any failure the temporary
// file is removed and the old target stays as it was. path is in the system's encoding
// (UTF-8). Safe on any thread for different targets. Temporary files that earlier saves of
// the same target left behind (a save killed midway) are removed first. On failure errno
// holds the reason of the step that failed (ECANCELED when cancelled).
bool SaveWhole(const std::string& path, const void* bytes, size_t count, const SaveOptions& options = {});

// The temporary file of a whole-file save of target: "<target>.tmp-XXXXXX" beside it, made
// new, opened for writing and locked (flock) for as long as the descriptor stays open, so
// that no other save takes it for a leftover. The caller writes it, renames it over the
// target and closes the descriptor, or unlinks and closes it on failure. -1 when it cannot be
// made. A lock ends with its process, so the temporary file of a killed save is unlocked.
int OpenSaveTemporary(const std::string& target, std::string& temporary);

// Removes the temporary files that saves of target left behind: names of the form above that
// no save holds locked. The target is not touched. The number removed.
size_t RemoveSaveLeftovers(const std::string& target);
// The same for every target in folder.
size_t RemoveSaveLeftoversIn(const std::string& folder);

// Reads a whole regular file of at most limit bytes into out; false when it is missing, not a
// regular file, larger than limit or unreadable.
bool ReadWhole(const std::string& path, std::string& out, size_t limit);

}  // namespace zel::tools::file
