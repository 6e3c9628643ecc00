#pragma once

#include <QImage>
#include <QPainter>

#include <memory>

#include "tools/direct2d/brush.h"
#include "tools/direct2d/font.h"
#include "tools/direct2d/image.h"
#include "tools/direct2d/path.h"
#include "tools/direct2d/types.h"

class QPaintDevice;

namespace zel::tools::direct2d {

class wic;

// A render target: draws into a picture (wic::CreateRenderTarget) or onto a paint device
// (factory::CreateRenderTarget), in the surface's pixels, x right, y down. Copies share the
// target. Drawing happens between BeginDraw and EndDraw; drawing calls outside that, or with
// an empty brush, do nothing. Drawing failures are not reported per call.
// Threads: one thread draws on a target at a time; a target on a picture may be used on a
// worker thread (one QPainter per picture at a time). The antialias mode and the transform
// persist from one BeginDraw to the next.
class target {
public:
    class layer;
    class antialias;
    class transform;

    target() = default;

    bool IsEmpty() const { return !mBody; }
    void Release() { mBody.reset(); }
    sizef Size() const;

    // false when the target is empty or already drawing.
    bool BeginDraw();
    // false when the target was not drawing.
    bool EndDraw();
    bool IsDrawing() const;

    // Sets every pixel (within the clip) to the colour, ignoring the transform.
    void Clear(const color& c);

    antialias_mode GetAntialiasMode() const;
    void SetAntialiasMode(antialias_mode mode);
    matrix GetTransform() const;
    void SetTransform(const matrix& m);

    // Brush and bitmap creation; on failure they throw zel::tools::exception with the texts
    // "direct2d target create solid brush", "direct2d target create gradient brush" and
    // "direct2d target create bitmap", and no brush or bitmap is made.
    brush CreateSolidBrush(const color& c) const;
    brush CreateGradientBrush(const brush::gradient& g) const;
    image CreateBitmap(const wic& picture) const;

    // Outlines: width in pixels (not above 0 draws nothing); style null is the default
    // stroke (flat caps, miter joins, solid).
    void DrawLine(const pointf& from, const pointf& to, const brush& b, float width = 1.0f,
                  const stroke_style* style = nullptr);
    void DrawRectangle(const rectf& r, const brush& b, float width = 1.0f,
                       const stroke_style* style = nullptr);
    void FillRectangle(const rectf& r, const brush& b);
    void DrawRoundedRectangle(const rectf& r, float radiusX, float radiusY, const brush& b,
                              float width = 1.0f, const stroke_style* style = nullptr);
    void FillRoundedRectangle(const rectf& r, float radiusX, float radiusY, const brush& b);
    void DrawEllipse(const ellipse& e, const brush& b, float width = 1.0f,
                     const stroke_style* style = nullptr);
    void FillEllipse(const ellipse& e, const brush& b);
    void DrawGeometry(const path& p, const brush& b, float width = 1.0f,
                      const stroke_style* style = nullptr);
    void FillGeometry(const path& p, const brush& b);
    // Draws the source rectangle of the bitmap (all of it when null) into dest.
    void DrawBitmap(const image& bitmap, const rectf& dest, float opacity = 1.0f,
                    interpolation_mode mode = interpolation_mode::linear,
                    const rectf* source = nullptr);
    // Lays the text out in the box with the font's alignment and draws it with the brush's
    // colour.
    void DrawText(const wchar_t* text, const font& f, const rectf& box, const brush& b);

    // The painter while drawing, else null. For drawing the wrappers do not cover.
    QPainter* Painter() const;

private:
    friend class wic;
    friend class factory;
    struct body {
        std::shared_ptr<QImage> picture;  // keeps the picture alive; null for a device
        QPaintDevice* device = nullptr;
        QRectF area;
        QPainter painter;
        antialias_mode mode = antialias_mode::per_primitive;
        matrix world;
        void Apply();
    };
    explicit target(std::shared_ptr<body> b) : mBody(std::move(b)) {}
    bool _Ready() const;
    std::shared_ptr<body> mBody;
};

// Clips everything drawn while it lives to the fill of a path (taken in the target's
// transform at construction). Made for a null target, or one that is not drawing, it does
// nothing. Undone when its scope ends, also by an exception; scoped objects end in reverse
// order of construction.
class target::layer {
public:
    layer(target* t, const path& mask);
    ~layer();
    layer(const layer&) = delete;
    layer& operator=(const layer&) = delete;

private:
    std::shared_ptr<body> mBody;
};

// Sets an antialias mode while it lives and restores the mode in force before.
class target::antialias {
public:
    antialias(target* t, antialias_mode mode);
    ~antialias();
    antialias(const antialias&) = delete;
    antialias& operator=(const antialias&) = delete;

private:
    target* mTarget;
    antialias_mode mSaved = antialias_mode::per_primitive;
};

// Sets a transform while it lives and restores the transform in force before.
class target::transform {
public:
    transform(target* t, const matrix& m);
    ~transform();
    transform(const transform&) = delete;
    transform& operator=(const transform&) = delete;

private:
    target* mTarget;
    matrix mSaved;
};

}  // namespace zel::tools::direct2d
