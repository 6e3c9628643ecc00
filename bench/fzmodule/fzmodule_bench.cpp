// Blob labeling of a 4096 x 3072 picture with about 5,000 blobs and of one of fine particles,
// and the search of a
// 480 x 360 model in 1280 x 960 and 4096 x 3072 pictures, beside OpenCV's
// connectedComponentsWithStats and matchTemplate (TM_CCOEFF_NORMED) on one thread.

#include "fzmodule/image/pixelview.h"
#include "fzmodule/measure/labeling.h"
#include "fzmodule/search/search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#if defined(MEASURE_BENCH_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using zel::fzmodule::image::PixelView;

// Times blob labelling and model search on synthetic pictures, with optional OpenCV runs on the
// same pixels. Picture owns four bytes per pixel; White, Grey and the generators fill it, and View
// or AsMat lends it to the code being timed. The generators use fixed seeds, so each benchmark
// sees the same picture on every run. The search benchmarks make one texture twice with a known
// shift, which lets them check the place found as well as the time.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
    // The view points into bytes without owning them, so the Picture must outlive it and keep its
    // vector unresized. Rows follow each other without padding.
    PixelView View() const { return PixelView{bytes.data(), width, height, width * 4}; }
    // Widens to size_t before multiplying. In a picture 4096 wide, pixel (2, 1) starts at byte
    // (4096 + 2) * 4 = 16392. Coordinates are not checked, so callers must stay inside the
    // picture.
    unsigned char* At(int x, int y) { return bytes.data() + (static_cast<size_t>(y) * width + x) * 4; }
    // A white, opaque picture of the size.
    static Picture White(int width, int height)
    {
        Picture p;
        p.width = width;
        p.height = height;
        // Sets the fourth byte to 255 as well; the generators write only the first three, so their
        // pictures stay opaque.
        p.bytes.assign(static_cast<size_t>(width) * height * 4, 255);
        return p;
    }
};

// A grey picture whose pixels take the values of `grey`, row after row.
template <class F>
Picture Grey(int width, int height, F grey)
{
    Picture p = Picture::White(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* px = p.At(x, y);
            px[0] = px[1] = px[2] = static_cast<unsigned char>(grey());
        }
    }
    return p;
}

// Dark discs and rings (some with bright centres, the holes) on a light, slightly noisy
// ground.
const Picture& BlobPicture()
{
    // Built once, on the first call, and shared by every benchmark that asks for it, so the 7000
    // discs are drawn outside the timed loops.
    static const Picture picture = [] {
        std::mt19937 random(42);
        // The ground takes greys from 200 to 239 and the discs below 20 to 79, so a threshold of
        // 128 separates the two with room on both sides.
        Picture p = Grey(4096, 3072, [&] { return 200 + random() % 40; });
        for (int i = 0; i < 7000; ++i) {
            const int cx = static_cast<int>(random() % p.width);
            const int cy = static_cast<int>(random() % p.height);
            const int r = 3 + static_cast<int>(random() % 13);
            // Every fourth shape is a ring. With r = 10 the hole is 5, and pixels whose squared
            // distance is under 25 keep what was there before; with a hole of 0 the test passes
            // everywhere and the disc is solid.
            const int hole = i % 4 == 0 ? r / 2 : 0;
            // Centres may lie near an edge, so the box is clipped to the picture before At is
            // used.
            for (int y = std::max(0, cy - r); y <= std::min(p.height - 1, cy + r); ++y) {
                for (int x = std::max(0, cx - r); x <= std::min(p.width - 1, cx + r); ++x) {
                    const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d2 <= r * r && d2 >= hole * hole) {
                        unsigned char* px = p.At(x, y);
                        px[0] = px[1] = px[2] = static_cast<unsigned char>(20 + random() % 60);
                    }
                }
            }
        }
        return p;
    }();
    return picture;
}

// Smooth colour texture (bilinear value noise, 24-pixel lattice) moved by (dx, dy).
Picture TexturePicture(int width, int height, int dx, int dy)
{
    // The same seed on each call gives the same lattice, so two pictures with different dx and dy
    // show the same texture, only moved.
    std::mt19937 random(7);
    std::vector<unsigned char> lattice(256 * 256 * 3);
    for (auto& v : lattice) {
        v = static_cast<unsigned char>(random() % 256);
    }
    Picture p = Picture::White(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Adding 4096 keeps the coordinate positive for the shifts used here, so the cast to
            // int rounds down. With x = 0 and dx = 5, fx is 4091 / 24 = 170.46, giving x0 = 170
            // and ax = 0.46.
            const double fx = (x - dx + 4096) / 24.0;
            const double fy = (y - dy + 4096) / 24.0;
            const int x0 = static_cast<int>(fx);
            const int y0 = static_cast<int>(fy);
            const double ax = fx - x0;
            const double ay = fy - y0;
            unsigned char* px = p.At(x, y);
            for (int ch = 0; ch < 3; ++ch) {
                // The mask wraps lattice indices into 0 to 255, so x0 + 1 cannot run past the end.
                // The texture repeats only after 256 * 24 = 6144 pixels, more than the widest
                // picture used.
                auto v = [&](int i, int j) { return double(lattice[((j & 255) * 256 + (i & 255)) * 3 + ch]); };
                const double top = v(x0, y0) * (1 - ax) + v(x0 + 1, y0) * ax;
                const double bottom = v(x0, y0 + 1) * (1 - ax) + v(x0 + 1, y0 + 1) * ax;
                // A weighted mean of bytes stays between 0 and 255, so the cast cannot wrap.
                px[ch] = static_cast<unsigned char>(std::lround(top * (1 - ay) + bottom * ay));
            }
        }
    }
    return p;
}

// Passes a null output picture, so this times the labelling without one. The Labeling object is
// made once and reused by every pass, and the blob count is read from the last of them.
void BM_FzLabeling(benchmark::State& state)
{
    const Picture& p = BlobPicture();
    zel::fzmodule::measure::Labeling labeling;
    // The corners name the last column and row, 4095 and 3071, not the size.
    const zel::fzmodule::Rect rect{0, 0, p.width - 1, p.height - 1};
    for (auto _ : state) {
        bool ok = labeling.Exec(nullptr, p.View(), rect, 128, false, 1);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["blobs"] = static_cast<double>(labeling.Area().Size());
}
BENCHMARK(BM_FzLabeling)->Unit(benchmark::kMillisecond);

// Repeats BM_FzLabeling with an output picture; the difference between the two times is what
// asking for that picture costs.
void BM_FzLabelingWithPicture(benchmark::State& state)
{
    const Picture& p = BlobPicture();
    zel::fzmodule::measure::Labeling labeling;
    zel::fzmodule::image::Picture32 out;
    const zel::fzmodule::Rect rect{0, 0, p.width - 1, p.height - 1};
    for (auto _ : state) {
        bool ok = labeling.Exec(&out, p.View(), rect, 128, false, 1);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_FzLabelingWithPicture)->Unit(benchmark::kMillisecond);

// Fine particles: one pixel in three dark, at random, on a light ground; some two million runs.
const Picture& ParticlePicture()
{
    static const Picture picture = [] {
        std::mt19937 random(5);
        // The values 40 and 220 lie on either side of the threshold of 128 used below.
        return Grey(4096, 3072, [&] { return random() % 3 == 0 ? 40 : 220; });
    }();
    return picture;
}

// Keeps the last result outside the loop and reports it as the labelled counter, 1 for success and
// 0 for failure. A failure does not stop the benchmark, so read the time together with that
// counter.
void BM_FzLabelingFineParticles(benchmark::State& state)
{
    const Picture& p = ParticlePicture();
    zel::fzmodule::measure::Labeling labeling;
    const zel::fzmodule::Rect rect{0, 0, p.width - 1, p.height - 1};
    bool ok = false;
    for (auto _ : state) {
        ok = labeling.Exec(nullptr, p.View(), rect, 128, false, 1);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["labelled"] = ok ? 1 : 0;
    state.counters["blobs"] = static_cast<double>(labeling.Area().Size());
}
BENCHMARK(BM_FzLabelingFineParticles)->Unit(benchmark::kMillisecond);

// Registers the model from the unmoved texture before timing starts, then searches for it in the
// moved one. What lies at (x, y) in the reference lies at (x + 5, y - 3) in the moved picture.
void BM_FzSearch(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const Picture reference = TexturePicture(w, h, 0, 0);
    const Picture moved = TexturePicture(w, h, 5, -3);
    zel::fzmodule::search::Search search;
    // Register returns 0 on success; any other value ends the benchmark before its loop.
    if (search.Register(reference.View(), zel::fzmodule::search::Search::Center) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    double x = 0;
    double y = 0;
    double score = 0;
    for (auto _ : state) {
        int result = search.Exec(moved.View(), x, y, score);
        benchmark::DoNotOptimize(result);
    }
    // Compares the doubles exactly, so a result even a fraction of a pixel away is reported as an
    // error.
    if (x != 5 || y != -3) {
        state.SkipWithError("wrong place");
    }
    state.counters["score"] = score;
}
BENCHMARK(BM_FzSearch)->Args({1280, 960})->Args({4096, 3072})->Unit(benchmark::kMillisecond);

#if defined(MEASURE_BENCH_OPENCV)

// Makes a header over the picture's own bytes, without a copy. The const_cast is there because
// cv::Mat takes a mutable pointer, so callers may only read from the result, and the picture must
// outlive it.
cv::Mat AsMat(const Picture& p)
{
    return cv::Mat(p.height, p.width, CV_8UC4, const_cast<unsigned char*>(p.bytes.data()));
}

// The same job from the same BGRA picture: grey, threshold, 4-connected labelling with
// statistics. (OpenCV fills no holes; ours does, with a second labelling.)
void BM_CvLabeling(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat src = AsMat(BlobPicture());
    // Declared outside the loop so that OpenCV reuses their memory after the first pass.
    cv::Mat grey, binary, labels, stats, centroids;
    int count = 0;
    for (auto _ : state) {
        cv::cvtColor(src, grey, cv::COLOR_BGRA2GRAY);
        // The inverse threshold turns greys up to 128 into 255 and brighter ones into 0, because
        // OpenCV labels the nonzero pixels and the blobs are dark.
        cv::threshold(grey, binary, 128, 255, cv::THRESH_BINARY_INV);
        count = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(count);
    }
    // OpenCV counts the background as label 0, so it is taken off.
    state.counters["blobs"] = count - 1;
}
BENCHMARK(BM_CvLabeling)->Unit(benchmark::kMillisecond);

// The labelling alone, on a picture already thresholded.
void BM_CvConnectedComponentsOnly(benchmark::State& state)
{
    cv::setNumThreads(1);
    cv::Mat grey, binary, labels, stats, centroids;
    cv::cvtColor(AsMat(BlobPicture()), grey, cv::COLOR_BGRA2GRAY);
    cv::threshold(grey, binary, 128, 255, cv::THRESH_BINARY_INV);
    for (auto _ : state) {
        int count = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_CvConnectedComponentsOnly)->Unit(benchmark::kMillisecond);

// Full normalised matching of the same colour model over the whole picture.
void BM_CvMatchTemplate(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const int channels = static_cast<int>(state.range(2));
    const Picture reference = TexturePicture(w, h, 0, 0);
    const Picture moved = TexturePicture(w, h, 5, -3);
    cv::Mat ref, img;
    // Three channels drop only the alpha byte; one channel matches on grey.
    const int code = channels == 3 ? cv::COLOR_BGRA2BGR : cv::COLOR_BGRA2GRAY;
    cv::cvtColor(AsMat(reference), ref, code);
    cv::cvtColor(AsMat(moved), img, code);
    // Cuts the model from the centre, at (400, 300) in a 1280 x 960 picture. The clone gives it
    // memory of its own instead of a window into ref.
    const cv::Mat model = ref(cv::Rect((w - 480) / 2, (h - 360) / 2, 480, 360)).clone();
    cv::Mat result;
    cv::Point best;
    for (auto _ : state) {
        cv::matchTemplate(img, model, result, cv::TM_CCOEFF_NORMED);
        double maxValue = 0;
        cv::minMaxLoc(result, nullptr, &maxValue, nullptr, &best);
        benchmark::DoNotOptimize(maxValue);
    }
    // The best match is the model's top left corner, so the centred offset is subtracted first. At
    // 1280 x 960 the match must be at (405, 297).
    if (best.x - (w - 480) / 2 != 5 || best.y - (h - 360) / 2 != -3) {
        state.SkipWithError("wrong place");
    }
}
BENCHMARK(BM_CvMatchTemplate)
    ->Args({1280, 960, 3})
    ->Args({1280, 960, 1})
    ->Args({4096, 3072, 3})
    ->Args({4096, 3072, 1})
    ->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
