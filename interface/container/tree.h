#pragma once

// tree<T, U>: a node of a tree of objects, the base of every browsing-tree node. A node
// points to its parent (of type U, not owned) and keeps its children in a set<T> that owns
// them unless the node was built in reference mode: destroying an owning node destroys its
// subtree. Adding a child does not change the child's own parent pointer.
//
// A copy of a node copies the parent pointer and shares the children set.
// Threads: as array.h.

#include "interface/container/set.h"

namespace zel::tools::container {

template <class T, class U = T>
class tree {
public:
    tree() : mParent(nullptr), mChildren(false) {}
    explicit tree(bool reference) : mParent(nullptr), mChildren(reference) {}
    tree(const tree&) = default;
    tree& operator=(const tree&) = default;
    virtual ~tree() = default;

    void Parent(U* parent) noexcept { mParent = parent; }
    U* Parent() noexcept { return mParent; }
    const U* Parent() const noexcept { return mParent; }

    void Add(T* child) { mChildren.Add(child); }
    // Removes the first equal child; an owning node destroys it.
    void Remove(T* child) { mChildren.Remove(child); }
    int Find(T* child) const { return mChildren.Find(child, 0); }
    int Size() const noexcept { return mChildren.Size(); }

    T* operator[](int i) const noexcept { return mChildren[i]; }
    T* Children(int i) const noexcept { return mChildren[i]; }
    set<T>& Children() noexcept { return mChildren; }
    const set<T>& Children() const noexcept { return mChildren; }

protected:
    U* mParent;
    set<T> mChildren;
};

}  // namespace zel::tools::container
