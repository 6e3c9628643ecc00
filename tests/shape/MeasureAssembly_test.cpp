// The group measurement base and its children, driven as the shape controller drives them:
// children made by plotting, numbered per parent and listed under it, taken back, deleted one
// by one or all at once, told of zoom and calibration changes, written and read.

#include <gtest/gtest.h>

#include "interface/ICalibration.h"
#include "interface/IShapeProperty.h"
#include "shape/archive/Archive.h"
#include "shape/base/TrackerPlane.h"
#include "shape/measure/Assembly.h"
#include "shape/measure/Manager.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/Plane.h"
#include "tests/shape/MeasureAssemblyRows.h"
#include "tests/shape/MeasureWorld.h"
#include "tools/graphic/line.h"

namespace zel::shape::test {
namespace {

using measure::Assembly;
using measure::MeasureItem;
using measure::StatisticsList;
using plain = tools::graphic::pointd;

// A group with two points of its own whose children measure from the group's first point to
// their plotted point 1; point 0 of a child is the group's first point. The group's own item
// is the hidden child count.
class Fan : public Assembly {
public:
    class Spoke : public Assembly::Child {
    public:
        explicit Spoke(Fan* parent) : Child(parent, IShape::eMeasurePLineChild)
        {
            mPoints.Add(point());
            mPoints.Add(point());
            mResults.Add(new MeasureItem(this, MeasureItem::eLength, StatisticsList::eLength));
            mLabel.Anchor(1);
        }
        void _Calculate(double scale, const ICalibration* calibration) override
        {
            ++mCalculated;
            if (calibration)
                mResults[0]->Set(_PixelValue(tools::graphic::line::Distance(mPoints[0], mPoints[1]), scale, false),
                                 measure::PixelCalibration::Of(*calibration));
            if (measure::Manager* manager = MeasureManager())
                manager->UpdateResult(this);
        }
        int mCalculated = 0;
    };

    explicit Fan(const ability::IPlot::Param& param) : Assembly(IShape::eMeasurePLine, new IShapeProperty)
    {
        mPoints.Add(point(param));
        mPoints.Add(point(param));
        auto* count = new MeasureItem(this, MeasureItem::eHiddenCount, StatisticsList::eCount);
        count->Enable(false);
        mResults.Add(count);
    }
    void Render(IPainter*) override {}
    void _UpdatePoint() override {}
    base::Shape* HitTest(const plain&) override { return nullptr; }
    int PlotMin() const override { return 3; }
    int PlotMax() const override { return -1; }
    int _OwnPoints() const override { return 2; }
    void _Calculate(double scale, const ICalibration* calibration) override
    {
        ++mCalculated;
        mLastScale = scale;
        _RecalcChildren(scale, calibration);
        mResults[0]->Set(static_cast<double>(mChildren.Size()));
        if (measure::Manager* manager = MeasureManager())
            manager->UpdateResult(this);
    }
    Child* _CreateChild() override { return new Spoke(this); }
    void _MoveChild(Child*, const ability::IDrag::Param&) override {}
    void _TransformChild(Child*, const ability::IDrag::Param&) override {}
    void _UpdateChild(Child* child, double scale, const plain& stage) override
    {
        child->Points()[0].Set(mPoints[0].x, mPoints[0].y, scale, stage.x, stage.y);
    }
    void Save(archive::Archive& archive) const override
    {
        Assembly::Save(archive);
        _SaveChildren(archive);
    }
    void Load(archive::Archive& archive) override
    {
        Assembly::Load(archive);
        _LoadChildren(archive);
    }

    Spoke* At(int i) { return static_cast<Spoke*>(mChildren[i]); }

    int mCalculated = 0;
    double mLastScale = -2.0;
};

// Reads one group as a plane reads its shapes: the record whole, or nothing of it kept.
void LoadInto(measure::Plane& plane, archive::Archive& archive)
{
    archive.BeginRecord();
    uint32_t type = 0;
    archive.Read(type);
    auto* fan = new Fan(ability::IPlot::Param());
    plane.Add(fan);
    fan->Load(archive);
    if (!archive.EndRecord()) {
        auto shapes = plane.List();  // shares the plane's set: removing deletes the group
        shapes.Remove(fan);
    }
}

class MeasureAssembly : public MeasureWorld {
protected:
    // The group's two points at the first clicks, then one child per further click at the
    // given points, plotted with the indices the controller uses, not yet ended.
    Fan* Plot(std::initializer_list<plain> spokes)
    {
        auto* fan = new Fan(At(0, 0));
        mPlane->Add(fan);
        fan->Plot(0, At(0, 0));
        fan->Plot(1, At(100, 0));
        int index = 2;
        for (const plain& p : spokes)
            fan->Plot(index++, At(static_cast<float>(p.x), static_cast<float>(p.y)));
        return fan;
    }
    Fan* Draw(std::initializer_list<plain> spokes)
    {
        Fan* fan = Plot(spokes);
        fan->EndCreate();
        Manager().Update(mPlane.get(), true);
        return fan;
    }
    ability::Parameter Record() const { return ability::Parameter{&mCalibration, 2.0, plain()}; }

    std::vector<std::wstring> RowNames() { return FirstColumns(Manager().MeasureList()); }
};

TEST_F(MeasureAssembly, EachClickBeyondTheOwnPointsMakesOneChildThatFollowsThePointer)
{
    Fan* fan = Plot({plain(0, 40)});
    ASSERT_EQ(fan->Children().Size(), 1);
    // The pointer moves on: the same index moves point 1 of the same child.
    EXPECT_EQ(fan->Plot(2, At(0, 60)), nullptr);
    ASSERT_EQ(fan->Children().Size(), 1);
    EXPECT_DOUBLE_EQ(fan->At(0)->Points()[1].y, 60.0);
    // Derived by the parent: point 0 is the group's first point.
    EXPECT_DOUBLE_EQ(fan->At(0)->Points()[0].x, 0.0);
    EXPECT_DOUBLE_EQ(fan->At(0)->Result(measure::MeasureItem::eLength)->Pixel(), 30.0);  // 60 view pixels at zoom 2

    // The next click makes the second child and hands back the one before it to select.
    EXPECT_EQ(fan->Plot(3, At(0, 20)), fan->At(0));
    EXPECT_EQ(fan->Children().Size(), 2);
    EXPECT_EQ(fan->At(1)->Parent(), mPlane.get());
    EXPECT_EQ(fan->At(1)->ParentMeasure(), fan);
    EXPECT_EQ(fan->At(1)->Property(), fan->Property());
    // The children are not shapes of the plane.
    EXPECT_EQ(mPlane->List().Size(), 1);
}

TEST_F(MeasureAssembly, TheFirstChildHandsBackTheGroupItself)
{
    Fan* fan = Plot({});
    EXPECT_EQ(fan->Plot(2, At(0, 40)), fan);
}

TEST_F(MeasureAssembly, EndingTheCreationSelectsTheLastChildAndClearsEveryFlag)
{
    Fan* fan = Plot({plain(0, 40), plain(0, 80)});
    EXPECT_TRUE(fan->At(0)->IsConstruction());
    EXPECT_EQ(fan->EndCreate(), fan->At(1));
    EXPECT_FALSE(fan->IsConstruction());
    EXPECT_FALSE(fan->At(0)->IsConstruction());
    EXPECT_FALSE(fan->At(1)->IsConstruction());

    Fan* bare = Plot({});
    EXPECT_EQ(bare->EndCreate(), bare);
}

TEST_F(MeasureAssembly, ChildrenAreNumberedPerParentAndListedUnderIt)
{
    Draw({plain(0, 40), plain(0, 80)});
    Fan* second = Draw({plain(0, 20)});
    EXPECT_EQ(second->Name().ToStdWString(), L"PL2");
    EXPECT_EQ(second->At(0)->Name().ToStdWString(), L"1");
    // The group's own count row is never shown.
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"PL1 - 1", L"PL1 - 2", L"PL2 - 1"}));
    EXPECT_EQ(second->At(0)->ResultLabel().Title().ToStdWString(), L"PL2 - 1");
    EXPECT_DOUBLE_EQ(second->Result(measure::MeasureItem::eHiddenCount)->RawValue(), 1.0);
    const auto& lengths = Manager().Statistics().Row(StatisticsList::eLength);
    EXPECT_EQ(lengths.mCount, 3);
}

TEST_F(MeasureAssembly, CancelPlotTakesBackTheNewestChildFirstThenTheOwnPoints)
{
    Fan* fan = Plot({plain(0, 40), plain(0, 80)});
    measure::Shape* first = fan->At(0);
    fan->CancelPlot(Record());
    ASSERT_EQ(fan->Children().Size(), 1);
    EXPECT_EQ(fan->At(0), first);
    EXPECT_EQ(fan->Points().Size(), 2);
    fan->CancelPlot(Record());
    EXPECT_TRUE(fan->Children().IsEmpty());
    EXPECT_EQ(fan->Points().Size(), 2);
    EXPECT_EQ(RowNames(), std::vector<std::wstring>{});

    fan->CancelPlot(Record());
    EXPECT_EQ(fan->Points().Size(), 1);
    // The own point taken back is placed again by its index, not made a child.
    fan->Plot(1, At(50, 0));
    EXPECT_EQ(fan->Points().Size(), 2);
    EXPECT_TRUE(fan->Children().IsEmpty());
}

TEST_F(MeasureAssembly, CancelPlotWithNothingLeftDoesNothing)
{
    Fan* fan = Plot({});
    fan->CancelPlot(Record());
    fan->CancelPlot(Record());
    ASSERT_TRUE(fan->Points().IsEmpty());
    const int calculated = fan->mCalculated;
    fan->CancelPlot(Record());
    EXPECT_TRUE(fan->Points().IsEmpty());
    EXPECT_EQ(fan->mCalculated, calculated);
    EXPECT_EQ(mPlane->List().Size(), 1);
}

TEST_F(MeasureAssembly, DeletingOneOfSeveralChildrenKeepsTheParent)
{
    Fan* fan = Draw({plain(0, 40), plain(0, 80), plain(0, 120)});
    fan->At(1)->Destroy();
    ASSERT_EQ(mPlane->List().Size(), 1);
    ASSERT_EQ(fan->Children().Size(), 2);
    // Renumbered only by the next update.
    EXPECT_EQ(fan->At(1)->Name().ToStdWString(), L"3");
    Manager().Update(mPlane.get(), true);
    EXPECT_EQ(fan->At(1)->Name().ToStdWString(), L"2");
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"PL1 - 1", L"PL1 - 2"}));
}

// The children of a group going take exactly their rows out of the list, and the other group's
// rows keep their order: also when the rows do not stand in their adapters' order (the list's
// buffer rearranged through a handle on it). The hidden counts of the groups have no row.
TEST_F(MeasureAssembly, RemovingAGroupsChildrenTakesExactlyTheirRows)
{
    for (const bool rearranged : {false, true}) {
        SCOPED_TRACE(rearranged ? "rows rearranged" : "rows in the adapters' order");
        Fan* first = Draw({plain(0, 40), plain(0, 80), plain(0, 120)});
        Draw({plain(0, 10), plain(0, 20)});
        ASSERT_EQ(RowNames(), (std::vector<std::wstring>{L"PL1 - 1", L"PL1 - 2", L"PL1 - 3", L"PL2 - 1", L"PL2 - 2"}));
        if (rearranged) {
            auto rows = Manager().MeasureList();  // shares the manager's buffer
            std::swap(rows[0], rows[4]);
        }
        Manager().RemoveChildren(first);
        EXPECT_EQ(Manager().Adapters().Size(), 1 + 1 + 2);
        EXPECT_EQ(RowNames(), rearranged ? (std::vector<std::wstring>{L"PL2 - 2", L"PL2 - 1"})
                                         : (std::vector<std::wstring>{L"PL2 - 1", L"PL2 - 2"}));
        mPlane->RemoveAll();
        EXPECT_EQ(Manager().Adapters().Size(), 0);
        EXPECT_EQ(Manager().MeasureList().Size(), 0);
    }
}

TEST_F(MeasureAssembly, DeletingTheOnlyChildDeletesTheParent)
{
    Fan* fan = Draw({plain(0, 40)});
    Draw({plain(0, 10)});
    fan->At(0)->Destroy();
    ASSERT_EQ(mPlane->List().Size(), 1);
    Manager().Update(mPlane.get(), true);  // as after every deletion
    EXPECT_EQ(static_cast<measure::Shape*>(mPlane->List()[0])->Name().ToStdWString(), L"PL1");
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"PL1 - 1"}));
    EXPECT_EQ(Manager().Adapters().Size(), 2);  // the remaining group's count and its child
}

// The selection holds the group and its only child; destroying the child takes the group, and
// neither tracker may be read afterwards (AddressSanitizer watches every access).
TEST_F(MeasureAssembly, AChildTakingItsParentLeavesNoTrackerBehind)
{
    for (bool childFirst : {true, false}) {
        Fan* fan = Draw({plain(0, 40)});
        base::TrackerPlane selection;
        if (childFirst) {
            ASSERT_NE(selection.Add(fan->At(0)), nullptr);
            ASSERT_NE(selection.Add(fan), nullptr);
        } else {
            ASSERT_NE(selection.Add(fan), nullptr);
            ASSERT_NE(selection.Add(fan->At(0)), nullptr);
        }
        ASSERT_NE(selection.Add(&fan->ResultLabel()), nullptr);
        selection.Destroy(IShape::eMeasure);
        EXPECT_TRUE(selection.IsEmpty());
        EXPECT_TRUE(mPlane->List().IsEmpty());
        EXPECT_EQ(Manager().Adapters().Size(), 0);
    }
}

TEST_F(MeasureAssembly, ASelectedOnlyChildDestroyedAloneEmptiesTheSelection)
{
    Fan* fan = Draw({plain(0, 40)});
    base::TrackerPlane selection;
    ASSERT_NE(selection.Add(fan->At(0)), nullptr);
    fan->At(0)->Destroy();
    EXPECT_TRUE(mPlane->List().IsEmpty());
    selection.Purge();
    EXPECT_TRUE(selection.IsEmpty());
}

TEST_F(MeasureAssembly, RemoveChildrenKeepsTheParentAndRecalculatesItAtScaleZero)
{
    for (int children : {0, 2}) {
        Fan* fan = children ? Draw({plain(0, 40), plain(0, 80)}) : Draw({});
        mMeasureList.mDocuments.clear();
        fan->RemoveChildren();
        EXPECT_TRUE(fan->Children().IsEmpty());
        EXPECT_DOUBLE_EQ(fan->mLastScale, 0.0);
        EXPECT_DOUBLE_EQ(fan->Result(measure::MeasureItem::eHiddenCount)->RawValue(), 0.0);
        EXPECT_FALSE(mMeasureList.mDocuments.empty()) << "the lists were not updated";
        EXPECT_TRUE(Manager().Statistics().Enable());
        fan->Destroy();
    }
    EXPECT_TRUE(mPlane->List().IsEmpty());
    EXPECT_EQ(Manager().Adapters().Size(), 0);
}

// A group taken out of its plane goes with every child: the manager keeps nothing of them (the
// lists read every adapter and item left), and the other group keeps all of its own.
TEST_F(MeasureAssembly, AGroupThatGoesTakesAllItsChildrenOutOfTheManager)
{
    Fan* first = Draw({plain(0, 40), plain(0, 80), plain(0, 120)});
    Draw({plain(0, 10), plain(0, 20)});
    ASSERT_EQ(Manager().Adapters().Size(), 2 * 1 + 5);
    auto shapes = mPlane->List();  // shares the plane's set: removing deletes the group
    shapes.Remove(first);
    EXPECT_EQ(Manager().Adapters().Size(), 1 + 2);
    EXPECT_EQ(Manager().MeasureList().Size(), 2);
    Manager().Update(mPlane.get(), true);
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{L"PL1 - 1", L"PL1 - 2"}));
}

TEST_F(MeasureAssembly, RenderModeIsOnOnlyWhenEveryChildIsAndOffWhileSelected)
{
    Fan* fan = Draw({plain(0, 40), plain(0, 80)});
    fan->_RenderMode(true);
    EXPECT_TRUE(fan->RenderMode());
    fan->At(0)->_RenderMode(false);
    EXPECT_FALSE(fan->RenderMode());
    fan->At(0)->_RenderMode(true);
    EXPECT_TRUE(fan->RenderMode());

    base::TrackerPlane selection;
    selection.Add(fan);
    fan->At(1)->_RenderMode(true);
    EXPECT_FALSE(fan->RenderMode());
}

TEST_F(MeasureAssembly, ZoomAndCalibrationChangesReachTheChildren)
{
    Fan* fan = Draw({plain(0, 40)});
    ability::Parameter zoom{&mCalibration, 4.0, plain()};
    fan->ChangeScale(zoom);
    EXPECT_DOUBLE_EQ(fan->At(0)->Points()[1].y, 80.0);
    EXPECT_DOUBLE_EQ(fan->At(0)->Result(measure::MeasureItem::eLength)->Pixel(), 20.0);  // unchanged by the zoom

    ICalibration finer;
    Calibrate(finer, 0.5);
    fan->ChangeCalibration(ability::Parameter{&finer, 4.0, plain()});
    EXPECT_DOUBLE_EQ(fan->At(0)->Result(measure::MeasureItem::eLength)->RawValue(), 10.0);
}

TEST_F(MeasureAssembly, ChildrenAreWrittenOneALineAndReadBack)
{
    Fan* fan = Draw({plain(0, 40), plain(0, 80)});
    archive::Archive archive;
    fan->Save(archive);
    archive.EndLine();

    measure::Plane other(&mView, nullptr);
    other.Initialize();
    LoadInto(other, archive);
    ASSERT_EQ(other.List().Size(), 1);
    auto* copy = static_cast<Fan*>(other.List()[0]);
    EXPECT_EQ(copy->Children().Size(), 2);
    EXPECT_EQ(copy->At(1)->ParentMeasure(), copy);
    EXPECT_EQ(copy->At(1)->Parent(), &other);
}

TEST_F(MeasureAssembly, AStoredChildCountIsBoundedBeforeAnyChildIsMade)
{
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"999999999", "far beyond the text"},
        {L"3", "one line more than the text holds"},
        {L"-1", "negative"},
    };
    for (const auto& [count, what] : cases) {
        Fan* fan = Draw({plain(0, 40), plain(0, 80)});
        archive::Archive written;
        fan->Save(written);
        written.EndLine();
        fan->Destroy();
        // The count is the field after the first CR LF.
        tools::string text = written.Text();
        const int first = text.Find(L"\r\n") + 2;
        const int tab = text.Find(L"\t", first);
        tools::string forged = text.Left(first);
        forged += count;
        forged += text.Mid(tab);
        archive::Archive archive;
        archive.Text(forged);

        measure::Plane other(&mView, nullptr);
        other.Initialize();
        LoadInto(other, archive);
        EXPECT_TRUE(other.List().IsEmpty()) << what;
    }
}

}  // namespace
}  // namespace zel::shape::test
