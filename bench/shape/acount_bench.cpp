// The automatic count of a 4096 x 3072 picture with about 5,000 particles: from the press (the
// click that counts the whole picture) until the last particle is in the measure list, the
// workers, the binarisation with the catalogue's filters and the publication on the GUI thread
// included. Goal: under one second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <random>

#include "interface/ICalibration.h"
#include "interface/IUnit.h"
#include "shape/base/Setting.h"
#include "shape/measure/ACount.h"
#include "shape/measure/Manager.h"
#include "shape/measure/Plane.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/FakeOutputList.h"
#include "tests/fakes/filter_factory.h"

namespace {

using namespace zel;
using tools::direct2d::wic;

// Dark particles (radius 5 to 15) on a light background, one per cell of a 73 x 69 grid with
// a jitter, so that they do not touch: 5037 particles.
wic Particles()
{
    wic picture;
    picture.Create(4096.0f, 3072.0f);
    std::mt19937 random(7);
    wic::lock pixels(picture, wic::lock::write);
    for (int y = 0; y < 3072; ++y) {
        uint8_t* row = pixels.Bits() + static_cast<size_t>(y) * pixels.Stride();
        for (int x = 0; x < 4096; ++x) {
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = static_cast<uint8_t>(200 + random() % 16);
            row[4 * x + 3] = 255;
        }
    }
    const int cw = 4096 / 73, ch = 3072 / 69;
    for (int gy = 0; gy < 69; ++gy)
        for (int gx = 0; gx < 73; ++gx) {
            const int r = 5 + static_cast<int>(random() % 11);
            const int cx = gx * cw + cw / 2 + static_cast<int>(random() % 7) - 3;
            const int cy = gy * ch + ch / 2 + static_cast<int>(random() % 7) - 3;
            for (int y = cy - r; y <= cy + r; ++y)
                for (int x = cx - r; x <= cx + r; ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                        uint8_t* p = pixels.Bits() + static_cast<size_t>(y) * pixels.Stride() + 4 * x;
                        p[0] = p[1] = p[2] = static_cast<uint8_t>(40 + random() % 16);
                    }
        }
    return picture;
}

struct World {
    World()
    {
        for (int i = 0; i < shape::base::Setting::kDispItems; ++i)
            setting.DispFlg(i) = true;
        ICalibration::IInfo info;
        info.Pixel(1.0);
        info.Scale(1.0);
        calibration.Setup(L"", L"", L"", info, 0, 0);
        view.mCalibration = &calibration;
        view.mPresenter.mZoom = 1.0;
        view.mImage = Particles();
        view.mPresenter.mImageSize = tools::graphic::pointd(4096, 3072);
        view.mDocument = reinterpret_cast<measure::main::Document*>(0x1000);
        application.mMeasureSetting = &setting;
        application.mMeasureList = &measureList;
        application.mStatisticsList = &statisticsList;
        application.mActiveCameraView = &view;
    }
    IUnit units;
    shape::base::Setting setting;
    test::FilterFactory factory;
    fakes::FakeApplication application;
    fakes::FakeOutputList measureList;
    fakes::FakeOutputList statisticsList;
    fakes::FakeCameraView view;
    ICalibration calibration;
};

void AutomaticCount(benchmark::State& state)
{
    static World world;
    int particles = 0;
    for (auto _ : state) {
        auto plane = std::make_unique<shape::measure::Plane>(&world.view, nullptr);
        plane->Initialize();
        const shape::ability::IPlot::Param press(tools::direct2d::pointf(100, 100), &world.calibration, 1.0, true,
                                                 tools::graphic::pointd());
        auto* count = new shape::measure::ACount(press, IShape::eMeasureACount);
        plane->Add(count);
        count->Plot(0, press);
        count->Plot(1, press);
        count->EndCreate();
        // The GUI thread waits in its event loop, as the program's does, until the count is
        // published.
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (!count->IsCounting())
                loop.quit();
        });
        check.start(1);
        loop.exec();
        particles = count->Children().Size();
        state.PauseTiming();
        plane.reset();
        state.ResumeTiming();
    }
    state.counters["particles"] = particles;
}
BENCHMARK(AutomaticCount)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
