/*
 * Tests copy, cut and paste of comment shapes between two planes, each tied to a fake view of its
 * own size. A shape is added to a plane, selected by giving it a tracker, and copied into the
 * clipboard that all planes share. Paste then returns new shapes together with an offset, and the
 * fixture applies that offset as the controller would. The tests check where the copies land, what
 * they keep of the original and what an unusable clipboard leads to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/ShapeFactory.h"
#include "shape/base/Tracker.h"
#include "shape/comment/CommentCatalogue.h"
#include "shape/comment/Dot.h"
#include "shape/comment/Line.h"
#include "shape/comment/Plane.h"
#include "shape/comment/Rectangle.h"
#include "shape/comment/Text.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/shape/CommentFixtures.h"

namespace {

using zel::shape::test::At;
using zel::shape::test::DragBy;
using zel::IShape;
using zel::shape::ability::IDrag;
using zel::shape::ability::IPlot;
using zel::shape::archive::Archive;
using zel::shape::base::NormalShape;
using zel::shape::base::Shape;
using zel::shape::base::Tracker;
using zel::tools::container::set;
using zel::tools::direct2d::pointf;
using zel::tools::direct2d::sizef;
using zel::tools::graphic::pointd;
namespace comment = zel::shape::comment;

// Two views with their comment planes; copy in one, paste in either. The test stands in
// for the controller: it selects (makes trackers) and moves pasted shapes by the offset.
class CommentClipboard : public ::testing::Test {
protected:
    // The shapes are installed before any test asks the factory for one. The clipboard is static
    // and outlives each test, so it is cleared here and again in TearDown.
    void SetUp() override
    {
        comment::InstallCommentShapes();
        mView.mPresenter.mViewSize = pointd(800, 600);
        mOther.mPresenter.mViewSize = pointd(640, 480);
        Archive::mClipboard.Clear();
    }
    void TearDown() override { Archive::mClipboard.Clear(); }

    // Creates a rectangle the way a user draws it: the first corner at creation, the second as
    // point 1, then EndCreate. The shape joins its plane before the second corner is plotted.
    Shape* Box(comment::Plane& plane, pointd a, pointd b)
    {
        Shape* s = zel::shape::base::CommentShapeFactory(IShape::eCommentRectangle, At(a.x, a.y));
        plane.Add(s);
        s->QueryInterfaceIPlot()->Plot(1, At(b.x, b.y));
        s->QueryInterfaceIPlot()->EndCreate();
        return s;
    }
    // The tracker is what marks a shape as selected. It is kept in mTrackers so that the selection
    // lasts until the test ends.
    void Select(Shape* s) { mTrackers.emplace_back(s->_MakeTracker()); }
    // The paste, then the move the controller makes of the new selection.
    std::vector<Shape*> Paste(comment::Plane& plane)
    {
        set<Shape> pasted(true);
        pointd offset;
        std::vector<Shape*> out;
        // A refused paste gives an empty list, which is how tests recognise it.
        if (!plane.Paste(pasted, offset))
            return out;
        IDrag::Param move;
        move.mDrag = sizef(static_cast<float>(offset.x), static_cast<float>(offset.y));
        for (int i = 0; i < pasted.Size(); ++i) {
            // Plane::Paste reports the offset but leaves the move to its caller; without this line
            // the copies would miss their expected places.
            pasted[i]->QueryInterfaceIMove()->Move(move);
            out.push_back(pasted[i]);
        }
        return out;
    }
    // The cast is unchecked, so pass only shapes that derive from NormalShape.
    static const auto& P(const Shape* s) { return static_cast<const NormalShape*>(s)->Points(); }

    zel::fakes::FakeCameraView mView;
    zel::fakes::FakeCameraView mOther;
    std::vector<std::unique_ptr<Tracker>> mTrackers;
    // The planes are given the addresses of the views, so the views are declared first and
    // destroyed last.
    comment::Plane mPlane{&mView};
    comment::Plane mOtherPlane{&mOther};
};

TEST_F(CommentClipboard, NothingSelectedCopiesNothingAndPastesNothing)
{
    Box(mPlane, {10, 10}, {60, 60});
    // Old content has to go even when there is nothing to copy; otherwise a later paste would
    // bring back something the user did not just copy.
    Archive::mClipboard.Text(L"stale");
    EXPECT_FALSE(mPlane.Copy());
    EXPECT_TRUE(Archive::mClipboard.IsEmpty());
    EXPECT_TRUE(Paste(mPlane).empty());
    EXPECT_EQ(mPlane.List().Size(), 1);
}

TEST_F(CommentClipboard, EachPasteLandsTwentyPixelsFurther)
{
    Shape* a = Box(mPlane, {100, 100}, {200, 150});
    Box(mPlane, {300, 300}, {400, 400});  // not selected: not copied
    Select(a);
    ASSERT_TRUE(mPlane.Copy());
    EXPECT_EQ(Archive::mClipboard.Version(), 100);
    // The offset grows although the clipboard stays the same: for k = 2 the corners land at (140,
    // 140) and (240, 190).
    for (int k = 1; k <= 3; ++k) {
        const auto pasted = Paste(mPlane);
        ASSERT_EQ(pasted.size(), 1u) << k;
        EXPECT_EQ(P(pasted[0])[0], pointd(100 + 20 * k, 100 + 20 * k)) << k;
        EXPECT_EQ(P(pasted[0])[1], pointd(200 + 20 * k, 150 + 20 * k)) << k;
        EXPECT_EQ(pasted[0]->Parent(), &mPlane);
    }
    // Two originals and three copies.
    EXPECT_EQ(mPlane.List().Size(), 5);
}

TEST_F(CommentClipboard, CutThenPasteLandsInPlace)
{
    Shape* a = Box(mPlane, {100, 100}, {200, 150});
    Select(a);
    ASSERT_TRUE(mPlane.Cut());
    mPlane.List()[0]->QueryInterfaceIDestroy()->Destroy();  // the controller removes the cut shape
    const auto first = Paste(mPlane);
    ASSERT_EQ(first.size(), 1u);
    // After a cut the offset starts at zero, so the first paste takes the old place and the second
    // lands 20 pixels further.
    EXPECT_EQ(P(first[0])[0], pointd(100, 100));
    const auto second = Paste(mPlane);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(P(second[0])[0], pointd(120, 120));
}

// Shapes copied in one view paste into another with every field of their own.
TEST_F(CommentClipboard, PasteIntoAnotherViewKeepsTheClassFields)
{
    auto* arrow = new comment::Line(IShape::eCommentArrow, At(10, 20));
    mPlane.Add(arrow);
    arrow->Plot(1, At(110, 20));
    auto* dot = new comment::Dot(At(50, 50));
    mPlane.Add(dot);
    // The style and size are written straight into the record, so Recalc is called afterwards to
    // bring the dot up to date.
    auto& option = *static_cast<zel::ICommentDotOption*>(dot->Property());
    option.mStyle = 3;
    option.mSize = 12;
    dot->Recalc();
    auto* text = new comment::Text(At(300, 300));
    mPlane.Add(text);
    text->Plot(1, At(400, 380));
    text->EndCreate();
    // Line breaks and a tab are in the text on purpose: they must come through the clipboard
    // unchanged.
    text->Content() = L"two\nlines\tand a tab";
    for (Shape* s : {static_cast<Shape*>(arrow), static_cast<Shape*>(dot), static_cast<Shape*>(text)})
        Select(s);
    ASSERT_TRUE(mPlane.Copy());

    const auto pasted = Paste(mOtherPlane);
    // The copies come in the order in which the shapes were added, and the 20 pixel offset applies
    // in the other view too: the dot moves from (50, 50) to (70, 70).
    ASSERT_EQ(pasted.size(), 3u);
    EXPECT_EQ(mOtherPlane.List().Size(), 3);
    // The casts show that each copy was rebuilt as its own class; a failed one gives null and
    // stops the test before it is used.
    auto* arrow2 = dynamic_cast<comment::Line*>(pasted[0]);
    auto* dot2 = dynamic_cast<comment::Dot*>(pasted[1]);
    auto* text2 = dynamic_cast<comment::Text*>(pasted[2]);
    ASSERT_TRUE(arrow2 && dot2 && text2);
    EXPECT_EQ(arrow2->Type(), IShape::eCommentArrow);
    EXPECT_EQ(arrow2->EndCap().mStyle, 1);
    EXPECT_EQ(arrow2->EndCap().mPoints[0], pointd(130, 40));  // the head moved with the line
    EXPECT_EQ(dot2->Marker().mStyle, 3);
    EXPECT_EQ(dot2->Marker().mHalfSize, 12);
    EXPECT_EQ(dot2->Marker().mCenter, pointd(70, 70));
    EXPECT_STREQ(text2->Content().Safe(), L"two\nlines\tand a tab");
    EXPECT_EQ(P(text2)[1], pointd(420, 400));
    // The pasted records point at the pasted shapes.
    EXPECT_EQ(text2->Property()->Shape(), text2);
}

TEST_F(CommentClipboard, AClipboardWithoutShapesPastesNothing)
{
    Archive::mClipboard.Text(L"no shape here\r\n");
    EXPECT_TRUE(Paste(mPlane).empty());
    // A refused paste is not counted.
    EXPECT_EQ(mPlane.PasteCount(), 0);
}

}  // namespace
