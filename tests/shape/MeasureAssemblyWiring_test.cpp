// The group measurements drawn by the mouse through the real controller onto the real measure
// plane, each made from its type code: results, numbering per parent, labels, list rows,
// taking back, deleting a child and reopening a manual count.

#include "shape/measure/AssemblyCatalogue.h"
#include "shape/measure/Label.h"
#include "shape/measure/MCount.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/PLine.h"
#include "shape/measure/XLine.h"
#include "tests/shape/MeasureAssemblyRows.h"
#include "tests/shape/WiringWorld.h"

namespace zel::shape::test {
namespace {

using measure::Assembly;

class MeasureAssemblyWiring : public WiringWorld {
protected:
    void SetUp() override
    {
        WiringWorld::SetUp();
        // The controller's own tests stand in for some of these codes.
        ASSERT_TRUE(measure::InstallAssemblyShapes());
    }

    // The group of type drawn by clicks: its own points, then one click per measured point,
    // the last click the first half of the double-click that ends it. The group made, or null.
    Assembly* Draw(IShape::eType type, std::initializer_list<pointd> own, std::initializer_list<pointd> measured)
    {
        C().Mode(type);
        const int before = MeasurePlane()->List().Size();
        auto click = [this](const pointd& p) {
            MoveTo(static_cast<int>(p.x), static_cast<int>(p.y));
            Click(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        for (const pointd& p : own)
            click(p);
        for (const pointd& p : measured)
            click(p);
        const pointd last = measured.size() ? *(measured.end() - 1) : *(own.end() - 1);
        Double(static_cast<int>(last.x), static_cast<int>(last.y));
        Up(static_cast<int>(last.x), static_cast<int>(last.y));
        if (MeasurePlane()->List().Size() != before + 1)
            return nullptr;
        return dynamic_cast<Assembly*>(MeasurePlane()->List()[MeasurePlane()->List().Size() - 1]);
    }

    std::vector<std::wstring> RowNames() { return FirstColumns(C().MeasureList()); }

    static double Length(Assembly* group, int child) { return group->Children()[child]->Result(measure::MeasureItem::eLength)->RawValue(); }
};

// 2 um per pixel at zoom 2: one view pixel is one micrometre.
TEST_F(MeasureAssemblyWiring, EveryGroupIsMadeFromItsCodeWithItsChildrenResultsAndRows)
{
    struct Case {
        IShape::eType type;
        IShape::eType child;
        std::initializer_list<pointd> own;
        std::wstring first;
        double lengths[2];
    };
    const Case cases[] = {
        {IShape::eMeasurePLine, IShape::eMeasurePLineChild, {pointd(100, 100), pointd(300, 100)}, L"PL1 - 1", {60, 60}},
        {IShape::eMeasureVLine, IShape::eMeasureVLineChild, {pointd(100, 100), pointd(300, 100)}, L"PP1 - 1", {60, 60}},
        {IShape::eMeasureXLine, IShape::eMeasureXLineChild, {pointd(100, 100)}, L"YY1 - 1", {60, 60}},
        {IShape::eMeasureYLine, IShape::eMeasureYLineChild, {pointd(100, 100)}, L"XX1 - 1", {50, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Assembly* group = Draw(c.type, c.own, {pointd(150, 160), pointd(250, 40)});
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->Type(), c.type);
        EXPECT_FALSE(C().IsConstruction());
        ASSERT_EQ(group->Children().Size(), 2);
        EXPECT_EQ(group->Children()[0]->Type(), c.child);
        EXPECT_DOUBLE_EQ(Length(group, 0), c.lengths[0]);
        EXPECT_DOUBLE_EQ(Length(group, 1), c.lengths[1]);
        // The group's own row (its child count) is never listed.
        std::wstring second = c.first;
        second.back() = L'2';
        EXPECT_EQ(RowNames(), (std::vector<std::wstring>{c.first, second}));
        EXPECT_EQ(group->Children()[1]->ResultLabel().Title().ToStdWString(), second);
        EXPECT_DOUBLE_EQ(group->Result(measure::MeasureItem::eHiddenCount)->RawValue(), 2.0);
        // The last child is the one selected.
        ASSERT_EQ(Selected().size(), 1u);
        EXPECT_EQ(Selected()[0], group->Children()[1]);
        C().RemoveAll();
    }
}

TEST_F(MeasureAssemblyWiring, TheRightButtonTakesBackTheNewestChildThenTheLine)
{
    C().Mode(IShape::eMeasurePLine);
    Click(100, 100);
    Click(300, 100);
    MoveTo(150, 160);
    Click(150, 160);
    MoveTo(250, 40);
    auto* group = dynamic_cast<Assembly*>(MeasurePlane()->List()[0]);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().Size(), 2);
    Right(250, 40);
    ASSERT_EQ(group->Children().Size(), 1);
    // The child before it is the one that follows the pointer now.
    EXPECT_DOUBLE_EQ(group->Children()[0]->Points()[1].y, 40.0);
    Right(250, 40);
    EXPECT_TRUE(group->Children().IsEmpty());
    EXPECT_EQ(group->Points().Size(), 2);
    Right(250, 40);
    EXPECT_TRUE(MeasurePlane()->List().IsEmpty());
    EXPECT_FALSE(C().IsConstruction());
}

TEST_F(MeasureAssemblyWiring, DeletingTheOnlySelectedChildDeletesTheGroupAndEmptiesTheSelection)
{
    Assembly* group = Draw(IShape::eMeasurePLine, {pointd(100, 100), pointd(300, 100)}, {pointd(150, 160)});
    ASSERT_NE(group, nullptr);
    ASSERT_NE(Draw(IShape::eMeasureXLine, {pointd(100, 300)}, {pointd(120, 340)}), nullptr);
    C().Mode(IShape::eNone);
    // The group and its child both selected: the child goes last selected, first destroyed.
    tools::container::array<IShape*> chosen;
    chosen.Add(group);
    chosen.Add(group->Children()[0]);
    C().SelectMeasureShape(chosen);
    C().Remove();
    EXPECT_TRUE(Selected().empty());
    ASSERT_EQ(MeasurePlane()->List().Size(), 1);
    EXPECT_EQ(MeasureNames(), std::vector<std::wstring>{L"YY1"});
    EXPECT_EQ(RowNames(), std::vector<std::wstring>{L"YY1 - 1"});
}

TEST_F(MeasureAssemblyWiring, AClickedChildIsDeletedAloneWhileItHasSiblings)
{
    Assembly* group = Draw(IShape::eMeasureXLine, {pointd(100, 100)}, {pointd(150, 160), pointd(250, 40)});
    ASSERT_NE(group, nullptr);
    C().Mode(IShape::eNone);
    Click(150, 130);  // on the first child's segment
    ASSERT_EQ(Selected().size(), 1u);
    ASSERT_EQ(Selected()[0], group->Children()[0]);
    C().Remove();
    ASSERT_EQ(group->Children().Size(), 1);
    EXPECT_EQ(RowNames(), std::vector<std::wstring>{L"YY1 - 1"});
    EXPECT_DOUBLE_EQ(Length(group, 0), 60.0);
}

TEST_F(MeasureAssemblyWiring, AManualCountCountsItsDotsAndResumesThroughItsGroup)
{
    C().Mode(IShape::eMeasureMCount);
    Click(50, 50);
    Click(100, 50);
    Down(150, 50);
    Up(150, 50);
    Double(150, 50);
    ASSERT_EQ(MeasurePlane()->List().Size(), 1);
    auto* count = dynamic_cast<measure::MCount*>(MeasurePlane()->List()[0]);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->Children().Size(), 3);
    EXPECT_EQ(RowNames(), std::vector<std::wstring>{L"G1"});
    EXPECT_DOUBLE_EQ(count->Result(measure::MeasureItem::eCount)->RawValue(), 3.0);
    EXPECT_EQ(mApplication.Count("UpdateManualCountGroup"), 1);

    // The measure setting names the count to go on with; the click that resumes it is its
    // fourth dot.
    mSetting.MCountGroup() = 0;
    Click(200, 200);
    EXPECT_EQ(mSetting.MCountGroup(), -1);
    EXPECT_EQ(count->Children().Size(), 4);
    Click(300, 50);
    Double(300, 50);
    EXPECT_EQ(MeasurePlane()->List().Size(), 1);
    EXPECT_EQ(count->Children().Size(), 5);
    EXPECT_DOUBLE_EQ(count->Result(measure::MeasureItem::eCount)->RawValue(), 5.0);
}

}  // namespace
}  // namespace zel::shape::test
