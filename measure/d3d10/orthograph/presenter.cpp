/*
 * Shows a picture with its planes of shapes in a window and keeps the picture's zoom, pan,
 * rotation and mirroring. Setters change the picture layer's attribute under mState and raise its
 * dirty bits; Draw takes those bits to rebuild matrix and quad on the device, while Compose paints
 * the same layers through a QPainter. Shapes arrive by way of Render, which has the controller
 * draw into a layer's back buffer and then flips it. mState is a plain std::mutex: _Box,
 * _UpdateFitZoom, _Clamp, _StoreOffset and _Origin expect it held, the public getters take it
 * themselves, and the controller is told of a change only after its release.
 */
#include "measure/d3d10/orthograph/presenter.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <optional>

#include "interface/IPresenterEvent.h"
#include "interface/IShape.h"
#include "interface/IShapeController.h"
#include "measure/d3d10/direct3d.h"
#include "measure/d3d10/drawing/dxgi.h"
#include "measure/d3d10/orthograph/shader.h"

namespace zel::d3d10::orthograph {

using tools::graphic::pointd;
using Lock = std::lock_guard<std::mutex>;

presenter::presenter()
{
    for (auto& l : mLayers)
        l = std::make_unique<layer>();
    // Only the picture is sent to the device in stages, which is why Upload asks this layer alone.
    mLayers[0]->Staged(true);
}

presenter::~presenter() { _Leave(); }

// Null is accepted: each user loads the pointer once into a local and tests that copy, so a change
// in between cannot turn the tested pointer into another one.
void presenter::ShapeController(IShapeController* controller) { mController.store(controller); }

// A picture of the same size replaces the old one in place, and zoom, pan, rotation and mirroring
// survive. The first picture, or one of another size, goes through _SetImage, which resets the
// placement, and is then fitted. An empty picture changes nothing.
void presenter::Image(measure::d3d10::Device*, tools::direct2d::wic picture)
{
    if (picture.IsEmpty())
        return;
    layer& l = *mLayers[0];
    {
        std::lock_guard<tools::thread::critical> lock(l.Lock());
        drawing::texture& buffers = l.Buffers();
        if (buffers.Current() >= 0 && buffers.Width() == picture.Width() &&
            buffers.Height() == picture.Height()) {
            buffers.SetBack(picture);
            l.Swap();
            // The picture layer is never drawn into: the old picture need not be kept.
            buffers.SetBack(tools::direct2d::wic());
            return;
        }
    }
    if (_SetImage(picture))
        Fit();
}

// Placement leaves origin and display to its caller, so they are filled in here under the same
// lock as the rest; the converter is then a consistent snapshot that later changes do not reach.
ViewConverter presenter::Converter()
{
    Lock lock(mState);
    const layer::attribute& a = mLayers[0]->Attribute();
    ViewConverter::State s = layer::Placement(a, mViewWidth, mViewHeight, mImageWidth, mImageHeight);
    s.origin = _Origin();
    s.display = _Box(a.zoom);
    return ViewConverter(s);
}

// The pan can be zeroed without a clamp because at the fit zoom the picture's box is no larger
// than the view. ChangeScale is called outside the lock, since a controller that reads the zoom
// back would otherwise block on mState.
void presenter::Fit()
{
    {
        Lock lock(mState);
        layer::attribute& a = mLayers[0]->Attribute();
        a.zoom = mFitZoom;
        a.offsetX = 0.0;
        a.offsetY = 0.0;
        a.dirty.fetch_or(layer::attribute::kMatrix);
    }
    if (IShapeController* controller = mController.load())
        controller->ChangeScale();
}

double presenter::FitZoom()
{
    Lock lock(mState);
    return mFitZoom;
}

pointd presenter::Offset()
{
    Lock lock(mState);
    const layer::attribute& a = mLayers[0]->Attribute();
    return pointd(a.offsetX, a.offsetY);
}

void presenter::Move(double dx, double dy) { _MoveBy(dx, dy); }

// The requested pan is limited by _Clamp, so a move past the picture's edge stops there. A frame
// is announced even when the offset stays as it was.
void presenter::_MoveBy(double dx, double dy)
{
    {
        Lock lock(mState);
        const layer::attribute& a = mLayers[0]->Attribute();
        _StoreOffset(_Clamp(a.offsetX + dx, a.offsetY + dy));
    }
    NotifyFrame();
}

// Keeps the picture point under `at` where it is while the zoom changes. Zooms below the fit zoom
// are raised to it, and an unchanged zoom returns without announcing a frame.
void presenter::Zoom(double zoom, const pointd& at)
{
    {
        Lock lock(mState);
        layer::attribute& a = mLayers[0]->Attribute();
        zoom = std::max(zoom, mFitZoom);
        const double z0 = a.zoom;
        if (zoom == z0)
            return;
        // Positions are taken from the view's centre, as the pan is. In a view 800 wide with at.x
        // = 600, px is 200; with zoom 1 and no pan, qx is 200. Going to zoom 2 stores the pan 200
        // - 200 * 2 = -200, and the point lands at 200 * 2 - 200 = 200 again. The zero tests cover
        // a stored zoom of 0, which a fit with an empty picture size can leave.
        const double px = at.x - mViewWidth / 2.0;
        const double py = at.y - mViewHeight / 2.0;
        const double qx = z0 == 0.0 ? 0.0 : (px - a.offsetX) / z0;
        const double qy = z0 == 0.0 ? 0.0 : (py - a.offsetY) / z0;
        // Stored unclamped on purpose: _Clamp reads the zoom in the attribute, still the old one,
        // and would cut the pan to the old limits. _SetZoom clamps it once the new zoom is in
        // place.
        _StoreOffset(pointd(px - qx * zoom, py - qy * zoom));
    }
    _SetZoom(zoom);
}

// The step is added to the zoom, not multiplied, so it weighs more at small zooms. Zooming out
// ends at the fit zoom, where the called overload limits it.
void presenter::Zoom(bool in, const pointd& at) { Zoom(Zoom() + (in ? kZoomStep : -kZoomStep), at); }

void presenter::Zoom(double zoom)
{
    {
        Lock lock(mState);
        zoom = std::max(zoom, mFitZoom);
        if (zoom == mLayers[0]->Attribute().zoom)
            return;
    }
    _SetZoom(zoom);
}

void presenter::Zoom(bool in) { Zoom(Zoom() + (in ? kZoomStep : -kZoomStep)); }

double presenter::Zoom()
{
    Lock lock(mState);
    return mLayers[0]->Attribute().zoom;
}

// Expects a zoom already raised to at least mFitZoom, as both callers do, and takes mState itself,
// so they must have released it.
void presenter::_SetZoom(double zoom)
{
    {
        Lock lock(mState);
        layer::attribute& a = mLayers[0]->Attribute();
        // The zoom has to be written before _Clamp runs, because the pan's limits follow from the
        // zoomed box.
        a.zoom = zoom;
        a.dirty.fetch_or(layer::attribute::kMatrix);
        _StoreOffset(_Clamp(a.offsetX, a.offsetY));
    }
    NotifyFrame();
    if (IShapeController* controller = mController.load())
        controller->ChangeScale();
}

double presenter::Rotation()
{
    Lock lock(mState);
    return mLayers[0]->Attribute().rotation;
}

// Turning changes the bounding box and with it the fit zoom. A 400 x 200 picture in a 400 x 200
// view fits at 1; turned by 90 degrees its box is 200 x 400 and the fit zoom about 0.5, so zoom 1
// stays and only the pan is clamped. Turned back from a zoom of 0.5, the fit zoom is 1 again and
// the picture is refitted.
void presenter::Rotation(double degrees)
{
    bool fit = false;
    {
        Lock lock(mState);
        layer::attribute& a = mLayers[0]->Attribute();
        if (a.rotation == degrees)
            return;
        a.rotation = degrees;
        a.dirty.fetch_or(layer::attribute::kMatrix);
        _UpdateFitZoom();
        if (a.zoom >= mFitZoom)
            _StoreOffset(_Clamp(a.offsetX, a.offsetY));
        else
            fit = true;
    }
    if (fit)
        Fit();
    else
        NotifyFrame();
}

bool presenter::FlipVertical()
{
    Lock lock(mState);
    return mLayers[0]->Attribute().mirrorVertical;
}

bool presenter::FlipHorizontal()
{
    Lock lock(mState);
    return mLayers[0]->Attribute().mirrorHorizontal;
}

// Mirroring is done in the quad's texture coordinates, so only kQuad is raised; box, fit zoom and
// pan limits do not depend on it.
void presenter::Flip(bool horizontal, bool vertical)
{
    Lock lock(mState);
    layer::attribute& a = mLayers[0]->Attribute();
    if (a.mirrorHorizontal == horizontal && a.mirrorVertical == vertical)
        return;
    a.mirrorHorizontal = horizontal;
    a.mirrorVertical = vertical;
    a.dirty.fetch_or(layer::attribute::kQuad);
}

// The exact comparison works because Fit and the zoom limits copy mFitZoom itself into the zoom
// rather than computing it again.
bool presenter::IsFit()
{
    Lock lock(mState);
    return mLayers[0]->Attribute().zoom == mFitZoom;
}

pointd presenter::ImageSize()
{
    Lock lock(mState);
    return pointd(mImageWidth, mImageHeight);
}

pointd presenter::Origin()
{
    Lock lock(mState);
    return _Origin();
}

pointd presenter::ViewSize()
{
    Lock lock(mState);
    return pointd(mViewWidth, mViewHeight);
}

pointd presenter::DisplaySize()
{
    Lock lock(mState);
    return _Box(mLayers[0]->Attribute().zoom);
}

// Size of the upright rectangle around the turned picture at the given zoom, pan left out. 400 x
// 200 at zoom 1 and 30 degrees gives about 446.4 x 373.2 (400 * 0.866 + 200 * 0.5 by 400 * 0.5 +
// 200 * 0.866). Call with mState held.
pointd presenter::_Box(double zoom) const
{
    const double w = zoom * mImageWidth;
    const double h = zoom * mImageHeight;
    const double r = mLayers[0]->Attribute().rotation;
    if (r == 0.0)
        return pointd(w, h);
    const double rad = r * std::numbers::pi / 180.0;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    // The first corner seeds all four limits; the other three widen them.
    bool first = true;
    for (const double x : {-w / 2.0, w / 2.0}) {
        for (const double y : {-h / 2.0, h / 2.0}) {
            const double rx = x * c - y * s;
            const double ry = x * s + y * c;
            minX = first ? rx : std::min(minX, rx);
            maxX = first ? rx : std::max(maxX, rx);
            minY = first ? ry : std::min(minY, ry);
            maxY = first ? ry : std::max(maxY, ry);
            first = false;
        }
    }
    return pointd(maxX - minX, maxY - minY);
}

// The smaller ratio wins so that both sides fit: a 1600 x 600 box in an 800 x 600 view gives
// min(0.5, 1) = 0.5. An empty box gives 0. Must run after each change of view size, picture size
// or rotation; it leaves the zoom itself to the caller.
void presenter::_UpdateFitZoom()
{
    const pointd box = _Box(1.0);
    const double fx = box.x == 0.0 ? 0.0 : mViewWidth / box.x;
    const double fy = box.y == 0.0 ? 0.0 : mViewHeight / box.y;
    mFitZoom = std::min(fx, fy);
}

// Limits the pan to half of what the box overhangs the view, so no gap opens at an edge: a box
// 1000 wide in a view of 800 may move from -100 to 100. On an axis where the box fits, the pan is
// 0 and the picture stays centred.
pointd presenter::_Clamp(double x, double y) const
{
    const pointd box = _Box(mLayers[0]->Attribute().zoom);
    const double lx = box.x / 2.0 - mViewWidth / 2.0;
    const double ly = box.y / 2.0 - mViewHeight / 2.0;
    x = (lx <= 0.0 || x == 0.0) ? 0.0 : std::clamp(x, -lx, lx);
    y = (ly <= 0.0 || y == 0.0) ? 0.0 : std::clamp(y, -ly, ly);
    return pointd(x, y);
}

// Does not clamp; that is up to the caller. An unchanged offset raises no dirty bit, which spares
// a matrix rebuild.
void presenter::_StoreOffset(const pointd& offset)
{
    layer::attribute& a = mLayers[0]->Attribute();
    if (a.offsetX == offset.x && a.offsetY == offset.y)
        return;
    a.offsetX = offset.x;
    a.offsetY = offset.y;
    a.dirty.fetch_or(layer::attribute::kMatrix);
}

// Top left corner of the centred box before any pan. It is negative where the box is larger than
// the view: -100 for a box of 1000 in a view of 800.
pointd presenter::_Origin() const
{
    const pointd box = _Box(mLayers[0]->Attribute().zoom);
    return pointd((mViewWidth - box.x) / 2.0, (mViewHeight - box.y) / 2.0);
}

void presenter::Render(eViewLayer index)
{
    switch (index) {
    case eLayerMeasure:
        _RenderLayer(eLayerMeasure, true);
        break;
    case eLayerBackOverlay:
    case eLayerFrontOverlay:
    case eLayerComment:
    case eLayerEdgeMarker:
        _RenderLayer(index, false);
        break;
    // The selection has no fixed plane: measuring shapes are drawn relative to the picture,
    // comment and system shapes relative to the window. With nothing selected the layer is only
    // hidden, its old content kept, and Draw and Compose skip it. Other types leave both content
    // and visibility as they were.
    case eLayerSelection: {
        IShapeController* controller = mController.load();
        if (!controller)
            return;
        switch (static_cast<uint32_t>(controller->SelectShapeType())) {
        case 0:
            mSelectionShown.store(false);
            break;
        case IShape::eMeasure:
            mSelectionShown.store(true);
            _RenderLayer(eLayerSelection, true);
            break;
        case IShape::eComment:
        case IShape::eSystem:
        case IShape::eSystem + 1:
            mSelectionShown.store(true);
            _RenderLayer(eLayerSelection, false);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

void presenter::_RenderLayer(eViewLayer index, bool imageAnchored)
{
    IShapeController* controller = mController.load();
    if (!controller)
        return;
    // These getters each take mState and release it again, before the layer's lock is taken.
    const pointd size = ImageSize();
    const pointd origin = Origin();
    const pointd offset = Offset();
    layer& l = *mLayers[index];
    // Held from the check of the buffers to the flip, so that no one sees a half-drawn back buffer
    // or resizes it meanwhile.
    std::lock_guard<tools::thread::critical> lock(l.Lock());
    if (l.Buffers().Current() < 0)
        return;
    // A plane with nothing on it stays as it is when it shows nothing already: clearing the
    // window-sized picture and finding it blank again cost each step of a pan as much as a
    // tenth of the frame.
    if (l.Blank() && !controller->DrawsOn(index))
        return;
    drawing::dxgi painter(l.Buffers().Back(), static_cast<float>(size.x), static_cast<float>(size.y));
    {
        std::optional<tools::direct2d::target::transform> anchor;
        // Moves the drawing's zero point to the top left of the panned box. The zoom is not part
        // of this transform. The inner block ends the transform's life after End and before the
        // flip.
        if (imageAnchored)
            anchor.emplace(&painter.Target(),
                           tools::direct2d::matrix::Translation(static_cast<float>(origin.x + offset.x),
                                                                static_cast<float>(origin.y + offset.y)));
        painter.Begin(true);
        controller->Draw(index, painter);
        painter.End();
    }
    l.Swap();
}

// Announces which part of the picture the window shows, in picture coordinates. The pan may be
// left out of the corners: where the box is smaller than the view the clamped pan is 0, and where
// it is larger the box covers the view at each allowed pan. With a box of 1000 in a view of 800,
// ox is -100 and the span is cut to 0..800; the converter, built with the placement, then accounts
// for the pan.
void presenter::NotifyFrame()
{
    float vw, vh, dw, dh, ox, oy;
    {
        Lock lock(mState);
        const pointd display = _Box(mLayers[0]->Attribute().zoom);
        const pointd origin = _Origin();
        vw = float(mViewWidth);
        vh = float(mViewHeight);
        dw = float(display.x);
        dh = float(display.y);
        ox = float(origin.x);
        oy = float(origin.y);
    }
    const float right = std::min(ox + dw, vw);
    const float bottom = std::min(oy + dh, vh);
    const float left = std::max(ox, 0.0f);
    const float top = std::max(oy, 0.0f);
    // Converter locks mState, so the block above must have ended first.
    const ViewConverter view = Converter();
    const pointd lt = view.ToImage(view.ToLocal(pointd(left, top)));
    const pointd rb = view.ToImage(view.ToLocal(pointd(right, bottom)));
    tools::container::sptr<IEvent> event(new IPresenterEvent(
        tools::direct2d::rectf(float(lt.x), float(lt.y), float(rb.x), float(rb.y))));
    ICommunicator::Notify(event);
}

void presenter::Draw(direct3d& device, shader& program)
{
    for (int i = 0; i < kLayers; ++i) {
        if (i == eLayerSelection && !mSelectionShown.load())
            continue;
        layer& l = *mLayers[i];
        layer::attribute a;
        QMatrix4x4 world;
        uint32_t dirty = 0;
        {
            Lock lock(mState);
            // Taking and clearing the bits in one step under the lock ties them to the placement
            // copied below; a change made afterwards raises them anew for the next frame. The slow
            // part, the layer's own Draw, runs on the copies without mState.
            dirty = l.Attribute().dirty.exchange(0);
            if (dirty & layer::attribute::kMatrix)
                l.Matrix() = layer::World(l.Attribute());
            a = l.Attribute();
            world = l.Matrix();
        }
        l.Draw(device, program, world, a, (dirty & layer::attribute::kQuad) != 0);
    }
}

bool presenter::Upload(direct3d& device) { return mLayers[0]->Upload(device, kUploadBudgetMs); }

void presenter::Compose(QPainter& painter)
{
    double vw = 0.0, vh = 0.0;
    // All placements are copied once, ahead of the bands. Read per band, a pan during the
    // composition would shift the lower part of the frame against the upper.
    layer::attribute placement[kLayers];
    {
        Lock lock(mState);
        vw = mViewWidth;
        vh = mViewHeight;
        for (int i = 0; i < kLayers; ++i)
            placement[i] = mLayers[i]->Attribute();
    }
    const bool selection = mSelectionShown.load();
    // Qt's raster engine hands fills taller than about 96 rows to the GUI's thread pool. The
    // frame is composed in bands below that, so it stays on the render thread alone: no
    // thread the view does not own touches its layers.
    // The bands are counted in the target's own rows: on a scaled screen a window pixel is
    // several.
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // At a ratio of 2 a band is 32 window pixels, thus 64 rows of the target, and a view 600 high
    // takes 19 bands.
    const double band = 64.0 / ratio;
    for (double top = 0.0; top < vh; top += band) {
        painter.setClipRect(QRectF(0.0, top, vw, band));
        for (int i = 0; i < kLayers; ++i) {
            if (i == eLayerSelection && !selection)
                continue;
            // The picture is resampled as the device samples it: smoothly below a zoom of 1,
            // each pixel a sharp square from there; the shape layers lie pixel on pixel.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, i == eLayerPicture && !layer::Sharp(placement[i]));
            mLayers[i]->Compose(painter, vw, vh, placement[i]);
        }
        // The clip rectangle is given in the painter's current coordinates, so a transform left by
        // a layer would misplace the next band.
        painter.resetTransform();
    }
    painter.setClipping(false);
    painter.setOpacity(1.0);
}

void presenter::ReleaseDevice(direct3d& device)
{
    for (auto& l : mLayers)
        l->ReleaseDevice(device);
}

tools::string presenter::InterfaceName() { return tools::string(L"Presenter"); }

// A null name is not compared here but passed on to the base.
bool presenter::Realization(const wchar_t* name) const
{
    if (name && std::wcscmp(name, L"Presenter") == 0)
        return true;
    return ICommunicator::Realization(name);
}

// A side of 0 becomes 1, which keeps the buffers and the view from being empty. The loop starts at
// eLayerMeasure because the picture layer takes its size from the picture, not from the window.
void presenter::_SizeView(int width, int height, double ratio, bool create)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    {
        Lock lock(mState);
        mViewWidth = width;
        mViewHeight = height;
    }
    for (int i = eLayerMeasure; i < kLayers; ++i) {
        if (create)
            mLayers[i]->Create(width, height, ratio);
        else
            mLayers[i]->Resize(width, height, ratio);
    }
}

void presenter::_Initialize(int width, int height, double ratio) { _SizeView(width, height, ratio, true); }

// Takes over a picture with a fresh placement and returns false for an empty one, leaving
// everything as it was. The fit zoom is computed last, since it needs the rotation already reset
// and the new size; zooming to it is left to the caller.
bool presenter::_SetImage(const tools::direct2d::wic& picture)
{
    if (picture.IsEmpty())
        return false;
    layer& l = *mLayers[0];
    {
        Lock lock(mState);
        l.Reset();
    }
    {
        std::lock_guard<tools::thread::critical> lock(l.Lock());
        // The 1 x 1 buffers only give the layer a pair to flip; the picture itself comes in as the
        // back buffer, and after the flip the other one is emptied.
        l.Buffers().Create(1, 1);
        l.Buffers().SetBack(picture);
        l.Swap();
        l.Buffers().SetBack(tools::direct2d::wic());
    }
    Lock lock(mState);
    mImageWidth = picture.Width();
    mImageHeight = picture.Height();
    _UpdateFitZoom();
    return true;
}

void presenter::_Resize(int width, int height, double ratio)
{
    // Comes first because the fit zoom and the pan limits below read the new view size.
    _SizeView(width, height, ratio, false);
    bool picture = false;
    bool fit = false;
    {
        Lock lock(mState);
        picture = mImageWidth > 0.0 && mImageHeight > 0.0;
        if (picture) {
            layer::attribute& a = mLayers[0]->Attribute();
            // Must be read before _UpdateFitZoom overwrites the old value. A fitted picture stays
            // fitted: when the fit zoom goes from 0.5 to 0.8, zoom 0.5 follows it. A zoom of 0.6
            // is refitted too, being below the new limit, while 1.0 is kept and only its pan
            // clamped.
            const bool wasFit = a.zoom == mFitZoom;
            _UpdateFitZoom();
            fit = wasFit || a.zoom < mFitZoom;
            if (!fit)
                _StoreOffset(_Clamp(a.offsetX, a.offsetY));
        }
    }
    if (picture) {
        if (fit)
            Fit();
        else
            NotifyFrame();
    }
    // Told last and even without a picture, so the controller finds size, zoom and pan already
    // settled.
    if (IShapeController* controller = mController.load())
        controller->ChangeViewSize();
}

}  // namespace zel::d3d10::orthograph
