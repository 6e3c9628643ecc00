#pragma once

#include <array>
#include <utility>
#include <vector>

#include "interface/container/array.h"
#include "tools/direct2d/brush.h"
#include "tools/direct2d/font.h"
#include "tools/direct2d/image.h"
#include "tools/direct2d/path.h"
#include "tools/direct2d/target.h"
#include "tools/direct2d/types.h"
#include "tools/direct2d/wic.h"
#include "tools/string.h"

namespace zel {

// The geometry of the painter's primitives, as plain functions. Coordinates are those of the
// painter's surface: pixels, x right, y down.
namespace painter {

using tools::direct2d::alignment;
using tools::direct2d::color;
using tools::direct2d::ellipse;
using tools::direct2d::pointf;
using tools::direct2d::rectf;
using tools::direct2d::sizef;

// The ellipse inscribed in the box of two corner points (radii keep their signs).
ellipse EllipseFromCorners(const pointf& a, const pointf& b);
// The vertices of the equilateral triangle inscribed in the circle of radius size around the
// centre; the first points up (0), down (1), left (2) or right (3); any other direction leaves
// it on the centre.
std::array<pointf, 3> TriangleVertices(const pointf& centre, float size, int direction);
// The ends of the two lines of an upright cross, each arm size long: first line [0]-[1],
// second line [2]-[3].
std::array<pointf, 4> CrossEnds(const pointf& centre, float size);
// The separate segments of a polyline: one between each pair of consecutive points.
std::vector<std::pair<pointf, pointf>> PolylineSegments(const tools::container::array<pointf>& points);
// A picture of the given size fitted into dest with its aspect ratio kept, centred.
rectf AlignedRect(const rectf& dest, const sizef& picture);
// The rectangle text is drawn into: dest shrunk by the alignment's four insets.
rectf TextBox(const rectf& dest, const alignment& a);
// The colour text is drawn in: each channel truncated to 8 bits, alpha replaced.
color TextColor(const color& c, float alpha);

// One copy of a skin stretch: a source rectangle drawn into an equal-sized destination.
struct copy {
    rectf source;
    rectf dest;
};
// The copies that stretch a horizontal skin (width x height) to a new width: left end,
// middle band repeated, right end. A skin not longer than its height plus 6 has no middle
// band; its ends are copied and the middle stays transparent.
std::vector<copy> StretchCopiesH(const sizef& skin, float width);
// The same down a vertical skin to a new height.
std::vector<copy> StretchCopiesV(const sizef& skin, float height);

}  // namespace painter

// The drawing surface of the system: an off-screen picture with a target on it and drawing
// operations in the shapes' and controls' vocabulary. Coordinates are the picture's pixels,
// x right, y down.
//
// Copies share the target and the picture (and so draw into the same pixels) and copy the
// frame. A painter is empty until Create; drawing happens between Begin and End.
// Threads: no lock of its own; one thread draws into a painter at a time (owners that draw
// from several threads guard it with their own lock). Text needs the QGuiApplication.
// Brush and bitmap creation failures throw zel::tools::exception; drawing results are not
// examined. An empty brush draws nothing.
class IPainter {
public:
    using pointf = tools::direct2d::pointf;
    using rectf = tools::direct2d::rectf;
    using color = tools::direct2d::color;
    using brush = tools::direct2d::brush;
    using dash_style = tools::direct2d::dash_style;

    IPainter();
    IPainter(const IPainter& other);
    IPainter& operator=(const IPainter& other);
    virtual ~IPainter();

    // A picture of that size (truncated to whole pixels; throws below 1), a target on it,
    // the stock font "default" and the frame (0, 0, width, height).
    virtual void Create(float width, float height);
    // Releases the target and the picture and zeroes the frame.
    virtual void Release();
    // Starts drawing; clear makes the picture transparent black first.
    virtual IPainter* Begin(bool clear);
    virtual void End();

    // Zero-fills the picture's pixels directly (transparent), outside the target.
    void Clear();
    // Clears the target to 0x00RRGGBB with the given alpha.
    void Fill(unsigned long rgb, float alpha);

    void Rectangle(const rectf& r, const brush& fill);
    void Rectangle(const rectf& r, const brush::gradient& gradient);
    void Rectangle(const rectf& r, const brush& line, float width, dash_style dash);
    void Rectangle(const rectf& r, const brush& line, const brush& fill, float width, dash_style dash);
    void RoundRectangle(const rectf& r, const brush& line, float width, float radius, dash_style dash);
    void RoundRectangle(const rectf& r, const brush& line, const brush& fill, float width,
                        float radius, dash_style dash);
    void Ellipse(const tools::direct2d::ellipse& e, const brush& line, float width, dash_style dash);
    void Ellipse(const pointf& a, const pointf& b, const brush& line, float width, dash_style dash);
    void Ellipse(const tools::direct2d::ellipse& e, const brush& line, const brush& fill, float width,
                 dash_style dash);
    void Ellipse(const pointf& a, const pointf& b, const brush& line, const brush& fill, float width,
                 dash_style dash);
    void Line(const pointf& from, const pointf& to, const brush& line, float width, dash_style dash);
    // Separate segments between consecutive points; fewer than two points draw nothing.
    void Polyline(const tools::container::array<pointf>& points, const brush& line, float width,
                  dash_style dash);
    // Fills the closed polygon (no outline); nothing when the fill's alpha is not above 0.
    void Polygon(const tools::container::array<pointf>& points, const color& fill);
    void Triangle(const pointf& centre, const color& c, float size, int direction);
    void Cross(const pointf& centre, const color& c, float size, float width);
    // Draws all of the picture stretched into dest; nothing for an empty picture, a dest
    // width or height of exactly 0, or an opacity not above 0.
    void Image(const rectf& dest, const tools::direct2d::wic& picture, float opacity);
    void Image(const rectf& dest, const tools::direct2d::image& picture, float opacity);
    // The same keeping the picture's aspect ratio, centred in dest.
    void AlignImage(const rectf& dest, const tools::direct2d::wic& picture, float opacity);
    void Text(const rectf& r, const tools::string& text, const tools::direct2d::font& f,
              const color& c, const tools::direct2d::alignment& a, float alpha);

    tools::direct2d::target& Target() { return mTarget; }
    tools::direct2d::wic& Bitmap() { return mBitmap; }
    const tools::direct2d::wic& Bitmap() const { return mBitmap; }
    tools::direct2d::font& Font() { return mFont; }
    // The drawing area, (0, 0, width, height) after Create, zero before and after Release.
    const rectf& Frame() const { return mFrame; }

    // Skin pictures of any length from a short skin, ends kept and middle tiled. A skin
    // shorter than its thickness plus 6 gets its ends only.
    static tools::direct2d::wic LoadStretchImageV(tools::direct2d::wic& source, float height);
    static tools::direct2d::wic LoadStretchImageH(tools::direct2d::wic& source, float width);
    // The same from a file; a load failure throws.
    static tools::direct2d::wic LoadStretchImageV(const wchar_t* path, float height);
    static tools::direct2d::wic LoadStretchImageH(const wchar_t* path, float width);

protected:
    void _Polygon(tools::direct2d::path& geometry, const tools::container::array<pointf>& points,
                  bool closed);
    void _Text(const rectf& r, const tools::string& text, const tools::direct2d::font& f,
               const color& c, const tools::direct2d::alignment& a);

    tools::direct2d::target mTarget;
    tools::direct2d::wic mBitmap;
    tools::direct2d::font mFont;
    rectf mFrame;
};

}  // namespace zel
