// A slider move on the simple adjustment page and on the binarisation dialog over a
// 4096 x 3072 micrograph. The time is from the move until the exact preview is in the view;
// answer_ms until the first preview (the coarse stand-in) is; gui_ms is how long the move
// holds the GUI thread (the rest runs on the preview worker). Run pinned to one core:
// taskset -c 7.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>

#include "application/window/dialog/imaging/Adjustment.h"
#include "bench/offscreen_main.h"
#include "application/window/dialog/imaging/PreviewPicture.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "application/window/dialog/imaging/Simple.h"
#include "application/window/dialog/imaging/TabBinarization.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "control/custom/Edit2.h"
#include "control/custom/Histogram.h"
#include "control/custom/Slider.h"
#include "interface/IImageFile.h"
#include "tests/application/ImagingDialogFakes.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/filter_factory.h"

using namespace zel;
using namespace zel::application::window::dialog::imaging;
using tools::direct2d::wic;

namespace {

struct Scene {
    Scene()
    {
        file = IImageFile(application::test::Micrograph(4096, 3072), nullptr);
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

// Runs the event loop until the view gets its next picture; the milliseconds since start.
double FirstAnswer(std::chrono::steady_clock::time_point start)
{
    const int before = TheScene().app.Count("Image(wic)");
    while (TheScene().app.Count("Image(wic)") == before) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
    double gui = 0.0, answer = 0.0;
    int step = 0;
    for (auto _ : state) {
        page->Rows().brightness.edit->Value(0.5 + 0.01 * double(step++ % 100));
        const auto start = std::chrono::steady_clock::now();
        page->Exec();
        gui += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        answer += FirstAnswer(start);
        page->FinishPreview();
    }
    state.counters["gui_ms"] = gui / double(state.iterations());
    state.counters["answer_ms"] = answer / double(state.iterations());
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
    double gui = 0.0, answer = 0.0;
    int step = 0;
    for (auto _ : state) {
        page->HistogramControl()->SetRange(0, 80 + step++ % 100);
        const auto start = std::chrono::steady_clock::now();
        dialog.Exec();
        gui += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        answer += FirstAnswer(start);
        dialog.FinishPreview();
    }
    state.counters["gui_ms"] = gui / double(state.iterations());
    state.counters["answer_ms"] = answer / double(state.iterations());
    dialog.OnCancel();
}
BENCHMARK(BinarizationThresholdMove)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of one coarse preview of a colour adjustment: reduce, filter, enlarge.
void CoarseParts(benchmark::State& state)
{
    const wic input = TheScene().file.Image();
    auto filter = std::make_shared<IColorAdjustmentFilter>();
    filter->Enable() = true;
    filter->Brightness() = 1.3f;
    const FilterCopies filters{filter};
    CoarseBuffers pool;
    for (auto _ : state) {
        wic result;
        if (state.range(0) == 0)
            result = Reduce(input);
        else if (state.range(0) == 1)
            result = FilterPicture(Reduce(input), filters);
        else if (state.range(0) == 2)
            result = Enlarge(FilterPicture(Reduce(input), filters), input.Width(), input.Height(), &pool);
        else
            result = Enlarge(Reduce(input), input.Width(), input.Height(), &pool);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CoarseParts)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zel::bench::RunOffscreen(argc, argv); }
