#include "measure/main/CameraView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <QFileInfo>

#include <algorithm>
#include <vector>
#include <cmath>

#include "control/custom/QtText.h"
#include "control/window/ImageSave.h"
#include "control/window/MessageBoxW.h"
#include "measure/d3d10/drawing/dxgi.h"
#include "tools/exception.h"

#include "control/custom/CommandTarget.h"
#include "imaging/filter/hls.h"
#include "measure/d3d10/orthograph/layer.h"
#include "measure/main/FileJob.h"
#include "measure/main/MainFrame.h"

#include "tools/thread/handoff.h"
#include "tools/thread/worker.h"

#include "interface/IApplication.h"
#include "interface/ICalibration.h"
#include "interface/ICalibrationManager.h"
#include "interface/IEnvironment.h"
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

// The question before a save replaces the document's own picture file, and the report of a
// save that failed.
constexpr const wchar_t* kOverwriteOriginalKey = L"元の画像ファイルに上書き保存しますか";
constexpr const wchar_t* kSaveFailedKey = L"画像を保存できません";

bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

}  // namespace

// The value/saturation/hue planes of the shown picture, kept while that picture is shown.
struct CameraView::EdgePlanes {
    qint64 key = 0;
    QSize size;
    imaging::filter::hls planes;
};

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
    mDocument = mView ? mView->GetDocument() : nullptr;
    if (mDocument && !mDecoded)
        mImageFile.Load(mDocument->Path().toStdWString().c_str());
    zel::d3d10::orthograph::window::Initialize();
    mMouse.mWindow = this;

    IMetaDataCalibration record;
    IMetaData* meta = mImageFile.MetaData().Get();
    if (meta && meta->Calibration(record)) {
        mCalibration = new ICalibration(&record);
    } else {
        // Nothing says how long a pixel is: results are counted in pixels until the user
        // calibrates, rather than shown as micrometres they are not.
        mCalibration = new ICalibration();
        ICalibration::IInfo pixels;
        pixels.Pixel(1.0);
        pixels.Scale(1.0);
        pixels.Unit(IUnit::pix);
        mCalibration->Setup(L"", L"", L"", pixels, -1, -1);
    }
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
    if (mHoldSetup)
        mSetupWaiting = true;
    else
        tools::thread::PostEvent(this, new QEvent(DeferredSetupType()));
}

void CameraView::ReleaseDeferredSetup()
{
    mHoldSetup = false;
    if (!mSetupWaiting)
        return;
    mSetupWaiting = false;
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
void CameraView::Pan(const QPoint& point)
{
    IShapeController* controller = mController.Get();
    if (controller && controller->IsConstruction()) {
        const uint32_t mode = controller->Mode();
        if (mode & IShape::eMeasure)
            InvalidateMeasurePlane();
        else if (mode & IShape::eComment)
            InvalidateCommentPlane();
        Render();
        return;
    }
    if (!mLeftDown)
        return;
    const uint32_t selection = controller ? static_cast<uint32_t>(controller->SelectShapeType()) : 0u;
    if (selection != 0) {
        switch (selection) {
        case IShape::eComment:
            InvalidateCommentPlane();
            break;
        case IShape::eMeasure:
            InvalidateMeasurePlane();
            break;
        case IShape::eSystem:
            InvalidateFrontPlane();
            break;
        case IShape::eSystemGrid:
            InvalidateBackPlane();
            break;
        default:
            break;
        }
        Render();
        return;
    }
    // The measure plane follows the picture; it is marked before the pan, whose request for a
    // frame then draws it too: one wake-up of "RenderShape" and one frame for one move.
    if (!IsFit() && mMouse.IsDragL()) {
        _WithMouse([&] { mMouse.mPan = true; });
        InvalidateMeasurePlane();
    }
    zel::d3d10::orthograph::window::Pan(point);
}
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
    mRealSize = mImageFile.RealSize();
    return mRealSize;
}
float CameraView::RealMagnification() { return mImageFile.RealMagnification(); }
IMouseEvent* CameraView::MouseEvent() { return &mMouse; }
bool CameraView::SaveImage(int format, const wchar_t* path, const tools::direct2d::sizef& size)
{
    mSaveFailure.clear();
    mSaveCancelled = false;
    if (!path || !*path) {
        mSaveFailure = QStringLiteral("no file name");
        return false;
    }
    IShapeController* controller = mController.Get();
    const bool sized = size.width > 0.0f && size.height > 0.0f;
    // What is shown in a window is taken here (the window's own size, quick); a picture drawn
    // at full resolution is drawn, encoded and written on a worker, so the window keeps
    // answering while a large picture is saved.
    tools::direct2d::wic captured;
    std::shared_ptr<const FullResolution> full;
    try {
        if (controller && controller->FileCutSaveMode()) {
            const tools::direct2d::rectf cut = controller->FileCutSaveRect();
            const int left = static_cast<int>(cut.left);
            const int top = static_cast<int>(cut.top);
            const QRect rect(left, top, static_cast<int>(cut.right) - left, static_cast<int>(cut.bottom) - top);
            // The cut frame goes before the window is captured: the front overlay redrawn
            // without it, then a frame composed after that.
            controller->FileCutSaveMode(false);
            InvalidateFrontPlane();
            Render();
            _WaitShapesDrawn(kFrontPlane, kShapesDrawnTimeout);
            captured = _Capture(rect);
        } else if (IsFit() && Rotation() == 0.0) {
            full = std::make_shared<const FullResolution>(_FullResolution());
        } else {
            // The shown part of the picture: its bounding box within the window.
            const ViewConverter::State view = Converter().Get();
            const tools::graphic::pointd origin = view.origin;
            const tools::graphic::pointd display = view.display;
            const int left = static_cast<int>(std::max(origin.x, 0.0));
            const int top = static_cast<int>(std::max(origin.y, 0.0));
            const int right = static_cast<int>(std::min(origin.x + display.x, view.viewWidth));
            const int bottom = static_cast<int>(std::min(origin.y + display.y, view.viewHeight));
            captured = _Capture(QRect(left, top, right - left, bottom - top));
        }
    } catch (const std::exception& error) {
        mSaveFailure = QString::fromUtf8(error.what());
        _LogSaveFailure(path);
        return false;
    }
    const QSize made = full ? full->source.size() : (captured.IsEmpty() ? QSize() : QSize(captured.Width(), captured.Height()));
    if (made.isEmpty()) {
        mSaveFailure = QStringLiteral("nothing was shown to save");
        _LogSaveFailure(path);
        return false;
    }
    const QSize pixels = sized ? QSize(static_cast<int>(size.width), static_cast<int>(size.height)) : made;
    std::shared_ptr<const IMetaData> copy(_SavedMetaData(sized, size, pixels));

    const std::wstring file(path);
    const float quality = Quality(format);
    const tools::direct2d::sizef scaled = size;
    bool written = false;
    std::string failure;
    const auto save = [&written, full, captured, copy, file, quality, sized, scaled](const std::atomic<bool>& cancel) {
        tools::direct2d::wic picture = full ? _RenderFullResolution(*full) : captured;
        if (sized)
            picture = picture.Scale(scaled.width, scaled.height);
        picture.Save(file.c_str(), quality, copy.get(), &cancel);
        written = true;
    };
    const FileJob::eEnd end = FileJob::Run(L"画像を保存しています", FileJob::eCancel::Finish, save, &failure);
    if (written)
        return true;
    mSaveCancelled = end == FileJob::eEnd::Cancelled && failure == tools::direct2d::wic::kSaveCancelled;
    mSaveFailure = QString::fromStdString(failure.empty() ? std::string("the picture was not written") : failure);
    _LogSaveFailure(file);
    return false;
}

void CameraView::_LogSaveFailure(const std::wstring& path) const
{
    if (mSaveCancelled)
        return;
    if (const IEnvironment* environment = IEnvironment::Instance())
        environment->Log((L"CameraView SaveImage failed " + path + L": " + mSaveFailure.toStdWString()).c_str());
}

IMetaData* CameraView::_SavedMetaData(bool sized, const tools::direct2d::sizef& size, const QSize& pixels)
{
    // The picture's own EXIF (camera, dates) goes with it; what the saved pixels measure is
    // the view's calibration, so that the file reopened measures what its labels show.
    const IMetaData* meta = mImageFile.MetaData().Get();
    auto* copy = meta ? meta->Duplicate() : new IMetaData();
    copy->PixelSize(static_cast<uint16_t>(std::min(pixels.width(), 0xFFFF)),
                    static_cast<uint16_t>(std::min(pixels.height(), 0xFFFF)));
    const ICalibration* calibration = mCalibration.Get();
    // A picture nobody calibrated keeps what it had: no record claims a length it lacks.
    const bool calibrated = calibration && calibration->Unit() != IUnit::pix;
    IMetaDataCalibration record;
    if (copy->IsEnable() && copy->Calibration(record)) {
        // The microscope's own record, unless the user chose another calibration for the view.
        const ICalibration own(&record);
        const bool same = calibration && own.Unit() == calibration->Unit() &&
                          own.Resolution() == calibration->Resolution() &&
                          own.MagnificationName() == calibration->MagnificationName() &&
                          own.LensName() == calibration->LensName();
        if (calibrated && !same)
            calibration->Setup(&record);
    } else if (calibrated) {
        calibration->Setup(&record);
    } else {
        return copy;
    }
    const tools::direct2d::sizef real = mImageFile.RealSize();
    // The saved file's pixels are of another size: its scale follows them.
    if (sized && real.width > 0.0f && real.width != size.width)
        record.Scale(record.Scale() * real.width / size.width);
    if (copy->IsEnable()) {
        copy->WriteCalibration(record);
        return copy;
    }
    // A block of the microscope's form, with the record and no camera settings.
    std::vector<uint8_t> block(IMetaData::kCameraOffset, 0);
    littleendian::WriteI32(block.data(), IMetaData::kModelNumber);
    std::copy(record.Bytes(), record.Bytes() + IMetaDataCalibration::kSize, block.begin() + IMetaData::kCalibrationOffset);
    copy->SetMakerBlock(block.data(), block.size());
    return copy;
}

bool CameraView::SaveImageAs()
{
    IShapeController* controller = mController.Get();
    const bool withSize = IsFit() && !(controller && controller->FileCutSaveMode()) && Rotation() == 0.0;
    const main::Document* document = Document();
    const QString original = document ? document->Path() : QString::fromWCharArray(mImageFile.Path().Safe());
    control::window::ImageSave dialog(original.toStdWString().c_str(), withSize);
    if (dialog.DoModal() != control::window::IDOK)
        return false;
    const tools::direct2d::sizef size = withSize ? dialog.ImageSize() : tools::direct2d::sizef();
    const QString chosen = QString::fromWCharArray(dialog.PathName().Safe());
    // The dialog has asked whether to replace a file it gives that exists; the same question
    // is not asked again for the same file.
    return _SaveAs(chosen, dialog.Format(), size, QFileInfo::exists(chosen));
}

bool CameraView::SaveAs(const QString& chosen, int format, const tools::direct2d::sizef& size)
{
    return _SaveAs(chosen, format, size, false);
}

bool CameraView::_SaveAs(const QString& chosen, int format, const tools::direct2d::sizef& size, bool replaceAgreed)
{
    const QString path = WithExtension(chosen, format);
    const main::Document* document = Document();
    const QString original = document ? document->Path() : QString::fromWCharArray(mImageFile.Path().Safe());
    const bool agreed = replaceAgreed && path == chosen;
    if (!agreed && !original.isEmpty() && SameFile(path, original)) {
        const std::wstring question = control::Lookup(kOverwriteOriginalKey).toStdWString();
        if (control::window::MessageBoxW(question.c_str(), control::window::MB_YESNO | control::window::MB_ICONQUESTION |
                                                               control::window::MB_DEFBUTTON2) != control::window::IDYES)
            return false;
    }
    if (SaveImage(format, path.toStdWString().c_str(), size))
        return true;
    // The user who cancelled knows; the file is as it was.
    if (mSaveCancelled)
        return false;
    // Why, where the user can act on it: the folder that refused, else the file (read-only, a
    // folder of that name, a full disc). What the writer said is technical and speaks English
    // only: it went to the log.
    QString message = control::Lookup(kSaveFailedKey);
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        message += u'\n' + control::Lookup(L"保存先のフォルダに書き込めません") + u'\n' + folder.absoluteFilePath();
    else
        message += u'\n' + control::Lookup(L"ファイルに書き込めません") + u'\n' + target.absoluteFilePath();
    const std::wstring failed = message.toStdWString();
    control::window::MessageBoxW(failed.c_str(), control::window::MB_OK | control::window::MB_ICONERROR);
    return false;
}

CameraView::FullResolution CameraView::_FullResolution()
{
    FullResolution plan;
    const tools::direct2d::wic& source = mImageFile.IsLarge() ? mImageFile.RealImage() : mImageFile.Image();
    // A copy of the handle: should the view's picture change meanwhile, the change detaches
    // the view's side and this one keeps what was shown.
    if (!source.IsEmpty())
        plan.source = *source.Image();
    plan.mirrorHorizontal = FlipHorizontal();
    plan.mirrorVertical = FlipVertical();
    plan.controller = mController.Get();
    const ViewConverter view = Converter();
    const double zoom = view.Zoom();
    plan.scale = zoom == 0.0 ? 0.0f : static_cast<float>(1.0 / zoom * view.Get().fileScale);
    plan.origin = view.Get().origin;
    return plan;
}

tools::direct2d::wic CameraView::_RenderFullResolution() { return _RenderFullResolution(_FullResolution()); }

tools::direct2d::wic CameraView::_RenderFullResolution(const FullResolution& plan)
{
    if (plan.source.isNull())
        return {};
    // Drawn into premultiplied, the target's own form; the file's picture stays as it is.
    QImage copy = tools::direct2d::wic::Converted(plan.source, QImage::Format_ARGB32_Premultiplied);
    if (plan.mirrorHorizontal || plan.mirrorVertical)
        copy = copy.mirrored(plan.mirrorHorizontal, plan.mirrorVertical);
    tools::direct2d::wic picture = tools::direct2d::wic::FromImage(copy);
    copy = QImage();
    IShapeController* controller = plan.controller;
    if (!controller)
        return picture;
    const float s = plan.scale;
    zel::d3d10::drawing::dxgi painter(picture, static_cast<float>(picture.Width()), static_cast<float>(picture.Height()));
    painter.Begin(false);
    {
        // Measurements are drawn relative to the picture's corner, the rest in the window's
        // pixels.
        tools::direct2d::target::transform scaled(&painter.Target(), tools::direct2d::matrix::Scale(s, s));
        controller->Draw(eLayerMeasure, painter);
    }
    {
        tools::direct2d::matrix m = tools::direct2d::matrix::Scale(s, s);
        m.dx = static_cast<float>(-plan.origin.x * s);
        m.dy = static_cast<float>(-plan.origin.y * s);
        tools::direct2d::target::transform placed(&painter.Target(), m);
        for (eViewLayer layer : {eLayerBackOverlay, eLayerFrontOverlay, eLayerComment})
            controller->Draw(layer, painter);
    }
    painter.End();
    return picture;
}

bool CameraView::_WaitShapesDrawn(uint32_t bits, int timeoutMs)
{
    std::unique_lock<std::mutex> hold(mPassMutex);
    // The bits are taken at the start of a wake-up, which is counted before it takes them:
    // once they are clear and no wake-up is under way, the one that drew them has ended.
    return mPassEnded.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        return (mDirty.load() & bits) == 0 && mPassesBegun == mPassesEnded;
    });
}

tools::direct2d::wic CameraView::_Capture(const QRect& rect)
{
    const QImage frame = Grab();
    if (frame.isNull())
        return {};
    // The frame has the screen's own pixels, ratio of them a window pixel; what is saved has
    // the window's pixels, so that a saved view is the same picture on every screen.
    const double ratio = frame.devicePixelRatio();
    const QRect window(QPoint(0, 0), frame.deviceIndependentSize().toSize());
    const QRect clipped = rect.intersected(window);
    if (clipped.isEmpty())
        return {};
    if (ratio == 1.0)
        return tools::direct2d::wic::FromImage(frame.copy(clipped));
    const QRect pixels(QPoint(static_cast<int>(std::lround(clipped.left() * ratio)), static_cast<int>(std::lround(clipped.top() * ratio))),
                       QPoint(static_cast<int>(std::lround((clipped.right() + 1) * ratio)) - 1,
                              static_cast<int>(std::lround((clipped.bottom() + 1) * ratio)) - 1));
    QImage shown = frame.copy(pixels.intersected(frame.rect())).scaled(clipped.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(1.0);
    return tools::direct2d::wic::FromImage(shown);
}
IImageFile& CameraView::ImageFile() { return mImageFile; }
void CameraView::ChangeSelect()
{
    // The mode shown, the option dialog, the property panels and the ribbon category are the
    // image view's.
    if (mView)
        mView->ChangeSelect();
}
main::Document* CameraView::Document() { return mDocument.data(); }
tools::string CameraView::Title()
{
    return mDocument ? tools::string(mDocument->Title().toStdWString().c_str()) : tools::string();
}
void CameraView::SetModifiedFlag()
{
    if (mDocument)
        mDocument->SetModified(true);
}

tools::string CameraView::InterfaceName() { return _InterfaceName(); }
bool CameraView::Realization(const wchar_t* name) const { return ICameraView::Realization(name); }

QString CameraView::WithExtension(const QString& path, int format)
{
    const QString extension = format == control::window::ImageSave::BMP    ? QStringLiteral(".bmp")
                              : format == control::window::ImageSave::TIFF ? QStringLiteral(".tif")
                                                                            : QStringLiteral(".jpg");
    if (path.right(extension.size()).compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    return path + extension;
}

float CameraView::Quality(int format)
{
    switch (format) {
    case control::window::ImageSave::JPEG_STANDARD:
        return 0.8f;
    case control::window::ImageSave::JPEG_HIGH:
        return 0.6f;
    case control::window::ImageSave::JPEG_HIGHEST:
        return 0.4f;
    default:
        return 1.0f;
    }
}

void CameraView::_Receive(tools::container::sptr<IEvent>& event)
{
    if (!event || event->ID() != IEvent::ePresenter)
        return;
    // The presenter tells on the thread that changed the view; the status bar is the GUI's.
    tools::thread::PostCall(this, [this] {
        _UpdateStatus(QPoint(static_cast<int>(mMouse.mCurrent.x), static_cast<int>(mMouse.mCurrent.y)));
        if (mView)
            mView->ShowZoom();
    });
}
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
void CameraView::ZoomStep(bool in)
{
    {
        std::lock_guard<tools::thread::critical> lock(mViewLock);
        mPresenter.Zoom(in);
    }
    if (mView)
        mView->ShowZoom();
    RenderAll();
}

void CameraView::PanBy(int dx, int dy)
{
    {
        std::lock_guard<tools::thread::critical> lock(mViewLock);
        mPresenter.Move(dx, dy);
    }
    RenderAll();
}

void CameraView::keyPressEvent(QKeyEvent* event)
{
    if (mView && mView->ViewKey(*event)) {
        event->accept();
        return;
    }
    zel::d3d10::orthograph::window::keyPressEvent(event);
}

void CameraView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    IShapeController* controller = mController.Get();
    // The picture clicked is where the keys go (Delete, Escape, the arrows).
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        mLeftDown = true;
        mLastPoint = point;
        QWidget::mousePressEvent(event);
        _WithMouse([&] { mMouse.LDown(point, event->modifiers()); });
        _EdgeSnap();
        if (controller)
            controller->LButtonDown(&mMouse);
        // Taken, so that the moves and the release come here until the button goes up.
        event->accept();
    } else if (event->button() == Qt::RightButton) {
        QWidget::mousePressEvent(event);
        _WithMouse([&] { mMouse.RDown(point, event->modifiers()); });
        if (controller)
            controller->RButtonDown(&mMouse);
    } else {
        QWidget::mousePressEvent(event);
    }
}

void CameraView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    IShapeController* controller = mController.Get();
    if (event->button() == Qt::LeftButton) {
        _WithMouse([&] { mMouse.LUp(point, event->modifiers()); });
        _EdgeSnap();
        if (controller)
            controller->LButtonUp(&mMouse);
        _WithMouse([&] { mMouse.mDragL = false; });
        Pan(point);
        QWidget::mouseReleaseEvent(event);
        mLeftDown = false;
    } else if (event->button() == Qt::RightButton) {
        _WithMouse([&] { mMouse.RUp(point, event->modifiers()); });
        if (controller)
            controller->RButtonUp(&mMouse);
        _WithMouse([&] { mMouse.mDragR = false; });
        QWidget::mouseReleaseEvent(event);
    } else {
        QWidget::mouseReleaseEvent(event);
    }
}

void CameraView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    _WithMouse([&] { mMouse.LDbl(event->position().toPoint(), event->modifiers()); });
    _EdgeSnap();
    if (IShapeController* controller = mController.Get())
        controller->LButtonDbl(&mMouse);
    QWidget::mouseDoubleClickEvent(event);
}

void CameraView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The window's own move handling: the pan (ours, above) and a frame while dragging.
    zel::d3d10::orthograph::window::mouseMoveEvent(event);
    _WithMouse([&] { mMouse.Move(point, event->modifiers()); });
    IShapeController* controller = mController.Get();
    if (mMouse.IsDragL()) {
        _EdgeSnap();
        if (controller)
            controller->MouseMove(&mMouse);
    } else {
        if (controller)
            controller->MouseMove(&mMouse);
        _EdgeSnap();
    }
    _UpdateStatus(point);
}

void CameraView::wheelEvent(QWheelEvent* event)
{
    const auto delta = static_cast<short>(event->angleDelta().y());
    _WithMouse([&] { mMouse.Wheel(delta, event->globalPosition().toPoint(), event->modifiers()); });
    Wheel(delta);
    if (mView)
        mView->ShowZoom();
    Render();
    InvalidateMeasurePlane();
    InvalidateFrontPlane();
    InvalidateBackPlane();
    Render();
    event->accept();
}

void CameraView::resizeEvent(QResizeEvent* event)
{
    zel::d3d10::orthograph::window::resizeEvent(event);
    RenderAll();
}

void CameraView::_WithMouse(const std::function<void()>& change)
{
    // The controller reads the mouse event while it draws the edge marker on "RenderShape",
    // under its own lock.
    if (IShapeController* controller = mController.Get()) {
        std::lock_guard<tools::thread::critical> lock(controller->Section());
        change();
    } else {
        change();
    }
}

ViewConverter CameraView::Converter() { return mPresenter.Converter().WithFileScale(mImageFile.RealMagnification()); }

QPointF CameraView::WindowToPicture(const QPointF& point)
{
    const tools::graphic::pointd at = Converter().WindowToPicture(tools::graphic::pointd(point.x(), point.y()));
    return QPointF(at.x, at.y);
}

QPointF CameraView::PictureToWindow(const QPointF& point)
{
    const tools::graphic::pointd at = Converter().PictureToWindow(tools::graphic::pointd(point.x(), point.y()));
    return QPointF(at.x, at.y);
}

bool CameraView::StatusAt(const QPoint& point, Status& status)
{
    const QImage* shown = mImageFile.Image().Image();
    if (!shown || shown->isNull())
        return false;
    const ViewConverter view = Converter();
    const tools::graphic::pointd at = view.WindowToPicture(tools::graphic::pointd(point.x() + 0.5, point.y() + 0.5));
    const double x = std::floor(at.x);
    const double y = std::floor(at.y);
    // Only a pixel that exists has a colour to show.
    if (x < 0.0 || y < 0.0 || x >= shown->width() || y >= shown->height())
        return false;
    const QRgb rgb = shown->pixel(static_cast<int>(x), static_cast<int>(y));
    const tools::direct2d::sizef real = mImageFile.RealSize();
    const tools::graphic::pointd file = view.PictureToFile(tools::graphic::pointd(x, y));
    status.zoom = view.Zoom();
    status.size[0] = static_cast<int>(real.width);
    status.size[1] = static_cast<int>(real.height);
    status.point[0] = static_cast<int>(file.x);
    status.point[1] = static_cast<int>(file.y);
    status.colour = static_cast<unsigned>(qRed(rgb)) | (static_cast<unsigned>(qGreen(rgb)) << 8) |
                    (static_cast<unsigned>(qBlue(rgb)) << 16);
    return true;
}

void CameraView::_UpdateStatus(const QPoint& point)
{
    Status status;
    if (!StatusAt(point, status))
        return;
    if (auto* frame = qobject_cast<MainFrame*>(control::custom::MainWindow()))
        frame->SetStatusText(status.zoom, status.size, status.point, status.colour);
}
void CameraView::_RenderShape(tools::thread::worker& w)
{
    // The order in which the dirty planes are drawn: measure, back overlay, front overlay,
    // comments.
    static constexpr eViewLayer kPlanes[] = {eLayerMeasure, eLayerBackOverlay, eLayerFrontOverlay, eLayerComment};
    for (;;) {
        const int timeout = mWaitTimeout.load();
        const unsigned long ms = timeout < 0 ? tools::thread::Infinite : static_cast<unsigned long>(timeout);
        const int woke = w.Wait(mShapesEvent, mPointerEvent, ms);
        if (woke == tools::thread::worker::WaitHandle) {
            std::lock_guard<tools::thread::critical> lock(mViewLock);
            {
                std::lock_guard<std::mutex> hold(mPassMutex);
                ++mPassesBegun;
            }
            mShapesEvent.Reset();
            // Taken at once: a bit set from here on waits for the next wake-up, which the
            // Render that follows it asks for.
            const uint32_t dirty = mDirty.exchange(0);
            for (eViewLayer plane : kPlanes)
                if (dirty & ViewLayerBit(plane))
                    mPresenter.Render(plane);
            mPresenter.Render(eLayerSelection);
            mFrameEvent.Set();
            {
                std::lock_guard<std::mutex> hold(mPassMutex);
                ++mPassesEnded;
            }
            mPassEnded.notify_all();
        } else if (woke == tools::thread::worker::WaitHandle + 1) {
            std::lock_guard<tools::thread::critical> lock(mViewLock);
            mPointerEvent.Reset();
            mPresenter.Render(eLayerEdgeMarker);
            mFrameEvent.Set();
        } else if (woke == tools::thread::worker::WaitTimeout) {
            InvalidateFrontPlane();
            mShapesEvent.Set();
        } else {
            return;
        }
    }
}
void CameraView::_EdgeSnap()
{
    IShapeController* controller = mController.Get();
    if (!controller || !controller->EdgeDetection())
        return;
    const bool measuring = (static_cast<uint32_t>(controller->Mode()) & IShape::eMeasure) != 0;
    const bool transforming = controller->IsTransform() && controller->SelectShapeType() == IShape::eMeasure;
    if (measuring || transforming) {
        tools::direct2d::wic& shown = mImageFile.Image();
        const QImage* image = shown.Image();
        if (image && !image->isNull()) {
            if (!mEdgePlanes)
                mEdgePlanes = std::make_unique<EdgePlanes>();
            // Converted once per shown picture: a new or changed picture has another key.
            if (mEdgePlanes->key != image->cacheKey() || mEdgePlanes->size != image->size()) {
                tools::direct2d::wic::lock pixels(shown, tools::direct2d::wic::lock::read);
                mEdgePlanes->planes.Load(
                    imaging::dib(pixels.Bits(), pixels.Width(), pixels.Height(), pixels.Stride()));
                mEdgePlanes->key = shown.Image()->cacheKey();
                mEdgePlanes->size = shown.Image()->size();
            }
            const imaging::filter::hls& planes = mEdgePlanes->planes;
            // One state of the view for the way there and back.
            const ViewConverter view = Converter();
            const tools::graphic::pointd at = view.WindowToPicture(tools::graphic::pointd(mMouse.mCurrent.x, mMouse.mCurrent.y));
            if (at.x >= 0.0 && at.y >= 0.0 && at.x < planes.Width() && at.y < planes.Height()) {
                int x = static_cast<int>(at.x);
                int y = static_cast<int>(at.y);
                if (planes.Edge(x, y, controller->EdgeDistance(), static_cast<float>(controller->EdgeThreshold()),
                                true)) {
                    const tools::graphic::pointd window = view.PictureToWindow(tools::graphic::pointd(x, y));
                    const tools::direct2d::pointf edge(static_cast<float>(window.x), static_cast<float>(window.y));
                    _WithMouse([&] { mMouse.mEdge = edge; });
                }
            }
        }
    }
    mPointerEvent.Set();
}

}  // namespace zel::measure::main
