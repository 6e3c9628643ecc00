#pragma once

// OpenGL image view: the presenter of one image window.
//
// The view state of one image window (zoom, pan, rotation, mirroring), the conversions between
// window, display and picture coordinates, the seven drawing layers and their composition.
//
// Layers: the seven of eViewLayer (interface/ViewLayer.h); the picture layer has the picture's
// size, the shape layers the window's and are drawn by the shape controller.
// Coordinates and the rotation's sense: as ViewConverter (interface/ViewConverter.h) states
// them; zoom in window pixels per picture pixel; the offset is the pan of the picture's centre
// from the window's centre.
//
// Threads: view changes run on the GUI thread, Render on the window's shape thread, Draw and
// Compose on its render thread. The state (view size, fit zoom, placements) is guarded by a
// lock of its own that is only ever held for reading or writing these values and never while
// anything else is called, so any thread may ask for the state while holding other locks. The
// owning window's view lock is held around set-up, resize, pan, wheel zoom and each shape
// wake-up, and taken as each frame begins (not while it is drawn); lock order: view lock, a
// layer's lock, the shape controller's lock.
// The presenter is a member of the event bus ("Presenter"): after a change of the visible part
// of the picture it sends event 500, on the thread that made the change.

#include <QPainter>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "interface/ICommunicator.h"
#include "interface/IPresenter.h"
#include "interface/ViewLayer.h"
#include "measure/d3d10/orthograph/layer.h"

namespace zel::d3d10 {
class direct3d;
}

namespace zel::d3d10::orthograph {

class shader;

class presenter : public IPresenter, public ICommunicator {
public:
    static constexpr int kLayers = kViewLayers;
    static constexpr double kZoomStep = 0.1;
    // How long the render thread may send, after a frame, the bands it drew coarser.
    static constexpr int kUploadBudgetMs = 25;

    presenter();
    ~presenter() override;

    // IPresenter
    void ShapeController(IShapeController* controller) override;
    // A later picture (a filter's result). The presenter keeps the picture as it is handed
    // over: pass a copy that nobody else writes into. One of another size than the shown
    // picture replaces it as a new picture and the view fits.
    void Image(measure::d3d10::Device* device, tools::direct2d::wic picture) override;
    void Fit() override;
    double FitZoom() override;
    tools::graphic::pointd Offset() override;
    void Move(double dx, double dy) override;
    void Zoom(double zoom, const tools::graphic::pointd& at) override;
    void Zoom(bool in, const tools::graphic::pointd& at) override;
    void Zoom(double zoom) override;
    void Zoom(bool in) override;
    double Zoom() override;
    double Rotation() override;
    void Rotation(double degrees) override;
    bool FlipVertical() override;
    bool FlipHorizontal() override;
    bool IsFit() override;
    tools::graphic::pointd ImageSize() override;
    tools::graphic::pointd Origin() override;
    tools::graphic::pointd ViewSize() override;
    tools::graphic::pointd DisplaySize() override;
    void Render(eViewLayer layer) override;
    void NotifyFrame() override;
    // Taken under the state lock; its file scale is 1 (the camera view knows the file).
    ViewConverter Converter() override;

    // Both mirror flags of the picture.
    void Flip(bool horizontal, bool vertical);
    // Render thread, with the device's context current and the back buffer bound: composes
    // the layers through the program.
    void Draw(direct3d& device, shader& program);
    // Render thread, after a frame is shown: sends more of the bands of a large picture that
    // the frame drew from a coarser copy. True when it did (the caller asks for another frame).
    bool Upload(direct3d& device);
    // Whether the last frame still drew some of the picture coarser than its zoom wants, its
    // bands on their way to the device; any thread.
    bool Uploading() const { return mLayers[0]->Uploading(); }
    // The same composition drawn with a painter on a target of the window's size.
    void Compose(QPainter& painter);
    // Render thread: every layer's device side goes.
    void ReleaseDevice(direct3d& device);
    // One of the seven layers (eViewLayer).
    layer& Layer(int index) { return *mLayers.at(static_cast<size_t>(index)); }
    // Whether the selection layer takes part in composition.
    bool SelectionShown() const { return mSelectionShown.load(); }

    // ICommunicator
    tools::string InterfaceName() override;
    bool Realization(const wchar_t* name) const override;

    // Called by the orthographic window. The seven layers for a view of w x h window pixels
    // (sides below 1 count as 1) on a screen of ratio device pixels a window pixel, which the
    // shape layers are drawn at.
    void _Initialize(int width, int height, double ratio = 1.0);
    // The first picture (kept as handed over, as Image): layer 0 at its size, fit zoom. False,
    // and layer 0 left empty, for an empty picture.
    bool _SetImage(const tools::direct2d::wic& picture);
    // A new window size (or screen ratio): shape layers resized; a fitted view stays fitted.
    void _Resize(int width, int height, double ratio = 1.0);

protected:
    // All under mState.
    tools::graphic::pointd _Box(double zoom) const;
    void _UpdateFitZoom();
    tools::graphic::pointd _Clamp(double x, double y) const;
    void _StoreOffset(const tools::graphic::pointd& offset);
    tools::graphic::pointd _Origin() const;

    // Outside mState.
    // The view size (sides below 1 count as 1) and the shape layers made (create) or resized.
    void _SizeView(int width, int height, double ratio, bool create);
    void _SetZoom(double zoom);
    void _MoveBy(double dx, double dy);
    void _RenderLayer(eViewLayer index, bool imageAnchored);

private:
    mutable std::mutex mState;
    std::array<std::unique_ptr<layer>, kLayers> mLayers;
    double mViewWidth = 0.0;
    double mViewHeight = 0.0;
    double mFitZoom = 0.0;
    double mImageWidth = 0.0;   // layer 0's size; 0 without a picture
    double mImageHeight = 0.0;
    std::atomic<IShapeController*> mController{nullptr};
    std::atomic<bool> mSelectionShown{false};
};

}  // namespace zel::d3d10::orthograph
