/*
 * Turns paths of the local file system into nodes. A listing asks for the paths below Path(),
 * Set() reads the facts of each into a fresh node, and _Append() links the node to this one and
 * hands it to the set. A node keeps just the last part of its path as its name, so Path() is right
 * only once the parent is linked.
 */
#include "interface/info/IFileInfo.h"

#include "interface/IFactory.h"
#include "interface/IImageFile.h"
#include "interface/info/FileSystem.h"
#include "tools/file/fileops.h"
#include "tools/file/path.h"

namespace zel {

using tools::string;

IFileInfo::IFileInfo() : IBaseInfo(eFile)
{
    mIconIndex = mFolderIcon;
}

IFileInfo* IFileInfo::Make()
{
    if (IFactory* factory = IFactory::Instance())
        if (IFileInfo* node = factory->CreateFileInfo())
            return node;
    return new IFileInfo();
}

bool IFileInfo::Set(const wchar_t* path)
{
    string p = tools::file::SlashPath(path);
    // "/home/data/" becomes "/home/data", so that the last part is "data" and not empty. The
    // length test keeps the root "/" whole.
    while (p.Length() > 1 && p.GetAt(p.Length() - 1) == L'/')
        p = p.Left(p.Length() - 1);
    const bool folder = info::IsFolder(p);
    if (!folder && !info::IsFile(p))
        return false;

    mFolder = folder;
    mName = tools::file::FileName(p);
    const info::LocalTime time = info::FileTime(p);
    mDate = string::Formatter(L"%04d/%02d/%02d %02d:%02d", time.mYear, time.mMonth, time.mDay,
                              time.mHour, time.mMinute);
    if (folder) {
        mHasChildren = info::HasSubFolder(p);
        mSize = 0;
        mSizeText.Empty();
    } else {
        mHasChildren = false;
        mSize = info::FileSize(p);
        mSizeText = _ThousandsSeparator(mSize);
    }
    TypeString(this);
    return true;
}

void IFileInfo::_Append(node_set& nodes, const tools::container::array<string>& paths)
{
    for (int i = 0; i < paths.Size(); ++i) {
        IFileInfo* node = Make();
        if (!node->Set(paths[i])) {
            // The node is not in the set yet, so nobody else would delete it.
            delete node;
            continue;
        }
        node->Parent(this);
        nodes.Add(node);
    }
}

void IFileInfo::ListFolder(node_set& nodes)
{
    nodes.Release();
    _Append(nodes, info::ListSubFolders(Path()));
}

void IFileInfo::ListAll(node_set& nodes)
{
    // Must run first: it empties the set, and would delete image nodes added before it.
    ListFolder(nodes);
    tools::container::array<string> files = info::ListFiles(Path());
    tools::container::array<string> images;
    for (int i = 0; i < files.Size(); ++i)
        if (_Filter(files[i]))
            images.Add(files[i]);
    _Append(nodes, images);
}

bool IFileInfo::IsExist() const
{
    const string path = Path();
    return mFolder ? info::IsFolder(path) : info::IsFile(path);
}

bool IFileInfo::_Filter(const wchar_t* path)
{
    return IImageFile::HasImageExtension(path);
}

}  // namespace zel
