// How long the GUI thread is held while the program opens a 7000 x 7000 JPEG and while it saves
// it again, with the program's own application, frame and view. A 10 ms timer on the GUI thread
// marks each time the thread comes round to its events; stall_ms is the longest gap between
// two marks (the start and the end of the work count as marks), over the work and the second
// after it (the view's first frames, the navigator, the deferred set-up). total_ms is the
// work's own time, from the call until it returned. BM_OpenStall also tells the resident
// memory (the kernel's VmRSS and VmHWM, the peak set back just before the open) with the
// picture open, the view shown and the picture wholly on the device.
// The start-up's own work is let settle for two seconds before the first is measured.
// BM_OpenStall: Application::OpenDocumentFile of the JPEG, then the document closed again.
// BM_SaveStall: the fitted view saved at full resolution as a JPEG (CameraView::SaveAs).
// Run under xvfb-run with QT_QPA_PLATFORM=xcb, taskset -c 7, --benchmark_repetitions=5; the
// medians are the figures.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "measure/main/Application.h"
#include "measure/main/CameraView.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"

using namespace zel;

namespace {

// The process's own clock, so that a traced event can be placed beside the others.
QElapsedTimer& Since()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

// With ZEL_BENCH_TRACE set, a step of the bench named on the console with its time.
void Trace(const char* step)
{
    if (qEnvironmentVariableIsSet("ZEL_BENCH_TRACE"))
        std::fprintf(stderr, "%s at %lld ms\n", step, static_cast<long long>(Since().elapsed()));
}

// The program's application, telling its refusals on the console instead of a message box.
class BenchApplication : public measure::main::Application {
public:
    BenchApplication(int& argc, char** argv) : Application(argc, argv) {}

    // With ZEL_BENCH_TRACE set, every event that holds the GUI thread 50 ms or more is named
    // on the console: where a stall comes from.
    bool notify(QObject* receiver, QEvent* event) override
    {
        static const bool trace = qEnvironmentVariableIsSet("ZEL_BENCH_TRACE");
        if (!trace)
            return Application::notify(receiver, event);
        // Taken first: the event may delete its receiver.
        const int type = event->type();
        const QByteArray name = QByteArray(receiver->metaObject()->className()) + ' ' + receiver->objectName().toUtf8();
        QElapsedTimer clock;
        clock.start();
        const bool done = Application::notify(receiver, event);
        if (clock.elapsed() >= 50)
            std::fprintf(stderr, "%lld ms: event %d to %s, ended %lld ms after the start\n",
                         static_cast<long long>(clock.elapsed()), type, name.constData(),
                         static_cast<long long>(Since().elapsed()));
        return done;
    }

protected:
    using Application::_Message;
    void _Message(const wchar_t* key, const QStringList&, const QString&) override
    {
        std::fprintf(stderr, "message: %ls\n", key);
    }
};

// How long the open is followed after it returned.
const int kSettleMs = qEnvironmentVariableIsSet("ZEL_BENCH_SETTLE_MS") ? qEnvironmentVariableIntValue("ZEL_BENCH_SETTLE_MS") : 1000;

BenchApplication* gApplication = nullptr;
QString gPicture;
QString gFolder;

// The longest gap between the GUI thread's visits to its event loop while it is measured.
class StallMeter {
public:
    StallMeter()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(10);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { Mark(); });
    }
    void Start()
    {
        mLongest = 0;
        mClock.start();
        mLast = 0;
        mTimer.start();
    }
    void Mark()
    {
        const qint64 now = mClock.elapsed();
        mLongest = std::max(mLongest, now - mLast);
        mLast = now;
    }
    // Keeps measuring for `ms` more with the event loop running, then stops.
    qint64 Settle(int ms)
    {
        Mark();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        Mark();
        mTimer.stop();
        return mLongest;
    }

private:
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLast = 0;
    qint64 mLongest = 0;
};

// A line of the kernel's account of this process in MiB ("VmHWM", the peak of resident
// memory, or "VmRSS", what is resident now); -1 when it cannot be read.
double StatusMiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key) && line.size() > qsizetype(std::strlen(key)) && line[qsizetype(std::strlen(key))] == ':')
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1.0;
}
// Sets the peak back to what is resident now, so that the next one is the work's own.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void CloseAll()
{
    measure::main::MainFrame* frame = gApplication->MainWindow();
    frame->MdiArea()->closeAllSubWindows();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenStall(benchmark::State& state)
{
    double stall = 0.0, total = 0.0, peak = 0.0, before = 0.0, after = 0.0;
    for (auto _ : state) {
        ResetPeak();
        before += StatusMiB("VmRSS");
        StallMeter meter;
        meter.Start();
        QElapsedTimer clock;
        clock.start();
        Trace("open begins");
        measure::main::Document* document = gApplication->OpenDocumentFile(gPicture);
        total += double(clock.elapsed());
        Trace("open returned");
        stall += double(meter.Settle(kSettleMs));
        Trace("open settled");
        // The memory is read once the whole picture is on the device, textures and all.
        if (auto* view = qobject_cast<measure::main::ImageView*>(gApplication->ActiveView())) {
            QElapsedTimer upload;
            upload.start();
            while (view->Camera().zel::d3d10::orthograph::window::Presenter().Uploading() && upload.elapsed() < 20000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        Trace("picture on the device");
        peak += StatusMiB("VmHWM");
        after += StatusMiB("VmRSS");
        if (!document) {
            state.SkipWithError("the picture did not open");
            break;
        }
        state.PauseTiming();
        CloseAll();
        state.ResumeTiming();
    }
    state.counters["stall_ms"] = stall / double(std::max<int64_t>(1, state.iterations()));
    state.counters["total_ms"] = total / double(std::max<int64_t>(1, state.iterations()));
    const double runs = double(std::max<int64_t>(1, state.iterations()));
    // Resident memory before the open, its peak while the picture opened and the view showed
    // it, and what stayed resident once the view had settled, in MiB.
    state.counters["rss_before_mib"] = before / runs;
    state.counters["hwm_mib"] = peak / runs;
    state.counters["rss_shown_mib"] = after / runs;
}
BENCHMARK(BM_OpenStall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveStall(benchmark::State& state)
{
    measure::main::Document* document = gApplication->OpenDocumentFile(gPicture);
    auto* view = qobject_cast<measure::main::ImageView*>(gApplication->ActiveView());
    if (!document || !view) {
        state.SkipWithError("the picture did not open");
        return;
    }
    StallMeter({}).Settle(1000);
    const QString out = gFolder + QStringLiteral("/saved.jpg");
    double stall = 0.0, total = 0.0;
    for (auto _ : state) {
        StallMeter meter;
        meter.Start();
        QElapsedTimer clock;
        clock.start();
        Trace("save begins");
        const bool saved = view->Camera().SaveAs(out, 3, tools::direct2d::sizef());
        total += double(clock.elapsed());
        Trace("save returned");
        stall += double(meter.Settle(500));
        Trace("save settled");
        if (!saved) {
            state.SkipWithError("the picture was not saved");
            break;
        }
    }
    state.counters["stall_ms"] = stall / double(std::max<int64_t>(1, state.iterations()));
    state.counters["total_ms"] = total / double(std::max<int64_t>(1, state.iterations()));
    CloseAll();
}
BENCHMARK(BM_SaveStall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 7000 x 7000 photograph-like JPEG: smooth gradients with fine texture, so the codec works
// as on a micrograph.
bool WritePicture(const QString& path)
{
    QImage image(7000, 7000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x / 28 + ((x * y) & 15)) & 0xFF, (y / 28 + ((x ^ y) & 7)) & 0xFF, ((x + y) / 56) & 0xFF);
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(image);
}

}  // namespace

int main(int argc, char** argv)
{
    // A home of its own: the program's settings, log and lock go there, not into the user's.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const std::string root = home.path().toStdString();
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").c_str(), 1);

    benchmark::Initialize(&argc, argv);
    int appArgc = 1;
    static char name[] = "Measure";
    static char* appArgv[] = {name, nullptr};
    BenchApplication application(appArgc, appArgv);
    gApplication = &application;
    if (!application.InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    application.MainWindow()->resize(1280, 800);
    gFolder = home.path();
    gPicture = home.path() + QStringLiteral("/picture.jpg");
    if (!WritePicture(gPicture)) {
        std::fprintf(stderr, "the picture could not be written\n");
        return 1;
    }
    // The start-up's own work (the folder tree and the file list reading their folders) is
    // let finish first: it is no part of an open.
    {
        StallMeter startup;
        startup.Start();
        const qint64 held = startup.Settle(2000);
        if (qEnvironmentVariableIsSet("ZEL_BENCH_TRACE"))
            std::fprintf(stderr, "start-up held the GUI thread %lld ms at most\n", static_cast<long long>(held));
    }
    Trace("start-up settled");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    application.ExitInstance();
    return 0;
}
