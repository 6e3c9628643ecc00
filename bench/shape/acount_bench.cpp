// The automatic count of a 4096 x 3072 picture with about 5,000 particles: from the press (the
// click that counts the whole picture) until the last particle is in the measure list, the
// workers, the binarisation with the catalogue's filters and the publication on the GUI thread
// included. With OpenCV present, its pipeline for the same job runs beside it on the same
// picture: grey, threshold, 4-connected labelling with statistics and the outer contours, with
// its pictures made anew for each count (CvCount) and kept from one count to the next
// (CvCountKept).
// Each is registered in rounds, ours and OpenCV's in turns, so that both see the same load;
// take the median of the rounds (each run is named by its round).
//
// Count and CvPipeline time six counts of one picture (w x h, a grid of gx x gy particles), the
// way a user meets them: run one of them alone in a fresh process, pinned to one core, and the
// mean is that of the process's first six counts. CvPipeline is the anchor: the grey picture is
// made once outside the timing, then threshold, connectedComponentsWithStats, findContours and
// arcLength for every outline, one thread, and each count builds its list of particles (area,
// centre, perimeter). bench/shape/count_pairs.sh runs the two in interleaved pairs. cpu_ms is
// the CPU time of all the process's threads per count, which a shared core does not inflate;
// delete_ms the time the particles take to go with their plane afterwards (not in the count's
// time). Recount times six recounts of one count after its first, the last count's particles
// going in each. DrawCount times the drawing of the 5037 particles' outlines and labels into a
// view of 1280 x 960 with the picture fitted.
// Before anything is timed, a window with text is shown once, as the program's main window
// has been before a user's first count.

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include <sys/resource.h>

#include "bench/process_memory.h"
#include "interface/ICalibration.h"
#include "interface/IPainter.h"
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

// Dark particles on a light background, one per cell of a gx x gy grid with a jitter, so that
// they do not touch: radius 5 to 15 and a jitter of 3 where the cells allow it (the 73 x 69 grid
// on 4096 x 3072 gives 5037 particles), smaller where they do not.
wic Particles(int width, int height, int gx, int gy)
{
    wic picture;
    picture.Create(static_cast<float>(width), static_cast<float>(height));
    std::mt19937 random(7);
    wic::lock pixels(picture, wic::lock::write);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels.Bits() + static_cast<size_t>(y) * pixels.Stride();
        for (int x = 0; x < width; ++x) {
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = static_cast<uint8_t>(200 + random() % 16);
            row[4 * x + 3] = 255;
        }
    }
    const int cw = width / gx, ch = height / gy;
    const int cell = std::min(cw, ch);
    // At least radius 2 (13 pixels): the count's default minimum area is 10.
    const int rmax = std::max(2, std::min(15, (cell - 3) / 2));
    const int rmin = std::min(rmax, std::max(2, rmax / 3));
    const int jitter = std::max(0, std::min(3, (cell - 2 * rmax - 2) / 2));
    for (int j = 0; j < gy; ++j)
        for (int i = 0; i < gx; ++i) {
            const int r = rmin + static_cast<int>(random() % static_cast<unsigned>(rmax - rmin + 1));
            const int cx = i * cw + cw / 2 + static_cast<int>(random() % static_cast<unsigned>(2 * jitter + 1)) - jitter;
            const int cy = j * ch + ch / 2 + static_cast<int>(random() % static_cast<unsigned>(2 * jitter + 1)) - jitter;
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
        view.mDocument = reinterpret_cast<measure::main::Document*>(0x1000);
        application.mMeasureSetting = &setting;
        application.mMeasureList = &measureList;
        application.mStatisticsList = &statisticsList;
        application.mActiveCameraView = &view;
        // The fakes would log every call, which the program's own services do not.
        application.Silence();
        view.Silence();
        measureList.Silence();
        statisticsList.Silence();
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

using Grid = std::tuple<int, int, int, int>;  // width, height, gx, gy

// The CPU time of every thread of the process, in milliseconds: on a shared core the wall time
// also holds the other programs' turns, this only the process's own work.
double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The page faults of the process so far: each is a page of memory touched for the first time
// (or given back and taken again).
double ProcessFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

// The one world of the process, showing the picture of the grid (drawn once per grid, before
// anything is timed).
World& TheWorld(const Grid& grid = Grid{4096, 3072, 73, 69})
{
    static World world;
    static std::map<Grid, wic> pictures;
    static Grid shown{0, 0, 0, 0};
    if (shown != grid) {
        auto it = pictures.find(grid);
        if (it == pictures.end()) {
            const auto [w, h, gx, gy] = grid;
            it = pictures.emplace(grid, Particles(w, h, gx, gy)).first;
        }
        world.view.mImage = it->second;
        world.view.mPresenter.mImageSize =
            tools::graphic::pointd(std::get<0>(grid), std::get<1>(grid));
        shown = grid;
    }
    return world;
}

Grid GridOf(const benchmark::State& state)
{
    return Grid{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                static_cast<int>(state.range(3))};
}

// The GUI thread waits in its event loop, as the program's does, until the count is published:
// looked at each time the loop has handled what came and is about to sleep, so that the clock
// stops when the count is there, and no timer wakes the thread meanwhile.
void WaitFor(const shape::measure::ACount& count)
{
    if (!count.IsCounting())
        return;
    QEventLoop loop;
    const QMetaObject::Connection check =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (!count.IsCounting())
                loop.quit();
        });
    loop.exec();
    QObject::disconnect(check);
}

// A count of the whole picture on the plane, started by one click as a user starts it, at the
// view's zoom.
shape::measure::ACount* StartCount(World& world, shape::measure::Plane& plane, double zoom = 1.0)
{
    const shape::ability::IPlot::Param press(tools::direct2d::pointf(100, 100), &world.calibration, zoom, true,
                                             tools::graphic::pointd());
    auto* count = new shape::measure::ACount(press, IShape::eMeasureACount);
    plane.Add(count);
    count->Plot(0, press);
    count->Plot(1, press);
    count->EndCreate();
    return count;
}

void CountOn(benchmark::State& state, World& world)
{
    int particles = 0;
    double cpu = 0.0;
    // The first count of a process pays for its fresh memory: its CPU time apart from the others'.
    double firstCpu = -1.0;
    double from = ProcessCpuMs();
    double removal = 0.0;  // ms the particles took to go with their plane
    const double residentFrom = bench::ResidentMiB();
    for (auto _ : state) {
        auto plane = std::make_unique<shape::measure::Plane>(&world.view, nullptr);
        plane->Initialize();
        shape::measure::ACount* count = StartCount(world, *plane);
        WaitFor(*count);
        particles = count->Children().Size();
        const double spent = ProcessCpuMs() - from;
        const bool first = firstCpu < 0.0;
        if (first)
            firstCpu = spent;
        cpu += spent;
        state.PauseTiming();
        if (first)  // the memory the first count took fresh: its work memory and its particles
            state.counters["first_fresh_mib"] = bench::ResidentMiB() - residentFrom;
        const auto going = std::chrono::steady_clock::now();
        plane.reset();
        removal += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - going).count();
        from = ProcessCpuMs();
        state.ResumeTiming();
    }
    // Not in the count's time, but a recount or closing the picture waits for it.
    state.counters["delete_ms"] = removal / static_cast<double>(state.iterations());
    state.counters["particles"] = particles;
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["first_cpu_ms"] = firstCpu;
    if (state.iterations() > 1)
        state.counters["later_cpu_ms"] = (cpu - firstCpu) / static_cast<double>(state.iterations() - 1);
}

void AutomaticCount(benchmark::State& state)
{
    CountOn(state, TheWorld());
}

void Count(benchmark::State& state)
{
    CountOn(state, TheWorld(GridOf(state)));
}

// The same count counted again, as a change of its settings recounts it: the last count's
// particles go (in the timing: the user waits for it) and the new ones are made. The first
// count of the process is made before the timing.
void Recount(benchmark::State& state)
{
    World& world = TheWorld(GridOf(state));
    auto plane = std::make_unique<shape::measure::Plane>(&world.view, nullptr);
    plane->Initialize();
    shape::measure::ACount* count = StartCount(world, *plane);
    WaitFor(*count);
    const double from = ProcessCpuMs();
    const double faultsFrom = ProcessFaults();
    for (auto _ : state) {
        count->Recalc();
        WaitFor(*count);
    }
    state.counters["faults"] = (ProcessFaults() - faultsFrom) / static_cast<double>(state.iterations());
    state.counters["particles"] = count->Children().Size();
    state.counters["cpu_ms"] = (ProcessCpuMs() - from) / static_cast<double>(state.iterations());
}

// The view drawing a finished count: the 4096 x 3072 picture fitted into a 1280 x 960 view
// (zoom 0.3125), every particle's outline and label drawn into the shape layer's picture, once
// for each time the layer is drawn anew (after the count, a zoom, a change of its settings).
void DrawCount(benchmark::State& state)
{
    constexpr double kFit = 1280.0 / 4096.0;
    World& world = TheWorld();
    world.view.mPresenter.mZoom = kFit;
    auto plane = std::make_unique<shape::measure::Plane>(&world.view, nullptr);
    plane->Initialize();
    shape::measure::ACount* count = StartCount(world, *plane, kFit);
    WaitFor(*count);
    IPainter painter;
    painter.Create(1280.0f, 960.0f);
    const double from = ProcessCpuMs();
    for (auto _ : state) {
        painter.Begin(true);
        count->Render(&painter);
        painter.End();
    }
    state.counters["particles"] = count->Children().Size();
    state.counters["cpu_ms"] = (ProcessCpuMs() - from) / static_cast<double>(state.iterations());
    plane.reset();
    world.view.mPresenter.mZoom = 1.0;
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

// One particle of the anchor's list.
struct CvParticle {
    int area;
    double x, y;
    double perimeter;
};

void CvPipeline(benchmark::State& state)
{
    cv::setNumThreads(1);
    World& world = TheWorld(GridOf(state));
    cv::Mat grey;
    {
        wic::lock pixels(world.view.mImage, wic::lock::read);
        const cv::Mat source(pixels.Height(), pixels.Width(), CV_8UC4, pixels.Bits(),
                             static_cast<size_t>(pixels.Stride()));
        cv::cvtColor(source, grey, cv::COLOR_BGRA2GRAY);
    }
    cv::Mat binary, labels, stats, centroids;
    std::vector<std::vector<cv::Point>> found;
    size_t listed = 0;
    const double from = ProcessCpuMs();
    const double residentFrom = bench::ResidentMiB();
    double firstCpu = -1.0;
    for (auto _ : state) {
        cv::threshold(grey, binary, 128, 255, cv::THRESH_BINARY_INV);
        const int blobs = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S) - 1;
        cv::findContours(binary, found, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        // The list pairs the components and the outlines in their orders, as a plain loop over
        // both would.
        std::vector<CvParticle> list;
        list.reserve(found.size());
        for (size_t i = 0; i < found.size() && static_cast<int>(i) < blobs; ++i) {
            const int label = static_cast<int>(i) + 1;
            list.push_back(CvParticle{stats.at<int>(label, cv::CC_STAT_AREA), centroids.at<double>(label, 0),
                                      centroids.at<double>(label, 1), cv::arcLength(found[i], true)});
        }
        listed = list.size();
        benchmark::DoNotOptimize(list.data());
        if (firstCpu < 0.0) {
            firstCpu = ProcessCpuMs() - from;
            state.PauseTiming();
            state.counters["first_fresh_mib"] = bench::ResidentMiB() - residentFrom;
            state.ResumeTiming();
        }
    }
    state.counters["first_cpu_ms"] = firstCpu;
    state.counters["particles"] = static_cast<double>(listed);
    state.counters["cpu_ms"] = (ProcessCpuMs() - from) / static_cast<double>(state.iterations());
}
#endif

// The grid's picture as a grey PNG, for a program outside to count the same particles.
int WritePicture(const Grid& grid, const char* file)
{
    const auto [w, h, gx, gy] = grid;
    wic picture = Particles(w, h, gx, gy);
    wic::lock pixels(picture, wic::lock::read);
    QImage grey(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pixels.Bits() + static_cast<size_t>(y) * pixels.Stride();
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = row[4 * x];
    }
    return grey.save(QString::fromLocal8Bit(file), "PNG") ? 0 : 1;
}

}  // namespace

// ZelAutoCountBench --write-picture w h gx gy file.png writes the picture of that grid and ends.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 7 && std::strcmp(argv[1], "--write-picture") == 0)
        return WritePicture(Grid{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])},
                            argv[6]);
    // A user's first count comes after the main window has shown its menus, lists and status
    // text, which set up Qt's fonts. The bench has no main window: a window with text, drawn
    // once before anything is timed, stands for it, else the first count's progress window
    // paid for that one-time set-up.
    {
        QLabel text(QStringLiteral("AT1 - 1  Area 709.000 \u00b5m\u00b2"));
        text.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(text.grab());
    }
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
    benchmark::RegisterBenchmark("DrawCount", DrawCount)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
    // The grids of the growth table: about 1k, 5k, 20k and 80k particles on 2048, 4096 and 8192
    // square pictures, and the 5037 of the 4096 x 3072 picture.
    const Grid grids[] = {{4096, 3072, 73, 69},   {2048, 2048, 32, 32},   {2048, 2048, 71, 71},
                          {2048, 2048, 141, 141}, {2048, 2048, 283, 283}, {4096, 4096, 32, 32},
                          {4096, 4096, 71, 71},   {4096, 4096, 141, 141}, {4096, 4096, 283, 283},
                          {8192, 8192, 32, 32},   {8192, 8192, 71, 71},   {8192, 8192, 141, 141},
                          {8192, 8192, 283, 283}};
    for (const auto& [w, h, gx, gy] : grids) {
        benchmark::RegisterBenchmark("Count", Count)
            ->Args({w, h, gx, gy})->ArgNames({"w", "h", "gx", "gy"})->Unit(benchmark::kMillisecond)
            ->Iterations(6)->UseRealTime();
        benchmark::RegisterBenchmark("Recount", Recount)
            ->Args({w, h, gx, gy})->ArgNames({"w", "h", "gx", "gy"})->Unit(benchmark::kMillisecond)
            ->Iterations(6)->UseRealTime();
#if MEASURE_BENCH_OPENCV
        benchmark::RegisterBenchmark("CvPipeline", CvPipeline)
            ->Args({w, h, gx, gy})->ArgNames({"w", "h", "gx", "gy"})->Unit(benchmark::kMillisecond)
            ->Iterations(6)->UseRealTime();
#endif
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
