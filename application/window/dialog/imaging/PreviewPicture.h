#pragma once

// The filtering of a picture for the image-processing dialogs, safe to run on a worker: it
// reads only its arguments. The filters need a width that is a multiple of 16 pixels; the
// picture is widened for them by repeating its last column and cut back afterwards, so the
// result always has the size of the picture given (the user's picture is never cropped).

#include <memory>
#include <vector>

#include <QImage>

#include "interface/filter/IImageFilter.h"
#include "tools/direct2d/wic.h"

namespace zel::application::window::dialog::imaging {

using FilterCopies = std::vector<std::shared_ptr<IImageFilter>>;

// Copies of the enabled filters of a chain, each made by its own class, in chain order, for
// one run on a worker; a filter that cannot copy itself is left out.
template <class Chain>
FilterCopies SnapshotFilters(Chain& chain)
{
    FilterCopies copies;
    for (int i = 0; i < chain.Size(); ++i)
        if (chain[i] && chain[i]->Enable())
            if (IImageFilter* copy = chain[i]->Clone())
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

// The quick stand-in for a preview of a large picture: the work is done on a copy reduced by
// a whole factor so that its longer side is at most kCoarseSide pixels, and the result is
// enlarged back to the picture's size, so the view always gets a picture of its own size.
constexpr int kCoarseSide = 768;
// Whether a picture is large enough for the stand-in to pay.
bool WantsCoarse(const tools::direct2d::wic& picture);
// The picture reduced by the smallest whole factor that brings its longer side to at most
// kCoarseSide (nearest pixel).
tools::direct2d::wic Reduce(const tools::direct2d::wic& picture);
// Full-size pictures kept for the stand-ins of one dialog, so that a drag does not allocate
// (and fault in) a new picture at every move. A buffer is written again only while nothing
// else shares it; one that the view still shows is left alone. Used by one thread at a time
// (the preview worker).
class CoarseBuffers {
public:
    static constexpr int kBuffers = 3;
    // A picture of width x height in format that no one else holds (pixels undefined).
    QImage* Take(int width, int height, QImage::Format format);

private:
    QImage mBuffers[kBuffers];
};

// The picture enlarged to width x height (nearest pixel), into a buffer of the pool when
// one is given.
tools::direct2d::wic Enlarge(const tools::direct2d::wic& picture, int width, int height,
                             CoarseBuffers* pool = nullptr);

}  // namespace zel::application::window::dialog::imaging
