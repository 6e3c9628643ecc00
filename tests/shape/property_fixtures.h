#pragma once

// A shape controller and shapes for the property-helper tests: the controller hands out the
// selection and overlay shapes the test gives it and records what the helper asks of it and
// of its renderer; the shapes count their recalculations.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/IShape.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeProperty.h"
#include "tests/fakes/CallLog.h"
#include "tests/fakes/FakeShapeRenderer.h"
#include "tests/fakes/NullShapeController.h"

namespace zel::shape::test {

// A shape of any type with the record it is given; its label, when it has one, is another
// such shape. The record keeps its constructor values (no application in these tests).
class CountingShape : public IShape {
public:
    CountingShape(eType type, IShapeProperty* record) : IShape(type, record) {}
    bool IsVisible() const override { return true; }
    IShape* Label() override { return mLabel; }
    void Recalc() override { ++mRecalcs; }
    template <class R>
    R& Record() { return *dynamic_cast<R*>(Property()); }

    IShape* mLabel = nullptr;
    int mRecalcs = 0;
};

class PropertyController : public fakes::NullShapeController, public fakes::CallLog {
public:
    IShapeRenderer* Renderer() override { return &mRenderer; }
    void SelectShapeForProperty(tools::container::array<IShape*>& shapes) override
    {
        shapes.Size(0);
        for (IShape* shape : mSelection)
            shapes.Add(shape);
    }
    IShape* SystemShape(IShape::eType type) override
    {
        auto it = mSystem.find(type);
        return it == mSystem.end() ? nullptr : it->second;
    }
    IShape::eType SelectShapeType() override { return mSelectType; }
    void UpdateMeasureView() override { Record("UpdateMeasureView"); }

    std::vector<IShape*> mSelection;
    std::map<IShape::eType, IShape*> mSystem;
    IShape::eType mSelectType = IShape::eNone;
    fakes::FakeShapeRenderer mRenderer;
};

}  // namespace zel::shape::test
