#pragma once

#include <QPoint>

#include <memory_resource>
#include <span>
#include <type_traits>
#include <vector>

#include "interface/IUnit.h"
#include "interface/container/array.h"
#include "shape/ability/IDrag.h"
#include "shape/ability/IPlot.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"
#include "tools/string.h"

namespace zel {
class ICalibration;
}

namespace zel::shape::archive {
class Archive;
}

namespace zel::shape::measure {

// The point of every measurement shape. x, y are view pixels: the image pixel times the zoom
// at which the point was last set. The point keeps that position (the origin) with its zoom,
// so that any later zoom rescales from the stored origin without drift, and the XY-stage
// position (stage steps) at which it was taken, so that a stage move shifts it by the
// equivalent number of pixels. A plain value, copied whole.
class pointd : public tools::graphic::pointd {
public:
    using base = tools::graphic::pointd;

    pointd() = default;
    pointd(double px, double py, double scale, double stageX, double stageY) noexcept
        : base(px, py), mOrigin(px, py), mScale(scale), mStage(stageX, stageY)
    {
    }
    pointd(const QPoint& p, double scale, double stageX, double stageY) noexcept
        : pointd(p.x(), p.y(), scale, stageX, stageY)
    {
    }
    pointd(const tools::direct2d::pointf& p, double scale, double stageX, double stageY);
    explicit pointd(const ability::IPlot::Param& param);
    pointd(const pointd&) = default;
    pointd& operator=(const pointd&) = default;

    double Scale() const noexcept { return mScale; }
    base Stage() const { return mStage; }
    base Origin() const { return mOrigin; }
    // The point in picture pixels, taken from the stored origin over its own zoom plus the stage
    // shift of the last rescale: the same at every zoom. The current position over the view's
    // zoom is not: 121 at zoom 2 seen at zoom 0.1 is 6.05, and 6.05 x 10 is 60.50000000000001,
    // which puts a pixel centre on an edge on the other side. Snapped to 2^-30 pixels, so that
    // a point set at such a zoom is where it was meant. (0, 0) when the zoom is 0.
    base Picture() const;

    void Set(double x, double y, double scale, double stageX, double stageY);
    void Set(const ability::IPlot::Param& param);

    // Moves the origin, rescaled to the new zoom, by (dx, dy) and by the pixels of the stage
    // difference; the result becomes the new origin at that zoom and stage.
    void Offset(double dx, double dy, double scale, double stageX, double stageY,
                const ICalibration* calibration);
    void Offset(const ability::IDrag::Param& param);
    // Rotates the current position; the result becomes the origin at scale.
    void Rotation(double angle, const base& centre, double scale);
    // The stored origin at a new zoom, corrected for the stage difference; the origin, its
    // zoom and its stage stay, so repeated zoom changes never accumulate rounding.
    void Scale(double scale, const ICalibration* calibration, const base& stage);
    // The same where the stage stands where the point was taken: the stored origin at a new
    // zoom, with no stage shift.
    void Zoom(double scale) noexcept { _Place(mScale == 0.0 ? 0.0 : scale / mScale, base(0.0, 0.0), scale); }
    // The same for every point of an outline: points stored at one zoom and stage (a count's
    // thousands of outlines are) share the stage correction and the zoom ratio, which are
    // worked out once for each run of them. Each point ends exactly as its own Scale leaves it.
    static void Scale(tools::container::array<pointd>& points, double scale, const ICalibration* calibration,
                      const base& stage);
    void ChangeStagePos(const base& stage, const ICalibration* calibration, double scale);
    void OffsetStagePos(const base& delta, const ICalibration* calibration, double scale);

    // The origin and its zoom; the stage position is not stored.
    void Save(archive::Archive& archive) const;
    void Load(archive::Archive& archive);
    tools::string Text() const { return tools::string(); }

    // The bounding rectangle of the current positions, grown by margin when it is above 0;
    // (0, 0, 0, 0) for no points.
    static tools::direct2d::rectf OutsideRect(const tools::container::array<pointd>& points, float margin);
    static void Offset(tools::container::array<pointd>& points, double dx, double dy, double scale,
                       double stageX, double stageY, const ICalibration* calibration);
    // A traced contour reduced to its corners: the first point, each point where the
    // direction changes, the last point. One point gives itself, none gives none.
    static void ThinnerCopy(tools::container::array<QPoint>& out, const tools::container::array<QPoint>& in);
    // The same points appended to out, which keeps what it held; gives how many were added.
    static int ThinnerAppend(std::pmr::vector<QPoint>& out, std::span<const QPoint> in);
    static void ThinnerCopy(tools::container::array<pointd>& out, const tools::container::array<QPoint>& in,
                            double scale, double stageX, double stageY);
    // Of each run of consecutive equal points (compared as floats) only the last stays.
    static void RemoveOverlap(tools::container::array<pointd>& points);
    static tools::container::array<base> Convert(const tools::container::array<pointd>& points);

    static void StageResolution(double x, double y, IUnit::eType unit);
    static double StageResolutionX() noexcept { return sStageResolutionX; }
    static double StageResolutionY() noexcept { return sStageResolutionY; }
    static IUnit::eType StageUnit() noexcept { return sStageUnit; }

    // Whether the steps a to b and b to c run the same way.
    static bool IsSameDirection(const base& a, const base& b, const base& c);

protected:
    // A stage difference in view pixels at scale; (0, 0) without a resolution.
    static base _ToPix(const base& stageDelta, double scale, const ICalibration* calibration);
    // The origin at a new zoom; (0, 0) when the origin's zoom is 0.
    base _Rescaled(double scale) const;
    // The position at a zoom: the origin times ratio (the zoom over the stored one; nothing
    // without a stored zoom), moved by a stage shift of picture pixels, which is kept.
    void _Place(double ratio, const base& shift, double scale) noexcept
    {
        mShift = shift;
        // As _Rescaled: no position without a zoom.
        const bool zoomed = mScale != 0.0;
        x = (zoomed ? mOrigin.x * ratio : 0.0) + shift.x * scale;
        y = (zoomed ? mOrigin.y * ratio : 0.0) + shift.y * scale;
    }

    base mOrigin;
    double mScale = 0.0;
    base mStage;
    base mShift;  // the stage difference of the last rescale, in picture pixels

private:
    static inline double sStageResolutionX = 0.1;
    static inline double sStageResolutionY = 0.1;
    static inline IUnit::eType sStageUnit = IUnit::um;
};

// A count's outlines hold hundreds of thousands of points: no table pointer in any of them.
static_assert(!std::is_polymorphic_v<pointd>);

}  // namespace zel::shape::measure
