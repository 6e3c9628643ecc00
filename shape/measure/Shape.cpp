/*
 * Keeps a measurement's points, label, number and place in the manager in step, whatever its
 * geometry. Plotting, cancelling a point and dragging a grip change mPoints, run _UpdatePoint,
 * then pass scale and calibration to the derived _Calculate, which renews the results. A zoom
 * change only rescales points and label, and a calibration change only goes through the existing
 * items. The manager is looked up through mParent at each use, so a shape outside a measure plane
 * works without one. The prefix table is shared by the shapes and refilled by Initialize.
 */
#include "shape/measure/Shape.h"

#include <algorithm>

#include "interface/ICalibration.h"
#include "interface/ICameraView.h"
#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/archive/Archive.h"
#include "shape/base/Tracker.h"
#include "shape/measure/Adapter.h"
#include "shape/measure/Manager.h"
#include "shape/measure/Plane.h"

namespace zel::shape::measure {

using tools::container::set;
using plain = tools::graphic::pointd;

namespace {

std::array<tools::string, IShape::kPrefixCount>& Names()
{
    // Built on first use, so a shape can be numbered before Initialize has run.
    static std::array<tools::string, IShape::kPrefixCount> names = [] {
        std::array<tools::string, IShape::kPrefixCount> table;
        for (int i = 0; i < IShape::kPrefixCount; ++i)
            table[i] = IShape::Prefix(static_cast<IShape::eType>(IShape::eMeasureLine + i));
        return table;
    }();
    return names;
}

}  // namespace

Shape::Shape(IShape::eType type, IShapeProperty* property) : Shape(type, property, tools::container::array<point>())
{
}

Shape::Shape(IShape::eType type, IShapeProperty* property, const tools::container::array<point>& points,
             std::shared_ptr<const IFontProperty> labelModel)
    : base::Shape(type, property), mPoints(points), mLabel(this, std::move(labelModel))
{
}

Shape::~Shape()
{
    // The manager is reached through mParent, so the plane must still exist when its shapes are
    // destroyed. After Destroy this is the second RemoveShape call for the same shape.
    if (Manager* manager = MeasureManager())
        manager->RemoveShape(this);
}

const tools::string& Shape::Prefix(IShape::eType type)
{
    // Returned by reference for a type outside the table, so it has to outlive the call.
    static const tools::string none;
    const int i = Index(type);
    return i >= 0 && i < IShape::kPrefixCount ? Names()[i] : none;
}

void Shape::Initialize()
{
    // Shapes already numbered keep their old mName. The new prefix shows at their next Number
    // call, which compares the prefix as well as the digits.
    for (int i = 0; i < IShape::kPrefixCount; ++i)
        Names()[i] = IShape::Prefix(static_cast<IShape::eType>(IShape::eMeasureLine + i));
}

Manager* Shape::MeasureManager() const
{
    Plane* plane = mParent ? mParent->QueryInterfaceMeasurePlane() : nullptr;
    return plane ? &plane->MeasureManager() : nullptr;
}

void Shape::Parent(base::Plane* plane)
{
    // Must come before the manager lookup, which goes through mParent. With a null plane the shape
    // therefore joins no manager.
    mParent = plane;
    mLabel.Parent(plane);
    if (Manager* manager = MeasureManager())
        manager->Add(this);
}

Shape* Shape::ParentShape()
{
    return dynamic_cast<Shape*>(ParentMeasure());
}

bool Shape::CreateAdapter(set<Adapter>& adapters)
{
    Plane* plane = mParent ? mParent->QueryInterfaceMeasurePlane() : nullptr;
    for (int i = 0; i < mResults.Size(); ++i)
        adapters.Add(new Adapter(plane, nullptr, this, mResults[i]));
    return !mResults.IsEmpty();
}

void Shape::Recalc()
{
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    if (!view) {
        // Without a view there is no calibration either, so an implementation of _Calculate has to
        // accept null.
        _Calculate(-1.0, nullptr);
        return;
    }
    _Calculate(mParent->Scale(), view->Calibration());
}

MeasureItem* Shape::Result(MeasureItem::eType type) const
{
    // The first item of the type wins, and empty slots are skipped.
    for (int i = 0; i < mResults.Size(); ++i)
        if (mResults[i] && mResults[i]->Type() == type)
            return mResults[i];
    return nullptr;
}

double Shape::_PixelValue(double quantity, double scale, bool area)
{
    // At scale 2 a length of 100 view pixels gives 50 image pixels, and an area of 100 gives 100 *
    // 0.5 * 0.5 = 25.
    const double k = scale == 0.0 ? 0.0 : 1.0 / scale;
    return area ? quantity * k * k : quantity * k;
}

void Shape::_PlotFirst(const ability::IPlot::Param& param, int points)
{
    for (int i = 0; i < points; ++i)
        mPoints.Add(point(param));
    mLabel.SetAnchor(plain(param.mPoint.x, param.mPoint.y), param.mScale, param.mStage);
}

const IShapeProperty* Shape::_Pen(IPainter* painter, brush& b)
{
    const IShapeProperty* property = painter ? Property() : nullptr;
    // Without a record b is left as it was, so the caller must test the returned pointer before
    // drawing with it.
    if (property)
        b = painter->Target().CreateSolidBrush(property->mColor);
    return property;
}

bool Shape::_InOutsideRect(const plain& p, float margin)
{
    const tools::direct2d::rectf box = _OutsideRect(margin);
    return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom;
}

void Shape::_ReadMode(archive::Archive& archive, int& mode, int (*valid)(int) noexcept)
{
    int stored = mode;
    // Read into a local, so that mode itself never holds a number that has not passed through
    // valid.
    archive.Read(stored);
    mode = valid(stored);
}

base::Shape* Shape::_Plot(int index, const ability::IPlot::Param& param)
{
    // An existing index moves its point and a negative one does nothing. An index past the end
    // appends a single point, wherever it points: with 2 points, index 5 makes point 2. PlotMax()
    // of -1 means no limit; with PlotMax() 2, indexes 0 and 1 are taken and a new index 2 is
    // dropped.
    if (index < mPoints.Size()) {
        if (index >= 0)
            mPoints[index].Set(param);
    } else if (PlotMax() == -1 || index < PlotMax()) {
        mPoints.Add(point(param));
    }
    _UpdatePoint();
    return nullptr;
}

base::Shape* Shape::Plot(int index, const ability::IPlot::Param& param)
{
    mConstruction = true;
    base::Shape* result = _Plot(index, param);
    // Repeated here because _Plot is virtual: an override that leaves this call out still has its
    // points brought up to date before the label and the results use them.
    _UpdatePoint();
    if (index == mLabel.Anchor())
        mLabel.SetAnchor(plain(param.mPoint.x, param.mPoint.y), param.mScale, param.mStage);
    _Calculate(param.mScale, param.mCalibration);
    return result;
}

base::Shape* Shape::EndCreate()
{
    // Cleared first, so that the shape no longer counts as under construction when the manager
    // updates.
    mConstruction = false;
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
    return this;
}

void Shape::CancelPlot(const ability::Parameter& param)
{
    if (!mPoints.IsEmpty())
        mPoints.Remove(mPoints.Size() - 1);
    _UpdatePoint();
    _Calculate(param.mScale, param.mCalibration);
}

void Shape::Destroy()
{
    // Done while the shape is still whole. The destructor calls RemoveShape again, so the manager
    // must accept a shape it has already let go.
    if (Manager* manager = MeasureManager())
        manager->RemoveShape(this);
    // Each way out of here ends in the shape's deletion, so neither this method nor its caller may
    // touch the shape afterwards.
    if (!mParent) {
        delete this;
        return;
    }
    auto shapes = mParent->List();  // shares the plane's set: removing deletes this shape
    if (shapes.Find(this) >= 0)
        shapes.Remove(this);
    else
        delete this;
}

void Shape::ChangeScale(const ability::Parameter& parameter)
{
    measure::pointd::Scale(mPoints, parameter.mScale, parameter.mCalibration, parameter.mStage);
    mLabel.ChangeScale(parameter);
    _UpdatePoint();
}

void Shape::ChangeCalibration(const ability::Parameter& parameter)
{
    // The items go first, because the label measures the texts they produce.
    for (int i = 0; i < mResults.Size(); ++i)
        if (mResults[i])
            mResults[i]->ChangeCalibration(parameter.mCalibration);
    // The values' texts changed, and with them the lines' widths.
    mLabel.Recalc();
}

void Shape::_UpdateTracker()
{
    if (!mTracker)
        return;
    auto& grips = mTracker->Grip();
    // Bounded by both sizes, as points may have been added or removed since _SetGrip last matched
    // the grips to them.
    for (int i = 0; i < grips.Size() && i < mPoints.Size(); ++i)
        grips[i].Place(mPoints[i]);
}

void Shape::_SetGrip()
{
    if (mTracker)
        mTracker->Grip().Size(mPoints.Size());
}

tools::direct2d::rectf Shape::_OutsideRect(float margin)
{
    return point::OutsideRect(mPoints, margin);
}

base::Shape* Shape::_HitTestLabel(const plain& p)
{
    return mLabel.IsVisible() ? mLabel.HitTest(p) : nullptr;
}

plain Shape::_AnchorPoint() const
{
    const int i = mLabel.Anchor();
    return i >= 0 && i < mPoints.Size() ? plain(mPoints[i].x, mPoints[i].y) : plain();
}

void Shape::_UpdateLineCaps(std::array<base::Cap, 2>& caps, const ILineProperty* property,
                            const tools::container::array<point>& points)
{
    // Style 0 stands in for a missing record.
    const int styles[2] = {property ? property->mStartStyle : 0, property ? property->mEndStyle : 0};
    for (int end = 0; end < 2; ++end) {
        caps[end].mStyle = styles[end];
        // Styles 6 and 7 need five points, the others three. The buffers are sized before the
        // early return, so they fit their style even when there is no line yet.
        caps[end].mPoints.Size(styles[end] == 6 || styles[end] == 7 ? 5 : 3);
    }
    if (points.Size() < 2)
        return;
    // The end that carries the cap is passed second, so the two calls take the points in opposite
    // order.
    caps[0].Update(points[1], points[0]);
    caps[1].Update(points[0], points[1]);
}

void Shape::_SimpleMove(const ability::IDrag::Param& param)
{
    // Taken before the points move, since the label follows the difference between the anchor's
    // old and new place. The results are not recalculated here.
    const plain before = _AnchorPoint();
    for (int i = 0; i < mPoints.Size(); ++i)
        mPoints[i].Offset(param);
    _UpdatePoint();
    _MoveLabel(param, before, _AnchorPoint());
}

void Shape::_SimpleTransform(const ability::IDrag::Param& param)
{
    const plain before = _AnchorPoint();
    // Grip numbers are point numbers. Without a tracker or a held grip no point is offset, but the
    // results are still renewed.
    const int grip = mTracker ? mTracker->Select() : -1;
    if (grip >= 0 && grip < mPoints.Size())
        mPoints[grip].Offset(param);
    _UpdatePoint();
    _Calculate(param.mScale, param.mCalibration);
    // The anchor is read again only now, after _UpdatePoint has had its chance to shift other
    // points. If the anchor stayed in place, the label gets a zero drag.
    _MoveLabel(param, before, _AnchorPoint());
}

void Shape::_MoveLabel(const ability::IDrag::Param& param, const plain& before, const plain& after)
{
    if (mLabel.Tracker())
        return;  // dragged on its own
    // The copy keeps the scale, stage and calibration of the drag and replaces only the distance,
    // because the anchor may move differently from the mouse.
    ability::IDrag::Param follow = param;
    const plain d = before.Size(after);
    follow.mDrag = tools::direct2d::sizef(static_cast<float>(d.x), static_cast<float>(d.y));
    mLabel.Move(follow);
}

void Shape::_Path(tools::direct2d::path& geometry, const tools::container::array<point>& points, bool closed)
{
    if (points.IsEmpty())
        return;
    // Direct2D lets a path geometry be opened only once, so the caller passes a fresh one. Without
    // points it stays unopened.
    auto sink = geometry.Open();
    sink.BeginFigure(tools::direct2d::pointf(static_cast<float>(points[0].x), static_cast<float>(points[0].y)), true);
    for (int i = 1; i < points.Size(); ++i)
        sink.AddLine(tools::direct2d::pointf(static_cast<float>(points[i].x), static_cast<float>(points[i].y)));
    sink.EndFigure(closed);
    // A Direct2D geometry cannot be drawn until its sink is closed.
    sink.Close();
}

void Shape::Number(int n)
{
    mNumber = n;
    const tools::string& prefix = Prefix(mType);
    if (n < 0) {
        mName = tools::string::Formatter(L"%s%d", prefix, n);
        return;
    }
    // The digits last to first: the name is written without the wide printf, once for each of a
    // count's thousands of particles.
    wchar_t digits[12];
    int count = 0;
    // For 120 this stores 0, 2, 1 and count 3. The test comes after the store, so 0 still gives
    // one digit; the largest int needs 10 of the 12 places.
    for (unsigned v = static_cast<unsigned>(n);; v /= 10) {
        digits[count++] = static_cast<wchar_t>(L'0' + v % 10);
        if (v < 10)
            break;
    }
    const int length = prefix.Length() + count;
    // A renumbering gives most shapes the number they have: their name stays (the particles of
    // a count are numbered when added and again by the update that follows).
    if (mName.Length() == length && mName.View().starts_with(prefix.View())) {
        // Prefix and total length already match, so only the digits are left to compare, read
        // backwards from the buffer.
        const std::wstring_view shown = mName.View().substr(static_cast<size_t>(prefix.Length()));
        bool same = true;
        for (int k = 0; same && k < count; ++k)
            same = shown[static_cast<size_t>(k)] == digits[count - 1 - k];
        if (same)
            return;
    }
    wchar_t* out = mName.Area(length, false);
    std::copy_n(prefix.Safe(), prefix.Length(), out);
    // Turns the reversed digits round: with prefix L and 120, the name becomes L120.
    for (int k = 0; k < count; ++k)
        out[prefix.Length() + k] = digits[count - 1 - k];
}

}  // namespace zel::shape::measure
