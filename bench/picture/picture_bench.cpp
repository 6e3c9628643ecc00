// Opening a 7000 x 7000 JPEG of micrograph-like content the way the program opens a picture
// (IImageFile::Load: read, decode, EXIF, sizing), and the decoder alone as the anchor: djpeg
// decoding the same file into /dev/null (process start included) where djpeg is installed,
// and always libjpeg decoding it row by row into one reused row, as djpeg does.
// FirstOpen7000Jpeg is the open as a user meets it: the first of a fresh process (this
// program started again for each, the decoder's plug-in loaded by the open), timed inside
// that process from the call to its return; CvImread7000 is OpenCV's reader (Python's cv2,
// where installed) timed the same way, the first imread of a fresh interpreter.
// faults_per_open: the minor page faults of one open (first touches of fresh memory).
// huge_share: in FirstOpen7000Jpeg, the part of the picture's pixels that the kernel holds in
// huge pages (AnonHugePages of the mapping that holds them, over the picture's bytes).
// Run pinned, the two in turns: taskset -c 5 ZelPictureBench --benchmark_repetitions=7
// --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <QElapsedTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The AnonHugePages of the mapping of this process that holds `at`, in bytes; -1 when it is
// not found.
double HugeBytesAt(const void* at)
{
    FILE* maps = std::fopen("/proc/self/smaps", "r");
    if (!maps)
        return -1.0;
    const auto where = reinterpret_cast<uintptr_t>(at);
    bool inside = false;
    double bytes = -1.0;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        char dash = 0;
        // A mapping's first line: "from-to perms ..."; the others are "Key: value kB".
        if (std::sscanf(line, "%lx%c%lx", &from, &dash, &to) == 3 && dash == '-') {
            inside = where >= from && where < to;
            continue;
        }
        long kib = 0;
        if (inside && std::sscanf(line, "AnonHugePages: %ld kB", &kib) == 1) {
            bytes = double(kib) * 1024.0;
            break;
        }
    }
    std::fclose(maps);
    return bytes;
}

// Runs argv and reads the milliseconds it prints as its last line (and, when `before` is
// given, the number on the line before it); negative when it failed.
double ChildMs(std::vector<std::string> args, double* before = nullptr)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string out;
    char chunk[256];
    for (ssize_t n; started && (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        out.append(chunk, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    if (!started || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    const size_t last = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
    if (before) {
        const size_t previous = last == std::string::npos || last == 0 ? std::string::npos : out.find_last_of('\n', last - 1);
        *before = last == std::string::npos ? -1.0 : std::atof(out.c_str() + (previous == std::string::npos ? 0 : previous + 1));
    }
    return std::atof(out.c_str() + (last == std::string::npos ? 0 : last + 1));
}

std::string gSelf;

// The child's part of FirstOpen7000Jpeg: one open, its milliseconds on stdout.
int FirstOpenChild(const char* file)
{
    const std::string name(file);
    const std::wstring path(name.begin(), name.end());
    QElapsedTimer clock;
    clock.start();
    zel::IImageFile opened;
    if (!opened.Load(path.c_str()))
        return 1;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const QImage* picture = opened.Image().Image();
    benchmark::DoNotOptimize(picture);
    std::printf("%.4f\n%.3f\n", HugeBytesAt(picture->constBits()) / double(picture->sizeInBytes()), ms);
    return 0;
}

void FirstOpen(benchmark::State& state)
{
    double huge = 0.0;
    for (auto _ : state) {
        double share = -1.0;
        const double ms = ChildMs({gSelf, "--first-open", JpegFile()}, &share);
        if (ms <= 0.0) {
            state.SkipWithError("the open failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        huge += share;
    }
    if (state.iterations() > 0)
        state.counters["huge_share"] = huge / double(state.iterations());
}

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kImread =
    "import sys, time, cv2\n"
    "cv2.setNumThreads(1)\n"
    "t = time.perf_counter()\n"
    "image = cv2.imread(sys.argv[1])\n"
    "t = time.perf_counter() - t\n"
    "assert image is not None and image.shape[0] == 7000\n"
    "print('%.3f' % (t * 1000.0))\n";

void CvImread(benchmark::State& state)
{
    for (auto _ : state) {
        const double ms = ChildMs({kPython, "-c", kImread, JpegFile()});
        if (ms <= 0.0) {
            state.SkipWithError("cv2.imread failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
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
    gSelf = argv[0];
    if (argc == 3 && std::strcmp(argv[1], "--first-open") == 0) {
        int qargc = 1;
        char name[] = "ZelPictureBench";
        char* qargv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(qargc, qargv);
        return FirstOpenChild(argv[2]);
    }
    int qargc = 1;
    char name[] = "ZelPictureBench";
    char* qargv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qargc, qargv);
    JpegFile();
    benchmark::RegisterBenchmark("Open7000Jpeg", Open<false>)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Open7000JpegAgain", Open<true>)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("FirstOpen7000Jpeg", FirstOpen)->Unit(benchmark::kMillisecond)->UseManualTime();
    if (std::system("/usr/bin/python3 -c 'import cv2' > /dev/null 2>&1") == 0)
        benchmark::RegisterBenchmark("CvImread7000", CvImread)->Unit(benchmark::kMillisecond)->UseManualTime();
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
