#pragma once

// The binarisation by a grey range that also fills the holes of the white objects: pixels
// whose grey value lies inside Min()..Max() (outside it with Reverse()) and every
// 4-connected area of the other pixels that does not reach the picture's border become
// white (255, 255, 255, 255); all other pixels become (1, 1, 1, 255).
//
// It keeps the settings of the plain binarisation it derives from and only has a type id
// of its own, so the factory copies it as a hole-plug filter. It lives here, not beside
// the other filters, because it needs the blob labeling of this library.
//
// Ownership and threads as for every image filter: one thread at a time; Exec changes only
// the picture it is given. Coordinates are picture pixels, (0, 0) top-left.

#include "interface/filter/IBinFilter.h"
#include "tools/direct2d/types.h"
#include "tools/direct2d/wic.h"

#include <memory_resource>

namespace zel::fzmodule::measure {

class HolePlugBinFilter : public IBinFilter {
public:
    HolePlugBinFilter();
    HolePlugBinFilter(const HolePlugBinFilter&) = default;
    HolePlugBinFilter& operator=(const HolePlugBinFilter&) = default;
    ~HolePlugBinFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    // Replaces the picture by its hole-filled binarisation, of the same size. An empty
    // picture, or one whose work picture cannot be made, is left as it was.
    void Exec(tools::direct2d::wic& image) override;

protected:
    // The same inside rect (truncated to whole pixels, right and bottom inclusive); the
    // picture outside it becomes 0. False, with the picture left as it was, when the
    // picture is empty, the rectangle misses it or the work buffers cannot be had from
    // memory.
    bool _Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& rect,
               std::pmr::memory_resource* memory = std::pmr::get_default_resource());
};

}  // namespace zel::fzmodule::measure
