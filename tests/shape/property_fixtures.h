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

class PropertyController : public IShapeController, public fakes::CallLog {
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

    void Initialize(ICameraView*, IShapeRenderer*) override {}
    void InitializeSysShapePos() override {}
    void Terminate() override {}
    void Draw(int, IPainter&) override {}
    IShape* HitTest(IMouseEvent*) override { return nullptr; }
    IShape::eType Mode() override { return {}; }
    void Mode(IShape::eType) override {}
    bool IsConstruction() const override { return false; }
    bool CheckContextMenuFlag() override { return false; }
    void ChangeScale() override {}
    void ChangeCalibration() override {}
    void ChangeViewSize() override {}
    void MouseMove(IMouseEvent*) override {}
    void LButtonDown(IMouseEvent*) override {}
    void LButtonUp(IMouseEvent*) override {}
    void LButtonDbl(IMouseEvent*) override {}
    void RButtonDown(IMouseEvent*) override {}
    void RButtonUp(IMouseEvent*) override {}
    bool HideAllShape() const override { return false; }
    void HideAllShape(bool) override {}
    bool ShowSystemShape(IShape::eType) const override { return false; }
    void ShowSystemShape(IShape::eType, bool) override {}
    bool ShowMeasurePlane() const override { return false; }
    void ShowMeasurePlane(bool) override {}
    bool ShowCommentPlane() const override { return false; }
    void ShowCommentPlane(bool) override {}
    bool ShowSystemPlane() const override { return false; }
    void ShowSystemPlane(bool) override {}
    bool FileCutSaveMode() const override { return false; }
    void FileCutSaveMode(bool) override {}
    tools::direct2d::rectf FileCutSaveRect() override { return {}; }
    void GridEditMode(bool) override {}
    void ManualCalibMode(bool) override {}
    double ManualCalibLineLength() override { return {}; }
    int ManualCountGroup() const override { return {}; }
    bool AutoCountMode() const override { return false; }
    void AutoCountMode(bool) override {}
    void Remove() override {}
    void Copy() override {}
    void Cut() override {}
    void Paste() override {}
    void ZOrder(bool) override {}
    void RemoveAll() override {}
    void RemoveMeasure() override {}
    void RemoveACountChildren(bool) override {}
    void SelectShape(tools::container::array<IShape*>&) override {}
    void SelectMeasureShape(const tools::container::array<IShape*>&) override {}
    void SelectAllMeasureShape() override {}
    void SelectAllCommentShape() override {}
    void CancelSelect() override {}
    bool EnableRemoveAll() const override { return false; }
    bool EnableRemove() const override { return false; }
    bool EnableCopyCut() const override { return false; }
    bool EnablePaste() const override { return false; }
    bool EnablePan() const override { return false; }
    bool IsTransform() const override { return false; }
    bool IsDrag() const override { return false; }
    bool EnableSelectMeasure() const override { return false; }
    bool EnableSelectComment() const override { return false; }
    tools::container::array<IOutputItem*> MeasureList() override { return {}; }
    tools::container::array<IOutputItem*> StatisticsList() override { return {}; }
    bool& EdgeDetection() override { static bool v{}; return v; }
    int& EdgeDistance() override { static int v{}; return v; }
    int& EdgeThreshold() override { static int v{}; return v; }

    std::vector<IShape*> mSelection;
    std::map<IShape::eType, IShape*> mSystem;
    IShape::eType mSelectType = IShape::eNone;
    fakes::FakeShapeRenderer mRenderer;
};

}  // namespace zel::shape::test
