#pragma once

#include <cstddef>
#include <string>

namespace zel::tools::file {

// Writes bytes to a file whole or not at all: they go to a temporary file in the same folder,
// which is flushed to the disk and then renamed over the target; on any failure the temporary
// file is removed and the old target stays as it was. An existing target keeps its permission
// bits. path is in the system's encoding (UTF-8). Safe on any thread for different targets.
bool SaveWhole(const std::string& path, const void* bytes, size_t count);

// Reads a whole regular file of at most limit bytes into out; false when it is missing, not a
// regular file, larger than limit or unreadable.
bool ReadWhole(const std::string& path, std::string& out, size_t limit);

}  // namespace zel::tools::file
