/*
 * Replaces a file by writing a locked temporary beside it, flushing that to the disk and renaming
 * it over the target, so whoever opens the path finds the old content or the new, not a part. The
 * lock is what saves tell each other by: a sweep picks files by the form of their name and removes
 * those it can lock at once, passing over one that a running save still holds. A save therefore
 * keeps its descriptor open until the rename is done. Reading stands apart and takes no lock.
 */
#include "tools/file/savefile.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::tools::file {

namespace {

// write may take fewer bytes than asked, so the loop goes on from where it stopped: with 4 of 10
// bytes taken, p moves by 4 and n falls to 6.
bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            // A signal came before any byte was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// "a.xml" gives ".", "/a.xml" gives "/" and "/x/a.xml" gives "/x", so the result is never empty.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr char kMark[] = ".tmp-";
constexpr size_t kMarkLength = sizeof kMark - 1;
constexpr size_t kRandomLength = 6;   // mkstemp's XXXXXX

// Whether name is a save temporary, of target when target is not empty.
bool IsSaveTemporary(const std::string& name, const std::string& target)
{
    if (name.size() <= kMarkLength + kRandomLength)
        return false;
    // Length of the part before the mark: "a.xml.tmp-Ab12Cd" has 16 characters, 16 - 5 - 6 = 5,
    // which is "a.xml". The size check above keeps this from wrapping below zero and refuses a
    // name with nothing before the mark.
    const size_t base = name.size() - kMarkLength - kRandomLength;
    if (name.compare(base, kMarkLength, kMark) != 0)
        return false;
    for (size_t i = name.size() - kRandomLength; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return target.empty() || (base == target.size() && name.compare(0, base, target) == 0);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes path when it is a regular file that nobody holds locked.
bool RemoveUnlocked(const std::string& path)
{
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting on a
    // pipe that happens to have such a name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    struct stat named {};
    // The order matters: the name is looked up again only once the lock is held, because the file
    // may have been renamed or replaced since the open. Unlinking then could remove a different
    // file that now has the name.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::lstat(path.c_str(), &named) == 0 && SameFile(opened, named))
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);   // also ends the lock
    return removed;
}

size_t RemoveLeftovers(const std::string& folder, const std::string& target)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    // Names are gathered first, so that nothing is removed from the folder while it is being read.
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir))
        if (IsSaveTemporary(entry->d_name, target))
            found.emplace_back(entry->d_name);
    ::closedir(dir);
    size_t removed = 0;
    for (const std::string& name : found)
        removed += RemoveUnlocked(folder + "/" + name) ? 1 : 0;
    return removed;
}

}  // namespace

int OpenSaveTemporary(const std::string& target, std::string& temporary)
{
    if (target.empty() || NameOf(target).empty())
        return -1;
    // A leftover sweep by another save may take the new file between its making and the lock;
    // the name then no longer leads to this file, and a new one is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // mkostemp writes the chosen characters into its argument, so it needs a buffer of its
        // own.
        std::vector<char> name(target.begin(), target.end());
        const char suffix[] = ".tmp-XXXXXX";
        name.insert(name.end(), suffix, suffix + sizeof suffix);   // with the closing zero
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(name.data(), &named) == 0
            && SameFile(opened, named)) {
            temporary.assign(name.data());
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

size_t RemoveSaveLeftovers(const std::string& target)
{
    const std::string name = NameOf(target);
    if (name.empty())
        return 0;
    return RemoveLeftovers(FolderOf(target), name);
}

size_t RemoveSaveLeftoversIn(const std::string& folder)
{
    return RemoveLeftovers(folder.empty() ? std::string(".") : folder, std::string());
}

bool SaveWhole(const std::string& path, const void* bytes, size_t count, const SaveOptions& options)
{
    if (path.empty()) {
        errno = EINVAL;
        return false;
    }
    std::string temp;
    const int fd = OpenSaveTemporary(path, temp);
    if (fd < 0)
        return false;
    // This save's own temporary file is locked, so it is not among them.
    RemoveSaveLeftovers(path);

    bool ok = WriteAll(fd, static_cast<const char*>(bytes), count);
    struct stat old {};
    // An explicit mode wins over the old file's bits. fchmod is needed in every case, since
    // mkostemp makes the file with 0600, and it is not narrowed by the umask.
    if (ok && options.mode >= 0)
        ok = ::fchmod(fd, static_cast<mode_t>(options.mode & 07777)) == 0;
    else if (ok && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    else if (ok)
        ok = ::fchmod(fd, 0644) == 0;
    // Flushed before the rename; otherwise a power cut could leave the new name on the disk
    // without its bytes.
    ok = ok && ::fsync(fd) == 0;
    if (ok && options.cancel && options.cancel->load()) {
        errno = ECANCELED;
        ok = false;
    }
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    // Kept because the unlink and close below can overwrite errno.
    const int reason = errno;
    if (!ok)
        ::unlink(temp.c_str());
    // Closed only now: the lock keeps the file from other saves' sweeps until it is renamed.
    if (::close(fd) != 0 && ok)
        return false;
    if (!ok) {
        errno = reason;
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already in place here, so failing to open or flush the folder does not fail the
    // save.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool ReadWhole(const std::string& path, std::string& out, size_t limit)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > limit) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    bool ok = true;
    while (done < out.size()) {
        const ssize_t r = ::read(fd, out.data() + done, out.size() - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            ok = r == 0;   // a file that shrank while read ends early
            break;
        }
        done += static_cast<size_t>(r);
    }
    ::close(fd);
    // Cuts off the zeros that resize put behind the last byte read.
    out.resize(done);
    if (!ok)
        out.clear();
    return ok;
}

}  // namespace zel::tools::file
