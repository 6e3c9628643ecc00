/*
 * Sets a painter up on a layer's picture with the stock font, and ends a drawing still open when
 * the painter is destroyed.
 */
#include "measure/d3d10/drawing/dxgi.h"

#include "tools/direct2d/factory.h"

namespace zel::d3d10::drawing {

dxgi::dxgi(tools::direct2d::wic& target, float width, float height)
{
    mBitmap = target;
    mTarget = target.CreateRenderTarget();
    mFont = tools::direct2d::factory::Factory().StockFont(L"default");
    mFrame = rectf(0.0f, 0.0f, width, height);
}

dxgi::~dxgi()
{
    if (mTarget.IsDrawing())
        mTarget.EndDraw();
}

}  // namespace zel::d3d10::drawing
