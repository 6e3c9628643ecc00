#pragma once

// A view for the measurement tests: the unit table, a measure setting showing every result,
// the application with its two list windows, a camera view on a document with a calibration
// of 2 micrometres per pixel at zoom 2, and its measure plane.

#include <memory>

#include <gtest/gtest.h>

#include "interface/ICalibration.h"
#include "interface/IImageFile.h"
#include "interface/IUnit.h"
#include "shape/base/Setting.h"
#include "shape/measure/Line.h"
#include "shape/measure/Manager.h"
#include "shape/measure/Plane.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/FakeOutputList.h"
#include "tests/shape/shape_fixtures.h"

namespace zel::shape::test {

// A camera view that knows its document.
class DocumentCameraView : public fakes::FakeCameraView {
public:
    DocumentCameraView() { mDocument = reinterpret_cast<zel::measure::main::Document*>(0x1000); }
    ~DocumentCameraView() override { _Leave(); }
};

// A calibration of resolution micrometres per pixel.
inline void Calibrate(ICalibration& calibration, double resolution, IUnit::eType unit = IUnit::um)
{
    ICalibration::IInfo info;
    info.Pixel(1.0);
    info.Scale(resolution);
    info.Unit(unit);
    calibration.Setup(L"", L"", L"", info, 0, 0);
}

// An image shown at a quarter of its width: its calibration's real-size ratio is 4.
inline std::unique_ptr<IImageFile> QuarterShownImage()
{
    tools::direct2d::wic picture;
    picture.Create(28000.0f, 8.0f);
    return std::make_unique<IImageFile>(picture, nullptr);
}

class MeasureWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < base::Setting::kDispItems; ++i)
            mSetting.DispFlg(i) = true;
        Calibrate(mCalibration, 2.0);
        mView.mCalibration = &mCalibration;
        mView.mPresenter.mZoom = 2.0;
        mView.mPresenter.mImageSize = tools::graphic::pointd(100.0, 50.0);
        mApplication.mMeasureSetting = &mSetting;
        mApplication.mMeasureList = &mMeasureList;
        mApplication.mStatisticsList = &mStatisticsList;
        mApplication.mActiveCameraView = &mView;
        mPlane = std::make_unique<measure::Plane>(&mView, nullptr);
        mPlane->Initialize();
    }
    void TearDown() override { mPlane.reset(); }

    // A plot parameter at a view point with the view's calibration and zoom.
    ability::IPlot::Param At(float x, float y) const
    {
        return ability::IPlot::Param(tools::direct2d::pointf(x, y), &mCalibration, mView.mPresenter.mZoom, true,
                                     tools::graphic::pointd());
    }

    // A length from a to b plotted point by point and ended as the controller does it, then
    // the manager's update that follows every creation.
    measure::Line* DrawLine(float ax, float ay, float bx, float by)
    {
        auto* line = new measure::Line(At(ax, ay));
        mPlane->Add(line);
        line->Plot(0, At(ax, ay));
        line->Plot(1, At(bx, by));
        line->EndCreate();
        Manager().Update(mPlane.get(), true);
        return line;
    }

    measure::Manager& Manager() { return mPlane->MeasureManager(); }

    // The setting holds cursors, which need the Qt application.
    struct GuiReady {
        GuiReady() { EnsureGuiApplication(); }
    } mGui;
    IUnit mUnits;
    base::Setting mSetting;
    fakes::FakeApplication mApplication;
    fakes::FakeOutputList mMeasureList;
    fakes::FakeOutputList mStatisticsList;
    DocumentCameraView mView;
    ICalibration mCalibration;
    std::unique_ptr<measure::Plane> mPlane;
};

}  // namespace zel::shape::test
