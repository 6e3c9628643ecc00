#pragma once

// The run-list core of the blob labeling: selection of a grey range into bit planes,
// column runs, 4-connected component labelling with statistics. Plain functions on
// buffers that belong to the call; every buffer comes from the memory resource the
// caller passes, and a failed allocation throws std::bad_alloc to the caller.
// Coordinates are relative to the region's left and top.

#include "fzmodule/geometry.h"
#include "fzmodule/image/pixelview.h"

#include <cstddef>
#include <climits>
#include <cstdint>
#include <memory_resource>
#include <vector>

namespace zel::fzmodule::measure::runs {

// A vertical stretch of selected pixels in one column: rows start (inclusive) to end
// (exclusive). `label` is provisional during labelling and final afterwards.
struct Run {
    int32_t start;
    int32_t end;
    int32_t column;
    int32_t label;
};

// The runs of a width x height region, column after column, top-down within a column;
// the runs of column x are runs[first[x]] .. runs[first[x + 1] - 1].
struct Table {
    explicit Table(std::pmr::memory_resource* memory) : runs(memory), first(memory) {}

    void Reset(int w, int h)
    {
        width = w;
        height = h;
        runs.clear();
        first.assign(static_cast<size_t>(w) + 1, 0);
    }

    int width = 0;
    int height = 0;
    std::pmr::vector<Run> runs;
    std::pmr::vector<uint32_t> first;
};

// Statistics of one component. Sums are 64-bit so that large blobs keep exact centres.
struct Blob {
    int64_t area;
    int64_t sumX;
    int64_t sumY;
    int32_t minX;
    int32_t minY;
    int32_t maxX;
    int32_t maxY;
};

using Words = std::pmr::vector<uint64_t>;

// The most runs a table can number: labels and column starts are 32-bit. Every picture of
// fewer than four thousand million pixels stays below it; the store itself grows with the
// picture, bounded only by memory.
constexpr size_t kMaxRuns = INT32_MAX;

// The grey value of a blue, green, red pixel, never 0 (black reads as 1).
int Grey(const unsigned char* bgra);

// Row-major bits of the region: bit (x % 64) of word y * RowWords(width) + x / 64 is set
// when the grey value g of the pixel is selected: outside low..high, or inside it when
// `reverse`. Bits past the region's width are 0.
int RowWords(int width);
void SelectRows(Words& bits, const image::PixelView& in, const Rect& region, int low, int high,
                bool reverse);

// Transposes a bit plane of `lines` lines of `words` words each into `columns` lines
// (the bit positions of the source) of (lines + 63) / 64 words each.
void Transpose(Words& dst, const Words& src, int lines, int words, int columns);

// Codes column-major bits (column x at word x * ((height + 63) / 64)) into runs.
// False when the runs would exceed kMaxRuns; std::bad_alloc when memory cannot be had.
bool Code(Table& table, const Words& columns, int width, int height);

// Labels the runs into 4-connected components (adjacent columns join through shared
// rows only), numbered in the order of their first provisional label; run labels become
// final labels. `blobs` receives one entry per component.
void Label(Table& table, std::pmr::vector<Blob>& blobs);

// Sets the bits of every run in a zeroed column-major plane of the table's size.
void Paint(Words& columns, const Table& table);

}  // namespace zel::fzmodule::measure::runs
