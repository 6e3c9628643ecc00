#pragma once

#include "interface/IShape.h"
#include "interface/ISingleton.h"
#include "interface/PlatformTypes.h"
#include "tools/direct2d/wic.h"

namespace zel {

class ICalibrationManager;
class IServerConnector;
class IMeasureSetting;
class ICameraView;
class IOutputList;
class IProperties;

// The services the main program offers the libraries: its views, lists, ribbon and the
// services it holds for the whole run. The application object implements it and is
// registered as the singleton by being constructed; Terminate() ends it. GUI thread only.
class IApplication : public ISingleton<IApplication> {
public:
    IApplication() = default;
    IApplication(const IApplication&) = delete;
    IApplication& operator=(const IApplication&) = delete;
    ~IApplication() override = default;

    // Terminate() is the singleton's.
    virtual ICalibrationManager* CalibrationManager() = 0;
    virtual IServerConnector* ServerConnector() = 0;
    // Never null while shapes exist.
    virtual IMeasureSetting* MeasureSetting() = 0;
    // The active view of the active child window, or null.
    virtual QWidget* ActiveView() = 0;
    // The camera view of the active image view, or null.
    virtual ICameraView* ActiveCameraView() = 0;
    // Puts a new picture into the active view.
    virtual void Image(tools::direct2d::wic picture) = 0;
    // A copy of the active view's picture; empty without an active view.
    virtual tools::direct2d::wic Image() = 0;
    // The active view with its shapes as a picture, for the spreadsheet report.
    virtual tools::direct2d::wic ReportImage() = 0;
    // Locks the user interface to the active view.
    virtual void Lock(bool on) = 0;
    virtual ICameraView* CameraView(measure::main::Document* document) = 0;
    virtual void LockFrame(bool on) = 0;
    virtual void ShowProperties(bool show) = 0;
    virtual void UpdateRibbon() = 0;
    virtual void UpdateRibbonProperty() = 0;
    virtual void UpdateManualCountGroup() = 0;
    virtual void UpdateZoomNavi() = 0;
    virtual IOutputList* MeasureList() = 0;
    virtual IOutputList* StatisticsList() = 0;
    // Never null while the main frame exists.
    virtual IProperties* Properties() = 0;
    // Back to select mode.
    virtual void ResetMode() = 0;
    // Switches the user interface to a shape type (0: select); returns the modeless option
    // dialog then open, or null.
    virtual QDialog* ChangeMode(IShape::eType type) = 0;
    virtual QDialog* CurrentDialog() = 0;
};

}  // namespace zel
