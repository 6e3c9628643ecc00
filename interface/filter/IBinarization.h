#pragma once

// The binarisation: turns a picture into black and white for display and for the automatic
// counts. It runs its own chain of pre-filters, then either extracts a colour channel and
// keeps a grey range, or keeps the pixels near picked colours (colour pick-up). The pictures
// of each stage stay for the dialogs until the next Exec; pixel coordinates are those of the
// (cropped) pictures, x to the right, y downward from the top-left pixel.
//
// One process-wide default holds the user's settings: Initialize() makes it and reads it
// from local.xml at start-up, Terminate() writes it back at exit. Terminate() does not delete
// it: the measure setting, the windows and a count still finishing end after that step and
// may still read it. The default is deleted once, when the interface library unloads, after
// every library that links it has ended.
//
// Ownership: the pre-filter chain owns its filters; copies made with the copy constructor
// share that chain (a filter switched on through one is on in both) but each has its own
// list of picked colours. IBinarization(IBinarization*) makes a binarisation with a chain of
// its own.
//
// Threads: Exec runs on one thread at a time (the dialog's, or a count's worker); while it
// runs, IsExec() may be read from any thread. Initialize and Terminate run on the start-up
// thread while no worker runs. Nothing here takes a lock.

#include <atomic>
#include <optional>

#include "interface/container/array.h"
#include "interface/container/set.h"
#include "interface/container/sptr.h"
#include "interface/filter/IImageFilter.h"
#include "tools/direct2d/types.h"
#include "tools/direct2d/wic.h"

namespace zel {

class IBinarization {
public:
    using filters = tools::container::set<IImageFilter>;
    using colors = tools::container::array<tools::direct2d::color>;

    // Colour type 0 (brightness), range 0 to 128, not reversed, measuring, no pick-up, back
    // colour opaque black, colour ranges 50; the pre-filters grey scale, colour inversion,
    // gradation, shading correction, colour adjustment, noise reduction and edge enhancement
    // (made by the factory, all off).
    IBinarization();
    // Shares the pre-filter chain, copies the picked colours into a list of its own, and
    // copies the picture handles and every setting.
    IBinarization(const IBinarization& other);
    IBinarization& operator=(const IBinarization& other);
    // The settings of source with empty pictures, no picked colours, not running, and a
    // chain of copies of source's filters (CopyFilters). Null: the defaults.
    explicit IBinarization(IBinarization* source);
    virtual ~IBinarization();

    // Replaces target's pre-filters by copies of source's, made by the factory, in order. A
    // filter the factory cannot copy is left out; without a factory target keeps its chain.
    // Nothing when both are the same object.
    static void CopyFilters(IBinarization* target, IBinarization* source);

    // The pipeline: input = a copy of source cropped to a multiple of 16 pixels wide; the
    // enabled pre-filters, then the colour extraction and the grey range (or the colour
    // pick-up) on result. A picture narrower than 16 pixels is filtered by nothing.
    void Exec(tools::direct2d::wic& result, tools::direct2d::wic& source);
    // The same pipeline on picture itself, for a caller whose picture is its own copy (every
    // handle sharing its pixels sees the result): a picture not a multiple of 16 pixels wide
    // is first replaced by its cropped copy. No stage picture is kept: InputImage(),
    // FilterImage(), ColorImage() and BinaryImage() are empty afterwards.
    void ExecInPlace(tools::direct2d::wic& picture);

    // The grey range of IBinFilter, when that is all the pipeline would do to a picture of at
    // least 16 pixels' width: no pre-filter on, brightness (colour type 0), no pick-up, and the
    // factory's binarisation filter is IBinFilter itself. None otherwise. A caller that needs
    // only which pixels come out black can then take them from IBinFilter::SelectBlack.
    struct GreyRange {
        int min = 0;
        int max = 0;
        bool reverse = false;
    };
    std::optional<GreyRange> PlainRange();

    // The colour of the filter picture at p (truncated to whole pixels).
    std::optional<tools::direct2d::color> GetFilterColor(const tools::direct2d::pointf& p);
    // The pixel (x, y) as a colour with alpha 1: opaque black for an empty picture, no colour
    // for a point outside a picture.
    static std::optional<tools::direct2d::color> GetColor(tools::direct2d::wic& picture, int x, int y);

    // The process-wide default: null before the first Initialize(), then the same object until
    // the interface library unloads (Terminate() keeps it).
    static IBinarization* DefBinarization() noexcept { return mDefBinarization.Get(); }
    // Makes the default when there is none and reads its colour type, reverse flag,
    // thresholds and back colour from local.xml; a value that is absent or not a number
    // leaves the default's.
    static void Initialize();
    // Writes those five values into local.xml (nodes that exist only); the default stays. A
    // second call writes them again.
    static void Terminate();

    filters& Filters() { return mFilters; }
    tools::direct2d::wic& InputImage() { return mInput; }
    tools::direct2d::wic FilterImage() const { return mFilter; }
    tools::direct2d::wic ColorImage() const { return mColor; }
    tools::direct2d::wic BinaryImage() const { return mBinary; }
    int& ColorType() { return mColorType; }  // 0 brightness, 1 red, 2 green, 3 blue
    int& MinThreshold() { return mMinThreshold; }
    int& MaxThreshold() { return mMaxThreshold; }
    bool& Reverse() { return mReverse; }
    bool& Measure() { return mMeasure; }
    bool& HasShape() { return mHasShape; }
    bool& PickupMode() { return mPickupMode; }
    colors& PickupColor() { return mPickupColor; }
    tools::direct2d::color& BackColor() { return mBackColor; }
    // Range i: 0 red, 1 green, 2 blue (an index outside is taken as the nearest of them).
    int& ColorRange(int i) { return mColorRange[i < 0 ? 0 : (i > 2 ? 2 : i)]; }
    // True only while Exec runs.
    bool IsExec() const { return mRunning.load(std::memory_order_acquire); }

    // Holder of the default; defined with the library's other process-wide objects, and
    // destroyed with them.
    static tools::container::sptr<IBinarization> mDefBinarization;

private:
    void _DefaultFilters();
    void _ReleaseStages();
    // The filters, then the extraction and the grey range (or the pick-up) on result; with
    // keep the stage pictures are kept for the dialogs.
    void _Run(tools::direct2d::wic& result, bool wide, bool keep);
    void _CopySettings(const IBinarization& other);

    filters mFilters;
    tools::direct2d::wic mInput;
    tools::direct2d::wic mFilter;
    tools::direct2d::wic mColor;
    tools::direct2d::wic mBinary;
    int mColorType = 0;
    int mMinThreshold = 0;
    int mMaxThreshold = 128;
    bool mReverse = false;
    bool mMeasure = true;
    bool mHasShape = false;
    bool mPickupMode = false;
    colors mPickupColor;
    tools::direct2d::color mBackColor{0.0f, 0.0f, 0.0f, 1.0f};
    int mColorRange[3] = {50, 50, 50};
    std::atomic<bool> mRunning{false};
};

}  // namespace zel
