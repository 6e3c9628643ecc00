/*
 * Checks the linked list, the plain queue built for one thread's use here, and the thread queue
 * with its event. Objects enter as raw pointers and leave through an sptr handle, so the tallies
 * tell whether a container, a handle or the test owned them at each moment. A null entry is legal
 * in these containers and keeps its place, which lets it serve as an end marker. The last test
 * runs producers against one consumer that waits on the event before popping.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "interface/container/list.h"
#include "interface/container/thread_queue.h"
#include "interface/container/two.h"
#include "tests/interface/container_counted.h"

namespace {

using containertest::Counted;
using containertest::Tally;
using zel::tools::container::list;
using zel::tools::container::queue;
using zel::tools::container::sptr;
using zel::tools::container::two;
namespace pif = zel::tools::container::pif;

// A null entry is listed as -1 so that it still shows its position.
std::vector<int> Ids(const list<Counted>& l) {
    std::vector<int> ids;
    for (auto it = l.Iterator(); it.Valid(); ++it)
        ids.push_back(*it ? (*it)->Id() : -1);
    return ids;
}

TEST(ContainerList, WalksOldestToNewestAndRemovesUnderTheIterator) {
    Tally tally;
    list<Counted> l;
    for (int i = 0; i < 6; ++i)
        l.Add(new Counted(tally, i));
    EXPECT_EQ(Ids(l), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Remove the oldest, a middle one and the newest while walking forwards.
    for (auto it = l.Iterator(); it.Valid(); ++it)
        if ((*it)->Id() == 0 || (*it)->Id() == 3 || (*it)->Id() == 5)
            l.Remove(it);
    // The loop relies on Remove leaving the iterator usable: the following ++it must reach the
    // next surviving node even after the first, a middle or the last node went.
    EXPECT_EQ(Ids(l), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(l.Size(), 3);
    EXPECT_EQ(tally.destroyed, 3) << "removing a node destroys its value";

    auto it = l.Iterator();
    ++it;
    // Detach hands the value over but leaves its node in the list, now empty. Remove then drops
    // that node with nothing to destroy, and the test must delete the value itself.
    Counted* taken = l.Detach(it);
    EXPECT_EQ(taken->Id(), 2);
    l.Remove(it);
    EXPECT_EQ(tally.destroyed, 3) << "a value taken out first survives its node";
    EXPECT_EQ(Ids(l), (std::vector<int>{1, 4}));
    delete taken;
    {
        list<Counted> copy = l;
        copy.Add(new Counted(tally, 9));
    }
    EXPECT_EQ(Ids(l), (std::vector<int>{1, 4, 9})) << "copies share the nodes";
    // The copy's handle is already gone, so this is the last one and it destroys 1, 4 and 9.
    l.Release();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(tally.Alive(), 0);
}

TEST(ContainerList, TheLastHandleDestroysOwnedValuesOnly) {
    Tally tally;
    Counted borrowed(tally, 1);
    {
        list<Counted> owning;
        owning.Add(new Counted(tally, 2));
        // The null entry must be passed over when the list is destroyed, leaving one destruction
        // for the owned object. The borrowed one lives on the stack and is still alive at the
        // check.
        owning.Add(nullptr);
        list<Counted, pif::none> borrowing;
        borrowing.Add(&borrowed);
    }
    EXPECT_EQ(tally.destroyed, 1);
}

TEST(ContainerQueue, PopsInPushOrderAndAnEmptyEntryGivesAnEmptyPointer) {
    Tally tally;
    queue<Counted> q;
    for (int i = 0; i < 3; ++i)
        q.Push(new Counted(tally, i));
    q.Push(nullptr);  // end marker
    sptr<Counted> out;
    // Both handles start from the same empty state. Pop must not write through what they share, or
    // other would start to see the popped object.
    sptr<Counted> other = out;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q.Pop(out)->Id(), i);
        EXPECT_TRUE(other.IsEmpty()) << "out gets a handle of its own";
    }
    EXPECT_EQ(tally.destroyed, 2) << "each popped value lives in out until replaced";
    // The null entry replaces object 2 in out, which brings the third destruction.
    EXPECT_TRUE(q.Pop(out).IsEmpty());
    EXPECT_EQ(tally.destroyed, 3);
    EXPECT_TRUE(q.IsEmpty());
    // An exhausted queue gives the same empty pointer as an end marker, so the pointer alone
    // cannot tell a caller which of the two it met.
    EXPECT_TRUE(q.Pop(out).IsEmpty());
}

TEST(ContainerThreadQueue, TheEventIsSetExactlyWhileItemsWait) {
    Tally tally;
    zel::tools::thread::queue<Counted> q;
    EXPECT_FALSE(q.Event().IsEnable());
    for (int i = 0; i < 3; ++i) {
        q.Push(new Counted(tally, i));
        EXPECT_TRUE(q.Event().IsEnable());
    }
    sptr<Counted> out;
    EXPECT_EQ(q.Pop(out)->Id(), 0) << "the first pushed comes out first";
    EXPECT_TRUE(q.Event().IsEnable());
    EXPECT_EQ(q.Pop(out)->Id(), 1);
    EXPECT_TRUE(q.Event().IsEnable());
    EXPECT_EQ(q.Pop(out)->Id(), 2);
    EXPECT_FALSE(q.Event().IsEnable()) << "the last pop resets the event";
    EXPECT_TRUE(q.Pop(out).IsEmpty());
    EXPECT_FALSE(q.Event().IsEnable());

    q.Push(new Counted(tally, 3));
    q.Push(new Counted(tally, 4));
    EXPECT_EQ(q.Size(), 2);
    q.Clear();
    EXPECT_FALSE(q.Event().IsEnable());
    EXPECT_TRUE(q.IsEmpty());
    // out was already emptied by the failed Pop above, so the balance of zero depends on Clear
    // having destroyed objects 3 and 4.
    out.Release();
    EXPECT_EQ(tally.Alive(), 0);
}

TEST(ContainerThreadQueue, AGroupGoesInInItsOrderAndTheListIsLeftEmpty) {
    Tally tally;
    zel::tools::thread::queue<Counted> q;
    std::vector<Counted*> group;
    q.Push(group);  // nothing to hand over: the event stays clear
    EXPECT_FALSE(q.Event().IsEnable());
    q.Push(new Counted(tally, 0));
    group = {new Counted(tally, 1), nullptr, new Counted(tally, 2)};
    // Ownership of the three entries passes to the queue, and emptying the vector leaves no second
    // set of pointers to them. The null counts as an item, giving 1 + 3 = 4.
    q.Push(group);
    EXPECT_TRUE(group.empty());
    EXPECT_TRUE(q.Event().IsEnable());
    EXPECT_EQ(q.Size(), 4);
    sptr<Counted> out;
    EXPECT_EQ(q.Pop(out)->Id(), 0);
    EXPECT_EQ(q.Pop(out)->Id(), 1);
    EXPECT_TRUE(q.Pop(out).IsEmpty());  // the null entry, an end marker, in its place
    EXPECT_EQ(q.Pop(out)->Id(), 2);
    EXPECT_FALSE(q.Event().IsEnable());
    out.Release();
    EXPECT_EQ(tally.Alive(), 0);
}

TEST(ContainerThreadQueue, AGroupComesOutInItsOrderAndTheLastTakesTheEvent) {
    Tally tally;
    zel::tools::thread::queue<Counted> q;
    std::vector<sptr<Counted>> out{sptr<Counted>(new Counted(tally, 9))};
    // The old contents of out are dropped even when nothing can be taken, so object 9 is destroyed
    // here.
    EXPECT_EQ(q.Pop(out, 4), 0u) << "nothing waits";
    EXPECT_TRUE(out.empty()) << "what out held goes";
    std::vector<Counted*> group = {new Counted(tally, 0), nullptr, new Counted(tally, 1), new Counted(tally, 2),
                                   new Counted(tally, 3)};
    q.Push(group);
    ASSERT_EQ(q.Pop(out, 3), 3u);
    EXPECT_EQ(out[0]->Id(), 0);
    EXPECT_TRUE(out[1].IsEmpty()) << "the end marker keeps its place";
    EXPECT_EQ(out[2]->Id(), 1);
    EXPECT_TRUE(q.Event().IsEnable()) << "two still wait";
    // The count is a limit, not a demand: asking for 3 with 2 waiting returns 2 at once and
    // shrinks out to match.
    ASSERT_EQ(q.Pop(out, 3), 2u);
    EXPECT_EQ(out[0]->Id(), 2);
    EXPECT_EQ(out[1]->Id(), 3);
    EXPECT_FALSE(q.Event().IsEnable());
    // Five objects were made. Object 9 went with the first call, and 0 and 1 went when the second
    // batch replaced the first.
    EXPECT_EQ(tally.Alive(), 2) << "the handles own what they took";
    out.clear();
    EXPECT_EQ(tally.Alive(), 0);
}

TEST(ContainerThreadQueue, TheQueueDeletesWhatIsLeftWhenItGoes) {
    Tally tally;
    {
        zel::tools::thread::queue<Counted> q;
        q.Push(new Counted(tally, 1));
        // A null in the middle must not end the cleanup, or object 2 behind it would leak.
        q.Push(nullptr);
        q.Push(new Counted(tally, 2));
    }
    EXPECT_EQ(tally.destroyed, 2);
}

// Several producers and one consumer that waits on the event, as the socket's send thread
// does. Every item arrives exactly once, each producer's items in order.
TEST(ContainerQueueThreads, SeveralProducersOneConsumer) {
    using Item = two<int, int>;  // producer, sequence
    constexpr int kProducers = 4;
    constexpr int kItems = 2000;
    zel::tools::thread::queue<Item> q;
    std::vector<std::thread> producers;
    // p is captured by value because the loop changes it while the threads start. q is captured by
    // reference and outlives them, as they are joined before the test ends normally.
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&q, p] {
            for (int i = 0; i < kItems; ++i)
                q.Push(new Item{p, i});
        });

    int next[kProducers] = {};
    int received = 0;
    bool ordered = true;
    sptr<Item> out;
    while (received < kProducers * kItems) {
        ASSERT_TRUE(q.Event().Wait(10000)) << "the event is set while items wait";
        q.Pop(out);
        // This thread is the sole consumer, so no one can take the item between the wait and the
        // Pop. With a second consumer the pointer could come back empty.
        ASSERT_FALSE(out.IsEmpty()) << "a set event always finds an item";
        // Sequences are tracked per producer, since items of different producers may interleave
        // freely. Once false, ordered stays false, and a single check after the joins reports it.
        ordered = ordered && out->second == next[out->first];
        next[out->first] = out->second + 1;
        ++received;
    }
    for (std::thread& t : producers)
        t.join();
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_FALSE(q.Event().IsEnable());
}

}  // namespace
