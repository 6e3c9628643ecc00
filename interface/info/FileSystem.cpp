/*
 * Answers the browsing nodes' questions about folders and files in two ways. Listings walk a
 * folder with the find class; one helper serves both files and folders, filtering entries before
 * it sorts them. Size, time and kind queries go through Stat, which reports failure as false so
 * that each caller picks its own fallback.
 */
#include "interface/info/FileSystem.h"

#include <cstdlib>
#include <ctime>

#include <sys/stat.h>

#include "tools/converter.h"
#include "tools/file/find.h"

namespace zel::info {

using tools::string;
using tools::container::array;

namespace {

bool IsHidden(const string& name)
{
    return name.GetAt(0) == L'.';
}

int ByPathNoCase(const void* a, const void* b)
{
    return string::CompareNoCase(*static_cast<const string*>(a), *static_cast<const string*>(b));
}

array<string> List(const wchar_t* folder, bool folders)
{
    array<string> paths;
    tools::file::find walk(folder);
    while (walk.Next()) {
        if (walk.IsDots() || walk.IsFolder() != folders || IsHidden(walk.FileName()))
            continue;
        paths.Add(walk.FilePath());
    }
    if (paths.Size() > 1)
        std::qsort(paths.Offset(0), static_cast<size_t>(paths.Size()), sizeof(string), ByPathNoCase);
    return paths;
}

bool Stat(const wchar_t* path, struct stat& info)
{
    if (!path || !*path)
        return false;
    const std::string bytes = string::converter::Mbcs(path);
    // stat follows symbolic links, so the answer describes the target, and a dangling link counts
    // as a failure.
    return ::stat(bytes.c_str(), &info) == 0;
}

}  // namespace

array<string> ListFiles(const wchar_t* folder)
{
    return List(folder, false);
}

array<string> ListSubFolders(const wchar_t* folder)
{
    return List(folder, true);
}

bool HasSubFolder(const wchar_t* path)
{
    tools::file::find walk(path);
    while (walk.Next())
        if (!walk.IsDots() && walk.IsFolder() && !IsHidden(walk.FileName()))
            return true;
    return false;
}

int64_t FileSize(const wchar_t* path)
{
    struct stat info {};
    // A result of 0 therefore means an empty file as well as a missing path or a folder.
    if (!Stat(path, info) || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<int64_t>(info.st_size);
}

LocalTime FileTime(const wchar_t* path)
{
    LocalTime time;
    struct stat info {};
    if (!Stat(path, info))
        return time;
    struct tm local {};
    const time_t when = info.st_mtime;
    // localtime_r fills the caller's own struct instead of a shared static one, so concurrent
    // calls do not disturb each other.
    if (!::localtime_r(&when, &local))
        return time;
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    time.mYear = local.tm_year + 1900;
    time.mMonth = local.tm_mon + 1;
    time.mDay = local.tm_mday;
    time.mHour = local.tm_hour;
    time.mMinute = local.tm_min;
    time.mSecond = local.tm_sec;
    return time;
}

bool IsFolder(const wchar_t* path)
{
    struct stat info {};
    return Stat(path, info) && S_ISDIR(info.st_mode);
}

bool IsFile(const wchar_t* path)
{
    struct stat info {};
    return Stat(path, info) && !S_ISDIR(info.st_mode);
}

}  // namespace zel::info
