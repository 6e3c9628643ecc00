// A slider move on the simple adjustment page and on the binarisation dialog over a
// 4096 x 3072 micrograph: "answer" is the time from the move until the new preview is in the
// view; "gui" is the time the move holds the GUI thread (the rest runs on the preview
// worker). Run pinned to one core: taskset -c 7.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "application/window/dialog/imaging/Adjustment.h"
#include "application/window/dialog/imaging/Simple.h"
#include "application/window/dialog/imaging/TabBinarization.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "control/custom/Edit2.h"
#include "control/custom/Histogram.h"
#include "control/custom/Slider.h"
#include "interface/IImageFile.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/filter_factory.h"

using namespace zel;
using namespace zel::application::window::dialog::imaging;
using tools::direct2d::wic;

namespace {

wic Micrograph(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator noise(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int v = 50 + int(noise.bounded(20));
            line[x] = qRgb(v, v + 5, v + 10);
        }
    }
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(205, 200, 190));
    for (int y = 20; y < height; y += 40)
        for (int x = 20; x < width; x += 40)
            painter.drawEllipse(QPoint(x, y), 12, 12);
    painter.end();
    return wic::FromImage(image);
}

struct Scene {
    Scene()
    {
        file = IImageFile(Micrograph(4096, 3072), nullptr);
        view.mImageFile = &file;
        app.mActiveCameraView = &view;
        app.mImage = file.Image();
    }
    zel::test::FilterFactory factory;
    fakes::FakeApplication app;
    fakes::FakeCameraView view;
    IImageFile file;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Arg: 0 colour adjustment only, 1 with noise reduction and sharpening at level 1.
void SimpleSliderMove(benchmark::State& state)
{
    TheScene();
    Adjustment dialog(nullptr);
    dialog.show();
    Simple* page = dialog.SimplePage();
    if (state.range(0) == 1) {
        page->NoiseGroup()->button(1)->setChecked(true);
        page->SharpGroup()->button(1)->setChecked(true);
    }
    page->FinishPreview();
    double gui = 0.0;
    int step = 0;
    for (auto _ : state) {
        page->Rows().brightness.edit->Value(0.5 + 0.01 * double(step++ % 100));
        const auto start = std::chrono::steady_clock::now();
        page->Exec();
        gui += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        page->FinishPreview();
    }
    state.counters["gui_ms"] = gui / double(state.iterations());
    dialog.OnCancel();
}
BENCHMARK(SimpleSliderMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BinarizationThresholdMove(benchmark::State& state)
{
    TheScene();
    TabParent dialog(TabParent::eImage, TabParent::eBinarization, nullptr);
    dialog.show();
    auto* page = static_cast<TabBinarization*>(dialog.Page(1));
    dialog.FinishPreview();
    double gui = 0.0;
    int step = 0;
    for (auto _ : state) {
        page->HistogramControl()->SetRange(0, 80 + step++ % 100);
        const auto start = std::chrono::steady_clock::now();
        dialog.Exec();
        gui += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        dialog.FinishPreview();
    }
    state.counters["gui_ms"] = gui / double(state.iterations());
    dialog.OnCancel();
}
BENCHMARK(BinarizationThresholdMove)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
