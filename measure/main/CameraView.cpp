#include "measure/main/CameraView.h"

#include <QEvent>

#include "interface/IApplication.h"
#include "interface/ICalibration.h"
#include "interface/ICalibrationManager.h"
#include "interface/IFactory.h"
#include "interface/IMetaData.h"
#include "interface/IShapeController.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"

namespace zel::measure::main {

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
}

void CameraView::Terminate()
{
    if (mTerminated)
        return;
    mTerminated = true;
    if (mController)
        mController->Terminate();
    IApplication* application = IApplication::Instance();
    if (ICalibrationManager* manager = application ? application->CalibrationManager() : nullptr)
        if (mCalibration)
            manager->DelCalibration(mCalibration.Get());
    zel::d3d10::orthograph::window::Terminate();
}

void CameraView::Render() { zel::d3d10::orthograph::window::Render(); }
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
bool CameraView::event(QEvent* event) { return zel::d3d10::orthograph::window::event(event); }
void CameraView::mousePressEvent(QMouseEvent* event) { zel::d3d10::orthograph::window::mousePressEvent(event); }
void CameraView::mouseReleaseEvent(QMouseEvent* event) { zel::d3d10::orthograph::window::mouseReleaseEvent(event); }
void CameraView::mouseDoubleClickEvent(QMouseEvent* event) { zel::d3d10::orthograph::window::mouseDoubleClickEvent(event); }
void CameraView::mouseMoveEvent(QMouseEvent* event) { zel::d3d10::orthograph::window::mouseMoveEvent(event); }
void CameraView::wheelEvent(QWheelEvent* event) { zel::d3d10::orthograph::window::wheelEvent(event); }
void CameraView::resizeEvent(QResizeEvent* event) { zel::d3d10::orthograph::window::resizeEvent(event); }
void CameraView::_UpdateStatus(const QPoint&) {}
void CameraView::_RenderShape(tools::thread::worker&) {}
void CameraView::_EdgeSnap() {}

}  // namespace zel::measure::main
