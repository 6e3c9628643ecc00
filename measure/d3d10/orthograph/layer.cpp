#include "measure/d3d10/orthograph/layer.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <mutex>

#include "measure/d3d10/direct3d.h"
#include "measure/d3d10/orthograph/shader.h"

namespace zel::d3d10::orthograph {

layer::~layer() = default;

void layer::Create(int width, int height, double ratio)
{
    Reset();
    Resize(width, height, ratio);
}

void layer::Resize(int width, int height, double ratio)
{
    std::lock_guard<tools::thread::critical> lock(mLock);
    mBuffers.Create(width, height, ratio);
    mPending = true;
    mBlank = true;
}

void layer::Reset()
{
    mWorld.setToIdentity();
    const uint32_t dirty = attribute::kMatrix | attribute::kQuad;
    mAttribute = attribute();
    mAttribute.dirty.store(dirty);
}

QMatrix4x4 layer::World(const attribute& a)
{
    QMatrix4x4 m;
    m.translate(static_cast<float>(a.offsetX), static_cast<float>(-a.offsetY), 0.0f);
    m.rotate(static_cast<float>(a.rotation), 0.0f, 0.0f, 1.0f);
    m.scale(static_cast<float>(a.zoom), static_cast<float>(a.zoom), 1.0f);
    return m;
}

QTransform layer::Transform(const attribute& a, double vw, double vh, double w, double h)
{
    return ViewConverter::PictureTransform(Placement(a, vw, vh, w, h));
}

ViewConverter::State layer::Placement(const attribute& a, double vw, double vh, double w, double h)
{
    ViewConverter::State s;
    s.viewWidth = vw;
    s.viewHeight = vh;
    s.pictureWidth = w;
    s.pictureHeight = h;
    s.zoom = a.zoom;
    s.rotation = a.rotation;
    s.mirrorHorizontal = a.mirrorHorizontal;
    s.mirrorVertical = a.mirrorVertical;
    s.offset = tools::graphic::pointd(a.offsetX, a.offsetY);
    return s;
}

void layer::Swap()
{
    mBuffers.Flip();
    mPending = true;
    mBlank = IsBlank(mBuffers.Front());
}

bool layer::IsOpaque(const tools::direct2d::wic& picture)
{
    const QImage* image = picture.Image();
    return image && IsOpaque(*image);
}

bool layer::IsOpaque(const QImage& image)
{
    if (image.isNull())
        return false;
    if (!image.hasAlphaChannel())
        return true;
    // The sides are asked once: QImage's are calls into the library, which a loop over every
    // pixel would pay for each pixel, and which keep the compiler from vectorising the loop.
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t alpha = 0xFF000000u;
        for (int x = 0; x < width; ++x)
            alpha &= row[x];
        if ((alpha >> 24) != 0xFFu)
            return false;
    }
    return true;
}

bool layer::IsBlank(const tools::direct2d::wic& picture)
{
    const QImage* image = picture.Image();
    if (!image || image->isNull())
        return true;
    if (!image->hasAlphaChannel())
        return false;
    // Alpha is the top byte of each 32-bit pixel; a transparent premultiplied pixel is zero
    // whole, a straight one need not be. A shape layer is asked after each of its drawings,
    // on every step of a drag: the sides are asked once (see IsOpaque).
    const int width = image->width();
    const int height = image->height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image->constScanLine(y));
        uint32_t alpha = 0;
        for (int x = 0; x < width; ++x)
            alpha |= row[x];
        if (alpha >> 24)
            return false;
    }
    return true;
}

void layer::Draw(direct3d& device, shader& program, const QMatrix4x4& world, const attribute& a,
                 bool rewriteQuad)
{
    float width = 0.0f;
    float height = 0.0f;
    QImage front;  // shares the front buffer's pixels while they go to the device
    {
        std::lock_guard<tools::thread::critical> lock(mLock);
        // Nothing to blend: an empty layer costs a frame no fill.
        if (mBuffers.Current() < 0 || mBlank)
            return;
        width = static_cast<float>(mBuffers.Width());
        height = static_cast<float>(mBuffers.Height());
        if (mPending && mBuffers.Front().Image()) {
            front = *mBuffers.Front().Image();
            mPending = false;
        }
    }
    // Sent without the lock: the first stage of a large picture reads all of it, and whoever
    // swaps or replaces the buffers meanwhile would wait that long. A drawing into the
    // buffer while it is sent goes into a copy of its own (a Qt picture detaches a shared
    // one before it is written), and is sent with the next frame.
    // Whether it is opaque is asked here too: a large picture takes a pass over all of it.
    if (!front.isNull()) {
        const bool opaque = IsOpaque(front);
        if (mTexture.Begin(device, front, mStaged)) {
            mOpaque = opaque;
        } else {
            std::lock_guard<tools::thread::critical> lock(mLock);
            mPending = true;
        }
    }
    front = QImage();
    const bool opaque = mOpaque;
    if (mTexture.IsEmpty()) {
        mUploading.store(false);
        return;
    }
    // The picture's rows the window shows, from its corners taken back into the picture.
    float top = 0.0f, bottom = 1.0f;
    bool invertible = false;
    const QTransform back = Transform(a, device.Width(), device.Height(), width, height).inverted(&invertible);
    if (invertible && height > 0.0f) {
        const QPolygonF corners = back.map(QPolygonF(QRectF(0.0, 0.0, device.Width(), device.Height())));
        const QRectF box = corners.boundingRect();
        top = static_cast<float>(std::clamp(box.top() / height, 0.0, 1.0));
        bottom = static_cast<float>(std::clamp(box.bottom() / height, 0.0, 1.0));
    }
    bool waiting = false;
    // The copy is chosen for the screen's own pixels: on a scaled screen a window pixel is
    // several of them.
    const std::vector<texture2d::piece> shown =
        mTexture.Prepare(device, a.zoom * device.Ratio(), top, bottom, kSendBudgetMs, &waiting);
    mUploading.store(waiting);
    mDeviceBytes.store(mTexture.ResidentBytes());
    if (shown.empty() || !mQuad.Create(device, width, height, shown))
        return;
    if (rewriteQuad || !mQuad.WrittenFor(a.mirrorHorizontal, a.mirrorVertical))
        mQuad.Write(device, a.mirrorHorizontal, a.mirrorVertical);
    // An opaque layer drawn at full opacity replaces what lies under it: source x 1 + target
    // x 0 is the source itself, so blending would only cost the renderer a read of every
    // target pixel it covers.
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    const bool replace = opaque && a.opacity >= 1.0 && gl;
    if (replace)
        gl->glDisable(GL_BLEND);
    struct Restore {
        QOpenGLFunctions_3_3_Core* gl;
        ~Restore()
        {
            if (gl)
                gl->glEnable(GL_BLEND);
        }
    } restore{replace ? gl : nullptr};
    // From a zoom of 1 up a texel covers at least a pixel and the sampler only magnifies: a
    // nearest filter for minifying too spares the software driver the level of detail it
    // would work out for every pixel to choose between two filters.
    const GLint filter = Sharp(a) ? GL_NEAREST : GL_LINEAR;
    program.Apply(world, static_cast<float>(a.opacity), shown[0].id, mTexture.Premultiplied());
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0)
            program.Texture(shown[i].id);
        if (gl) {
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
        mQuad.Draw(device, i);
    }
}

bool layer::Upload(direct3d& device, int budgetMs)
{
    // What the last frame stood in for; the next frame draws what was sent.
    if (!mUploading.load())
        return false;
    const bool more = mTexture.Fill(device, budgetMs);
    mUploading.store(more);
    mDeviceBytes.store(mTexture.ResidentBytes());
    return true;
}

void layer::Compose(QPainter& painter, double vw, double vh, const attribute& a)
{
    QImage picture;  // shares the front buffer's pixels: drawn without the lock, as Draw sends
    double width = 0.0, height = 0.0;  // window pixels
    {
        std::lock_guard<tools::thread::critical> lock(mLock);
        if (mBuffers.Current() < 0 || mBlank || !mBuffers.Front().Image())
            return;
        picture = *mBuffers.Front().Image();
        width = mBuffers.Width();
        height = mBuffers.Height();
    }
    if (picture.isNull())
        return;
    painter.setTransform(Transform(a, vw, vh, width, height));
    painter.setOpacity(a.opacity);
    // At its size in window pixels: a shape layer's picture has more pixels on a scaled screen.
    painter.drawImage(QRectF(0.0, 0.0, width, height), picture);
}

void layer::ReleaseDevice(direct3d& device)
{
    mTexture.Release(device);
    mQuad.Release(device);
    mUploading.store(false);
    mDeviceBytes.store(0);
    std::lock_guard<tools::thread::critical> lock(mLock);
    mPending = true;
}

}  // namespace zel::d3d10::orthograph
