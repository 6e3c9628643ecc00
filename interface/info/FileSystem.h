#pragma once

// The file-system queries of the browsing nodes. Hidden entries are those whose name starts
// with "."; "." and ".." are never listed. Links are taken as the tool library's find gives
// them (a link to a folder is no folder), so a listing never walks out through a link.
// Paths are "/"-separated wide text. Any thread; nothing is kept between calls.

#include <cstdint>

#include "interface/container/array.h"
#include "tools/string.h"

namespace zel::info {

// The full paths of the files of `folder` that are not hidden, sorted without case.
tools::container::array<tools::string> ListFiles(const wchar_t* folder);
// The same for the folders of `folder`.
tools::container::array<tools::string> ListSubFolders(const wchar_t* folder);
// Whether `path` holds a folder that is not hidden; stops at the first.
bool HasSubFolder(const wchar_t* path);
// The size of an existing file; 0 for anything else.
int64_t FileSize(const wchar_t* path);

// A point in local time; every field 0 when the time is not known.
struct LocalTime {
    int mYear = 0;
    int mMonth = 0;
    int mDay = 0;
    int mHour = 0;
    int mMinute = 0;
    int mSecond = 0;
};
// The last-write time of `path` in local time.
LocalTime FileTime(const wchar_t* path);

// Whether `path` is an existing folder, or an existing entry that is no folder.
bool IsFolder(const wchar_t* path);
bool IsFile(const wchar_t* path);

}  // namespace zel::info
