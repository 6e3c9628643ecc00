#pragma once

// Small file functions used while provisioning the document folder and by any library that
// needs them. Paths are wide text; they reach the file system as UTF-8, the system's code
// page. Failures throw tools::exception with a short text; a missing path is no failure
// where the function says so.
//
// Symbolic links are never followed by RemoveFile and ClearReadOnly: they act on the link,
// so a link planted in a folder the program empties cannot make it touch files elsewhere.
//
// Threads: every function may be called on any thread; none keeps state.

#include <string>

#include "tools/string.h"

namespace zel::tools::file {

// `path` with every backslash replaced by "/".
string SlashPath(const wchar_t* path);
// The path with forward slashes, in the file system's encoding (UTF-8).
std::string NativePath(const wchar_t* path);

// The absolute form of `path` (relative to the working folder), with "." and ".." folded away
// by text alone (the file system is not asked, links are not resolved) and "/" as separator.
// A trailing separator is kept. An empty path gives the working folder.
string FullPath(const wchar_t* path);

// Gives the owner write permission back when a file lacks it (the read-only attribute of
// other systems). Nothing for a missing path or a link. Throws "file SetFileAttributes" when
// the permission cannot be changed.
void ClearReadOnly(const wchar_t* path);

// Removes a file or a link (never what a link points at). Nothing when `path` is missing or a
// folder. Throws "file remove" when removing fails.
void RemoveFile(const wchar_t* path);

// Copies the file `from` onto `to`, replacing a file there. The copy is written beside the
// target under a temporary name and renamed over it, so `to` is either the old file or the
// whole copy; temporary files a killed save of `to` left are removed (see SaveWhole). Throws
// "file CopyFile" when `from` is missing or a folder, when `to` is a folder, or when the copy
// fails.
void Copy(const wchar_t* from, const wchar_t* to);

}  // namespace zel::tools::file
