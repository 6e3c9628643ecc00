/*
 * Cuts a pattern model out of one picture and later locates it in another, leaving the matching
 * itself to the pattern search core. Both directions run alike: the picture is converted into the
 * shared mImage, a _Figure describes the rectangle to use, and the core works on the pair.
 * Register must succeed before Exec, because Exec searches with the block that Register left in
 * mModel. Only that block links the two steps, since mImage is a target for both conversions.
 */
#include "fzmodule/search/search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace zel::fzmodule::search {

Search::_Setting::~_Setting() = default;

Search::_Figure::_Figure(const Size& image, const Size& model, eLocation location)
{
    // In 64 bits, so that odd sizes give a rectangle the search refuses, not an overflow.
    const int64_t iw = image.cx;
    const int64_t ih = image.cy;
    const int64_t mw = model.cx;
    const int64_t mh = model.cy;
    // Half the spare space goes before the model and the far side mirrors it: 640 pixels with a
    // 480 model give 80 to 559. An odd remainder makes the rectangle one pixel larger, so 641
    // pixels give 80 to 560. A model side of 0 takes the whole axis.
    int64_t left = mw == 0 ? 0 : (iw - mw) / 2;
    int64_t top = mh == 0 ? 0 : (ih - mh) / 2;
    int64_t right = iw - left - 1;
    int64_t bottom = ih - top - 1;
    // The model 50 pixels in from the near edge of one axis, or from its far edge.
    auto inset = [](int64_t whole, int64_t part, bool fromFar, int64_t& low, int64_t& high) {
        low = fromFar ? whole - part - 50 : 50;
        high = low + part - 1;
    };
    // Only the axis that the location names is moved; the other stays centred. With 640 pixels and
    // a 480 model, Left gives 50 to 529 and Right gives 110 to 589.
    if (mw != 0 && mh != 0) {
        switch (location) {
        case Left:
        case Right:
            inset(iw, mw, location == Right, left, right);
            break;
        case Top:
        case Bottom:
            inset(ih, mh, location == Bottom, top, bottom);
            break;
        default:
            break;
        }
    }
    auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    std::memset(mBlock, 0, sizeof mBlock);
    // The 24 bytes are the 4-byte header and one 20-byte item: type and flag in bytes 4 to 7, the
    // four sides in bytes 8 to 23.
    new (mBlock) FIG_HEADER{24, 1};
    const uint16_t item[2] = {8, 0};
    const int32_t box[4] = {clamp(left), clamp(top), clamp(right), clamp(bottom)};
    std::memcpy(mBlock + 4, item, sizeof item);
    std::memcpy(mBlock + 8, box, sizeof box);
}

Search::_Figure::~_Figure() = default;

Search::~Search() = default;

template <class Picture>
int Search::_RegisterFrom(Picture& picture, bool readable, eLocation location)
{
    // _Register reads mLocation, so it is set first. The old model is dropped before the
    // conversion, so that a failed conversion leaves none behind.
    mLocation = location;
    mModel.clear();
    if (!mImage.Convert(picture)) {
        return readable ? kSearchNoMemory : kSearchBadFigure;
    }
    return _Register(mImage, ModelSize(), mSetting.level, mSetting.grid, mSetting.factor,
                     mSetting.fine);
}

int Search::Register(const image::PixelView& picture, eLocation location)
{
    return _RegisterFrom(picture, picture.IsValid(), location);
}

int Search::Register(tools::graphic::dib& dib, eLocation location)
{
    return _RegisterFrom(dib, !dib.IsEmpty(), location);
}

int Search::Register(tools::direct2d::wic& picture, eLocation location)
{
    return _RegisterFrom(picture, !picture.IsEmpty(), location);
}

template <class Picture>
int Search::_ExecFrom(Picture& picture, bool readable, double& x, double& y, double& score)
{
    x = y = score = 0;
    if (mModel.empty()) {
        return kSearchBadFigure;
    }
    if (!mImage.Convert(picture)) {
        return readable ? kSearchNoMemory : kSearchBadFigure;
    }
    // The core writes into locals, so the caller's zeros stand unless the search succeeds.
    double fx = 0;
    double fy = 0;
    double fs = 0;
    const int result = _Exec(mImage, mSetting.subPixel, mSetting.minScore, &fx, &fy, &fs);
    if (result != kSearchOk) {
        return result;
    }
    x = _Nearest(fx);
    y = _Nearest(fy);
    score = fs;
    return result;
}

int Search::Exec(const image::PixelView& picture, double& x, double& y, double& score)
{
    return _ExecFrom(picture, picture.IsValid(), x, y, score);
}

int Search::Exec(tools::graphic::dib& dib, double& x, double& y, double& score)
{
    return _ExecFrom(dib, !dib.IsEmpty(), x, y, score);
}

int Search::Exec(tools::direct2d::wic& picture, double& x, double& y, double& score)
{
    return _ExecFrom(picture, !picture.IsEmpty(), x, y, score);
}

int Search::_Register(image::Image& image, const Size& model, int level, int grid, int factor,
                      int fine)
{
    mModel.clear();
    const _Figure figure(image.Size(), model, mLocation);
    const int size =
        SearchModelSize(image.FZImage(), figure.Address(), 0, 0, 0, level, grid, factor, fine);
    if (size < 0) {
        return size;
    }
    // The block is built aside and swapped in only on success, which keeps mModel empty when the
    // core fails.
    std::vector<unsigned char> block;
    try {
        block.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return kSearchNoMemory;
    }
    const int result = SearchModel(image.FZImage(), figure.Address(), 0, 0, 0, level, grid,
                                   factor, fine, block.data());
    if (result == kSearchOk) {
        mModel.swap(block);
    }
    return result;
}

int Search::_Exec(image::Image& image, int subPixel, int minScore, double* x, double* y,
                  double* score)
{
    if (mModel.empty()) {
        return kSearchBadFigure;
    }
    // A 0 by 0 model makes the figure cover the whole picture, and the location then has no
    // effect.
    const _Figure figure(image.Size(), Size{0, 0}, Center);
    double angle = 0;
    // Zero offsets leave the plain displacement from the registered place. Passing the block's
    // size selects the overload that checks its headers against that size.
    return zel::fzmodule::Search(image.FZImage(), figure.Address(), subPixel, 0.0, 0.0, minScore,
                                 mModel.data(), mModel.size(), x, y, &angle, score);
}

double Search::_Nearest(double v)
{
    return std::round(v);
}

}  // namespace zel::fzmodule::search
