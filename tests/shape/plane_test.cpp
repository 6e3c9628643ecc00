/*
 * Checks how a plane owns, draws, hit-tests, reorders, removes, saves and loads its shapes. Stub
 * shapes count their renders and report their destruction through a static counter, which tells a
 * deleted shape from a moved one. The list runs from bottom to top, so hit testing favours the
 * later shape. Saving writes one tab-separated record per shape; the loading tests feed such text
 * back whole, cut short or malformed, and expect shapes from complete records alone.
 */
#include "shape/base/Plane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/FakeCameraView.h"
#include "tests/shape/shape_fixtures.h"

namespace {

using zel::IShape;
using zel::shape::archive::Archive;
using zel::shape::base::Plane;
using zel::shape::base::Shape;
using zel::shape::base::Tracker;
using zel::shape::test::StubShape;
using zel::tools::container::set;
using zel::tools::graphic::pointd;

// The static counter points into the fixture while a test runs. TearDown clears it before the
// members are destroyed, so shapes still in mPlane are deleted without touching it. mPlane is
// declared after mView and therefore goes away before the view it points to.
class ShapePlane : public ::testing::Test {
protected:
    void SetUp() override { StubShape::sDestroyed = &mDestroyed; }
    void TearDown() override { StubShape::sDestroyed = nullptr; }

    // The plane takes ownership in Add, so the returned pointer is borrowed and good until the
    // plane destroys the shape.
    StubShape* AddStub(std::initializer_list<pointd> points, bool destroyable = true)
    {
        auto* s = new StubShape(IShape::eCommentPolyline, destroyable);
        for (const pointd& p : points)
            s->AddPoint(p.x, p.y);
        mPlane.Add(s);
        return s;
    }
    std::vector<Shape*> Order() const
    {
        std::vector<Shape*> order;
        for (int i = 0; i < mPlane.List().Size(); ++i)
            order.push_back(mPlane.List()[i]);
        return order;
    }
    void MouseAt(float x, float y) { mView.mMouse.mCurrent = {x, y}; }

    int mDestroyed = 0;
    zel::fakes::FakeCameraView mView;
    Plane mPlane{Plane::eComment, &mView};
    zel::shape::test::StubFactory mStubs{IShape::eCommentPolyline};
};

TEST_F(ShapePlane, AddSetsTheParentAndOwns)
{
    mPlane.Add(nullptr);
    EXPECT_EQ(mPlane.List().Size(), 0);
    {
        // Without a view the scale is -1 and the calibration null. Leaving the block destroys the
        // plane and with it the stub, which is the one destruction counted below.
        Plane plane(Plane::eComment, nullptr);
        auto* s = new StubShape;
        plane.Add(s);
        EXPECT_EQ(s->Parent(), &plane);
        EXPECT_EQ(plane.Scale(), -1.0);
        EXPECT_EQ(plane.Calibration(), nullptr);
    }
    EXPECT_EQ(mDestroyed, 1);
    mView.mPresenter.mZoom = 2.5;
    EXPECT_EQ(mPlane.Scale(), 2.5);
}

TEST_F(ShapePlane, RenderSkipsHiddenShapesAndHiddenPlanes)
{
    StubShape* a = AddStub({{0, 0}});
    StubShape* b = AddStub({{0, 0}});
    b->Visible() = false;
    mPlane.Render(nullptr);
    EXPECT_EQ(a->mRendered, 1);
    EXPECT_EQ(b->mRendered, 0);
    mPlane.Visible() = false;
    mPlane.Render(nullptr);
    EXPECT_EQ(a->mRendered, 1);
}

TEST_F(ShapePlane, HitTestTopmostVisibleShape)
{
    StubShape* under = AddStub({{0, 0}, {20, 20}});
    StubShape* over = AddStub({{10, 10}, {30, 30}});
    // This point is inside both squares, 0 to 20 and 10 to 30. The later one wins until it is
    // hidden.
    MouseAt(15, 15);
    EXPECT_EQ(mPlane.HitTest(&mView.mMouse), over);
    over->Visible() = false;
    EXPECT_EQ(mPlane.HitTest(&mView.mMouse), under);
    MouseAt(100, 100);
    EXPECT_EQ(mPlane.HitTest(&mView.mMouse), nullptr);
    MouseAt(15, 15);
    mPlane.Visible() = false;
    EXPECT_EQ(mPlane.HitTest(&mView.mMouse), nullptr);
}

TEST_F(ShapePlane, ZOrderKeepsTheSelectionsOrder)
{
    StubShape* a = AddStub({});
    StubShape* b = AddStub({});
    StubShape* c = AddStub({});
    StubShape* d = AddStub({});
    StubShape elsewhere;  // selected but in another plane: skipped
    // The selection holds b before a, the reverse of their order in the plane. Both move to the
    // top or the bottom in the selection's order, while c and d keep theirs.
    set<Tracker> selection;
    selection.Add(new Tracker(b));
    selection.Add(new Tracker(&elsewhere));
    selection.Add(new Tracker(a));

    EXPECT_TRUE(mPlane.ZOrder(selection, true));
    EXPECT_EQ(Order(), (std::vector<Shape*>{c, d, b, a}));
    EXPECT_TRUE(mPlane.ZOrder(selection, false));
    EXPECT_EQ(Order(), (std::vector<Shape*>{b, a, c, d}));
    EXPECT_EQ(mDestroyed, 0);  // moved, never deleted
}

TEST_F(ShapePlane, RemoveAllDestroysOnlyDestroyableShapes)
{
    AddStub({}, false);
    // The result tells whether something was removed, so a plane holding just a shape that must
    // stay answers false.
    EXPECT_FALSE(mPlane.RemoveAll());
    EXPECT_EQ(mPlane.List().Size(), 1);
    AddStub({});
    AddStub({});
    EXPECT_TRUE(mPlane.RemoveAll());
    EXPECT_EQ(mPlane.List().Size(), 1);
    EXPECT_EQ(mDestroyed, 2);
}

TEST_F(ShapePlane, ChangeScaleReachesNotifiableShapes)
{
    AddStub({});
    // True means that some shape took the notice, which the plain stub does not. The third
    // constructor argument makes the next one notifiable.
    EXPECT_FALSE(mPlane.ChangeScale({nullptr, 3.0, {}}));
    auto* told = new StubShape(IShape::eCommentPolyline, true, true);
    mPlane.Add(told);
    EXPECT_TRUE(mPlane.ChangeScale({nullptr, 3.0, {}}));
    EXPECT_EQ(told->mScale, 3.0);
    EXPECT_TRUE(mPlane.ChangeCalibration(2.0, nullptr));
}

TEST_F(ShapePlane, SaveWritesOneLinePerShape)
{
    Archive empty;
    mPlane.Save(empty);
    EXPECT_TRUE(empty.IsEmpty());

    StubShape* s = AddStub({{1, 2}, {3.5, -4}, {5, 6}});
    s->Property()->mWidth = 3.0f;
    AddStub({});
    Archive a;
    mPlane.Save(a);
    const std::wstring text = a.Text().ToStdWString();
    EXPECT_EQ(text.substr(0, 11), L"0x00010004\t");
    const size_t first = text.find(L"\t\r\n");
    ASSERT_NE(first, std::wstring::npos);
    // The search resumes behind the first three-character terminator; finding the next one at the
    // very end proves that there are exactly two records.
    EXPECT_EQ(text.find(L"\t\r\n", first + 3), text.size() - 3);
    // type, colour, width, dash, count, three points
    EXPECT_EQ(std::count(text.begin(), text.begin() + first + 1, L'\t'), 8);
}

TEST_F(ShapePlane, SaveLoadRoundTrip)
{
    StubShape* s = AddStub({{1, 2}, {3.5, -4}, {5, 6}});
    s->Property()->mWidth = 3.0f;
    s->Property()->mDash = zel::tools::direct2d::dash_style::dot;
    s->Property()->mColor = zel::tools::direct2d::color(1, 0.5f, 0, 0.25f);
    AddStub({});
    Archive a;
    mPlane.Save(a);

    Plane target(Plane::eComment, &mView);
    set<Shape> loaded(true);
    // Loaded shapes go into the plane, which becomes their parent, and are also listed in the
    // second argument. Null is accepted when no list is wanted.
    target.Load(a, &loaded);
    ASSERT_EQ(target.List().Size(), 2);
    ASSERT_EQ(loaded.Size(), 2);
    auto& back = static_cast<StubShape&>(*target.List()[0]);
    EXPECT_EQ(loaded[0], &back);
    EXPECT_EQ(back.Parent(), &target);
    ASSERT_EQ(back.Points().Size(), 3);
    EXPECT_EQ(back.Points()[1], pointd(3.5, -4));
    EXPECT_FLOAT_EQ(back.Property()->mWidth, 3.0f);
    EXPECT_EQ(back.Property()->mDash, zel::tools::direct2d::dash_style::dot);
    EXPECT_FLOAT_EQ(back.Property()->mColor.a, 0.25f);
    EXPECT_EQ(static_cast<StubShape&>(*target.List()[1]).Points().Size(), 0);

    // Pasting the same text again gives the same shapes again.
    a.Rewind();
    target.Load(a, nullptr);
    // Load adds to what is there, two shapes in each pass. The rewind is needed because the first
    // Load read the archive to its end.
    EXPECT_EQ(target.List().Size(), 4);
}

TEST_F(ShapePlane, LoadingCountZeroEmptiesThePoints)
{
    Archive a;
    // A shape's own fields start at the colour, because the type field belongs to the plane, which
    // needs it to choose a shape. The last 0 is the point count.
    a.Text(L"0,1,1,1\t2\t0\t0\t\r\n");
    StubShape s;
    s.AddPoint(1, 1);
    a.BeginRecord();
    s.Load(a);
    EXPECT_TRUE(a.EndRecord());
    EXPECT_EQ(s.Points().Size(), 0);
}

TEST_F(ShapePlane, LoadSkipsLinesOfTypesThatMakeNoShape)
{
    Archive a;
    // The first two lines make no shape, and the third must still be read from its start: its
    // point (3, 4) arrives, not the (7, 7) of the skipped label.
    a.Text(L"0x00100013\t1,0,0,0\t2\t0\t1\t7,7\t\r\n"  // a label: the factory makes none
           L"0x00000000\t\r\n"
           L"0x00010004\t1,0,0,0\t2\t0\t1\t3,4\t\r\n");
    mPlane.Load(a, nullptr);
    ASSERT_EQ(mPlane.List().Size(), 1);
    auto& s = static_cast<StubShape&>(*mPlane.List()[0]);
    ASSERT_EQ(s.Points().Size(), 1);
    EXPECT_EQ(s.Points()[0], pointd(3, 4));
}

// Pasted text can be anything: what is not a whole record of ours gives no shape, and a
// point count is never believed beyond the fields that follow it.
TEST_F(ShapePlane, ForeignTextsGiveNoShapes)
{
    const wchar_t* texts[] = {
        L"",
        L"hello world",
        L"\t\t\t\r\n\r\n",
        L"0x00010004",
        L"0x00010004\t\r\n",
        L"0x00010004\t1,0,0,0\t2\t0\t2000000000\t1,1\t\r\n",
        L"0x00010004\t1,0,0,0\t2\t0\t-5\t\r\n",
        L"0x00010004\t1,0,0,0\t2\t0\t3\t1,1\t2,2\t\r\n",        // one point short
        L"0x00010004\t1,0,0,0\t2\t0\t1\t1,1\t9\t9\t\r\n",       // fields left over
        L"0x00010004\t1,0,0,0\t2\t0\t1\t1,1\t",                 // no end of line
    };
    for (const wchar_t* text : texts) {
        Plane plane(Plane::eComment, &mView);
        Archive a;
        a.Text(text);
        plane.Load(a, nullptr);
        EXPECT_EQ(plane.List().Size(), 0) << std::wstring(text).size();
        // Rejected text is still consumed to its end, so no rest is left for a later read.
        EXPECT_TRUE(a.IsEnd());
    }
}

TEST_F(ShapePlane, TextCutAnywhereKeepsOnlyWholeRecords)
{
    AddStub({{1, 2}, {3, 4}});
    AddStub({{5, 6}});
    Archive full;
    mPlane.Save(full);
    const std::wstring text = full.Text().ToStdWString();
    const size_t firstEnd = text.find(L"\r\n") + 2;
    // n stays below the full length, so the second record lacks at least its line feed and gives
    // no shape. At n = firstEnd - 1 the first record ends in a lone carriage return and does not
    // count either; from firstEnd on there is one shape.
    for (size_t n = 0; n < text.size(); ++n) {
        Plane plane(Plane::eComment, &mView);
        Archive a;
        a.Text(zel::tools::string(text.substr(0, n)));
        plane.Load(a, nullptr);
        EXPECT_EQ(plane.List().Size(), n < firstEnd ? 0 : 1) << n;
    }
}

}  // namespace
