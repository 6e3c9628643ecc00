/*
 * Stands in for the view: setters write public fields, getters read them back, and each override
 * logs its text through Record before it touches a field. Overloads log different texts, so a test
 * can tell a read from a write. No field is adjusted to match another: a zoom leaves the offset
 * alone and Fit leaves the zoom alone, so the test has to set up a consistent view itself.
 */
#pragma once

#include <string>

#include "interface/IPresenter.h"
#include "tests/fakes/CallLog.h"

namespace zel::fakes {

// A presenter whose state is plain fields, converting through the converter its fields make
// (ToImage divides by the zoom, (0, 0) at zoom 0; ToLocal subtracts origin and offset); every
// call is recorded.
class FakePresenter : public IPresenter, public CallLog {
public:
    void ShapeController(IShapeController* controller) override
    {
        Record("ShapeController");
        mController = controller;
    }
    void Image(measure::d3d10::Device*, tools::direct2d::wic picture) override
    {
        Record("Image");
        mImage = picture;
        // The size follows the picture, so a test that wants another size has to set mImageSize
        // after this call.
        mImageSize = tools::graphic::pointd(picture.Width(), picture.Height());
    }
    void Fit() override { Record("Fit"); }
    double FitZoom() override { Record("FitZoom"); return mFitZoom; }
    tools::graphic::pointd Offset() override { Record("Offset"); return mOffset; }
    void Move(double dx, double dy) override
    {
        Record("Move");
        // Steps add up without a limit: from (0, 0), Move(3, 0) twice gives (6, 0).
        mOffset.x += dx;
        mOffset.y += dy;
    }
    void Zoom(double zoom, const tools::graphic::pointd&) override { Record("Zoom(double,point)"); mZoom = zoom; }
    // Just the direction is logged; mZoom keeps its value, as in the one-argument form.
    void Zoom(bool in, const tools::graphic::pointd&) override { Record(in ? "Zoom(in,point)" : "Zoom(out,point)"); }
    void Zoom(double zoom) override { Record("Zoom(double)"); mZoom = zoom; }
    void Zoom(bool in) override { Record(in ? "Zoom(in)" : "Zoom(out)"); }
    double Zoom() override { Record("Zoom"); return mZoom; }
    double Rotation() override { Record("Rotation"); return mRotation; }
    void Rotation(double degrees) override { Record("Rotation(double)"); mRotation = degrees; }
    bool FlipVertical() override { Record("FlipVertical"); return mFlipVertical; }
    bool FlipHorizontal() override { Record("FlipHorizontal"); return mFlipHorizontal; }
    bool IsFit() override { Record("IsFit"); return mFit; }
    tools::graphic::pointd ImageSize() override { Record("ImageSize"); return mImageSize; }
    tools::graphic::pointd Origin() override { Record("Origin"); return mOrigin; }
    tools::graphic::pointd ViewSize() override { Record("ViewSize"); return mViewSize; }
    tools::graphic::pointd DisplaySize() override
    {
        Record("DisplaySize");
        // Scaled by zoom alone, rotation ignored: a 200 x 100 image at zoom 0.5 gives (100, 50).
        // The fields are read directly, so no ImageSize or Zoom entry joins the log.
        return tools::graphic::pointd(mImageSize.x * mZoom, mImageSize.y * mZoom);
    }
    // The layer is logged as its enum number, so an expected text needs the number, not the name.
    void Render(eViewLayer layer) override { Record("Render(" + std::to_string(layer) + ")"); }
    void NotifyFrame() override { Record("NotifyFrame"); }
    // The fields as one state of the view; the fake's origin stands as it is set.
    ViewConverter Converter() override
    {
        Record("Converter");
        // Filled anew on each call; a field changed later needs another Converter() call to show.
        ViewConverter::State s;
        s.viewWidth = mViewSize.x;
        s.viewHeight = mViewSize.y;
        s.pictureWidth = mImageSize.x;
        s.pictureHeight = mImageSize.y;
        s.zoom = mZoom;
        s.rotation = mRotation;
        s.mirrorHorizontal = mFlipHorizontal;
        s.mirrorVertical = mFlipVertical;
        s.offset = mOffset;
        s.origin = mOrigin;
        s.display = tools::graphic::pointd(mImageSize.x * mZoom, mImageSize.y * mZoom);
        return ViewConverter(s);
    }

    IShapeController* mController = nullptr;
    tools::direct2d::wic mImage;
    double mZoom = 1.0;
    double mFitZoom = 1.0;
    double mRotation = 0.0;
    bool mFlipVertical = false;
    bool mFlipHorizontal = false;
    bool mFit = false;
    tools::graphic::pointd mOffset;
    tools::graphic::pointd mOrigin;
    tools::graphic::pointd mImageSize;
    tools::graphic::pointd mViewSize;
};

}  // namespace zel::fakes
