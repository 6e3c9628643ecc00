#pragma once

// The filtering of a picture for the image-processing dialogs, safe to run on a worker: it
// reads only its arguments. The filters need a width that is a multiple of 16 pixels; the
// picture is widened for them by repeating its last column and cut back afterwards, so the
// result always has the size of the picture given (the user's picture is never cropped).

#include <memory>
#include <vector>

#include "interface/filter/IImageFilter.h"
#include "tools/direct2d/wic.h"

namespace zel::application::window::dialog::imaging {

using FilterCopies = std::vector<std::shared_ptr<IImageFilter>>;

// A copy of a filter of the catalogue with its settings, or null for a type made elsewhere
// (the hole-plug binarisation).
IImageFilter* CloneFilter(const IImageFilter& filter);
// Copies of the enabled filters of a chain, in chain order, for one run on a worker.
template <class Chain>
FilterCopies SnapshotFilters(Chain& chain)
{
    FilterCopies copies;
    for (int i = 0; i < chain.Size(); ++i)
        if (chain[i] && chain[i]->Enable())
            if (IImageFilter* copy = CloneFilter(*chain[i]))
                copies.emplace_back(copy);
    return copies;
}

// The picture widened to the next multiple of 16 pixels by repeating its last column (the
// picture itself when it is one already); empty for an empty picture.
tools::direct2d::wic PadWidth16(const tools::direct2d::wic& picture);
// The left `width` columns of a picture (the picture itself when it is that wide already).
tools::direct2d::wic CutWidth(const tools::direct2d::wic& picture, int width);
// A new picture: `picture` run through the filters in order, of the picture's own size.
tools::direct2d::wic FilterPicture(const tools::direct2d::wic& picture, const FilterCopies& filters);

}  // namespace zel::application::window::dialog::imaging
