// Times the image searches: region tracing and the many-region search on a 4096 x 3072
// black-and-white picture with about 3,900 discs (some of them rings), and the parallel line
// search on a striped 7000 x 7000 picture; and the pixel count of a drawn area 7000 pixels
// across. With OpenCV present, cv::findContours traces the
// same binary picture, single-threaded, for comparison.

#include <benchmark/benchmark.h>

#include <QPoint>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "interface/container/sptr.h"
#include "shape/image/enclosed.h"
#include "shape/image/multi.h"
#include "shape/image/parallel.h"
#include "shape/measure/Polyline.h"
#include "tools/direct2d/wic.h"

#if MEASURE_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace zel::shape::image;
using zel::tools::container::array;
using zel::tools::direct2d::wic;

namespace {

struct Regions {
    int width = 4096;
    int height = 3072;
    wic picture;
    std::vector<unsigned char> binary;  // one byte a pixel, 255 in the regions
    array<QPoint> seeds;

    Regions()
    {
        binary.assign(static_cast<size_t>(width) * height, 0);
        std::mt19937 random(3);
        const int cell = 56;
        for (int gy = 0; gy < height / cell; ++gy) {
            for (int gx = 0; gx < width / cell; ++gx) {
                const int cx = gx * cell + cell / 2 + static_cast<int>(random() % 9) - 4;
                const int cy = gy * cell + cell / 2 + static_cast<int>(random() % 9) - 4;
                const int r = 8 + static_cast<int>(random() % 14);
                const int hole = random() % 8 == 0 ? r / 2 : -1;  // every eighth a ring
                for (int y = cy - r; y <= cy + r; ++y) {
                    for (int x = cx - r; x <= cx + r; ++x) {
                        const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                        if (d <= r * r && (hole < 0 || d > hole * hole)) {
                            binary[static_cast<size_t>(y) * width + x] = 255;
                        }
                    }
                }
                seeds.Add(QPoint(hole < 0 ? cx : cx - (r + hole) / 2, cy));
            }
        }
        picture.Create(static_cast<float>(width), static_cast<float>(height));
        wic::lock pixels(picture, wic::lock::write);
        for (int y = 0; y < height; ++y) {
            unsigned char* p = pixels.Bits() + static_cast<size_t>(y) * pixels.Stride();
            for (int x = 0; x < width; ++x) {
                const unsigned char v = binary[static_cast<size_t>(y) * width + x];
                p[4 * x] = p[4 * x + 1] = p[4 * x + 2] = v;
                p[4 * x + 3] = 255;
            }
        }
    }
};

Regions& Picture()
{
    static Regions regions;
    return regions;
}

// One region of the picture traced from a click, the mask built first (the automatic area).
void EnclosedOneRegion(benchmark::State& state)
{
    Regions& r = Picture();
    for (auto _ : state) {
        enclosed tracer;
        benchmark::DoNotOptimize(tracer.Search(r.picture, r.seeds[1000], 0, static_cast<int>(state.range(0))));
    }
}
BENCHMARK(EnclosedOneRegion)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// Every region traced on a mask built beforehand: the tracing alone, one search per seed.
void EnclosedTraceAll(benchmark::State& state)
{
    Regions& r = Picture();
    enclosed tracer;
    tracer.Search(r.picture, r.seeds[0], 0, 0);
    int64_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (int i = 0; i < r.seeds.Size(); ++i) {
            if (tracer.Search(r.seeds[i])) {
                points += tracer.Edge().Size();
            }
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(EnclosedTraceAll)->Unit(benchmark::kMillisecond);

// Every region traced: the mask once, then one trace per seed (the plain many-region search).
void MultiAllRegions(benchmark::State& state)
{
    Regions& r = Picture();
    int64_t points = 0;
    for (auto _ : state) {
        multi search;
        search.Search(r.picture, r.seeds, static_cast<int>(state.range(0)));
        points = 0;
        for (int i = 0; i < search.Edges().Size(); ++i) {
            points += search.Edges()[i].Size();
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["regions"] = r.seeds.Size();
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(MultiAllRegions)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// The queued form with its correction pass, every outline pushed into a thread queue.
void MultiQueued(benchmark::State& state)
{
    Regions& r = Picture();
    for (auto _ : state) {
        multi search;
        zel::tools::thread::event cancel;
        zel::tools::thread::queue<multi::Group> results;
        array<QPoint> seeds;
        seeds.Copy(r.seeds);
        search.Search(r.picture, seeds, 0, cancel, results, QPoint(0, 0));
        benchmark::DoNotOptimize(results.Size());
    }
}
BENCHMARK(MultiQueued)->Unit(benchmark::kMillisecond);

#if MEASURE_BENCH_OPENCV
void CvFindContours(benchmark::State& state)
{
    cv::setNumThreads(1);
    Regions& r = Picture();
    const cv::Mat binary(r.height, r.width, CV_8U, r.binary.data());
    size_t contours = 0;
    for (auto _ : state) {
        std::vector<std::vector<cv::Point>> found;
        cv::findContours(binary, found, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        contours = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["contours"] = static_cast<double>(contours);
}
BENCHMARK(CvFindContours)->Unit(benchmark::kMillisecond);
#endif

// Dark stripes 9 pixels wide every 48 pixels, the whole height, on white.
void ParallelStripes(benchmark::State& state)
{
    static wic picture = [] {
        wic p;
        p.Create(7000.0f, 7000.0f);
        wic::lock pixels(p, wic::lock::write);
        for (int y = 0; y < 7000; ++y) {
            unsigned char* row = pixels.Bits() + static_cast<size_t>(y) * pixels.Stride();
            for (int x = 0; x < 7000; ++x) {
                const unsigned char v = (x >= 100 && x < 6900 && (x - 100) % 48 < 9) ? 20 : 230;
                row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = v;
                row[4 * x + 3] = 255;
            }
        }
        return p;
    }();
    double spacing = 0.0;
    for (auto _ : state) {
        parallel search;
        spacing = search.Search(picture, 128);
        benchmark::DoNotOptimize(spacing);
    }
    state.counters["spacing"] = spacing;
}
BENCHMARK(ParallelStripes)->Unit(benchmark::kMillisecond);

// The area of a drawn outline 7000 picture pixels across, counted pixel by pixel (the centres
// inside): a rectangle on sub-pixel corners (Arg 4) and stars of that size with 1,000 and
// 20,000 corners, their points 200 pixels in and out.
void PolygonArea7000(benchmark::State& state)
{
    const int corners = static_cast<int>(state.range(0));
    array<zel::tools::graphic::pointd> outline;
    if (corners == 4) {
        outline.Add({0.3, 0.6});
        outline.Add({7000.2, 0.6});
        outline.Add({7000.2, 6999.8});
        outline.Add({0.3, 6999.8});
    } else {
        for (int i = 0; i < corners; ++i) {
            const double angle = i * 2.0 * 3.141592653589793 / corners, r = i % 2 ? 3300.0 : 3500.0;
            outline.Add({3500.0 + r * std::cos(angle), 3500.0 + r * std::sin(angle)});
        }
    }
    int count = 0;
    for (auto _ : state) {
        count = zel::shape::measure::Polyline::_CountFilledPixels(outline);
        benchmark::DoNotOptimize(count);
    }
    state.counters["pixels"] = count;
}
BENCHMARK(PolygonArea7000)->Arg(4)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
