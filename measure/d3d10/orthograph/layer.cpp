#include "measure/d3d10/orthograph/layer.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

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
    const QTransform placement = Transform(a, device.Width(), device.Height(), width, height);
    const QTransform back = placement.inverted(&invertible);
    QRectF box;  // the part of the picture the window shows (its pixels)
    if (invertible && height > 0.0f) {
        const QPolygonF corners = back.map(QPolygonF(QRectF(0.0, 0.0, device.Width(), device.Height())));
        box = corners.boundingRect();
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
    // Where the window's axes are the picture's, each piece is a rectangle over the part of it
    // the window shows (and a little more), cut to the piece by the scissor: the software
    // driver fills it as one rectangle, with no diagonal between two triangles to pay for in
    // every screen tile (vertex4::Cover), and an opaque one with the copy by rows (shader). A
    // picture turned by another angle is drawn in quads.
    std::vector<QRectF> covers;
    std::vector<QRect> cuts;
    if (invertible && std::remainder(a.rotation, 90.0) == 0.0) {
        // Two device pixels: no triangle edge comes near a pixel's middle the scissor lets by.
        const double margin = 2.0 / (a.zoom * device.Ratio());
        const QRect frame(0, 0, device.PixelWidth(), device.PixelHeight());
        for (const texture2d::piece& p : shown) {
            const QRectF own(0.0, double(p.top) * height, width, double(p.bottom - p.top) * height);
            covers.push_back(own.intersected(box).adjusted(-margin, -margin, margin, margin));
            cuts.push_back(Scissor(placement, device.Ratio(), own).intersected(frame));
        }
    }
    if (shown.empty() || !mQuad.Create(device, width, height, shown, covers))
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
    const bool cut = !cuts.empty() && gl;
    if (cut)
        gl->glEnable(GL_SCISSOR_TEST);
    struct Restore {
        QOpenGLFunctions_3_3_Core* gl;
        bool blend, scissor;
        ~Restore()
        {
            if (gl && blend)
                gl->glEnable(GL_BLEND);
            if (gl && scissor)
                gl->glDisable(GL_SCISSOR_TEST);
        }
    } restore{gl, replace, cut};
    // From a zoom of 1 up a texel covers at least a pixel and the sampler only magnifies: a
    // nearest filter for minifying too spares the software driver the level of detail it
    // would work out for every pixel to choose between two filters.
    const GLint filter = Sharp(a) ? GL_NEAREST : GL_LINEAR;
    if (replace)
        program.ApplyCopy(world, shown[0].id);
    else
        program.Apply(world, static_cast<float>(a.opacity), shown[0].id, mTexture.Premultiplied());
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0)
            program.Texture(shown[i].id);
        if (gl) {
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
        if (cut) {
            const QRect& c = cuts[i];
            if (c.isEmpty())
                continue;
            // The scissor counts its rows from the bottom.
            gl->glScissor(c.x(), device.PixelHeight() - c.y() - c.height(), c.width(), c.height());
        }
        mQuad.Draw(device, i);
    }
}

QRect layer::Scissor(const QTransform& placement, double ratio, const QRectF& part)
{
    // A pixel is the part's when its middle lies in it: the first pixel from an edge at s is
    // the one whose middle is at s or past it. Neighbouring parts share their edge's value,
    // so each pixel goes to exactly one of them.
    const QRectF r = placement.mapRect(part);
    const auto first = [ratio](double s) { return static_cast<int>(std::ceil(s * ratio - 0.5)); };
    const int x0 = first(r.left()), x1 = first(r.right());
    const int y0 = first(r.top()), y1 = first(r.bottom());
    return QRect(x0, y0, x1 - x0, y1 - y0);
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
