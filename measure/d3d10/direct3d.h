#pragma once

// OpenGL image view: the OpenGL context of one image window (its "render device").
//
// The render device of one image window: an OpenGL 3.3 core context that draws into the
// window's native surface, its blend state and its viewport.
//
// Threads: Available() and the surface belong to the GUI thread. Everything else runs on the
// window's "Render" thread, which creates the context, owns it for its whole life and releases
// it before it ends. Resize may come from any thread (the GUI thread's resizes): it is taken
// by the next Begin, so a frame keeps one size from its start to its end. Coordinates: window
// pixels (Qt's device-independent pixels), except the back buffer's own size: on a scaled
// screen it has ratio device pixels a window pixel, and the frame fills all of it.

#include <QImage>

#include <cstdint>
#include <mutex>

class QOpenGLContext;
class QOpenGLFunctions_3_3_Core;
class QWindow;

namespace zel::d3d10 {

class direct3d {
public:
    direct3d() = default;
    direct3d(const direct3d&) = delete;
    direct3d& operator=(const direct3d&) = delete;
    virtual ~direct3d();

    // Whether OpenGL 3.3 core contexts can be made and used from a worker thread on this
    // display. Asked once per process (the answer is kept); GUI thread only. The offscreen
    // and minimal platforms have no screen to show a context's frames on and answer false.
    static bool Available();
    // Whether Available has been answered in this process (it costs no more after that).
    static bool Asked();
    // Makes every later Available() answer false, as if the driver had refused: a context
    // that could be probed but not made for a window is not tried again by later windows.
    static void Refuse();

    // The context for the surface, made current on the calling thread. False when the
    // context cannot be made or is below 3.3 core.
    bool Create(QWindow* surface);
    // Blending of straight-alpha colour over the target; alpha is taken from the source.
    void CreateBlendState();
    // The viewport's new size in window pixels and the device pixels a window pixel has on
    // the window's screen, for the frames that begin after it; the back buffer follows the
    // native window by itself. Any thread.
    void Resize(int width, int height, double ratio = 1.0);
    // Makes the context current on the surface, binds the back buffer, takes the size last
    // given to Resize, sets the viewport and clears to transparent black.
    void Begin();
    // The back buffer's pixels as an opaque picture (RGB32, top row first), at the back
    // buffer's own resolution with its device pixel ratio set.
    QImage ReadBack();
    // Shows the back buffer; a surface that is not exposed is not swapped.
    void Present(bool exposed);
    // Makes the context current on the surface without starting a frame (for releasing what
    // was made in it). False without a context.
    bool MakeCurrent();
    // Waits until the driver has done all that the context was given, then deletes it; the
    // render thread calls it after its last frame, while the surface still exists.
    void Release();

    bool IsCreated() const { return mContext != nullptr; }
    QOpenGLFunctions_3_3_Core* Functions() const { return mFunctions; }
    // The size of the frame under way (the one its Begin took), in window pixels.
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Device pixels a window pixel in the same frame.
    double Ratio() const { return mRatio; }
    // The back buffer's size in the same frame.
    int PixelWidth() const { return mPixelWidth; }
    int PixelHeight() const { return mPixelHeight; }
    // The size last given to Resize: window pixels, back buffer pixels and the ratio; any
    // thread.
    struct size {
        int width = 0;
        int height = 0;
        int pixelWidth = 0;
        int pixelHeight = 0;
        double ratio = 1.0;
    };
    size Resized() const;
    int MaxTextureSize() const { return mMaxTextureSize; }

private:
    QOpenGLContext* mContext = nullptr;
    QOpenGLFunctions_3_3_Core* mFunctions = nullptr;
    QWindow* mSurface = nullptr;
    // Taken whole, so that a frame never takes the width of one resize and the height or the
    // ratio of another.
    mutable std::mutex mResizedMutex;
    size mResized;
    int mWidth = 0;
    int mHeight = 0;
    int mPixelWidth = 0;
    int mPixelHeight = 0;
    double mRatio = 1.0;
    int mMaxTextureSize = 0;
};

}  // namespace zel::d3d10

namespace zel::measure::d3d10 {

// The render device as the interfaces pass it on.
class Device : public zel::d3d10::direct3d {};

}  // namespace zel::measure::d3d10
