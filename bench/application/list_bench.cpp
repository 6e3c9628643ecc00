// The measure list with many results: how long a list of a document with n result rows takes
// from UpdateList to its first painted screen, and how long marking a selection of a hundred
// measurements among them takes (the image's selection changed).

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "application/window/MeasureList.h"
#include "control/custom/OutputListCtrl.h"
#include "tests/application/OutputListFixture.h"

namespace {

using namespace zel;
using namespace zel::test;

// Builds a shown list window over one document with n fake result rows and times the window's two
// update paths on it. ListWorld sets everything up outside the timed loops, and both benchmarks
// change the controller's data first and then tell the window. MeasureListFill refills the rows
// before each pass, while MeasureListSelection fills once and marks the same shapes each time.
// Every timed pass ends with an immediate repaint, so painting counts.
struct ListWorld {
    explicit ListWorld(int rows) : doc(folder.path().toStdString(), "bench.png")
    {
        app.mViews[doc.Document()] = &doc.view;
        // Takes its full size before the loop, so no growth moves the elements while ShapeAt is
        // called on them.
        shapes.resize(size_t(rows));
        for (int i = 0; i < rows; ++i)
            doc.controller.mItems.push_back(std::make_unique<FakeItem>(
                std::vector<std::wstring>{L"L" + std::to_wstring(i + 1), L"長さ", std::to_wstring(i) + L".00", L"μm"},
                ShapeAt(shapes, size_t(i))));
        window.resize(600, 400);
        window.show();
        window.AddDocument(doc.Document());
        list = static_cast<control::custom::OutputListCtrl*>(window.FindList(doc.Document()));
    }

    // The body runs before any member is destroyed, so Terminate is called while the window and
    // document still exist.
    ~ListWorld() { units->Terminate(); }

    // Declared before doc, whose constructor takes this folder's path; members are built in
    // declaration order.
    QTemporaryDir folder;
    IUnit* units = new IUnit();  // ended by its Terminate
    DocumentApplication app;
    OpenDocument doc;
    std::vector<int> shapes;
    application::window::MeasureList window;
    control::custom::OutputListCtrl* list = nullptr;
};

void MeasureListFill(benchmark::State& state)
{
    ListWorld world(int(state.range(0)));
    // The moved-out rows serve as templates from which each pass makes new items.
    std::vector<std::unique_ptr<FakeItem>> rows = std::move(world.doc.controller.mItems);
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying and painting with the clock paused makes each timed update start from an empty
        // list.
        world.doc.controller.mItems.clear();
        world.window.UpdateList(world.doc.Document());
        world.list->viewport()->repaint();
        for (auto& row : rows)
            world.doc.controller.mItems.push_back(std::make_unique<FakeItem>(row->mTexts, row->mShape));
        state.ResumeTiming();
        world.window.UpdateList(world.doc.Document());
        world.list->viewport()->repaint();
    }
    state.counters["rows"] = double(world.list->model()->rowCount());
}
BENCHMARK(MeasureListFill)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void MeasureListSelection(benchmark::State& state)
{
    ListWorld world(int(state.range(0)));
    world.window.UpdateList(world.doc.Document());
    // Picks rows 97 apart, from 0 to 9603, so with 10000 rows all hundred are different.
    for (int i = 0; i < 100; ++i)
        world.doc.controller.mSelection.push_back(ShapeAt(world.shapes, size_t(i * 97 % world.shapes.size())));
    for (auto _ : state) {
        world.window.ChangeSelect(world.doc.Document());
        world.list->viewport()->repaint();
    }
}
BENCHMARK(MeasureListSelection)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
