#pragma once

// OpenGL image view: the child window of one image view, which owns its render device.
//
// The child window that carries an image view's render device: it owns the device, the
// window's workers, the frame and shapes events and the view lock, keeps the left-button drag
// state and turns the widget's events into virtual operations.
//
// Two routes show the frames. With OpenGL the render thread draws and swaps into a native
// surface (a QWindow) that fills this widget; its mouse events come back here. Without it
// (no context can be made: the offscreen platform, a refused driver) the render thread
// composes into a picture and this widget paints the last complete one.
//
// Threads: the widget is the GUI thread's; Render, Grab and Frames may be called from any
// thread. The view lock keeps the view's changes and the shape wake-ups whole: each holds it
// while it runs, and a frame begins only once the one under way has ended; the frame itself is
// drawn without it (the device, the presenter and the layers each guard what they share), so
// the GUI thread never waits for the device. Terminate (also from the destructor) ends and joins every worker
// before anything they use goes; a class deriving from this one calls Terminate first thing
// in its own destructor.

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "measure/d3d10/direct3d.h"
#include "tools/thread/critical.h"
#include "tools/thread/event.h"
#include "tools/thread/manager.h"

class QWindow;

namespace zel::d3d10 {

class window : public QWidget {
    Q_OBJECT
public:
    // How a window shows its frames: OpenGL where a context can be made, else raster; or
    // raster always.
    enum class eRoute { Automatic, Raster };

    explicit window(eRoute route = eRoute::Automatic);
    ~window() override;

    // Places the window in parent at rect (parent's pixels), names it, sets the scene up and
    // shows it. False when the set-up failed.
    virtual bool Create(const QRect& rect, QWidget* parent, const QString& name);
    // Asks the render thread for a frame; requests made before it wakes give one frame.
    virtual void Render();
    virtual void Initialize() {}
    // Ends and joins the workers; the render thread releases the device before it ends.
    virtual void Terminate();
    virtual void Resize(int, int) {}
    virtual void Pan(const QPoint&) {}
    virtual void Wheel(short) {}

    // The next frame composed after this call, as shown (opaque, window pixels); empty when no
    // render thread runs or none came within the time. Never call it holding the view lock.
    QImage Grab(int timeoutMs = 5000);
    // Frames composed so far.
    uint64_t Frames() const { return mFrames.load(); }
    // Whether the frames are drawn by OpenGL (known once the render thread has begun).
    bool IsOpenGL() const { return mOpenGL.load(); }
    // Whether frames reach the screen: the OpenGL surface is exposed (the raster route
    // always shows through the widget).
    bool IsExposed() const { return !mSurface || !mOpenGL.load() || mExposed.load(); }
    tools::thread::critical& ViewLock() { return mViewLock; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // Set-up of the route: a native surface when OpenGL is to be used (false otherwise, and
    // the switch to raster is logged once).
    bool _CreateSurface();
    // Device pixels a window pixel has on the screen the frames go to (1 on an unscaled one).
    double _PixelRatio() const;
    // Render thread, once a frame is composed: hands it to a waiting Grab, and on the raster
    // route shows it.
    void _Delivered(uint64_t ticket, const QImage& frame, bool show);
    // The grab ticket a frame that begins now serves.
    uint64_t _GrabTicket();
    bool _GrabWanted(uint64_t ticket);
    // Render thread: OpenGL failed after all; the rest of this window's life is raster.
    void _FallBack(const QString& reason);
    // Writes the one line about the raster route to the application log (once a process).
    static void _LogRaster(const QString& reason);

    measure::d3d10::Device mDevice;
    tools::thread::manager mThreads;
    tools::thread::event mFrameEvent;
    tools::thread::event mShapesEvent;
    tools::thread::critical mViewLock;
    QPoint mLastPoint;
    bool mLeftDown = false;
    const eRoute mRoute;
    QWindow* mSurface = nullptr;      // owned by mContainer
    QWidget* mContainer = nullptr;    // child widget
    std::atomic<bool> mExposed{false};
    std::atomic<bool> mOpenGL{false};
    std::atomic<uint64_t> mFrames{0};

private slots:
    void _UseRaster();

private:
    friend class surface;
    std::mutex mShownMutex;  // guards mShown
    QImage mShown;           // the raster route's last frame
    std::mutex mGrabMutex;   // guards the grab fields
    std::condition_variable mGrabDone;
    uint64_t mGrabWanted = 0;
    uint64_t mGrabServed = 0;
    QImage mGrabbed;
};

}  // namespace zel::d3d10
