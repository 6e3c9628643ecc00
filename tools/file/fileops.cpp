/*
 * Path conversion and single-file operations on top of POSIX calls and std::filesystem. Each
 * operation first turns its wide path into a native one with NativePath, so backslashes work as
 * separators throughout. RemoveFile and Copy call ClearReadOnly before they replace or remove
 * anything, so its exception can also come out of them.
 */
#include "tools/file/fileops.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "tools/converter.h"
#include "tools/exception.h"
#include "tools/file/savefile.h"

namespace zel::tools::file {

std::string NativePath(const wchar_t* path)
{
    return string::converter::Mbcs(SlashPath(path));
}

string SlashPath(const wchar_t* path)
{
    string result(path);
    result.Replace(L'\\', L'/');
    return result;
}

string FullPath(const wchar_t* path)
{
    namespace fs = std::filesystem;
    std::string text = NativePath(path);
    fs::path p(text);
    if (p.is_relative()) {
        std::error_code error;
        // With the error code a failing lookup does not throw; the path then stays relative and is
        // only normalised.
        fs::path cwd = fs::current_path(error);
        if (!error)
            p = cwd / p;
    }
    // With working folder /home/u, "a\..\b" is joined to /home/u/a/../b and folds to /home/u/b.
    std::string normal = p.lexically_normal().generic_string();
    // lexically_normal keeps "dir/" but turns a lone "." into "", and the root stays "/".
    if (normal.empty())
        return string(L"/");
    return string::converter::Unicode(normal);
}

void ClearReadOnly(const wchar_t* path)
{
    std::string native = NativePath(path);
    struct stat info {};
    // lstat looks at the link itself, and links are left alone because chmod would change the file
    // they point at.
    if (::lstat(native.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
        return;
    if (info.st_mode & S_IWUSR)
        return;
    // The mask drops the file type and keeps the other mode bits: 0444 becomes 0644.
    if (::chmod(native.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0)
        throw exception("file SetFileAttributes");
}

void RemoveFile(const wchar_t* path)
{
    std::string native = NativePath(path);
    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return;
    // If this throws, the file has not been removed.
    ClearReadOnly(path);
    if (::unlink(native.c_str()) != 0)
        throw exception("file remove");
}

void Copy(const wchar_t* from, const wchar_t* to)
{
    namespace fs = std::filesystem;
    std::string source = NativePath(from);
    std::string target = NativePath(to);

    struct stat info {};
    // stat follows links, so a link to a regular file is copied by content; folders, pipes and
    // devices are refused.
    if (::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw exception("file CopyFile");
    struct stat existing {};
    // lstat does not follow, so a link to a folder passes here and the rename replaces the link
    // itself.
    if (::lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        throw exception("file CopyFile");
    ClearReadOnly(to);

    // A temporary file beside the target, renamed over it once the copy is whole; it stays
    // open (locked) until then, so no other save takes it for a leftover.
    std::string temporary;
    const int fd = OpenSaveTemporary(target, temporary);
    if (fd < 0)
        throw exception("file CopyFile");
    RemoveSaveLeftovers(target);

    std::error_code error;
    // The temporary already exists, so without overwrite_existing the copy would fail.
    bool copied = fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (copied && !error) {
        // The user's copy must stay writable whatever the installed file's mode was.
        struct stat made {};
        if (::stat(temporary.c_str(), &made) == 0 && !(made.st_mode & S_IWUSR))
            ::chmod(temporary.c_str(), (made.st_mode & 07777) | S_IWUSR);
        if (::rename(temporary.c_str(), target.c_str()) == 0) {
            ::close(fd);
            return;
        }
    }
    ::unlink(temporary.c_str());
    ::close(fd);
    // Reached when the copy or the rename failed; the temporary's name has been removed and the
    // target's content not replaced.
    throw exception("file CopyFile");
}

}  // namespace zel::tools::file
