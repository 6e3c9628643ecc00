#pragma once

// IBaseInfo: a node of the browsing tree that the folder tree and the file list show: the
// local computer with its drives, folders and image files, the network with its servers and
// mounted shares, and the connected microscope with its folders and files.
//
// A node holds what the views show of an entry (name, type text, date text, size, icon),
// knows its parent (not owned) and owns its children (the tree's set): deleting a node
// deletes its subtree. ListFolder and ListAll first empty the set they are given (deleting
// what that set owns) and then fill it with new nodes that the set owns; Update() does this
// with the node's own children.
//
// The type text and the fixed names are the message keys of the program ("フォルダ",
// "ドライブ", "JPGファイル"); the views translate them with IEnvironment::Lookup.
//
// The listing record is the microscope's form of a node: four fields joined by the link's
// separator ("," or a tab) and closed by "|":
//     folder flag ("0" a file, anything else a folder; written as 0/1) | name | date text |
//     for a folder 1 when it has sub-folders, else 0; for a file its size in bytes (64 bits)
//
// Threads: a node is not guarded. A listing may block (the file system, the microscope's
// answer for up to its time-out), so the views list a node's ListingCopy on a worker, into a
// set of their own, and hand the filled set to the GUI thread: the worker touches nothing the
// GUI thread holds. Abort() may be called from any thread.

#include <atomic>
#include <cstdint>
#include <memory>

#include "interface/container/set.h"
#include "interface/container/tree.h"
#include "tools/string.h"

namespace zel {

class IBaseInfo : public tools::container::tree<IBaseInfo, IBaseInfo> {
public:
    using string = tools::string;
    using node_set = tools::container::set<IBaseInfo>;

    // The node kind. Stored by the views for their icons and sorting: do not renumber.
    enum eType : int32_t {
        eLocalRoot = 0,      // the local computer (LocalRootInfo)
        eNetworkRoot = 1,    // the network (NetworkRootInfo)
        e5169Root = 2,       // the connected microscope (I5169RootInfo)
        eNetworkFolder = 3,  // a network server (NetworkFolderInfo)
        eLocalDrive = 4,     // a mounted volume (LocalDriveInfo)
        eFile = 5,           // a local or network-share file or folder (IFileInfo)
        e5169File = 6,       // a file or folder on the microscope (I5169FileInfo)
    };

    // Icon indices: the values of QFileIconProvider::IconType, from which the views take the
    // picture.
    static constexpr int kIconComputer = 0;
    static constexpr int kIconNetwork = 3;
    static constexpr int kIconDrive = 4;
    static constexpr int kIconFolder = 5;
    static constexpr int kIconFile = 6;

    // The shell folders whose icons the nodes take (Icon(int)).
    static constexpr int kCsidlDrives = 17;
    static constexpr int kCsidlNetwork = 18;
    static constexpr int kCsidlMyPictures = 39;
    static constexpr int kCsidlConnections = 49;

    // The icon of a folder, which every file node starts with.
    static int mFolderIcon;

    // Empty texts, folder and has-children false, size 0, icon 0, no parent, no children.
    explicit IBaseInfo(eType type);
    // A copy has every field and shares the children set with the source.
    IBaseInfo(const IBaseInfo&) = default;
    IBaseInfo& operator=(const IBaseInfo&) = default;
    ~IBaseInfo() override = default;

    // Refills the node's own children: ListFolder(Children()).
    virtual void Update();
    // Empties `nodes` and fills it with the node's folders, each with this node as parent.
    virtual void ListFolder(node_set& nodes) = 0;
    // The folders and then the files; by default the same as ListFolder.
    virtual void ListAll(node_set& nodes);
    virtual bool IsExist() const;
    // A node that lists what this one lists and stands alone (no parent, its path fixed now),
    // for a listing on a worker while this node stays with the GUI thread; null for a node
    // that lists at once (the local file system). Made on the thread that owns this node.
    // The copy's listing gives nodes whose parent is the copy: the caller hands them to this
    // node, with the copy's has-children flag.
    virtual std::unique_ptr<IBaseInfo> ListingCopy() const;

    eType Type() const noexcept { return mType; }
    const wchar_t* TypeString() const noexcept { return mTypeString.Safe(); }
    const string& Name() const noexcept { return mName; }
    const string& Date() const noexcept { return mDate; }
    bool IsFolder() const noexcept { return mFolder; }
    // The size in bytes (0 for a folder); the number of children is Children().Size().
    int64_t Size() const noexcept { return mSize; }
    const string& SizeText() const noexcept { return mSizeText; }
    bool HasChildren() const noexcept { return mHasChildren; }
    int IconIndex() const noexcept { return mIconIndex; }

    // Set by the node that lists this one.
    void Name(const string& name) { mName = name; }
    void Folder(bool folder) noexcept { mFolder = folder; }
    void HasChildren(bool hasChildren) noexcept { mHasChildren = hasChildren; }
    void IconIndex(int icon) noexcept { mIconIndex = icon; }

    // The type text of a node in the chosen language: the text of "フォルダ" for a folder,
    // else the upper-case extension of its name followed by the text of "ファイル" ("JPGファイル",
    // "JPG file"); a name without extension gives the text of "BROWSER_ファイル".
    static void TypeString(IBaseInfo* node);
    // The icon of a shell folder (kCsidl...); unchanged for one this system does not know.
    void Icon(int csidl);

    // The parent's path followed by this node's part: nothing for the computer, the network,
    // a server and the microscope root; the mount point for a network share and a drive
    // ("/" for the root volume, never "//"); otherwise the name, followed by "/" for a
    // folder. So a local folder reads /home/data/, a microscope file Public/sub/image.jpg.
    string Path() const;

    // Reads one listing record (without its "|"), split at any of the characters of `sep`.
    // False, and the node unchanged, when the record lacks one of its four fields or its name
    // is not a plain file name (IsPlainName): such a node has no name and is dropped by
    // whoever asked for the listing.
    bool Tokenize(const string& text, const wchar_t* sep);
    // The listing record of this node, the separator being the first character of `sep`,
    // closed by "|".
    string Text(const wchar_t* sep) const;

    // A name that may become one part of a path or of a command: not empty, not ".", no "/",
    // "\", "|", no ".." anywhere and no control character.
    static bool IsPlainName(const wchar_t* name);

    // Stops every network enumeration running now and that of every network root made so
    // far; a network root made afterwards enumerates again.
    static void Abort() noexcept;

    // Comparators for qsort over an array of node pointers: each argument points at an
    // element, that is at an IBaseInfo*. Folders come before files, then the key ascending;
    // the R forms are the exact reverse (files first, then the key descending).
    static int CompareName(const void* a, const void* b);
    static int CompareDate(const void* a, const void* b);
    static int CompareType(const void* a, const void* b);
    static int CompareSize(const void* a, const void* b);
    static int CompareNameR(const void* a, const void* b);
    static int CompareDateR(const void* a, const void* b);
    static int CompareTypeR(const void* a, const void* b);
    static int CompareSizeR(const void* a, const void* b);

protected:
    // This node's part of Path(); see there.
    virtual string _PathPart() const;
    // The size text: the size in kilobytes with digit groups, followed by " KB".
    static string _ThousandsSeparator(int64_t bytes);
    // The text of a message key in the chosen language; the key itself without an environment.
    // The table is only read, so listings on worker threads may ask.
    static const wchar_t* _Lookup(const wchar_t* key);

    // How often Abort() was called; a network root remembers the count it was made with.
    static std::atomic<unsigned> mAbort;

    eType mType;
    string mTypeString;
    bool mFolder;
    string mName;
    string mDate;
    int64_t mSize;
    string mSizeText;
    bool mHasChildren;
    int mIconIndex;
};

}  // namespace zel
