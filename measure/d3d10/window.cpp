#include "measure/d3d10/window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

#include <chrono>

#include "interface/IEnvironment.h"

namespace zel::d3d10 {

// The native surface of the OpenGL route. Its input goes to the owning widget, as if the
// widget had received it; exposure is remembered for the render thread and asks for a frame.
class surface : public QWindow {
public:
    explicit surface(window* owner) : mOwner(owner) { setSurfaceType(QSurface::OpenGLSurface); }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        mOwner->mExposed.store(isExposed());
        if (isExposed())
            mOwner->Render();
    }
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return QCoreApplication::sendEvent(mOwner, e);
        default:
            return QWindow::event(e);
        }
    }

private:
    window* mOwner;
};

window::window(eRoute route) : mRoute(route)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

window::~window()
{
    Terminate();
    // The surface forwards its events here: it goes while this window's members still exist.
    delete mContainer;
    mContainer = nullptr;
    mSurface = nullptr;
}

bool window::Create(const QRect& rect, QWidget* parent, const QString& name)
{
    setParent(parent);
    setGeometry(rect);
    setObjectName(name);
    Initialize();
    show();
    return true;
}

void window::Render() { mFrameEvent.Set(); }

void window::Terminate() { mThreads.End(); }

QImage window::Grab(int timeoutMs)
{
    if (mThreads.Count() == 0)
        return QImage();
    std::unique_lock<std::mutex> lock(mGrabMutex);
    const uint64_t ticket = ++mGrabWanted;
    mFrameEvent.Set();
    if (!mGrabDone.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return mGrabServed >= ticket; }))
        return QImage();
    return mGrabbed;
}

uint64_t window::_GrabTicket()
{
    std::lock_guard<std::mutex> lock(mGrabMutex);
    return mGrabWanted;
}

bool window::_GrabWanted(uint64_t ticket)
{
    std::lock_guard<std::mutex> lock(mGrabMutex);
    return ticket > mGrabServed;
}

void window::_Delivered(uint64_t ticket, const QImage& frame, bool show)
{
    mFrames.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(mGrabMutex);
        if (ticket > mGrabServed) {
            mGrabbed = frame.copy();
            mGrabServed = ticket;
        }
    }
    mGrabDone.notify_all();
    if (show) {
        {
            std::lock_guard<std::mutex> lock(mShownMutex);
            mShown = frame;
        }
        QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
    }
}

bool window::_CreateSurface()
{
    if (mRoute == eRoute::Raster)
        return false;
    if (!direct3d::Available()) {
        _LogRaster(QStringLiteral("no OpenGL 3.3 core context on the \"%1\" platform")
                       .arg(QGuiApplication::platformName()));
        return false;
    }
    mSurface = new surface(this);
    mContainer = QWidget::createWindowContainer(mSurface, this);
    // A container takes drops for its native window by default, and the surface has no use
    // for them: files dropped on the picture go on to the widgets around it (the main frame
    // opens them).
    mContainer->setAcceptDrops(false);
    mContainer->setGeometry(rect());
    mSurface->resize(size());
    // The render thread makes its context current on the native window, which must exist.
    mSurface->create();
    return true;
}

double window::_PixelRatio() const
{
    // The native surface's: its back buffer is what the frames fill.
    return mSurface ? mSurface->devicePixelRatio() : devicePixelRatioF();
}

void window::_FallBack(const QString& reason)
{
    direct3d::Refuse();
    _LogRaster(reason);
    mOpenGL.store(false);
    QMetaObject::invokeMethod(this, "_UseRaster", Qt::QueuedConnection);
}

void window::_UseRaster()
{
    if (mContainer)
        mContainer->hide();
    update();
}

void window::_LogRaster(const QString& reason)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        const QString line = QStringLiteral("OpenGL view unavailable (%1): images are drawn with QPainter").arg(reason);
        if (IEnvironment* environment = IEnvironment::Instance())
            environment->Log(line.toStdWString().c_str());
        qInfo("%s", qPrintable(line));
    });
}

void window::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    std::lock_guard<std::mutex> lock(mShownMutex);
    if (mShown.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(QPoint(0, 0), mShown);
}

void window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (mContainer) {
        mContainer->setGeometry(rect());
        mSurface->resize(size());
    }
    Resize(width(), height());
    Render();
}

void window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Render();
}

void window::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        mLastPoint = event->position().toPoint();
        mLeftDown = true;
    }
    QWidget::mousePressEvent(event);
}

void window::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Pan(event->position().toPoint());
        QWidget::mouseReleaseEvent(event);
        mLeftDown = false;
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void window::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Pan asks for the frame that shows the move: a second request here would wake a view
    // whose Render draws its shapes first twice, two frames for one move.
    Pan(event->position().toPoint());
}

void window::wheelEvent(QWheelEvent* event)
{
    Wheel(static_cast<short>(event->angleDelta().y()));
    Render();
    event->accept();
}

}  // namespace zel::d3d10
