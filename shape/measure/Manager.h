#pragma once

#include "interface/container/array.h"
#include "interface/container/set.h"
#include "shape/measure/Adapter.h"
#include "shape/measure/Numbering.h"
#include "shape/measure/StatisticsList.h"

namespace zel {
class IOutputItem;
}

namespace zel::shape::base {
class Controller;
}

namespace zel::shape::measure {

class Plane;
class Shape;

// The results of all measurements of one view: one adapter per result item in list order,
// the statistics, the numbering, the items the measure list shows and what each label shows.
// After a change it has the view's document's measure and statistics lists updated through
// the application.
//
// Ownership: owned by its measure plane; owns the adapters, not the shapes or items they
// point at. The output list is shared with the lists that asked for it (the items stay the
// shapes'); it is always changed in place, so a list never keeps an item that was removed.
// Threads: under the shape controller's lock.
class Manager {
public:
    Manager(base::Controller* controller, Plane* plane) : mController(controller), mPlane(plane) {}
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    ~Manager() = default;

    // A new measurement of the plane: its adapters, its number and its shown items.
    void Add(Shape* shape);
    // Room for this many more adapters and shown items in one step, for a group about to add
    // thousands of children: grown a step at a time, each list was copied whole at every step.
    void Reserve(int adapters);
    // Every adapter of the shape and its items in the output list go.
    void RemoveShape(Shape* shape);
    // The same for the children of a group measurement, whose next child is numbered 1 again.
    void RemoveChildren(Shape* parent);
    // After a shape's results changed: statistics (unless it is being created), its label.
    void UpdateResult(Shape* shape);
    // Statistics, numbering when asked, captions, the lists.
    void Update(Plane* plane, bool renumber);
    // Whether every shape has the number a renumbering would give it: no shape or child went on
    // its own since the last renumbering (a group's children all going at once leave no gap).
    bool IsNumbered() const noexcept { return mNumbered; }
    // Sorts when the order setting is on, rebuilds the output list, updates the measure list.
    void UpdateList();
    void UpdateCaptions();
    void UpdateLabel(Shape* shape, Shape* parent, bool captions);
    // The statistics list window of the view's document.
    void UpdateStatisticsList();

    // Shares the buffer of the shown items.
    tools::container::array<IOutputItem*> MeasureList() const { return mOutput; }
    StatisticsList& Statistics() noexcept { return mStatistics; }
    Numbering& GetNumbering() noexcept { return mNumbering; }
    const tools::container::set<Adapter>& Adapters() const noexcept { return mAdapters; }
    base::Controller* Controller() const noexcept { return mController; }

private:
    // An adapter's place in the list order: type (a child's by its parent's), number (a child's
    // under its parent's), statistics type. Read once: a count's hundred thousand adapters are
    // compared a million times while they are sorted, and each comparison read both shapes (and
    // their parents) through their pointers.
    struct _Order {
        int type;
        long long number;
        int statistics;
        auto operator<=>(const _Order&) const = default;
    };
    static _Order _OrderOf(const Adapter* adapter);
    // Puts the adapters in the list order, keeping the order of those that share a place.
    void _Sort();
    // UpdateList, with the statistics collected in the same pass over the items when asked.
    void _UpdateList(bool collect);
    // Takes out every adapter whose shape passes the test, and its item from the output; true
    // when any went.
    template <class Test>
    bool _Remove(Test test);

    // The lists grow by this many slots at a time: a count adds five adapters per particle,
    // thousands at once, and a growth of a few slots would copy the list each time.
    static constexpr int kGrowth = 4096;

    base::Controller* mController;
    Plane* mPlane;
    tools::container::set<Adapter> mAdapters{false, kGrowth};
    StatisticsList mStatistics;
    Numbering mNumbering;
    tools::container::array<IOutputItem*> mOutput{0, kGrowth};
    bool mListLater = false;
    bool mNumbered = true;

    friend class ListLater;
};

// Keeps Add from listing the results of the shapes added while it lives: for a group that runs
// Update next, which lists every shape's results again (a count's thousands of particles were
// listed twice). Nothing without a manager.
class ListLater {
public:
    explicit ListLater(Manager* manager) noexcept : mManager(manager), mWas(manager && manager->mListLater)
    {
        if (mManager)
            mManager->mListLater = true;
    }
    ~ListLater()
    {
        if (mManager)
            mManager->mListLater = mWas;
    }
    ListLater(const ListLater&) = delete;
    ListLater& operator=(const ListLater&) = delete;

private:
    Manager* mManager;
    bool mWas;
};

// Keeps the statistics from being collected while a group's results change one by one (each
// change would collect them again) and turns them on at the end of its scope, where the caller
// collects them once; nothing without a manager.
class StatisticsPause {
public:
    explicit StatisticsPause(Manager* manager) noexcept : mManager(manager)
    {
        if (mManager)
            mManager->Statistics().Enable() = false;
    }
    ~StatisticsPause()
    {
        if (mManager)
            mManager->Statistics().Enable() = true;
    }
    StatisticsPause(const StatisticsPause&) = delete;
    StatisticsPause& operator=(const StatisticsPause&) = delete;

private:
    Manager* mManager;
};

}  // namespace zel::shape::measure
