/*
 * Stands in for the application services by answering from public fields and logging each call. A
 * test fills the fields, runs the code under test, then reads the log through the CallLog base and
 * the fields that setters changed. Getters return their field as it is, so a service left unset
 * comes back as null.
 */
#pragma once

#include <string>

#include "interface/IApplication.h"
#include "tests/fakes/CallLog.h"

namespace zel::fakes {

// The application services as fields the test sets (nothing owned). Constructing it
// registers it as the IApplication singleton; end it with Terminate() (which deletes it) or
// destroy it, which clears the registration. Records every call.
class FakeApplication : public IApplication, public CallLog {
public:
    ICalibrationManager* CalibrationManager() override { Record("CalibrationManager"); return mCalibrationManager; }
    IServerConnector* ServerConnector() override { Record("ServerConnector"); return mServerConnector; }
    IMeasureSetting* MeasureSetting() override { Record("MeasureSetting"); return mMeasureSetting; }
    QWidget* ActiveView() override { Record("ActiveView"); return mActiveView; }
    ICameraView* ActiveCameraView() override { Record("ActiveCameraView"); return mActiveCameraView; }
    // Logged as "Image(wic)" so that Count can tell storing a picture from reading it. The stored
    // picture is what Image() returns next; ReportImage() has a field of its own.
    void Image(tools::direct2d::wic picture) override { Record("Image(wic)"); mImage = picture; }
    tools::direct2d::wic Image() override { Record("Image"); return mImage; }
    tools::direct2d::wic ReportImage() override { Record("ReportImage"); return mReportImage; }
    // The flag is kept only in the logged name, so a test checks a lock and its release by the
    // order of the two entries.
    void Lock(bool on) override { Record(on ? "Lock(true)" : "Lock(false)"); }
    // The document is ignored: the answer is the same field that ActiveCameraView() returns.
    ICameraView* CameraView(measure::main::Document*) override { Record("CameraView"); return mActiveCameraView; }
    void LockFrame(bool on) override { Record(on ? "LockFrame(true)" : "LockFrame(false)"); }
    void ShowProperties(bool show) override { Record(show ? "ShowProperties(true)" : "ShowProperties(false)"); }
    void UpdateRibbon() override { Record("UpdateRibbon"); }
    void UpdateRibbonProperty() override { Record("UpdateRibbonProperty"); }
    void UpdateManualCountGroup() override { Record("UpdateManualCountGroup"); }
    void UpdateZoomNavi() override { Record("UpdateZoomNavi"); }
    IOutputList* MeasureList() override { Record("MeasureList"); return mMeasureList; }
    IOutputList* StatisticsList() override { Record("StatisticsList"); return mStatisticsList; }
    IProperties* Properties() override { Record("Properties"); return mProperties; }
    void ResetMode() override { Record("ResetMode"); }
    // The log entry omits the type, which is kept in mMode, so only the last mode asked for can be
    // read back. The dialog returned is the one CurrentDialog() gives, null when none is set.
    QDialog* ChangeMode(IShape::eType type) override
    {
        Record("ChangeMode");
        mMode = type;
        return mDialog;
    }
    QDialog* CurrentDialog() override { Record("CurrentDialog"); return mDialog; }

    ICalibrationManager* mCalibrationManager = nullptr;
    IServerConnector* mServerConnector = nullptr;
    IMeasureSetting* mMeasureSetting = nullptr;
    QWidget* mActiveView = nullptr;
    ICameraView* mActiveCameraView = nullptr;
    tools::direct2d::wic mImage;
    tools::direct2d::wic mReportImage;
    IOutputList* mMeasureList = nullptr;
    IOutputList* mStatisticsList = nullptr;
    IProperties* mProperties = nullptr;
    QDialog* mDialog = nullptr;  // the modeless option dialog "open", or null
    IShape::eType mMode = IShape::eNone;
};

}  // namespace zel::fakes
