// Folder listings of the microscope, on the real device link to the scripted microscope: the
// file list and the folder tree list on workers, so the window goes on with its events while
// the device takes its time; a listing left behind (another folder, the folder gone, the
// device logged out, the window closed) never shows anywhere.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTimer>
#include <QTreeWidgetItem>

#include "control/custom/FileList.h"
#include "control/custom/FolderTree.h"
#include "control/custom/Listing.h"
#include "device/transceiver/tcpip/Client.h"
#include "device/transceiver/tcpip/Telegram.h"
#include "tests/control/control_fixture.h"
#include "tests/fakes/ScriptedMicroscope.h"

namespace zel::test {
namespace {

using control::custom::FileList;
using control::custom::FolderTree;
using control::custom::Listing;

QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text)
            return item->child(i);
    return nullptr;
}

QStringList Texts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

class GuiMicroscopeListingThreads : public SettingsWorld {
protected:
    void SetUp() override
    {
        SettingsWorld::SetUp();
        mMicroscope.AddFile(L"Public/a.jpg", "a");
        mMicroscope.AddFile(L"Public/sub/c.jpg", "c");
        mMicroscope.AddFolder(L"Public/other/");
        ASSERT_TRUE(mMicroscope.Start());
        mTelegram = std::make_shared<device::transceiver::tcpip::Telegram>();
        mClient = std::make_unique<device::transceiver::tcpip::Client>();
        // Short, so that a listing on the GUI thread would show here as a stall, not a hang.
        mClient->TimeOut(2000);
        mTelegram->Socket(mClient.get());
        ASSERT_TRUE(mClient->Open(L"127.0.0.1", mMicroscope.Port()));
        mList = std::make_unique<FileList>();
        mList->SetTelegram(mTelegram.get());
        mList->resize(400, 300);
        mList->show();
        mTree = std::make_unique<FolderTree>();
        mTree->resize(200, 300);
        mTree->show();
        mTree->Login(false, mTelegram);
    }

    void TearDown() override
    {
        // The list first: its rows point at the tree's nodes.
        mList.reset();
        mTree.reset();
        // As the server connector lets the link go.
        if (mClient)
            mClient->Close();
        if (mTelegram)
            mTelegram->Socket(nullptr);
        mClient.reset();
        mTelegram.reset();
        Drain();
        SettingsWorld::TearDown();
    }

    // Until every listing worker is through and what it handed over has been delivered.
    void Drain()
    {
        EXPECT_TRUE(SpinUntil([] { return Listing::Running() == 0; }, 5000));
        Pump(20);
    }

    QTreeWidgetItem* PublicItem() { return Child(mTree->MicroscopeRoot(), "Public"); }
    IBaseInfo* PublicNode() { return FolderTree::NodeOf(PublicItem()); }
    // Public's folders in the tree, listed and merged.
    void ExpandPublic()
    {
        PublicItem()->setExpanded(true);
        ASSERT_TRUE(SpinUntil([&] { return PublicItem()->childCount() == 2; }, 5000));
    }

    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (int row = 0; row < mList->Count(); ++row)
            names.push_back(mList->Text(row, 0).toStdWString());
        return names;
    }

    fakes::ScriptedMicroscope mMicroscope;
    std::shared_ptr<device::transceiver::tcpip::Telegram> mTelegram;
    std::unique_ptr<device::transceiver::tcpip::Client> mClient;
    std::unique_ptr<FileList> mList;
    std::unique_ptr<FolderTree> mTree;
};

// While the device holds its answers, the GUI thread runs its timers, and the views show the
// busy cursor; the answers, once given, fill the list and the tree.
TEST_F(GuiMicroscopeListingThreads, TheWindowGoesOnWhileTheMicroscopeTakesItsTime)
{
    mMicroscope.Hold(L"DIR,Public/");
    mMicroscope.Hold(L"DIRFOLDER,Public/");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);

    mList->Current(PublicNode());
    PublicItem()->setExpanded(true);
    const int ticksAtOnce = ticks;
    ASSERT_TRUE(SpinUntil([&] { return mMicroscope.Kept() == 2 && ticks >= ticksAtOnce + 3; }, 5000))
        << "the timer stood still while the device was asked";
    EXPECT_EQ(0, mList->Count());
    EXPECT_EQ(0, PublicItem()->childCount());
    EXPECT_EQ(Qt::BusyCursor, mList->cursor().shape());
    EXPECT_EQ(Qt::BusyCursor, mTree->cursor().shape());

    mMicroscope.Release(L"DIR,Public/");
    mMicroscope.Release(L"DIRFOLDER,Public/");
    ASSERT_TRUE(SpinUntil([&] { return mList->Count() == 3 && PublicItem()->childCount() == 2; }, 5000));
    EXPECT_EQ((std::vector<std::wstring>{L"other", L"sub", L"a.jpg"}), Names());
    EXPECT_EQ((QStringList{"other", "sub"}), Texts(PublicItem()));
    EXPECT_FALSE(mList->IsLoading());
    EXPECT_FALSE(mTree->IsLoading());
    EXPECT_EQ(Qt::ArrowCursor, mList->cursor().shape());
    EXPECT_EQ(Qt::ArrowCursor, mTree->cursor().shape());
    // The rows are the folder's own: their paths run through it.
    int bytes = 0;
    mList->SelectRow(2);
    const auto paths = mList->SelectItemsInfo(bytes);
    ASSERT_EQ(1, paths.Size());
    EXPECT_EQ(L"Public/a.jpg", std::wstring(paths[0].Safe()));
}

// The list's listing of Public/ is held; the list moves on; then the device answers. The late
// answer is dropped, whichever way the list left Public/.
TEST_F(GuiMicroscopeListingThreads, ALateListingNeverShowsInTheWrongFolder)
{
    ExpandPublic();
    struct Case {
        const char* how;
        std::function<void()> leave;
        std::vector<std::wstring> shown;
    };
    const Case cases[] = {
        // Answered after Public/, in order, as a device answers.
        {"another folder", [&] { mList->Current(FolderTree::NodeOf(Child(PublicItem(), "sub"))); }, {L"c.jpg"}},
        {"cleared", [&] { mList->Clear(); }, {}},
        {"the folder released", [&] { mList->Release(PublicNode()); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        mMicroscope.Hold(L"DIR,Public/");
        mList->Current(PublicNode());
        ASSERT_TRUE(mList->IsLoading());
        ASSERT_TRUE(SpinUntil([&] { return mMicroscope.Kept() == 1; }, 5000));
        c.leave();
        mMicroscope.Release(L"DIR,Public/");
        ASSERT_TRUE(SpinUntil([&] { return !mList->IsLoading(); }, 5000));
        Drain();
        EXPECT_EQ(c.shown, Names());
        EXPECT_FALSE(mList->IsLoading());
    }
}

// Logging out drops the tree's listings of the folders that go with the device; the link
// keeps its order, so the next log-in lists as before.
TEST_F(GuiMicroscopeListingThreads, LogoutDropsTheListingsOfItsFolders)
{
    ExpandPublic();
    mMicroscope.Hold(L"DIRFOLDER,Public/sub/");
    Child(PublicItem(), "sub")->setExpanded(true);
    // Each listing has a worker of its own: the second is asked for once the first is held,
    // so that it waits behind it.
    ASSERT_TRUE(SpinUntil([&] { return mMicroscope.Kept() == 1; }, 5000));
    Child(PublicItem(), "other")->setExpanded(true);
    ASSERT_TRUE(mTree->IsLoading());
    ASSERT_TRUE(SpinUntil([&] { return mMicroscope.Kept() == 2; }, 5000));
    mTree->Logout();
    EXPECT_FALSE(mTree->IsLoading());
    EXPECT_EQ(Qt::ArrowCursor, mTree->cursor().shape());
    mMicroscope.Release(L"DIRFOLDER,Public/sub/");
    Drain();
    EXPECT_EQ(0, mTree->topLevelItemCount());

    mTree->Login(false, mTelegram);
    ExpandPublic();
    EXPECT_EQ((QStringList{"other", "sub"}), Texts(PublicItem()));
}

// The window closes while both views wait for the device; the answers come to views that are
// gone. Nothing is delivered to them (AddressSanitizer and ThreadSanitizer stay quiet), and the
// workers run out by themselves.
TEST_F(GuiMicroscopeListingThreads, ClosingWithListingsInFlightIsClean)
{
    mTree->List(mList.get());
    mMicroscope.Hold(L"DIR,Public/");
    mMicroscope.Hold(L"DIRFOLDER,Public/");
    mTree->setCurrentItem(PublicItem());
    ASSERT_TRUE(mList->IsLoading());
    ASSERT_TRUE(mTree->IsLoading());
    ASSERT_TRUE(SpinUntil([&] { return mMicroscope.Kept() == 2; }, 5000));
    EXPECT_EQ(2u, Listing::Running());
    mList.reset();
    mTree.reset();
    mMicroscope.Release(L"DIR,Public/");
    mMicroscope.Release(L"DIRFOLDER,Public/");
    Drain();
    EXPECT_EQ(0u, Listing::Running());
}

}  // namespace
}  // namespace zel::test
