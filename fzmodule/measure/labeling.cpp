#include "fzmodule/measure/labeling.h"

#include "fzmodule/measure/runlabel.h"
#include "tools/exception.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace zel::fzmodule::measure {

namespace {

using runs::Blob;
using runs::Run;
using runs::Table;
using runs::Words;

// The part of `rect` that lies in the picture; false when nothing does.
bool ClampRegion(const image::PixelView& in, const Rect& rect, Rect& region)
{
    region.left = std::max(rect.left, 0);
    region.top = std::max(rect.top, 0);
    region.right = std::min(rect.right, in.width - 1);
    region.bottom = std::min(rect.bottom, in.height - 1);
    return !region.IsEmpty();
}

// Run coding and hole filling of a selection (row-major bits of a w x h region, RowWords(w)
// words a row): `objects` receives the runs of the pixels that are not selected or lie in a
// selected area that does not reach the edge. With `release` the selection's memory goes back
// to its resource as soon as it has been read. `enclosed`, when given, tells whether any
// selected area did not reach the edge (a hole was filled).
bool FillHoles(Table& objects, Words& rows, bool release, int w, int h,
               std::pmr::memory_resource* memory, bool* enclosed = nullptr)
{
    Table background(memory);
    {
        Words columns(memory);
        runs::Transpose(columns, rows, h, runs::RowWords(w), w);
        if (release) {
            Words(memory).swap(rows);
        }
        if (!runs::Code(background, columns, w, h)) {
            return false;
        }
    }
    std::pmr::vector<Blob> parts(memory);
    runs::Label(background, parts);
    std::pmr::vector<unsigned char> edge(parts.size(), 0, memory);
    bool holes = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Blob& b = parts[i];
        edge[i] = b.minX == 0 || b.minY == 0 || b.maxX == w - 1 || b.maxY == h - 1;
        holes = holes || !edge[i];
    }
    if (enclosed != nullptr) {
        *enclosed = holes;
    }

    objects.Reset(w, h);
    for (int x = 0; x < w; ++x) {
        objects.first[x] = static_cast<uint32_t>(objects.runs.size());
        int y = 0;
        for (uint32_t i = background.first[x]; i < background.first[x + 1]; ++i) {
            const Run& r = background.runs[i];
            if (!edge[r.label]) {
                continue;
            }
            if (r.start > y) {
                objects.runs.push_back(Run{y, r.start, x, -1});
            }
            y = r.end;
        }
        if (y < h) {
            objects.runs.push_back(Run{y, h, x, -1});
        }
    }
    objects.first[w] = static_cast<uint32_t>(objects.runs.size());
    return true;
}

// Selection, run coding and hole filling of a region of a picture.
bool FillHoles(Table& objects, const image::PixelView& in, const Rect& region, int low,
               int high, bool reverse, std::pmr::memory_resource* memory)
{
    Words rows(memory);
    runs::SelectRows(rows, in, region, low, high, reverse);
    return FillHoles(objects, rows, true, region.Width(), region.Height(), memory);
}

// The hole-filled region as row-major bits, set for the objects: RowWords(width) words a row.
void ObjectRows(Words& rows, const Table& objects, std::pmr::memory_resource* memory)
{
    Words columns(memory);
    runs::Paint(columns, objects);
    runs::Transpose(rows, columns, objects.width, (objects.height + 63) / 64, objects.height);
}

// The pixels of a width x height selection that are not selected, as bits of the same layout
// (row-major, RowWords(width) words a row, the bits past the width clear): the hole-filled
// objects of a selection that encloses nothing, without painting its runs.
void ComplementRows(Words& out, const Words& rows, int width, int height)
{
    const size_t words = static_cast<size_t>(runs::RowWords(width));
    const int tail = width % 64;
    const uint64_t last = tail == 0 ? ~uint64_t{0} : (uint64_t{1} << tail) - 1;
    out.resize(words * static_cast<size_t>(height));
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        const uint64_t* in = rows.data() + y * words;
        uint64_t* to = out.data() + y * words;
        for (size_t k = 0; k < words; ++k) {
            to[k] = ~in[k];
        }
        to[words - 1] &= last;
    }
}

// The grey value v as an opaque 32-bit pixel.
constexpr uint32_t Grey32(unsigned v) { return 0xFF000000u | v * 0x010101u; }

void Fill32(unsigned char* p, int n, uint32_t value)
{
    for (int i = 0; i < n; ++i) {
        std::memcpy(p + 4 * static_cast<size_t>(i), &value, 4);
    }
}

// The same picture as MakePlane followed by the widening to 32 bits, written straight into
// every pixel of a width x height picture whose rows are `stride` bytes apart.
void WritePicture32(unsigned char* bits, ptrdiff_t stride, int width, int height,
                    const Table& objects, const Rect& region, std::pmr::memory_resource* memory)
{
    const int w = region.Width();
    Words rows(memory);
    ObjectRows(rows, objects, memory);
    const int words = runs::RowWords(w);
    const uint32_t outside = Grey32(0), object = Grey32(255), rest = Grey32(1);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = bits + static_cast<ptrdiff_t>(y) * stride;
        if (y < region.top || y > region.bottom) {
            Fill32(row, width, outside);
            continue;
        }
        Fill32(row, region.left, outside);
        Fill32(row + 4 * static_cast<size_t>(region.right + 1), width - region.right - 1, outside);
        unsigned char* p = row + 4 * static_cast<size_t>(region.left);
        const uint64_t* line = rows.data() + static_cast<size_t>(y - region.top) * words;
        for (int x = 0; x < w; x += 64) {
            uint64_t word = line[x >> 6];
            const int n = std::min(64, w - x);
            if (word == 0) {
                Fill32(p + 4 * static_cast<size_t>(x), n, rest);
                continue;
            }
            for (int k = 0; k < n; ++k, word >>= 1) {
                const uint32_t v = (word & 1) ? object : rest;
                std::memcpy(p + 4 * static_cast<size_t>(x + k), &v, 4);
            }
        }
    }
}

// Orders the index list by area, largest first. The pivot and partition rule fix the
// order of blobs of equal area; an explicit stack keeps long runs of sorted input from
// exhausting the call stack.
void SortByArea(std::pmr::vector<int32_t>& index, const std::pmr::vector<Blob>& blobs,
                std::pmr::memory_resource* memory)
{
    if (index.size() < 2) {
        return;
    }
    auto area = [&](ptrdiff_t k) { return blobs[index[k]].area; };
    std::pmr::vector<std::pair<ptrdiff_t, ptrdiff_t>> stack(memory);
    stack.emplace_back(0, static_cast<ptrdiff_t>(index.size()) - 1);
    while (!stack.empty()) {
        const auto [lo, hi] = stack.back();
        stack.pop_back();
        if (lo >= hi) {
            continue;
        }
        const int64_t first = area(lo);
        ptrdiff_t k = lo + 1;
        while (k <= hi && area(k) == first) {
            ++k;
        }
        if (k > hi) {
            continue;
        }
        const int64_t pivot = std::min(first, area(k));
        ptrdiff_t l = lo;
        ptrdiff_t r = hi;
        for (;;) {
            while (l <= hi && area(l) > pivot) {
                ++l;
            }
            while (r >= lo && !(area(r) > pivot)) {
                --r;
            }
            if (r < l) {
                break;
            }
            std::swap(index[l], index[r]);
            ++l;
            --r;
        }
        stack.emplace_back(l, hi);
        stack.emplace_back(lo, l - 1);
    }
}

struct ReadSize {
    int width = 0;
    int height = 0;
};

// Runs step on a read view of the picture and gives the picture's size; false for an empty
// picture. The lock ends on return, before the caller writes a result that may be the
// picture itself.
template <class Step>
bool WithReadView(tools::direct2d::wic& in, ReadSize& size, Step&& step)
{
    if (in.IsEmpty()) {
        return false;
    }
    tools::direct2d::wic::lock lock(in, tools::direct2d::wic::lock::read);
    const image::PixelView view{lock.Bits(), lock.Width(), lock.Height(), lock.Stride()};
    size = ReadSize{view.width, view.height};
    return step(view);
}

}  // namespace

Labeling::Labeling(std::pmr::memory_resource* memory)
    : mMemory(memory ? memory : std::pmr::get_default_resource())
{
}

Labeling::~Labeling() = default;

Labeling& Labeling::operator=(const Labeling& other)
{
    mGravityX = other.mGravityX;
    mGravityY = other.mGravityY;
    mArea = other.mArea;
    mFirstX = other.mFirstX;
    mFirstY = other.mFirstY;
    return *this;
}

void Labeling::_Forget()
{
    mGravityX = tools::container::array<double>();
    mGravityY = tools::container::array<double>();
    mArea = tools::container::array<int>();
    mFirstX = tools::container::array<int>();
    mFirstY = tools::container::array<int>();
    mDropped = 0;
}

bool Labeling::Exec(image::Picture32* out, const image::PixelView& in, const Rect& rect,
                    int threshold, bool reverse, int minArea)
{
    try {
        _Forget();
        return _ExecWrite(out, in, rect, threshold, reverse, minArea);
    } catch (const std::bad_alloc&) {
        _Forget();
        return false;
    }
}

template <class Picture>
bool Labeling::_ExecWrite(Picture* out, const image::PixelView& in, const Rect& rect,
                          int threshold, bool reverse, int minArea)
{
    Table filled(mMemory);
    Rect region;
    if (!_Exec(out ? &filled : nullptr, region, in, rect, threshold, reverse, minArea)) {
        return false;
    }
    if (out != nullptr && !_Write(*out, filled, region, in.width, in.height)) {
        _Forget();
        return false;
    }
    return true;
}

bool Labeling::Exec(tools::direct2d::wic* out, tools::direct2d::wic& in, const Rect& rect,
                    int threshold, bool reverse, int minArea)
{
    try {
        _Forget();
        Table filled(mMemory);
        Rect region;
        ReadSize size;
        if (!WithReadView(in, size, [&](const image::PixelView& view) {
                return _Exec(out ? &filled : nullptr, region, view, rect, threshold, reverse, minArea);
            })) {
            return false;
        }
        if (out == nullptr || _Write(*out, filled, region, size.width, size.height)) {
            return true;
        }
    } catch (const tools::exception&) {
    } catch (const std::bad_alloc&) {
    }
    _Forget();
    return false;
}

bool Labeling::Exec(tools::direct2d::wic* out, tools::gdiplus::image& in, const Rect& rect,
                    int threshold, bool reverse, int minArea)
{
    try {
        _Forget();
        tools::gdiplus::image::lock lock(in, 1);
        const image::PixelView view{lock.Bits(), lock.Width(), lock.Height(), lock.Stride()};
        return _ExecWrite(out, view, rect, threshold, reverse, minArea);
    } catch (const tools::exception&) {
    } catch (const std::bad_alloc&) {
    }
    _Forget();
    return false;
}

bool Labeling::Exec(std::pmr::vector<uint64_t>& background, int width, int height, int minArea,
                    std::pmr::vector<uint64_t>* filled)
{
    try {
        _Forget();
        if (width <= 0 || height <= 0 ||
            background.size() < static_cast<size_t>(runs::RowWords(width)) * static_cast<size_t>(height)) {
            return false;
        }
        Table objects(mMemory);
        bool holes = false;
        if (!FillHoles(objects, background, false, width, height, mMemory, &holes)) {
            return false;
        }
        const Rect region{0, 0, width - 1, height - 1};
        if (!_Blobs(nullptr, objects, region, static_cast<int64_t>(width) * height, true, minArea)) {
            return false;
        }
        if (filled != nullptr) {
            if (holes) {
                ObjectRows(*filled, objects, mMemory);
            } else {
                ComplementRows(*filled, background, width, height);
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
    }
    _Forget();
    return false;
}

bool Labeling::BinaryImage(tools::direct2d::wic& out, tools::direct2d::wic& in, const Rect& rect,
                           int min, int max, bool reverse)
{
    try {
        Table filled(mMemory);
        Rect region;
        ReadSize size;
        return WithReadView(in, size, [&](const image::PixelView& view) {
                   return _Fill(filled, region, view, rect, min, max, reverse);
               }) &&
               _Write(out, filled, region, size.width, size.height);
    } catch (const tools::exception&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

bool Labeling::BinaryImage(image::Picture32& out, const image::PixelView& in, const Rect& rect,
                           int min, int max, bool reverse)
{
    try {
        Table filled(mMemory);
        Rect region;
        return _Fill(filled, region, in, rect, min, max, reverse) &&
               _Write(out, filled, region, in.width, in.height);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool Labeling::_Fill(Table& filled, Rect& region, const image::PixelView& in, const Rect& rect,
                     int min, int max, bool reverse)
{
    return in.IsValid() && ClampRegion(in, rect, region) &&
           FillHoles(filled, in, region, min, max, reverse, mMemory);
}

bool Labeling::_Write(image::Picture32& out, const Table& filled, const Rect& region, int width,
                      int height)
{
    // A picture of the right size is written in place: nothing can fail once the rows are
    // had, and a caller that keeps its picture across calls pays no fresh pages each time.
    image::Picture32 fresh;
    image::Picture32* target = &out;
    if (out.IsEmpty() || out.Width() != width || out.Height() != height) {
        if (!fresh.Create(width, height, mMemory)) {
            return false;
        }
        target = &fresh;
    }
    WritePicture32(target->Bits(), target->Stride(), width, height, filled, region, mMemory);
    if (target == &fresh) {
        out = std::move(fresh);
    }
    return true;
}

bool Labeling::_Write(tools::direct2d::wic& out, const Table& filled, const Rect& region,
                      int width, int height)
{
    if (!out.IsEmpty() && out.Width() == width && out.Height() == height) {
        tools::direct2d::wic::lock lock(out, tools::direct2d::wic::lock::write);
        WritePicture32(lock.Bits(), lock.Stride(), width, height, filled, region, mMemory);
        return true;
    }
    tools::direct2d::wic fresh;
    fresh.Create(static_cast<float>(width), static_cast<float>(height));
    {
        tools::direct2d::wic::lock lock(fresh, tools::direct2d::wic::lock::write);
        if (lock.Width() != width || lock.Height() != height) {
            return false;
        }
        WritePicture32(lock.Bits(), lock.Stride(), width, height, filled, region, mMemory);
    }
    out = std::move(fresh);
    return true;
}

bool Labeling::_Exec(Table* filled, Rect& region, const image::PixelView& in, const Rect& rect,
                     int threshold, bool reverse, int minArea)
{
    if (threshold < 1 || threshold > 255) {
        return false;
    }
    const int64_t pixels = static_cast<int64_t>(in.width) * in.height;
    Table objects(mMemory);
    if (!_Fill(objects, region, in, rect, 1, threshold, reverse)) {
        return false;
    }
    // The filled plane holds 255 for objects and 1 elsewhere: at threshold 255 every
    // value lies in the range and nothing is an object.
    return _Blobs(filled, objects, region, pixels, threshold < 255, minArea);
}

bool Labeling::_Blobs(Table* filled, Table& objects, const Rect& region, int64_t pixels, bool any,
                      int minArea)
{
    std::pmr::vector<Blob> blobs(mMemory);
    if (any) {
        if (objects.runs.size() > runs::kMaxRuns) {
            return false;
        }
        // The objects come hole-filled (FillHoles): every area a blob encloses, and whatever
        // lies in it, is of the blob already, so its area and centre need nothing added.
        runs::Label(objects, blobs);
    }
    // The runs go column by column, top-down: a blob's first run is the top of its leftmost
    // column.
    std::pmr::vector<std::pair<int32_t, int32_t>> first(blobs.size(), {-1, -1}, mMemory);
    if (!blobs.empty()) {
        for (const Run& r : objects.runs) {
            if (first[r.label].first < 0) {
                first[r.label] = {r.column, r.start};
            }
        }
    }

    size_t count = blobs.size();
    for (size_t i = 0; i < count;) {
        if (blobs[i].area < minArea || blobs[i].area > pixels) {
            blobs[i] = blobs[count - 1];
            first[i] = first[count - 1];
            --count;
        } else {
            ++i;
        }
    }
    std::pmr::vector<int32_t> index(count, 0, mMemory);
    for (size_t i = 0; i < count; ++i) {
        index[i] = static_cast<int32_t>(i);
    }
    SortByArea(index, blobs, mMemory);

    const int kept = static_cast<int>(std::min(count, static_cast<size_t>(kMaxBlobs)));
    tools::container::array<int> area;
    tools::container::array<double> gravityX;
    tools::container::array<double> gravityY;
    tools::container::array<int> firstX;
    tools::container::array<int> firstY;
    area.Size(kept);
    gravityX.Size(kept);
    gravityY.Size(kept);
    firstX.Size(kept);
    firstY.Size(kept);
    for (int i = 0; i < kept; ++i) {
        const Blob& b = blobs[index[i]];
        const double a = static_cast<double>(b.area);
        area[i] = static_cast<int>(b.area);
        gravityX[i] = static_cast<double>(b.sumX) / a + region.left;
        gravityY[i] = static_cast<double>(b.sumY) / a + region.top;
        firstX[i] = first[index[i]].first + region.left;
        firstY[i] = first[index[i]].second + region.top;
    }
    mArea = area;
    mGravityX = gravityX;
    mGravityY = gravityY;
    mFirstX = firstX;
    mFirstY = firstY;
    mDropped = static_cast<int>(count) - kept;
    if (filled != nullptr) {
        *filled = std::move(objects);
    }
    return true;
}

}  // namespace zel::fzmodule::measure
