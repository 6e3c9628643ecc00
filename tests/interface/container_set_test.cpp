/*
 * Checks an indexed set of object pointers whose handles share one body. Objects go in through +=
 * , Add, Insert or Set, and the fixture's tally shows whether removing, replacing, shrinking or
 * dropping the last handle destroyed them. A reference flag turns that destruction off, and Detach
 * takes an object out without it. Objects that leave the set alive are deleted by the tests
 * themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "interface/container/set.h"
#include "tests/interface/container_counted.h"

namespace {

using containertest::Counted;
using containertest::CountedChild;
using containertest::Tally;
using zel::tools::container::set;

// A set of five counted objects with ids 0..4.
class ContainerSet : public ::testing::Test {
protected:
    // The set is passed by value, but the copy shares its body with the caller's handle. Fill(a,
    // 2) therefore adds to a even when the result is ignored.
    set<Counted> Fill(set<Counted> s, int n = 5) {
        for (int i = 0; i < n; ++i)
            s += new Counted(tally, i);
        return s;
    }
    // Declared in the fixture, so it outlives the sets in a test body, whose objects still write
    // to it when they are destroyed.
    Tally tally;
};

TEST_F(ContainerSet, CopiesShareTheObjectsUntilTheLastHandleGoes) {
    {
        set<Counted> a;
        {
            set<Counted> b = a;
            b += new Counted(tally, 1);
            ASSERT_EQ(a.Size(), 1);
            EXPECT_EQ(a[0]->Id(), 1);
        }
        EXPECT_EQ(tally.destroyed, 0) << "dropping one handle leaves the objects alive";
        Fill(a, 2);
        EXPECT_EQ(a.Size(), 3);
    }
    EXPECT_EQ(tally.made, 3);
    EXPECT_EQ(tally.destroyed, 3) << "the last handle destroys every object";
}

TEST_F(ContainerSet, TheLastHandleDeletesThroughTheVirtualDestructor) {
    Tally children;
    {
        set<Counted> s;
        s.Add(new CountedChild(tally, 0, children));
    }
    EXPECT_EQ(children.destroyed, 1);
    EXPECT_EQ(tally.destroyed, 1);
}

TEST_F(ContainerSet, ReferenceModeDestroysNothing) {
    std::vector<Counted*> owned;
    for (int i = 0; i < 4; ++i)
        owned.push_back(new Counted(tally, i));
    {
        set<Counted> s(true);
        EXPECT_TRUE(s.Reference());
        for (Counted* c : owned)
            s += c;
        set<Counted> copy = s;
        EXPECT_TRUE(copy.Reference()) << "copying counts without touching the flag";
        s.Remove(0);
        s.Set(0, owned[0]);
        s.Size(1);
        s.Release();
        // The set still borrows after Release. If the flag had been reset, the end of the block
        // would destroy owned[1] and the test would delete it again.
        s += owned[1];
    }
    EXPECT_EQ(tally.destroyed, 0);
    for (Counted* c : owned)
        delete c;
}

TEST_F(ContainerSet, ReferenceModeCanBeSwitchedAtAnyTime) {
    set<Counted> s = Fill(set<Counted>());
    s.Reference(true);
    // The slots hold ids 0 to 4, and this leaves null, 1, 2, 3, 4. Remove(1) drops id 1 without
    // destroying it, so once the set owns again, slot 1 holds id 2 and slot 0 is still null.
    Counted* kept = s.Detach(0, false);
    Counted* one = s[1];
    s.Remove(1);  // borrowed now: not destroyed
    EXPECT_EQ(tally.destroyed, 0);
    s.Reference(false);
    s.Remove(s.Find(s[1], 0));  // owning again: id 2 goes
    EXPECT_EQ(tally.destroyed, 1);
    s.Release();
    EXPECT_EQ(tally.destroyed, 3) << "ids 3 and 4; the null slot is skipped";
    delete kept;
    delete one;
}

TEST_F(ContainerSet, RemoveDestroysAndDetachHandsOver) {
    set<Counted> s = Fill(set<Counted>());
    EXPECT_EQ(s.Remove(0), 4);
    EXPECT_EQ(tally.destroyed, 1) << "Remove(i) destroys the object";
    EXPECT_EQ(s[0]->Id(), 1);

    Counted* taken = s.Detach(0, true);
    EXPECT_EQ(taken->Id(), 1);
    EXPECT_EQ(s.Size(), 3) << "Detach with remove shortens the set";
    EXPECT_EQ(tally.destroyed, 1) << "and destroys nothing";

    // The set is now 2, 3, 4, so slot 1 holds id 3. Without the remove flag the later objects keep
    // their indexes, leaving 2, null, 4.
    Counted* left = s.Detach(1, false);
    EXPECT_EQ(left->Id(), 3);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s[1], nullptr) << "Detach without remove leaves a null slot";
    EXPECT_EQ(s.Remove(1), 2) << "a null slot is removed without destroying anything";
    EXPECT_EQ(tally.destroyed, 1);

    Counted stranger(tally, 99);
    // Removing by pointer must match before it destroys: stranger lives on the stack and may not
    // be deleted.
    EXPECT_EQ(s.Remove(&stranger), 2) << "an absent pointer leaves the size";
    Counted* four = s[1];
    EXPECT_EQ(s.Remove(four), 1);
    EXPECT_EQ(tally.destroyed, 2);

    delete taken;
    delete left;
}

TEST_F(ContainerSet, SetReplacesAndDestroysOnlyAnotherOldObject) {
    set<Counted> s = Fill(set<Counted>(), 2);
    Counted* same = s[0];
    s.Set(0, same);
    EXPECT_EQ(tally.destroyed, 0) << "the pointer already in the slot stays alive";
    s.Set(0, new Counted(tally, 10));
    EXPECT_EQ(tally.destroyed, 1);
    EXPECT_EQ(s[0]->Id(), 10);
    s.Set(1, nullptr);
    EXPECT_EQ(tally.destroyed, 2);
    s.Set(1, new Counted(tally, 11));
    EXPECT_EQ(tally.destroyed, 2) << "an empty slot destroys nothing";
    s.Swap(0, 1);
    EXPECT_EQ(s[0]->Id(), 11);
    EXPECT_EQ(s[1]->Id(), 10);
}

TEST_F(ContainerSet, SizingZeroesNewSlotsAndDestroysDroppedObjects) {
    set<Counted> sized(3, 10, false);
    ASSERT_EQ(sized.Size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sized[i], nullptr);

    set<Counted> s = Fill(set<Counted>());
    s.Size(2);
    EXPECT_EQ(tally.destroyed, 3);
    s.Size(4);
    // Slots 2 and 3 once held ids 2 and 3. Growing must clear them, because stale pointers would
    // be destroyed a second time by Release.
    EXPECT_EQ(s[2], nullptr);
    EXPECT_EQ(s[3], nullptr);
    EXPECT_EQ(s[1]->Id(), 1);
    s.Release();
    EXPECT_EQ(tally.destroyed, 5);
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(ContainerSet, WalkingBackwardsWhileRemovingVisitsEveryElementOnce) {
    set<Counted> s = Fill(set<Counted>(), 9);
    std::vector<int> visited;
    for (set<Counted>::iterator it = s.Iterator(false); it.Valid(); --it) {
        visited.push_back((*it)->Id());
        // Removing at an index shifts down the elements behind it, which this walk has already
        // seen, so --it lands on the next unseen one. Going forwards, removing 1 would move 2 into
        // its place and ++it would step over it. Ids 0, 3 and 6 stay.
        if ((*it)->Id() % 3 != 0)
            s.Remove(it.Index());
    }
    EXPECT_EQ(visited, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
    ASSERT_EQ(s.Size(), 3);
    EXPECT_EQ(s[0]->Id(), 0);
    EXPECT_EQ(s[1]->Id(), 3);
    EXPECT_EQ(s[2]->Id(), 6);
    EXPECT_EQ(tally.destroyed, 6);
}

TEST_F(ContainerSet, InsertAndFindByIdentity) {
    set<Counted> s = Fill(set<Counted>(), 2);
    Counted* front = new Counted(tally, 7);
    EXPECT_EQ(s.Insert(0, front), 0);
    EXPECT_EQ(s.Find(front, 0), 0);
    // The second argument is the index where the search starts, so beginning at 1 misses the
    // object in slot 0.
    EXPECT_EQ(s.Find(front, 1), -1);
    EXPECT_EQ(s[1]->Id(), 0);
}

// Copy into a set lists the other set's objects but does not own them a second time.
TEST_F(ContainerSet, CopyNeverOwnsTheSameObjectsTwice) {
    set<Counted> source = Fill(set<Counted>(), 3);
    {
        set<Counted> copy = Fill(set<Counted>(), 2);
        // Copy destroys the two objects held before, then switches this set to borrowing. source
        // remains the owner, so it has to outlive any use of the copied pointers.
        EXPECT_EQ(copy.Copy(source), 3);
        EXPECT_EQ(tally.destroyed, 2) << "the copy's own objects went first";
        EXPECT_TRUE(copy.Reference());
        EXPECT_EQ(copy[2], source[2]);
    }
    EXPECT_EQ(tally.destroyed, 2);
    source.Release();
    EXPECT_EQ(tally.destroyed, 5);
}

}  // namespace
