#include "measure/d3d10/drawing/texture.h"

#include <algorithm>
#include <cmath>

namespace zel::d3d10::drawing {

namespace {

// Window pixels of a picture's side: its pixels over its device pixel ratio. A side made as
// round(n x ratio) pixels gives n back for every ratio of at least 1.
int WindowPixels(int pixels, const QImage* image)
{
    const double ratio = image ? image->devicePixelRatio() : 1.0;
    return ratio == 1.0 ? pixels : static_cast<int>(std::lround(pixels / ratio));
}

}  // namespace

void texture::Create(int width, int height, double ratio)
{
    Release();
    mWidth = std::max(width, 1);
    mHeight = std::max(height, 1);
    mRatio = ratio > 0.0 ? ratio : 1.0;
    mCurrent = 0;
}

void texture::Release()
{
    mCurrent = -1;
    mWidth = 0;
    mHeight = 0;
    mTarget[0].Release();
    mTarget[1].Release();
}

tools::direct2d::wic& texture::Back()
{
    tools::direct2d::wic& back = mTarget[mCurrent < 0 ? 0 : 1 - mCurrent];
    if (mCurrent >= 0 && back.IsEmpty()) {
        back.Create(static_cast<float>(std::lround(mWidth * mRatio)), static_cast<float>(std::lround(mHeight * mRatio)));
        back.Image()->setDevicePixelRatio(mRatio);
    }
    return back;
}

int texture::Width() const
{
    if (mCurrent < 0)
        return 0;
    const tools::direct2d::wic& front = mTarget[mCurrent];
    return front.IsEmpty() ? mWidth : WindowPixels(front.Width(), front.Image());
}

int texture::Height() const
{
    if (mCurrent < 0)
        return 0;
    const tools::direct2d::wic& front = mTarget[mCurrent];
    return front.IsEmpty() ? mHeight : WindowPixels(front.Height(), front.Image());
}

}  // namespace zel::d3d10::drawing
