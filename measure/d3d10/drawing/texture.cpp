#include "measure/d3d10/drawing/texture.h"

namespace zel::d3d10::drawing {

void texture::Create(int width, int height)
{
    Release();
    mTarget[0].Create(static_cast<float>(width), static_cast<float>(height));
    mTarget[1].Create(static_cast<float>(width), static_cast<float>(height));
    mCurrent = 0;
}

void texture::Release()
{
    mCurrent = -1;
    mTarget[0].Release();
    mTarget[1].Release();
}

int texture::Width() const { return mCurrent < 0 ? 0 : mTarget[mCurrent].Width(); }
int texture::Height() const { return mCurrent < 0 ? 0 : mTarget[mCurrent].Height(); }

}  // namespace zel::d3d10::drawing
