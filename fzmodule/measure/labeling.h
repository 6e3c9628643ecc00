#pragma once

#include "fzmodule/geometry.h"
#include "fzmodule/image/image8.h"
#include "fzmodule/image/picture32.h"
#include "fzmodule/image/pixelview.h"
#include "interface/container/array.h"
#include "tools/direct2d/wic.h"
#include "tools/gdiplus/image.h"

#include <cstdint>
#include <memory_resource>
#include <vector>

namespace zel::fzmodule::measure {

namespace runs {
struct Table;
}

// Blob analysis of a rectangle of a 32-bit picture: the pixels are classified by a grey
// range, the holes of the objects are filled, the 4-connected objects are labelled and
// each one's area and centre of gravity measured.
//
// One object serves one caller at a time; every call works on buffers of its own (taken
// from the memory resource given at construction) and on the object's results. Copies
// share the result arrays of the last Exec; an Exec gives its object new arrays, so the
// copies keep what they had.
// Coordinates: rectangles and centres are whole-image pixels, (0, 0) top-left.
class Labeling {
public:
    explicit Labeling(std::pmr::memory_resource* memory = std::pmr::get_default_resource());
    Labeling(const Labeling&) = default;
    // Shares the other's results; keeps this object's memory resource.
    Labeling& operator=(const Labeling& other);
    virtual ~Labeling();

    // The blobs of `rect` in `in`: with `reverse` false the pixels of grey value 1 to
    // `threshold` are objects (black reads as 1), with `reverse` true the others are.
    // Holes are filled, blobs below `minArea` dropped, at most 30,000 kept, largest
    // first. `rect` is clamped to the picture. When `out` is not null it receives the
    // hole-filled picture (see BinaryImage): a picture of `in`'s size is written in place
    // (its copies see the new pixels; `out` may be `in` itself), any other is replaced by a
    // new one. False, with no results and `out` untouched, when the threshold is outside
    // 1..255, the rectangle misses the picture or memory cannot be had (every picture that
    // fits in memory is labelled whole).
    bool Exec(image::Picture32* out, const image::PixelView& in, const Rect& rect,
              int threshold, bool reverse, int minArea);
    // The same on a picture of the tool library, locked for reading.
    bool Exec(tools::direct2d::wic* out, tools::direct2d::wic& in, const Rect& rect,
              int threshold, bool reverse, int minArea);
    bool Exec(tools::direct2d::wic* out, tools::gdiplus::image& in, const Rect& rect,
              int threshold, bool reverse, int minArea);

    // The same on a selection made already: `background` holds the pixels of a width x height
    // picture that are not objects, as row-major bits (bit x % 64 of word y * words + x / 64,
    // words = (width + 63) / 64; the bits past the width clear). Holes are filled as above, and
    // with `filled` not null it receives the hole-filled objects as bits of the same layout.
    // `background` is read only (non-const: its buffer is the caller's to keep). False, with
    // no results, when the selection is smaller than that or memory cannot be had.
    bool Exec(std::pmr::vector<uint64_t>& background, int width, int height, int minArea,
              std::pmr::vector<uint64_t>* filled);

    // The hole-filled binarisation of `rect`: 255 (white) for the pixels of grey value
    // inside min..max (outside when `reverse`) and for every area of the other pixels that
    // does not reach the rectangle's edge; 1 for the other pixels; 0 outside the
    // rectangle; alpha 255. `out` is written in place or replaced as by Exec. False, with
    // `out` untouched, on failure (as Exec).
    bool BinaryImage(image::Picture32& out, const image::PixelView& in, const Rect& rect,
                     int min, int max, bool reverse);
    bool BinaryImage(tools::direct2d::wic& out, tools::direct2d::wic& in, const Rect& rect,
                     int min, int max, bool reverse);

    // The results of the last successful Exec, blob by blob in the same order; empty after
    // a failed one.
    const tools::container::array<int>& Area() const { return mArea; }
    const tools::container::array<double>& GravityX() const { return mGravityX; }
    const tools::container::array<double>& GravityY() const { return mGravityY; }
    // A pixel of each blob itself: the top pixel of its leftmost column (the first pixel of its
    // first run). Its centre of gravity need not lie on it (a C, a crescent, a ring), and may
    // lie on another blob; a trace started here outlines this blob.
    const tools::container::array<int>& FirstX() const { return mFirstX; }
    const tools::container::array<int>& FirstY() const { return mFirstY; }

    static constexpr int kMaxBlobs = 30000;
    // How many blobs of at least the minimum area the last Exec left out of its results
    // beyond kMaxBlobs (the smallest); 0 after a failed one.
    int Dropped() const { return mDropped; }

private:
    // Gives this object new, empty result arrays.
    void _Forget();
    // The runs of the hole-filled selection of `rect` clamped to `in` (the clamped rectangle
    // into `region`); false when nothing of the rectangle lies in the picture.
    bool _Fill(runs::Table& filled, Rect& region, const image::PixelView& in, const Rect& rect,
               int min, int max, bool reverse);
    // The blobs into the results; with `filled` not null it receives the hole-filled runs.
    bool _Exec(runs::Table* filled, Rect& region, const image::PixelView& in, const Rect& rect,
               int threshold, bool reverse, int minArea);
    // The blobs of the hole-filled runs into the results (none when `any` is false), largest
    // first; with `filled` not null the runs move into it.
    bool _Blobs(runs::Table* filled, runs::Table& objects, const Rect& region, int64_t pixels, bool any,
                int minArea);
    // _Exec, then with `out` not null the hole-filled picture into it (the results go when that
    // fails).
    template <class Picture>
    bool _ExecWrite(Picture* out, const image::PixelView& in, const Rect& rect, int threshold,
                    bool reverse, int minArea);
    // The hole-filled picture of a width x height input into `out`, in place when it has that
    // size; false, `out` untouched, when a new picture cannot be had.
    bool _Write(image::Picture32& out, const runs::Table& filled, const Rect& region, int width,
                int height);
    bool _Write(tools::direct2d::wic& out, const runs::Table& filled, const Rect& region,
                int width, int height);

    tools::container::array<double> mGravityX;
    tools::container::array<double> mGravityY;
    tools::container::array<int> mArea;
    tools::container::array<int> mFirstX;
    tools::container::array<int> mFirstY;
    int mDropped = 0;
    std::pmr::memory_resource* mMemory;
};

}  // namespace zel::fzmodule::measure
