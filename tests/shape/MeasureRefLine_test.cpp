// The distances from a reference line: point-to-line (PLine, VLine) and axis-parallel (XLine,
// YLine). Feet and lengths, hit tests of the line, of a child's segment and of its guide
// line, sliding and reshaping a child, moving the whole group, the caps, and what is written.
// The view is 2 um per pixel at zoom 2: one view pixel is one micrometre.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "interface/IShapeProperty.h"
#include "shape/archive/Archive.h"
#include "shape/base/TrackerPlane.h"
#include "shape/measure/AssemblyCatalogue.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/PLine.h"
#include "shape/measure/XLine.h"
#include "tests/shape/MeasureWorld.h"

namespace zel::shape::test {
namespace {

using measure::Assembly;
using measure::PointLine;
using measure::ReferenceLine;
using plain = tools::graphic::pointd;

// Each test plots a group on the plane by feeding view points to Plot under a running index, ends
// it, brings the manager up to date and then reads feet, lengths and hits. In a child, point 0 is
// the foot on the reference line and point 1 the measured point. A child's drag depends on the hit
// test before it: HitTest leaves in the child whether its segment or its guide line was grabbed,
// and Move acts on that. A test therefore calls HitTest first and Move second, and repeats the hit
// once the child has moved.
class MeasureRefLine : public MeasureWorld {
protected:
    void SetUp() override
    {
        MeasureWorld::SetUp();
        // The factory and the plane's Load ask for groups by their type number, so the shapes are
        // installed before a test runs. A failed assertion in SetUp keeps the test body from
        // running at all.
        ASSERT_TRUE(measure::InstallAssemblyShapes());
    }

    // A group plotted with the controller's indices: its own points, one child per measured
    // point, ended and brought up to date.
    template <class Group>
    Group* Draw(std::initializer_list<plain> own, std::initializer_list<plain> measured)
    {
        // The list of own points must not be empty, since its first point is read unchecked. That
        // point goes to the constructor and is plotted again as index 0.
        const plain first = *own.begin();
        auto* group = new Group(At(static_cast<float>(first.x), static_cast<float>(first.y)));
        mPlane->Add(group);
        // One index runs through both lists. With two own points the first child comes from index
        // 2, with the single own point of an XLine or YLine from index 1.
        int index = 0;
        for (const plain& p : own)
            group->Plot(index++, At(static_cast<float>(p.x), static_cast<float>(p.y)));
        for (const plain& p : measured)
            group->Plot(index++, At(static_cast<float>(p.x), static_cast<float>(p.y)));
        // The creation is ended before the update, so the results read by the tests belong to a
        // finished group.
        group->EndCreate();
        Manager().Update(mPlane.get(), true);
        return group;
    }

    // The offset is in view pixels. At zoom 2 and 2 um per pixel an offset of 20 across the line
    // changes a length by 20 um.
    ability::IDrag::Param Drag(float dx, float dy) const
    {
        return ability::IDrag::Param(tools::direct2d::sizef(dx, dy), tools::direct2d::sizef(1000, 1000),
                                     &mCalibration, 2.0, plain(-1, -1), plain());
    }

    // The cast is unchecked: it holds only for groups derived from the reference line, and the
    // index must be below the number of children.
    static ReferenceLine::Child* ChildOf(Assembly* group, int i)
    {
        return static_cast<ReferenceLine::Child*>(group->Children()[i]);
    }
    // The raw value is calibrated but not rounded, so the expected lengths do not hang on the
    // decimals setting: 60 view pixels are 30 picture pixels, times 2 um gives 60.
    static double Length(Assembly* group, int i) { return group->Children()[i]->Result(measure::MeasureItem::eLength)->RawValue(); }
};

TEST_F(MeasureRefLine, AChildsFootAndLengthFromTheReferenceLine)
{
    // The reference line runs from a to b, q is the measured point, and foot is where the
    // perpendicular from q must meet the line.
    struct Case {
        const char* what;
        plain a, b, q;
        plain foot;
        double length;
    };
    // From (100, 0) to its foot (50, 50) it is 50 across and 50 down, which gives 50 times the
    // root of 2.
    const double diagonal = std::sqrt(2.0) * 50.0;
    // The foot is taken on the endless line, not on the stretch between a and b: with the line
    // ending at x = 20 the point at x = 300 still has its foot at x = 300.
    const Case cases[] = {
        {"horizontal line", plain(0, 100), plain(200, 100), plain(50, 40), plain(50, 100), 60.0},
        {"diagonal line", plain(0, 0), plain(100, 100), plain(100, 0), plain(50, 50), diagonal},
        {"beyond the line's ends", plain(0, 100), plain(20, 100), plain(300, 130), plain(300, 100), 30.0},
        {"a line of no length measures vertically", plain(50, 50), plain(50, 50), plain(90, 20), plain(90, 50), 30.0},
        {"a point on the line", plain(0, 0), plain(100, 100), plain(30, 30), plain(30, 30), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* group = Draw<measure::PLine>({c.a, c.b}, {c.q});
        ASSERT_EQ(group->Children().Size(), 1);
        const auto& points = group->Children()[0]->Points();
        // A foot on a slanted line comes out of a projection, so it is compared with a tolerance
        // instead of exactly.
        EXPECT_NEAR(points[0].x, c.foot.x, 1e-9);
        EXPECT_NEAR(points[0].y, c.foot.y, 1e-9);
        EXPECT_NEAR(Length(group, 0), c.length, 1e-9);
        group->Destroy();
    }
}

TEST_F(MeasureRefLine, AxisLinesMeasureAcrossTheirLine)
{
    // An axis line needs one own point, as its direction is fixed; only the y of that point counts
    // for the lengths of an XLine.
    auto* x = Draw<measure::XLine>({plain(0, 100)}, {plain(50, 40), plain(300, 100)});
    EXPECT_DOUBLE_EQ(Length(x, 0), 60.0);
    EXPECT_DOUBLE_EQ(Length(x, 1), 0.0);  // on the reference line
    EXPECT_EQ(x->Children()[0]->Points()[0], plain(50, 100));
    // The YLine stands upright through x = 100, so the foot keeps the measured point's y and the
    // length is the difference in x, 100 - 40.
    auto* y = Draw<measure::YLine>({plain(100, 0)}, {plain(40, 50)});
    EXPECT_DOUBLE_EQ(Length(y, 0), 60.0);
    EXPECT_EQ(y->Children()[0]->Points()[0], plain(100, 50));
}

// A line of no length has no direction: it is hit, like its feet are found and it is drawn,
// as the horizontal line through its point, and nothing is divided by its length.
TEST_F(MeasureRefLine, AReferenceLineOfNoLengthIsHitAsAHorizontalLine)
{
    auto* group = Draw<measure::PLine>({plain(50, 50), plain(50, 50)}, {plain(90, 20)});
    ASSERT_TRUE(group->IsDegenerate());
    // The pointer is 350 pixels beside the point but only 3 below the line y = 50, so it hits the
    // group itself.
    EXPECT_EQ(group->HitTest(plain(400, 53)), group);
    EXPECT_EQ(group->HitTest(plain(50, 300)), nullptr);
    // The child's guide line is the horizontal line through its measured point.
    EXPECT_EQ(group->HitTest(plain(400, 22)), group->Children()[0]);
    // The flag tells about the latest hit, so it is read right after the HitTest that set it.
    EXPECT_TRUE(ChildOf(group, 0)->IsOnParallel());
}

TEST_F(MeasureRefLine, AChildIsHitOnItsSegmentThenOnItsGuideLine)
{
    auto* p = Draw<measure::PLine>({plain(0, 100), plain(200, 100)}, {plain(50, 40)});
    // The second group lies 200 pixels lower, so that neither group's lines come near the pointer
    // positions used for the other.
    auto* v = Draw<measure::VLine>({plain(0, 300), plain(200, 300)}, {plain(50, 240)});
    EXPECT_EQ(p->HitTest(plain(300, 104)), p);  // the reference line across the view
    // Two pixels beside the segment at x = 50 the hit returns the child and not the group.
    EXPECT_EQ(p->HitTest(plain(52, 70)), p->Children()[0]);
    EXPECT_FALSE(ChildOf(p, 0)->IsOnParallel());
    // The guide line runs at y = 40 through the measured point, so a pointer at y = 42 finds the
    // child 300 pixels away from its segment.
    EXPECT_EQ(p->HitTest(plain(350, 42)), p->Children()[0]);
    EXPECT_TRUE(ChildOf(p, 0)->IsOnParallel());
    // At y = 70 the pointer is 30 pixels from both the guide line and the reference line, and far
    // from the segment.
    EXPECT_EQ(p->HitTest(plain(350, 70)), nullptr);
    // A VLine has no guide lines.
    EXPECT_EQ(v->HitTest(plain(350, 242)), nullptr);
    EXPECT_EQ(v->HitTest(plain(52, 270)), v->Children()[0]);
}

TEST_F(MeasureRefLine, ByItsSegmentAChildSlidesKeepingItsDistanceByItsGuideItsDistanceChanges)
{
    auto* group = Draw<measure::PLine>({plain(0, 100), plain(200, 100)}, {plain(50, 40)});
    ReferenceLine::Child* child = ChildOf(group, 0);
    // This hit on the segment is what makes the following Move a slide; without it the child has
    // no grabbed part to go by.
    ASSERT_EQ(group->HitTest(plain(50, 70)), child);
    // Only the part of the drag along the line counts: the 30 takes (50, 40) to (80, 40), the 20
    // across the line is dropped, and the foot follows to (80, 100).
    child->Move(Drag(30, 20));
    EXPECT_EQ(child->Points()[1], plain(80, 40));
    EXPECT_EQ(child->Points()[0], plain(80, 100));
    EXPECT_DOUBLE_EQ(Length(group, 0), 60.0);
    // The label went with the measured point.
    EXPECT_DOUBLE_EQ(child->ResultLabel().Position().x, 80.0);

    ASSERT_EQ(group->HitTest(plain(300, 40)), child);
    // Grabbed by the guide line, the child takes the whole offset: (80, 40) becomes (90, 20), and
    // its length grows from 60 to 100 - 20 = 80.
    child->Move(Drag(10, -20));
    EXPECT_EQ(child->Points()[1], plain(90, 20));
    EXPECT_EQ(child->Points()[0], plain(90, 100));
    EXPECT_DOUBLE_EQ(Length(group, 0), 80.0);
}

TEST_F(MeasureRefLine, AnAxisLineChildSlidesOnlyAlongItsLine)
{
    // The YLine case is the XLine case with x and y swapped.
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "XLine" : "YLine");
        // All coordinates below are written for the XLine; for the YLine the pair is swapped, so
        // (50, 40) becomes (40, 50).
        auto t = [horizontal](double a, double b) { return horizontal ? plain(a, b) : plain(b, a); };
        // The cast gives both branches of the conditional the common type Assembly*, which two
        // different group pointers do not have by themselves.
        Assembly* group = horizontal ? static_cast<Assembly*>(Draw<measure::XLine>({t(0, 100)}, {t(50, 40)}))
                                     : Draw<measure::YLine>({t(0, 100)}, {t(50, 40)});
        ReferenceLine::Child* child = ChildOf(group, 0);
        ASSERT_EQ(group->HitTest(t(50, 70)), child);
        const plain drag = t(30, 25);
        // Of the offset (30, 25) the 30 along the line is applied and the 25 across it is ignored,
        // so the length stays 60.
        child->Move(Drag(static_cast<float>(drag.x), static_cast<float>(drag.y)));
        EXPECT_EQ(child->Points()[1], t(80, 40));
        EXPECT_EQ(child->Points()[0], t(80, 100));
        EXPECT_DOUBLE_EQ(Length(group, 0), 60.0);

        // Across its line only: it does not move at all.
        const plain across = t(0, 25);
        // The segment now stands at 80 along the line, so the hit is made there and not at the old
        // 50.
        ASSERT_EQ(group->HitTest(t(80, 70)), child);
        child->Move(Drag(static_cast<float>(across.x), static_cast<float>(across.y)));
        EXPECT_EQ(child->Points()[1], t(80, 40));

        // Grabbed on its guide line its measured point moves.
        ASSERT_EQ(group->HitTest(t(300, 41)), child);
        // The same offset that did nothing by the segment now moves the measured point from 40 to
        // 65, leaving 100 - 65 = 35 to the line.
        child->Move(Drag(static_cast<float>(across.x), static_cast<float>(across.y)));
        EXPECT_EQ(child->Points()[1], t(80, 65));
        EXPECT_DOUBLE_EQ(Length(group, 0), 35.0);
        // The axis groups offer no transform interface, so their line is moved as a whole and not
        // reshaped.
        EXPECT_EQ(group->QueryInterfaceITransform(), nullptr);
    }
}

TEST_F(MeasureRefLine, MovingTheGroupMovesOnlyItsReferenceLine)
{
    auto* p = Draw<measure::PLine>({plain(0, 100), plain(200, 100)}, {plain(50, 40)});
    auto* x = Draw<measure::XLine>({plain(0, 300)}, {plain(50, 240)});
    // The measured points stay and the feet are found again: the line drops from 100 to 120, so
    // the child at y = 40 grows from 60 to 80.
    p->Move(Drag(5, 20));
    x->Move(Drag(5, 20));
    EXPECT_EQ(p->Points()[0], plain(5, 120));
    EXPECT_EQ(p->Children()[0]->Points()[1], plain(50, 40));
    EXPECT_EQ(p->Children()[0]->Points()[0], plain(50, 120));
    EXPECT_DOUBLE_EQ(Length(p, 0), 80.0);
    // The own point takes the offset in both directions, although only its y changes the lengths
    // measured from an XLine.
    EXPECT_EQ(x->Points()[0], plain(5, 320));
    EXPECT_EQ(x->Children()[0]->Points()[0], plain(50, 320));
    EXPECT_DOUBLE_EQ(Length(x, 0), 80.0);
}

TEST_F(MeasureRefLine, ReshapingTheReferenceLineByAGripMovesTheFeet)
{
    auto* group = Draw<measure::PLine>({plain(0, 100), plain(200, 100)}, {plain(100, 40)});
    base::TrackerPlane selection;
    // The group is added to the selection before its tracker is used, because the grip is chosen
    // on that tracker.
    ASSERT_NE(selection.Add(group), nullptr);
    group->Tracker()->Select(1);
    group->Transform(Drag(0, -200));  // the line now runs from (0, 100) to (200, -100)
    EXPECT_EQ(group->Points()[1], plain(200, -100));
    // From (0, 100) the line falls at 45 degrees. The measured point lies (100, -60) from there,
    // which projects to (80, -80), so the foot is (80, 20).
    EXPECT_NEAR(group->Children()[0]->Points()[0].x, 80.0, 1e-9);
    EXPECT_NEAR(group->Children()[0]->Points()[0].y, 20.0, 1e-9);
    // Foot (80, 20) and measured point (100, 40) are 20 apart in each direction: the root of 400 +
    // 400.
    EXPECT_NEAR(Length(group, 0), std::sqrt(800.0), 1e-9);
}

TEST_F(MeasureRefLine, TheGroupsOwnRowIsNeverShownAndCountsItsChildren)
{
    auto* group = Draw<measure::VLine>({plain(0, 100), plain(200, 100)}, {plain(50, 40), plain(60, 30)});
    const measure::MeasureItem* own = group->Result(measure::MeasureItem::eHiddenCount);
    EXPECT_FALSE(own->IsEnable());
    EXPECT_DOUBLE_EQ(own->RawValue(), 2.0);
    EXPECT_EQ(own->Unit(), static_cast<IUnit::eType>(-1));
    // The list holds one length for each of the two children; the group's own count is kept out of
    // it.
    EXPECT_EQ(Manager().MeasureList().Size(), 2);
    // Find takes a pointer to a non-const item, so the const is cast away for the search; -1 means
    // that the item is not in the list.
    EXPECT_EQ(Manager().MeasureList().Find(const_cast<measure::MeasureItem*>(own)), -1);
}

TEST_F(MeasureRefLine, VLineCapsTakeTheirStylesAndOutlines)
{
    auto* group = Draw<measure::VLine>({plain(0, 100), plain(200, 100)}, {plain(50, 40)});
    // The styles are written straight into the property record, so they reach the caps only with
    // the Recalc that follows each change.
    auto* record = static_cast<ILineProperty*>(group->Property());
    // Styles 0, 1 and 3 are expected with three outline points, styles 6 and 7 with five. Cap 0
    // belongs to the start style and cap 1 to the end style.
    const struct {
        int start, end;
        int startPoints, endPoints;
    } cases[] = {{0, 1, 3, 3}, {6, 7, 5, 5}, {3, 0, 3, 3}};
    for (const auto& c : cases) {
        record->mStartStyle = c.start;
        record->mEndStyle = c.end;
        group->Recalc();
        EXPECT_EQ(group->Cap(0).mStyle, c.start);
        EXPECT_EQ(group->Cap(0).mPoints.Size(), c.startPoints);
        EXPECT_EQ(group->Cap(1).mPoints.Size(), c.endPoints);
    }
    // A bar across the child's measured point (5 pixels each side) hits the child beside its
    // segment.
    record->mEndStyle = 3;
    group->Recalc();
    // The pointer is 10 pixels beside the segment and 3 below its measured end, so only the bar
    // can make this a hit; with style 0 the same position finds nothing.
    EXPECT_EQ(group->HitTest(plain(60, 43)), group->Children()[0]);
    record->mEndStyle = 0;
    group->Recalc();
    EXPECT_EQ(group->HitTest(plain(60, 43)), nullptr);
}

TEST_F(MeasureRefLine, WhatEachGroupWritesAndReadsBack)
{
    // The second member says whether the children come back from the archive; for the XLine only
    // the group itself is expected.
    struct Case {
        IShape::eType type;
        bool withChildren;
    };
    const Case cases[] = {{IShape::eMeasurePLine, true},
                          {IShape::eMeasureVLine, true},
                          {IShape::eMeasureXLine, false},
                          {IShape::eMeasureYLine, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type);
        std::unique_ptr<base::Shape> made(base::MeasureShapeFactory(c.type, At(0, 100)));
        auto* group = dynamic_cast<Assembly*>(made.release());
        ASSERT_NE(group, nullptr);
        mPlane->Add(group);
        // The same four indices give two children to the groups with two own points and three to
        // the axis groups with one.
        for (int i = 0; i < 4; ++i)
            group->Plot(i, At(static_cast<float>(10 * i), static_cast<float>(100 + 20 * i)));
        group->EndCreate();
        // The count is taken now because the group is gone from the plane before the archive is
        // read.
        const int children = group->Children().Size();
        ASSERT_GT(children, 0);
        if (auto* v = dynamic_cast<measure::VLine*>(group)) {
            // The end style is changed before saving, so that finding 6 after the load shows it
            // was written and read.
            static_cast<ILineProperty*>(v->Property())->mEndStyle = 6;
            v->Recalc();
        }
        archive::Archive archive;
        mPlane->Save(archive);
        // The plane is emptied first, so the single shape found after the load can only come from
        // the archive.
        mPlane->RemoveAll();

        mPlane->Load(archive, nullptr);
        ASSERT_EQ(mPlane->List().Size(), 1);
        auto* loaded = dynamic_cast<Assembly*>(mPlane->List()[0]);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Type(), c.type);
        EXPECT_EQ(loaded->Children().Size(), c.withChildren ? children : 0);
        if (auto* v = dynamic_cast<measure::VLine*>(loaded)) {
            // No Recalc is called here: the load itself must leave the cap with its style and its
            // five outline points.
            EXPECT_EQ(v->Cap(1).mStyle, 6);
            EXPECT_EQ(v->Cap(1).mPoints.Size(), 5);
        }
        mPlane->RemoveAll();
    }
}

}  // namespace
}  // namespace zel::shape::test
