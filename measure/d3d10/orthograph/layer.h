#pragma once

// OpenGL image view: one drawing layer of an image window.
//
// One drawing layer of an image window: a double-buffered picture drawn into off-screen (the
// back buffer) and composed (the front buffer), the placement of that picture in the window
// and, on the render device, its texture and quad.
//
// Threads: the layer's lock guards the buffers, their index and the upload mark; whoever
// draws into the back buffer holds it for the drawing and the flip. The attribute is guarded
// by the presenter's state lock, except its dirty bits, which are atomic. The device side
// (texture, quad) is used on the render thread only, which holds the lock only to take a
// shared handle on the front buffer: it sends and composes it without the lock.
// Coordinates: the attribute's offset is in window pixels with y down; the world matrix maps
// the quad (pixels, y up, centred) into the window's world (pixels, y up, window centre).

#include <QMatrix4x4>
#include <QRect>
#include <QTransform>

#include <atomic>
#include <cstdint>

#include "interface/ViewConverter.h"
#include "measure/d3d10/drawing/texture.h"
#include "measure/d3d10/orthograph/vertex4.h"
#include "measure/d3d10/texture2d.h"
#include "tools/thread/critical.h"

class QPainter;

namespace zel::d3d10::orthograph {

class shader;

class layer {
public:
    class attribute {
    public:
        static constexpr uint32_t kMatrix = 1;  // the world matrix must be rebuilt
        static constexpr uint32_t kQuad = 2;    // the quad's texture coordinates must be rewritten

        attribute() = default;
        attribute(const attribute& other) { *this = other; }
        attribute& operator=(const attribute& other)
        {
            offsetX = other.offsetX;
            offsetY = other.offsetY;
            zoom = other.zoom;
            rotation = other.rotation;
            mirrorHorizontal = other.mirrorHorizontal;
            mirrorVertical = other.mirrorVertical;
            opacity = other.opacity;
            dirty.store(other.dirty.load());
            return *this;
        }
        virtual ~attribute() = default;

        double offsetX = 0.0;   // pan, window pixels, y down
        double offsetY = 0.0;
        double zoom = 1.0;      // window pixels per picture pixel
        double rotation = 0.0;  // degrees, in the view's sense (ViewConverter)
        bool mirrorHorizontal = false;
        bool mirrorVertical = false;
        double opacity = 1.0;
        std::atomic<uint32_t> dirty{0};
    };

    layer() = default;
    layer(const layer&) = delete;
    layer& operator=(const layer&) = delete;
    virtual ~layer();

    // Reset, then Resize.
    virtual void Create(int width, int height, double ratio = 1.0);
    // Both buffers made anew at the size (window pixels; transparent), drawn at ratio device
    // pixels a window pixel; the quad follows.
    virtual void Resize(int width, int height, double ratio = 1.0);
    // Placement back to its start: identity matrix, no pan, zoom 1, no rotation or mirror,
    // opaque; matrix and quad marked dirty.
    virtual void Reset();

    // The world matrix of a placement: scaled by the zoom, rotated about the quad's centre,
    // moved by the pan (y turned up).
    static QMatrix4x4 World(const attribute& a);
    // The same placement for the raster composition: from the picture's pixels (w x h, y
    // down) to the window's (vw x vh, y down), mirroring included.
    static QTransform Transform(const attribute& a, double vw, double vh, double w, double h);
    // The placement as the view's converter holds it (origin, display and file scale left to
    // the caller).
    static ViewConverter::State Placement(const attribute& a, double vw, double vh, double w, double h);

    tools::thread::critical& Lock() { return mLock; }
    // Under Lock.
    drawing::texture& Buffers() { return mBuffers; }
    // Under Lock: the back buffer is complete; it becomes the front buffer and is sent to the
    // device with the next frame. A wholly transparent one is left out of composition.
    void Swap();
    // Under Lock: whether the front buffer is wholly transparent.
    bool Blank() const { return mBlank; }
    // Whether every pixel of the picture is transparent.
    static bool IsBlank(const tools::direct2d::wic& picture);
    // Whether every pixel of the picture is opaque (always for a format without alpha).
    static bool IsOpaque(const tools::direct2d::wic& picture);
    static bool IsOpaque(const QImage& picture);
    // Under the presenter's state lock.
    attribute& Attribute() { return mAttribute; }
    QMatrix4x4& Matrix() { return mWorld; }

    // Whether a large front buffer goes to the device in stages (the picture layer's does):
    // its first frame shows its coarsest copy; the bands a frame shows go up as it is drawn.
    void Staged(bool on) { mStaged = on; }
    // How long one frame may spend sending the bands it shows before it draws the rest from
    // the coarsest copy: long enough for a screenful at the largest zoom a copy serves (some
    // 50 MiB of bands), so that a zoom or a pan shows its detail in its own frame, without a
    // coarse frame first.
    static constexpr int kSendBudgetMs = 100;
    // Render thread: uploads a changed front buffer, rewrites the quad when asked and draws.
    // A staged picture is drawn from the copy that serves the zoom (its coarsest at the zooms
    // it holds a texel a device pixel for), in the bands of it the window shows, sent first
    // where they are not on the device. From a zoom of 1 up each texel is drawn as a sharp
    // square (the nearest texel is sampled); below it, smoothly.
    void Draw(direct3d& device, shader& program, const QMatrix4x4& world, const attribute& a,
              bool rewriteQuad);
    // Render thread, after a frame: sends for about budgetMs milliseconds the bands the frame
    // had to draw from the coarsest copy. True when it did (the next frame draws them).
    bool Upload(direct3d& device, int budgetMs);
    // Whether the last frame drew some of the picture from a coarser copy than its zoom
    // wants, the bands not on the device yet; any thread.
    bool Uploading() const { return mUploading.load(); }
    // The bytes of the picture's bands on the device after the last frame (its coarsest copy
    // not counted); any thread.
    size_t DeviceBytes() const { return mDeviceBytes.load(); }
    // The device pixels (y down from the window's top) whose middles a part of the picture
    // (its pixels) covers under an axis-kept placement (no turn but by quarter turns), at ratio
    // device pixels a window pixel: those a quad over the part would fill. Parts that meet
    // share no pixel and leave none out.
    static QRect Scissor(const QTransform& placement, double ratio, const QRectF& part);
    // Whether a placement shows its texels as sharp squares (nearest texel) rather than
    // smoothly resampled: from a zoom of 1 up, so that the user sees where a pixel's edge
    // lies; below it the smooth reduced copies show what each screen pixel covers.
    static bool Sharp(const attribute& a) { return a.zoom >= 1.0; }
    // Any thread that composes without a device: draws the front buffer with the placement.
    void Compose(QPainter& painter, double vw, double vh, const attribute& a);
    // Render thread: the device side goes.
    void ReleaseDevice(direct3d& device);

private:
    tools::thread::critical mLock;
    drawing::texture mBuffers;
    bool mPending = false;  // the front buffer is not on the device yet (under mLock)
    bool mBlank = true;     // the front buffer is wholly transparent (under mLock)
    bool mOpaque = false;   // what is on the device is wholly opaque: drawn without blending (render thread)
    attribute mAttribute;
    QMatrix4x4 mWorld;
    bool mStaged = false;
    std::atomic<bool> mUploading{false};
    std::atomic<size_t> mDeviceBytes{0};
    texture2d mTexture;
    vertex4 mQuad;         // the pieces the last frame drew
};

}  // namespace zel::d3d10::orthograph
