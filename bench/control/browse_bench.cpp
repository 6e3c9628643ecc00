// The browsing controls on a folder of 2000 entries. Each run lists the folder afresh and
// spins the event loop until every row is there; "held_ms" is the longest the GUI thread went
// without coming back to its event loop meanwhile (what a user sees as a frozen window).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "bench/offscreen_main.h"
#include "control/custom/BrowseSupport.h"
#include "control/custom/FileList.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellTree.h"
#include "control/custom/QtText.h"
#include "interface/info/IBaseInfo.h"

namespace {

namespace fs = std::filesystem;
using namespace zel;

constexpr int kEntries = 2000;
const char* const kKinds[] = {".jpg", ".png", ".txt", ".csv", ".bmp", ".dat", ".pdf", ".xml"};

// "f10042.png": appended piece by piece, since g++ 12 at -O3 takes the prefix insertion of
// "f" + std::string for an overlapping copy of the whole address space (-Wrestrict).
std::string EntryName(char prefix, int i, const std::string& kind)
{
    std::string name(1, prefix);
    name += std::to_string(10000 + i);
    name += kind;
    return name;
}

// 2000 files of eight kinds (three of them pictures), and 2000 folders beside them.
struct Folder {
    Folder()
    {
        files = fs::path(dir.path().toStdString()) / "files";
        folders = fs::path(dir.path().toStdString()) / "folders";
        fs::create_directories(files);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        for (int i = 0; i < kEntries; ++i) {
            const std::string kind = kKinds[i % 8];
            const fs::path file = files / EntryName('f', i, kind);
            if (kind == ".jpg" || kind == ".png" || kind == ".bmp")
                image.save(QString::fromStdString(file.string()));
            else
                std::ofstream(file) << "entry " << i << "\n";
            fs::create_directories(folders / EntryName('d', i, ""));
        }
        for (const auto& entry : fs::directory_iterator(files))
            pictures += control::custom::IsPictureFile(QString::fromStdString(entry.path().string())) ? 1 : 0;
    }
    QTemporaryDir dir;
    fs::path files;
    fs::path folders;
    int pictures = 0;
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

// The longest stretch between two turns of the event loop while it runs: on the wall clock,
// and in the GUI thread's own processor time (pinned to one core, the wall clock also counts
// the list's worker threads, which a user's machine runs on other cores).
class Held {
public:
    Held()
    {
        mClock.start();
        mLastCpu = Cpu();
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { Turn(); });
        mTimer.start();
    }
    double Longest()
    {
        Turn();
        return double(mLongest);
    }
    double LongestCpu()
    {
        Turn();
        return mLongestCpu;
    }

private:
    static double Cpu()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    void Turn()
    {
        const qint64 now = mClock.elapsed();
        const double cpu = Cpu();
        mLongest = std::max(mLongest, now - mLast);
        mLongestCpu = std::max(mLongestCpu, cpu - mLastCpu);
        mLast = now;
        mLastCpu = cpu;
    }

    QElapsedTimer mClock;
    QTimer mTimer;
    qint64 mLast = 0;
    qint64 mLongest = 0;
    double mLastCpu = 0;
    double mLongestCpu = 0;
};

template <class Done>
bool Spin(Done done, int ms = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void ShellListFolder(benchmark::State& state)
{
    Folder& folder = TheFolder();
    const QString path = QString::fromStdString(folder.files.string());
    double held = 0;
    double heldCpu = 0;
    for (auto _ : state) {
        control::custom::ShellList list;
        list.ReportMode(state.range(0) != 0);
        list.resize(800, 600);
        list.show();
        QApplication::processEvents();
        Held clock;
        list.DisplayFolder(path);
        if (!Spin([&] { return list.Count() == folder.pictures; })) {
            state.SkipWithError("the folder did not list");
            break;
        }
        list.ActiveView()->repaint();
        held = std::max(held, clock.Longest());
        heldCpu = std::max(heldCpu, clock.LongestCpu());
    }
    state.counters["held_ms"] = held;
    state.counters["held_cpu_ms"] = heldCpu;
    state.counters["rows"] = folder.pictures;
}
BENCHMARK(ShellListFolder)->ArgName("report")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void ShellTreeFolder(benchmark::State& state)
{
    Folder& folder = TheFolder();
    const QString below = QString::fromStdString(folder.folders.string()).mid(1);
    double held = 0;
    double heldCpu = 0;
    for (auto _ : state) {
        control::custom::ShellTree tree;
        tree.resize(300, 600);
        tree.show();
        QApplication::processEvents();
        Held clock;
        tree.SetPath(control::FromQString(below).Safe());
        const QModelIndex at = tree.Model()->index(QString::fromStdString(folder.folders.string()));
        tree.expand(at);
        if (!Spin([&] { return tree.Model()->rowCount(at) == kEntries; })) {
            state.SkipWithError("the folder did not list");
            break;
        }
        tree.repaint();
        held = std::max(held, clock.Longest());
        heldCpu = std::max(heldCpu, clock.LongestCpu());
    }
    state.counters["held_ms"] = held;
    state.counters["held_cpu_ms"] = heldCpu;
}
BENCHMARK(ShellTreeFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

class Entry : public IBaseInfo {
public:
    Entry() : IBaseInfo(eFile) {}
    void ListFolder(node_set&) override {}
};

// A folder of the browsing tree with 2000 files that are no pictures (no thumbnails).
class ListedFolder : public IBaseInfo {
public:
    ListedFolder() : IBaseInfo(eFile)
    {
        Name(tools::string(L"files"));
        Folder(true);
    }
    void ListFolder(node_set& nodes) override { (void)nodes; }
    void ListAll(node_set& nodes) override
    {
        for (int i = 0; i < kEntries; ++i) {
            auto* node = new Entry;
            node->Name(tools::string((L"f" + std::to_wstring(10000 + i) + (i % 2 ? L".txt" : L".pdf")).c_str()));
            node->Parent(this);
            TypeString(node);
            nodes.Add(node);
        }
    }
};

void FileListIconScreen(benchmark::State& state)
{
    ListedFolder root;
    control::custom::FileList list;
    list.ReportMode(false);
    list.resize(1200, 900);
    list.show();
    list.Current(&root);
    QApplication::processEvents();
    QImage screen(list.IconView()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        list.IconView()->viewport()->render(&screen);
    state.counters["rows"] = list.Count();
    int shown = 0;
    for (int row = 0; row < list.Count(); ++row)
        shown += list.IconView()->visualRect(list.IconView()->model()->index(row, 0)).intersects(screen.rect()) ? 1 : 0;
    state.counters["shown"] = shown;
}
BENCHMARK(FileListIconScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return zel::bench::RunOffscreen(argc, argv); }
