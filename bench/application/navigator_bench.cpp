// The zoom navigator taking the active view's 7000 x 7000 picture (Update on activation): how
// long it holds the GUI thread, and how much the process's peak resident memory grows by it
// (peak_growth_MiB, from VmHWM; the picture itself is 187 MiB).

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdio>
#include <cstring>

#include "application/window/ZoomNavi.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"

namespace {

using namespace zel;

double PeakResidentMiB()
{
    double kib = 0.0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                kib = std::atof(line + 6);
        }
        std::fclose(f);
    }
    return kib / 1024.0;
}

// The program's application hands out a copy of the active view's picture, as this one does.
struct CloningApplication : fakes::FakeApplication {
    tools::direct2d::wic Image() override { return mImage.Clone(); }
};

void BM_NavigatorUpdate(benchmark::State& state)
{
    auto* application = new CloningApplication;
    fakes::FakeCameraView camera;
    {
        // Straight alpha, as pictures are loaded.
        QImage image(7000, 7000, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb((x / 7) & 0xFF, (y / 7) & 0xFF, ((x ^ y) >> 3) & 0xFF);
        }
        camera.mImage = tools::direct2d::wic::FromImage(image);
    }
    application->mActiveCameraView = &camera;
    application->mImage = camera.mImage;
    application::window::ZoomNavi navi;
    navi.resize(320, 240);
    // The peak so far held the picture twice while it was made; it starts again from here.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    const double before = PeakResidentMiB();
    for (auto _ : state) {
        navi.Update();
        benchmark::DoNotOptimize(navi.Picture().Image());
    }
    state.counters["peak_growth_MiB"] = PeakResidentMiB() - before;
    application->mActiveCameraView = nullptr;
    application->Terminate();
}
BENCHMARK(BM_NavigatorUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
