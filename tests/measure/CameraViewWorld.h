#pragma once

// A camera view (on the raster route unless told otherwise) inside a real image view, over a picture file the test
// writes, with a recording shape controller handed out by a fake factory and a calibration
// manager that records the view calibrations it is given.

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "calibration/Manager.h"
#include "interface/IMetaData.h"
#include "measure/main/CameraView.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "tests/fakes/CallLog.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeFactory.h"
#include "tests/fakes/NullShapeController.h"
#include "tests/fakes/TestApplication.h"
#include "tools/direct2d/wic.h"

namespace zel::test {

// Records the drawing and input calls; the mode, selection type and edge settings are
// fields the test sets. Draw runs on the view's "RenderShape" thread (and on the GUI thread
// for a full-resolution save); the knobs are set before the calls that read them.
// The log outlives the controller, so a test can still read it once the view is closed.
class RecordingController : public fakes::NullShapeController {
public:
    explicit RecordingController(fakes::CallLog& log) : mLog(log) {}
    ~RecordingController() override { Record("Deleted"); }
    void Record(std::string call) const { mLog.Record(std::move(call)); }
    int Count(const std::string& call) const { return mLog.Count(call); }
    std::vector<std::string> Calls() const { return mLog.Calls(); }
    void Clear() const { mLog.Clear(); }

    void Initialize(ICameraView*, IShapeRenderer*) override { Record("Initialize"); }
    void InitializeSysShapePos() override { Record("InitializeSysShapePos"); }
    void Terminate() override { Record("Terminate"); }
    void Draw(eViewLayer layer, IPainter& painter) override
    {
        Record("Draw(" + std::to_string(layer) + ")");
        std::function<void(int, IPainter&)> onDraw;
        {
            std::lock_guard<std::mutex> lock(mOnDrawMutex);
            onDraw = mOnDraw;
        }
        if (onDraw)
            onDraw(layer, painter);
    }
    IShape::eType Mode() override { return mMode.load(); }
    IShape::eType SelectShapeType() override { return mSelection.load(); }
    bool IsConstruction() const override { return mConstruction; }
    bool IsTransform() const override { return mTransform; }
    void MouseMove(IMouseEvent* mouse) override { _Mouse("MouseMove", mouse); }
    void LButtonDown(IMouseEvent* mouse) override { _Mouse("LButtonDown", mouse); }
    void LButtonUp(IMouseEvent* mouse) override { _Mouse("LButtonUp", mouse); }
    void LButtonDbl(IMouseEvent* mouse) override { _Mouse("LButtonDbl", mouse); }
    void RButtonDown(IMouseEvent* mouse) override { _Mouse("RButtonDown", mouse); }
    void RButtonUp(IMouseEvent* mouse) override { _Mouse("RButtonUp", mouse); }
    bool FileCutSaveMode() const override { return mCutSave; }
    void FileCutSaveMode(bool on) override { mCutSave = on; }
    tools::direct2d::rectf FileCutSaveRect() override { return mCutRect; }
    bool& EdgeDetection() override { return mEdgeDetection; }
    int& EdgeDistance() override { return mEdgeDistance; }
    int& EdgeThreshold() override { return mEdgeThreshold; }

    // The draw calls recorded so far, in order.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const std::string& call : Calls())
            if (call.rfind("Draw(", 0) == 0)
                draws.push_back(call);
        return draws;
    }

    std::atomic<IShape::eType> mMode{IShape::eNone};
    // A selected measurement by default, so that each wake-up draws the selection (layer 6).
    std::atomic<IShape::eType> mSelection{IShape::eMeasure};
    bool mConstruction = false;
    bool mTransform = false;
    std::atomic<bool> mCutSave{false};  // read by a save's drawing on "RenderShape"
    tools::direct2d::rectf mCutRect;
    bool mEdgeDetection = false;
    int mEdgeDistance = 10;
    int mEdgeThreshold = 20;
    tools::direct2d::pointf mLastEdge;  // the mouse event's edge point at the last button call
    // What Draw does besides recording; set from any thread.
    void OnDraw(std::function<void(int, IPainter&)> onDraw)
    {
        std::lock_guard<std::mutex> lock(mOnDrawMutex);
        mOnDraw = std::move(onDraw);
    }

private:
    fakes::CallLog& mLog;
    std::mutex mOnDrawMutex;
    std::function<void(int, IPainter&)> mOnDraw;
    void _Mouse(const char* call, IMouseEvent* mouse)
    {
        mLastEdge = mouse->mEdge;
        Record(call);
    }
};

// The calibration manager of the application, recording the view calibrations.
class RecordingCalibrations : public calibration::Manager {
public:
    void AddCalibration(ICalibration* calibration) override { added.push_back(calibration); }
    void DelCalibration(ICalibration* calibration) override { removed.push_back(calibration); }
    std::vector<ICalibration*> added;
    std::vector<ICalibration*> removed;
};

inline bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(ms);
    while (!done()) {
        if (steady_clock::now() > end)
            return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

// A picture file of w x h pixels: the left half black, the right half white, except where
// `pixel` paints (x, y); with `meta`, saved with that EXIF data.
inline QString WritePicture(const QString& path, int w, int h,
                            const std::function<QRgb(int, int)>& pixel = {}, const IMetaData* meta = nullptr)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, pixel ? pixel(x, y) : (x < w / 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255)));
    tools::direct2d::wic::FromImage(image).Save(path.toStdWString().c_str(), 1.0f, meta);
    return path;
}

class CameraViewWorld {
public:
    // A world over the picture at `path`, the window w x h pixels.
    explicit CameraViewWorld(const QString& path, int w = 200, int h = 150,
                             zel::d3d10::window::eRoute route = zel::d3d10::window::eRoute::Raster)
    {
        fakes::TestApplication();
        mController = new RecordingController(mLog);
        mFactory.mShapeController = mController;
        mApplication.mCalibrationManager = &mCalibrations;
        mDocument = std::make_unique<measure::main::Document>(path);
        mView = std::make_unique<measure::main::ImageView>(mDocument.get(), nullptr, route);
        mView->resize(w, h);
        mLoaded = mView->Load();
        mView->show();
    }
    ~CameraViewWorld() { Close(); }

    // Closes the image view (the camera view with it).
    void Close() { mView.reset(); }

    measure::main::CameraView& Camera() { return mView->Camera(); }
    // Waits until the set-up's drawing is done and no frame has come for a while.
    void Settle()
    {
        WaitFor([&] { return mController->Count("Draw(6)") > 0; });
        uint64_t frames = Camera().Frames();
        for (int quiet = 0; quiet < 10;) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const uint64_t now = Camera().Frames();
            quiet = now == frames ? quiet + 1 : 0;
            frames = now;
        }
    }

    fakes::CallLog mLog;  // the controller's calls
    fakes::FakeFactory mFactory;
    fakes::FakeApplication mApplication;
    RecordingCalibrations mCalibrations;
    RecordingController* mController;  // owned by the camera view
    std::unique_ptr<measure::main::Document> mDocument;
    std::unique_ptr<measure::main::ImageView> mView;
    bool mLoaded = false;
};

}  // namespace zel::test
