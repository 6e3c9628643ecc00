#pragma once

// What the tests of the circle, arc, angle, circle-distance, XY-distance, polyline and area
// measurements share: readable points in failure messages, the plotting of a whole figure
// through a measurement's own Plot as the controller drives it, and the type a saved shape
// is stored under.

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "shape/archive/Archive.h"
#include "tests/shape/MeasureWorld.h"
#include "tools/graphic/pointd.h"

namespace zel::tools::graphic {

// Found by the test framework for points in failure messages; one copy per test file.
[[maybe_unused]] static void PrintTo(const pointd& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

}  // namespace zel::tools::graphic

namespace zel::shape::test {

class MeasureShapeWorld : public MeasureWorld {
protected:
    // A shape made at the first view point, put on the plane and plotted point by point
    // (index i for point i), then ended as the controller ends it.
    template <class T>
    T* Plotted(std::initializer_list<tools::graphic::pointd> points, bool end = true)
    {
        const tools::graphic::pointd first = *points.begin();
        auto* shape = new T(At(static_cast<float>(first.x), static_cast<float>(first.y)));
        mPlane->Add(shape);
        int i = 0;
        for (const auto& p : points)
            shape->Plot(i++, At(static_cast<float>(p.x), static_cast<float>(p.y)));
        if (end) {
            shape->EndCreate();
            Manager().Update(mPlane.get(), true);
        }
        return shape;
    }

    // Saves the shape and reads back the type its record starts with, as a load reads it
    // before it makes the shape.
    template <class T>
    static uint32_t SavedType(const T& shape, archive::Archive& archive)
    {
        shape.Save(archive);
        uint32_t type = 0;
        archive.Read(type);
        return type;
    }
};

// The same at zoom 1 with 1 micrometre per pixel: view pixels are micrometres.
class MeasureUnitWorld : public MeasureShapeWorld {
protected:
    void SetUp() override
    {
        MeasureShapeWorld::SetUp();
        Calibrate(mCalibration, 1.0);
        mView.mPresenter.mZoom = 1.0;
    }

    std::vector<double> Values(measure::Shape* shape)
    {
        std::vector<double> values;
        const auto& results = shape->Results();
        for (int i = 0; i < results.Size(); ++i)
            values.push_back(results[i]->RawValue());
        return values;
    }
};

}  // namespace zel::shape::test
