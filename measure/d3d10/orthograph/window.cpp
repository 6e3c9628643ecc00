#include "measure/d3d10/orthograph/window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "interface/IEnvironment.h"
#include "tools/thread/worker.h"

namespace zel::d3d10::orthograph {

window::window(eRoute route) : d3d10::window(route) {}

window::~window() { Terminate(); }

QString window::_ShaderFolder() const
{
    if (IEnvironment* environment = IEnvironment::Instance())
        return QString::fromWCharArray(environment->ShaderFolder().Safe());
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resource/shader/");
}

tools::direct2d::wic window::_PixelsCopy(const tools::direct2d::wic& picture)
{
    // The presenter keeps what it is given, and the render thread reads it while the GUI
    // thread may write the file's picture: the copy shares the pixels until either side
    // writes (a write through a lock or the Qt picture detaches the writer's side first), so
    // the picture is not copied up front.
    tools::direct2d::wic copy;
    if (picture.IsEmpty())
        return copy;
    copy.Create(1.0f, 1.0f);
    *copy.Image() = *picture.Image();
    return copy;
}

void window::Initialize()
{
    const bool opengl = _CreateSurface();
    mShaderFolder = _ShaderFolder();
    const double ratio = _PixelRatio();
    std::lock_guard<tools::thread::critical> lock(mViewLock);
    mDevice.Resize(width(), height(), ratio);
    mPresenter._Initialize(width(), height(), ratio);
    if (mPresenter._SetImage(_PixelsCopy(mImageFile.Image())))
        mPresenter.Fit();
    mOpenGL.store(opengl);
    auto* render = new tools::thread::worker(mThreads, L"Render");
    render->Begin(tools::thread::worker::functionT<window>(this, &window::_RenderLoop));
}

void window::Resize(int width, int height)
{
    const double ratio = _PixelRatio();
    std::lock_guard<tools::thread::critical> lock(mViewLock);
    mDevice.Resize(width, height, ratio);
    mPresenter._Resize(width, height, ratio);
}

void window::Pan(const QPoint& point)
{
    if (!mLeftDown)
        return;
    {
        std::lock_guard<tools::thread::critical> lock(mViewLock);
        const QPoint d = point - mLastPoint;
        if (d.isNull())
            return;
        mPresenter.Move(d.x(), d.y());
        mLastPoint = point;
    }
    Render();
}

void window::Wheel(short delta)
{
    const QPoint at = mapFromGlobal(QCursor::pos());
    std::lock_guard<tools::thread::critical> lock(mViewLock);
    mPresenter.Zoom(delta < 0, tools::graphic::pointd(at.x(), at.y()));
}

void window::_RenderLoop(tools::thread::worker& w)
{
    bool opengl = mOpenGL.load();
    if (opengl) {
        // The context is made once the window is on the screen, or after a second at most:
        // making it and building the shaders share the X connection and the core with the GUI
        // thread, whose showing of a new picture's window (a native window for the view and
        // each of its parents, with a round trip to the X server for each) they held up by
        // half again on a single core.
        using clock = std::chrono::steady_clock;
        const clock::time_point until = clock::now() + std::chrono::seconds(1);
        while (!mExposed.load() && !w.IsEnd() && clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Without the view lock: a software driver takes up to a second to make the context
        // and build the shaders, which the GUI thread's set-up, resizes and pans would wait
        // for. Nothing but this thread touches the context or the shaders.
        QString reason;
        if (!mDevice.Create(mSurface))
            reason = QStringLiteral("the driver made no OpenGL 3.3 core context for the window");
        else if (!mShader.Load(mShaderFolder))
            reason = QStringLiteral("the view's shaders did not build: ") + mShader.Error().trimmed();
        if (reason.isEmpty()) {
            mDevice.CreateBlendState();
        } else {
            mShader.Release();
            mDevice.Release();
            opengl = false;
            // A window closed while its context was being made takes its surface with it:
            // that says nothing of the driver, and later windows still draw with OpenGL.
            if (!w.IsEnd())
                _FallBack(reason);
        }
    }
    QImage raster;
    while (w.Wait(mFrameEvent, tools::thread::Infinite) != tools::thread::worker::WaitEnd) {
        mFrameEvent.Reset();
        _Frame(opengl, raster);
        std::this_thread::yield();
    }
    if (opengl) {
        // The frame under way has ended; what was made in the context is deleted in it.
        std::lock_guard<tools::thread::critical> lock(mViewLock);
        mDevice.MakeCurrent();
        mPresenter.ReleaseDevice(mDevice);
        mShader.Release();
        mDevice.Release();
    }
}

void window::_Frame(bool opengl, QImage& raster)
{
    const uint64_t ticket = _GrabTicket();
    {
        // A frame begins between the view's changes and shape wake-ups, each of which holds
        // the view lock while it runs (one that begins meanwhile asks for a frame when it
        // ends). The frame itself is drawn without it: a software driver takes long over its
        // first frames (building its shaders, sending a large picture), which the GUI
        // thread's resizes and pans would otherwise wait for. The device's size, the
        // presenter's state and each layer are guarded by locks of their own.
        std::lock_guard<tools::thread::critical> lock(mViewLock);
    }
    if (opengl) {
        mDevice.Begin();
        mShader.SetCamera(mDevice.Width(), mDevice.Height());
        mPresenter.Draw(mDevice, mShader);
        const QImage grabbed = _GrabWanted(ticket) ? mDevice.ReadBack() : QImage();
        mDevice.Present(mExposed.load());
        _Delivered(ticket, grabbed, false);
        // A large picture goes to the device in steps between frames; each asks for one more.
        if (mPresenter.Upload(mDevice))
            mFrameEvent.Set();
        return;
    }
    // At the screen's own resolution, drawn in window pixels (the picture's device pixel
    // ratio), as the OpenGL route fills its back buffer.
    const tools::graphic::pointd size = mPresenter.ViewSize();
    const double ratio = mDevice.Resized().ratio;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<int>(size.x) * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<int>(size.y) * ratio)));
    if (raster.width() != w || raster.height() != h || raster.devicePixelRatio() != ratio) {
        raster = QImage(w, h, QImage::Format_RGB32);
        raster.setDevicePixelRatio(ratio);
    }
    raster.fill(Qt::black);
    {
        QPainter painter(&raster);
        mPresenter.Compose(painter);
    }
    _Delivered(ticket, raster, true);
}

}  // namespace zel::d3d10::orthograph
