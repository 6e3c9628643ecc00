#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "interface/container/array.h"
#include "tests/interface/container_counted.h"

namespace {

using zel::tools::container::array;
using containertest::Value;

// Element types that the bitwise policies accept, and those that need a real move.
static_assert(zel::tools::container::relocatable_v<int>);
static_assert(zel::tools::container::relocatable_v<int*>);
static_assert(!zel::tools::container::relocatable_v<std::wstring>);
// Every integer type indexes through the array's own subscript, not the pointer conversion.
static_assert(std::is_same_v<decltype(std::declval<array<int>&>()[std::size_t{0}]), int&>);

TEST(ContainerCounter, CountsInsideThirtyOneBitsAndNeverTouchesTheReferenceFlag) {
    using counter = zel::tools::container::base::_counter<zel::tools::container::pif::none>;
    struct Case {
        uint32_t word;
        bool up;
        uint32_t count;
        bool reference;
    };
    const Case cases[] = {
        {1u, true, 2u, false},
        {0x80000001u, true, 2u, true},
        {0x80000001u, false, 0u, true},
        {0xFFFFFFFFu, true, 0u, true},   // the counter wraps inside its field
        {0x7FFFFFFFu, true, 0u, false},  // and never carries into bit 31
        {0x80000000u, false, 0x7FFFFFFFu, true},
    };
    for (const Case& c : cases) {
        counter word(c.word);
        EXPECT_EQ(c.up ? word.Increment() : word.Decrement(), c.count) << std::hex << c.word;
        EXPECT_EQ(word.Count(), c.count);
        EXPECT_EQ(word.Reference(), c.reference);
    }
    counter word(3u);
    word.Reference(true);
    EXPECT_EQ(word.Word(), 0x80000003u);
    word.Reference(false);
    EXPECT_EQ(word.Word(), 3u);
}

TEST(ContainerArray, CopiesShareOneBodyAndSeeEachOthersChanges) {
    array<int> a;
    {
        array<int> b = a;
        b.Add(7);
        b += 8;
        EXPECT_EQ(a.Size(), 2);
        a[0] = 70;
        EXPECT_EQ(b[0], 70);
        array<int> c;
        c.Add(1);
        c = b;  // c leaves its own body and shares a's
        c.Remove(1);
        EXPECT_EQ(a.Size(), 1);
        c = c;  // self-assignment keeps the body
        EXPECT_EQ(c.Size(), 1);
    }
    ASSERT_EQ(a.Size(), 1);
    EXPECT_EQ(a[0], 70);
}

TEST(ContainerArray, GrowsByWholeStepsAndSizeAllocatesExactly) {
    array<int> a;
    EXPECT_EQ(a.Capacity(), 0);
    a.Add(0);
    EXPECT_EQ(a.Capacity(), 10);
    for (int i = 1; i < 11; ++i)
        a.Add(i);
    EXPECT_EQ(a.Size(), 11);
    EXPECT_EQ(a.Capacity(), 20);
    a.Size(25);
    EXPECT_EQ(a.Capacity(), 25);
    for (int i = 11; i < 25; ++i)
        EXPECT_EQ(a[i], 0) << "new plain elements are zero";
    a.Add(25);
    EXPECT_EQ(a.Capacity(), 30);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(a[i], i) << "elements survive every move of the buffer";
    EXPECT_EQ(a.Extend(4), 30);
    EXPECT_EQ(a.Capacity(), 30);

    // The room a shrink leaves is taken before the buffer grows, by a whole step from its size.
    array<int> shrunk;
    shrunk.Size(25);
    shrunk.Size(21);
    for (int i = 21; i < 25; ++i)
        shrunk.Add(i);
    EXPECT_EQ(shrunk.Capacity(), 25);
    shrunk.Add(25);
    EXPECT_EQ(shrunk.Capacity(), 30);
    EXPECT_EQ(shrunk[24], 24);

    array<int> step3(0, 3);
    EXPECT_EQ(step3.Growup(), 3);
    for (int i = 0; i < 4; ++i)
        step3.Add(i);
    EXPECT_EQ(step3.Capacity(), 6);
}

TEST(ContainerArray, InsertRemoveFindAndLast) {
    array<int> a;
    for (int v : {10, 20, 30})
        a.Add(v);
    EXPECT_EQ(a.Insert(0, 5), 0);
    EXPECT_EQ(a.Insert(2, 15), 2);
    EXPECT_EQ(a.Insert(99, 40), 5) << "past the end appends";
    // 5 10 15 20 30 40
    EXPECT_EQ(a.Remove(3), 5);
    const int expected[] = {5, 10, 15, 30, 40};
    for (int i = 0; i < a.Size(); ++i)
        EXPECT_EQ(a[i], expected[i]);
    EXPECT_EQ(a.Offset(5)[0], 0) << "the vacated slot is zeroed";
    EXPECT_EQ(a.Last(0), 40);
    EXPECT_EQ(a.Last(1), 30);
    EXPECT_EQ(a.Find(15, 0), 2);
    EXPECT_EQ(a.Find(15, 3), -1);
    EXPECT_EQ(a.Find(5, a.Size()), -1);
    EXPECT_EQ(a.Find(99, 0), -1);
    EXPECT_EQ(static_cast<int*>(a), a.Offset(0));
}

TEST(ContainerArray, ValueElementsLiveExactlyAsLongAsTheirSlot) {
    containertest::Tally& lives = Value::Lives();
    const int before = lives.Alive();
    {
        array<Value> a(3);
        EXPECT_EQ(lives.Alive() - before, 3);
        a.Add(Value(L"four"));
        const int capacity = a.Capacity();
        a.Size(0);
        EXPECT_EQ(lives.Alive() - before, 0) << "shrinking destroys the dropped values";
        EXPECT_EQ(a.Capacity(), capacity) << "and keeps the buffer";
        a.Add(Value(L"again"));
        a.Add(Value(L"and again"));
        EXPECT_EQ(a.Remove(0), 1);
        EXPECT_EQ(lives.Alive() - before, 1) << "Remove destroys the removed value";
        EXPECT_EQ(a[0].text, L"and again");
        a.Release();
        EXPECT_EQ(a.Capacity(), 0);
        EXPECT_EQ(lives.Alive() - before, 0);
        a.Add(Value(L"last"));
        array<Value> b = a;
    }
    EXPECT_EQ(lives.Alive() - before, 0) << "the last handle destroys the rest";
}

// Emplace makes the element in its slot while there is room (one value made, none copied),
// and when the buffer is full or not there yet it grows first; either way it hands back the
// element in the array's current buffer.
TEST(ContainerArray, EmplaceMakesTheElementInItsSlotAndHandsItBack) {
    containertest::Tally& lives = Value::Lives();
    const int before = lives.Alive();
    {
        array<Value> a(0, 4);
        for (int i = 0; i < 9; ++i) {
            const int capacity = a.Capacity();
            const int made = lives.made;
            const std::wstring text = L"value number " + std::to_wstring(i) + L", long enough for the heap";
            Value& v = a.Emplace(text.c_str());
            EXPECT_EQ(&v, a.Offset(i)) << i;
            EXPECT_EQ(a[i].text, text) << i;
            EXPECT_EQ(a.Size(), i + 1);
            if (i < capacity) {
                EXPECT_EQ(lives.made - made, 1) << "made in its slot: " << i;
            }
            v.text = L"changed";  // through the handed-back element, in the buffer the array keeps
            EXPECT_EQ(a[i].text, L"changed") << i;
        }
        EXPECT_EQ(a.Capacity(), 12) << "grows by the array's whole steps";
        EXPECT_EQ(lives.Alive() - before, 9);
    }
    EXPECT_EQ(lives.Alive() - before, 0);
}

// std::wstring keeps short texts inside itself; a bitwise move would leave it pointing into
// freed storage (AddressSanitizer reports the read).
TEST(ContainerArray, SelfReferencingElementsSurviveGrowthInsertAndRemove) {
    array<std::wstring> a;
    std::vector<std::wstring> model;
    for (int i = 0; i < 25; ++i) {
        a.Add(std::to_wstring(i));
        model.push_back(std::to_wstring(i));
    }
    a.Insert(3, L"x");
    model.insert(model.begin() + 3, L"x");
    a.Remove(10);
    model.erase(model.begin() + 10);
    a.Size(40);
    model.resize(40);
    a.Size(30);
    model.resize(30);
    ASSERT_EQ(a.Size(), static_cast<int>(model.size()));
    for (int i = 0; i < a.Size(); ++i)
        EXPECT_EQ(a[i], model[i]) << i;

    // Appending one of its own elements while the buffer moves copies it first.
    array<std::wstring> own;
    own.Add(L"a text long enough to live on the heap, not inside the string");
    for (int i = 1; i < 10; ++i)
        own.Add(L"s");
    own.Add(own[0]);
    EXPECT_EQ(own[10], own[0]);
    own.Insert(1, own[9]);
    EXPECT_EQ(own[1], L"s");
}

TEST(ContainerArray, IteratorsWalkBothWaysAndStopAtTheCurrentSize) {
    array<int> empty;
    EXPECT_FALSE(empty.Iterator(false).Valid());
    EXPECT_EQ(empty.Iterator(false).Index(), -1);
    EXPECT_FALSE(empty.Iterator(true).Valid());

    array<int> a;
    for (int i = 0; i < 6; ++i)
        a.Add(i);
    int sum = 0;
    for (auto it = a.Iterator(true); it.Valid(); ++it)
        sum += *it;
    EXPECT_EQ(sum, 15);

    std::vector<int> seen;
    for (auto it = a.Iterator(false); it.Valid(); --it) {
        seen.push_back(*it);
        if (*it % 2 == 1)
            a.Remove(it.Index());
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    ASSERT_EQ(a.Size(), 3);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 4);

    auto it = a.Iterator(2);
    a.Size(2);
    EXPECT_FALSE(it.Valid()) << "the size is read anew at every test";
}

TEST(ContainerArray, CopyDuplicatesTheOtherElements) {
    array<Value> a;
    a.Add(Value(L"one"));
    a.Add(Value(L"two"));
    array<Value> b;
    b.Add(Value(L"gone"));
    EXPECT_EQ(b.Copy(a), 2);
    b[0].text = L"changed";
    EXPECT_EQ(a[0].text, L"one") << "Copy makes separate elements";
    EXPECT_EQ(b[1].text, L"two");
    EXPECT_EQ(b.Copy(array<Value>()), 0);
    EXPECT_EQ(a.Copy(a), 2);
}

// Handles of one body are copied and dropped on several threads at once; a lost count would
// free the body under the others.
TEST(ContainerArrayThreads, HandlesCrossThreads) {
    array<Value> shared;
    shared.Add(Value(L"shared"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                array<Value> copy = shared;
                array<Value> other;
                other = copy;
            }
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_EQ(shared.Size(), 1);
    EXPECT_EQ(shared[0].text, L"shared");
}

}  // namespace
