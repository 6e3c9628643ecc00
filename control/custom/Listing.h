#pragma once

// Listing: one folder of the browsing tree listed off the GUI thread, for the views whose
// nodes ask the microscope (which may take up to its time-out per listing). The view's node
// stays with the GUI thread; a ListingCopy of it is listed on a worker of its own, and the
// filled set comes back by a queued call through the tool library's hand-off. A listing that
// was cancelled or superseded (Start again, Cancel, the Listing destroyed) is dropped when it
// comes: it never reaches the view, and its nodes are deleted.
//
// The worker touches nothing of the view, so the view never waits for it: a view that goes
// with a listing in flight leaves the worker to run out (within the device's time-out) on a
// manager of the process, which joins it once it is through (the next Start, or at exit).
//
// Ownership: the view owns its Listing. The node given to Start belongs to the view, which
// cancels the listing before that node goes (IsAtOrBelow tells whether it must). GUI thread
// only.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

#include "interface/info/IBaseInfo.h"

namespace zel::control::custom {

class Listing {
public:
    // Runs on the GUI thread with the fresh nodes, already children of the listed node (set
    // as their parent, not yet added to its set; what the call leaves in the set is deleted)
    // and the node's has-children flag brought up to date; error holds what the listing
    // threw (the set is empty then).
    using Done = std::function<void(IBaseInfo::node_set& fresh, std::exception_ptr error)>;

    Listing();
    // Drops the pending listing; does not wait for its worker.
    ~Listing();
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    // Starts listing node (ListAll when all, else ListFolder) on a worker, dropping a listing
    // still pending. False when the node lists at once (it has no listing copy) or no thread
    // could start: nothing is pending then and the caller lists the node itself.
    bool Start(IBaseInfo* node, bool all, Done done);
    // Drops the pending listing, if any.
    void Cancel();
    bool Pending() const;
    // The node whose listing is pending, or null.
    IBaseInfo* Node() const;
    // Whether the pending listing is of node or of a node below it.
    bool IsAtOrBelow(const IBaseInfo* node) const;

    // Joins the listing workers that are through; how many still run (for the tests).
    static size_t Running();

private:
    struct State;
    static void _Deliver(const std::weak_ptr<State>& target, unsigned long long id, IBaseInfo& copy,
                         IBaseInfo::node_set& fresh, std::exception_ptr error);

    std::shared_ptr<State> mState;
};

}  // namespace zel::control::custom
