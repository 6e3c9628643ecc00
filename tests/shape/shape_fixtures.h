#pragma once

#include "tests/fakes/TestApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "interface/IShapeProperty.h"
#include "shape/ability/IDestroy.h"
#include "shape/ability/IMove.h"
#include "shape/ability/INotify.h"
#include "shape/ability/IPlot.h"
#include "shape/ability/ITransform.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/base/NormalShape.h"
#include "shape/base/Plane.h"
#include "shape/base/ShapeFactory.h"
#include "shape/base/Tracker.h"

namespace zel::shape::test {

// A line record whose default is what it was constructed with: no measure setting needed.
class StubProperty : public IShapeProperty {
public:
    void LoadDefault() override {}
};

// A font record for the text boxes, its default left as constructed.
class StubFontProperty : public IFontProperty {
public:
    void LoadDefault() override {}
};

// A comment polyline stand-in: hit within the line margin of its box, counts its drawings,
// can be destroyed (leaving its plane) and told about zoom changes. Tells a counter when it
// goes, so ownership mistakes show.
class StubShape : public base::NormalShape, public ability::IDestroy, public ability::INotify {
public:
    explicit StubShape(IShape::eType type = IShape::eCommentPolyline, bool destroyable = true,
                       bool notifiable = false)
        : NormalShape(type, new StubProperty), mDestroyable(destroyable), mNotifiable(notifiable)
    {
    }
    StubShape(const StubShape&) = default;
    ~StubShape() override
    {
        if (sDestroyed)
            ++*sDestroyed;
    }

    base::Shape* HitTest(const pointd& p) override
    {
        const auto r = _OutsideRect(_HitTestMarginLine());
        const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        return r.left <= x && x < r.right && r.top <= y && y < r.bottom ? this : nullptr;
    }
    void Render(IPainter*) override { ++mRendered; }
    void _UpdatePoint() override {}

    ability::IDestroy* QueryInterfaceIDestroy() override { return mDestroyable ? this : nullptr; }
    ability::INotify* QueryInterfaceINotify() override { return mNotifiable ? this : nullptr; }
    void Destroy() override
    {
        auto shapes = Parent()->List();  // shares the plane's set: removing deletes this
        shapes.Remove(this);
    }
    void ChangeScale(const ability::Parameter& p) override { mScale = p.mScale; }

    // Widens the protected helpers for the tests.
    using Shape::_ConvertInfinity;
    using Shape::_DrawArc;
    using Shape::_DrawInfinityLine;
    using Shape::_HitTestMarginLine;
    using Shape::_HitTestMarginRect;
    using Shape::_NormalizeRect;

    void AddPoint(double x, double y) { mPoints.Add(pointd(x, y)); }

    int mRendered = 0;
    double mScale = 0.0;
    bool mDestroyable;
    bool mNotifiable;
    static inline int* sDestroyed = nullptr;
};

inline base::Shape* MakeStub(IShape::eType type, const ability::IPlot::Param&)
{
    return new StubShape(type);
}

// Installs the stub in the factory's rows for the test's life and empties them afterwards.
class StubFactory {
public:
    explicit StubFactory(std::initializer_list<IShape::eType> types) : mTypes(types)
    {
        for (auto t : mTypes)
            base::InstallShapeCreator(t, &MakeStub);
    }
    ~StubFactory()
    {
        for (auto t : mTypes)
            base::InstallShapeCreator(t, nullptr);
    }

private:
    std::vector<IShape::eType> mTypes;
};

// The test process's one Qt application, for suites that measure text or draw with fonts.
inline void EnsureGuiApplication()
{
    zel::fakes::TestApplication();
}

}  // namespace zel::shape::test
