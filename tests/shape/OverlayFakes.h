/*
 * Answers the shape controller interface with fixed neutral values, so that a shape can hold a
 * real controller object without any drawing, selecting or editing taking place. Commands and
 * setters drop their arguments, and the getters paired with them go on giving the same constant,
 * so no call order is needed. The exceptions are the three edge settings, which hand out
 * references to the two fields and therefore do remember what a caller writes.
 */
#pragma once

// Stand-ins for the overlay and comment tests: a shape controller that does nothing but
// offer its lock, and a world of one camera view with a unit table.

#include "interface/IShapeController.h"
#include "interface/container/array.h"

namespace zel::shape::test {

// Every operation empty; only its lock (Section) matters to the shapes.
class IdleController : public IShapeController {
public:
    // The parameter names stay inside comments because the bodies ignore them: this avoids
    // unused-parameter warnings and still shows what each argument is.
    void Initialize(ICameraView* /*view*/, IShapeRenderer* /*renderer*/) override {}
    void InitializeSysShapePos() override {}
    void Terminate() override {}
    // Null even after Initialize(), which does not keep the renderer it is given, so a caller must
    // test the result before drawing through it.
    IShapeRenderer* Renderer() override { return nullptr; }
    void Draw(int /*layer*/, IPainter& /*painter*/) override {}
    IShape* HitTest(IMouseEvent* /*mouse*/) override { return nullptr; }
    IShape::eType Mode() override { return IShape::eNone; }
    // The type is dropped: after a call with any other type, Mode() still answers eNone.
    void Mode(IShape::eType /*type*/) override {}
    bool IsConstruction() const override { return false; }
    bool CheckContextMenuFlag() override { return false; }
    void ChangeScale() override {}
    void ChangeCalibration() override {}
    void ChangeViewSize() override {}
    void MouseMove(IMouseEvent* /*mouse*/) override {}
    void LButtonDown(IMouseEvent* /*mouse*/) override {}
    void LButtonUp(IMouseEvent* /*mouse*/) override {}
    void LButtonDbl(IMouseEvent* /*mouse*/) override {}
    void RButtonDown(IMouseEvent* /*mouse*/) override {}
    void RButtonUp(IMouseEvent* /*mouse*/) override {}
    bool HideAllShape() const override { return false; }
    // Hiding is not remembered either: HideAllShape(true) followed by HideAllShape() gives false.
    // The Show pairs below work the same way.
    void HideAllShape(bool /*hide*/) override {}
    bool ShowSystemShape(IShape::eType /*type*/) const override { return false; }
    void ShowSystemShape(IShape::eType /*type*/, bool /*show*/) override {}
    bool ShowMeasurePlane() const override { return false; }
    void ShowMeasurePlane(bool /*show*/) override {}
    bool ShowCommentPlane() const override { return false; }
    void ShowCommentPlane(bool /*show*/) override {}
    bool ShowSystemPlane() const override { return false; }
    void ShowSystemPlane(bool /*show*/) override {}
    bool FileCutSaveMode() const override { return false; }
    void FileCutSaveMode(bool /*on*/) override {}
    tools::direct2d::rectf FileCutSaveRect() override { return {}; }
    void GridEditMode(bool /*on*/) override {}
    void ManualCalibMode(bool /*on*/) override {}
    double ManualCalibLineLength() override { return 0.0; }
    int ManualCountGroup() const override { return 0; }
    bool AutoCountMode() const override { return false; }
    void AutoCountMode(bool /*on*/) override {}
    void Remove() override {}
    void Copy() override {}
    void Cut() override {}
    void Paste() override {}
    void ZOrder(bool /*front*/) override {}
    void RemoveAll() override {}
    void RemoveMeasure() override {}
    void RemoveACountChildren(bool /*larger*/) override {}
    // The array comes by non-const reference but is left as it is, so the caller finds its
    // contents unchanged.
    void SelectShape(tools::container::array<IShape*>& /*shapes*/) override {}
    void SelectShapeForProperty(tools::container::array<IShape*>& /*shapes*/) override {}
    IShape* SystemShape(IShape::eType /*type*/) override { return nullptr; }
    void SelectMeasureShape(const tools::container::array<IShape*>& /*shapes*/) override {}
    void SelectAllMeasureShape() override {}
    void SelectAllCommentShape() override {}
    void CancelSelect() override {}
    // False here and in the queries below agrees with the empty commands above: nothing can be
    // removed, copied or pasted.
    bool EnableRemoveAll() const override { return false; }
    bool EnableRemove() const override { return false; }
    bool EnableCopyCut() const override { return false; }
    bool EnablePaste() const override { return false; }
    bool EnablePan() const override { return false; }
    IShape::eType SelectShapeType() override { return IShape::eNone; }
    bool IsTransform() const override { return false; }
    bool IsDrag() const override { return false; }
    bool EnableSelectMeasure() const override { return false; }
    bool EnableSelectComment() const override { return false; }
    void UpdateMeasureView() override {}
    // A new empty array on each call, so a loop over it runs zero times and there are no items to
    // own.
    tools::container::array<IOutputItem*> MeasureList() override { return {}; }
    tools::container::array<IOutputItem*> StatisticsList() override { return {}; }
    // The interface wants a reference, so the value has to live in a field; a local would be gone
    // when the call returns.
    bool& EdgeDetection() override { return mFlag; }
    int& EdgeDistance() override { return mInt; }
    // Shares its field with EdgeDistance(): after EdgeDistance() = 7, this reads 7 too.
    int& EdgeThreshold() override { return mInt; }

    bool mFlag = false;
    int mInt = 0;
};

}  // namespace zel::shape::test
