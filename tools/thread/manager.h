#pragma once

#include <mutex>
#include <vector>

namespace zel::tools::thread {

class worker;

// Owns named workers. Destroying the manager, or End, tells every worker to end, joins the
// threads and deletes the workers; a worker blocked in one of its waits returns at once, one
// blocked elsewhere (a socket read) must be released by its owner first.
//
// A worker registered under a name that is taken replaces the older one, which is told to end,
// joined and deleted (unless it is the registering thread itself; then it goes at End).
// Each worker is deleted exactly once: End first takes every worker out of the manager, so a
// worker registered while End runs (also under a name End is ending) is simply added and
// ended in End's next round.
//
// Find and the registration may be called from any thread, also from workers. The manager
// must not be destroyed, nor End called, on one of its own workers: that worker cannot join
// itself, so its thread is detached and its object left alone.
class manager {
public:
    manager() = default;
    manager(const manager&) = delete;
    manager& operator=(const manager&) = delete;
    ~manager();

    // The worker registered under name (compared exactly), or null. The pointer stays valid
    // until the manager ends its workers or the name is taken by a new one; while End runs,
    // the workers it is ending are no longer found.
    worker* Find(const wchar_t* name) const;
    // The number of workers held (those End is ending not counted).
    size_t Count() const;
    // Tells every worker to end, joins and deletes them all.
    void End();
    // Joins and deletes the workers whose function has returned, leaving the others running:
    // for a manager that starts a worker per job and must not wait for the jobs still
    // running. The joins are short (those threads are at their end). How many went.
    size_t Reap();

private:
    friend class worker;
    void _Register(worker* w);

    // Lock order: mMutex before a worker's thread lock, never the other way round.
    mutable std::mutex mMutex;
    std::vector<worker*> mWorkers;
    std::vector<worker*> mRetired;   // replaced while running on their own thread
};

}  // namespace zel::tools::thread
