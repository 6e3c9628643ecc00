/*
 * Splits paths by text once the separators are unified; an extension is looked for in the file
 * name alone, so the dot in "a.b/c" counts for nothing.
 */
#include "tools/file/path.h"

#include "tools/file/fileops.h"

namespace zel::tools::file {

namespace {

string Slashed(const wchar_t* path)
{
    string s(path);
    s.Replace(L'\\', L'/');
    return s;
}

}  // namespace

string FileName(const wchar_t* path)
{
    const string s = Slashed(path);
    const int slash = s.FindReverse(L'/');
    return slash < 0 ? s : s.Mid(slash + 1);
}

string Extension(const wchar_t* path)
{
    const string name = FileName(path);
    const int dot = name.FindReverse(L'.');
    return dot < 0 ? string() : name.Mid(dot + 1);
}

string Folder(const wchar_t* path)
{
    const string full = FullPath(path);
    const int slash = full.FindReverse(L'/');
    // Index 0 is the root's own slash, and Left(0) would drop it.
    if (slash <= 0)
        return string(L"/");
    return full.Left(slash);
}

}  // namespace zel::tools::file
