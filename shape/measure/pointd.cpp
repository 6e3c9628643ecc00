/*
 * Keeps a measured point in place while the zoom and the stage change, and reduces traced contours
 * to their corners. Scale derives the view position from the stored origin and leaves the origin
 * alone, while Offset and Rotation make their result the new origin and clear the stage shift it
 * already contains. Stage differences pass through _ToPix, which depends on the stage unit shared
 * by the whole process. The thinning functions share one index walk, Thin, and differ in where
 * they put the kept points.
 */
#include "shape/measure/pointd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "interface/ICalibration.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using tools::container::array;
using tools::graphic::line;

pointd::pointd(const tools::direct2d::pointf& p, double scale, double stageX, double stageY)
    : pointd(p.x, p.y, scale, stageX, stageY)
{
}

pointd::pointd(const ability::IPlot::Param& param)
    : pointd(param.mPoint, param.mScale, param.mStage.x, param.mStage.y)
{
}

void pointd::Set(double px, double py, double scale, double stageX, double stageY)
{
    *this = pointd(px, py, scale, stageX, stageY);
}

void pointd::Set(const ability::IPlot::Param& param)
{
    *this = pointd(param);
}

pointd::base pointd::_Rescaled(double scale) const
{
    if (mScale == 0.0)
        return base(0.0, 0.0);
    // An origin of 100 stored at zoom 2 becomes 100 x (0.5 / 2) = 25 at zoom 0.5.
    return base(mOrigin.x * (scale / mScale), mOrigin.y * (scale / mScale));
}

namespace {

// Onto a grid of 2^-30 picture pixels: a point set at a zoom that is no power of two (a drag at
// 10 %) comes back an ulp or two off its picture position; on the grid it is that position.
// Picture coordinates stay below 2^22, so the grid's values are exact doubles.
double OnGrid(double v)
{
    constexpr double kGrid = 1073741824.0;  // 2^30
    // A value below 2^22 times 2^30 stays below 2^52, so scaling by the power of two loses no bits
    // and only nearbyint changes the value.
    return std::nearbyint(v * kGrid) / kGrid;
}

}  // namespace

pointd::base pointd::Picture() const
{
    if (mScale == 0.0)
        return base(0.0, 0.0);
    // The shift is already in picture pixels and is added after the division: an origin of 100 at
    // zoom 2 with a shift of 10 gives 60.
    return base(OnGrid(mOrigin.x / mScale + mShift.x), OnGrid(mOrigin.y / mScale + mShift.y));
}

pointd::base pointd::_ToPix(const base& delta, double scale, const ICalibration* calibration)
{
    if (delta.x == 0.0 && delta.y == 0.0)
        return base(0.0, 0.0);
    // With a stage unit of um, a difference of 50 is 5 um; at a resolution of 0.5 um per pixel and
    // scale 2 that makes 5 / 0.5 x 2 = 20 view pixels.
    const IUnit* unit = IUnit::Instance();
    // The stage reports tenths of its unit.
    const double ux = unit ? unit->Convert(StageUnit(), delta.x * 0.1, IUnit::um) : 0.0;
    const double uy = unit ? unit->Convert(StageUnit(), delta.y * 0.1, IUnit::um) : 0.0;
    const double r = calibration ? calibration->Resolution(IUnit::um) : 0.0;
    if (r == 0.0)
        return base(0.0, 0.0);
    return base(ux / r * scale, uy / r * scale);
}

void pointd::Offset(double dx, double dy, double scale, double stageX, double stageY,
                    const ICalibration* calibration)
{
    // Starts from the origin and not from x, y: these may already hold the shift of an earlier
    // Scale, and the stage difference added below would then count twice.
    base p = _Rescaled(scale);
    p.x += dx;
    p.y += dy;
    p = p + _ToPix(base(mStage.x - stageX, mStage.y - stageY), scale, calibration);
    x = p.x;
    y = p.y;
    mOrigin = p;
    mScale = scale;
    mStage = base(stageX, stageY);
    mShift = base(0.0, 0.0);
}

void pointd::Offset(const ability::IDrag::Param& param)
{
    Offset(param.mDrag.width, param.mDrag.height, param.mScale, param.mStage.x, param.mStage.y,
           param.mCalibration);
}

void pointd::Rotation(double angle, const base& centre, double scale)
{
    // Works on x, y, so a stage shift shown at the moment is turned with the point and becomes
    // part of the origin. The stored stage position stays as it was.
    base::Rotation(angle, centre);
    mOrigin = base(x, y);
    mScale = scale;
    mShift = base(0.0, 0.0);
}

void pointd::Scale(double scale, const ICalibration* calibration, const base& stage)
{
    // The shift is asked for at scale 1.0, since _Place multiplies it by the zoom itself. An
    // origin of 100 at zoom 2 with a shift of 10, shown at zoom 0.5, lands on 100 x 0.25 + 10 x
    // 0.5 = 30.
    _Place(mScale == 0.0 ? 0.0 : scale / mScale, _ToPix(base(mStage.x - stage.x, mStage.y - stage.y), 1.0, calibration),
           scale);
}

void pointd::Scale(tools::container::array<pointd>& points, double scale, const ICalibration* calibration,
                   const base& stage)
{
    const int n = points.Size();
    if (n == 0)
        return;
    const auto shiftOf = [&](const base& from) {
        return _ToPix(base(from.x - stage.x, from.y - stage.y), 1.0, calibration);
    };
    const auto ratioOf = [scale](double zoom) { return zoom == 0.0 ? 0.0 : scale / zoom; };
    // The first point primes the cached shift and ratio, which is why an empty array has to return
    // earlier.
    base from = points[0].mStage;
    base shift = shiftOf(from);
    double zoom = points[0].mScale;
    double ratio = ratioOf(zoom);
    for (int i = 0; i < n; ++i) {
        pointd& p = points[i];
        // Compared exactly, without a tolerance: a nearly equal stage or zoom must get its own
        // values, or the point would differ from what its own Scale gives.
        if (p.mStage.x != from.x || p.mStage.y != from.y) {
            from = p.mStage;
            shift = shiftOf(from);
        }
        if (p.mScale != zoom) {
            zoom = p.mScale;
            ratio = ratioOf(zoom);
        }
        p._Place(ratio, shift, scale);
    }
}

void pointd::ChangeStagePos(const base& stage, const ICalibration* calibration, double scale)
{
    Scale(scale, calibration, stage);
}

void pointd::OffsetStagePos(const base& delta, const ICalibration* calibration, double scale)
{
    // Unlike Scale this changes the stored stage, and it measures against (0, 0), so calls add up:
    // from stage 0, deltas of 50 and then 30 shift the point by 80 steps.
    mStage = mStage + delta;
    Scale(scale, calibration, base(0.0, 0.0));
}

void pointd::Save(archive::Archive& archive) const
{
    archive.Write(mOrigin);
    archive.Write(mScale);
}

void pointd::Load(archive::Archive& archive)
{
    // Same order as Save. The point comes back at its origin and stored zoom, so a Scale to the
    // current zoom has to follow; the stage position keeps what it held before.
    archive.Read(mOrigin);
    archive.Read(mScale);
    x = mOrigin.x;
    y = mOrigin.y;
    mShift = base(0.0, 0.0);
}

tools::direct2d::rectf pointd::OutsideRect(const array<pointd>& points, float margin)
{
    return algorithm::OutsideRect(Convert(points), margin);
}

void pointd::Offset(array<pointd>& points, double dx, double dy, double scale, double stageX, double stageY,
                    const ICalibration* calibration)
{
    for (int i = 0; i < points.Size(); ++i)
        points[i].Offset(dx, dy, scale, stageX, stageY, calibration);
}

namespace {

// A zero counts as positive.
bool SameSign(double a, double b)
{
    return (a >= 0.0) == (b >= 0.0);
}

// IsSameDirection for whole-pixel points, in integers: the slopes compared crosswise are equal
// exactly when the quotients of such small whole numbers are.
bool SameDirection(const QPoint& a, const QPoint& b, const QPoint& c)
{
    // The products need 64 bits: two differences of 100000 multiply to 10^10, beyond a 32-bit int.
    const int64_t dx1 = b.x() - a.x(), dy1 = b.y() - a.y();
    const int64_t dx2 = c.x() - b.x(), dy2 = c.y() - b.y();
    // Equal slopes are not enough, because (1, 1) and (-1, -1) have the same one; the signs tell a
    // reversal from a straight run.
    if (dx1 != 0 && dy1 != 0 && dx2 != 0 && dy2 != 0)
        return dy1 * dx2 == dy2 * dx1 && (dx1 > 0) == (dx2 > 0) && (dy1 > 0) == (dy2 > 0);
    if (dx1 == 0 && dy1 != 0)
        return dx2 == 0 && dy2 != 0 && (dy1 > 0) == (dy2 > 0);
    if (dy1 == 0 && dx1 != 0)
        return dy2 == 0 && dx2 != 0 && (dx1 > 0) == (dx2 > 0);
    // A first step of no length, or a diagonal one followed by an axis-parallel one, counts as a
    // change, so the middle point is kept.
    return false;
}

// The indices kept by the thinning, handed one by one to keep(i).
template <class Keep>
void Thin(std::span<const QPoint> in, Keep keep)
{
    const int n = static_cast<int>(in.size());
    if (n == 0)
        return;
    int i = 0;
    if (n > 1) {
        // For (0,0), (1,0), (2,0), (2,1) index 0 is kept, the inner loop skips 1, the next round
        // keeps 2, and the final call adds 3. The loop ends before the last index, so that one is
        // not kept twice.
        do {
            keep(i);
            while (i + 2 < n && SameDirection(in[i], in[i + 1], in[i + 2]))
                ++i;
            ++i;
        } while (i < n - 1);
    }
    keep(n - 1);
}

}  // namespace

bool pointd::IsSameDirection(const base& a, const base& b, const base& c)
{
    const int first = line::Status(a, b);
    const int second = line::Status(b, c);
    const double dx1 = b.x - a.x, dy1 = b.y - a.y;
    const double dx2 = c.x - b.x, dy2 = c.y - b.y;
    // The quotients are compared exactly, so a slight bend counts as a new direction.
    if (first == line::Oblique && second == line::Oblique) {
        const double s1 = dx1 == 0.0 ? 0.0 : dy1 / dx1;
        const double s2 = dx2 == 0.0 ? 0.0 : dy2 / dx2;
        return s1 == s2 && SameSign(dx1, dx2) && SameSign(dy1, dy2);
    }
    if (first == line::Vertical)
        return second == line::Vertical && SameSign(dy1, dy2);
    if (first == line::Horizontal)
        return second == line::Horizontal && SameSign(dx1, dx2);
    return false;
}

// The output is replaced before the input is read, so the two must be different arrays.
void pointd::ThinnerCopy(array<QPoint>& out, const array<QPoint>& in)
{
    // One growth step for the whole input: the output never holds more than it.
    out = array<QPoint>(0, std::max(1, in.Size()));
    Thin(in.Span(), [&](int i) { out.Add(in[i]); });
}

// The input must not be a view into out, since growing the vector can move its storage.
int pointd::ThinnerAppend(std::pmr::vector<QPoint>& out, std::span<const QPoint> in)
{
    const size_t before = out.size();
    Thin(in, [&](int i) { out.push_back(in[i]); });
    return static_cast<int>(out.size() - before);
}

void pointd::ThinnerCopy(array<pointd>& out, const array<QPoint>& in, double scale, double stageX,
                         double stageY)
{
    out = array<pointd>(0, std::max(1, in.Size()));
    Thin(in.Span(), [&](int i) { out.Add(pointd(in[i], scale, stageX, stageY)); });
}

void pointd::RemoveOverlap(array<pointd>& points)
{
    // Walks backwards, so a removal moves just the points already checked. In A, A, A the first
    // round removes index 1 and the second index 0, leaving the last A with its own origin, zoom
    // and stage.
    for (int i = points.Size() - 1; i > 0; --i) {
        if (static_cast<float>(points[i - 1].x) == static_cast<float>(points[i].x) &&
            static_cast<float>(points[i - 1].y) == static_cast<float>(points[i].y))
            points.Remove(i - 1);
    }
}

array<pointd::base> pointd::Convert(const array<pointd>& points)
{
    array<base> plain(0, std::max(1, points.Size()));
    for (int i = 0; i < points.Size(); ++i)
        plain.Add(base(points[i].x, points[i].y));
    return plain;
}

// Applies to the whole process. A new unit takes effect at the next stage conversion; positions
// already worked out stay as they are.
void pointd::StageResolution(double px, double py, IUnit::eType unit)
{
    sStageResolutionX = px;
    sStageResolutionY = py;
    sStageUnit = unit;
}

}  // namespace zel::shape::measure
