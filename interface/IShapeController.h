#pragma once

#include <cstdint>

#include <QEvent>

#include "interface/IShape.h"
#include "interface/ViewLayer.h"
#include "interface/container/array.h"
#include "tools/direct2d/types.h"
#include "tools/thread/critical.h"

namespace zel {

class ICameraView;
class IShapeRenderer;
class IPainter;
class IMouseEvent;
class IOutputItem;

// The request to open the text dialog of a comment text box (the window message WM_APP+3),
// posted to the view's window. It names the shape by its serial number, never by address:
// the view asks its controller for the shape with PostedShape() when the event arrives and
// does nothing when the shape is gone by then.
class CommentDialogEvent : public QEvent {
public:
    static constexpr int kMessage = 0x8000 + 3;  // WM_APP+3
    // Window messages map onto Qt's user event range by their number.
    static QEvent::Type EventType() noexcept { return static_cast<QEvent::Type>(QEvent::User + kMessage); }

    explicit CommentDialogEvent(uint64_t shape) : QEvent(EventType()), mShape(shape) {}
    uint64_t Shape() const noexcept { return mShape; }

private:
    uint64_t mShape;
};

// What an image view uses to draw, create, select, move, copy, paste and delete shapes and
// to switch modes; implemented by the shape framework's controller, owned by the camera
// view. Mouse and command operations run on the GUI thread, Draw on the view's drawing
// thread. Shapes handed out stay owned by the controller's planes.
//
// mSection is the controller's own re-entrant lock; the implementation takes it in its locked
// operations. Lock order: the view's lock, then a layer's, then this one (always innermost).
class IShapeController {
public:
    IShapeController() = default;
    IShapeController(const IShapeController&) = delete;
    IShapeController& operator=(const IShapeController&) = delete;
    virtual ~IShapeController() = default;

    virtual void Initialize(ICameraView* view, IShapeRenderer* renderer) = 0;
    virtual void InitializeSysShapePos() = 0;
    virtual void Terminate() = 0;
    virtual IShapeRenderer* Renderer() = 0;
    // Draws one shape layer (eViewLayer, interface/ViewLayer.h: the measure, overlay and comment
    // planes, the edge marker, the selection) with a painter of the window's size.
    virtual void Draw(eViewLayer layer, IPainter& painter) = 0;
    // Whether Draw would draw anything on the layer now; false lets the view keep a layer that
    // is transparent already instead of clearing and drawing it again (every step of a pan
    // redraws the measure plane). Any thread.
    virtual bool DrawsOn(eViewLayer) { return true; }
    virtual IShape* HitTest(IMouseEvent* mouse) = 0;
    virtual IShape::eType Mode() = 0;
    virtual void Mode(IShape::eType type) = 0;
    virtual bool IsConstruction() const = 0;
    virtual bool CheckContextMenuFlag() = 0;
    virtual void ChangeScale() = 0;
    virtual void ChangeCalibration() = 0;
    virtual void ChangeViewSize() = 0;
    virtual void MouseMove(IMouseEvent* mouse) = 0;
    virtual void LButtonDown(IMouseEvent* mouse) = 0;
    virtual void LButtonUp(IMouseEvent* mouse) = 0;
    virtual void LButtonDbl(IMouseEvent* mouse) = 0;
    virtual void RButtonDown(IMouseEvent* mouse) = 0;
    virtual void RButtonUp(IMouseEvent* mouse) = 0;
    virtual bool HideAllShape() const = 0;
    virtual void HideAllShape(bool hide) = 0;
    virtual bool ShowSystemShape(IShape::eType type) const = 0;
    virtual void ShowSystemShape(IShape::eType type, bool show) = 0;
    virtual bool ShowMeasurePlane() const = 0;
    virtual void ShowMeasurePlane(bool show) = 0;
    virtual bool ShowCommentPlane() const = 0;
    virtual void ShowCommentPlane(bool show) = 0;
    virtual bool ShowSystemPlane() const = 0;
    virtual void ShowSystemPlane(bool show) = 0;
    virtual bool FileCutSaveMode() const = 0;
    virtual void FileCutSaveMode(bool on) = 0;
    virtual tools::direct2d::rectf FileCutSaveRect() = 0;
    virtual void GridEditMode(bool on) = 0;
    virtual void ManualCalibMode(bool on) = 0;
    virtual double ManualCalibLineLength() = 0;
    virtual int ManualCountGroup() const = 0;
    virtual bool AutoCountMode() const = 0;
    virtual void AutoCountMode(bool on) = 0;
    virtual void Remove() = 0;
    virtual void Copy() = 0;
    virtual void Cut() = 0;
    virtual void Paste() = 0;
    virtual void ZOrder(bool front) = 0;
    virtual void RemoveAll() = 0;
    virtual void RemoveMeasure() = 0;
    virtual void RemoveACountChildren(bool larger) = 0;
    virtual void SelectShape(tools::container::array<IShape*>& shapes) = 0;
    virtual void SelectShapeForProperty(tools::container::array<IShape*>& shapes) = 0;
    virtual IShape* SystemShape(IShape::eType type) = 0;
    virtual void SelectMeasureShape(const tools::container::array<IShape*>& shapes) = 0;
    virtual void SelectAllMeasureShape() = 0;
    virtual void SelectAllCommentShape() = 0;
    virtual void CancelSelect() = 0;
    virtual bool EnableRemoveAll() const = 0;
    virtual bool EnableRemove() const = 0;
    virtual bool EnableCopyCut() const = 0;
    virtual bool EnablePaste() const = 0;
    virtual bool EnablePan() const = 0;
    virtual IShape::eType SelectShapeType() = 0;
    virtual bool IsTransform() const = 0;
    virtual bool IsDrag() const = 0;
    virtual bool EnableSelectMeasure() const = 0;
    virtual bool EnableSelectComment() const = 0;
    virtual void UpdateMeasureView() = 0;
    virtual tools::container::array<IOutputItem*> MeasureList() = 0;
    virtual tools::container::array<IOutputItem*> StatisticsList() = 0;
    virtual bool& EdgeDetection() = 0;
    virtual int& EdgeDistance() = 0;
    virtual int& EdgeThreshold() = 0;
    // The shape a posted request named (CommentDialogEvent::Shape()), or null when the
    // controller holds no such shape any more. GUI thread.
    virtual IShape* PostedShape(uint64_t) { return nullptr; }

    // The controller's lock, for code that reaches its shapes outside its operations (a bus
    // event delivered to a shape).
    tools::thread::critical& Section() noexcept { return mSection; }

protected:
    tools::thread::critical mSection;
};

}  // namespace zel
