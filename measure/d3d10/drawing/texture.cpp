#include "measure/d3d10/drawing/texture.h"

#include <algorithm>

namespace zel::d3d10::drawing {

void texture::Create(int width, int height)
{
    Release();
    mWidth = std::max(width, 1);
    mHeight = std::max(height, 1);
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
    if (mCurrent >= 0 && back.IsEmpty())
        back.Create(static_cast<float>(mWidth), static_cast<float>(mHeight));
    return back;
}

int texture::Width() const
{
    if (mCurrent < 0)
        return 0;
    return mTarget[mCurrent].IsEmpty() ? mWidth : mTarget[mCurrent].Width();
}

int texture::Height() const
{
    if (mCurrent < 0)
        return 0;
    return mTarget[mCurrent].IsEmpty() ? mHeight : mTarget[mCurrent].Height();
}

}  // namespace zel::d3d10::drawing
