#include "shape/measure/Manager.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IMeasureSetting.h"
#include "interface/IOutputList.h"
#include "interface/IShapeOption.h"
#include "shape/measure/Label.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/Plane.h"
#include "shape/measure/Shape.h"

namespace zel::shape::measure {

using tools::container::set;

namespace {

// A count's adapters, and the shapes and results they lead to, lie wherever the particles were
// made, tens of megabytes apart: a pass over them waited on memory for each in turn. A pass asks
// for the adapter twice this many places ahead, and for what the one this many ahead leads to,
// so that those reads overlap. (Written out in each loop: the compiler takes a function that
// only prefetches for one without effects and drops its calls.)
constexpr int kAhead = 8;

bool IsChildType(const Shape* shape)
{
    return shape->Type() >= IShape::eMeasureChildBase;
}

Shape* ParentOf(Shape* shape)
{
    return shape && IsChildType(shape) ? shape->ParentShape() : nullptr;
}

::zel::measure::main::Document* DocumentOf(const Plane* plane)
{
    ICameraView* view = plane ? plane->CameraView() : nullptr;
    return view ? view->Document() : nullptr;
}

}  // namespace

void Manager::Add(Shape* shape)
{
    if (!shape)
        return;
    const int before = mAdapters.Size();
    if (!shape->CreateAdapter(mAdapters))
        return;
    mStatistics.Enable() = false;
    if (mAdapters.Size() > before) {
        const Adapter* last = mAdapters.Last();
        mNumbering.Assign(last->mShape, last->mPlane, last->mParent);
    }
    // The update a ListLater holder runs next lists every shape.
    if (mListLater)
        return;
    set<MeasureItem>& results = shape->Results();
    const ResultDisplay display = ResultDisplay::Now();
    for (int i = 0; i < results.Size(); ++i)
        if (results[i] && results[i]->IsEnable(display))
            mOutput.Add(results[i]);
}

void Manager::Reserve(int adapters)
{
    if (adapters <= 0)
        return;
    // The slots made here are empty and go again at once; the blocks stay.
    const int rows = mAdapters.Size();
    if (rows + adapters > mAdapters.Capacity()) {
        mAdapters.Size(rows + adapters);
        mAdapters.Size(rows);
    }
    const int shown = mOutput.Size();
    if (shown + adapters > mOutput.Capacity()) {
        mOutput.Size(shown + adapters);
        mOutput.Size(shown);
    }
}

template <class Test>
bool Manager::_Remove(Test test)
{
    // One pass over each list, keeping the order of what stays: a count's particles are
    // thousands of adapters, and a search of the output list for each would make every recount
    // quadratic. The output list is made of the adapters' shown items in the adapters' order
    // (_UpdateList, Add; a removal keeps both orders), so walking the two together gives each
    // row the adapter it shows, and the row goes with it.
    const int n = mAdapters.Size();
    const int rows = mOutput.Size();
    std::vector<unsigned char> going;  // by adapter; made when the first one goes
    std::vector<unsigned char> shownGoing;  // by row: the adapter it shows goes
    int matched = 0;
    for (int i = 0; i < n; ++i) {
        const Adapter* adapter = mAdapters[i];
        if (!adapter)
            continue;
        const bool goes = test(adapter->mShape);
        if (goes) {
            if (going.empty()) {
                going.assign(static_cast<size_t>(n), 0);
                shownGoing.assign(static_cast<size_t>(rows), 0);
            }
            going[static_cast<size_t>(i)] = 1;
        }
        if (matched < rows && mOutput[matched] == adapter->mItem) {
            if (goes)
                shownGoing[static_cast<size_t>(matched)] = 1;
            ++matched;
        }
    }
    if (going.empty())
        return false;
    // Rows that are not the adapters' items in order are looked up among the items that go, in
    // one sorted block.
    std::vector<const IOutputItem*> items;
    if (matched < rows) {
        for (int i = 0; i < n; ++i)
            if (going[static_cast<size_t>(i)])
                items.push_back(mAdapters[i]->mItem);
        std::sort(items.begin(), items.end(), std::less<const IOutputItem*>());
    }
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (going[static_cast<size_t>(i)]) {
            mAdapters.Set(i, nullptr);  // destroys the adapter
            continue;
        }
        mAdapters.Swap(kept++, i);  // the slots between are empty
    }
    mAdapters.Size(kept);
    int shown = 0;
    for (int k = 0; k < rows; ++k) {
        const bool goes = matched == rows
                              ? shownGoing[static_cast<size_t>(k)] != 0
                              : std::binary_search(items.begin(), items.end(), mOutput[k], std::less<const IOutputItem*>());
        if (!goes)
            mOutput[shown++] = mOutput[k];
    }
    mOutput.Size(shown);
    return true;
}

void Manager::RemoveShape(Shape* shape)
{
    if (!shape)
        return;
    // The numbers after the shape's keep their gap until the next renumbering.
    if (_Remove([shape](const Shape* s) { return s == shape; }))
        mNumbered = false;
    // An item that never had an adapter (a shape added before its results) is dropped too.
    set<MeasureItem>& results = shape->Results();
    for (int k = mOutput.Size() - 1; k >= 0; --k)
        if (results.Find(static_cast<MeasureItem*>(mOutput[k])) >= 0)
            mOutput.Remove(k);
}

void Manager::RemoveChildren(Shape* parent)
{
    if (!parent)
        return;
    _Remove([parent](Shape* s) { return s && s != parent && ParentOf(s) == parent; });
    mNumbering.Restart(parent);
}

void Manager::UpdateResult(Shape* shape)
{
    if (!shape || shape->Results().IsEmpty())
        return;
    if (!shape->IsConstruction())
        mStatistics.Collect(mAdapters);
    UpdateLabel(shape, ParentOf(shape), false);
}

void Manager::Update(Plane* plane, bool renumber)
{
    // The statistics are collected once, of the final list: a collection before the
    // renumbering would be thrown away by this one unread (the renumbering, the captions and
    // the list's update do not read them), and a count's thousands of results made it a pass
    // of its own. They are collected in the pass that lists the items.
    mStatistics.Enable() = true;
    if (renumber) {
        mNumbering.Renumber(plane, mAdapters);
        mNumbered = true;
        UpdateCaptions();
    }
    _UpdateList(true);
    UpdateStatisticsList();
}

Manager::_Order Manager::_OrderOf(const Adapter* x)
{
    const bool child = IsChildType(x->mShape) && x->mParent;
    const long long own = x->mShape->Number();
    return _Order{static_cast<int>(child ? x->mParent->Type() : x->mShape->Type()),
                  child ? x->mParent->Number() * 65536LL + own : own * 65536LL,
                  static_cast<int>(x->mItem->StatisticsType())};
}

void Manager::_Sort()
{
    const int n = mAdapters.Size();
    if (n < 2)
        return;
    struct Entry {
        _Order order;
        Adapter* adapter;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(n));
    Adapter** first = mAdapters.Offset(0);
    for (int i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n)
            __builtin_prefetch(first[i + 2 * kAhead]);
        if (const Adapter* next = i + kAhead < n ? first[i + kAhead] : nullptr)
            __builtin_prefetch(next->mShape), __builtin_prefetch(next->mItem);
        entries.push_back(Entry{_OrderOf(first[i]), first[i]});
    }
    const auto less = [](const Entry& a, const Entry& b) { return a.order < b.order; };
    // A shape adds its results in its own order, which need not be the list's (a particle's area
    // comes before its perimeter): each run of one shape's adapters is put in order first, and
    // a list whose shapes were added in order is then in order with no sort of the whole. Within
    // a run only results of different statistics types change places, and those that share a
    // place keep their order: the list ends as one stable sort of the whole would leave it.
    const auto sameShape = [](const Entry& a, const Entry& b) {
        return a.order.type == b.order.type && a.order.number == b.order.number;
    };
    constexpr size_t kInsertion = 32;  // a shape's few results are sorted in place
    for (size_t begin = 0; begin < entries.size();) {
        size_t end = begin + 1;
        while (end < entries.size() && sameShape(entries[begin], entries[end]))
            ++end;
        if (end - begin > kInsertion) {
            std::stable_sort(entries.begin() + static_cast<ptrdiff_t>(begin),
                             entries.begin() + static_cast<ptrdiff_t>(end), less);
        } else {
            for (size_t i = begin + 1; i < end; ++i) {
                const Entry entry = entries[i];
                size_t j = i;
                for (; j > begin && less(entry, entries[j - 1]); --j)
                    entries[j] = entries[j - 1];
                entries[j] = entry;
            }
        }
        begin = end;
    }
    if (!std::is_sorted(entries.begin(), entries.end(), less))
        std::stable_sort(entries.begin(), entries.end(), less);
    // In place: the slots own the adapters, which only change places.
    for (int i = 0; i < n; ++i)
        first[i] = entries[static_cast<size_t>(i)].adapter;
}

void Manager::UpdateList()
{
    _UpdateList(false);
}

void Manager::_UpdateList(bool collect)
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    // Stable: the results of one shape that share a place keep their own order.
    if (setting && setting->Order())
        _Sort();
    // In place: the lists hold a handle on this very buffer.
    mOutput.Size(0);
    const ResultDisplay display = ResultDisplay::Now();
    const bool statistics = collect && mStatistics.Begin();
    const int n = mAdapters.Size();
    Adapter* const* adapters = n > 0 ? mAdapters.Offset(0) : nullptr;
    for (int i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n)
            __builtin_prefetch(adapters[i + 2 * kAhead]);
        if (const Adapter* next = i + kAhead < n ? adapters[i + kAhead] : nullptr)
            __builtin_prefetch(next->mItem);
        MeasureItem* item = adapters[i] ? adapters[i]->mItem : nullptr;
        if (!item)
            continue;
        if (item->IsEnable(display))
            mOutput.Add(item);
        if (statistics)
            mStatistics.Add(item, display);
    }
    if (statistics)
        mStatistics.Calc();
    IApplication* application = IApplication::Instance();
    if (IOutputList* list = application ? application->MeasureList() : nullptr)
        list->UpdateList(DocumentOf(mPlane));
}

void Manager::UpdateStatisticsList()
{
    IApplication* application = IApplication::Instance();
    if (IOutputList* list = application ? application->StatisticsList() : nullptr)
        list->UpdateList(DocumentOf(mPlane));
}

void Manager::UpdateCaptions()
{
    const Shape* previous = nullptr;
    for (int i = 0; i < mAdapters.Size(); ++i) {
        const Adapter* adapter = mAdapters[i];
        if (!adapter || adapter->mShape == previous)
            continue;
        previous = adapter->mShape;
        UpdateLabel(adapter->mShape, adapter->mParent, true);
    }
}

void Manager::UpdateLabel(Shape* shape, Shape* parent, bool captions)
{
    if (!shape)
        return;
    // The lists name the results by the shapes' numbers whether or not labels are shown (the
    // count's dialog turns them off while it is open, and recounts renumber the particles).
    set<MeasureItem>& results = shape->Results();
    if (captions)
        for (int i = 0; i < results.Size(); ++i)
            if (MeasureItem* item = results[i])
                item->_UpdateCaption();
    IMeasureSetting* setting = IMeasureSetting::Instance();
    const int format = setting ? setting->LabelDisp() : 1;
    if (format < 1 || format > 3)
        return;
    Label& label = shape->ResultLabel();
    // A count puts hundreds of particles side by side: each is labelled by its number alone,
    // its results stand in the lists (or on the picture with the "results only" format).
    if (shape->Type() == IShape::eMeasureACountChild && format != 3) {
        if (!label.Items().IsEmpty())
            label.Items(set<MeasureItem>(true));
        label.Text(shape->Name());
        label.Title(tools::string());
        label.Invalidate();
        return;
    }
    tools::string header;
    if (format != 3)
        header = parent ? tools::string::Formatter(L"%s - %s", parent->Name(), shape->Name()) : shape->Name();
    // A count that lists only its largest particles says how many it found and left out.
    tools::string note;
    if (auto* count = dynamic_cast<IAutoCountOption*>(shape->Property())) {
        const IAutoCountOption::Outcome& outcome = count->mOutcome;
        if (outcome.found > outcome.listed) {
            note = tools::string::Formatter(Lookup(L"%d 個中 %d 個除外"), outcome.found,
                                            outcome.found - outcome.listed);
        }
    }
    set<MeasureItem> shown(true);
    for (int i = 0; i < results.Size(); ++i)
        if (results[i] && results[i]->IsEnable())
            shown.Add(results[i]);
    if (!note.IsEmpty())
        header = header.IsEmpty() ? note : header + L" (" + note + L")";
    if (format == 1 && !shown.IsEmpty()) {
        label.Items(shown);
        label.Text(tools::string());
        label.Title(header);
    } else if (format == 3) {
        label.Items(shown);
        label.Text(tools::string());
        label.Title(note);
    } else {
        label.Items(set<MeasureItem>(true));
        label.Text(header);
        label.Title(tools::string());
    }
    label.Invalidate();
}

}  // namespace zel::shape::measure
