/*
 * Drives the B-tree map through Set, Get and Root: keys are looked up after insertion, nodes are
 * walked recursively to check order and balance, and a Tally shared by the Counted values shows
 * what the map destroyed. Maps with pif::none are given pointers to values the test owns, while
 * maps with the default policy take over what new returns. Inner blocks close handles early, so
 * the tallies can be read afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "interface/container/btree.h"
#include "tests/interface/container_counted.h"
#include "tools/string.h"

namespace {

using containertest::Counted;
using containertest::Tally;
using zel::tools::container::btree;
using zel::tools::container::hash;
namespace pif = zel::tools::container::pif;

template <class Node>
std::vector<int> Keys(const Node* node) {
    std::vector<int> keys;
    for (int i = 0; i < node->count; ++i)
        keys.push_back(node->element[i]->key);
    return keys;
}

// Checks the shape of a B-tree below node: ascending keys within (low, high), 1..N elements in
// every node, every inner node with count + 1 children whose parent is node, every leaf at the
// same depth. Returns the number of keys.
template <class Node, int N>
int Check(const Node* node, const Node* parent, const int* low, const int* high, int depth,
          int& leafDepth) {
    // The caller passes the node it descended from, null for the root, so a split that moves a
    // child without updating its back link fails here.
    EXPECT_EQ(node->parent, parent);
    EXPECT_GE(node->count, 1);
    EXPECT_LE(node->count, N);
    int keys = node->count;
    for (int i = 0; i < node->count; ++i) {
        const int k = node->element[i]->key;
        if (i > 0) {
            EXPECT_LT(node->element[i - 1]->key, k);
        }
        // A null bound leaves that side open. The root starts with both sides open, and the
        // outermost children inherit them.
        if (low) {
            EXPECT_LT(*low, k);
        }
        if (high) {
            EXPECT_LT(k, *high);
        }
    }
    // An empty child[0] marks a leaf. leafDepth stays negative until the first leaf is reached,
    // and that leaf's depth becomes the measure for the others.
    if (!node->child[0]) {
        if (leafDepth < 0)
            leafDepth = depth;
        EXPECT_EQ(depth, leafDepth) << "every leaf at the same depth";
        for (int i = 0; i <= N; ++i)
            EXPECT_EQ(node->child[i], nullptr);
        return keys;
    }
    for (int i = 0; i <= node->count; ++i) {
        const Node* c = node->child[i];
        EXPECT_NE(c, nullptr);
        // EXPECT_NE records a failure without stopping, so a null child must be skipped before the
        // recursion reads through it.
        if (!c)
            continue;
        // The keys on either side of a child bound its whole subtree. Below a root holding {2, 4},
        // child 0 gets (open, 2), child 1 gets (2, 4) and child 2 gets (4, open).
        const int* lo = i > 0 ? &node->element[i - 1]->key : low;
        const int* hi = i < node->count ? &node->element[i]->key : high;
        keys += Check<Node, N>(c, node, lo, hi, depth + 1, leafDepth);
    }
    for (int i = node->count + 1; i <= N; ++i)
        EXPECT_EQ(node->child[i], nullptr);
    return keys;
}

TEST(ContainerBtree, AnEmptyMapHasNothingAndTheFirstKeyFillsTheRoot) {
    btree<int, Counted> map;
    EXPECT_EQ(map.Get(1), nullptr);
    EXPECT_EQ(map.Root()->count, 0);
    Tally tally;
    map.Set(1, new Counted(tally, 1));
    EXPECT_EQ(map.Get(1)->Id(), 1);
    EXPECT_EQ(map.Get(2), nullptr);
    EXPECT_EQ(map.Root()->count, 1);
    EXPECT_EQ(map.Root()->child[0], nullptr);
}

// A node holds two keys here. Key 3 overflows the root {1, 2}, so the middle key 2 moves up over
// leaves {1} and {3}. Key 4 joins {3}, key 5 overflows that leaf, and 4 moves up beside 2.
TEST(ContainerBtree, ThreeKeysSplitTheRootAndFiveMakeTwoInTheRoot) {
    btree<int, int, pif::none> map;
    int values[6] = {};
    for (int k = 1; k <= 3; ++k)
        map.Set(k, &values[k]);
    const auto* root = map.Root();
    EXPECT_EQ(Keys(root), std::vector<int>{2});
    ASSERT_NE(root->child[0], nullptr);
    ASSERT_NE(root->child[1], nullptr);
    EXPECT_EQ(Keys(root->child[0]), std::vector<int>{1});
    EXPECT_EQ(Keys(root->child[1]), std::vector<int>{3});
    EXPECT_EQ(root->child[2], nullptr);

    map.Set(4, &values[4]);
    map.Set(5, &values[5]);
    root = map.Root();
    EXPECT_EQ(Keys(root), (std::vector<int>{2, 4}));
    ASSERT_NE(root->child[2], nullptr);
    EXPECT_EQ(Keys(root->child[0]), std::vector<int>{1});
    EXPECT_EQ(Keys(root->child[1]), std::vector<int>{3});
    EXPECT_EQ(Keys(root->child[2]), std::vector<int>{5});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(root->child[i]->parent, root);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(map.Get(k), &values[k]);
}

template <int N>
void ShuffledInsertKeepsABalancedTree(unsigned seed) {
    std::vector<int> keys(2000);
    for (int i = 0; i < 2000; ++i)
        keys[i] = i * 3;
    std::mt19937 random(seed);
    std::shuffle(keys.begin(), keys.end(), random);
    // Sized before the first Set, because the map stores addresses into this vector and growth
    // would move the elements.
    std::vector<int> values(keys.size());
    btree<int, int, pif::none, N> map;
    for (size_t i = 0; i < keys.size(); ++i)
        map.Set(keys[i], &values[i]);
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(map.Get(keys[i]), &values[i]) << keys[i];
        // Stored keys are multiples of 3, so key + 1 is always absent, yet it falls between or
        // just past real keys.
        ASSERT_EQ(map.Get(keys[i] + 1), nullptr);
    }
    int leafDepth = -1;
    using Node = typename btree<int, int, pif::none, N>::node;
    // The extra parentheses keep the comma in Check<Node, N> from splitting the macro's arguments.
    EXPECT_EQ((Check<Node, N>(map.Root(), nullptr, nullptr, nullptr, 0, leafDepth)), 2000);
    // With at least one key and two children per inner node, leaves at depth d imply at least
    // 2^(d+1) - 1 keys. Depth 10 would need 2047, more than the 2000 stored, so the limit of 11
    // leaves some slack.
    EXPECT_LE(leafDepth, 11) << "logarithmic height";
}

TEST(ContainerBtree, ShuffledInsertKeepsABalancedTree) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        ShuffledInsertKeepsABalancedTree<2>(seed);
        ShuffledInsertKeepsABalancedTree<3>(seed);
        ShuffledInsertKeepsABalancedTree<4>(seed);
    }
}

TEST(ContainerBtree, AnOwningMapDestroysReplacedValuesButNotTheSamePointer) {
    Tally tally;
    {
        btree<int, Counted> map;
        Counted* first = new Counted(tally, 1);
        map.Set(7, first);
        // Destroying the old value without comparing pointers would leave the map holding a dead
        // object.
        map.Set(7, first);
        EXPECT_EQ(tally.destroyed, 0) << "setting the same pointer keeps it alive";
        map.Set(7, new Counted(tally, 2));
        EXPECT_EQ(tally.destroyed, 1) << "the replaced value is destroyed";
        EXPECT_EQ(map.Get(7)->Id(), 2);
        map.Set(7, nullptr);
        EXPECT_EQ(tally.destroyed, 2);
        EXPECT_EQ(map.Get(7), nullptr);
        // Key 7 still has an entry with a null value, which is filled again without a destruction:
        // 22 objects made, 2 destroyed, 20 alive.
        for (int k = 0; k < 20; ++k)
            map.Set(k, new Counted(tally, k));
        EXPECT_EQ(tally.Alive(), 20);
    }
    EXPECT_EQ(tally.Alive(), 0) << "the last handle destroys every value";
}

TEST(ContainerBtree, ABorrowingMapNeverDestroysValues) {
    Tally tally;
    std::vector<Counted*> owned;
    for (int k = 0; k < 10; ++k)
        owned.push_back(new Counted(tally, k));
    {
        hash<int, Counted, pif::none> map;
        for (int k = 0; k < 10; ++k)
            map.Set(k, owned[k]);
        // owned[4] now sits under two keys and owned[3] under none. A map that owned its values
        // would delete owned[3] here and owned[4] twice at the end.
        map.Set(3, owned[4]);
        EXPECT_EQ(map.Get(3), owned[4]);
    }
    EXPECT_EQ(tally.destroyed, 0);
    for (Counted* c : owned)
        delete c;
}

TEST(ContainerBtree, HandlesShareOneMap) {
    Tally tally;
    hash<std::wstring, Counted> a;
    {
        // The copy is taken while the map is still empty, so entries added later through either
        // handle must reach the other.
        hash<std::wstring, Counted> b = a;
        b.Set(L"key", new Counted(tally, 1));
        a.Set(L"other", new Counted(tally, 2));
        EXPECT_EQ(b.Get(L"other")->Id(), 2);
    }
    EXPECT_EQ(a.Get(L"key")->Id(), 1);
    EXPECT_EQ(tally.destroyed, 0);
}

// The message table's shape: texts keyed by texts, ordered by the string's own comparison.
TEST(ContainerBtree, TextKeysOfTheToolString) {
    using zel::tools::string;
    hash<string, string> table;
    const wchar_t* keys[] = {L"CALIB_MSG_0001", L"COMMENT_MSG_0001", L"A", L"", L"Zebra", L"apple"};
    for (const wchar_t* k : keys)
        table.Set(string(k), new string(std::wstring(k) + L"!"));
    for (const wchar_t* k : keys) {
        // The lookup builds a fresh string, so it can match by content alone. The added "!" ties
        // each text to its key and exposes a wrong entry.
        string* text = table.Get(string(k));
        ASSERT_NE(text, nullptr) << k;
        EXPECT_EQ(text->ToStdWString(), std::wstring(k) + L"!");
    }
    EXPECT_EQ(table.Get(string(L"missing")), nullptr);
}

// Pointer keys compare by address (the calibration manager keys its views this way).
TEST(ContainerBtree, PointerKeys) {
    int cells[8] = {};
    Tally tally;
    btree<int*, Counted> map;
    // Inserting from the highest address down makes each new key the smallest so far, so the tree
    // grows at its left edge.
    for (int i = 7; i >= 0; --i)
        map.Set(&cells[i], new Counted(tally, i));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(map.Get(&cells[i])->Id(), i);
}

}  // namespace
