#pragma once

// The image window of one image view: it shows the document's picture in the orthographic
// view, owns the view's calibration and shape controller, draws the shape layers on its own
// "RenderShape" thread, turns the mouse into the controller's input (with edge snapping),
// keeps the main frame's status text current and saves what it shows. It is what every
// library sees of a view (ICameraView) and what the controller asks to redraw
// (IShapeRenderer).
//
// Drawing layers: the seven of eViewLayer (interface/ViewLayer.h). Each shape plane the
// controller asks to redraw has the dirty bit of its layer (ViewLayerBit).
//
// Threads: the GUI thread owns the window, the controller calls and the invalidate
// operations; "RenderShape" draws the dirty shape layers and wakes "Render", which composes
// and presents. The dirty bits are atomic: set from any thread, read and cleared by
// "RenderShape" under the view lock. Lock order: view lock, a layer's lock, the controller's
// lock. Terminate (first thing in the destructor) ends and joins both threads before the
// controller, the calibration and the layers go.

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "interface/ICameraView.h"
#include "interface/IMouseEvent.h"
#include "interface/IShapeRenderer.h"
#include "interface/ViewConverter.h"
#include "interface/ViewLayer.h"
#include "interface/container/sptr.h"
#include "measure/d3d10/orthograph/window.h"
#include "tools/thread/event.h"

namespace zel {
class ICalibration;
class IShapeController;
}  // namespace zel

namespace zel::tools::thread {
class worker;
}

namespace zel::measure::main {

class ImageView;

class CameraView : public zel::d3d10::orthograph::window, public IShapeRenderer, public ICameraView {
    Q_OBJECT
public:
    // Dirty bits of the shape layers.
    enum : uint32_t {
        kMeasurePlane = ViewLayerBit(eLayerMeasure),
        kCommentPlane = ViewLayerBit(eLayerComment),
        kFrontPlane = ViewLayerBit(eLayerFrontOverlay),
        kBackPlane = ViewLayerBit(eLayerBackOverlay),
    };
    static constexpr int kInfinite = -1;

    // The camera view of `view` (its parent once created); nothing runs before Create.
    explicit CameraView(ImageView* view, eRoute route = eRoute::Automatic);
    ~CameraView() override;

    // --- window ---
    // Set-up: the picture of the view's document loaded, the orthographic scene, the view
    // calibration built and registered, the controller made and initialised, "RenderShape"
    // started, the deferred set-up posted. Leaves the picture empty when the file cannot be
    // read (the image view then refuses the document).
    void Initialize() override;
    // The document's picture as it was decoded elsewhere: set-up shows it instead of reading
    // the file. Before Create.
    void Decoded(const IImageFile& file)
    {
        mImageFile = file;
        mDecoded = true;
    }
    // The deferred set-up places the overlays for the view's size: an open that shows the
    // view's frame some turns of the event loop after Create holds it back until then.
    // Hold before Create; Release posts it if it was held back (GUI thread).
    void HoldDeferredSetup() { mHoldSetup = true; }
    void ReleaseDeferredSetup();
    // Teardown: both threads ended and joined (the device released as "Render" ends), then
    // the controller terminated and the calibration handed back. Harmless twice.
    void Terminate() override;
    // Requests a shape redraw (wakes "RenderShape", which then asks for a frame).
    void Render() override;
    void Pan(const QPoint& point) override;

    // --- IShapeRenderer ---
    void RenderAll() override;
    void InvalidateMeasurePlane() override;
    void InvalidateCommentPlane() override;
    void InvalidateFrontPlane() override;
    void InvalidateBackPlane() override;

    // --- ICameraView ---
    QWidget* View() override;
    IPresenter* Presenter() override;
    ICalibration* Calibration() override;
    IShapeController* ShapeController() override;
    IMetaData* MetaData() override;
    tools::direct2d::wic& Image() override;
    tools::direct2d::sizef& RealSize() override;
    float RealMagnification() override;
    IMouseEvent* MouseEvent() override;
    // What is shown, with its shapes, written to path whole or not at all. A picture drawn
    // at full resolution is drawn, encoded and written on a worker while the window goes on
    // (FileJob); the user may cancel it, which leaves the file as it was. False when nothing
    // was written: SaveFailure() says why, and application.log has it too.
    bool SaveImage(int format, const wchar_t* path, const tools::direct2d::sizef& size) override;
    bool SaveImageAs() override;
    // One step of the zoom about the window's centre; the picture moved by window pixels.
    void ZoomStep(bool in);
    void PanBy(int dx, int dy);
    IImageFile& ImageFile() override;
    void ChangeSelect() override;
    measure::main::Document* Document() override;
    tools::string Title() override;
    void SetModifiedFlag() override;

    // ICommunicator: the presenter's event 500 refreshes the status text.
    tools::string InterfaceName() override;
    bool Realization(const wchar_t* name) const override;

    // The time-out of the "RenderShape" wait in milliseconds (kInfinite: none); 1000 while
    // the date stamp shows the time, so the front overlay is redrawn every second.
    void SetWaitTimeout(int milliseconds) { mWaitTimeout.store(milliseconds); }
    int WaitTimeout() const { return mWaitTimeout.load(); }
    // The dirty bits not yet drawn.
    uint32_t DirtyBits() const { return mDirty.load(); }

    // What the status bar shows for a window point.
    struct Status {
        double zoom = 0.0;       // 1 = 100 %
        int size[2] = {0, 0};    // the file's full size in pixels
        int point[2] = {0, 0};   // the pixel under the point, in the file's full-size pixels
        unsigned colour = 0;     // the shown picture's colour there, 0x00BBGGRR
    };
    // The status for a window point (the window pixel's centre); false when the point lies
    // off the picture. GUI thread.
    bool StatusAt(const QPoint& point, Status& status);
    // The view's conversions at this moment, with the file's pixels per shown pixel: taken once
    // by whoever converts more than one thing. Any thread.
    ViewConverter Converter();
    // From window pixels to the shown picture's pixels and back, with zoom, pan, rotation and
    // mirroring (the presenter's ToLocal/ToImage leave the last two out).
    QPointF WindowToPicture(const QPointF& point);
    QPointF PictureToWindow(const QPointF& point);

    // The chosen file saved (SaveImageAs after its dialog): the format's extension appended
    // where missing, a Yes/No question first when that would replace the document's own
    // picture file, and a message box saying why when the save fails (none when the user
    // cancelled it). GUI thread.
    bool SaveAs(const QString& path, int format, const tools::direct2d::sizef& size);

    // The file name with the extension of an image-save format (1 bmp, 2 tif, 3-6 jpg)
    // appended unless it already ends in it (case ignored).
    static QString WithExtension(const QString& path, int format);
    // The JPEG quality of a format: 0.8 for 4, 0.6 for 5, 0.4 for 6, 1.0 for the others.
    static float Quality(int format);

    // Why the last SaveImage failed (empty after one that saved), and whether the user
    // cancelled it.
    const QString& SaveFailure() const { return mSaveFailure; }
    bool SaveCancelled() const { return mSaveCancelled; }

    // How long a cut save waits for the cut frame to leave the window.
    static constexpr int kShapesDrawnTimeout = 2000;

protected:
    void _Receive(tools::container::sptr<IEvent>& event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The status text for a window point: zoom, image size, picture pixel and its colour,
    // shown only while the point lies on the picture.
    void _UpdateStatus(const QPoint& point);
    // Body of "RenderShape".
    void _RenderShape(tools::thread::worker& w);
    // Moves the mouse event's edge point to the nearest edge of the picture around its
    // current point, when edge detection is on and a measurement is made or changed.
    void _EdgeSnap();
    // What a full-resolution render needs, taken on the GUI thread, so that the render itself
    // can run on a worker: the picture (a shared handle), the mirroring, the controller that
    // draws (it takes its own lock) and the placement of the window's shapes.
    struct FullResolution {
        QImage source;
        bool mirrorHorizontal = false;
        bool mirrorVertical = false;
        IShapeController* controller = nullptr;
        float scale = 0.0f;
        tools::graphic::pointd origin;
    };
    FullResolution _FullResolution();
    // The picture with its measurements, overlays and comments drawn at the file's full
    // resolution (a fitted, unrotated view), mirrored as shown. Empty without a picture. The
    // second runs on any thread.
    tools::direct2d::wic _RenderFullResolution();
    static tools::direct2d::wic _RenderFullResolution(const FullResolution& plan);
    // The EXIF a saved picture carries (new, owned by the caller): the file's own with the
    // view's calibration in the microscope's block, for the saved pixels (size when sized).
    IMetaData* _SavedMetaData(bool sized, const tools::direct2d::sizef& size, const QSize& pixels);
    // Waits, at most timeoutMs, until the "RenderShape" wake-up that draws the given dirty
    // bits has ended; false when the time ran out. GUI thread, not holding the view lock.
    bool _WaitShapesDrawn(uint32_t bits, int timeoutMs);
    // The reason of the last failed save, to application.log (not for a cancelled one).
    void _LogSaveFailure(const std::wstring& path) const;
    // The window's composed pixels in rect (window pixels), clipped to the window; empty when
    // no frame came. Never called holding the view lock: the frame is composed under it.
    tools::direct2d::wic _Capture(const QRect& rect);
    // Runs a change of the mouse event under the controller's lock (GUI thread; takes no
    // other lock).
    void _WithMouse(const std::function<void()>& change);
    // The placement of the shown picture in the window (picture pixels to window pixels).
    // SaveAs, told whether the user has already agreed to replace the file of that very
    // name (the save dialog asks before it gives an existing file).
    bool _SaveAs(const QString& chosen, int format, const tools::direct2d::sizef& size, bool replaceAgreed);

private:
    ImageView* mView;
    // The view's document, which its frame deletes before the view: the controller's
    // teardown asks for it after that.
    QPointer<main::Document> mDocument;
    tools::container::sptr<ICalibration> mCalibration;
    tools::container::sptr<IShapeController> mController;
    IMouseEvent mMouse;  // written on the GUI thread under the controller's lock (_WithMouse)
    tools::thread::event mPointerEvent;
    std::atomic<int> mWaitTimeout{kInfinite};
    std::atomic<uint32_t> mDirty{0};
    bool mTerminated = false;
    bool mDecoded = false;  // the picture came decoded: set-up does not read the file
    bool mHoldSetup = false;     // the deferred set-up waits for ReleaseDeferredSetup
    bool mSetupWaiting = false;  // and Initialize has asked for it
    tools::direct2d::sizef mRealSize;  // what RealSize hands out
    struct EdgePlanes;
    std::unique_ptr<EdgePlanes> mEdgePlanes;  // the shown picture's planes for edge snap
    QString mSaveFailure;
    bool mSaveCancelled = false;
    // The "RenderShape" wake-ups begun and ended, for a wait on one of them.
    std::mutex mPassMutex;
    std::condition_variable mPassEnded;
    uint64_t mPassesBegun = 0;
    uint64_t mPassesEnded = 0;
};

}  // namespace zel::measure::main
