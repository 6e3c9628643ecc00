#pragma once

// An ordered chain of image filters with the pictures it works on: the caller puts the
// picture to process into InputImage(), Exec() crops it to a width that is a multiple of 16
// pixels and leaves the result, filtered by every enabled filter in chain order, in
// OutputImage(). The temporary picture is kept for the dialogs and never touched here.
//
// Ownership: the chain owns its filters (an owning set). Copies of a chain share the filter
// set and hold copies of the three picture handles.
//
// Threads: one thread at a time, like the filters it runs.

#include "interface/container/set.h"
#include "interface/filter/IImageFilter.h"
#include "tools/direct2d/wic.h"

namespace zel {

class IImageFilters : public tools::container::set<IImageFilter> {
public:
    IImageFilters();
    IImageFilters(const IImageFilters&) = default;
    IImageFilters& operator=(const IImageFilters&) = default;
    virtual ~IImageFilters();

    // Appends filter, which the chain owns from now on, and makes the chain its owner.
    void Add(IImageFilter* filter);

    tools::direct2d::wic& InputImage() { return mInput; }
    tools::direct2d::wic& TempImage() { return mTemp; }
    tools::direct2d::wic& OutputImage() { return mOutput; }

    // Nothing when the input is empty. Otherwise crops the input (ConvertMultiple16), makes
    // the output an independent copy of it and runs every enabled filter on the output in
    // chain order. A picture narrower than 16 pixels has no width left to filter: it is kept
    // whole and copied to the output unfiltered.
    void Exec();

    // Drops the columns right of the largest multiple of 16 pixels of the width (nothing is
    // scaled; the height and the pixel format stay). False, with the picture left as it is,
    // when the picture is empty or narrower than 16 pixels, so that no filter is run on a
    // width of 0.
    static bool ConvertMultiple16(tools::direct2d::wic& image);

private:
    tools::direct2d::wic mInput;
    tools::direct2d::wic mTemp;
    tools::direct2d::wic mOutput;
};

}  // namespace zel
