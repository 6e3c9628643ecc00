#pragma once

#include <QPainterPath>

#include <cstdint>

#include "tools/gdiplus/image.h"
#include "tools/gdiplus/pen.h"

class QPainter;

namespace zel::tools::gdiplus {

struct point {
    float x = 0.0f;
    float y = 0.0f;
};

// Figures of lines for filling; filled by the even-odd rule, each figure closed by the fill.
class path {
public:
    void AddLine(float x1, float y1, float x2, float y2);
    const QPainterPath& Path() const { return mPath; }

private:
    QPainterPath mPath;
    bool mOpen = false;
};

// A 32-bit ARGB bitmap with its graphics. Coordinates are pixels with pixel (x, y) centred on
// the point (x, y); drawing is aliased, so the pixels of a filled polygon can be counted
// exactly. A fill takes the pixels whose centres lie inside, and of those on an edge the ones
// on its left and top edges. Drawing errors are kept as the last status; no call throws. Used
// by one thread at a time (any thread).
class target {
public:
    // A bitmap of width x height; Status() is not ok when it could not be made.
    target(int width, int height);

    image& Image() { return mImage; }
    const image& Image() const { return mImage; }
    status Status() const { return mStatus; }

    void Clear(uint32_t argb);
    void DrawLine(const pen& p, float x1, float y1, float x2, float y2);
    void FillPolygon(const brush& b, const point* points, int count);
    void FillPath(const brush& b, const path& figures);

private:
    bool _Begin(QPainter& painter);
    image mImage;
    status mStatus = status::ok;
};

}  // namespace zel::tools::gdiplus
