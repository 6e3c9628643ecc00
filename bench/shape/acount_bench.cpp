// The automatic count of a 4096 x 3072 picture with about 5,000 particles: from the press (the
// click that counts the whole picture) until the last particle is in the measure list, the
// workers, the binarisation with the catalogue's filters and the publication on the GUI thread
// included. With OpenCV present, its pipeline for the same job runs beside it on the same
// picture: grey, threshold, 4-connected labelling with statistics and the outer contours, with
// its pictures made anew for each count (CvCount) and kept from one count to the next
// (CvCountKept).
// Each is registered in rounds, ours and OpenCV's in turns, so that both see the same load;
// take the median of the rounds (each run is named by its round).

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

#if MEASURE_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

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

World& TheWorld()
{
    static World world;
    return world;
}

void AutomaticCount(benchmark::State& state)
{
    World& world = TheWorld();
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

#if MEASURE_BENCH_OPENCV
// OpenCV's pipeline for the same picture. With `kept` its pictures stay from one count to the
// next (as ours keeps its buffers), else each count makes them anew.
template <bool kept>
void CvCount(benchmark::State& state)
{
    cv::setNumThreads(1);
    World& world = TheWorld();
    wic::lock pixels(world.view.mImage, wic::lock::read);
    const cv::Mat source(pixels.Height(), pixels.Width(), CV_8UC4, pixels.Bits(),
                         static_cast<size_t>(pixels.Stride()));
    size_t contours = 0;
    int blobs = 0;
    cv::Mat grey, binary, labels, stats, centroids;
    std::vector<std::vector<cv::Point>> found;
    for (auto _ : state) {
        if (!kept) {
            grey = cv::Mat(), binary = cv::Mat(), labels = cv::Mat(), stats = cv::Mat(), centroids = cv::Mat();
            found = std::vector<std::vector<cv::Point>>();
        }
        cv::cvtColor(source, grey, cv::COLOR_BGRA2GRAY);
        cv::threshold(grey, binary, 128, 255, cv::THRESH_BINARY_INV);
        blobs = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S) - 1;
        cv::findContours(binary, found, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        contours = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["particles"] = blobs;
    state.counters["contours"] = static_cast<double>(contours);
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TheWorld();  // the picture is drawn before anything is timed
    constexpr int kRounds = 7;
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("AutomaticCount", AutomaticCount)
            ->Arg(round)->ArgName("round")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#if MEASURE_BENCH_OPENCV
        benchmark::RegisterBenchmark("CvCount", CvCount<false>)
            ->Arg(round)->ArgName("round")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
        benchmark::RegisterBenchmark("CvCountKept", CvCount<true>)
            ->Arg(round)->ArgName("round")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#endif
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
