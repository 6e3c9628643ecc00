// Opening a 7000 x 7000 JPEG of micrograph-like content the way the program opens a picture
// (IImageFile::Load: read, decode, EXIF, sizing), and the decoder alone as the anchor: djpeg
// decoding the same file into /dev/null (process start included) where djpeg is installed,
// and always libjpeg decoding it row by row into one reused row, as djpeg does.
// faults_per_open: the minor page faults of one open (first touches of fresh memory).
// Run pinned, the two in turns: taskset -c 5 ZelPictureBench --benchmark_repetitions=7
// --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "interface/IImageFile.h"

extern char** environ;

namespace {

using zel::tools::direct2d::wic;

constexpr int kSide = 7000;

// Smooth gradients with noise, saved once at quality 90: about the size a camera writes.
const std::string& JpegFile()
{
    static const std::string path = [] {
        const std::string file = "/tmp/ZelPictureBench-" + std::to_string(getpid()) + ".jpg";
        QImage image(kSide, kSide, QImage::Format_RGB32);
        std::mt19937 random(7);
        for (int y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kSide; ++x) {
                const unsigned noise = random();
                row[x] = qRgb((x / 28 + (noise & 15)) & 255, (y / 28 + ((noise >> 4) & 15)) & 255,
                              ((x + y) / 55 + ((noise >> 8) & 31)) & 255);
            }
        }
        if (!image.save(QString::fromStdString(file), "jpeg", 90))
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return file;
    }();
    return path;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// again: a picture of the same size was opened and closed just before, as when the user
// goes from one picture of a camera to the next; otherwise this is the process's first open
// (run alone, --benchmark_filter=Open7000Jpeg$, for that figure).
template <bool again>
void Open(benchmark::State& state)
{
    const std::wstring path(JpegFile().begin(), JpegFile().end());
    if (again) {
        zel::IImageFile before;
        before.Load(path.c_str());
    }
    long faults = 0;
    for (auto _ : state) {
        const long before = MinorFaults();
        zel::IImageFile file;
        if (!file.Load(path.c_str())) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(file.Image().Image());
        faults += MinorFaults() - before;
        state.PauseTiming();
        file = zel::IImageFile();  // the picture goes, as when its view is closed
        state.ResumeTiming();
    }
    if (state.iterations() > 0)
        state.counters["faults_per_open"] = double(faults) / double(state.iterations());
}

void Djpeg(benchmark::State& state)
{
    const std::string& file = JpegFile();
    char* argv[] = {const_cast<char*>("djpeg"), const_cast<char*>("-outfile"), const_cast<char*>("/dev/null"),
                    const_cast<char*>(file.c_str()), nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "djpeg", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("djpeg cannot be started");
            break;
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("djpeg failed");
            break;
        }
    }
}

// What djpeg does without writing its output: the file read whole, decoded into one row.
void Libjpeg(benchmark::State& state)
{
    for (auto _ : state) {
        FILE* f = std::fopen(JpegFile().c_str(), "rb");
        if (!f) {
            state.SkipWithError("cannot read the file");
            break;
        }
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, f);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        std::vector<JSAMPLE> row(size_t(info.output_width) * info.output_components);
        JSAMPROW rows[] = {row.data()};
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, rows, 1);
        benchmark::DoNotOptimize(row.data());
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int qargc = 1;
    char name[] = "ZelPictureBench";
    char* qargv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qargc, qargv);
    JpegFile();
    benchmark::RegisterBenchmark("Open7000Jpeg", Open<false>)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Open7000JpegAgain", Open<true>)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Libjpeg7000", Libjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (std::system("command -v djpeg > /dev/null 2>&1") == 0)
        benchmark::RegisterBenchmark("Djpeg7000", Djpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(JpegFile().c_str());
    return 0;
}
