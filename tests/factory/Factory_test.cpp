// The object factory: the filter selectors and copies, and one object of every creator.

#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "application/server/Connector.h"
#include "application/window/FileList.h"
#include "application/window/FolderTree.h"
#include "application/window/MeasureList.h"
#include "application/window/Properties.h"
#include "application/window/StatisticsList.h"
#include "application/window/ZoomNavi.h"
#include "application/window/dialog/Text.h"
#include "application/window/dialog/etc/ExportExcel.h"
#include "application/window/dialog/etc/FileCutSave.h"
#include "application/window/dialog/etc/GridSetting.h"
#include "application/window/dialog/imaging/Adjustment.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "application/window/dialog/imaging/ToneCurve.h"
#include "application/window/dialog/imaging/filter/FilterDialogs.h"
#include "calibration/Manager.h"
#include "device/transceiver/tcpip/Client.h"
#include "device/transceiver/tcpip/Telegram.h"
#include "factory/Factory.h"
#include "fzmodule/filter/HolePlugBinFilter.h"
#include "interface/DockingPane.h"
#include "interface/IFilterUIBase.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPrinter.h"
#include "interface/IUnit.h"
#include "interface/filter/IBinFilter.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IColorFilter.h"
#include "interface/filter/IColorPickupFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/IGradationFilter.h"
#include "interface/filter/IGrayScaleFilter.h"
#include "interface/filter/IImageFilters.h"
#include "interface/filter/INoiseReductionFilter.h"
#include "interface/filter/IReverseColorFilter.h"
#include "interface/filter/IShadingFilter.h"
#include "interface/filter/ISaveFilter.h"
#include "interface/info/I5169FileInfo.h"
#include "interface/info/I5169RootInfo.h"
#include "interface/info/IFileInfo.h"
#include "interface/info/LocalDriveInfo.h"
#include "interface/info/LocalRootInfo.h"
#include "interface/info/NetworkFolderInfo.h"
#include "interface/info/NetworkRootInfo.h"
#include "shape/base/Controller.h"
#include "shape/base/Setting.h"
#include "tests/fakes/TestApplication.h"
#include "tests/interface/environment_fixture.h"

namespace zel {
namespace {

using namespace application::window;

// A row pairs a selector passed to CreateImageFilter(int) with the class it must yield. The tests
// compare the type_info objects themselves, so a row stands for that exact class and not for one
// derived from it.
struct SelectorCase {
    int selector;
    const std::type_info* made;  // null: nothing is made
};

// Selectors 0 to 10 each have a class; 11, 12 and -1 probe past both ends of that range. The tests
// visit these rows and no others, so a new selector is covered once it has a row here.
const SelectorCase kSelectors[] = {
    {0, &typeid(IColorAdjustmentFilter)},
    {1, &typeid(IGrayScaleFilter)},
    {2, &typeid(IReverseColorFilter)},
    {3, &typeid(IEdgeFilter)},
    {4, &typeid(INoiseReductionFilter)},
    {5, &typeid(IColorFilter)},
    {6, &typeid(IBinFilter)},
    {7, &typeid(fzmodule::measure::HolePlugBinFilter)},
    {8, &typeid(IColorPickupFilter)},
    {9, &typeid(IGradationFilter)},
    {10, &typeid(IShadingFilter)},
    {11, nullptr},
    {12, nullptr},
    {-1, nullptr},
};

class FactoryFilters : public ::testing::Test {
protected:
    // Runs while mFactory is still alive, so it shows that the factory registered itself when
    // constructed and that no creation or copy in the test replaced it as the singleton.
    void TearDown() override { ASSERT_EQ(IFactory::Instance(), &mFactory); }
    Factory mFactory;
};

TEST_F(FactoryFilters, EachSelectorMakesItsClassWithItsTypeAndNothingElseIsMade)
{
    for (const SelectorCase& c : kSelectors) {
        SCOPED_TRACE(c.selector);
        // Each turn owns its filter, so it is deleted before the next selector is tried, also when
        // a check fails.
        std::unique_ptr<IImageFilter> filter(mFactory.CreateImageFilter(c.selector));
        if (!c.made) {
            EXPECT_EQ(filter, nullptr);
            continue;
        }
        ASSERT_NE(filter, nullptr);
        // typeid of the dereferenced pointer gives the dynamic class. A dynamic_cast would also
        // accept a subclass and could miss a selector that makes a more derived filter than its
        // row names.
        EXPECT_EQ(typeid(*filter), *c.made);
        EXPECT_EQ(filter->Type(), c.selector);
        EXPECT_FALSE(filter->Enable());
    }
}

TEST_F(FactoryFilters, ACopyIsOfTheSourcesOwnClassWithItsSettingsAndNoOwner)
{
    for (const SelectorCase& c : kSelectors) {
        if (!c.made)
            continue;
        SCOPED_TRACE(c.selector);
        // A fresh chain for each row, so the owner seen below is this turn's. After Add the test
        // no longer deletes the source itself.
        IImageFilters chain;
        IImageFilter* source = mFactory.CreateImageFilter(c.selector);
        ASSERT_NE(source, nullptr);
        // New filters start disabled, as the test above checks. Switching this one on makes a copy
        // that is merely a new object of the right class fail the Enable check.
        source->Enable() = true;
        chain.Add(source);
        // The source must really have an owner here, or the null owner expected of the copy would
        // prove nothing.
        ASSERT_EQ(source->Owner(), &chain);

        std::unique_ptr<IImageFilter> copy(mFactory.CreateImageFilter(source));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), source);
        EXPECT_EQ(typeid(*copy), *c.made);
        EXPECT_EQ(copy->Type(), source->Type());
        EXPECT_TRUE(copy->Enable());
        // The copy belongs to no chain even though its source does, which leaves the unique_ptr as
        // its one owner.
        EXPECT_EQ(copy->Owner(), nullptr);
    }
}

TEST_F(FactoryFilters, AHolePlugCopyKeepsItsClassAndTheRangeOfItsBase)
{
    fzmodule::measure::HolePlugBinFilter source;
    // Min() and Max() return references, so they are set by assignment. 17 and 99 differ, so a
    // copy that swapped them or took one value twice would fail.
    source.Min() = 17;
    source.Max() = 99;
    std::unique_ptr<IImageFilter> copy(mFactory.CreateImageFilter(&source));
    auto* typed = dynamic_cast<fzmodule::measure::HolePlugBinFilter*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Type(), IImageFilter::eHolePlugBin);
    EXPECT_EQ(typed->Min(), 17);
    EXPECT_EQ(typed->Max(), 99);
}

// A binarisation that adds a setting but does not copy itself.
class MarkedBinFilter : public IBinFilter {
public:
    // IBinFilter knows nothing of this member, so a copy made as a plain IBinFilter would drop it.
    int mMark = 5;
};

// A grey scale that reports the colour-adjustment type.
class MislabelledFilter : public IGrayScaleFilter {
public:
    MislabelledFilter() { mType = eColorAdjustment; }
    // _CloneOf gets *this as a MislabelledFilter, so the copy keeps this class although the type
    // id names another.
    IImageFilter* Clone() const override { return _CloneOf(*this); }
};

TEST_F(FactoryFilters, NoCopyLosesWhatADerivedClassAddsOrTrustsTheTypeIdForTheClass)
{
    MarkedBinFilter marked;
    // The factory must answer null rather than hand back a copy cut down to the base class.
    EXPECT_EQ(mFactory.CreateImageFilter(&marked), nullptr);

    MislabelledFilter mislabelled;
    std::unique_ptr<IImageFilter> copy(mFactory.CreateImageFilter(&mislabelled));
    ASSERT_NE(copy, nullptr);
    // A copy chosen by Type() would come out as an IColorAdjustmentFilter. The exact class shows
    // that the object copied itself.
    EXPECT_EQ(typeid(*copy), typeid(MislabelledFilter));

    ISaveFilter save;
    EXPECT_EQ(mFactory.CreateImageFilter(&save), nullptr);
    // The cast names the pointer overload. A literal 0 would pick the int overload instead, and
    // selector 0 makes a filter.
    EXPECT_EQ(mFactory.CreateImageFilter(static_cast<IImageFilter*>(nullptr)), nullptr);
}

// The creators of windows and dialogs, with an environment of their own.
class GuiFactoryCreators : public test::EnvironmentWorld {
protected:
    // The order matters: Qt needs its application object before the first widget is constructed,
    // so TestApplication() comes before the environment is set up and started.
    void SetUp() override
    {
        fakes::TestApplication();
        EnvironmentWorld::SetUp();
        Start();
    }

    // Expected is written at the call, while Product is deduced from the creator's return type.
    // The dynamic_cast accepts subclasses, so this is a looser check than the typeid comparisons
    // of the filter tests.
    template <class Expected, class Product>
    static void ExpectMade(Product* product)
    {
        // Ownership is taken before the checks, so a product of the wrong class is still deleted.
        // A null product ends only this helper, and the test goes on to the next creator.
        std::unique_ptr<Product> owned(product);
        ASSERT_NE(owned, nullptr);
        EXPECT_NE(dynamic_cast<Expected*>(owned.get()), nullptr) << typeid(*owned).name();
    }

    Factory mFactory;
};

TEST_F(GuiFactoryCreators, EveryCreatorMakesItsClass)
{
    ExpectMade<DockingPane>(mFactory.CreateDockingPane());
    ExpectMade<FolderTree>(mFactory.CreateFolderTree());
    ExpectMade<FileList>(mFactory.CreateFileList());
    ExpectMade<ZoomNavi>(mFactory.CreateZoomNavi());
    ExpectMade<Properties>(mFactory.CreateProperties());
    ExpectMade<MeasureList>(mFactory.CreateMeasureList());
    ExpectMade<StatisticsList>(mFactory.CreateStatisticsList());
    ExpectMade<dialog::imaging::Adjustment>(mFactory.CreateAdjustmentUI());
    ExpectMade<dialog::imaging::ToneCurve>(mFactory.CreateToneCurveUI());
    ExpectMade<dialog::etc::ExportExcel>(mFactory.CreateReportXlsUI(nullptr, nullptr));
    ExpectMade<dialog::etc::GridSetting>(mFactory.CreateGridSettingUI());
    ExpectMade<dialog::etc::FileCutSave>(mFactory.CreateFileCutSaveUI());
    ExpectMade<dialog::Text>(mFactory.CreateCommentTextUI(nullptr));
    ExpectMade<application::server::Connector>(mFactory.CreateServerConnector());
    ExpectMade<IFileInfo>(mFactory.CreateFileInfo());
    ExpectMade<LocalRootInfo>(mFactory.CreateLocalRootInfo());
    ExpectMade<LocalDriveInfo>(mFactory.CreateLocalDriveInfo());
    ExpectMade<NetworkFolderInfo>(mFactory.CreateNetworkFolderInfo());
    ExpectMade<NetworkRootInfo>(mFactory.CreateNetworkRootInfo());
    // The empty braces make an expired weak pointer, so the object must be constructible without a
    // live telegram.
    ExpectMade<I5169RootInfo>(mFactory.Create5169RootInfo({}, true));
    ExpectMade<I5169FileInfo>(mFactory.Create5169FileInfo(nullptr));
    ExpectMade<IPrinter>(mFactory.CreatePrinter());
    ExpectMade<device::transceiver::tcpip::Client>(mFactory.CreateClientSocket());
    ExpectMade<device::transceiver::tcpip::Telegram>(mFactory.CreateTelegram());
    ExpectMade<shape::base::Controller>(mFactory.CreateShapeController());
}

TEST_F(GuiFactoryCreators, TheFourOptionDialogsAreOneClassInTwoModesAndTwoTypes)
{
    using dialog::imaging::TabParent;
    // The creators share one signature, so a member function pointer lets a single loop run all
    // the cases.
    struct Case {
        QDialog* (Factory::*create)();
        TabParent::eMode mode;
        TabParent::eType type;
    };
    const Case cases[] = {
        {&Factory::CreateBinarizationUI, TabParent::eImage, TabParent::eBinarization},
        {&Factory::CreatePickupColorUI, TabParent::eImage, TabParent::ePickupColor},
        {&Factory::CreateMeasureAutoCountUI, TabParent::eMeasure, TabParent::eBinarization},
        {&Factory::CreateMeasurePickupColorUI, TabParent::eMeasure, TabParent::ePickupColor},
    };
    for (const Case& c : cases) {
        // The parentheses around the .* expression are needed, because a call binds more tightly
        // than .* does.
        std::unique_ptr<QDialog> made((mFactory.*c.create)());
        // Mode() and Type() are read through TabParent, since the creators return a plain QDialog.
        auto* dialog = dynamic_cast<TabParent*>(made.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Mode(), c.mode);
        EXPECT_EQ(dialog->Type(), c.type);
    }
}

TEST_F(GuiFactoryCreators, TheServicesRegisterTheirSingletonsAndEndThemWithThemselves)
{
    {
        // The inner block ends the setting's life at its closing brace, so the check after it sees
        // the singleton once its object is gone.
        std::unique_ptr<IMeasureSetting> setting(mFactory.CreateMeasureSetting());
        ASSERT_NE(dynamic_cast<shape::base::Setting*>(setting.get()), nullptr);
        EXPECT_EQ(IMeasureSetting::Instance(), setting.get());
    }
    EXPECT_EQ(IMeasureSetting::Instance(), nullptr);
    {
        std::unique_ptr<ICalibrationManager> manager(mFactory.CreateCalibrationManager());
        ASSERT_NE(dynamic_cast<calibration::Manager*>(manager.get()), nullptr);
        // Checked inside the block because the unit singleton has to exist while the manager is
        // alive.
        EXPECT_NE(IUnit::Instance(), nullptr);
    }
}

TEST_F(GuiFactoryCreators, AFilterGetsThePageOfItsTypeParentedAsAskedOrNone)
{
    // Declared ahead of the loop so that it outlives the pages. Each page is deleted by its
    // unique_ptr first, and a QWidget child then leaves its parent, so nothing is deleted twice.
    QWidget parent;
    struct Case {
        int selector;
        bool page;
    };
    // Selectors 0, 3, 4, 9 and 10 have a page; for the others null is the right answer, not a
    // failure.
    const Case cases[] = {{0, true}, {1, false}, {2, false}, {3, true}, {4, true}, {5, false},
                          {6, false}, {7, false}, {8, false}, {9, true}, {10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        std::unique_ptr<IImageFilter> filter(mFactory.CreateImageFilter(c.selector));
        // Declared after the filter, so the page is destroyed first and never outlives the filter
        // it was made for.
        std::unique_ptr<IFilterUIBase> page(mFactory.CreateFilterUI(filter.get(), &parent));
        EXPECT_EQ(page != nullptr, c.page);
        // The page is reached as an IFilterUIBase, so a cross-cast finds its widget side. A null
        // page casts to null and skips the parent check.
        if (auto* widget = dynamic_cast<QWidget*>(page.get())) {
            EXPECT_EQ(widget->parentWidget(), &parent);
        }
    }
    std::unique_ptr<IFilterUIBase> edge(mFactory.CreateFilterUI(nullptr, &parent));
    EXPECT_EQ(edge, nullptr);
    // A grey scale that calls itself a colour adjustment gets no colour-adjustment page.
    MislabelledFilter mislabelled;
    // Type() alone would select the page of selector 0. Null shows that the filter's class counts
    // as well.
    std::unique_ptr<IFilterUIBase> wrong(mFactory.CreateFilterUI(&mislabelled, &parent));
    EXPECT_EQ(wrong, nullptr);
}

}  // namespace
}  // namespace zel
