#pragma once

#include "shape/ability/Parameter.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"

namespace zel::shape::base {
class Shape;
}

namespace zel::shape::ability {

class IDestroy;

// Being drawn with the mouse, one plotted point at a time.
class IPlot {
public:
    // One plotted point; also what a plotted shape is constructed from.
    struct Param {
        Param() = default;
        Param(const tools::direct2d::pointf& point, const ICalibration* calibration, double scale,
              bool leftButton, const tools::graphic::pointd& stage)
            : mPoint(point), mCalibration(calibration), mScale(scale), mLeftButton(leftButton),
              mStage(stage)
        {
        }

        tools::direct2d::pointf mPoint;  // the mouse point converted by the creation plane
        const ICalibration* mCalibration = nullptr;  // may be null
        double mScale = 0.0;                         // the view's zoom; -1 without a view
        bool mLeftButton = false;                    // the mouse event's left-drag flag
        tools::graphic::pointd mStage;               // the plane's XY-stage position
    };

    IPlot() = default;
    IPlot(const IPlot&) = default;
    IPlot& operator=(const IPlot&) = default;
    virtual ~IPlot() = default;

    // Sets point index to the param's point (a shape may append past its last point); returns
    // a shape to select at that moment, or null.
    virtual base::Shape* Plot(int index, const Param& param) = 0;
    // The least number of fixed points with which creation may end.
    virtual int PlotMin() const { return PlotMax(); }
    // The number of fixed points at which creation ends by itself; -1 no limit (ended by a
    // double-click), 0 never plotted.
    virtual int PlotMax() const = 0;
    // Finishes construction; returns the finished shape to select, or null.
    virtual base::Shape* EndCreate() = 0;
    // Withdraws the last plotted point.
    virtual void CancelPlot(const Parameter& param) = 0;
    virtual void LoadDefaultProperty() {}
    // The same shape's destroy ability, to discard a shape held only through this one.
    virtual IDestroy* QueryInterfaceIDestroyAsIPlot() { return nullptr; }
    // Whether the double-click that ends the shape withdraws the point its click plotted.
    virtual bool IsCancelPlotOnFixCreate() const { return true; }
};

}  // namespace zel::shape::ability
