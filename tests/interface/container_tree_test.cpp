/*
 * Checks who owns the nodes of the tree container, and that copies of the containers behave as the
 * callers expect. Nodes count their own construction and destruction in a Tally on the test's
 * stack, so a test can read from the count which deletes the tree made. The tally has to outlive
 * its nodes and is therefore declared before them.
 */
#include <gtest/gtest.h>

#include "interface/container/three.h"
#include "interface/container/tree.h"
#include "interface/container/array.h"
#include "tests/interface/container_counted.h"

namespace {

using containertest::Tally;
using zel::tools::container::tree;

// A browsing-tree-like node: the tree is its own base, as the nodes of the folder tree are.
class Node : public tree<Node, Node> {
public:
    Node(Tally& tally, int id, bool reference = false) : tree(reference), mTally(&tally), mId(id) {
        ++mTally->made;
    }
    ~Node() override { ++mTally->destroyed; }
    int Id() const { return mId; }

private:
    Tally* mTally;
    int mId;
};

TEST(ContainerTree, AnOwningNodeDestroysItsSubtree) {
    Tally tally;
    Node* root = new Node(tally, 0);
    Node* child = new Node(tally, 1);
    root->Add(child);
    child->Add(new Node(tally, 2));
    child->Add(new Node(tally, 3));
    root->Add(new Node(tally, 4));
    EXPECT_EQ(child->Parent(), nullptr) << "Add leaves the child's parent pointer alone";
    child->Parent(root);
    EXPECT_EQ(child->Parent(), root);
    EXPECT_EQ(root->Size(), 2);
    EXPECT_EQ(root->Find(child), 0);
    EXPECT_EQ((*root)[1]->Id(), 4);
    EXPECT_EQ(root->Children(0), child);
    EXPECT_EQ(root->Children().Size(), 2);
    delete root;
    // One delete of the root reaches all five nodes, ids 0 to 4, including 2 and 3 two levels
    // down.
    EXPECT_EQ(tally.destroyed, 5);
}

TEST(ContainerTree, RemoveDestroysTheChildAndReferenceNodesDestroyNothing) {
    Tally tally;
    Node owner(tally, 0);
    Node* gone = new Node(tally, 1);
    owner.Add(gone);
    owner.Remove(gone);
    EXPECT_EQ(tally.destroyed, 1);
    EXPECT_EQ(owner.Size(), 0);
    // By now gone dangles: it may serve as a value to search for, but must not be dereferenced.
    EXPECT_EQ(owner.Find(gone), -1);

    Node a(tally, 2), b(tally, 3);
    {
        Node lister(tally, 4, true);
        lister.Add(&a);
        lister.Add(&b);
        lister.Remove(&a);
    }
    // One for the child removed above and one for lister. Destroying a or b would free stack
    // objects.
    EXPECT_EQ(tally.destroyed, 2) << "only the reference node itself";
}

TEST(ContainerTree, ACopySharesTheChildrenAndCopiesTheParent) {
    Tally tally;
    Node parent(tally, 0);
    Node original(tally, 1);
    original.Parent(&parent);
    tree<Node, Node> copy = original;
    EXPECT_EQ(copy.Parent(), &parent);
    copy.Add(new Node(tally, 2));
    EXPECT_EQ(original.Size(), 1);
}

TEST(ContainerRecords, TwoAndThreeArePlainValues) {
    using zel::tools::container::array;
    using zel::tools::container::three;
    array<three<std::wstring, bool, int>> cache;
    cache.Add({L"thumb.jpg", true, 3});
    three<std::wstring, bool, int> copy = cache[0];
    copy.third = 4;
    EXPECT_EQ(cache[0].third, 3);
    EXPECT_EQ(cache[0].first, L"thumb.jpg");
}

}  // namespace
