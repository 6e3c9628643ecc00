#pragma once

#include <atomic>

#include "interface/IShapeController.h"
#include "interface/container/set.h"
#include "shape/ability/Parameter.h"
#include "shape/base/TrackerPlane.h"
#include "tools/direct2d/types.h"

class QCursor;

namespace zel {
class IApplication;
class IMeasureSetting;
}  // namespace zel

namespace zel::shape::ability {
class IPlot;
}  // namespace zel::shape::ability

namespace zel::shape::base {

class ClipboardPlane;
class IMeasureService;
class Plane;
class Shape;

// The shape controller of one image view: its four planes (back overlay plane with the grid,
// measure plane, front overlay plane, comment plane; also the order of hit testing), the
// selection, the shape under construction and the view modes.
//
// Ownership: owns the planes with their shapes and the selection; the camera view and the
// renderer are the view's (not owned). Made by the object factory, owned by the camera view.
// Coordinates: mouse events in window pixels; each plane converts them to its shapes'.
//
// Threads and locks: everything runs on the GUI thread except Draw and SelectShapeType,
// which the view's render thread calls. mSection (re-entrant) is held by Draw, by every
// operation that changes planes, shapes, the selection or the modes, and by SelectShapeType.
// Lock order: the view's lock, then a layer's lock, then mSection, always innermost. So
// nothing this controller calls while holding mSection (renderer, camera view, presenter,
// application, the bus walk of event 702) may take the view's or a layer's lock: the
// renderer only marks and wakes, and the presenter's reads are plain values.
//
// Process-wide state: the creation mode, the number of controllers and the plane
// visibility the modes save are shared by every controller; their writers run on the GUI
// thread.
class Controller : public IShapeController {
public:
    Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;
    ~Controller() override;

    void Initialize(ICameraView* view, IShapeRenderer* renderer) override;
    void InitializeSysShapePos() override;
    void Terminate() override;
    IShapeRenderer* Renderer() override { return mRenderer; }
    void Draw(eViewLayer layer, IPainter& painter) override;
    bool DrawsOn(eViewLayer layer) override;
    IShape* HitTest(IMouseEvent* mouse) override;
    IShape::eType Mode() override { return mType; }
    void Mode(IShape::eType type) override;
    bool IsConstruction() const override { return mConstruction != nullptr; }
    bool CheckContextMenuFlag() override;
    void ChangeScale() override;
    void ChangeCalibration() override;
    void ChangeViewSize() override;
    void MouseMove(IMouseEvent* mouse) override;
    void LButtonDown(IMouseEvent* mouse) override;
    void LButtonUp(IMouseEvent* mouse) override;
    void LButtonDbl(IMouseEvent* mouse) override;
    void RButtonDown(IMouseEvent* mouse) override;
    void RButtonUp(IMouseEvent*) override {}
    bool HideAllShape() const override { return mHideAll; }
    void HideAllShape(bool hide) override;
    bool ShowSystemShape(IShape::eType type) const override;
    void ShowSystemShape(IShape::eType type, bool show) override;
    bool ShowMeasurePlane() const override;
    void ShowMeasurePlane(bool show) override;
    bool ShowCommentPlane() const override;
    void ShowCommentPlane(bool show) override;
    bool ShowSystemPlane() const override;
    void ShowSystemPlane(bool show) override;
    bool FileCutSaveMode() const override;
    void FileCutSaveMode(bool on) override;
    tools::direct2d::rectf FileCutSaveRect() override;
    void GridEditMode(bool on) override;
    void ManualCalibMode(bool on) override;
    double ManualCalibLineLength() override;
    int ManualCountGroup() const override;
    bool AutoCountMode() const override { return mAutoCount; }
    void AutoCountMode(bool on) override;
    void Remove() override;
    void Copy() override;
    void Cut() override;
    void Paste() override;
    void ZOrder(bool front) override;
    void RemoveAll() override;
    void RemoveMeasure() override;
    void RemoveACountChildren(bool larger) override;
    void SelectShape(tools::container::array<IShape*>& shapes) override;
    void SelectShapeForProperty(tools::container::array<IShape*>& shapes) override;
    IShape* SystemShape(IShape::eType type) override;
    void SelectMeasureShape(const tools::container::array<IShape*>& shapes) override;
    void SelectAllMeasureShape() override;
    void SelectAllCommentShape() override;
    void CancelSelect() override;
    bool EnableRemoveAll() const override;
    bool EnableRemove() const override;
    bool EnableCopyCut() const override;
    bool EnablePaste() const override;
    bool EnablePan() const override;
    IShape::eType SelectShapeType() override;
    bool IsTransform() const override { return mSelection.IsTransform(); }
    bool IsDrag() const override { return mSelection.IsDrag(); }
    bool EnableSelectMeasure() const override;
    bool EnableSelectComment() const override;
    void UpdateMeasureView() override;
    tools::container::array<IOutputItem*> MeasureList() override;
    tools::container::array<IOutputItem*> StatisticsList() override;
    bool& EdgeDetection() override;
    int& EdgeDistance() override;
    int& EdgeThreshold() override;
    IShape* PostedShape(uint64_t serial) override;

    bool IsCreateMode() const { return mType != IShape::eNone; }
    ICameraView* QueryInterfaceCameraView() { return mView; }
    // The measure plane (the catalogue's measure plane once installed).
    Plane* MeasurePlane() { return mMeasurePlane; }
    // The view shows the picture flipped or rotated.
    bool IsRotationView() const;
    // The shown picture's width is a multiple of 16.
    bool IsSupportedImage() const;
    // The planes in hit-testing order, and the selection, for the catalogue and the tests.
    const tools::container::set<Plane>& Planes() const { return mPlanes; }
    TrackerPlane& Selection() { return mSelection; }

protected:
    // A view that goes while in the automatic-count mode gives back the process-wide label
    // setting the mode took from every picture.
    void _ReleaseAutoCountSetting();
    virtual Shape* _HitTest(IMouseEvent* mouse);

    // Selection (the click rules and the notifications that follow a change).
    void _Select(Shape* shape, const tools::direct2d::pointf& point);
    void _Clear(Shape* shape);
    void _ChangeSelect();
    void _ChangeMeasureList();
    void _ChangeSelectCondition(IMouseEvent* mouse);
    void _ChangeSelectCondition(Shape* shape, const tools::direct2d::pointf& point, bool ctrl,
                                bool leftButton);

    // Creation by the mouse.
    void _StartPlot(IMouseEvent* mouse);
    void _Plot(IMouseEvent* mouse);
    bool _EndPlot(IMouseEvent* mouse);
    void _EndCreate(bool cancel);
    void _FixCreate(IMouseEvent* mouse);
    void _CancelPlot(IMouseEvent* mouse);
    bool _EnableConstruction(Plane* plane, IMouseEvent* mouse);
    bool _EnablePlot(Plane* plane, const IMouseEvent* mouse);
    void _ReplaceEdgeDetectionPoint(IMouseEvent* mouse);
    void _ReCreateMCount(int group);
    // Posts the text dialog request for shape to the view's window (WM_APP+3).
    void _CommentDlg(IShape* shape);
    // Destroys the shape under construction (with its tracker) and forgets it.
    void _DiscardConstruction();
    // Forgets the shape under construction when a command destroyed it.
    void _ForgetDestroyedConstruction();

    // Mouse cursor and modes.
    void _UpdateCursor(IMouseEvent* mouse);
    // Shows cursor on the view's window; the tests watch it here.
    virtual void _SetCursor(IMouseEvent* mouse, const QCursor& cursor);
    void _ManualCalibLine(const tools::direct2d::pointf& start, const tools::direct2d::pointf& end);
    void _PlaneStatus(bool save);
    // The plane a shape layer draws (eLayerMeasure to eLayerComment); null before Initialize.
    Plane* _PlaneOf(eViewLayer layer) const;
    void _Render();
    // Grid edit and manual calibration: one overlay shown alone in its plane.
    void _SoloMode(IShape::eType type, Plane* plane, bool on);

    // Helpers.
    static IApplication* _Application();
    static IMeasureSetting* _Setting();
    // The property helper lets go of this controller (and the shapes it took from it), if it
    // holds it; it holds another view's untouched.
    void _LeaveHelper();
    IMeasureService* _Measure() const;
    ClipboardPlane* _Clipboard() const;
    Shape* _Find(Plane* plane, IShape::eType type) const;
    ability::Parameter _Parameter(const Plane* plane) const;
    // Renderer calls that tolerate a controller not yet initialised: marks the layer of a
    // group (SelectShapeType's values; nothing for others), and the same followed by a redraw.
    void _Invalidate(IShape::eType group);
    void _Redraw(IShape::eType group);
    void _ShowPlane(Plane* plane, bool show, IShape::eType group);
    void _SelectAll(Plane* plane, IShape::eType group);
    // The properties window shows the selection's owners, or the view when nothing is selected.
    void _UpdateProperties();
    // No shape under construction any more (the shape itself is left as it is).
    void _ForgetConstruction();

    // Fields, in the order they go: the planes (and with them every shape, whose trackers
    // lose their owner) before the selection that holds the trackers.
    TrackerPlane mSelection;
    ICameraView* mView = nullptr;
    IShapeRenderer* mRenderer = nullptr;
    tools::container::set<Plane> mPlanes;
    Plane* mBackPlane = nullptr;
    Plane* mMeasurePlane = nullptr;
    Plane* mCommentPlane = nullptr;
    Plane* mFrontPlane = nullptr;
    bool mHideAll = false;
    Plane* mCreationPlane = nullptr;
    ability::IPlot* mConstruction = nullptr;
    Shape* mConstructionShape = nullptr;  // the same shape as mConstruction, for comparisons
    int mPlotCount = 0;
    bool mContextMenu = false;
    bool mAutoCount = false;

    // Process-wide.
    static std::atomic<IShape::eType> mType;
    static int mInstanceCount;
};

}  // namespace zel::shape::base
