/*
 * Keeps the grips of one selected shape, draws them, finds the one under a point and remembers
 * which is held. The constructor and destructor maintain the two-way link with the owner. Box
 * shapes use the static functions: Set8 makes the eight grips, Update8 places them and the two
 * swaps carry the held grip over when the box is mirrored.
 */
#include "shape/base/Tracker.h"

#include "shape/base/Geometry.h"
#include "shape/base/Shape.h"
#include "tools/graphic/line.h"

namespace zel::shape::base {

using tools::graphic::pointd;

Tracker::Tracker(Shape* owner) : mOwner(owner)
{
    if (mOwner)
        mOwner->SetTracker(this);
}

Tracker::~Tracker()
{
    // The owner may have been given another tracker since; its link is cleared only if it still
    // points here.
    if (mOwner && mOwner->Tracker() == this)
        mOwner->SetTracker(nullptr);
    mOwner = nullptr;
}

void Tracker::Render(IPainter* painter)
{
    if (!painter || !mOwner || !mOwner->IsVisible() || mGrips.IsEmpty())
        return;
    // Brushes are made only once the tests above show that there is something to draw.
    Render(painter, base::Grip::Brushes::Make(*painter));
}

void Tracker::Render(IPainter* painter, const base::Grip::Brushes& brushes)
{
    if (!painter || !mOwner || !mOwner->IsVisible())
        return;
    for (int i = 0; i < mGrips.Size(); ++i)
        mGrips[i].Render(*painter, brushes);
}

bool Tracker::HitTest(const pointd& point, bool select)
{
    const int i = _HitTest(point);
    // A miss stores -1, so a hit on the shape's body outside its grips lets go of the held grip.
    if (select)
        mSelect = i;
    if (i >= 0)
        return true;
    if (!mOwner)
        return false;
    ability::ISelect& s = *mOwner;
    // Only the owner itself counts; any other shape returned by its hit test is a miss.
    return s.HitTest(point) == mOwner;
}

int Tracker::Select(const pointd& point)
{
    mSelect = _HitTest(point);
    return mSelect;
}

void Tracker::GripSize(float size)
{
    for (int i = 0; i < mGrips.Size(); ++i)
        mGrips[i].mHalfSize = size * 0.5;
}

namespace {

// In grip order: three along the top, the two sides, three along the bottom. Opposite grips share
// a cursor.
constexpr int kCursors8[8] = {base::Grip::eNwSe, base::Grip::eNs, base::Grip::eNeSw, base::Grip::eWe,
                              base::Grip::eWe,   base::Grip::eNeSw, base::Grip::eNs, base::Grip::eNwSe};

// The held grip through a table of pairs.
void Swap(Tracker* tracker, const int (&pairs)[3][2])
{
    if (!tracker)
        return;
    // Grips in no pair stay held, as does -1: a left-right swap leaves 1 and 6 alone, a top-bottom
    // swap 3 and 4.
    const int held = tracker->Select();
    for (const auto& pair : pairs) {
        if (held == pair[0]) {
            tracker->Select(pair[1]);
            return;
        }
        if (held == pair[1]) {
            tracker->Select(pair[0]);
            return;
        }
    }
}

}  // namespace

void Tracker::Set8(Tracker* tracker)
{
    if (!tracker)
        return;
    tracker->mGrips.Size(8);
    for (int i = 0; i < 8; ++i)
        tracker->mGrips[i].mCursor = kCursors8[i];
}

void Tracker::Update8(Tracker* tracker, const pointd& p1, const pointd& p2)
{
    if (!tracker || tracker->mGrips.Size() < 8)
        return;
    // The points are not sorted: grip 0 sits on p1 even when p1 is the right or lower one. For
    // (10, 20) and (50, 60) grip 4 lies at (50, 40).
    const pointd c = tools::graphic::line::Center(p1, p2);
    const pointd at[8] = {pointd(p1.x, p1.y), pointd(c.x, p1.y), pointd(p2.x, p1.y),
                          pointd(p1.x, c.y),  pointd(p2.x, c.y), pointd(p1.x, p2.y),
                          pointd(c.x, p2.y),  pointd(p2.x, p2.y)};
    for (int i = 0; i < 8; ++i)
        tracker->mGrips[i].Place(at[i]);
}

void Tracker::SwapX8(Tracker* tracker)
{
    static constexpr int kPairs[3][2] = {{0, 2}, {3, 4}, {5, 7}};
    Swap(tracker, kPairs);
}

void Tracker::SwapY8(Tracker* tracker)
{
    static constexpr int kPairs[3][2] = {{0, 5}, {1, 6}, {2, 7}};
    Swap(tracker, kPairs);
}

tools::direct2d::rectf Tracker::_OutsideRect() const
{
    tools::container::array<pointd> centres;
    // Centres only, so the size of the grip squares does not widen the box.
    for (int i = 0; i < mGrips.Size(); ++i)
        centres.Add(mGrips[i].mCenter);
    return algorithm::OutsideRect(centres, 0.0f);
}

int Tracker::_HitTest(const pointd& point) const
{
    // Runs against the drawing order, so where grips overlap the one drawn on top is found.
    for (int i = mGrips.Size() - 1; i >= 0; --i)
        if (mGrips[i].HitTest(point))
            return i;
    return -1;
}

}  // namespace zel::shape::base
