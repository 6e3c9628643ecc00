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
// BM_BarePan and BM_BareZoom are the ceiling: a bare QOpenGLWindow of the same size drawing the
// same picture as one textured quad (no blending, one texture, the GUI thread drawing), moved
// and scaled as the view is; the view's frame rate over theirs is the ratio to watch.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWindow>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

#include <unistd.h>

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
double ProcessCpuMs()
{
    const auto ms = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
    };
    return ms(CLOCK_PROCESS_CPUTIME_ID) - ms(CLOCK_THREAD_CPUTIME_ID);
}

// Frames per second and the process's CPU time per frame, from the work's start.
void CountFrames(benchmark::State& state, double cpuStart)
{
    state.SetItemsProcessed(state.iterations());
    if (state.iterations() > 0)
        state.counters["cpu_ms_per_frame"] = (ProcessCpuMs() - cpuStart) / double(state.iterations());
}

double ResidentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct View {
    View()
    {
        App();
        parent = std::make_unique<QWidget>();
        parent->resize(1280, 800);
        window = new d3d10::orthograph::window;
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

void BM_Pan(benchmark::State& state)
{
    View view;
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
BENCHMARK(BM_Pan)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_Zoom(benchmark::State& state)
{
    View view;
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
BENCHMARK(BM_Zoom)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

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

// One textured quad of the picture, drawn by the window's own GUI-thread paint.
class BareQuad : public QOpenGLWindow {
public:
    BareQuad()
    {
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setSwapInterval(0);
        setFormat(format);
        connect(this, &QOpenGLWindow::frameSwapped, this, [this] { ++frames; });
    }
    ~BareQuad() override
    {
        makeCurrent();
        texture.reset();
        buffer.destroy();
        vao.destroy();
        doneCurrent();
    }
    // Picture pixels per window pixel and the picture pixel at the window's centre.
    double zoom = 1.0;
    double centreX = 3500.0, centreY = 3500.0;
    uint64_t frames = 0;

protected:
    void initializeGL() override
    {
        program.addShaderFromSourceCode(QOpenGLShader::Vertex, R"(#version 330 core
            layout(location = 0) in vec2 position;
            layout(location = 1) in vec2 uv;
            uniform mat4 world;
            out vec2 texcoord;
            void main() { gl_Position = world * vec4(position, 0.0, 1.0); texcoord = uv; })");
        program.addShaderFromSourceCode(QOpenGLShader::Fragment, R"(#version 330 core
            uniform sampler2D picture;
            in vec2 texcoord;
            out vec4 colour;
            void main() { colour = texture(picture, texcoord); })");
        program.link();
        const QImage& image = *Picture().Image();
        texture = std::make_unique<QOpenGLTexture>(image.convertToFormat(QImage::Format_RGBA8888),
                                                   QOpenGLTexture::DontGenerateMipMaps);
        texture->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
        const float w = float(image.width()), h = float(image.height());
        const float quad[] = {0, 0, 0, 0, w, 0, 1, 0, 0, h, 0, 1, w, h, 1, 1};
        vao.create();
        vao.bind();
        buffer.create();
        buffer.bind();
        buffer.allocate(quad, sizeof quad);
        auto* gl = context()->functions();
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        gl->glEnableVertexAttribArray(1);
        gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                                  reinterpret_cast<void*>(2 * sizeof(float)));
    }
    void paintGL() override
    {
        auto* gl = context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        QMatrix4x4 world;
        const double halfW = width() / 2.0 * zoom, halfH = height() / 2.0 * zoom;
        world.ortho(float(centreX - halfW), float(centreX + halfW), float(centreY + halfH), float(centreY - halfH),
                    -1.0f, 1.0f);
        program.bind();
        program.setUniformValue("world", world);
        program.setUniformValue("picture", 0);
        texture->bind(0);
        vao.bind();
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

private:
    QOpenGLShaderProgram program;
    std::unique_ptr<QOpenGLTexture> texture;
    QOpenGLBuffer buffer;
    QOpenGLVertexArrayObject vao;
};

struct Bare {
    Bare()
    {
        App();
        window.resize(1280, 800);
        window.show();
        for (int i = 0; i < 500 && !window.isExposed(); ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(2ms);
        }
        Frame();
    }
    void Frame()
    {
        const uint64_t before = window.frames;
        window.update();
        while (window.frames == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    BareQuad window;
};

void BM_BarePan(benchmark::State& state)
{
    Bare bare;
    bare.window.zoom = 1.0;
    double step = 8.0;
    int n = 0;
    for (auto _ : state) {
        if (++n % 200 == 0)
            step = -step;
        bare.window.centreX -= step;
        bare.window.centreY -= step / 2.0;
        bare.Frame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarePan)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_BareZoom(benchmark::State& state)
{
    Bare bare;
    // From the fit, in by ten wheel steps of 0.1 window pixels a picture pixel and out again,
    // as BM_Zoom.
    const double fit = 800.0 / 7000.0;
    int n = 0;
    for (auto _ : state) {
        const int step = n++ % 20;
        bare.window.zoom = 1.0 / (fit + 0.1 * (step < 10 ? step : 20 - step));
        bare.Frame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareZoom)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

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
        const double before = ResidentMiB();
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
            memory = ResidentMiB() - before;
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
