/*
 * Follows network mounts from a written mount table up to the files shown below a share. MountInfo
 * turns the table into server, share and mount point, NetworkRootInfo groups these by server, and
 * a server node lists its shares as folders at their mount points. The fixture writes table and
 * folders before each test, and tests empty the table later to see who reads it again. The root
 * keeps the servers of its first listing, while a server reads the table for each listing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/info/MountInfo.h"
#include "interface/info/NetworkFolderInfo.h"
#include "interface/info/NetworkRootInfo.h"
#include "interface/info/NetworkShareInfo.h"
#include "tests/interface/info_fixture.h"

namespace {

using zel::IBaseInfo;
using zel::tools::string;
using zel::test::InfoTree;
using zel::test::Names;
using zel::test::Utf8;
using V = std::vector<std::string>;

// A machine with shares of every kind mounted under the test's folder, and a mount table
// that lists them among lines that are no network mounts.
class InfoNetwork : public ::testing::Test {
protected:
    // The folders must exist as well as the table lines, since the gvfs mounts are found by
    // listing their directory and the expand buttons depend on what a folder holds.
    void SetUp() override
    {
        const std::string t = mTree.Root().string();
        mTree.Folder("mnt/photos/2024");
        mTree.File("mnt/photos/a.jpg");
        mTree.File("mnt/photos/notes.txt");
        mTree.Folder("mnt/docs");
        mTree.Folder("mnt/export");
        mTree.Folder("mnt/home");
        mTree.Folder("mnt/with space");
        // The folder name carries server and share, with the space percent-encoded. The share is
        // decoded to "my pics", but the mount point must keep "my%20pics" because that is the name
        // on disk.
        mTree.Folder("gvfs/smb-share:server=winbox,share=my%20pics/inner");
        mTree.Folder("gvfs/sftp:host=Shell.example,user=bob");
        mTree.Folder("gvfs/trash:");
        // The mount point is the fifth field, and the file system type and source follow the lone
        // "-". Optional fields such as shared:5 may be absent, so the type has no fixed position
        // from the left. A space in a mount point is written as \040. The local, proc, malformed
        // and cut-off lines must give no mount.
        mTree.File("mountinfo",
                   "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                   "40 22 0:40 / " + t + "/mnt/photos rw,relatime shared:5 - cifs //NAS/photos rw,vers=3.0\n"
                   "41 22 0:41 / " + t + "/mnt/docs rw - smb3 //nas/docs/sub/ rw\n"
                   "42 22 0:42 / " + t + "/mnt/export rw - nfs4 fileserver:/srv/export rw\n"
                   "43 22 0:43 / " + t + "/mnt/home rw - fuse.sshfs bob@shell.example: rw\n"
                   "44 22 0:44 / " + t + "/mnt/with\\040space rw master:3 - nfs [fd00::1]:/data rw\n"
                   "45 22 0:45 / " + t + "/gvfs rw,nosuid - fuse.gvfsd-fuse gvfsd-fuse rw\n"
                   "46 22 0:46 / /proc rw - proc proc rw\n"
                   "47 22 0:47 / /mnt/odd rw - cifs not-a-unc rw\n"
                   "a line that is no mount\n"
                   "48 22 0:48 / /mnt/short rw -\n");
        // The tests pass this path on, so the machine's own mount table is not read.
        mMountInfo = mTree.Wide(mTree.Root() / "mountinfo");
    }

    std::string At(const std::string& relative) const { return mTree.Root().string() + "/" + relative; }

    InfoTree mTree;
    string mMountInfo;
};

TEST_F(InfoNetwork, TheMountTableGivesEveryNetworkMountWithServerShareAndFolder)
{
    const std::vector<zel::info::NetworkMount> mounts = zel::info::MountInfo::NetworkMounts(mMountInfo);
    std::vector<V> got;
    for (const auto& mount : mounts)
        got.push_back({Utf8(mount.mServer), Utf8(mount.mShare), Utf8(mount.mMountPoint)});
    // The first five entries come from table lines and keep their order, so only the two gvfs
    // entries are sorted. Capital "S" sorts before "w", which puts Shell.example ahead of winbox.
    std::sort(got.begin() + 5, got.end());  // the gvfs folders come in directory order
    const std::vector<V> expected = {
        {"NAS", "photos", At("mnt/photos")},
        {"nas", "docs/sub", At("mnt/docs")},
        {"fileserver", "/srv/export", At("mnt/export")},
        {"shell.example", "home", At("mnt/home")},
        {"fd00::1", "/data", At("mnt/with space")},
        {"Shell.example", "sftp:host=Shell.example,user=bob", At("gvfs/sftp:host=Shell.example,user=bob")},
        {"winbox", "my pics", At("gvfs/smb-share:server=winbox,share=my%20pics")},
    };
    EXPECT_EQ(got, expected);

    // A table that cannot be opened gives an empty list, not an error.
    EXPECT_TRUE(zel::info::MountInfo::NetworkMounts(L"/nonexistent/mountinfo").empty());
}

TEST_F(InfoNetwork, TheRootListsEachServerOnceAndAServerItsShares)
{
    zel::NetworkRootInfo root(mMountInfo);
    EXPECT_EQ(Utf8(root.Name()), "ネットワーク");
    // Before the first listing the root does not know of any server, so the button appears only
    // after Update.
    EXPECT_FALSE(root.HasChildren());
    root.Update();
    EXPECT_TRUE(root.HasChildren());
    V servers = Names(root.Children());
    // Seven mounts give five servers, because NAS and nas are one and shell.example and
    // Shell.example another. The spelling met first is the one shown.
    ASSERT_EQ(servers.size(), 5u);
    std::sort(servers.begin() + 4, servers.end());
    EXPECT_EQ(V(servers.begin(), servers.begin() + 4), (V{"NAS", "fileserver", "shell.example", "fd00::1"}));
    EXPECT_EQ(servers[4], "winbox");

    IBaseInfo* nas = root[0];
    EXPECT_EQ(nas->Type(), IBaseInfo::eNetworkFolder);
    EXPECT_TRUE(nas->HasChildren());
    // A server is no folder in the file system, so its path is empty and only its shares have one.
    EXPECT_EQ(Utf8(nas->Path()), "");
    IBaseInfo::node_set shares;
    nas->ListFolder(shares);
    EXPECT_EQ(Names(shares), (V{"photos", "docs/sub"}));
    IBaseInfo* photos = shares[0];
    EXPECT_EQ(photos->Type(), IBaseInfo::eFile);
    EXPECT_TRUE(photos->IsFolder());
    EXPECT_TRUE(photos->HasChildren());
    // The docs folder was made empty, so its share gets no expand button.
    EXPECT_FALSE(shares[1]->HasChildren());
    EXPECT_TRUE(photos->Date().IsEmpty());
    EXPECT_TRUE(photos->SizeText().IsEmpty());
    EXPECT_EQ(photos->IconIndex(), IBaseInfo::kIconNetwork);
    // The path is where the share is mounted, not its server and share name, so ordinary file
    // access works below it.
    EXPECT_EQ(Utf8(photos->Path()), At("mnt/photos/"));
    EXPECT_TRUE(photos->IsExist());

    // Below a share the nodes are the mount point's folders and images.
    IBaseInfo::node_set files;
    photos->ListAll(files);
    // notes.txt is left out because it is no image.
    EXPECT_EQ(Names(files), (V{"2024", "a.jpg"}));
    EXPECT_EQ(Utf8(files[1]->Path()), At("mnt/photos/a.jpg"));

    // Both shell.example mounts belong to one server, whatever the case of its name.
    root[2]->ListFolder(shares);
    EXPECT_EQ(shares.Size(), 2);
}

TEST_F(InfoNetwork, ASecondListingReadsNothingAndGivesTheSameServers)
{
    zel::NetworkRootInfo root(mMountInfo);
    IBaseInfo::node_set first;
    root.ListFolder(first);
    ASSERT_EQ(first.Size(), 5);
    EXPECT_TRUE(root.Enumerated());
    EXPECT_TRUE(first.Reference());  // the root keeps owning its servers
    mTree.File("mountinfo", "");  // the network changed: a new root is needed to see it

    IBaseInfo::node_set second;
    root.ListFolder(second);
    ASSERT_EQ(second.Size(), 5);
    for (int i = 0; i < 5; ++i) {
        // The same pointers come back, so a node that a caller took from the first listing is
        // still the current one after the second.
        EXPECT_EQ(second[i], first[i]);
        EXPECT_EQ(second[i]->Parent(), &root);
    }
    root.Update();  // the root's own set stays as it is
    ASSERT_EQ(root.Children().Size(), 5);
    EXPECT_EQ(root[0], first[0]);

    root.ListAll(second);  // the file list shows no servers
    EXPECT_EQ(second.Size(), 0);
    EXPECT_EQ(root.Children().Size(), 5);

    // Constructing a root reads nothing, its children appear only with a listing.
    EXPECT_EQ(zel::NetworkRootInfo(mMountInfo).Children().Size(), 0);
    zel::NetworkRootInfo fresh(mMountInfo);
    fresh.Update();
    EXPECT_EQ(fresh.Children().Size(), 0);
    EXPECT_FALSE(fresh.HasChildren());
}

TEST_F(InfoNetwork, AbortStopsTheRootsMadeBeforeItButNotANewRoot)
{
    zel::NetworkRootInfo before(mMountInfo);
    // Abort takes no root and is called before the first listing, so a root has to notice it even
    // when no listing is running.
    IBaseInfo::Abort();
    before.Update();
    EXPECT_EQ(before.Children().Size(), 0);
    EXPECT_FALSE(before.HasChildren());

    zel::NetworkRootInfo after(mMountInfo);
    after.Update();
    EXPECT_EQ(after.Children().Size(), 5);

    // A copy of an aborted root stays aborted.
    zel::NetworkRootInfo copy(before);
    // The copy is constructed after the abort, as the working root above was. It still lists
    // nothing, so the aborted state comes from its source and is not taken afresh.
    copy.Update();
    EXPECT_EQ(copy.Children().Size(), 0);
}

TEST_F(InfoNetwork, AServerListsAnewEachTime)
{
    zel::NetworkRootInfo root(mMountInfo);
    root.Update();
    // The root lists servers in table order, so index 1 is the server of the nfs4 line.
    IBaseInfo* fileserver = root[1];
    IBaseInfo::node_set shares;
    fileserver->ListFolder(shares);
    EXPECT_EQ(Names(shares), (V{"/srv/export"}));
    EXPECT_EQ(Utf8(shares[0]->Path()), At("mnt/export/"));

    mTree.File("mountinfo", "");  // unmounted meanwhile
    // The root is not listed again in between, so its server node remains and finds its share gone
    // by itself.
    fileserver->ListFolder(shares);
    EXPECT_EQ(shares.Size(), 0);
    EXPECT_FALSE(fileserver->HasChildren());
}

}  // namespace
