/*
 * Checks the interfaces' shared statics and default methods through fakes and small local
 * subclasses. A fake camera view belongs to the static member list of ICommunicator for as long as
 * it lives, and events reach it either by name through Send or by interest through Notify. The
 * application and factory fakes register themselves as the Instance of their interface, so each
 * test depends on the earlier ones leaving those statics clear. The binarisation tests place an
 * object in a static holder and watch its destructor to learn when it ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Every declared interface compiles on its own include.
#include "interface/IArchive.h"
#include "interface/ICalibrationManager.h"
#include "interface/IFileList.h"
#include "interface/IFolderTree.h"
#include "interface/IOutputList.h"
#include "interface/IProperties.h"
#include "interface/IServerConnector.h"
#include "interface/IShapeController.h"
#include "interface/ITexture.h"
#include "interface/ITime.h"
#include "interface/IZoomNavi.h"
#include "interface/IShapeEvent.h"
#include "interface/IPickupColorEvent.h"
#include "interface/IBinarization.h"
#include "interface/ICommunicator.h"
#include "interface/IOutputItem.h"
#include "interface/IPresenterEvent.h"
#include "interface/IPrinter.h"
#include "interface/IVertex.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/FakeFactory.h"
#include "tests/fakes/FakeShapeRenderer.h"

namespace interfaces_test {

namespace {

using EventPtr = zel::tools::container::sptr<zel::IEvent>;

TEST(CameraView, AnswersToItsNameOnly)
{
    zel::fakes::FakeCameraView view;
    EXPECT_EQ(std::wstring(view.InterfaceName().Safe()), L"ICameraView");
    // The name is compared whole and with case: lower case, a trailing space and null each answer
    // false.
    EXPECT_TRUE(view.Realization(L"ICameraView"));
    EXPECT_FALSE(view.Realization(L"icameraview"));
    EXPECT_FALSE(view.Realization(L"ICameraView "));
    EXPECT_FALSE(view.Realization(nullptr));

    // Send is held to the same exact match. Two events go out and mReceived holds one, because the
    // second name differs in case.
    view.Send(zel::IEvent::eSelectChanged, L"ICameraView");
    view.Send(zel::IEvent::eSelectChanged, L"ICAMERAVIEW");
    EXPECT_EQ(view.mReceived, (std::vector<zel::IEvent::eEventID>{zel::IEvent::eSelectChanged}));
}

TEST(CameraView, ReceivesThePresenterEventByItsInterestBit)
{
    zel::fakes::FakeCameraView view;
    EventPtr frame(new zel::IPresenterEvent(zel::tools::direct2d::rectf(0, 0, 10, 10)));
    // Notify names no receiver, so the view's own interest decides. The presenter event arrives
    // and eSelectChanged does not, although the view takes that one when Send addresses it by
    // name.
    zel::ICommunicator::Notify(frame);
    EventPtr selection(new zel::IEvent(zel::IEvent::eSelectChanged));
    zel::ICommunicator::Notify(selection);
    EXPECT_EQ(view.mReceived, (std::vector<zel::IEvent::eEventID>{zel::IEvent::ePresenter}));
}

TEST(CameraView, DestroyedThroughTheBusBaseLeavesTheBus)
{
    // Sizes are compared with this starting count, so the test does not need an empty list.
    const int before = zel::ICommunicator::mMember.Size();
    zel::ICommunicator* member = new zel::fakes::FakeCameraView;
    EXPECT_EQ(zel::ICommunicator::mMember.Size(), before + 1);
    // Deleting through the base pointer reaches the derived part only with a virtual destructor. A
    // member still listed afterwards would be a dangling pointer for the next Notify.
    delete member;
    EXPECT_EQ(zel::ICommunicator::mMember.Size(), before);
}

TEST(Application, RegistersItselfAndEndsWithTerminate)
{
    EXPECT_EQ(zel::IApplication::Instance(), nullptr);
    auto* application = new zel::fakes::FakeApplication;
    EXPECT_EQ(zel::IApplication::Instance(), application);
    // The fake creates no shape and returns null, but it keeps the requested mode and logs the
    // call.
    EXPECT_EQ(application->ChangeMode(zel::IShape::eMeasureLine), nullptr);
    EXPECT_EQ(application->mMode, zel::IShape::eMeasureLine);
    EXPECT_EQ(application->Calls(), (std::vector<std::string>{"ChangeMode"}));
    // The test has no delete of its own: Terminate ends the application and must clear Instance.
    zel::IApplication::Instance()->Terminate();
    EXPECT_EQ(zel::IApplication::Instance(), nullptr);
}

// The caller owns what the factory makes and ends it through the interface.
TEST(Factory, HandsOutEachPreparedObjectOnce)
{
    zel::fakes::FakeFactory factory;
    EXPECT_EQ(zel::IFactory::Instance(), &factory);
    factory.mPrinter = new zel::IPrinter;
    zel::IPrinter* printer = zel::IFactory::Instance()->CreatePrinter();
    EXPECT_NE(printer, nullptr);
    // The first call handed over mPrinter, so the second finds nothing prepared. Both calls are
    // logged, hence the count of 2 below.
    EXPECT_EQ(zel::IFactory::Instance()->CreatePrinter(), nullptr);
    delete printer;
    EXPECT_EQ(factory.CreateImageFilter(7), nullptr);
    EXPECT_EQ(factory.Count("CreatePrinter"), 2);
    EXPECT_EQ(factory.Count("CreateImageFilter(7)"), 1);
}

TEST(Renderer, RecordsTheRedrawRequests)
{
    zel::fakes::FakeShapeRenderer renderer;
    // The calls go through the interface, so the log shows that the overrides were reached, and in
    // which order.
    zel::IShapeRenderer& view = renderer;
    view.InvalidateCommentPlane();
    view.Render();
    EXPECT_EQ(renderer.Calls(), (std::vector<std::string>{"InvalidateCommentPlane", "Render"}));
}

TEST(Presenter, FakeConvertsByItsZoom)
{
    zel::fakes::FakeCameraView view;
    auto* presenter = static_cast<zel::fakes::FakePresenter*>(view.Presenter());
    presenter->mZoom = 2.0;
    // The image point is the view point divided by the zoom: (10, 4) at zoom 2 gives (5, 2).
    EXPECT_EQ(presenter->Converter().ToImage(zel::tools::graphic::pointd(10, 4)), zel::tools::graphic::pointd(5, 2));
    // Zoom 0 has to give the origin instead of a division by zero.
    presenter->mZoom = 0.0;
    EXPECT_EQ(presenter->Converter().ToImage(zel::tools::graphic::pointd(10, 4)), zel::tools::graphic::pointd(0, 0));
}

TEST(Interfaces, BaseDefaults)
{
    // Row and Quad implement just what a concrete class needs here, so the values checked below
    // come from the base classes.
    class Row : public zel::IOutputItem {
    public:
        void ToString(zel::tools::container::array<const wchar_t*>& columns) override { columns.Add(L"1"); }
        zel::IShape* Shape() override { return nullptr; }
    };
    Row row;
    EXPECT_FALSE(row.IsEmpty());

    class Quad : public zel::IVertex {
    public:
        bool Create(zel::measure::d3d10::Device*) override { return true; }
        void Draw(zel::measure::d3d10::Device*) override {}
    };
    Quad quad;
    EXPECT_EQ(quad.QueryInterfacePresenter(), nullptr);
    EXPECT_EQ(quad.Frame(), zel::tools::direct2d::rectf());
}

class CountedBinarization : public zel::IBinarization {
public:
    // The object keeps a reference to the caller's counter, so the counter must outlive it.
    explicit CountedBinarization(int& destroyed) : mDestroyed(destroyed) {}
    ~CountedBinarization() override { ++mDestroyed; }
    int& mDestroyed;
};

TEST(Statics, BusIsEmptyReferenceSetAndDefaultBinarisationStartsEmpty)
{
    EXPECT_TRUE(zel::ICommunicator::mMember.Reference());
    EXPECT_EQ(zel::ICommunicator::mMember.Growup(), 10);
    // This holds only while no test leaves a default behind; the Release in the next test restores
    // that state.
    EXPECT_EQ(zel::IBinarization::DefBinarization(), nullptr);
}

TEST(Statics, TerminateKeepsTheDefaultBinarisation)
{
    int destroyed = 0;
    zel::IBinarization::mDefBinarization = new CountedBinarization(destroyed);
    zel::IBinarization* b = zel::IBinarization::DefBinarization();
    ASSERT_NE(b, nullptr);
    zel::IBinarization::Terminate();
    // The second call shows that Terminate can be repeated without touching the object.
    zel::IBinarization::Terminate();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(zel::IBinarization::DefBinarization(), b);
    // The release must come before `destroyed` goes out of scope. An object kept until the process
    // ends would increment a counter that no longer exists.
    zel::IBinarization::mDefBinarization.Release();
    EXPECT_EQ(destroyed, 1);
}

// Deleted where nothing of the test's own is left to count with: it reports on stderr.
class ExitReportingBinarization : public zel::IBinarization {
public:
    // EXPECT_EXIT captures the stderr of its child process, so this line can be matched there
    // after main has ended.
    ~ExitReportingBinarization() override { std::fputs("default binarisation deleted\n", stderr); }
};

TEST(StaticsDeathTest, DefaultBinarisationIsDeletedOnceWhenTheLibraryUnloads)
{
    // The threadsafe style runs the test binary anew for the child, so its statics start fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the static destructors, which delete the default and print the line. Losing
    // the object already in Terminate ends with code 2 through std::_Exit, which skips them. The
    // pattern is anchored at both ends, so a second deletion, printing a second line, fails as
    // well.
    EXPECT_EXIT(
        {
            zel::IBinarization::mDefBinarization = new ExitReportingBinarization();
            zel::IBinarization::Terminate();
            if (zel::IBinarization::DefBinarization() == nullptr)
                std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^default binarisation deleted\n$");
}

}  // namespace

}  // namespace interfaces_test
