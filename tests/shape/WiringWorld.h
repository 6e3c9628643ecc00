#pragma once

// The real shape controller on the real planes and shapes of the library: the overlay planes,
// the measure plane with its manager, the comment plane with the clipboard. The view is the
// fake camera view (800 x 600, zoom 2) on a document, calibrated 2 micrometres per pixel, the
// application has its two list windows. The mouse is driven as the view drives it.

#include <string>
#include <vector>

#include "interface/IUnit.h"
#include "shape/PlaneCatalogue.h"
#include "shape/comment/Plane.h"
#include "shape/measure/Plane.h"
#include "shape/system/Plane.h"
#include "tests/fakes/FakeOutputList.h"
#include "tests/shape/ControllerFixture.h"
#include "tests/shape/MeasureWorld.h"

namespace zel::shape::test {

class WiringWorld : public ControllerWorld {
protected:
    void SetUp() override
    {
        ControllerWorld::SetUp();
        // The stand-ins of the controller's own tests go: the library's shapes and planes.
        mController.reset();
        comment::InstallCommentShapes();
        measure::InstallMeasureShapes();
        system::InstallSystemShapes();
        base::InstallPlaneMaker(&MakeViewPlane);
        for (int i = 0; i < base::Setting::kDispItems; ++i)
            mSetting.DispFlg(i) = true;
        Calibrate(mCalibration, 2.0);
        mView.mCalibration = &mCalibration;
        mView.mDocument = reinterpret_cast<zel::measure::main::Document*>(0x1000);
        mView.mPresenter.mZoom = 2.0;
        mView.mPresenter.mImageSize = pointd(400, 300);
        mApplication.mMeasureList = &mMeasureList;
        mApplication.mStatisticsList = &mStatisticsList;
        mApplication.mActiveCameraView = &mView;
        mController = std::make_unique<WatchedController>();
        mController->Initialize(&mView, &mRenderer);
    }

    measure::Plane* MeasurePlane() { return dynamic_cast<measure::Plane*>(PlaneAt(1)); }
    comment::Plane* CommentPlane() { return dynamic_cast<comment::Plane*>(PlaneAt(3)); }
    system::Plane* Overlays(int i) { return dynamic_cast<system::Plane*>(PlaneAt(i)); }

    // A line from a to b drawn by two clicks in the mode of type, the mode left again (which
    // empties the selection); the shape made.
    base::Shape* DrawLine(IShape::eType type, int ax, int ay, int bx, int by)
    {
        C().Mode(type);
        base::Plane* plane = IShape::IsComment(type) ? PlaneAt(3) : PlaneAt(1);
        const int before = plane->List().Size();
        Click(ax, ay);
        MoveTo((ax + bx) / 2, (ay + by) / 2);
        Click(bx, by);
        C().Mode(IShape::eNone);
        if (plane->List().Size() != before + 1)
            return nullptr;
        return plane->List()[plane->List().Size() - 1];
    }

    std::vector<std::wstring> MeasureNames()
    {
        std::vector<std::wstring> names;
        const auto& shapes = MeasurePlane()->List();
        for (int i = 0; i < shapes.Size(); ++i)
            names.push_back(static_cast<measure::Shape*>(shapes[i])->Name().ToStdWString());
        return names;
    }

    IUnit mUnits;
    ICalibration mCalibration;
    fakes::FakeOutputList mMeasureList;
    fakes::FakeOutputList mStatisticsList;
};

}  // namespace zel::shape::test
