#pragma once

#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <vector>

#include "interface/container/array.h"
#include "interface/filter/IBinarization.h"
#include "shape/image/multi.h"
#include "shape/measure/pointd.h"
#include "tools/direct2d/wic.h"
#include "tools/graphic/pointd.h"
#include "tools/thread/critical.h"
#include "tools/thread/event.h"
#include "tools/thread/manager.h"

class QObject;

namespace zel::tools::thread {
class worker;
}

namespace zel::control::window {
class Wait;
}

namespace zel::shape::measure {

// The work of the automatic count off the GUI thread. A run binarises the crop with its own
// binarisation (or takes the selection its caller made when that binarisation is a plain grey
// range), labels the particles (holes filled) and traces each one's outline on the worker
// "Exec", which pushes each outline into a queue as it is traced; the worker "Create" takes the
// outlines as they come and keeps, as plain data, the particles whose area lies within the
// limits. Once both have finished, the result is handed back to the thread that started the
// run by one queued call, which joins the workers and gives the result to the done callback.
//
// The job keeps its crop picture (or its selection) from one run to the next; the large work
// buffers of the labeling and the tracer, and the crop once the job goes, are given back to the
// memory the counts share (image::CountMemory), so that counting a picture of the same size
// again takes no fresh pages.
//
// Threads: the job is made, started, stopped and destroyed on one thread with an event loop
// (the GUI thread), where the done callback runs too. Without an event loop (no application
// object) Start waits for the run and calls done before it returns. The workers touch nothing
// but the run's own data and the progress window, whose calls they make are queued to the GUI
// thread. The destructor cancels a running run and joins its workers; its result is dropped.
// Each outline is traced from a pixel of its own particle (the first pixel the labeling meets),
// so the particles are exactly the labeling's blobs, whatever their shape.
// Coordinates: the crop in picture pixels from its origin; the particles' label anchors in crop
// pixels, their contours in picture pixels (thinned, stage position applied).
class CountJob {
public:
    // The area limits of a run, in pixels.
    struct Limits {
        int usedMin = 0;
        int usedMax = 0;
    };

    // One particle as the run leaves it: plain data, no shape. Its outline is a run of the
    // result's corners (Result::Contour makes its contour of them).
    struct Particle {
        QPoint anchor;  // where its label goes: its centre of gravity, rounded
        int area = 0;
        size_t first = 0;  // its first corner
        int corners = 0;   // its corners
    };

    // What a run works on besides the crop, taken on the GUI thread when it starts.
    struct Settings {
        QPoint origin;  // the crop's top-left pixel in the picture
        // The crop's columns counted, from its left; the crop may be wider (the binarisation's
        // filters want a multiple of 16). 0 counts them all.
        int width = 0;
        std::unique_ptr<IBinarization> binarization;
        bool label = true;  // false: nothing is labelled, no particle found
        int smooth = 0;
        Limits limits;
        // Counts the selection (Selection) instead of binarising the crop: its binarisation is
        // the plain grey range, which the selection holds already.
        bool selected = false;
        tools::graphic::pointd stage;
        // Told the number of particles found and of outlines taken; null without one.
        control::window::Wait* progress = nullptr;
        // The heap the receiver of the result takes for each particle, besides its contour,
        // on the thread the result reaches: it is made ready with the contours' own.
        size_t particleBytes = 0;
    };

    struct Result {
        Result() = default;
        // Its corners taken from memory.
        explicit Result(std::pmr::memory_resource* memory) : corners(memory) {}

        QPoint origin;
        tools::graphic::pointd stage;
        int blobs = 0;  // particles labelled, before the limits
        int dropped = 0;  // particles the labeling left out beyond its own limit (the smallest)
        std::vector<Particle> particles;
        // Every particle's outline thinned to its corners, in picture pixels, one after the
        // other: a count's thousands of outlines in one block instead of one each.
        std::pmr::vector<QPoint> corners;

        // A particle's contour: its corners as measure points taken in picture pixels (zoom 1)
        // at the stage position, placed at the view's zoom (as a rescale to that zoom at that
        // stage places them). Made where it is used, so that a receiver that makes a shape of
        // each particle writes its points once, in their place; made all at once before, they
        // were read back from memory to be rescaled.
        tools::container::array<pointd> Contour(const Particle& particle, double zoom = 1.0) const;
    };

    // At most this many particles are kept.
    static constexpr int kMaxParticles = 30000;

    using Done = std::function<void(Result& result)>;

    // `scratch` gives the labeling's and the tracer's buffers (not owned; the counts' shared
    // image::CountMemory() when null). The crop always comes from that shared memory.
    explicit CountJob(Done done, std::pmr::memory_resource* scratch = nullptr);
    ~CountJob();
    CountJob(const CountJob&) = delete;
    CountJob& operator=(const CountJob&) = delete;

    // The picture the next run counts, to be filled whole before Start: the one kept from the
    // last run when it has this size, else a new one whose pixels are undefined. Throws
    // tools::exception when that cannot be had (nothing is kept then). Not while a run goes.
    tools::direct2d::wic& Crop(int width, int height);
    void ReleaseCrop();
    // For a run whose binarisation is the plain grey range (IBinarization::PlainRange): the
    // pixels it turns black, width x height, to be written whole before Start as
    // IBinFilter::SelectBlack writes them, SelectionWords(width) words a row. The one kept from
    // the last run when it has this size. Throws std::bad_alloc when that cannot be had. Not
    // while a run goes.
    uint64_t* Selection(int width, int height);
    static size_t SelectionWords(int width) { return (static_cast<size_t>(width) + 63) / 64; }

    // Starts a run on the crop. Not while one goes.
    void Start(Settings settings);
    // Set to end a run early: the particles kept so far are its result.
    tools::thread::event& CancelEvent() noexcept { return mCancel; }

private:
    struct Run;
    struct Link;

    void _ExecThread(tools::thread::worker& worker);
    void _CreateThread(tools::thread::worker& worker);
    // On the starting thread: joins the workers and gives the result to done (once a run).
    void _Finish();

    Done mDone;
    std::pmr::memory_resource* mScratch;
    tools::direct2d::wic mPicture;
    std::pmr::vector<uint64_t> mSelection;
    int mSelectionWidth = 0;
    int mSelectionHeight = 0;
    // The corners of a run's outlines, written by "Create", read when the run finishes; kept at
    // its size from one run to the next.
    std::pmr::vector<QPoint> mCorners;
    std::unique_ptr<Run> mRun;
    std::shared_ptr<Link> mLink;
    // Lives on the starting thread: the finished run's queued call is delivered to it, and
    // dropped with it.
    std::unique_ptr<QObject> mContext;
    tools::thread::critical mRunLock;
    tools::thread::event mExecDone;
    tools::thread::event mCreateDone;
    tools::thread::event mCancel;
    tools::thread::queue<image::multi::Group> mRegions;
    // Last member, destroyed first; the destructor ends it explicitly before anything else.
    tools::thread::manager mThreads;
};

}  // namespace zel::shape::measure
