// Times the pixel kernels on 4096 x 3072 and 7000 x 7000 pictures. With OpenCV present, its
// Gaussian blur, median blur and grey conversion run on the same buffers, single-threaded, for
// comparison. Run with a filter, e.g. --benchmark_filter='Gaussian|CvGaussian'.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "imaging/dib.h"
#include "imaging/enclosed/binary.h"
#include "imaging/filter/gaussian.h"
#include "imaging/filter/hls.h"
#include "imaging/filter/matrix.h"
#include "imaging/filter/median.h"
#include "imaging/filter/monotone.h"

#if MEASURE_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace zel::imaging;

namespace {

// A picture of smooth gradients with noise: like a micrograph, not like a single colour.
struct Buffers {
    // The stride is in bytes: four per pixel, with no padding between rows.
    int width = 0, height = 0, stride = 0;
    // Kernels read src and write dst or plane, so the input stays the same for every benchmark
    // that shares the buffers.
    std::vector<unsigned char> src, dst, plane;

    Buffers(int w, int h) : width(w), height(h), stride(w * 4)
    {
        src.resize(static_cast<size_t>(stride) * h);
        dst.resize(src.size());
        // Has room for four bytes per pixel, though CvGrey views only the first w * h bytes.
        plane.resize(static_cast<size_t>(w) * h * 4);
        std::mt19937 gen(7);
        for (int y = 0; y < h; ++y) {
            unsigned char* p = src.data() + static_cast<size_t>(y) * stride;
            for (int x = 0; x < w; ++x) {
                // One draw serves the whole pixel: bits 0 to 3, 4 to 7 and 8 to 12 give the three
                // channels separate noise.
                const unsigned noise = gen();
                // The mask lets the gradient wrap instead of saturating: at x = 4095 with noise
                // 15, the sum 255 + 15 = 270 becomes 14.
                p[4 * x] = static_cast<unsigned char>((x / 16 + (noise & 15)) & 255);
                p[4 * x + 1] = static_cast<unsigned char>((y / 12 + ((noise >> 4) & 15)) & 255);
                p[4 * x + 2] = static_cast<unsigned char>(((x + y) / 20 + ((noise >> 8) & 31)) & 255);
                p[4 * x + 3] = 255;
            }
        }
    }
};

// Makes the buffers for a size on first request and keeps them until the program ends. Benchmarks
// of the same size therefore share them, and dst and plane still hold the previous kernel's
// output. The returned reference stays valid when another size is added, since a std::map does not
// move its elements.
Buffers& Picture(int w, int h)
{
    static std::map<std::pair<int, int>, Buffers> pictures;
    auto it = pictures.find({w, h});
    if (it == pictures.end()) {
        // Piecewise construction builds the Buffers inside the map node from w and h, so no large
        // vectors are copied.
        it = pictures.emplace(std::piecewise_construct, std::forward_as_tuple(w, h), std::forward_as_tuple(w, h)).first;
    }
    return it->second;
}

// Counts pixels as items, which makes the reported rate pixels per second and lets the two picture
// sizes be compared.
void SetPixels(benchmark::State& state, const Buffers& b)
{
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.width) * b.height);
}

enum Kernel { kGaussian, kBox, kUnsharp };

// Runs all three kernels through filter::gaussian; K decides only how the matrix is filled. That
// happens before the loop, so building the matrix is not timed. The third benchmark argument is
// the kernel size n.
template <Kernel K>
void Convolution(benchmark::State& state)
{
    Buffers& b = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int n = static_cast<int>(state.range(2));
    filter::matrix k;
    if (K == kBox) {
        // Despite the method's name, this fills a matrix for the convolution below; filter::median
        // is not involved.
        k.Median(n);
    } else {
        k.Gaussian(n, 1.0f);
        // Unsharp works on the matrix that Gaussian has just filled, so it has to come second.
        if (K == kUnsharp) {
            k.Unsharp(1.0f);
        }
    }
    for (auto _ : state) {
        filter::gaussian(b.dst.data(), b.src.data(), b.width, b.height, b.stride, k);
        // Makes the compiler treat the written pixels as observed, so it cannot drop the kernel's
        // stores as unused.
        benchmark::ClobberMemory();
    }
    SetPixels(state, b);
}

void Median(benchmark::State& state)
{
    Buffers& b = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        filter::median(b.dst.data(), b.src.data(), b.width, b.height, b.stride, static_cast<int>(state.range(2)));
        benchmark::ClobberMemory();
    }
    SetPixels(state, b);
}

void Monotone(benchmark::State& state)
{
    Buffers& b = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        filter::monotone(b.dst.data(), b.src.data(), b.width, b.height, b.stride);
        benchmark::ClobberMemory();
    }
    SetPixels(state, b);
}

// Writes to plane rather than dst, and unlike the other filters shares its target buffer with
// CvGrey.
void Monotone8(benchmark::State& state)
{
    Buffers& b = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        filter::monotone8(b.plane.data(), b.src.data(), b.width, b.height, b.stride);
        benchmark::ClobberMemory();
    }
    SetPixels(state, b);
}

// The colour-adjustment and shading filters: convert, adjust, convert back.
enum Adjust { kBrightness, kSaturation, kContrast, kShading };

// The adjustment is a template argument, so each one is registered as a benchmark of its own and
// the switch has a constant to decide on.
template <Adjust A>
void Hsv(benchmark::State& state)
{
    Buffers& b = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    dib src(b.src.data(), b.width, b.height, b.stride);
    dib dst(b.dst.data(), b.width, b.height, b.stride);
    for (auto _ : state) {
        // Made anew in each pass, so every adjustment starts from the source picture and not from
        // the last result. The conversion is therefore part of the measured time, as is Save.
        filter::hls img(src);
        switch (A) {
        case kBrightness: img.L(1.2f); break;
        case kSaturation: img.S(0.8f); break;
        case kContrast: img.Contrast(40.0f, 200.0f); break;
        case kShading: img.Average2(0.5f, 0.5f); break;
        }
        img.Save(dst);
        benchmark::ClobberMemory();
    }
    SetPixels(state, b);
}

void Enclosed(benchmark::State& state)
{
    Buffers& b = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Allocated once before the loop, with four bytes per pixel, so the time holds no allocation
    // of the mask.
    std::vector<unsigned char> mask(static_cast<size_t>(b.width) * b.height * 4);
    for (auto _ : state) {
        // The last two arguments are the middle of the picture, (2048, 1536) at 4096 x 3072.
        enclosed::binary(mask.data(), b.src.data(), b.width, b.height, b.stride, 30, b.width / 2, b.height / 2);
        benchmark::ClobberMemory();
    }
    SetPixels(state, b);
}

#if MEASURE_BENCH_OPENCV
// The Mat borrows the vector's memory. As the destination already has the right size and type,
// OpenCV writes straight into b.dst and allocates no output of its own.
cv::Mat Wrap(Buffers& b, std::vector<unsigned char>& bytes)
{
    return cv::Mat(b.height, b.width, CV_8UC4, bytes.data(), static_cast<size_t>(b.stride));
}

void CvGaussian(benchmark::State& state)
{
    cv::setNumThreads(1);
    Buffers& b = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int n = static_cast<int>(state.range(2));
    cv::Mat src = Wrap(b, b.src), dst = Wrap(b, b.dst);
    for (auto _ : state) {
        // The window n and the 1.0 match what Convolution passes to k.Gaussian. Beyond the edges,
        // the border mode repeats the outermost pixels.
        cv::GaussianBlur(src, dst, cv::Size(n, n), 1.0, 1.0, cv::BORDER_REPLICATE);
        benchmark::ClobberMemory();
    }
    SetPixels(state, b);
}

void CvMedian(benchmark::State& state)
{
    cv::setNumThreads(1);
    Buffers& b = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    cv::Mat src = Wrap(b, b.src), dst = Wrap(b, b.dst);
    for (auto _ : state) {
        cv::medianBlur(src, dst, static_cast<int>(state.range(2)));
        benchmark::ClobberMemory();
    }
    SetPixels(state, b);
}

void CvGrey(benchmark::State& state)
{
    cv::setNumThreads(1);
    Buffers& b = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    cv::Mat src = Wrap(b, b.src);
    // One channel of one byte, so a row of the plane is width bytes long, not stride.
    cv::Mat dst(b.height, b.width, CV_8UC1, b.plane.data(), static_cast<size_t>(b.width));
    for (auto _ : state) {
        cv::cvtColor(src, dst, cv::COLOR_BGRA2GRAY);
        benchmark::ClobberMemory();
    }
    SetPixels(state, b);
}
#endif

}  // namespace

// Registered by hand so that each of our kernels runs right beside OpenCV's counterpart on the
// same picture: on a shared machine the pair then sees the same load, and their ratio holds.
int main(int argc, char** argv)
{
    const std::pair<int, int> sizes[] = {{4096, 3072}, {7000, 7000}};
    // For benchmarks that read a third argument, n. Those registered through whole get only w and
    // h and must not call state.range(2).
    auto window = [](benchmark::internal::Benchmark* b, int w, int h, int n) {
        b->Args({w, h, n})->ArgNames({"w", "h", "n"})->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    auto whole = [](benchmark::internal::Benchmark* b, int w, int h) {
        b->Args({w, h})->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    for (const auto& [w, h] : sizes) {
        for (int n : {3, 5, 7}) {
            // The same name is registered once for each size and n; the arguments added to it tell
            // the runs apart in the report and in a filter.
            window(benchmark::RegisterBenchmark("Gaussian", Convolution<kGaussian>), w, h, n);
#if MEASURE_BENCH_OPENCV
            window(benchmark::RegisterBenchmark("CvGaussian", CvGaussian), w, h, n);
#endif
        }
        for (int n : {3, 5, 7}) {
            window(benchmark::RegisterBenchmark("Median", Median), w, h, n);
#if MEASURE_BENCH_OPENCV
            window(benchmark::RegisterBenchmark("CvMedian", CvMedian), w, h, n);
#endif
        }
        whole(benchmark::RegisterBenchmark("Monotone8", Monotone8), w, h);
#if MEASURE_BENCH_OPENCV
        whole(benchmark::RegisterBenchmark("CvGrey", CvGrey), w, h);
#endif
    }
    // Kernels without an OpenCV partner get a loop of their own, so they do not come between the
    // pairs above. Benchmarks run in the order they are registered.
    for (const auto& [w, h] : sizes) {
        for (int n : {3, 5, 7}) {
            window(benchmark::RegisterBenchmark("Box", Convolution<kBox>), w, h, n);
            window(benchmark::RegisterBenchmark("Unsharp", Convolution<kUnsharp>), w, h, n);
        }
        whole(benchmark::RegisterBenchmark("Monotone", Monotone), w, h);
        whole(benchmark::RegisterBenchmark("HsvBrightness", Hsv<kBrightness>), w, h);
        whole(benchmark::RegisterBenchmark("HsvSaturation", Hsv<kSaturation>), w, h);
        whole(benchmark::RegisterBenchmark("HsvContrast", Hsv<kContrast>), w, h);
        whole(benchmark::RegisterBenchmark("Shading", Hsv<kShading>), w, h);
        whole(benchmark::RegisterBenchmark("Enclosed", Enclosed), w, h);
    }
    // Initialize takes the flags it knows out of argv. Anything left over is reported as
    // unrecognised, and the program ends with 1 before a benchmark has run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
