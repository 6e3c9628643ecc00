#include "shape/measure/ContourArea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zel::shape::measure {

namespace {

// The sides of the work picture: the box plus a margin of 2 on the left and top, rounded up to
// a multiple of 16 that always adds at least one column (so the right and bottom get a margin
// of their own).
int Side(int size)
{
    return size < 16 ? 16 : size + 16 - size % 16;
}

void Mark(std::vector<unsigned char>& cells, int width, int height, int x, int y)
{
    if (x >= 0 && y >= 0 && x < width && y < height)
        cells[static_cast<size_t>(y) * width + x] = 1;
}

// An aliased line of width 1 from a to b, both ends included.
void Line(std::vector<unsigned char>& cells, int width, int height, QPoint a, const QPoint& b)
{
    const int dx = std::abs(b.x() - a.x()), sx = a.x() < b.x() ? 1 : -1;
    const int dy = -std::abs(b.y() - a.y()), sy = a.y() < b.y() ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        Mark(cells, width, height, a.x(), a.y());
        if (a == b)
            break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            a.rx() += sx;
        }
        if (e2 <= dx) {
            error += dx;
            a.ry() += sy;
        }
    }
}

}  // namespace

int ContourArea(std::span<const QPoint> contour)
{
    const int n = static_cast<int>(contour.size());
    if (n == 0)
        return 0;
    int minX = contour[0].x(), maxX = minX, minY = contour[0].y(), maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, contour[i].x());
        maxX = std::max(maxX, contour[i].x());
        minY = std::min(minY, contour[i].y());
        maxY = std::max(maxY, contour[i].y());
    }
    const int ox = 2 - minX, oy = 2 - minY;
    const int width = Side(maxX + ox + 1), height = Side(maxY + oy + 1);

    // 1 the contour, 2 the background reached from the border, 0 the rest (enclosed). The
    // work buffers stay with the thread: a count measures thousands of contours in a row, and
    // fresh memory for each would cost more than the fill. They are reached through plain
    // references: every use of a thread-local by name asks the runtime for its address.
    thread_local std::vector<unsigned char> threadCells;
    thread_local std::vector<int> threadStack;
    std::vector<unsigned char>& cells = threadCells;
    std::vector<int>& stack = threadStack;
    cells.assign(static_cast<size_t>(width) * height, 0);
    // Each point joined to the next: a traced outline steps to a neighbour, so this marks just
    // its pixels, while a smoothed one may skip pixels and still forms a closed wall.
    const QPoint shift(ox, oy);
    Mark(cells, width, height, contour[0].x() + ox, contour[0].y() + oy);
    for (int i = 0; i + 1 < n; ++i)
        Line(cells, width, height, contour[i] + shift, contour[i + 1] + shift);

    // The margins keep the contour off the outermost ring of cells: the ring is all background,
    // reached at once, and the fill inside it needs no bounds and no division.
    unsigned char* c = cells.data();
    for (int x = 0; x < width; ++x)
        c[x] = c[static_cast<size_t>(height - 1) * width + x] = 2;
    for (int y = 1; y + 1 < height; ++y)
        c[static_cast<size_t>(y) * width] = c[static_cast<size_t>(y) * width + width - 1] = 2;
    int outside = 2 * width + 2 * (height - 2);

    // Filled a run of a row at a time: each run of unmarked cells reached is marked whole,
    // and the rows above and below are looked at once over its length, so a cell is pushed
    // once per run it starts instead of once per neighbour. The cells marked are the same as a
    // fill cell by cell from the border: every cell reached through background.
    stack.clear();
    const auto seed = [&](int i) {
        if (c[i] == 0)
            stack.push_back(i);
    };
    for (int x = 1; x + 1 < width; ++x) {
        seed(width + x);
        seed((height - 2) * width + x);
    }
    for (int y = 1; y + 1 < height; ++y) {
        seed(y * width + 1);
        seed(y * width + width - 2);
    }
    // The runs next to [left, right] in the row that starts at `row`: the first cell of each.
    const auto runs = [&](int left, int right) {
        bool open = false;
        for (int i = left; i <= right; ++i) {
            if (c[i] != 0) {
                open = false;
            } else if (!open) {
                stack.push_back(i);
                open = true;
            }
        }
    };
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        if (c[i] != 0)
            continue;  // reached from another run meanwhile
        // The ring is never 0: the run stops inside it without bounds.
        int left = i, right = i;
        while (c[left - 1] == 0)
            --left;
        while (c[right + 1] == 0)
            ++right;
        std::memset(c + left, 2, static_cast<size_t>(right - left + 1));
        outside += right - left + 1;
        runs(left - width, right - width);
        runs(left + width, right + width);
    }
    return width * height - outside;
}

}  // namespace zel::shape::measure

#include "interface/ICameraView.h"
#include "interface/IPainter.h"
#include "interface/IShapeController.h"
#include "interface/IShapeProperty.h"
#include "shape/base/Plane.h"
#include "shape/measure/AutoSupport.h"
#include "shape/measure/Shape.h"
#include "tools/direct2d/factory.h"

namespace zel::shape::measure {

std::unique_lock<tools::thread::critical> ControllerLock(base::Plane* plane)
{
    ICameraView* view = plane ? plane->CameraView() : nullptr;
    IShapeController* controller = view ? view->ShapeController() : nullptr;
    return controller ? std::unique_lock<tools::thread::critical>(controller->Section())
                      : std::unique_lock<tools::thread::critical>();
}

}  // namespace zel::shape::measure

namespace zel::shape::measure {

void RenderRegion(IPainter* painter, const tools::container::array<pointd>& contour, const IRectProperty& property,
                  const tools::direct2d::brush& line, bool selected)
{
    const int n = contour.Size();
    if (!painter || n < 2)
        return;
    using tools::direct2d::pointf;
    const auto f = [](const pointd& p) { return pointf(static_cast<float>(p.x), static_cast<float>(p.y)); };
    auto& target = painter->Target();
    if (property.mBackColor.a > 0.0f) {
        if (tools::direct2d::factory* factory = tools::direct2d::factory::Instance()) {
            tools::direct2d::path geometry = factory->CreatePathGeometry();
            Shape::_Path(geometry, contour, true);
            tools::direct2d::target::layer mask(&target, geometry);
            target.FillGeometry(geometry, target.CreateSolidBrush(property.mBackColor));
        }
    }
    for (int i = 0; i + 1 < n; ++i)
        painter->Line(f(contour[i]), f(contour[i + 1]), line, property.mWidth, property.mDash);
    if (selected) {
        tools::container::array<pointf> polygon(0, n);
        for (int i = 0; i + 1 < n; ++i)
            polygon.Add(f(contour[i]));
        painter->Polygon(polygon, property.mColor);
    }
}

}  // namespace zel::shape::measure
