#pragma once

#include "tools/string.h"

namespace zel::tools::file {

// Parts of a path, by text alone (the file system is not asked). Backslashes count as "/".

// The part after the last "/": the file name ("" for a path that ends in "/").
string FileName(const wchar_t* path);
// The text after the last "." of the file name, without the dot; "" when the name has no dot.
string Extension(const wchar_t* path);
// The absolute path (relative to the working folder, "." and ".." folded away) up to, not
// including, its last "/"; the root folder for a file in it.
string Folder(const wchar_t* path);

}  // namespace zel::tools::file
