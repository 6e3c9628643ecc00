#include "measure/main/CameraView.h"

#include <QEvent>

#include "tools/thread/handoff.h"
#include "tools/thread/worker.h"

#include "interface/IApplication.h"
#include "interface/ICalibration.h"
#include "interface/ICalibrationManager.h"
#include "interface/IFactory.h"
#include "interface/IMetaData.h"
#include "interface/IShapeController.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"

namespace zel::measure::main {

namespace {

// The deferred set-up, posted to the view by itself once the workers run.
constexpr int kDeferredSetupMessage = 0x8000 + 2;  // WM_APP+2
QEvent::Type DeferredSetupType() { return static_cast<QEvent::Type>(QEvent::User + kDeferredSetupMessage); }

}  // namespace

struct CameraView::EdgePlanes {};

CameraView::CameraView(ImageView* view, eRoute route) : zel::d3d10::orthograph::window(route), mView(view)
{
    _Interest(kInterestPresenter);
}

CameraView::~CameraView()
{
    _Leave();
    Terminate();
}

void CameraView::Initialize()
{
    if (main::Document* document = mView ? mView->GetDocument() : nullptr)
        mImageFile.Load(document->Path().toStdWString().c_str());
    zel::d3d10::orthograph::window::Initialize();
    mMouse.mWindow = this;

    IMetaDataCalibration record;
    IMetaData* meta = mImageFile.MetaData().Get();
    mCalibration = (meta && meta->Calibration(record)) ? new ICalibration(&record) : new ICalibration();
    mCalibration->ImageFile(&mImageFile);
    IApplication* application = IApplication::Instance();
    if (ICalibrationManager* manager = application ? application->CalibrationManager() : nullptr)
        manager->AddCalibration(mCalibration.Get());
    if (IFactory* factory = IFactory::Instance())
        mController = factory->CreateShapeController();
    if (mController) {
        mController->Initialize(this, this);
        mPresenter.ShapeController(mController.Get());
    }

    auto* shapes = new tools::thread::worker(mThreads, L"RenderShape");
    shapes->Begin(tools::thread::worker::functionT<CameraView>(this, &CameraView::_RenderShape));
    tools::thread::PostEvent(this, new QEvent(DeferredSetupType()));
}

void CameraView::Terminate()
{
    if (mTerminated)
        return;
    mTerminated = true;
    // Both workers are joined first ("Render" releases the device as it ends), so neither
    // draws with the controller while it is being terminated or after it is gone.
    zel::d3d10::orthograph::window::Terminate();
    mPresenter.ShapeController(nullptr);
    if (mController)
        mController->Terminate();
    IApplication* application = IApplication::Instance();
    if (ICalibrationManager* manager = application ? application->CalibrationManager() : nullptr)
        if (mCalibration)
            manager->DelCalibration(mCalibration.Get());
}

void CameraView::Render() { mShapesEvent.Set(); }
void CameraView::Pan(const QPoint& point) { zel::d3d10::orthograph::window::Pan(point); }
void CameraView::RenderAll()
{
    mDirty.fetch_or(kMeasurePlane | kCommentPlane | kFrontPlane | kBackPlane);
    Render();
}
void CameraView::InvalidateMeasurePlane() { mDirty.fetch_or(kMeasurePlane); }
void CameraView::InvalidateCommentPlane() { mDirty.fetch_or(kCommentPlane); }
void CameraView::InvalidateFrontPlane() { mDirty.fetch_or(kFrontPlane); }
void CameraView::InvalidateBackPlane() { mDirty.fetch_or(kBackPlane); }

QWidget* CameraView::View() { return mView; }
IPresenter* CameraView::Presenter() { return &mPresenter; }
ICalibration* CameraView::Calibration() { return mCalibration.Get(); }
IShapeController* CameraView::ShapeController() { return mController.Get(); }
IMetaData* CameraView::MetaData() { return mImageFile.MetaData().Get(); }
tools::direct2d::wic& CameraView::Image() { return mImageFile.Image(); }
tools::direct2d::sizef& CameraView::RealSize()
{
    static tools::direct2d::sizef size;
    size = mImageFile.RealSize();
    return size;
}
float CameraView::RealMagnification() { return mImageFile.RealMagnification(); }
IMouseEvent* CameraView::MouseEvent() { return &mMouse; }
bool CameraView::SaveImage(int, const wchar_t*, const tools::direct2d::sizef&) { return false; }
bool CameraView::SaveImageAs() { return false; }
IImageFile& CameraView::ImageFile() { return mImageFile; }
void CameraView::ChangeSelect() {}
main::Document* CameraView::Document() { return mView ? mView->GetDocument() : nullptr; }

tools::string CameraView::InterfaceName() { return _InterfaceName(); }
bool CameraView::Realization(const wchar_t* name) const { return ICameraView::Realization(name); }

QString CameraView::WithExtension(const QString& path, int) { return path; }
float CameraView::Quality(int) { return 1.0f; }

void CameraView::_Receive(tools::container::sptr<IEvent>&) {}
bool CameraView::event(QEvent* event)
{
    tools::thread::Received();
    if (event->type() == DeferredSetupType()) {
        if (mTerminated)
            return true;
        if (mController)
            mController->InitializeSysShapePos();
        InvalidateFrontPlane();
        InvalidateBackPlane();
        Render();
        if (mView)
            mView->UpdateRibbonProperty();
        return true;
    }
    return zel::d3d10::orthograph::window::event(event);
}
void CameraView::mousePressEvent(QMouseEvent* event) { zel::d3d10::orthograph::window::mousePressEvent(event); }
void CameraView::mouseReleaseEvent(QMouseEvent* event) { zel::d3d10::orthograph::window::mouseReleaseEvent(event); }
void CameraView::mouseDoubleClickEvent(QMouseEvent* event) { zel::d3d10::orthograph::window::mouseDoubleClickEvent(event); }
void CameraView::mouseMoveEvent(QMouseEvent* event) { zel::d3d10::orthograph::window::mouseMoveEvent(event); }
void CameraView::wheelEvent(QWheelEvent* event) { zel::d3d10::orthograph::window::wheelEvent(event); }
void CameraView::resizeEvent(QResizeEvent* event) { zel::d3d10::orthograph::window::resizeEvent(event); }
void CameraView::_UpdateStatus(const QPoint&) {}
void CameraView::_RenderShape(tools::thread::worker& w)
{
    // The order in which the dirty planes are drawn: measure, back overlay, front overlay,
    // comments.
    static constexpr struct {
        uint32_t bit;
        int layer;
    } kPlanes[] = {{kMeasurePlane, 1}, {kBackPlane, 2}, {kFrontPlane, 3}, {kCommentPlane, 4}};
    for (;;) {
        const int timeout = mWaitTimeout.load();
        const unsigned long ms = timeout < 0 ? tools::thread::Infinite : static_cast<unsigned long>(timeout);
        const int woke = w.Wait(mShapesEvent, mPointerEvent, ms);
        if (woke == tools::thread::worker::WaitHandle) {
            std::lock_guard<tools::thread::critical> lock(mViewLock);
            mShapesEvent.Reset();
            // Taken at once: a bit set from here on waits for the next wake-up, which the
            // Render that follows it asks for.
            const uint32_t dirty = mDirty.exchange(0);
            for (const auto& plane : kPlanes)
                if (dirty & plane.bit)
                    mPresenter.Render(plane.layer);
            mPresenter.Render(6);
            mFrameEvent.Set();
        } else if (woke == tools::thread::worker::WaitHandle + 1) {
            std::lock_guard<tools::thread::critical> lock(mViewLock);
            mPointerEvent.Reset();
            mPresenter.Render(5);
            mFrameEvent.Set();
        } else if (woke == tools::thread::worker::WaitTimeout) {
            InvalidateFrontPlane();
            mShapesEvent.Set();
        } else {
            return;
        }
    }
}
void CameraView::_EdgeSnap() {}

}  // namespace zel::measure::main
