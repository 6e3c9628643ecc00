/*
 * Builds the surroundings an overlay reads from: SetUp() restores the static defaults, sizes the
 * view and the picture, and connects the calibration and the controller to the view. A test then
 * changes single conditions through View(), Picture(), Zoom() and Resolution(), and feeds Drag()
 * to a shape's Move(). The defaults are shared by all overlays of a class, so a place remembered
 * by one shape reaches the next one made until ResetDefaults() runs again.
 */
#pragma once

// A world for the overlay tests: one camera view of a given size showing a picture of a
// given display size, a calibration, the unit table and a controller whose lock the
// calibration line takes. The overlays' class-wide defaults are put back before each test.

#include <gtest/gtest.h>

#include <ctime>

#include "interface/ICalibration.h"
#include "interface/IUnit.h"
#include "shape/ability/IDrag.h"
#include "shape/system/Calendar.h"
#include "shape/system/CalibrationInfo.h"
#include "shape/system/Grid.h"
#include "shape/system/ImageInfo.h"
#include "shape/system/Plane.h"
#include "shape/system/Scale.h"
#include "shape/system/ScaleInfo.h"
#include "shape/system/SystemCatalogue.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/shape/property_fixtures.h"

namespace zel::shape::test {

class OverlayWorld : public ::testing::Test {
protected:
    using pointd = tools::graphic::pointd;
    using sizef = tools::direct2d::sizef;

    // A derived fixture that wants a fixed clock must set it after this call, because
    // ResetDefaults() removes the clock. Zoom is not set here and starts at the view's own value.
    void SetUp() override
    {
        system::InstallSystemShapes();
        ResetDefaults();
        View(800, 600);
        Picture(800, 600);
        Resolution(0.5, IUnit::um);
        mView.mCalibration = &mCalibration;
        mView.mController = &mController;
    }

    // Static and free of view state, so a test that loops over several cases can call it again
    // before making new shapes.
    static void ResetDefaults()
    {
        system::Grid::mDefStyle = 1;
        system::Grid::mDefPitch = 50.0;
        system::Grid::mDefUnit = IUnit::um;
        system::Grid::mDefVisible = false;
        for (auto& p : system::Scale::mDefPoint)
            p = pointd();
        system::Scale::mDefDivisionPixels = 50.0;
        system::Scale::mDefDivisions = 3;
        system::Scale::mDefVisible = false;
        system::ScaleInfo::mDefPoint[0] = pointd(400, 400);
        system::ScaleInfo::mDefPoint[1] = pointd(450, 450);
        system::CalibrationInfo::mDefVisible = false;
        system::CalibrationInfo::mDefDecimal = 2;
        system::CalibrationInfo::mDefPoint[0] = pointd(300, 300);
        system::CalibrationInfo::mDefPoint[1] = pointd(400, 330);
        system::ImageInfo::mDefVisible = false;
        for (bool& b : system::ImageInfo::mDefShow)
            b = true;
        // Two equal points at the origin mean that no place is saved; the image information is
        // then placed when it is first drawn.
        system::ImageInfo::mDefPoint[0] = system::ImageInfo::mDefPoint[1] = pointd();
        system::Calendar::mDefStyle = 2;
        system::Calendar::mDefVisible = false;
        system::Calendar::mDefPoint[0] = system::Calendar::mDefPoint[1] = pointd();
        system::Calendar::SetClock(nullptr);
    }

    void View(double w, double h) { mView.mPresenter.mViewSize = pointd(w, h); }
    // The picture's size; the presenter's display size is it times the zoom.
    void Picture(double w, double h)
    {
        // The view and its presenter each hold the picture's size, so both are set together. With
        // 1200 x 300 at zoom 0.8 the picture is shown 960 x 240.
        mView.mPresenter.mImageSize = pointd(w, h);
        mView.mRealSize = sizef(static_cast<float>(w), static_cast<float>(h));
    }
    void Zoom(double z) { mView.mPresenter.mZoom = z; }
    void Resolution(double unitsPerPixel, IUnit::eType unit)
    {
        ICalibration::IInfo info;
        info.Pixel(1000.0);
        // The length of 1000 pixels: 0.5 units per pixel gives 500 units over 1000 pixels.
        info.Scale(1000.0 * unitsPerPixel);
        info.Unit(unit);
        mCalibration.Setup(L"", L"", L"", info, -1, -1);
    }
    // 5 March 2024, 09:07:03.
    static std::tm FixedTime()
    {
        // Zeroes the fields not set below, so the weekday and the day of the year do not belong to
        // this date.
        std::tm t{};
        t.tm_year = 2024 - 1900;
        // Months count from 0, so 2 is March; the year above counts from 1900 and is stored as
        // 124.
        t.tm_mon = 2;
        t.tm_mday = 5;
        t.tm_hour = 9;
        t.tm_min = 7;
        t.tm_sec = 3;
        return t;
    }
    static ability::IDrag::Param Drag(double dx, double dy, pointd mouse = pointd(-1, -1))
    {
        ability::IDrag::Param p;
        p.mDrag = sizef(static_cast<float>(dx), static_cast<float>(dy));
        // Fixed at the size SetUp() gives the view; it does not follow a later View() call.
        p.mSize = sizef(800, 600);
        p.mPoint = mouse;
        return p;
    }

    // The order of the members matters: the view points to the calibration and the controller, and
    // the plane is built from the view's address. Destruction runs in reverse, so each goes before
    // what it points to.
    IUnit mUnits;
    ICalibration mCalibration;
    PropertyController mController;  // only its lock matters here
    fakes::FakeCameraView mView;
    system::Plane mPlane{&mView};
};

}  // namespace zel::shape::test
