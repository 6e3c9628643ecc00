#pragma once

#include "interface/filter/IImageFilter.h"
#include "tools/direct2d/types.h"

namespace zel {

// Colour extraction: every pixel becomes the grey of one of its channels (alpha kept), and a
// second picture, ExtractImage(), holds that channel alone on black (opaque). Without a
// channel the filter has nothing to read and leaves the picture as it is.
class IColorFilter : public IImageFilter {
public:
    IColorFilter();
    IColorFilter(const IColorFilter&) = default;
    IColorFilter& operator=(const IColorFilter&) = default;
    ~IColorFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;

    // By code: 0 no channel, 1 red, 2 green, 3 blue; any other code changes nothing.
    void Color(int code);
    // The code back: 0 none, 1 red, 2 green, 3 blue.
    int Color() const;
    // The extracted picture of the last Exec (a handle on it); empty before and after an Exec
    // without a channel.
    tools::direct2d::wic ExtractImage() const { return mExtract; }

protected:
    // The region in picture pixels; its bounds are truncated and kept inside the picture.
    void _Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& region);

private:
    int mChannel = -1;  // byte of the pixel: 0 blue, 1 green, 2 red; -1 none
    tools::direct2d::wic mExtract;
};

}  // namespace zel
