#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "interface/info/I5169FileInfo.h"
#include "interface/info/I5169RootInfo.h"
#include "tests/fakes/FakeFactory.h"
#include "tests/fakes/FakeTelegram.h"
#include "tests/interface/info_fixture.h"

namespace {

using zel::I5169FileInfo;
using zel::I5169RootInfo;
using zel::IBaseInfo;
using zel::fakes::FakeTelegram;
using zel::tools::string;
using zel::test::Names;
using zel::test::Utf8;
using V = std::vector<std::string>;
using W = std::vector<std::wstring>;

class Info5169 : public ::testing::Test {
protected:
    // The root's "Public" area, listed from the root.
    I5169FileInfo* Public()
    {
        mRoot.Update();
        return static_cast<I5169FileInfo*>(mRoot[0]);
    }

    // Makes the node a folder of the name below the parent, as a listing would.
    static void MakeFolder(IBaseInfo& node, const wchar_t* name, IBaseInfo* parent)
    {
        node.Name(string(name));
        node.Folder(true);
        node.Parent(parent);
    }

    std::shared_ptr<FakeTelegram> mTelegram = std::make_shared<FakeTelegram>();
    I5169RootInfo mRoot{mTelegram, false};
};

TEST_F(Info5169, PrivateIsListedOnlyWhenTheRootMayShowIt)
{
    EXPECT_EQ(Utf8(mRoot.Name()), "5169");
    EXPECT_TRUE(mRoot.IsFolder());
    EXPECT_TRUE(mRoot.HasChildren());
    mRoot.Update();
    EXPECT_EQ(Names(mRoot.Children()), (V{"Public"}));

    I5169RootInfo withPrivate(mTelegram, true);
    IBaseInfo::node_set nodes;
    withPrivate.ListAll(nodes);
    EXPECT_EQ(Names(nodes), (V{"Public", "Private"}));
    for (int i = 0; i < nodes.Size(); ++i) {
        EXPECT_EQ(nodes[i]->Type(), IBaseInfo::e5169File);
        EXPECT_TRUE(nodes[i]->IsFolder());
        EXPECT_TRUE(nodes[i]->HasChildren());
        EXPECT_EQ(nodes[i]->Parent(), &withPrivate);
    }
    EXPECT_EQ(Utf8(nodes[1]->Path()), "Private/");
    EXPECT_TRUE(mTelegram->Sent().empty());  // the areas are not asked for
}

TEST_F(Info5169, AListingSendsTheNodesPathAndMakesNodesOfTheRecords)
{
    mTelegram->mAnswers[L"DIRFOLDER,Public/"] = L"1,sub,2024/01/01 10:00,1|1,empty,2024/01/02 11:00,0|";
    mTelegram->mAnswers[L"DIR,Public/sub/"] = L"1,deeper,d,0|0,img.jpg,2024/03/04 05:06,4294967297|trailing";
    I5169FileInfo* area = Public();
    area->Update();
    EXPECT_EQ(Names(area->Children()), (V{"sub", "empty"}));
    EXPECT_TRUE(area->HasChildren());

    auto* sub = static_cast<I5169FileInfo*>(area->Children(0));
    EXPECT_EQ(Utf8(sub->Path()), "Public/sub/");
    EXPECT_TRUE(sub->HasChildren());
    EXPECT_FALSE(area->Children(1)->HasChildren());
    EXPECT_EQ(sub->Telegram().lock(), mTelegram);  // bound to the lister's handle

    IBaseInfo::node_set nodes;
    sub->ListAll(nodes);
    EXPECT_EQ(Names(nodes), (V{"deeper", "img.jpg"}));  // text after the last "|" is no record
    EXPECT_EQ(Utf8(nodes[1]->Path()), "Public/sub/img.jpg");
    EXPECT_EQ(nodes[1]->Size(), 4294967297LL);
    EXPECT_EQ(nodes[1]->Parent(), sub);
    EXPECT_EQ(mTelegram->Sent(), (W{L"DIRFOLDER,Public/", L"DIR,Public/sub/"}));
}

TEST_F(Info5169, TheAnswerDecidesTheExpandButton)
{
    I5169FileInfo* area = Public();
    IBaseInfo::node_set nodes;

    // No answer: nothing listed, the button as it was.
    area->HasChildren(true);
    area->ListFolder(nodes);
    EXPECT_EQ(nodes.Size(), 0);
    EXPECT_TRUE(area->HasChildren());
    area->HasChildren(false);
    area->ListFolder(nodes);
    EXPECT_FALSE(area->HasChildren());

    // An answer without records: an empty folder, still with its button.
    mTelegram->mAnswers[L"DIRFOLDER,Public/"] = L"";
    area->ListFolder(nodes);
    EXPECT_EQ(nodes.Size(), 0);
    EXPECT_TRUE(area->HasChildren());

    // "FALSE": nothing there, no button.
    mTelegram->mAnswers[L"DIRFOLDER,Public/"] = L"FALSE";
    area->ListFolder(nodes);
    EXPECT_EQ(nodes.Size(), 0);
    EXPECT_FALSE(area->HasChildren());

    // Any other answer, INVALID among them, is read as a listing.
    mTelegram->mAnswers[L"DIRFOLDER,Public/"] = L"INVALID";
    area->ListFolder(nodes);
    EXPECT_EQ(nodes.Size(), 0);
    EXPECT_TRUE(area->HasChildren());
}

TEST_F(Info5169, TheLinksTabSeparatorWorksTheSame)
{
    mTelegram->mSeparator = L'\t';
    mTelegram->mAnswers[L"DIR\tPublic/"] = L"0\ta.jpg\t2024/01/01 00:00\t12|1\tf\td\t1|";
    IBaseInfo::node_set nodes;
    Public()->ListAll(nodes);
    EXPECT_EQ(Names(nodes), (V{"a.jpg", "f"}));
    EXPECT_EQ(nodes[0]->Size(), 12);
    EXPECT_TRUE(nodes[1]->HasChildren());
}

TEST_F(Info5169, HostileAndShortRecordsNeverBecomeNodes)
{
    mTelegram->mAnswers[L"DIR,Public/"] =
        L"0,../../etc/passwd,d,1|0,a/b.jpg,d,1|0,ok.jpg,d,5|0,bell\x07.jpg,d,1|1,..,d,1|"
        L"0,short.jpg,d|0,back\\slash.jpg,d,1|1,.,d,0||1,fine,d,0|";
    IBaseInfo::node_set nodes;
    Public()->ListAll(nodes);
    EXPECT_EQ(Names(nodes), (V{"ok.jpg", "fine"}));

    // A node that already carries a refused name (made by hand, say) asks for nothing, nor
    // does anything below it.
    I5169FileInfo bad(mTelegram);
    MakeFolder(bad, L"..", Public());
    I5169FileInfo below(mTelegram);
    MakeFolder(below, L"x", &bad);
    below.HasChildren(true);
    mTelegram->mAnswers[L"DIR,Public/../x/"] = L"0,leak.jpg,d,1|";
    const size_t sent = mTelegram->Sent().size();
    bad.ListAll(nodes);
    below.ListAll(nodes);
    EXPECT_EQ(nodes.Size(), 0);
    EXPECT_TRUE(below.HasChildren());
    EXPECT_EQ(mTelegram->Sent().size(), sent);

    // The same check for listings that did not go through a node (DIRFILE).
    mTelegram->mAnswers[L"DIRFILE,Public/"] = L"0,a|b,d,1|0,ok.png,d,1|0,x,y|";
    IBaseInfo::node_set files;
    mTelegram->DirFile(L"Public/", files);
    EXPECT_EQ(files.Size(), 4);  // "0,a" and "b,d,1" are short records
    EXPECT_EQ(I5169FileInfo::Accept(files, mTelegram), 3);
    EXPECT_EQ(Names(files), (V{"ok.png"}));
}

TEST_F(Info5169, NodesOutliveTheTelegramAndHoldItForARunningListing)
{
    I5169FileInfo* area = Public();

    // The connection drops while the microscope is being asked: the listing still ends on a
    // whole telegram (the sanitizer would catch a use after free).
    mTelegram->mAnswers[L"DIRFOLDER,Public/"] = L"1,sub,d,1|";
    std::weak_ptr<FakeTelegram> watch = mTelegram;
    mTelegram->mDuringRequest = [this] { mTelegram.reset(); };
    IBaseInfo::node_set nodes;
    area->ListFolder(nodes);
    EXPECT_EQ(Names(nodes), (V{"sub"}));
    EXPECT_TRUE(watch.expired());  // released with the listing's hold

    // Afterwards every node lists nothing and keeps its button.
    area->HasChildren(true);
    area->ListAll(nodes);
    EXPECT_EQ(nodes.Size(), 0);
    EXPECT_TRUE(area->HasChildren());
    mRoot.Update();  // the root lists its areas without asking
    EXPECT_EQ(mRoot.Children().Size(), 1);
}

TEST_F(Info5169, AListingMayRunOnAWorkerIntoItsOwnSet)
{
    mTelegram->mAnswers[L"DIR,Public/"] = L"0,a.jpg,d,1|0,b.jpg,d,2|";
    I5169FileInfo* area = Public();
    IBaseInfo::node_set nodes;
    std::thread worker([&] { area->ListAll(nodes); });
    worker.join();
    EXPECT_EQ(Names(nodes), (V{"a.jpg", "b.jpg"}));
}

// A listing copy lists what its node lists and stands alone: its path is fixed when it is
// made, whatever happens to the node's parents meanwhile, and a node below a refused name
// gives a copy that asks for nothing either.
TEST_F(Info5169, AListingCopyKeepsThePathAndThePlainNameCheck)
{
    mTelegram->mAnswers[L"DIRFOLDER,Public/sub/"] = L"1,deep,d,0|";
    mTelegram->mAnswers[L"DIR,Public/sub/"] = L"1,deep,d,0|0,c.jpg,d,3|";
    auto sub = std::make_unique<I5169FileInfo>(mTelegram);
    MakeFolder(*sub, L"sub", Public());
    std::unique_ptr<IBaseInfo> copy = sub->ListingCopy();
    ASSERT_NE(nullptr, copy);
    sub.reset();
    mRoot.Children().Release();  // the original's whole branch is gone
    EXPECT_EQ(nullptr, copy->Parent());
    EXPECT_EQ(L"Public/sub/", std::wstring(copy->Path().Safe()));
    struct Case {
        bool all;
        V names;
    };
    for (const Case& c : {Case{false, {"deep"}}, Case{true, {"deep", "c.jpg"}}}) {
        IBaseInfo::node_set nodes;
        c.all ? copy->ListAll(nodes) : copy->ListFolder(nodes);
        EXPECT_EQ(Names(nodes), c.names);
        for (int i = 0; i < nodes.Size(); ++i)
            EXPECT_EQ(copy.get(), nodes[i]->Parent());
    }
    EXPECT_TRUE(copy->HasChildren());

    I5169FileInfo bad(mTelegram);
    MakeFolder(bad, L"..", Public());
    I5169FileInfo below(mTelegram);
    MakeFolder(below, L"x", &bad);
    mTelegram->mAnswers[L"DIR,Public/../x/"] = L"0,leak.jpg,d,1|";
    const size_t sent = mTelegram->Sent().size();
    IBaseInfo::node_set nodes;
    below.ListingCopy()->ListAll(nodes);
    EXPECT_EQ(nodes.Size(), 0);
    EXPECT_EQ(mTelegram->Sent().size(), sent);

    // The root lists at once: it has no copy to list elsewhere.
    EXPECT_EQ(nullptr, mRoot.ListingCopy());
}

}  // namespace

namespace {

TEST(Info5169Factory, NodesFromTheFactoryAreBoundToTheRootsTelegram)
{
    auto telegram = std::make_shared<zel::fakes::FakeTelegram>();
    zel::fakes::FakeFactory factory;
    auto* made = new zel::I5169FileInfo(static_cast<zel::ITelegram*>(telegram.get()));
    EXPECT_TRUE(made->Telegram().expired());  // the raw form keeps no hold
    factory.mBaseInfo = made;

    zel::I5169RootInfo root(telegram, true);
    root.Update();
    ASSERT_EQ(root.Children().Size(), 2);
    EXPECT_EQ(root[0], made);
    EXPECT_EQ(factory.Count("Create5169FileInfo"), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<zel::I5169FileInfo*>(root[i])->Telegram().lock(), telegram);
}

}  // namespace
