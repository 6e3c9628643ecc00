/*
 * Fills in the shape controller interface so that a derived fake writes just the overrides its
 * test needs. Commands have empty bodies and queries return a constant false, zero, null, eNone or
 * empty value, so what a setter is given can't be read back from the matching getter. The edge
 * accessors differ: they return references to private members, and a value written through them
 * stays for the life of the object.
 */
#pragma once

#include "interface/IShapeController.h"

namespace zel::fakes {

// A shape controller that does nothing and holds nothing: every operation returns its empty
// value. Fakes derive from it and override the few operations their tests use.
class NullShapeController : public IShapeController {
public:
    // Neither pointer is kept, so Renderer() still returns null afterwards.
    void Initialize(ICameraView*, IShapeRenderer*) override {}
    void InitializeSysShapePos() override {}
    void Terminate() override {}
    IShapeRenderer* Renderer() override { return nullptr; }
    void Draw(eViewLayer, IPainter&) override {}
    IShape* HitTest(IMouseEvent*) override { return nullptr; }
    // The setter below drops its argument, so this stays eNone whatever mode was asked for.
    IShape::eType Mode() override { return IShape::eNone; }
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
    // After ShowMeasurePlane(true) this still answers false. A fake that needs the switch to work
    // overrides both overloads; overriding one alone hides the other from calls made through the
    // derived type.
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
    double ManualCalibLineLength() override { return 0; }
    int ManualCountGroup() const override { return 0; }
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
    void SelectShapeForProperty(tools::container::array<IShape*>&) override {}
    // Null for each type, so a caller takes its path for a missing overlay;
    // FakeImageInfoController overrides this to supply one.
    IShape* SystemShape(IShape::eType) override { return nullptr; }
    void SelectMeasureShape(const tools::container::array<IShape*>&) override {}
    void SelectAllMeasureShape() override {}
    void SelectAllCommentShape() override {}
    void CancelSelect() override {}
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
    // A new empty array each time, returned by value, so a caller's changes to it don't show in
    // the next call.
    tools::container::array<IOutputItem*> MeasureList() override { return {}; }
    tools::container::array<IOutputItem*> StatisticsList() override { return {}; }
    bool& EdgeDetection() override { return mFlag; }
    // Shares mNumber with EdgeThreshold: after writing 5 here, the threshold reads 5 too. A test
    // that needs the two apart has to override at least one of them.
    int& EdgeDistance() override { return mNumber; }
    int& EdgeThreshold() override { return mNumber; }

private:
    // These exist because the edge accessors return references and need an object to refer to. A
    // reference obtained from them is valid only while this controller lives.
    bool mFlag = false;
    int mNumber = 0;
};

}  // namespace zel::fakes
