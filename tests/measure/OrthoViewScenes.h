#pragma once

// A picture of four coloured quadrants shown in a 320 x 240 orthographic window, and the
// colours the window must show at chosen points after fit, rotation and mirroring.

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>

#include "interface/IImageFile.h"
#include "measure/d3d10/orthograph/window.h"
#include "tests/fakes/TestApplication.h"

namespace zel::test {

// A window whose composing program comes from the build's program folder, and which counts
// the frames asked of it.
class TestWindow : public d3d10::orthograph::window {
public:
    using window::window;
    ~TestWindow() override { Terminate(); }
    void Render() override
    {
        mRenders.fetch_add(1);
        window::Render();
    }
    int Renders() const { return mRenders.load(); }

protected:
    QString _ShaderFolder() const override
    {
        const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
        return QString::fromStdString((bin / "resource" / "shader").string()) + QStringLiteral("/");
    }

private:
    std::atomic<int> mRenders{0};  // asked on the GUI thread and by the surface's exposure
};

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kGreen = 0xFF00FF00u;
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

// 64 x 48: red top-left, green top-right, blue bottom-left, white bottom-right.
inline tools::direct2d::wic Quadrants()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, y < 24 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kWhite));
    return tools::direct2d::wic::FromImage(image);
}

struct Probe {
    int x, y;
    QRgb colour;
};

struct Scene {
    const char* name;
    double rotation;
    bool mirrorHorizontal;
    bool mirrorVertical;
    Probe probes[5];
};

// At fit the picture fills the window (zoom 5); turned by 90 degrees it is 180 x 240 (zoom
// 3.75) between x = 70 and 250, its top-right quadrant now top-left (counter-clockwise).
inline const Scene kScenes[] = {
    {"Fit", 0.0, false, false,
     {{80, 60, kRed}, {240, 60, kGreen}, {80, 180, kBlue}, {240, 180, kWhite}, {160, 60, 0}}},
    {"Rotated90", 90.0, false, false,
     {{115, 60, kGreen}, {205, 60, kWhite}, {115, 180, kRed}, {205, 180, kBlue}, {30, 120, kBlack}}},
    {"Rotated270", 270.0, false, false,
     {{115, 60, kBlue}, {205, 60, kRed}, {115, 180, kWhite}, {205, 180, kGreen}, {290, 120, kBlack}}},
    {"MirroredHorizontally", 0.0, true, false,
     {{80, 60, kGreen}, {240, 60, kRed}, {80, 180, kWhite}, {240, 180, kBlue}, {160, 60, 0}}},
    {"MirroredVertically", 0.0, false, true,
     {{80, 60, kBlue}, {240, 60, kWhite}, {80, 180, kRed}, {240, 180, kGreen}, {160, 60, 0}}},
    {"MirroredAndRotated", 90.0, true, false,
     {{115, 60, kRed}, {205, 60, kBlue}, {115, 180, kGreen}, {205, 180, kWhite}, {30, 120, kBlack}}},
};

// A shown window over a picture (the quadrants unless told), set up on the given route.
struct SceneWindow {
    explicit SceneWindow(d3d10::window::eRoute route, const tools::direct2d::wic& picture = Quadrants())
    {
        fakes::TestApplication();
        parent = std::make_unique<QWidget>();
        parent->resize(320, 240);
        view = new TestWindow(route);
        view->ImageFile() = IImageFile(picture, nullptr);
        view->Create(QRect(0, 0, 320, 240), parent.get(), QStringLiteral("Direct3D"));
        parent->show();
        // The native surface is mapped by the X server a little later.
        for (int i = 0; i < 200 && !view->IsExposed(); ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    QImage Show(const Scene& s)
    {
        view->FlipHorizontal(s.mirrorHorizontal);
        view->FlipVertical(s.mirrorVertical);
        view->Rotation(s.rotation);
        view->Fit();
        return view->Grab();
    }
    std::unique_ptr<QWidget> parent;
    TestWindow* view = nullptr;  // owned by parent
};

}  // namespace zel::test
