/*
 * Runs the local browsing nodes against real folders and compares what they list, name and report
 * with what was put on disk. Most tests build an InfoTree, point a node at it and read the filled
 * node set. TestRoot swaps the computer's volumes for test folders and FolderAt roots a listing in
 * the tree, so neither depends on the machine's own drives. One test does list the real computer
 * and therefore checks only properties that hold for its root volume and path form.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interface/IEnvironment.h"
#include "interface/info/IFileInfo.h"
#include "interface/info/LocalDriveInfo.h"
#include "interface/info/LocalRootInfo.h"
#include "tests/fakes/FakeFactory.h"
#include "tests/interface/info_fixture.h"

namespace {

using zel::IBaseInfo;
using zel::tools::string;
using zel::test::InfoTree;
using zel::test::Names;
using zel::test::Utf8;
using V = std::vector<std::string>;

// A computer whose volumes are the test's folders.
class TestRoot : public zel::LocalRootInfo {
public:
    // _Volumes returns a copy of this array when it is called, so a test fills it after
    // constructing the root but before Update.
    zel::tools::container::array<string> mVolumes;

protected:
    zel::tools::container::array<string> _Volumes() const override { return mVolumes; }
};

// A file node standing for a folder of the tree, so that its path is that folder.
class FolderAt : public zel::IFileInfo {
public:
    // Sets the folder flag directly, without going through Set, so the node has no name or date of
    // its own.
    explicit FolderAt(const string& path) : mAt(path) { mFolder = true; }

protected:
    // The part is the whole path with its closing slash. With no parent above it, a child such as
    // Alpha gets the tree's path followed by "/Alpha/".
    string _PathPart() const override { return mAt + L"/"; }
    string mAt;
};

TEST(InfoLocal, ListAllGivesSortedVisibleFoldersThenSortedImages)
{
    InfoTree tree;
    tree.File("B.JPG", "0123456789");
    tree.File("a.png");
    tree.File("c.txt");
    tree.File("d.TIFF");
    tree.File(".hidden.jpg");
    tree.Folder("zeta");
    tree.Folder("Alpha/inner");
    tree.Folder(".git");

    FolderAt folder(tree.Wide(tree.Root()));
    IBaseInfo::node_set nodes;
    folder.ListAll(nodes);
    // The order ignores case: by character code "B.JPG" would come before "a.png". The extension
    // check ignores case too, as d.TIFF is listed, while c.txt and both dot names drop out.
    EXPECT_EQ(Names(nodes), (V{"Alpha", "zeta", "a.png", "B.JPG", "d.TIFF"}));
    for (int i = 0; i < nodes.Size(); ++i)
        EXPECT_EQ(nodes[i]->Parent(), &folder);

    // Folders only for ListFolder; a file's fields come from the file system.
    folder.ListFolder(nodes);
    // The set still held five nodes from ListAll, so the two names also show that a listing
    // replaces the earlier content.
    EXPECT_EQ(Names(nodes), (V{"Alpha", "zeta"}));
    EXPECT_TRUE(nodes[0]->HasChildren());
    EXPECT_FALSE(nodes[1]->HasChildren());
    EXPECT_EQ(Utf8(nodes[0]->Path()), tree.Root().string() + "/Alpha/");
    EXPECT_EQ(Utf8(nodes[0]->TypeString()), "フォルダ");

    folder.ListAll(nodes);
    // Index 3 is B.JPG, after two folders and a.png. The pointer is taken after the last listing
    // because each listing refills the set.
    const IBaseInfo* b = nodes[3];
    EXPECT_EQ(b->Size(), 10);
    // The ten bytes are less than one KB and the text rounds down.
    EXPECT_EQ(Utf8(b->SizeText()), "0 KB");
    EXPECT_EQ(Utf8(b->TypeString()), "JPGファイル");
    EXPECT_EQ(Utf8(b->Path()), tree.Root().string() + "/B.JPG");
    EXPECT_TRUE(b->IsExist());
    const string date = b->Date();
    // The form is ten characters of date, a space and five of time, which makes 16. The first
    // slash is then at index 4 and the colon at index 13.
    EXPECT_EQ(date.Length(), 16) << Utf8(date);
    EXPECT_EQ(date.GetAt(4), L'/');
    EXPECT_EQ(date.GetAt(13), L':');
}

TEST(InfoLocal, AFolderWhoseOnlySubFolderIsHiddenHasNoExpandButton)
{
    InfoTree tree;
    tree.Folder("only-hidden/.cache");
    tree.Folder("visible/sub");

    zel::IFileInfo onlyHidden;
    ASSERT_TRUE(onlyHidden.Set(tree.Wide(tree.Root() / "only-hidden")));
    EXPECT_TRUE(onlyHidden.IsFolder());
    EXPECT_FALSE(onlyHidden.HasChildren());
    zel::IFileInfo visible;
    // The path ends in a slash here, and the name must still be the last folder and not an empty
    // string.
    ASSERT_TRUE(visible.Set(tree.Wide(tree.Root() / "visible/")));
    EXPECT_EQ(Utf8(visible.Name()), "visible");
    EXPECT_TRUE(visible.HasChildren());

    zel::IFileInfo missing;
    // A name is set first so that a failed Set can be seen to leave it alone.
    missing.Name(string(L"kept"));
    EXPECT_FALSE(missing.Set(tree.Wide(tree.Root() / "gone")));
    EXPECT_EQ(Utf8(missing.Name()), "kept");
}

TEST(InfoLocal, TheComputerListsItsVolumesAsDrivesThatListOnlyFolders)
{
    InfoTree tree;
    tree.Folder("one/photos");
    // This image lies directly in the volume and must not show up when the drive lists all its
    // content.
    tree.File("one/top.jpg");
    tree.Folder("two/.hidden");

    TestRoot root;
    EXPECT_TRUE(root.HasChildren());
    root.mVolumes.Add(tree.Wide(tree.Root() / "one"));
    root.mVolumes.Add(tree.Wide(tree.Root() / "two"));
    root.Update();
    ASSERT_EQ(root.Children().Size(), 2);
    IBaseInfo* one = root[0];
    IBaseInfo* two = root[1];
    EXPECT_EQ(one->Type(), IBaseInfo::eLocalDrive);
    EXPECT_TRUE(one->IsFolder());
    EXPECT_TRUE(one->HasChildren());
    EXPECT_FALSE(two->HasChildren());  // only a hidden folder
    EXPECT_EQ(Utf8(one->TypeString()), "ドライブ");
    EXPECT_EQ(Utf8(one->Path()), tree.Root().string() + "/one/");

    IBaseInfo::node_set nodes;
    one->ListAll(nodes);  // a drive lists folders only
    EXPECT_EQ(Names(nodes), (V{"photos"}));
    EXPECT_EQ(Utf8(nodes[0]->Path()), tree.Root().string() + "/one/photos/");
    EXPECT_EQ(one->IconIndex(), IBaseInfo::kIconDrive);
    // The set still holds "photos" from the first drive, so a size of 0 means that it was emptied
    // for a volume with nothing visible.
    two->ListFolder(nodes);
    EXPECT_EQ(nodes.Size(), 0);
    EXPECT_FALSE(two->HasChildren());
}

TEST(InfoLocal, TheRealComputerShowsTheRootVolumeFirstWithoutADoubleSlash)
{
    zel::LocalRootInfo root;
    if (!zel::IEnvironment::Instance()) {
        EXPECT_EQ(Utf8(root.Name()), "コンピューター");  // no message table: the key itself
    }
    root.Update();
    ASSERT_GT(root.Children().Size(), 0);
    EXPECT_EQ(Utf8(root[0]->Name()), "/");
    EXPECT_EQ(Utf8(root[0]->Path()), "/");
    for (int i = 0; i < root.Children().Size(); ++i) {
        const std::string path = Utf8(root[i]->Path());
        EXPECT_EQ(path.find("//"), std::string::npos) << path;
        EXPECT_EQ(path.back(), '/');
    }
    IBaseInfo::node_set nodes;
    root[0]->ListFolder(nodes);
    // Searching backwards from position 0 tests only the start of the path. A folder below the
    // volume "/" must begin with one slash, although the volume's own path already ends in one.
    for (int i = 0; i < nodes.Size(); ++i)
        EXPECT_EQ(Utf8(nodes[i]->Path()).rfind("//", 0), std::string::npos);
}

TEST(InfoLocal, NetworkFileSystemsAreNoDrives)
{
    for (const char* type : {"cifs", "smb3", "nfs", "nfs4", "fuse.sshfs", "fuse.gvfsd-fuse"})
        EXPECT_TRUE(zel::LocalRootInfo::IsNetworkFileSystem(type)) << type;
    // The bare type "fuse" does not count as a network file system, only the named fuse types
    // above do.
    for (const char* type : {"ext4", "vfat", "btrfs", "fuse", ""})
        EXPECT_FALSE(zel::LocalRootInfo::IsNetworkFileSystem(type));
    EXPECT_FALSE(zel::LocalRootInfo::IsNetworkFileSystem(nullptr));
}

}  // namespace

namespace {

TEST(InfoLocal, DrivesComeFromTheFactoryWhenItMakesThem)
{
    zel::test::InfoTree tree;
    tree.Folder("a");
    tree.Folder("b");
    zel::fakes::FakeFactory factory;
    auto* made = new zel::LocalDriveInfo();
    factory.mBaseInfo = made;

    TestRoot root;
    root.mVolumes.Add(tree.Wide(tree.Root() / "a"));
    root.mVolumes.Add(tree.Wide(tree.Root() / "b"));
    root.Update();
    ASSERT_EQ(root.Children().Size(), 2);
    // Comparing pointers proves that the root used the factory's node itself and not another drive
    // of the same type.
    EXPECT_EQ(root[0], made);
    EXPECT_EQ(factory.Count("CreateLocalDriveInfo"), 2);  // the second one made here
    EXPECT_EQ(root[1]->Type(), zel::IBaseInfo::eLocalDrive);
}

}  // namespace
