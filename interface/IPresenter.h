#pragma once

#include "interface/PlatformTypes.h"
#include "interface/ViewConverter.h"
#include "interface/ViewLayer.h"
#include "tools/direct2d/wic.h"
#include "tools/graphic/pointd.h"

namespace zel {

class IShapeController;

// The view transform of one image window: zoom, pan, rotation and flips of the shown picture.
// Implemented by the main program's presenter; owned by its camera view. Window points are
// window pixels, image points image pixels; rotation is in degrees (its sense, and every
// coordinate space, as ViewConverter states them).
class IPresenter {
public:
    IPresenter() = default;
    IPresenter(const IPresenter&) = delete;
    IPresenter& operator=(const IPresenter&) = delete;
    virtual ~IPresenter() = default;

    virtual void ShapeController(IShapeController* controller) = 0;
    // The picture to show, uploaded to the view's render device.
    virtual void Image(measure::d3d10::Device* device, tools::direct2d::wic picture) = 0;
    virtual void Fit() = 0;
    virtual double FitZoom() = 0;
    virtual tools::graphic::pointd Offset() = 0;
    virtual void Move(double dx, double dy) = 0;
    virtual void Zoom(double zoom, const tools::graphic::pointd& fixed) = 0;
    virtual void Zoom(bool in, const tools::graphic::pointd& fixed) = 0;
    virtual void Zoom(double zoom) = 0;
    virtual void Zoom(bool in) = 0;
    virtual double Zoom() = 0;
    virtual double Rotation() = 0;
    virtual void Rotation(double degrees) = 0;
    virtual bool FlipVertical() = 0;
    virtual bool FlipHorizontal() = 0;
    virtual bool IsFit() = 0;
    virtual tools::graphic::pointd ImageSize() = 0;
    virtual tools::graphic::pointd Origin() = 0;
    virtual tools::graphic::pointd ViewSize() = 0;
    // The shown image size: image size times zoom, rotated.
    virtual tools::graphic::pointd DisplaySize() = 0;
    virtual void Render(eViewLayer layer) = 0;
    // Sends the visible image rectangle as event 500 to the members with interest bit 0x20.
    virtual void NotifyFrame() = 0;
    // The view's conversions at this moment, taken whole: a caller that converts more than one
    // point, or a point and the zoom, takes one of these instead of asking point by point.
    virtual ViewConverter Converter() = 0;
};

}  // namespace zel
