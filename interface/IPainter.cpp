/*
 * Draws shapes, pictures and text into an off-screen bitmap through a render target. Create makes
 * both, and drawing calls then belong between Begin and End. The functions in the painter
 * namespace work out the geometry from plain numbers and touch no target; the methods pass their
 * results to the target with brushes and strokes made for the call. A separate path builds skins
 * of any length by laying parts of a source picture side by side in a bitmap of its own, without
 * using the painter's target.
 */
#include "interface/IPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/direct2d/factory.h"

namespace zel {

using tools::direct2d::antialias_mode;
using tools::direct2d::factory;
using tools::direct2d::interpolation_mode;
using tools::direct2d::path;
using tools::direct2d::stroke_style;
using tools::direct2d::target;
using tools::direct2d::wic;

namespace painter {

namespace {

constexpr double kThird = 2.0943951023931953;  // 120 degrees
constexpr double kEighth = 0.7853981633974483;  // 45 degrees

// Computed in double and narrowed at the end. As y grows downwards, a positive angle turns
// clockwise on the screen: a point straight above the centre moves to its right after 90 degrees.
pointf Rotated(const pointf& centre, const pointf& p, double angle) {
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return pointf(static_cast<float>(centre.x + c * dx - s * dy),
                  static_cast<float>(centre.y + s * dx + c * dy));
}

}  // namespace

// Corners (0, 0) and (10, 6) give centre (5, 3) and radii 5 and 3. The radii carry the sign of b -
// a, so they are positive when b lies right of and below a.
ellipse EllipseFromCorners(const pointf& a, const pointf& b) {
    const pointf centre(a.x + (b.x - a.x) / 2.0f, a.y + (b.y - a.y) / 2.0f);
    return ellipse(centre, (b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f);
}

// The size is the distance from the centre to a corner, not a side length. Directions 0 to 3 point
// up, down, left and right. Pointing up with size 10 about (0, 0), the corners are (0, -10),
// (8.66, 5) and (-8.66, 5). With another direction all three corners fall on the centre.
std::array<pointf, 3> TriangleVertices(const pointf& centre, float size, int direction) {
    pointf first = centre;
    switch (direction) {
        case 0: first.y -= size; break;
        case 1: first.y += size; break;
        case 2: first.x -= size; break;
        case 3: first.x += size; break;
        default: break;
    }
    const pointf second = Rotated(centre, first, kThird);
    const pointf third = Rotated(centre, second, kThird);
    return {first, second, third};
}

// The ends lie at 45, 225, 135 and 315 degrees clockwise from the top, so entries 0 and 1 form one
// stroke and 2 and 3 the other. Each stroke is twice the size long; reordering the entries would
// break Cross, which pairs them by index.
std::array<pointf, 4> CrossEnds(const pointf& centre, float size) {
    const pointf up(centre.x, centre.y - size);
    return {Rotated(centre, up, kEighth), Rotated(centre, up, 5 * kEighth),
            Rotated(centre, up, 3 * kEighth), Rotated(centre, up, 7 * kEighth)};
}

std::vector<std::pair<pointf, pointf>> PolylineSegments(const tools::container::array<pointf>& points) {
    std::vector<std::pair<pointf, pointf>> segments;
    const int n = points.Size();
    // Must come before the reserve: with no points, n - 1 is -1 and would become a huge size_t.
    if (n < 2) return segments;
    segments.reserve(static_cast<size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) segments.emplace_back(points[i], points[i + 1]);
    return segments;
}

// Fits the picture inside dest with its proportions kept and centres it. A 200 x 100 picture in a
// 100 x 100 dest has scales 0.5 and 1; the smaller one gives 100 x 50, placed 25 below the top.
rectf AlignedRect(const rectf& dest, const sizef& picture) {
    const float dw = dest.Width();
    const float dh = dest.Height();
    // A picture without width or height gets scale 0, which avoids the division and yields an
    // empty rectangle in the middle of dest.
    const float sx = picture.width != 0.0f ? dw / picture.width : 0.0f;
    const float sy = picture.height != 0.0f ? dh / picture.height : 0.0f;
    const float scale = std::min(sx, sy);
    const float w = picture.width * scale;
    const float h = picture.height * scale;
    const float left = dest.left + (dw - w) / 2.0f;
    const float top = dest.top + (dh - h) / 2.0f;
    return rectf(left, top, left + w, top + h);
}

// The alignment's margins move each side inwards: a 100 x 40 box at (0, 0) with margins 5, 2, 5, 2
// becomes (5, 2) to (95, 38). Nothing is clamped, so margins wider than the box turn it inside
// out.
rectf TextBox(const rectf& dest, const alignment& a) {
    return rectf(dest.left + a.left, dest.top + a.top, dest.right - a.right, dest.bottom - a.bottom);
}

// Cuts each channel down to a whole step of 1/255: 0.5 gives 127.5, then 127, then 0.498. Alpha is
// passed through without this step.
color TextColor(const color& c, float alpha) {
    auto channel = [](float v) {
        return static_cast<float>(static_cast<int>(v * 255.0f)) / 255.0f;
    };
    return color(channel(c.r), channel(c.g), channel(c.b), alpha);
}

namespace {

// The copies along one axis: `along` is the skin's length, `across` its thickness. The
// results are (start, end) pairs of source and destination along the axis.
struct span {
    // Both ranges of a span are equally long, so the skin is repeated or cut but not scaled.
    float sourceFrom, sourceTo, destFrom, destTo;
};

// Builds the first end, copies of the middle, then the last end. A horizontal skin 100 long and 20
// thick, stretched to 200, has ends of 13 and a middle of 74. The middle lands at 13 to 87, 87 to
// 161 and, cut to 26, at 161 to 187; the last end fills 187 to 200.
std::vector<span> Spans(float along, float across, float length, bool vertical) {
    std::vector<span> spans;
    const float half = across * 0.5f;
    const float end = half + 3.0f;
    spans.push_back({0.0f, end, 0.0f, end});
    // The middle band starts where the first end stops; without room for a band the loop
    // would never advance, so it is left out.
    const float total = vertical ? length - across : length - across - 6.0f;
    const float chunk = along - across - 6.0f;
    // An infinite length would keep the loop running without end. A length shorter than the two
    // ends makes total zero or negative, and then just the ends are produced.
    if (chunk >= 1.0f && std::isfinite(total)) {
        for (float filled = 0.0f; filled < total;) {
            const float n = std::min(total - filled, chunk);
            spans.push_back({end, end + n, end + filled, end + filled + n});
            filled += n;
        }
    }
    // Has to stay last, because the order of the list is the drawing order: in the vertical case
    // the middle runs 3 pixels past the start of this end, which is then drawn over it.
    if (vertical)
        spans.push_back({along - half, along, length - half, length});
    else
        spans.push_back({along - half - 3.0f, along, length - half - 3.0f, length});
    return spans;
}

}  // namespace

std::vector<copy> StretchCopiesH(const sizef& skin, float width) {
    std::vector<copy> copies;
    for (const span& s : Spans(skin.width, skin.height, width, false))
        copies.push_back({rectf(s.sourceFrom, 0, s.sourceTo, skin.height),
                          rectf(s.destFrom, 0, s.destTo, skin.height)});
    return copies;
}

// The same layout turned by a quarter: the skin's height is now the length and its width the
// thickness.
std::vector<copy> StretchCopiesV(const sizef& skin, float height) {
    std::vector<copy> copies;
    for (const span& s : Spans(skin.height, skin.width, height, true))
        copies.push_back({rectf(0, s.sourceFrom, skin.width, s.sourceTo),
                          rectf(0, s.destFrom, skin.width, s.destTo)});
    return copies;
}

}  // namespace painter

namespace {

// The stroke of a dashed outline; solid outlines use the target's default stroke.
const stroke_style* Stroke(tools::direct2d::dash_style dash, stroke_style& storage) {
    // A null result leaves storage untouched. Otherwise the result points into the caller's
    // storage, which must live until the draw call has returned.
    if (dash == tools::direct2d::dash_style::solid) return nullptr;
    storage = factory::Factory().CreateStrokeStyle(stroke_style{});
    storage.dashStyle = dash;
    return &storage;
}

// Renders the copies into a new bitmap that keeps the skin's thickness and is one pixel longer
// than the asked length; the copies themselves end at that length.
wic Stretch(wic& source, float length, bool vertical) {
    const tools::direct2d::sizef skin = source.Size();
    wic result;
    if (vertical)
        result.Create(skin.width, length + 1.0f);
    else
        result.Create(length + 1.0f, skin.height);
    target t = result.CreateRenderTarget();
    const tools::direct2d::image bitmap = t.CreateBitmap(source);
    t.BeginDraw();
    {
        // Half of an odd thickness is a fraction, 7.5 for 15, so copies can meet inside a pixel.
        // Without smoothing, their edges are not blended into a visible seam. The block ends this
        // object's life before EndDraw.
        target::antialias sharp(&t, antialias_mode::aliased);
        const auto copies = vertical ? painter::StretchCopiesV(skin, length)
                                     : painter::StretchCopiesH(skin, length);
        for (const painter::copy& c : copies)
            t.DrawBitmap(bitmap, c.dest, 1.0f, interpolation_mode::linear, &c.source);
    }
    t.EndDraw();
    return result;
}

}  // namespace

IPainter::IPainter() = default;
IPainter::IPainter(const IPainter& other) = default;
IPainter& IPainter::operator=(const IPainter& other) = default;
IPainter::~IPainter() = default;

// Has to run before Begin, since the target that all drawing goes to is made here. A second call
// replaces target, bitmap and frame.
void IPainter::Create(float width, float height) {
    wic bitmap;
    bitmap.Create(width, height);
    mTarget = bitmap.CreateRenderTarget();
    mBitmap = bitmap;
    mFont = factory::Factory().StockFont(L"default");
    mFrame = rectf(0, 0, width, height);
}

void IPainter::Release() {
    // The target goes first because it draws into the bitmap.
    mTarget.Release();
    mBitmap.Release();
    mFrame = rectf();
}

// Returns the painter itself so that a drawing call can follow directly. Without clear, new
// drawing is laid over what the bitmap already holds.
IPainter* IPainter::Begin(bool clear) {
    mTarget.BeginDraw();
    if (clear) mTarget.Clear(color(0, 0, 0, 0));
    return this;
}

void IPainter::End() { mTarget.EndDraw(); }

void IPainter::Clear() {
    if (mBitmap.IsEmpty()) return;
    // Zeroes the pixel memory itself, padding at the row ends included, and so needs no Begin. The
    // sizes are widened before multiplying so that a large bitmap does not overflow an int.
    wic::lock l(mBitmap, wic::lock::write);
    std::memset(l.Bits(), 0, static_cast<size_t>(l.Stride()) * static_cast<size_t>(l.Height()));
}

// Red sits in the high byte: 0xFF8000 becomes 1, 0.502, 0. This replaces the whole content, alpha
// included, instead of blending over it.
void IPainter::Fill(unsigned long rgb, float alpha) {
    mTarget.Clear(color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                        static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                        static_cast<float>(rgb & 0xFF) / 255.0f, alpha));
}

void IPainter::Rectangle(const rectf& r, const brush& fill) { mTarget.FillRectangle(r, fill); }

void IPainter::Rectangle(const rectf& r, const brush::gradient& gradient) {
    const brush b = mTarget.CreateGradientBrush(gradient);
    mTarget.FillRectangle(r, b);
}

void IPainter::Rectangle(const rectf& r, const brush& line, float width, dash_style dash) {
    stroke_style storage;
    mTarget.DrawRectangle(r, line, width, Stroke(dash, storage));
}

void IPainter::Rectangle(const rectf& r, const brush& line, const brush& fill, float width,
                         dash_style dash) {
    // The fill goes first, as the outline is centred on the edge and its inner half would
    // otherwise be covered. The filled rounded rectangles and ellipses keep the same order.
    mTarget.FillRectangle(r, fill);
    Rectangle(r, line, width, dash);
}

void IPainter::RoundRectangle(const rectf& r, const brush& line, float width, float radius,
                              dash_style dash) {
    stroke_style storage;
    mTarget.DrawRoundedRectangle(r, radius, radius, line, width, Stroke(dash, storage));
}

void IPainter::RoundRectangle(const rectf& r, const brush& line, const brush& fill, float width,
                              float radius, dash_style dash) {
    mTarget.FillRoundedRectangle(r, radius, radius, fill);
    RoundRectangle(r, line, width, radius, dash);
}

void IPainter::Ellipse(const tools::direct2d::ellipse& e, const brush& line, float width,
                       dash_style dash) {
    stroke_style storage;
    mTarget.DrawEllipse(e, line, width, Stroke(dash, storage));
}

void IPainter::Ellipse(const pointf& a, const pointf& b, const brush& line, float width,
                       dash_style dash) {
    Ellipse(painter::EllipseFromCorners(a, b), line, width, dash);
}

void IPainter::Ellipse(const tools::direct2d::ellipse& e, const brush& line, const brush& fill,
                       float width, dash_style dash) {
    mTarget.FillEllipse(e, fill);
    Ellipse(e, line, width, dash);
}

void IPainter::Ellipse(const pointf& a, const pointf& b, const brush& line, const brush& fill,
                       float width, dash_style dash) {
    Ellipse(painter::EllipseFromCorners(a, b), line, fill, width, dash);
}

void IPainter::Line(const pointf& from, const pointf& to, const brush& line, float width,
                    dash_style dash) {
    stroke_style storage;
    mTarget.DrawLine(from, to, line, width, Stroke(dash, storage));
}

void IPainter::Polyline(const tools::container::array<pointf>& points, const brush& line,
                        float width, dash_style dash) {
    const auto segments = painter::PolylineSegments(points);
    if (segments.empty()) return;
    stroke_style storage;
    const stroke_style* style = Stroke(dash, storage);
    // Every segment is a line of its own, so a dash pattern starts again at each point and corners
    // get no join.
    for (const auto& s : segments) mTarget.DrawLine(s.first, s.second, line, width, style);
}

void IPainter::Polygon(const tools::container::array<pointf>& points, const color& fill) {
    // Written as a negated comparison so that a NaN alpha is turned away too.
    if (!(fill.a > 0.0f)) return;
    path geometry = factory::Factory().CreatePathGeometry();
    _Polygon(geometry, points, true);
    target::layer clip(&mTarget, geometry);
    const brush b = mTarget.CreateSolidBrush(fill);
    mTarget.FillGeometry(geometry, b);
}

// Without points the geometry is never opened. The second argument of BeginFigure marks the figure
// as filled; closed decides whether the last point is joined to the first.
void IPainter::_Polygon(path& geometry, const tools::container::array<pointf>& points, bool closed) {
    if (points.Size() < 1) return;
    path::sink sink = geometry.Open();
    if (!sink.IsOpen()) return;
    sink.BeginFigure(points[0], true);
    for (int i = 1; i < points.Size(); ++i) sink.AddLine(points[i]);
    sink.EndFigure(closed);
    sink.Close();
}

void IPainter::Triangle(const pointf& centre, const color& c, float size, int direction) {
    if (!(c.a > 0.0f)) return;
    const auto v = painter::TriangleVertices(centre, size, direction);
    path geometry = factory::Factory().CreatePathGeometry();
    {
        // The block closes and drops the sink before the geometry is filled; a path can't be drawn
        // while its sink is open.
        path::sink sink = geometry.Open();
        sink.BeginFigure(v[0], true);
        sink.AddLine(v[1]);
        sink.AddLine(v[2]);
        sink.EndFigure(true);
        sink.Close();
    }
    const brush b = mTarget.CreateSolidBrush(c);
    mTarget.FillGeometry(geometry, b);
}

void IPainter::Cross(const pointf& centre, const color& c, float size, float width) {
    if (!(c.a > 0.0f)) return;
    const auto e = painter::CrossEnds(centre, size);
    const brush b = mTarget.CreateSolidBrush(c);
    mTarget.DrawLine(e[0], e[1], b, width);
    mTarget.DrawLine(e[2], e[3], b, width);
}

// Stretches the picture to dest whatever its proportions. A bitmap is made from the picture on
// each call, so for one drawn repeatedly the overload taking a ready image spares that work.
void IPainter::Image(const rectf& dest, const wic& picture, float opacity) {
    if (picture.IsEmpty() || dest.Width() == 0.0f || dest.Height() == 0.0f || !(opacity > 0.0f))
        return;
    const tools::direct2d::image bitmap = mTarget.CreateBitmap(picture);
    mTarget.DrawBitmap(bitmap, dest, opacity, interpolation_mode::linear);
}

void IPainter::Image(const rectf& dest, const tools::direct2d::image& picture, float opacity) {
    if (picture.IsEmpty() || dest.Width() == 0.0f || dest.Height() == 0.0f || !(opacity > 0.0f))
        return;
    mTarget.DrawBitmap(picture, dest, opacity, interpolation_mode::linear);
}

void IPainter::AlignImage(const rectf& dest, const wic& picture, float opacity) {
    if (picture.IsEmpty() || dest.Width() == 0.0f || dest.Height() == 0.0f || !(opacity > 0.0f))
        return;
    const tools::direct2d::image bitmap = mTarget.CreateBitmap(picture);
    mTarget.DrawBitmap(bitmap, painter::AlignedRect(dest, picture.Size()), opacity,
                       interpolation_mode::linear);
}

// The alpha argument replaces the colour's own alpha, which is ignored; with alpha 0, _Text draws
// nothing.
void IPainter::Text(const rectf& r, const tools::string& text, const tools::direct2d::font& f,
                    const color& c, const tools::direct2d::alignment& a, float alpha) {
    _Text(r, text, f, painter::TextColor(c, alpha), a);
}

void IPainter::_Text(const rectf& r, const tools::string& text, const tools::direct2d::font& f,
                     const color& c, const tools::direct2d::alignment& a) {
    if (!(c.a > 0.0f) || text.Length() == 0) return;
    tools::direct2d::font format = f;  // shares the text format
    // As the format is shared, all three settings are made before each draw; leaving one out could
    // let the value of an earlier text show through.
    format.TextAlignment(a.text);
    format.ParagraphAlignment(a.paragraph);
    format.WordWrapping(a.wrapping);
    const brush b = mTarget.CreateSolidBrush(c);
    mTarget.DrawText(text.Safe(), format, painter::TextBox(r, a), b);
}

wic IPainter::LoadStretchImageV(wic& source, float height) { return Stretch(source, height, true); }

wic IPainter::LoadStretchImageH(wic& source, float width) { return Stretch(source, width, false); }

// Reads the file on each call. For several lengths of one skin, load it once and use the form that
// takes the picture.
wic IPainter::LoadStretchImageV(const wchar_t* path, float height) {
    wic source;
    source.Load(path);
    return LoadStretchImageV(source, height);
}

wic IPainter::LoadStretchImageH(const wchar_t* path, float width) {
    wic source;
    source.Load(path);
    return LoadStretchImageH(source, width);
}

}  // namespace zel
