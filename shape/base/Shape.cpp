/*
 * Gives shapes their common lifetime, storage, selection and drawing parts. A shape and its
 * tracker point at each other: _MakeTracker sets up the link, and ClearTracker or the destructor
 * undoes it from the shape's side. The line helpers reach the view through the parent plane and
 * ask _VisibleFrame how far to draw, so without a camera view or presenter they fall back on the
 * painter's frame or the given points. Arcs are computed by _ArcPath as a Qt path, which _DrawArc
 * copies into a geometry for the painter's target.
 */
#include "shape/base/Shape.h"

#include <atomic>
#include <cmath>
#include <numbers>

#include "interface/ICameraView.h"
#include "interface/IPainter.h"
#include "interface/IPresenter.h"
#include "interface/IShapeProperty.h"
#include "shape/archive/Archive.h"
#include "shape/base/Plane.h"
#include "shape/base/Tracker.h"
#include "tools/direct2d/factory.h"
#include "tools/graphic/line.h"

namespace zel::shape::base {

using tools::direct2d::rectf;
using tools::direct2d::stroke_style;

Shape::Shape(IShape::eType type, IShapeProperty* property) : IShape(type, property) {}

// mSerial is left out of the list on purpose of uniqueness: its default initializer then runs and
// the copy draws a fresh number.
Shape::Shape(const Shape& other)
    : IShape(other), ISelect(other), mTracker(nullptr), mParent(other.mParent),
      mVisible(other.mVisible), mConstruction(other.mConstruction), mRenderMode(other.mRenderMode)
{
}

Shape& Shape::operator=(const Shape& other)
{
    // mSerial is not assigned either, so a request that names this shape by its number still finds
    // it afterwards.
    if (this != &other) {
        IShape::operator=(other);
        // This shape keeps its own tracker: the other's marks the other.
        mParent = other.mParent;
        mVisible = other.mVisible;
        mConstruction = other.mConstruction;
        mRenderMode = other.mRenderMode;
    }
    return *this;
}

uint64_t Shape::_NextSerial() noexcept
{
    static std::atomic<uint64_t> next{1};
    // fetch_add returns the old value, so the first shape gets 1. Relaxed order is enough because
    // only the uniqueness of the number matters; no other data is published through it.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Shape::~Shape()
{
    // The tracker can outlive the shape, and without this call it would keep a pointer to freed
    // memory.
    if (mTracker)
        mTracker->ClearShape();
}

void Shape::Save(archive::Archive& archive) const
{
    // The code comes first because the reader needs it to choose which class to make before that
    // object's Load can run. A shape without a record writes no marker for it, so saving and
    // loading must agree on whether there is one.
    archive.Write(static_cast<uint32_t>(mType));
    if (const IShapeProperty* property = mProperty.Get())
        property->Save(archive);
}

void Shape::Load(archive::Archive& archive)
{
    if (IShapeProperty* property = mProperty.Get())
        property->Load(archive);
}

base::Tracker* Shape::_MakeTracker()
{
    auto* tracker = new base::Tracker(this);
    // Set before the two virtual calls below, so that a concrete shape's overrides can already
    // reach the new tracker through mTracker.
    mTracker = tracker;
    ISelect& select = *this;
    select._SetGrip();
    select._UpdateTracker();
    return tracker;
}

void Shape::ClearTracker() noexcept
{
    if (mTracker)
        mTracker->ClearShape();
    mTracker = nullptr;
}

float Shape::_HitTestMarginLine() const
{
    const IShapeProperty* property = mProperty.Get();
    // A line width of 3 gives 6.5; without a record the margin is 5.
    return (property ? property->mWidth : 0.0f) * 0.5f + 5.0f;
}

float Shape::_HitTestMarginRect() const
{
    const IShapeProperty* property = mProperty.Get();
    return (property ? property->mWidth : 0.0f) * 0.5f + 2.0f;
}

std::optional<stroke_style> Shape::_Stroke(dash_style dash)
{
    if (dash == dash_style::solid)
        return std::nullopt;
    stroke_style s;
    s.startCap = tools::direct2d::cap_style::flat;
    s.endCap = tools::direct2d::cap_style::flat;
    s.dashCap = tools::direct2d::cap_style::square;
    s.lineJoin = tools::direct2d::line_join::miter;
    s.miterLimit = 10.0f;
    s.dashStyle = dash;
    s.dashOffset = 0.0f;
    return tools::direct2d::factory::Factory().CreateStrokeStyle(s);
}

QPainterPath Shape::_ArcPath(const pointf& start, const pointf& end, float radius, bool large,
                             bool closed)
{
    QPainterPath path(QPointF(start.x, start.y));
    // The centre from the two ends, the radius and the flags, as for an elliptical arc of
    // equal radii without rotation; the sweep runs clockwise on screen, which is the sense
    // of increasing angles when y grows downward.
    const double hx = (static_cast<double>(start.x) - end.x) / 2.0;
    const double hy = (static_cast<double>(start.y) - end.y) / 2.0;
    const double half2 = hx * hx + hy * hy;
    // Equal ends fix no circle and would divide by zero below; the path then holds just its start
    // point, even when closed is set.
    if (half2 == 0.0)
        return path;
    double r = std::fabs(static_cast<double>(radius));
    // The circle must at least span the chord: ends (0,0) and (20,0) with radius 4 get r = 10 and
    // the centre (10,0).
    if (r * r < half2)
        r = std::sqrt(half2);
    // The max absorbs rounding, since the square of a radius just grown to sqrt(half2) can fall
    // slightly below half2.
    const double factor = std::sqrt(std::max(0.0, (r * r - half2) / half2));
    // The large clockwise arc and the small anticlockwise one share their centre.
    const double sign = large ? -1.0 : 1.0;
    // The offset (hy, -hx) is perpendicular to the chord, and the factor scales it to sqrt(r * r -
    // half2), the centre's distance from the chord's middle. From (10,0) to (0,10) with radius 10
    // the factor is 1: the small arc gets centre (0,0) and sweep 90, the large one centre (10,10)
    // and sweep 270.
    const double cxp = sign * factor * hy;
    const double cyp = -sign * factor * hx;
    const double cx = cxp + (static_cast<double>(start.x) + end.x) / 2.0;
    const double cy = cyp + (static_cast<double>(start.y) + end.y) / 2.0;
    const double a1 = std::atan2(start.y - cy, start.x - cx) * 180.0 / std::numbers::pi;
    const double a2 = std::atan2(end.y - cy, end.x - cx) * 180.0 / std::numbers::pi;
    double sweep = a2 - a1;  // degrees in the y-down sense: positive is clockwise on screen
    // atan2 jumps from 180 to -180, so the raw difference can be negative: from 170 to -170 it is
    // -340, which becomes 20.
    while (sweep < 0.0)
        sweep += 360.0;
    while (sweep >= 360.0)
        sweep -= 360.0;
    if (large && sweep < 180.0)
        sweep = 360.0 - sweep;  // only at 180 within rounding, where both arcs are halves
    // Qt counts angles anticlockwise on screen: both signs turn.
    path.arcTo(QRectF(cx - r, cy - r, 2.0 * r, 2.0 * r), -a1, -sweep);
    if (closed)
        path.closeSubpath();
    return path;
}

void Shape::_Path(tools::direct2d::path& geometry, const tools::container::array<pointd>& points,
                  bool closed)
{
    // The figure has to begin at points[0], which an empty array lacks.
    if (points.IsEmpty())
        return;
    auto sink = geometry.Open();
    sink.BeginFigure(pointf(static_cast<float>(points[0].x), static_cast<float>(points[0].y)), true);
    for (int i = 1; i < points.Size(); ++i)
        sink.AddLine(pointf(static_cast<float>(points[i].x), static_cast<float>(points[i].y)));
    sink.EndFigure(closed);
    sink.Close();
}

bool Shape::_VisibleFrame(rectf& frame) const
{
    // On each false return frame is left untouched, so callers must set their fallback themselves.
    if (!mParent || !mParent->CameraView())
        return false;
    IPresenter* presenter = mParent->CameraView()->Presenter();
    if (!presenter)
        return false;
    // One state of the view: the frame must not mix a zoom with another moment's pan.
    const ViewConverter view = presenter->Converter();
    // Painter coordinates here are image coordinates times the zoom: a view whose left border
    // shows image x 100 at zoom 2 gives a left of 200.
    const double z = view.Zoom();
    const pointd lt = view.ToImage(view.ToLocal(pointd(0, 0)));
    const pointd rb = view.ToImage(view.ToLocal(pointd(view.Get().viewWidth, view.Get().viewHeight)));
    frame = rectf(static_cast<float>(z * lt.x), static_cast<float>(z * lt.y),
                  static_cast<float>(z * rb.x), static_cast<float>(z * rb.y));
    return true;
}

void Shape::_DrawHorizontalLine(IPainter* painter, brush& b, const pointd& p, float width,
                                dash_style dash)
{
    const float y = static_cast<float>(p.y);
    const rectf& f = painter->Frame();
    // The fallback starts at 0 and uses the frame's width, not its position: a frame from 20 to
    // 820 gives a line from 0 to 800. Only the y of p counts.
    pointf from(0.0f, y);
    pointf to(f.right - f.left, y);
    if (rectf v; _VisibleFrame(v)) {
        from.x = v.left;
        to.x = v.right;
    }
    painter->Line(from, to, b, width, dash);
}

void Shape::_DrawVerticalLine(IPainter* painter, brush& b, const pointd& p, float width,
                              dash_style dash)
{
    const float x = static_cast<float>(p.x);
    const rectf& f = painter->Frame();
    pointf from(x, 0.0f);
    pointf to(x, f.bottom - f.top);
    if (rectf v; _VisibleFrame(v)) {
        from.y = v.top;
        to.y = v.bottom;
    }
    painter->Line(from, to, b, width, dash);
}

void Shape::_DrawInfinityLine(IPainter* painter, brush& b, const pointd& a, const pointd& b2,
                              float width, dash_style dash)
{
    // Tested first because _ConvertInfinity leaves a horizontal line as it is, which would draw
    // just the piece between the points. Two equal points also end here.
    if (a.y == b2.y) {
        _DrawHorizontalLine(painter, b, a, width, dash);
        return;
    }
    if (a.x == b2.x) {
        _DrawVerticalLine(painter, b, a, width, dash);
        return;
    }
    pointd p = a;
    pointd q = b2;
    // Without a visible frame p and q stay unchanged, and the plain segment from a to b2 is drawn.
    _ConvertInfinity(p, q, true, true);
    painter->Line(pointf(static_cast<float>(p.x), static_cast<float>(p.y)),
                  pointf(static_cast<float>(q.x), static_cast<float>(q.y)), b, width, dash);
}

void Shape::_ConvertInfinity(pointd& a, pointd& b, bool x, bool y) const
{
    rectf v;
    if (!_VisibleFrame(v))
        return;
    if (x && y) {
        // A horizontal line meets neither border; its x at a height is undefined.
        if (a.y == b.y)
            return;
        // Built from both points before either is overwritten. With a (0,0), b (10,20) and a view
        // from 40 to 240, a becomes (20,40) and b (120,240). The first point lands on the top
        // border even if it was the lower one.
        const tools::graphic::line l(a, b);
        a = pointd(l.X(v.top), v.top);
        b = pointd(l.X(v.bottom), v.bottom);
    } else if (x) {
        // Each point keeps its y, so the line keeps its slope only when both heights are equal.
        a.x = v.left;
        b.x = v.right;
    } else if (y) {
        a.y = v.top;
        b.y = v.bottom;
    }
}

void Shape::_DrawArc(IPainter* painter, brush& b, const tools::graphic::arc& arc, float width,
                     dash_style dash, bool closed)
{
    const pointf start(static_cast<float>(arc.Start().x), static_cast<float>(arc.Start().y));
    const pointf end(static_cast<float>(arc.End().x), static_cast<float>(arc.End().y));
    const QPainterPath qt = _ArcPath(start, end, static_cast<float>(arc.Radius()), _LargeArc(arc),
                                     closed);
    // Into a geometry of the drawing layer, curve by curve, so that the target strokes it
    // with the stroke style like every other outline.
    tools::direct2d::path geometry = tools::direct2d::factory::Factory().CreatePathGeometry();
    auto sink = geometry.Open();
    for (int i = 0; i < qt.elementCount(); ++i) {
        const QPainterPath::Element e = qt.elementAt(i);
        const pointf p(static_cast<float>(e.x), static_cast<float>(e.y));
        if (e.isMoveTo()) {
            sink.BeginFigure(p, false);
        } else if (e.isLineTo()) {
            // Straight pieces come from the closing chord, and from arcTo when the computed start
            // of the arc differs from the current point by rounding.
            sink.AddLine(p);
        } else if (e.isCurveTo() && i + 2 < qt.elementCount()) {
            // Qt stores a cubic curve as three elements: the first control point, the second one
            // and the end point. The step of 2 below passes over the two read here.
            const QPainterPath::Element c2 = qt.elementAt(i + 1);
            const QPainterPath::Element to = qt.elementAt(i + 2);
            sink.AddBezier(p, pointf(static_cast<float>(c2.x), static_cast<float>(c2.y)),
                           pointf(static_cast<float>(to.x), static_cast<float>(to.y)));
            i += 2;
        }
    }
    sink.EndFigure(closed);
    sink.Close();
    // Kept in a local because DrawGeometry gets a pointer into it; a solid line passes null
    // instead.
    const auto stroke = _Stroke(dash);
    painter->Target().DrawGeometry(geometry, b, width, stroke ? &*stroke : nullptr);
}

void Shape::_NormalizeRect(pointd& p1, pointd& p2)
{
    // The axes are handled separately: p1 (30,10) and p2 (5,40) become (5,10) and (30,40), and
    // only the tracker's x side is swapped. Equal coordinates swap nothing.
    if (p1.x > p2.x) {
        std::swap(p1.x, p2.x);
        if (mTracker)
            base::Tracker::SwapX8(mTracker);
    }
    if (p1.y > p2.y) {
        std::swap(p1.y, p2.y);
        if (mTracker)
            base::Tracker::SwapY8(mTracker);
    }
}

}  // namespace zel::shape::base
