/*
 * Holds what tree nodes of different kinds share: building a path, reading and writing the listing
 * record, and sorting. Path() climbs the parent chain and each level adds its own _PathPart(), so
 * parent and name must be set before a path is used. Tokenize() fills the fields from a record and
 * derives the type and size texts from them. The comparators settle folder against file first and
 * look at their key after that.
 */
#include "interface/info/IBaseInfo.h"

#include <cwchar>

#include "interface/IEnvironment.h"
#include "tools/converter.h"
#include "tools/file/path.h"

namespace zel {

using tools::string;

// Shared by the whole program and copied into a file node when it is constructed, so a change
// reaches nodes made afterwards but not existing ones.
int IBaseInfo::mFolderIcon = IBaseInfo::kIconFolder;
std::atomic<unsigned> IBaseInfo::mAbort{0};

IBaseInfo::IBaseInfo(eType type)
    : mType(type), mFolder(false), mSize(0), mHasChildren(false), mIconIndex(0)
{
}

void IBaseInfo::Update()
{
    ListFolder(Children());
}

void IBaseInfo::ListAll(node_set& nodes)
{
    ListFolder(nodes);
}

bool IBaseInfo::IsExist() const
{
    return true;
}

std::unique_ptr<IBaseInfo> IBaseInfo::ListingCopy() const
{
    return nullptr;
}

void IBaseInfo::TypeString(IBaseInfo* node)
{
    if (!node)
        return;
    if (node->mFolder) {
        node->mTypeString = _Lookup(L"フォルダ");
        return;
    }
    string extension = tools::file::Extension(node->mName);
    if (extension.IsEmpty()) {
        // Without a message table the key itself would show; the Japanese text stands in.
        const wchar_t* plain = _Lookup(L"BROWSER_ファイル");
        node->mTypeString = std::wcscmp(plain, L"BROWSER_ファイル") == 0 ? L"ファイル" : plain;
        return;
    }
    extension.Upper();
    node->mTypeString = extension + _Lookup(L"ファイル");
}

const wchar_t* IBaseInfo::_Lookup(const wchar_t* key)
{
    return zel::Lookup(key);
}

void IBaseInfo::Icon(int csidl)
{
    switch (csidl) {
    case kCsidlDrives:
        mIconIndex = kIconComputer;
        break;
    case kCsidlNetwork:
    case kCsidlConnections:
        mIconIndex = kIconNetwork;
        break;
    case kCsidlMyPictures:
        mIconIndex = kIconFolder;
        break;
    default:
        break;
    }
}

// Recursion ends at the node without a parent. A folder "sub" under the drive "/media/usb" gives
// "" + "/media/usb/" + "sub/", so each folder part brings the slash that the next part relies on.
string IBaseInfo::Path() const
{
    const IBaseInfo* parent = Parent();
    string path = parent ? parent->Path() : string();
    path += _PathPart();
    return path;
}

string IBaseInfo::_PathPart() const
{
    switch (mType) {
    case eLocalRoot:
    case eNetworkRoot:
    case e5169Root:
    case eNetworkFolder:
        return string();
    default:
        break;
    }
    string part = mName;
    if (mFolder)
        part += L'/';
    return part;
}

bool IBaseInfo::IsPlainName(const wchar_t* name)
{
    if (!name || !*name || (name[0] == L'.' && name[1] == 0))
        return false;
    for (const wchar_t* c = name; *c; ++c) {
        const wchar_t ch = *c;
        if (ch == L'/' || ch == L'\\' || ch == L'|')
            return false;
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F))
            return false;
        // Refuses two dots in a row wherever they stand, so "a..b" fails as well as "..", while
        // "a.b" passes.
        if (ch == L'.' && c[1] == L'.')
            return false;
    }
    return true;
}

bool IBaseInfo::Tokenize(const string& text, const wchar_t* sep)
{
    const tools::container::array<string> parts = text.Tokenize(sep);
    if (parts.Size() < 4)
        return false;
    // Both checks come before the first assignment, which is what keeps a refused node unchanged.
    // Fields after the fourth are ignored.
    if (!IsPlainName(parts[1]))
        return false;

    mFolder = parts[0] != string(L"0");
    mName = parts[1];
    mDate = parts[2];
    if (mFolder) {
        mHasChildren = string::converter::Int64(parts[3]) != 0;
        mSize = 0;
        mSizeText.Empty();
    } else {
        mHasChildren = false;
        mSize = string::converter::Int64(parts[3]);
        mSizeText = _ThousandsSeparator(mSize);
    }
    TypeString(this);
    return true;
}

string IBaseInfo::Text(const wchar_t* sep) const
{
    // A null or empty separator falls back to the comma; of a longer one just the first character
    // is written.
    const wchar_t separator = (sep && *sep) ? *sep : L',';
    string record = mFolder ? string(L"1") : string(L"0");
    record += separator;
    record += mName;
    record += separator;
    record += mDate;
    record += separator;
    if (mFolder)
        record += mHasChildren ? L"1" : L"0";
    else
        record += string::converter::Text(mSize);
    record += L'|';
    return record;
}

string IBaseInfo::_ThousandsSeparator(int64_t bytes)
{
    // The factor is 1/1024, so 1,048,576 bytes reach the formatter as 1024.
    return string::FormatD(static_cast<double>(bytes) * 0.0009765625, L"---,---,---", true, false) +
           L" KB";
}

void IBaseInfo::Abort() noexcept
{
    // A growing count needs no reset: whoever remembers an older value sees that it differs.
    mAbort.fetch_add(1, std::memory_order_release);
}

namespace {

// qsort passes the address of an array element, and the element is itself a pointer, hence the
// double dereference.
const IBaseInfo& Node(const void* element)
{
    return **static_cast<IBaseInfo* const*>(element);
}

// Reduces a 64-bit difference to -1, 0 or 1. A plain cast to int could lose the upper half:
// 4294967296 would become 0 and read as equal.
int Sign(int64_t value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Folders before files; 0 when both are of one kind.
int FoldersFirst(const IBaseInfo& a, const IBaseInfo& b)
{
    if (a.IsFolder() == b.IsFolder())
        return 0;
    return a.IsFolder() ? -1 : 1;
}

template <class Key>
int Compare(const void* a, const void* b, Key key)
{
    const IBaseInfo& x = Node(a);
    const IBaseInfo& y = Node(b);
    const int kind = FoldersFirst(x, y);
    return kind != 0 ? kind : key(x, y);
}

int ByName(const IBaseInfo& x, const IBaseInfo& y)
{
    return Sign(string::CompareNoCase(x.Name(), y.Name()));
}

int ByDate(const IBaseInfo& x, const IBaseInfo& y)
{
    // Compares the date as text, which is chronological as long as the year comes first and the
    // fields have fixed width, as in "2024/01/31 09:05".
    return Sign(string::CompareNoCase(x.Date(), y.Date()));
}

int ByType(const IBaseInfo& x, const IBaseInfo& y)
{
    return Sign(static_cast<int64_t>(x.Type()) - static_cast<int64_t>(y.Type()));
}

int BySize(const IBaseInfo& x, const IBaseInfo& y)
{
    // Compares instead of subtracting, because the difference of two 64-bit sizes need not fit the
    // int result.
    return x.Size() < y.Size() ? -1 : (x.Size() > y.Size() ? 1 : 0);
}

}  // namespace

int IBaseInfo::CompareName(const void* a, const void* b) { return Compare(a, b, ByName); }
int IBaseInfo::CompareDate(const void* a, const void* b) { return Compare(a, b, ByDate); }
int IBaseInfo::CompareType(const void* a, const void* b) { return Compare(a, b, ByType); }
int IBaseInfo::CompareSize(const void* a, const void* b) { return Compare(a, b, BySize); }
// Negation is exact because the forward results stay within -1 to 1. It also turns the folder rule
// round.
int IBaseInfo::CompareNameR(const void* a, const void* b) { return -CompareName(a, b); }
int IBaseInfo::CompareDateR(const void* a, const void* b) { return -CompareDate(a, b); }
int IBaseInfo::CompareTypeR(const void* a, const void* b) { return -CompareType(a, b); }
int IBaseInfo::CompareSizeR(const void* a, const void* b) { return -CompareSize(a, b); }

}  // namespace zel
