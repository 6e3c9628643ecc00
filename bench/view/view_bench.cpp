// The orthographic image view on a 7000 x 7000 picture in a 1280 x 800 window. A frame is
// counted when the render thread has composed and presented it. pan and zoom: frames per
// second of a continuous drag and of a continuous wheel (items_per_second), with the process's
// CPU time per frame (cpu_ms_per_frame: the work, whatever else shares the core); first_frame:
// from handing the picture to a new window until its first frame is on screen, and full_ms
// until the picture is on the device at the detail its fitted view shows; the window's memory
// is the growth of the resident set while the first window is open and fitted (MiB).
// A large picture's bands go to the device as frames first show them: pan and zoom go over
// their path once before they are timed, so that the figures are those of a view whose bands
// are up (the first pass over a path also sends them; cold_ms is its time).
// zoom_at: frames per second at one zoom, standing still.
// For the figures of a program's first open, run BM_FirstFrame alone
// (--benchmark_filter=FirstFrame): first_open_ms and first_open_full_ms.
// Route: OpenGL when the display has a context (xvfb-run with Mesa), else the raster one; the
// route is named in the label. Run with QT_QPA_PLATFORM=xcb under xvfb-run, taskset -c 7.
// BM_BarePan and BM_BareZoom are the ceiling: the same view, render thread, device, program
// and texture path, with the picture sent whole as one texture and drawn as one opaque piece
// (no bands, no reduced copies, no blending; the other layers are empty and drawn not at all),
// moved and scaled as the view is; the view's frame rate over theirs is the ratio to watch.
// A piece is drawn as the view draws each of its bands: upright, one rectangle cut to it by the
// scissor. The whole picture so drawn pans at about the rate of the one textured quad it was
// drawn as before (the bench of an earlier build, run alternately with this one, is that quad).
// Run them interleaved with the view's (--benchmark_filter='Pan/|Zoom/'), and medians of a few
// repetitions.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QOpenGLWindow>
#include <QVector2D>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "bench/process_memory.h"
#include "interface/IImageFile.h"
#include "measure/d3d10/orthograph/window.h"

using namespace zel;
using namespace std::chrono_literals;

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "ZelViewBench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

const tools::direct2d::wic& Picture()
{
    static const tools::direct2d::wic picture = [] {
        QImage image(7000, 7000, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb((x / 7) & 0xFF, (y / 7) & 0xFF, ((x ^ y) >> 3) & 0xFF);
        }
        return tools::direct2d::wic::FromImage(image);
    }();
    return picture;
}

// CPU time of the process's other threads (the render thread and the driver's), ms: the
// benchmark's own thread only waits for frames. On a shared machine a frame's wall time also
// counts the time others held the core; this counts only the work.
double ClockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

double ProcessCpuMs() { return ClockMs(CLOCK_PROCESS_CPUTIME_ID) - ClockMs(CLOCK_THREAD_CPUTIME_ID); }

// Frames per second and the CPU time per frame that cpuNow reads, from the work's start.
void CountFrames(benchmark::State& state, double cpuStart, double (*cpuNow)() = ProcessCpuMs)
{
    state.SetItemsProcessed(state.iterations());
    if (state.iterations() > 0)
        state.counters["cpu_ms_per_frame"] = (cpuNow() - cpuStart) / double(state.iterations());
}

struct View {
    // whole: the picture goes to the device as one texture, drawn as one quad (the ceiling).
    explicit View(bool whole = false)
    {
        App();
        parent = std::make_unique<QWidget>();
        parent->resize(1280, 800);
        window = new d3d10::orthograph::window;
        window->Presenter().Layer(0).Staged(!whole);
        window->ImageFile() = IImageFile(Picture(), nullptr);
    }
    void Open()
    {
        window->Create(QRect(0, 0, 1280, 800), parent.get(), QStringLiteral("Direct3D"));
        parent->show();
    }
    // Waits until the picture is on the device at the detail the view shows.
    void WaitComplete()
    {
        Frame();
        while (window->Presenter().Uploading())
            std::this_thread::sleep_for(1ms);
    }
    bool WaitShown()
    {
        for (int i = 0; i < 500 && !window->IsExposed(); ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(2ms);
        }
        return window->IsExposed();
    }
    // Asks for a frame and waits until it is composed and presented.
    void Frame()
    {
        const uint64_t before = window->Frames();
        window->Render();
        while (window->Frames() == before)
            std::this_thread::yield();
    }
    const char* Route() const { return window->IsOpenGL() ? "opengl" : "raster"; }

    std::unique_ptr<QWidget> parent;
    d3d10::orthograph::window* window = nullptr;  // owned by parent
};

void Pan(benchmark::State& state, bool whole)
{
    View view(whole);
    view.Open();
    view.WaitShown();
    view.WaitComplete();
    view.window->Zoom(1.0);  // 7000 x 7000 at one pixel a pixel: far more than the window
    view.Frame();
    // Over the path once, in strides of 20 steps: to the far end of the drag and back.
    const auto cold = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        const double d = i < 10 ? 160.0 : -160.0;
        view.window->Presenter().Move(d, d / 2.0);
        view.WaitComplete();
    }
    state.counters["cold_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cold).count();
    double step = 8.0;
    int n = 0;
    const double cpu = ProcessCpuMs();
    for (auto _ : state) {
        if (++n % 200 == 0)
            step = -step;
        view.window->Presenter().Move(step, step / 2.0);
        view.Frame();
    }
    CountFrames(state, cpu);
    state.SetLabel(view.Route());
}

void Zoom(benchmark::State& state, bool whole)
{
    View view(whole);
    view.Open();
    view.WaitShown();
    view.WaitComplete();
    const tools::graphic::pointd at(700.0, 350.0);
    // In and out once, as timed below, from the fit back to it.
    const auto cold = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        view.window->Presenter().Zoom(i < 10, at);
        view.WaitComplete();
    }
    state.counters["cold_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cold).count();
    int n = 0;
    const double cpu = ProcessCpuMs();
    for (auto _ : state) {
        // In by ten wheel steps from the fit, out again, about one point.
        view.window->Presenter().Zoom((n++ / 10) % 2 == 0, at);
        view.Frame();
    }
    CountFrames(state, cpu);
    state.SetLabel(view.Route());
}

void BM_Pan(benchmark::State& state) { Pan(state, false); }
void BM_BarePan(benchmark::State& state) { Pan(state, true); }
void BM_Zoom(benchmark::State& state) { Zoom(state, false); }
void BM_BareZoom(benchmark::State& state) { Zoom(state, true); }
// The anchor outside our code: a plain QOpenGLWindow of the same size on the same display,
// drawing the picture as one textured quad (a triangle strip, a fragment stage that samples,
// a linear filter) moved by a uniform, at one texel a pixel for the pan; for the zoom the same
// quad with a mipmapped texture, minified from the fit and back. Its frames are drawn and
// swapped on the benchmark's own thread (its paintGL), so its CPU time is the whole process's.
class PlainQuad : public QOpenGLWindow, protected QOpenGLFunctions_3_3_Core {
public:
    explicit PlainQuad(bool mipmaps) : mMipmaps(mipmaps)
    {
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setSwapInterval(0);
        setFormat(format);
        resize(1280, 800);
        QObject::connect(this, &QOpenGLWindow::frameSwapped, [this] { ++mFrames; });
    }
    ~PlainQuad() override
    {
        makeCurrent();
        delete mProgram;
        glDeleteTextures(1, &mTexture);
        glDeleteBuffers(1, &mBuffer);
        glDeleteVertexArrays(1, &mArray);
        doneCurrent();
    }
    // Shows the picture's pixel (x, y) at the window's top-left corner, scale window pixels a
    // picture pixel; then draws and swaps one frame.
    void Frame(float x, float y, float scale)
    {
        mX = x;
        mY = y;
        mScale = scale;
        const uint64_t before = mFrames;
        update();
        while (mFrames == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    float Fit() const { return std::min(1280.0f, 800.0f) / 7000.0f; }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        mProgram = new QOpenGLShaderProgram;
        mProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, R"(#version 330 core
uniform vec2 Viewport;
uniform vec2 Origin;
uniform float Scale;
in vec2 Position;
out vec2 texcoord;
void main()
{
    vec2 at = (Position * 7000.0 - Origin) * Scale;
    gl_Position = vec4(at.x / Viewport.x * 2.0 - 1.0, 1.0 - at.y / Viewport.y * 2.0, 0.0, 1.0);
    texcoord = Position;
}
)");
        mProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, R"(#version 330 core
uniform sampler2D Picture;
in vec2 texcoord;
out vec4 colour;
void main()
{
    colour = texture(Picture, texcoord);
}
)");
        mProgram->bindAttributeLocation("Position", 0);
        mProgram->link();
        const float corners[] = {0, 1, 0, 0, 1, 1, 1, 0};
        glGenVertexArrays(1, &mArray);
        glBindVertexArray(mArray);
        glGenBuffers(1, &mBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        const QImage& image = *Picture().Image();
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, image.constBits());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (mMipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
    }
    void paintGL() override
    {
        glViewport(0, 0, 1280, 800);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        mProgram->bind();
        mProgram->setUniformValue("Viewport", QVector2D(1280, 800));
        mProgram->setUniformValue("Origin", QVector2D(mX, mY));
        mProgram->setUniformValue("Scale", mScale);
        mProgram->setUniformValue("Picture", 0);
        glBindVertexArray(mArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

private:
    bool mMipmaps;
    QOpenGLShaderProgram* mProgram = nullptr;
    unsigned int mArray = 0, mBuffer = 0, mTexture = 0;
    float mX = 0, mY = 0, mScale = 1;
    uint64_t mFrames = 0;
};

double WholeProcessCpuMs() { return ClockMs(CLOCK_PROCESS_CPUTIME_ID); }

bool ShowQuad(PlainQuad& quad)
{
    App();
    quad.show();
    for (int i = 0; i < 500 && !quad.isExposed(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(2ms);
    }
    return quad.isExposed();
}

void BM_QuadPan(benchmark::State& state)
{
    PlainQuad quad(false);
    if (!ShowQuad(quad)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    // From the picture's middle, in steps of 8 and 4 pixels as the view's pan.
    float x = 2860.0f, y = 3100.0f, step = 8.0f;
    quad.Frame(x, y, 1.0f);
    int n = 0;
    const double cpu = WholeProcessCpuMs();
    for (auto _ : state) {
        if (++n % 200 == 0)
            step = -step;
        x -= step;
        y -= step / 2.0f;
        quad.Frame(x, y, 1.0f);
    }
    CountFrames(state, cpu, WholeProcessCpuMs);
    state.SetLabel("opengl");
}

void BM_QuadZoom(benchmark::State& state)
{
    PlainQuad quad(true);
    if (!ShowQuad(quad)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    // In by ten wheel steps (of 1.25 times) from the fit about a point of the window, and out.
    const float fit = quad.Fit();
    const float ax = 700.0f, ay = 350.0f;
    float scale = fit, x = 0.0f, y = 0.0f;
    quad.Frame(x, y, scale);
    int n = 0;
    const double cpu = WholeProcessCpuMs();
    for (auto _ : state) {
        const float next = (n++ / 10) % 2 == 0 ? scale * 1.25f : std::max(fit, scale / 1.25f);
        // The picture point under the anchor stays there.
        x += ax / scale - ax / next;
        y += ay / scale - ay / next;
        scale = next;
        quad.Frame(x, y, scale);
    }
    CountFrames(state, cpu, WholeProcessCpuMs);
    state.SetLabel("opengl");
}

// Each view beside its ceiling and the plain quad, so that all meet the same machine.
BENCHMARK(BM_Pan)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BarePan)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Zoom)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BareZoom)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_QuadPan)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_QuadZoom)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Frames per second at one zoom (percent; 0 is the fit), the view standing still: shows which
// zooms the continuous wheel of BM_Zoom spends its time on.
void BM_ZoomAt(benchmark::State& state)
{
    View view;
    view.Open();
    view.WaitShown();
    view.WaitComplete();
    if (state.range(0) > 0)
        view.window->Zoom(double(state.range(0)) / 100.0);
    view.WaitComplete();
    const double cpu = ProcessCpuMs();
    for (auto _ : state)
        view.Frame();
    CountFrames(state, cpu);
    state.SetLabel(view.Route());
}
BENCHMARK(BM_ZoomAt)->Arg(0)->Arg(20)->Arg(25)->Arg(33)->Arg(50)->Arg(75)->Arg(100)->Arg(200)
    ->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_FirstFrame(benchmark::State& state)
{
    Picture();
    // Whether the display offers OpenGL is asked once a process, with the driver's loading:
    // a cost of the program's start, not of each opened picture.
    App();
    d3d10::direct3d::Available();
    // The first open of the process meets fresh memory, which costs this system dearly to
    // touch; later opens reuse what the closed windows gave back. Both are reported: the
    // first as counters, all of them as the time.
    double firstOpen = 0.0, firstFull = 0.0, memory = 0.0, full = 0.0;
    const char* route = "";
    for (auto _ : state) {
        const double before = bench::ResidentMiB();
        View view;
        const auto start = std::chrono::steady_clock::now();
        view.Open();
        while (view.window->Frames() == 0)
            std::this_thread::yield();
        const auto end = std::chrono::steady_clock::now();
        const double shown = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(shown);
        view.WaitComplete();
        const double complete = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        full += complete;
        if (firstOpen == 0.0) {
            firstOpen = shown * 1000.0;
            firstFull = complete;
            memory = bench::ResidentMiB() - before;
        }
        route = view.Route();
    }
    state.counters["full_ms"] = full / double(state.iterations());
    state.counters["first_open_ms"] = firstOpen;
    state.counters["first_open_full_ms"] = firstFull;
    state.counters["window_MiB"] = memory;
    state.SetLabel(route);
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
