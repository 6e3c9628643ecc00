#pragma once

#include <cstdint>

// Small value types of the drawing layer. Coordinates are in pixels of the surface drawn on
// (device-independent pixels at 96 dpi, which are the picture's pixels), x to the right and
// y downward, (0, 0) at the top-left corner of the top-left pixel.

namespace zel::tools::direct2d {

struct pointf {
    float x = 0.0f;
    float y = 0.0f;
    constexpr pointf() = default;
    constexpr pointf(float px, float py) : x(px), y(py) {}
    constexpr bool operator==(const pointf&) const = default;
};

struct sizef {
    float width = 0.0f;
    float height = 0.0f;
    constexpr sizef() = default;
    constexpr sizef(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const sizef&) const = default;
};

struct rectf {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    constexpr rectf() = default;
    constexpr rectf(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    constexpr bool operator==(const rectf&) const = default;
};

// Red, green, blue and alpha from 0 to 1, alpha not premultiplied.
struct color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    constexpr color() = default;
    constexpr color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    // From a 0x00BBGGRR value (the colour dialogs' form).
    static constexpr color FromColorRef(uint32_t bgr, float alpha = 1.0f) {
        return color(static_cast<float>(bgr & 0xFF) / 255.0f,
                     static_cast<float>((bgr >> 8) & 0xFF) / 255.0f,
                     static_cast<float>((bgr >> 16) & 0xFF) / 255.0f, alpha);
    }
    constexpr bool operator==(const color&) const = default;
};

// An ellipse by its centre and its two radii.
struct ellipse {
    pointf point;
    float radiusX = 0.0f;
    float radiusY = 0.0f;
    constexpr ellipse() = default;
    constexpr ellipse(pointf centre, float rx, float ry) : point(centre), radiusX(rx), radiusY(ry) {}
};

// Dash styles of an outline; the numbers are those stored in property records.
enum class dash_style : int { solid = 0, dash = 1, dot = 2, dash_dot = 3, dash_dot_dot = 4 };

enum class cap_style : int { flat = 0, square = 1, round = 2, triangle = 3 };
enum class line_join : int { miter = 0, bevel = 1, round = 2, miter_or_bevel = 3 };

// How an outline is stroked beyond its width. The default is what a target uses when no
// stroke style is given: flat caps, miter joins with limit 10, solid.
struct stroke_style {
    cap_style startCap = cap_style::flat;
    cap_style endCap = cap_style::flat;
    cap_style dashCap = cap_style::flat;
    line_join lineJoin = line_join::miter;
    float miterLimit = 10.0f;  // ratio of the miter length to half the stroke width
    dash_style dashStyle = dash_style::solid;
    float dashOffset = 0.0f;
};

// Antialias modes of a target (1 = aliased, as stored by callers).
enum class antialias_mode : int { per_primitive = 0, aliased = 1 };

enum class interpolation_mode : int { nearest_neighbor = 0, linear = 1 };

// A 3x2 affine matrix for row vectors: x' = x*m11 + y*m21 + dx, y' = x*m12 + y*m22 + dy.
struct matrix {
    float m11 = 1.0f, m12 = 0.0f;
    float m21 = 0.0f, m22 = 1.0f;
    float dx = 0.0f, dy = 0.0f;
    static constexpr matrix Identity() { return matrix(); }
    static constexpr matrix Translation(float x, float y) {
        matrix m;
        m.dx = x;
        m.dy = y;
        return m;
    }
    static constexpr matrix Scale(float sx, float sy) {
        matrix m;
        m.m11 = sx;
        m.m22 = sy;
        return m;
    }
    constexpr bool operator==(const matrix&) const = default;
};

struct gradient_stop {
    float position = 0.0f;  // 0 at the start point, 1 at the end point
    color colour;
};

// Text layout values with the numbers stored by callers.
enum class text_alignment : int { leading = 0, trailing = 1, center = 2, justified = 3 };
enum class paragraph_alignment : int { near = 0, far = 1, center = 2 };
enum class word_wrapping : int { wrap = 0, no_wrap = 1 };

// Where text sits in its rectangle: insets from the rectangle's four sides, then the
// alignment across and along the lines and whether lines wrap.
struct alignment {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    text_alignment text = text_alignment::leading;
    paragraph_alignment paragraph = paragraph_alignment::near;
    word_wrapping wrapping = word_wrapping::wrap;
};

// Font weights 1 to 999 (400 normal, 700 bold, 800 extra bold), styles and stretches with
// the numbers stored in the copy-and-paste text.
enum class font_style : int { normal = 0, oblique = 1, italic = 2 };
constexpr int font_weight_normal = 400;
constexpr int font_weight_bold = 700;
constexpr int font_weight_extra_bold = 800;
constexpr int font_stretch_normal = 5;  // 1 ultra-condensed .. 9 ultra-expanded

}  // namespace zel::tools::direct2d
