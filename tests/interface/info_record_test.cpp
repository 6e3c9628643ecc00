/*
 * Checks the parts of browsing nodes that need neither disk nor microscope: reading and writing
 * text records, refusing names, joining paths and comparing nodes. Tokenize fills a node from one
 * record and Text writes it back, so the round trip tests both against each other. The comparator
 * test builds its nodes through Tokenize as well and sorts plain pointers to them with qsort.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "interface/info/I5169FileInfo.h"
#include "interface/info/IFileInfo.h"
#include "interface/info/LocalDriveInfo.h"
#include "tests/interface/info_fixture.h"

namespace info_record_test {

namespace {

using zel::IBaseInfo;
using zel::tools::string;
using zel::test::Utf8;

// A microscope node with nothing behind it: enough to read and write records.
zel::I5169FileInfo Record()
{
    // The empty weak pointer can never be locked, so such a node has no telegram to ask.
    return zel::I5169FileInfo(std::weak_ptr<zel::ITelegram>());
}

// One record with the values expected from it. The fourth field has two meanings: for a file it is
// the size, for a folder it tells whether there are children, and the size stays 0.
struct RoundTrip {
    const wchar_t* record;  // without "|"
    const wchar_t* sep;
    bool folder;
    const char* name;
    int64_t size;
    bool hasChildren;
    const char* sizeText;
    const char* typeText;
    const wchar_t* written;  // what Text gives back
};

TEST(InfoRecord, TokenizeReadsTheFourFieldsAndTextWritesThemBack)
{
    // 4294967297 is one more than 32 bits can hold in steps of 4294967296, so a narrowed size
    // would come out as 1. Divided by 1024 and rounded down it gives 4,194,304 KB. README shows
    // that a file without an extension gets the bare type text.
    const RoundTrip cases[] = {
        {L"0,big.jpg,2024/05/01 10:20,4294967297", L",", false, "big.jpg", 4294967297LL, false,
         "4,194,304 KB", "JPGファイル", L"0,big.jpg,2024/05/01 10:20,4294967297|"},
        {L"0\tbig.tif\t2024/05/01 10:20\t5368709120", L"\t", false, "big.tif", 5368709120LL, false,
         "5,242,880 KB", "TIFファイル", L"0\tbig.tif\t2024/05/01 10:20\t5368709120|"},
        {L"1,sub,2023/01/02 03:04,1", L",", true, "sub", 0, true, "", "フォルダ",
         L"1,sub,2023/01/02 03:04,1|"},
        {L"1\tleaf\td\t0", L"\t", true, "leaf", 0, false, "", "フォルダ", L"1\tleaf\td\t0|"},
        // Any folder flag but "0" is a folder, written back as 1.
        {L"2,odd,d,0", L",", true, "odd", 0, false, "", "フォルダ", L"1,odd,d,0|"},
        {L"0,README,d,0", L",", false, "README", 0, false, "0 KB", "ファイル", L"0,README,d,0|"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(Utf8(c.record));
        zel::I5169FileInfo node = Record();
        ASSERT_TRUE(node.Tokenize(c.record, c.sep));
        EXPECT_EQ(node.IsFolder(), c.folder);
        EXPECT_EQ(Utf8(node.Name()), c.name);
        EXPECT_EQ(node.Size(), c.size);
        EXPECT_EQ(node.HasChildren(), c.hasChildren);
        EXPECT_EQ(Utf8(node.SizeText()), c.sizeText);
        EXPECT_EQ(Utf8(node.TypeString()), c.typeText);
        EXPECT_EQ(Utf8(node.Text(c.sep)), Utf8(c.written));

        // What Text writes reads back to the same node.
        zel::I5169FileInfo again = Record();
        string written = node.Text(c.sep);
        // Text ends a record with "|", while Tokenize takes it without, so the last character is
        // cut off first.
        ASSERT_TRUE(again.Tokenize(written.Left(written.Length() - 1), c.sep));
        EXPECT_EQ(Utf8(again.Text(c.sep)), Utf8(written));
    }
}

TEST(InfoRecord, ARecordWithoutItsFourFieldsLeavesTheNodeUnchanged)
{
    // The first four records have too few fields. The last one has four, but they are separated by
    // tabs, so reading it with a comma finds a single field.
    for (const wchar_t* record : {L"", L"0", L"0,name", L"0,name,2024/01/01 00:00", L"0\tname\td\t1"}) {
        SCOPED_TRACE(Utf8(record));
        zel::I5169FileInfo node = Record();
        // A name set beforehand makes it visible if a failed Tokenize overwrites fields before it
        // has checked the record.
        node.Name(string(L"before"));
        EXPECT_FALSE(node.Tokenize(record, L","));
        EXPECT_EQ(Utf8(node.Name()), "before");
        EXPECT_EQ(node.Size(), 0);
        EXPECT_FALSE(node.IsFolder());
    }
}

TEST(InfoRecord, ANameThatIsNoPlainFileNameIsRefused)
{
    // Two dots are refused anywhere in a name, so "a..b" fails although it would not leave its
    // folder. Control characters are refused in the low range, at 7f and in the range that 85
    // belongs to.
    const wchar_t* names[] = {L"", L".", L"..", L"../etc", L"a/b", L"a\\b", L"x|y", L"a..b",
                              L"bell\x07", L"del\x7f", L"c1\x85", L"line\nbreak"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(Utf8(name));
        EXPECT_FALSE(IBaseInfo::IsPlainName(name));
        zel::I5169FileInfo node = Record();
        // The rest of the record is well formed, so only the name can be the reason for the
        // refusal.
        EXPECT_FALSE(node.Tokenize(string(L"0,") + name + L",d,1", L","));
        EXPECT_TRUE(node.Name().IsEmpty());
    }
    // A leading dot, spaces, commas and characters beyond ASCII are allowed. These names go only
    // to the name check and not through a comma-separated record.
    for (const wchar_t* name : {L"a.jpg", L".hidden", L"日本語.png", L"a b,c"})
        EXPECT_TRUE(IBaseInfo::IsPlainName(name)) << Utf8(name);
}

TEST(InfoRecord, PathJoinsTheChainWithOneSlashPerFolder)
{
    // One drive name already ends in a slash and the other does not, and both must give exactly
    // one slash before the next part.
    zel::LocalDriveInfo root;
    root.Name(string(L"/"));
    zel::LocalDriveInfo media;
    media.Name(string(L"/media/usb"));
    zel::IFileInfo photos;
    photos.Name(string(L"photos"));
    photos.Folder(true);
    zel::IFileInfo image;
    image.Name(string(L"a.jpg"));

    photos.Parent(&root);
    image.Parent(&photos);
    EXPECT_EQ(Utf8(root.Path()), "/");
    EXPECT_EQ(Utf8(photos.Path()), "/photos/");
    EXPECT_EQ(Utf8(image.Path()), "/photos/a.jpg");

    // Only the folder gets a new parent, yet the image's path changes too, so a path is built from
    // the chain of parents when it is asked for.
    photos.Parent(&media);
    EXPECT_EQ(Utf8(image.Path()), "/media/usb/photos/a.jpg");
}

// Builds a node from a comma-separated record, so the name and date must not contain a comma. For
// a folder the size argument lands in the children field and does not become a size.
zel::IFileInfo* Node(const wchar_t* name, bool folder, int64_t size, const wchar_t* date)
{
    zel::IFileInfo* node = new zel::IFileInfo();
    node->Tokenize(string(folder ? L"1," : L"0,") + name + L"," + date + L"," +
                       string::converter::Text(size),
                   L",");
    return node;
}

// Takes the vector by value, so the caller's order stays as it was. qsort hands the comparator the
// addresses of elements, which makes each argument a pointer to a node pointer.
std::vector<std::string> Sorted(std::vector<IBaseInfo*> nodes, int (*compare)(const void*, const void*))
{
    std::qsort(nodes.data(), nodes.size(), sizeof(IBaseInfo*), compare);
    std::vector<std::string> names;
    for (IBaseInfo* node : nodes)
        names.push_back(Utf8(node->Name()));
    return names;
}

TEST(InfoRecord, ComparatorsPutFoldersFirstAndTheirReversesFilesFirst)
{
    // The set holds the nodes for the length of the test, while the vector of plain pointers is
    // what gets sorted.
    zel::IBaseInfo::node_set owner;
    std::vector<IBaseInfo*> nodes = {
        Node(L"b.jpg", false, 300, L"2024/01/03"), Node(L"Zeta", true, 0, L"2024/01/01"),
        Node(L"A.png", false, 5000000000LL, L"2024/01/01"), Node(L"alpha", true, 0, L"2024/01/02"),
        Node(L"c.bmp", false, 10, L"2024/01/02"),
    };
    for (IBaseInfo* node : nodes)
        owner.Add(node);
    // This node is of another type than the local files, which gives the type comparison something
    // to tell apart.
    zel::I5169FileInfo* remote = new zel::I5169FileInfo(std::weak_ptr<zel::ITelegram>());
    remote->Tokenize(L"0,remote.jpg,2024/01/04,1", L",");
    owner.Add(remote);
    nodes.push_back(remote);

    using V = std::vector<std::string>;
    EXPECT_EQ(Sorted(nodes, IBaseInfo::CompareName), (V{"alpha", "Zeta", "A.png", "b.jpg", "c.bmp", "remote.jpg"}));
    EXPECT_EQ(Sorted(nodes, IBaseInfo::CompareNameR), (V{"remote.jpg", "c.bmp", "b.jpg", "A.png", "Zeta", "alpha"}));
    // The two folders take indexes 0 and 1, and the smallest file, of size 1, follows them. Both
    // folders have size 0, so their order is not checked.
    EXPECT_EQ(Sorted(nodes, IBaseInfo::CompareSize)[2], "remote.jpg");
    EXPECT_EQ(Sorted(nodes, IBaseInfo::CompareSize).back(), "A.png");
    EXPECT_EQ(Sorted(nodes, IBaseInfo::CompareSizeR).front(), "A.png");
    // The dates are compared within each group: A.png of 01/01 comes after the folder alpha of
    // 01/02.
    EXPECT_EQ(Sorted(nodes, IBaseInfo::CompareDate), (V{"Zeta", "alpha", "A.png", "c.bmp", "b.jpg", "remote.jpg"}));
    // Files first, the larger node type (the microscope's 6) before the local files (5).
    EXPECT_EQ(Sorted(nodes, IBaseInfo::CompareTypeR).front(), "remote.jpg");
    const V typeR = Sorted(nodes, IBaseInfo::CompareTypeR);
    // Four files come first, so index 4 is the first folder. Both folders have the same type, and
    // either may stand there.
    EXPECT_TRUE(typeR[4] == "Zeta" || typeR[4] == "alpha");

    // Each reverse is the exact negation, pair by pair.
    int (*pairs[][2])(const void*, const void*) = {
        {IBaseInfo::CompareName, IBaseInfo::CompareNameR},
        {IBaseInfo::CompareDate, IBaseInfo::CompareDateR},
        {IBaseInfo::CompareType, IBaseInfo::CompareTypeR},
        {IBaseInfo::CompareSize, IBaseInfo::CompareSizeR},
    };
    // The loops also compare each node with itself, where a result equal to its own negation can
    // only be 0. They pass addresses of vector elements, the same form that qsort uses.
    for (auto& pair : pairs)
        for (IBaseInfo*& a : nodes)
            for (IBaseInfo*& b : nodes)
                EXPECT_EQ(pair[0](&a, &b), -pair[1](&a, &b));
}

}  // namespace

}  // namespace info_record_test
