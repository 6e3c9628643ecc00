#pragma once

#include "interface/ICommunicator.h"
#include "interface/PlatformTypes.h"
#include "tools/direct2d/types.h"
#include "tools/direct2d/wic.h"

namespace zel {

class IPresenter;
class ICalibration;
class IShapeController;
class IMetaData;
class IMouseEvent;
class IImageFile;

// The image window of one view as the libraries see it; implemented by the main program's
// camera view, which owns the image file, the calibration, the shape controller, the
// presenter and the mouse event it hands out. Every camera view is a bus member and answers
// to the name "ICameraView". GUI thread unless an operation says otherwise.
class ICameraView : public ICommunicator {
public:
    ICameraView() = default;
    ICameraView(const ICameraView&) = delete;
    ICameraView& operator=(const ICameraView&) = delete;
    // Leaves the bus first (see ICommunicator); a derived view does the same in its own.
    ~ICameraView() override { _Leave(); }

    tools::string InterfaceName() override;
    // True exactly for "ICameraView" (case-sensitive).
    bool Realization(const wchar_t* name) const override;

    // The image view that holds the camera window.
    virtual QWidget* View() = 0;
    virtual IPresenter* Presenter() = 0;
    // May be null.
    virtual ICalibration* Calibration() = 0;
    virtual IShapeController* ShapeController() = 0;
    virtual IMetaData* MetaData() = 0;
    // Requests a redraw and returns at once.
    virtual void Render() = 0;
    // The shown picture.
    virtual tools::direct2d::wic& Image() = 0;
    // The size of the image file before any reduction.
    virtual tools::direct2d::sizef& RealSize() = 0;
    // The file's width over the shown width, 1.0 unless reduced.
    virtual float RealMagnification() = 0;
    virtual IMouseEvent* MouseEvent() = 0;
    virtual bool SaveImage(int format, const wchar_t* path, const tools::direct2d::sizef& size) = 0;
    virtual bool SaveImageAs() = 0;
    virtual IImageFile& ImageFile() = 0;
    // The selection or the mode of the controller changed.
    virtual void ChangeSelect() = 0;
    // The document the view shows, whose lists show its results; null when none.
    virtual measure::main::Document* Document() { return nullptr; }
    // The file name of the document the view shows (without the mark of unsaved changes);
    // empty when none.
    virtual tools::string Title() { return tools::string(); }
    // The document the view shows is marked changed, so that closing it asks to save.
    virtual void SetModifiedFlag() {}

protected:
    tools::string _InterfaceName() const { return tools::string(L"ICameraView"); }
};

}  // namespace zel
