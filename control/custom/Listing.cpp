#include "control/custom/Listing.h"

#include <atomic>

#include <QCoreApplication>

#include "tools/string.h"
#include "tools/thread/handoff.h"
#include "tools/thread/manager.h"
#include "tools/thread/worker.h"

namespace zel::control::custom {

using tools::thread::worker;

namespace {

// Outlives every view: a listing whose view went runs out here, and is joined once through.
tools::thread::manager& Workers()
{
    static tools::thread::manager workers;
    return workers;
}

std::atomic<unsigned long long> gNextListing{0};

}  // namespace

// Only the GUI thread reads or writes it; the worker holds a weak handle it never locks.
struct Listing::State {
    unsigned long long id = 0;  // of the pending listing; 0 when none is
    IBaseInfo* node = nullptr;
    Done done;
};

Listing::Listing() : mState(std::make_shared<State>()) {}

Listing::~Listing()
{
    Cancel();
}

bool Listing::Pending() const
{
    return mState->id != 0;
}

IBaseInfo* Listing::Node() const
{
    return mState->node;
}

bool Listing::IsAtOrBelow(const IBaseInfo* node) const
{
    for (const IBaseInfo* pending = mState->node; pending && node; pending = pending->Parent())
        if (pending == node)
            return true;
    return false;
}

void Listing::Cancel()
{
    mState->id = 0;
    mState->node = nullptr;
    mState->done = nullptr;
}

size_t Listing::Running()
{
    Workers().Reap();
    return Workers().Count();
}

bool Listing::Start(IBaseInfo* node, bool all, Done done)
{
    Cancel();
    if (!node)
        return false;
    std::shared_ptr<IBaseInfo> copy(node->ListingCopy());
    if (!copy)
        return false;
    Workers().Reap();
    const unsigned long long id = ++gNextListing;
    const std::weak_ptr<State> target = mState;
    auto* w = new worker(Workers(), tools::string::Formatter(L"listing-%llu", id));
    // The worker lists the copy, which nothing else sees, and hands copy and nodes over
    // whole: it keeps no reference to what the GUI thread then reads.
    const bool begun = w->Begin(worker::function([copy, all, target, id](worker&) mutable {
        auto fresh = std::make_shared<IBaseInfo::node_set>();
        std::exception_ptr error;
        try {
            if (all)
                copy->ListAll(*fresh);
            else
                copy->ListFolder(*fresh);
        } catch (...) {
            error = std::current_exception();
            fresh->Release();
        }
        tools::thread::PostCall(QCoreApplication::instance(),
                                [copy = std::move(copy), fresh = std::move(fresh), target, id, error] {
                                    _Deliver(target, id, *copy, *fresh, error);
                                });
    }));
    if (!begun) {
        w->End();
        return false;
    }
    mState->id = id;
    mState->node = node;
    mState->done = std::move(done);
    return true;
}

void Listing::_Deliver(const std::weak_ptr<State>& target, unsigned long long id, IBaseInfo& copy,
                       IBaseInfo::node_set& fresh, std::exception_ptr error)
{
    const std::shared_ptr<State> state = target.lock();
    if (!state || state->id != id)
        return;  // cancelled or superseded: the nodes go with the call
    IBaseInfo* node = state->node;
    Done done = std::move(state->done);
    state->id = 0;
    state->node = nullptr;
    state->done = nullptr;
    for (int i = 0; i < fresh.Size(); ++i)
        if (fresh[i] && fresh[i]->Parent() == &copy)
            fresh[i]->Parent(node);
    node->HasChildren(copy.HasChildren());
    if (done)
        done(fresh, error);
}

}  // namespace zel::control::custom
