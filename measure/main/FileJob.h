#pragma once

// Work on a picture file that takes long on a large picture (decoding an opened one, encoding
// and writing a saved one) run off the GUI thread, so that the window keeps drawing and
// answering while it runs.
//
// Run starts the work on a worker of its own and waits for it in an event loop of the GUI
// thread: the wait cursor at once; for the first second user input is held back (it is handled
// once the work is done, not lost); after that the progress window of the family shows, which
// disables the main window and offers Cancel. Everything else the GUI thread has to do (paints,
// timers, the views' queued calls) goes on meanwhile. The result reaches the GUI thread by one
// queued call of tools/thread/handoff.h.
//
// Cancel comes in two kinds. A job that can be dropped (an open) returns at once: the work
// runs on to its end and what it made goes with it, unseen. A job that must end whole (a save)
// only raises the cancel flag, which the work reads at its safe points, and Run returns once
// the work has ended: a save either replaced its file whole or left it as it was.
//
// While a job runs the program is not closed under it: the frame's close is put off until no
// job runs (WhenIdle), and the application's end joins every worker still running (EndAll),
// so a save is never cut short.
//
// Threads: Run, Busy, WhenIdle and EndAll run on the GUI thread; the work runs on the job's
// worker and must not touch widgets, nor anything the GUI thread changes meanwhile.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace zel::measure::main {

class FileJob {
public:
    // How the wait ended: Done, or Cancelled by the user. A dropped job's work may still be
    // running then; a job that must end whole has ended either way, and what it did is the
    // work's own to tell.
    enum class eEnd { Done, Cancelled };
    enum class eCancel { Drop, Finish };

    // The work: `cancel` turns true when the user cancels (and is notified, so a work may
    // wait on it). It reports a failure by throwing;
    // the text then comes back in `failure` and Run returns Done.
    using Work = std::function<void(const std::atomic<bool>& cancel)>;

    // Runs `work` as described above. `caption` is a message key shown in the progress window.
    // `failure` (may be null) gets the text of an exception the work ended by, else it is
    // cleared.
    static eEnd Run(const wchar_t* caption, eCancel kind, Work work, std::string* failure = nullptr);

    // A Run is in progress (GUI thread).
    static bool Busy();
    // While it lives (GUI thread) it counts as a Run in progress and keeps the wait cursor:
    // the GUI thread's own end of a job that goes on over several turns of the event loop
    // (an opened picture's view set up after the decode) is not closed under either.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    // Runs `then` on the GUI thread as soon as no Run is in progress: queued after the
    // outermost Run (or Hold) has ended, or queued at once when none runs.
    static void WhenIdle(std::function<void()> then);
    // Joins every job's worker, those of dropped jobs included. The program's end.
    static void EndAll();
    // Workers started and not yet joined (finished ones included until EndAll or reuse).
    static size_t Workers();

    // For tests: a step run on the worker before each job's work (to make a job slow or hold
    // it until the test lets it go; empty for none), and how long user input is held back
    // before the progress window shows (1000 ms unless set; negative restores that).
    static void SetHook(Work hook);
    static void SetProgressDelay(int milliseconds);
};

}  // namespace zel::measure::main
