#include "shape/measure/CountJob.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <span>

#include "control/window/Wait.h"
#include "fzmodule/measure/labeling.h"
#include "interface/IEnvironment.h"
#include "shape/image/keptmemory.h"
#include "shape/measure/AutoSupport.h"
#include "shape/measure/ContourArea.h"
#include "tools/converter.h"
#include "tools/system/heap.h"
#include "tools/thread/handoff.h"
#include "tools/thread/worker.h"

namespace zel::shape::measure {

namespace {

// The progress window is told every this many outlines taken, and at the end.
constexpr int kProgressStep = 32;

// The tracer's groups of outlines taken from the queue under one hold of its lock.
constexpr size_t kGroupsTaken = 4;

// A count's outlines and particles are thousands of small blocks, most of them freed together
// when the next count (or the closing of the picture) drops the particles. The C library gives
// the freed top of a heap back to the system from 128 KiB up, so that every count took its
// megabytes of outlines as fresh pages again, each page a fault, which cost the count about a
// third of its time. Freed heap tops up to this size are kept for the next count instead; the
// large pictures are mapped blocks of their own and still go back at once.
constexpr size_t kKeptHeapTop = 256 << 20;

// What one particle's contour takes besides its points: the array's own block.
constexpr size_t kContourBlockBytes = 64;

}  // namespace

// One run's data: made on the starting thread, read and filled by the workers, handed back
// when "Exec" has finished. Nothing else touches it meanwhile.
struct CountJob::Run {
    // The result's corners lie in the memory of the job's own, which they are swapped with.
    explicit Run(std::pmr::memory_resource* corners) : result(corners) {}

    tools::direct2d::wic crop;
    Settings settings;
    Result result;
    // By blob, written by "Exec" before the first outline is queued, read by "Create" for the
    // outlines it takes.
    struct Blob {
        QPoint anchor;  // its centre of gravity, rounded
        QPoint first;   // the pixel its outline is traced from
        int area = 0;   // its pixels, holes filled
    };
    std::vector<Blob> blobs;
};

// The workers' way back to the job: cleared by the destructor, read by the queued call.
struct CountJob::Link {
    std::atomic<CountJob*> job{nullptr};
};

CountJob::CountJob(Done done, std::pmr::memory_resource* scratch)
    : mDone(std::move(done)),
      mScratch(scratch ? scratch : &image::CountMemory()),
      mSelection(&image::CountMemory()),
      mCorners(&image::CountMemory()),
      mExecDone(tools::thread::event::eReset::Manual, tools::thread::event::eState::Clear),
      mCreateDone(tools::thread::event::eReset::Manual, tools::thread::event::eState::Clear),
      mCancel(tools::thread::event::eReset::Manual, tools::thread::event::eState::Clear)
{
    tools::system::heap::KeepFreedTops(kKeptHeapTop);
    tools::system::heap::MergeFreedBlocks();
}

CountJob::~CountJob()
{
    // A running run stops, and its workers are joined, before anything they use goes; the
    // queued call of a run that finished meanwhile finds the link cleared.
    if (mLink)
        mLink->job = nullptr;
    mCancel.Set();
    mThreads.End();
    mRegions.Clear();
    mRun.reset();  // its picture and buffers before the memory they came from
    mPicture.Release();
    std::pmr::vector<uint64_t>(mSelection.get_allocator()).swap(mSelection);
    mContext.reset();
}

tools::direct2d::wic& CountJob::Crop(int width, int height)
{
    if (mPicture.IsEmpty() || mPicture.Width() != width || mPicture.Height() != height) {
        mPicture.Release();
        mPicture = image::UnclearedPicture(width, height, &image::CountMemory());
    }
    return mPicture;
}

void CountJob::ReleaseCrop()
{
    mPicture.Release();
}

uint64_t* CountJob::Selection(int width, int height)
{
    const size_t words = SelectionWords(std::max(0, width)) * static_cast<size_t>(std::max(0, height));
    if (mSelection.size() != words) {
        // Sized once for the picture: a count of the same picture writes over it.
        std::pmr::vector<uint64_t>(mSelection.get_allocator()).swap(mSelection);
        mSelection.resize(words);
    }
    mSelectionWidth = width;
    mSelectionHeight = height;
    return mSelection.data();
}

void CountJob::Start(Settings settings)
{
    auto run = std::make_unique<Run>(mCorners.get_allocator().resource());
    run->crop = mPicture;
    run->result.origin = settings.origin;
    run->result.stage = settings.stage;
    run->settings = std::move(settings);
    mExecDone.Reset();
    mCancel.Reset();
    mCreateDone.Reset();
    mRegions.Clear();
    // Each run its own link: a call left from an earlier run cannot finish this one.
    if (mLink)
        mLink->job = nullptr;
    mLink = std::make_shared<Link>();
    mLink->job = this;
    if (QCoreApplication::instance() && !mContext)
        mContext = std::make_unique<QObject>();
    mRun = std::move(run);
    auto* exec = new tools::thread::worker(mThreads, L"Exec", false);
    auto* create = new tools::thread::worker(mThreads, L"Create", false);
    const bool started = exec->Begin(tools::thread::worker::functionT<CountJob>(this, &CountJob::_ExecThread)) &&
                         create->Begin(tools::thread::worker::functionT<CountJob>(this, &CountJob::_CreateThread));
    if (!started) {
        // Whatever began is stopped and joined; the run's result is what it has.
        mCancel.Set();
        mThreads.End();
        _Finish();
        return;
    }
    if (!mContext) {
        mExecDone.Wait();
        _Finish();
    }
}

void CountJob::_ExecThread(tools::thread::worker& worker)
{
    std::lock_guard<tools::thread::critical> lock(mRunLock);
    Run& run = *mRun;
    const Settings& settings = run.settings;
    try {
        fzmodule::measure::Labeling labeling(mScratch);
        const int minArea = std::max(1, settings.limits.usedMin);
        // The hole-filled objects of the selection, as bits, for the tracer.
        std::pmr::vector<uint64_t> filled(mScratch);
        bool labelled = false;
        if (settings.selected) {
            labelled = settings.label && labeling.Exec(mSelection, mSelectionWidth, mSelectionHeight, minArea, &filled);
        } else {
            // The crop is the run's own: it is binarised, then labelled, in place.
            settings.binarization->ExecInPlace(run.crop);
            const int width = settings.width > 0 ? std::min(settings.width, run.crop.Width()) : run.crop.Width();
            const fzmodule::Rect rect{0, 0, width - 1, run.crop.Height() - 1};
            labelled = settings.label && !run.crop.IsEmpty() && labeling.Exec(&run.crop, run.crop, rect, 128, true, minArea);
        }
        if (labelled) {
            run.result.blobs = labeling.Area().Size();
            run.result.dropped = labeling.Dropped();
            if (settings.progress)
                settings.progress->MaxCount(run.result.blobs);
            // Traced from a pixel of the blob itself: its centre of gravity can lie beside it, or on
            // another particle (debris in a C's concavity), which would then be traced twice.
            tools::container::array<QPoint> seeds(0, std::max(10, run.result.blobs));
            run.blobs.reserve(static_cast<size_t>(run.result.blobs));
            for (int i = 0; i < run.result.blobs; ++i) {
                const QPoint first(labeling.FirstX()[i], labeling.FirstY()[i]);
                seeds.Add(first);
                run.blobs.push_back(Run::Blob{
                    QPoint(RoundHalfAway(labeling.GravityX()[i]), RoundHalfAway(labeling.GravityY()[i])), first,
                    labeling.Area()[i]});
            }
            image::multi tracer(mScratch);
            if (settings.selected)
                tracer.Search(filled.data(), SelectionWords(mSelectionWidth), mSelectionWidth, mSelectionHeight, seeds,
                              settings.smooth, mCancel, mRegions, settings.origin);
            else
                tracer.Search(run.crop, seeds, settings.smooth, mCancel, mRegions, settings.origin);
        }
    } catch (const std::exception& e) {
        // A run that fails ends with the particles traced so far; why is kept in the log.
        if (IEnvironment* environment = IEnvironment::Instance()) {
            tools::string line(L"Automatic count stopped: ");
            line += tools::string::converter::Unicode(e.what());
            environment->Log(line);
        }
    }
    mRegions.Push(nullptr);
    worker.Wait(mCreateDone, tools::thread::Infinite);
    mExecDone.Set();
    // The run goes back to the starting thread, which joins the workers and finishes it; a job
    // that went meanwhile has cleared the link (and its context drops the call).
    if (mContext) {
        std::weak_ptr<Link> link = mLink;
        tools::thread::PostCall(mContext.get(), [link] {
            if (std::shared_ptr<Link> alive = link.lock())
                if (CountJob* job = alive->job.load())
                    job->_Finish();
        });
    }
    worker.End();
}

void CountJob::_CreateThread(tools::thread::worker& worker)
{
    Run& run = *mRun;
    const Settings& settings = run.settings;
    std::vector<Particle>& particles = run.result.particles;
    int taken = 0;
    mCorners.clear();
    // The tracer hands its outlines over in groups: the wait (which also answers a cancel)
    // comes once for each group instead of for each outline.
    std::vector<tools::container::sptr<image::multi::Group>> groups;
    size_t next = 0;
    const auto take = [&](const image::multi::Group& group, const image::multi::Group::Outline& outline) {
        if (++taken % kProgressStep == 0 && settings.progress)
            settings.progress->Count(taken);
        // A particle of one or two pixels, or a line one pixel wide, traces a contour of two
        // points or fewer; it is a particle all the same when its area is within the limits.
        const std::span<const QPoint> contour = group.Points(outline);
        if (contour.empty())
            return;
        const Run::Blob* blob = outline.index >= 0 && outline.index < static_cast<int>(run.blobs.size())
                                    ? &run.blobs[static_cast<size_t>(outline.index)]
                                    : nullptr;
        // An outline traced from the blob's own pixel and not smoothed runs round that blob, whose
        // holes the labeling filled: it covers the blob's pixels, which are counted already.
        const int area = blob && settings.smooth == 0 && outline.seed == blob->first ? blob->area
                                                                                     : ContourArea(contour);
        if (area < settings.limits.usedMin || area > settings.limits.usedMax)
            return;
        const size_t first = mCorners.size();
        const int corners = pointd::ThinnerAppend(mCorners, contour);
        particles.push_back(Particle{blob ? blob->anchor : outline.seed, area, first, corners});
    };
    bool ended = false;
    while (!ended && static_cast<int>(particles.size()) < kMaxParticles) {
        if (next == groups.size()) {
            if (worker.Wait(mCancel, mRegions.Event(), tools::thread::Infinite) !=
                tools::thread::worker::WaitHandle + 1)
                break;
            mRegions.Pop(groups, kGroupsTaken);
            next = 0;
            continue;
        }
        const tools::container::sptr<image::multi::Group>& group = groups[next++];
        if (group.IsEmpty())
            break;  // the end marker
        // The blobs are known before the first outline is queued: the list is made once at
        // its size instead of being copied along as it grows.
        if (particles.empty())
            particles.reserve(static_cast<size_t>(std::clamp(run.result.blobs, 0, kMaxParticles)));
        for (const image::multi::Group::Outline& outline : group->outlines) {
            if (static_cast<int>(particles.size()) >= kMaxParticles) {
                ended = true;
                break;
            }
            take(*group, outline);
        }
    }
    if (settings.progress)
        settings.progress->Count(taken);
    mRegions.Clear();
    mCreateDone.Set();
    worker.End();
}

void CountJob::_Finish()
{
    mThreads.End();  // both have ended themselves: joined here, off their own threads
    if (!mRun)
        return;  // finished already (a start whose second worker failed)
    std::unique_ptr<Run> run = std::move(mRun);
    mRegions.Clear();
    if (mLink)
        mLink->job = nullptr;
    run->crop.Release();
    // The contours are made on this thread, the one that keeps them, by the result's receiver:
    // every count's worker threads are new, and a worker's heap is whichever one an ended
    // thread left, so that a count could take its megabytes of contours as fresh pages again in
    // a heap that had held none, while this thread's heap holds the blocks of the last count's
    // contours, given back when its particles went. Everything the particles take here, their
    // contours and what the receiver makes of each, is made ready at once: the heap grows once.
    tools::system::heap::Reserve(mCorners.size() * sizeof(pointd) +
                                 run->result.particles.size() * (kContourBlockBytes + run->settings.particleBytes));
    // The corners go with the result while it is handed over, and come back to be written over
    // by the next run (both lie in the same memory, so the swaps move no corner).
    run->result.corners.swap(mCorners);
    if (mDone)
        mDone(run->result);
    mCorners.swap(run->result.corners);
}

tools::container::array<pointd> CountJob::Result::Contour(const Particle& particle, double zoom) const
{
    tools::container::array<pointd> contour(0, std::max(1, particle.corners));
    const size_t end = std::min(corners.size(), particle.first + static_cast<size_t>(std::max(0, particle.corners)));
    for (size_t k = particle.first; k < end; ++k)
        contour.Emplace(corners[k], 1.0, stage.x, stage.y).Zoom(zoom);
    return contour;
}

}  // namespace zel::shape::measure
