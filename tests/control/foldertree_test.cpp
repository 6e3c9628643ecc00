// The folder tree: the merge of a fresh listing, a vanished folder, the microscope root's
// log-in and log-out, the paths of items and the selection notification.

#include <fstream>
#include <atomic>
#include <memory>
#include <thread>

#include <QThread>

#include "control/custom/FileList.h"
#include "control/custom/FolderTree.h"
#include "control/custom/QtText.h"
#include "tests/control/control_fixture.h"
#include "tests/fakes/FakeFactory.h"
#include "tests/fakes/FakeNodes.h"
#include "tests/fakes/FakeTelegram.h"

namespace zel::test {
namespace {

using control::custom::FileList;
using control::custom::FolderTree;
using control::ToQString;

// The tree with a local folder put at its top, as the network walk puts its root.
class TestTree : public FolderTree {
public:
    // A null parent makes the item a top-level one. The call is exposed here so that tests can add
    // a root without a network walk.
    QTreeWidgetItem* AddRoot(IBaseInfo* node) { return _InsertItem(nullptr, node); }
};

// Covers direct children alone, in display order, so comparisons check the sorting too.
QStringList Texts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// Compares the exact text, including case, and returns nullptr when no direct child matches.
QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text)
            return item->child(i);
    return nullptr;
}

class GuiFolderTree : public SettingsWorld {
protected:
    void SetUp() override
    {
        SettingsWorld::SetUp();
        mFolder = mRoot / "disk";
        // Created out of order, so the sorted result cannot come from the order of creation.
        for (const char* name : {"b", "c", "A"})
            fs::create_directories(mFolder / name);
        fs::create_directories(mFolder / "b" / "inner");
        mTree = std::make_unique<TestTree>();
        mTree->resize(300, 400);
        mTree->show();
        // The bool tells whether the microscope root was selected. The notifications are kept in
        // order of arrival.
        QObject::connect(mTree.get(), &FolderTree::FolderSelected, [this](bool root) { mNotified.push_back(root); });
    }
    void TearDown() override
    {
        mTree.reset();
        SettingsWorld::TearDown();
    }
    // Adds the disk root at the first call and returns the same item afterwards, so a test that
    // does not call it has a tree without local folders. The node is handed to the tree and not
    // deleted here.
    QTreeWidgetItem* Disk()
    {
        if (!mDisk)
            mDisk = mTree->AddRoot(new fakes::DiskNode(mFolder, true));
        return mDisk;
    }

    fs::path mFolder;
    std::unique_ptr<TestTree> mTree;
    // Belongs to the tree and is valid for as long as mTree lives.
    QTreeWidgetItem* mDisk = nullptr;
    std::vector<bool> mNotified;
};

TEST_F(GuiFolderTree, ExpandMergesRemovedNewAndKeptFolders)
{
    // Expanding an item is what lists its folder; the children are there on return because a local
    // folder is listed directly.
    Disk()->setExpanded(true);
    ASSERT_EQ((QStringList{"A", "b", "c"}), Texts(Disk()));
    QTreeWidgetItem* b = Child(Disk(), "b");
    b->setExpanded(true);
    ASSERT_EQ((QStringList{"inner"}), Texts(b));

    // One folder disappears, two are new, and A and b stay, so a single listing exercises all
    // three sides of the merge.
    fs::remove(mFolder / "c");
    fs::create_directories(mFolder / "aa");
    fs::create_directories(mFolder / "d");
    // Expanding an item that is already open does nothing, so it is closed first to cause a fresh
    // listing.
    Disk()->setExpanded(false);
    Disk()->setExpanded(true);

    EXPECT_EQ((QStringList{"A", "aa", "b", "d"}), Texts(Disk()));
    // The pointers are compared: an item rebuilt under the same name would lose its expansion and
    // its children.
    EXPECT_EQ(b, Child(Disk(), "b")) << "an unchanged folder keeps its item";
    EXPECT_TRUE(b->isExpanded());
    EXPECT_EQ((QStringList{"inner"}), Texts(b));
    // The nodes follow the items.
    IBaseInfo* disk = FolderTree::NodeOf(Disk());
    // Removed folders must leave the node's children as well, and new nodes must name the disk
    // node as parent, or paths built from the nodes would be wrong.
    EXPECT_EQ(4, disk->Children().Size());
    for (int i = 0; i < Disk()->childCount(); ++i)
        EXPECT_EQ(disk, FolderTree::NodeOf(Disk()->child(i))->Parent());
}

TEST_F(GuiFolderTree, EmptiedFolderLosesAllItems)
{
    Disk()->setExpanded(true);
    // remove_all is needed because b still contains inner.
    for (const char* name : {"b", "c", "A"})
        fs::remove_all(mFolder / name);
    Disk()->setExpanded(false);
    Disk()->setExpanded(true);
    // An empty fresh listing must remove the old items and their nodes, and not be taken for
    // nothing to merge.
    EXPECT_EQ(0, Disk()->childCount());
    EXPECT_EQ(0, FolderTree::NodeOf(Disk())->Children().Size());
}

TEST_F(GuiFolderTree, VanishedFolderSelectsItsNearestParent)
{
    Disk()->setExpanded(true);
    QTreeWidgetItem* b = Child(Disk(), "b");
    b->setExpanded(true);
    QTreeWidgetItem* inner = Child(b, "inner");
    // Removes two levels at once, while the tree still shows items for both.
    fs::remove_all(mFolder / "b");
    // Selecting the item brings out that its folder is gone. Its parent b is gone as well, so the
    // search goes on up to the disk root. The items b and inner must not be used afterwards.
    mTree->setCurrentItem(inner);
    EXPECT_EQ(Disk(), mTree->currentItem());
    // The surviving parent is listed again, so the item of b disappears with its folder.
    EXPECT_EQ((QStringList{"A", "c"}), Texts(Disk()));
}

TEST_F(GuiFolderTree, SelectionShowsTheFolderInTheListAndNotifiesLater)
{
    FileList list;
    mTree->List(&list);
    std::ofstream(mFolder / "A" / "x.jpg") << "x";
    Disk()->setExpanded(true);
    mTree->setCurrentItem(Child(Disk(), "A"));
    // A local folder is listed within the selection, so its one file is there without running the
    // event loop.
    EXPECT_EQ(1, list.Count());
    EXPECT_TRUE(mNotified.empty()) << "the notification is posted, not sent";
    Pump(30);
    // False because the selected folder is not the microscope root.
    EXPECT_EQ(std::vector<bool>{false}, mNotified);
    // The list is a local object and the tree lives until TearDown, so the tree has to let go of
    // it first.
    mTree->List(nullptr);
}

TEST_F(GuiFolderTree, ListingFailureOnSelectionIsLogged)
{
    Disk()->setExpanded(true);
    QTreeWidgetItem* c = Child(Disk(), "c");
    // Set after the parent was expanded, so the failure comes from selecting this folder and not
    // from listing the disk.
    static_cast<fakes::DiskNode*>(FolderTree::NodeOf(c))->mThrow = true;
    EXPECT_NO_THROW(mTree->setCurrentItem(c));
    std::ifstream in(fs::path(Env().DocumentFolder().Safe()) / "application.log");
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(std::string::npos, log.find("FolderTree select: disk listing"));
}

// A folder the program selects (a double click in the list, a vanished folder's parent) is
// scrolled into view once it is listed, also when the tree is shown only afterwards.
TEST_F(GuiFolderTree, AFolderSelectedByTheProgramIsScrolledIntoView)
{
    // Eighty rows named m100 to m179 sort before zz and push it far below the 150 pixels of the
    // tree.
    for (int i = 0; i < 80; ++i)
        fs::create_directories(mFolder / ("m" + std::to_string(100 + i)));
    fs::create_directories(mFolder / "zz" / "deep");
    fs::create_directories(mFolder / "zz" / "gone");
    mTree->resize(300, 150);
    // Events are pumped first because the scrolling may come later than the selection. An item
    // that is not laid out gives an empty rectangle, and one that is partly visible does not
    // count.
    const auto inView = [this] {
        Pump(50);
        const QRect shown = mTree->visualItemRect(mTree->currentItem());
        return !shown.isEmpty() && mTree->viewport()->rect().contains(shown);
    };
    mTree->setCurrentItem(Disk());
    mTree->MoveChild(tools::string(L"zz"));
    // The path starts below the top item and ends with a slash, so the disk root adds nothing to
    // it.
    ASSERT_EQ(L"zz/", mTree->CurrentFolder());
    EXPECT_TRUE(inView()) << "a child entered from the list";
    mTree->MoveChild(tools::string(L"gone"));
    EXPECT_TRUE(inView()) << "its child, below an item not expanded before";
    // The folder disappears while its item stays in the tree, still selected.
    fs::remove_all(mFolder / "zz" / "gone");
    mTree->scrollToTop();
    // Moves the selection away first, since selecting the current item again would change nothing.
    // Together with the scroll to the top this puts zz out of view once more.
    mTree->setCurrentItem(Disk()->child(0));
    mTree->setCurrentItem(Child(Child(Disk(), "zz"), "gone"));
    EXPECT_EQ(L"zz/", mTree->CurrentFolder());
    EXPECT_TRUE(inView()) << "the parent of a vanished folder";
    mTree->hide();
    mTree->setCurrentItem(Child(Child(Disk(), "zz"), "deep"));
    // Undoes any scrolling done while hidden, so the check passes only if the item is brought into
    // view when the tree is shown.
    mTree->scrollToTop();
    mTree->show();
    EXPECT_TRUE(inView()) << "selected while hidden";
}

// Adds scripted telegram answers to the tree fixture: DIRFOLDER supplies the subfolders for the
// tree and DIR the content for the file list.
class GuiFolderTreeMicroscopeThreads : public GuiFolderTree {
protected:
    void SetUp() override
    {
        GuiFolderTree::SetUp();
        mTelegram = std::make_shared<fakes::FakeTelegram>();
        // A leading 1 marks a folder. sub comes before alpha here, while the tree is expected to
        // sort them.
        mTelegram->mAnswers[L"DIRFOLDER,Public/"] = L"1,sub,2026/01/01 10:00,0|1,alpha,2026/01/01 10:00,0|";
        mTelegram->mAnswers[L"DIRFOLDER,Public/sub/"] = L"";
        mTelegram->mAnswers[L"DIR,Public/"] = L"";
        mTelegram->mAnswers[L"DIR,Public/sub/"] = L"";
    }
    // Microscope folders are listed on a worker: waits for what is pending.
    void Listed() { ASSERT_TRUE(SpinUntil([&] { return !mTree->IsLoading(); }, 5000)); }

    std::shared_ptr<fakes::FakeTelegram> mTelegram;
};

TEST_F(GuiFolderTreeMicroscopeThreads, LoginAddsTheRootWithItsAreas)
{
    mTree->Login(false, mTelegram);
    QTreeWidgetItem* root = mTree->MicroscopeRoot();
    ASSERT_NE(nullptr, root);
    // The log-in itself expands the root; the test does not.
    EXPECT_TRUE(root->isExpanded());
    // The flag passed to Login decides about the Private area: with false there is Public alone,
    // with true Private comes before it.
    EXPECT_EQ((QStringList{"Public"}), Texts(root));
    mTree->Logout();
    mTree->Login(true, mTelegram);
    EXPECT_EQ((QStringList{"Private", "Public"}), Texts(mTree->MicroscopeRoot()));
}

TEST_F(GuiFolderTreeMicroscopeThreads, SecondLoginReplacesTheRoot)
{
    // A local root at index 0 shows that replacing the microscope root leaves other top-level
    // items in place.
    Disk();
    mTree->Login(false, mTelegram);
    mTree->Login(true, mTelegram);
    // The disk and one microscope root: a second log-in without a log-out must not leave the old
    // root behind.
    EXPECT_EQ(2, mTree->topLevelItemCount());
    EXPECT_EQ(mTree->topLevelItem(1), mTree->MicroscopeRoot());
    mTree->Logout();
    EXPECT_EQ(1, mTree->topLevelItemCount());
    EXPECT_EQ(nullptr, mTree->MicroscopeRoot());
}

TEST_F(GuiFolderTreeMicroscopeThreads, CurrentFolderOfRootAndSubFolder)
{
    mTree->Login(false, mTelegram);
    QTreeWidgetItem* root = mTree->MicroscopeRoot();
    mTree->Select5169Root();
    EXPECT_EQ(L"", std::wstring(mTree->CurrentFolder().Safe()));
    QTreeWidgetItem* pub = Child(root, "Public");
    pub->setExpanded(true);
    // Without this wait the children would be compared before the worker has delivered them.
    Listed();
    ASSERT_EQ((QStringList{"alpha", "sub"}), Texts(pub));
    mTree->setCurrentItem(pub);
    mTree->MoveChild(tools::string(L"sub"));
    EXPECT_EQ(L"Public/sub/", std::wstring(mTree->CurrentFolder().Safe()));
    // An unknown name leaves the selection where it was.
    mTree->MoveChild(tools::string(L"nothing"));
    EXPECT_EQ(L"Public/sub/", std::wstring(mTree->CurrentFolder().Safe()));
    Pump(30);
    // Three selections, three notifications: the root, Public and sub. The move to an unknown name
    // adds none.
    EXPECT_EQ((std::vector<bool>{true, false, false}), mNotified);
}

TEST_F(GuiFolderTreeMicroscopeThreads, LogoutWhileAFolderIsSelectedRemovesEverything)
{
    FileList list;
    mTree->List(&list);
    mTree->Login(false, mTelegram);
    QTreeWidgetItem* pub = Child(mTree->MicroscopeRoot(), "Public");
    pub->setExpanded(true);
    Listed();
    // A null item would clear the selection below, and the test would no longer log out from a
    // selected folder.
    ASSERT_NE(nullptr, Child(pub, "sub"));
    mTree->setCurrentItem(Child(pub, "sub"));
    // Logs out without waiting, so the listing of the selected folder may still be under way on
    // the worker.
    mTree->Logout();
    EXPECT_EQ(0, mTree->topLevelItemCount());
    EXPECT_EQ(L"", std::wstring(mTree->CurrentFolder().Safe()));
    mTree->List(nullptr);
}

TEST_F(GuiFolderTreeMicroscopeThreads, SelectLocaRootClearsTheSelection)
{
    // The microscope root is the only top-level item here, so no local folder can take over the
    // selection.
    mTree->Login(false, mTelegram);
    mTree->Select5169Root();
    mTree->SelectLocaRoot();
    EXPECT_EQ(nullptr, mTree->currentItem());
}

// A network whose walk takes a while and names two servers; it notes the thread it walked on.
class SlowNetwork : public IBaseInfo {
public:
    // The reference points to the fixture's member, so the fixture has to outlive the walk.
    explicit SlowNetwork(std::atomic<QThread*>& walker) : IBaseInfo(eNetworkRoot), mWalker(walker)
    {
        Name(tools::string(L"network"));
        Folder(true);
    }
    void ListFolder(node_set& nodes) override
    {
        // Stored before the sleep, so a test that sees it set knows the walk has begun and has the
        // rest of the 100 ms to act.
        mWalker = QThread::currentThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The set is emptied first, so a repeated walk does not add to the old servers.
        fakes::Empty(nodes);
        for (const wchar_t* name : {L"server1", L"server2"}) {
            // These paths need not exist: the test reads the server names and does not list the
            // folders.
            auto* node = new fakes::DiskNode(fs::path("/nonexistent") / fs::path(name));
            node->Parent(this);
            nodes.Add(node);
        }
    }
    // Atomic because the worker writes it while the test polls it on its own thread.
    std::atomic<QThread*>& mWalker;
};

class GuiFolderTreeNetwork : public GuiFolderTree {
protected:
    void SetUp() override
    {
        GuiFolderTree::SetUp();
        mFactory = new fakes::FakeFactory;
        mFactory->mBaseInfo = new SlowNetwork(mWalker);
    }
    void TearDown() override
    {
        // The tree goes first, because it may still refer to the network node. The node is deleted
        // here, and the factory is ended last, after its member has been read.
        GuiFolderTree::TearDown();
        delete mFactory->mBaseInfo;
        IFactory::Instance()->Terminate();
    }
    fakes::FakeFactory* mFactory = nullptr;
    std::atomic<QThread*> mWalker{nullptr};
};

TEST_F(GuiFolderTreeNetwork, WalkRunsOnTheWorkerAndItemsComeOnTheGuiThread)
{
    mTree->AddNetwork();
    // The walk has not produced items when the call returns; they need the event loop.
    EXPECT_EQ(0, mTree->topLevelItemCount());
    ASSERT_TRUE(SpinUntil([&] { return mTree->topLevelItemCount() == 1; }, 5000));
    EXPECT_NE(nullptr, mWalker.load());
    EXPECT_NE(QThread::currentThread(), mWalker.load());
    EXPECT_EQ((QStringList{"server1", "server2"}), Texts(mTree->topLevelItem(0)));
}

TEST_F(GuiFolderTreeNetwork, TreeGoneDuringTheWalkLeavesNothingBehind)
{
    mTree->AddNetwork();
    ASSERT_TRUE(SpinUntil([&] { return mWalker.load() != nullptr; }, 5000));
    // Destroys the tree while the walk is asleep, before it has any result to deliver.
    mTree.reset();
    Pump(200);  // the walk's result arrives for a tree that is gone
}

}  // namespace
}  // namespace zel::test
