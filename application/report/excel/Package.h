#pragma once

// The zip container of an OOXML package, read into and written from memory: a list of entries
// (name, bytes) in the order the container holds them. What the entries mean is the
// workbook's business (Workbook.cpp); nothing here parses XML. Any thread.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zel::application::report::excel {

using PackageEntries = std::vector<std::pair<std::string, std::string>>;

// Bounds of what is read from a container, checked before anything of that size is allocated.
struct PackageLimits {
    size_t entries;
    size_t entrySize;
    size_t totalSize;
};

// Every file entry of the container in bytes (folder entries are left out). False, with the
// reason in error and entries left empty, when the bytes are no zip container, an entry is
// damaged or the container is over the limits.
bool ReadPackage(const std::string& bytes, const PackageLimits& limits, PackageEntries& entries,
                 std::string& error);

// The entries packed, deflated, as a zip container, "[Content_Types].xml" first (entries is
// reordered so). False, with the reason in error and bytes left empty, when packing fails.
bool WritePackage(PackageEntries& entries, std::string& bytes, std::string& error);

}  // namespace zel::application::report::excel
