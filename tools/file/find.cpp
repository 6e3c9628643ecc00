/*
 * Lists folders and creates or removes them. A find object splits its path into a folder and an
 * optional wildcard, opens the folder in the constructor and closes it in the destructor; Next
 * must succeed before the entry queries return anything but false or empty text. Removal works
 * apart from that listing, descending through folder descriptors instead of paths.
 */
#include "tools/file/find.h"

#include <cerrno>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/converter.h"
#include "tools/file/fileops.h"

namespace zel::tools::file {

namespace {

bool IsDirNoFollow(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Removes everything below the open folder fd (which it closes), working through folder
// handles opened without following links, so a link swapped in meanwhile is removed as a link.
bool RemoveBelow(int fd)
{
    // From here the stream owns fd, and closedir releases it. Each nesting level keeps one
    // descriptor open until its folder is done.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        // Opening doubles as the type test: files and links fail it and go to the plain unlink
        // below. So does a folder that cannot be opened, where the unlink fails and clears ok.
        const int child = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            // The recursive call stands first so that an earlier failure does not skip it; as much
            // as possible is removed.
            ok = RemoveBelow(child) && ok;
            // ENOENT means the entry is already gone, which is the wanted result.
            if (::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                ok = false;
        } else if (::unlinkat(::dirfd(dir), name.c_str(), 0) != 0 && errno != ENOENT) {
            ok = false;
        }
    }
    ::closedir(dir);
    return ok;
}

bool RemoveTree(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = RemoveBelow(fd);
    // Tried even after a failure below; if entries remain, this fails as well.
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT)
        ok = false;
    return ok;
}

}  // namespace

struct find::state {
    std::string folder;    // ends with "/"
    std::string pattern;   // empty: every entry
    DIR* dir = nullptr;
    std::string name;
    // True only while name and isFolder describe an entry that Next found.
    bool has = false;
    bool isFolder = false;
};

find::find(const wchar_t* path) : mState(std::make_unique<state>())
{
    std::string p = NativePath(path);
    const size_t slash = p.find_last_of('/');
    const std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    // Only * or ? makes the last part a pattern: "a/b*.txt" gives folder "a/" and pattern
    // "b*.txt", "*.txt" gives "./", and plain "a" lists all of "a/".
    if (last.find_first_of("*?") != std::string::npos) {
        mState->pattern = last;
        p = slash == std::string::npos ? std::string(".") : p.substr(0, slash + 1);
    }
    if (p.empty())
        p.push_back('.');  // assigning "." trips g++ 12's false overflow warning at -O3
    if (p.back() != '/')
        p += '/';
    mState->folder = p;
    // A failure leaves dir null, which IsOpen reports and Next treats as an empty listing.
    mState->dir = ::opendir(p.c_str());
}

find::~find()
{
    if (mState->dir)
        ::closedir(mState->dir);
}

bool find::IsOpen() const
{
    return mState->dir != nullptr;
}

bool find::Next()
{
    state& s = *mState;
    // Cleared first, so after the last entry the queries do not repeat the old one.
    s.has = false;
    if (!s.dir)
        return false;
    while (dirent* e = ::readdir(s.dir)) {
        // Without flags, * also matches a leading dot, so "." and ".." can come up here; IsDots
        // lets the caller pass over them.
        if (!s.pattern.empty() && ::fnmatch(s.pattern.c_str(), e->d_name, 0) != 0)
            continue;
        s.name = e->d_name;
        // A link to a folder counts as no folder, so a caller descending by IsFolder stays inside
        // the tree.
        s.isFolder = IsDirNoFollow(s.folder + s.name);
        s.has = true;
        return true;
    }
    return false;
}

bool find::IsDots() const
{
    return mState->has && (mState->name == "." || mState->name == "..");
}

bool find::IsFolder() const
{
    return mState->has && mState->isFolder;
}

string find::FileName() const
{
    return mState->has ? string::converter::Unicode(mState->name) : string();
}

string find::FilePath() const
{
    return mState->has ? string::converter::Unicode(mState->folder + mState->name) : string();
}

bool CreateFolder(const wchar_t* path)
{
    std::string p = NativePath(path);
    if (p.empty())
        return false;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    // Each prefix in turn, so that every missing parent is made.
    for (size_t pos = p.find('/', 1); ; pos = p.find('/', pos + 1)) {
        // The search starts at index 1 to pass over the root slash: "/a/b" makes "/a", then
        // "/a/b". Parents already made stay if a later step fails.
        const std::string part = pos == std::string::npos ? p : p.substr(0, pos);
        // EEXIST is accepted even where a file has the name; the check at the end catches that for
        // the last part.
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (pos == std::string::npos)
            break;
    }
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveFolder(const wchar_t* path, bool recursive)
{
    std::string p = NativePath(path);
    // With a trailing slash, lstat would follow a link to its folder instead of seeing the link.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p.empty() || p == "/")
        return false;
    struct stat info {};
    // A folder that is already missing counts as removed.
    if (::lstat(p.c_str(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return false;
    if (recursive)
        return RemoveTree(p);
    // Without recursive, only an empty folder can go.
    return ::rmdir(p.c_str()) == 0;
}

}  // namespace zel::tools::file
