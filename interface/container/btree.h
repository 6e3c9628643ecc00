#pragma once

// btree<K, V, P, N>: an ordered map with unique keys on a balanced B-tree of N elements per
// node (the family always uses N = 2: a 2-3 tree). hash<K, V, P, N> is the same map under a
// second name.
//
// Keys are held by value and compared with < and == (texts by their comparison operators,
// numbers by value, pointers by address). Values are held as V*; with pif::object the map owns
// them and destroys a value when it is replaced and when the last handle goes; with pif::none
// it only borrows them.
//
// Copies of a handle share the body. Threads: as array.h; the map itself is not guarded.

#include <type_traits>

#include "interface/container/base.h"

namespace zel::tools::container {
namespace base {

template <class K, class V, class P, int N>
class btree : public _elem<V*, P> {
    static_assert(N >= 2, "a node holds at least two elements");

public:
    static constexpr bool kOwning = std::is_base_of_v<pif::object, P>;

    struct _record {
        K key;
        V* value;
    };

    // Elements of a node are in ascending key order; child i holds the keys between element
    // i-1 and element i. A leaf has no children.
    struct _node {
        _record* element[N] = {};
        _node* child[N + 1] = {};
        _node* parent = nullptr;
        int count = 0;
    };

    btree() : _elem<V*, P>(1u), mRoot(new _node()) {}
    ~btree() override {
        _Clear(mRoot);
        delete mRoot;
    }

    // The record stored under key, or null.
    _record* Find(const K& key) const {
        const _node* node = mRoot;
        while (node && node->count > 0) {
            int i = 0;
            while (i < node->count && node->element[i]->key < key)
                ++i;
            if (i < node->count && node->element[i]->key == key)
                return node->element[i];
            node = node->child[i];
        }
        return nullptr;
    }

    void Set(const K& key, V* value) {
        if (_record* found = Find(key)) {
            V* old = found->value;
            found->value = value;
            if constexpr (kOwning) {
                if (old && old != value)
                    _End(old);
            }
            return;
        }
        _Insert(key, value);
    }

    _node* mRoot;

private:
    static void _End(V* value) noexcept {
        if constexpr (kOwning) {
            static_assert(sizeof(V) > 0, "an owning map needs the complete value type");
            delete value;
        }
    }

    static int _Position(const _node* node, const K& key) {
        int i = 0;
        while (i < node->count && node->element[i]->key < key)
            ++i;
        return i;
    }

    void _Insert(const K& key, V* value) {
        // The leaf the key belongs in.
        _node* leaf = mRoot;
        while (leaf->child[0])
            leaf = leaf->child[_Position(leaf, key)];

        // Every full node from the leaf up splits and needs a sibling; a full root also needs a
        // new root. They are all made before anything changes, so a failed allocation leaves
        // the map as it was.
        int splits = 0;
        bool newRoot = false;
        for (_node* n = leaf; n && n->count == N; n = n->parent) {
            ++splits;
            if (!n->parent)
                newRoot = true;
        }
        _node* spare[64] = {};
        _record* record = nullptr;
        try {
            for (int s = 0; s < splits + (newRoot ? 1 : 0); ++s)
                spare[s] = new _node();
            record = new _record{key, value};
        } catch (...) {
            for (_node* n : spare)
                delete n;
            throw;
        }
        int next = 0;
        _Place(leaf, record, nullptr, spare, next);

        // The root is the topmost node above the old root.
        while (mRoot->parent)
            mRoot = mRoot->parent;
    }

    // Inserts record, with right as the child to its right, into node; splits a full node and
    // carries the middle record up.
    void _Place(_node* node, _record* record, _node* right, _node** spare, int& next) noexcept {
        const int at = _Position(node, record->key);
        if (node->count < N) {
            for (int k = node->count; k > at; --k) {
                node->element[k] = node->element[k - 1];
                node->child[k + 1] = node->child[k];
            }
            node->element[at] = record;
            node->child[at + 1] = right;
            if (right)
                right->parent = node;
            ++node->count;
            return;
        }

        // The N old records and the new one in order, with their N + 2 children.
        _record* records[N + 1];
        _node* children[N + 2];
        for (int k = 0, from = 0; k <= N; ++k)
            records[k] = (k == at) ? record : node->element[from++];
        children[0] = node->child[0];
        for (int k = 0, from = 1; k <= N; ++k)
            children[k + 1] = (k == at) ? right : node->child[from++];

        // The old node keeps the smaller half, a new node takes the greater half, the middle
        // record goes up.
        const int middle = N / 2;
        _node* sibling = spare[next++];
        for (int k = 0; k < N; ++k)
            node->element[k] = nullptr;
        for (int k = 0; k <= N; ++k)
            node->child[k] = nullptr;
        node->count = middle;
        for (int k = 0; k < middle; ++k)
            node->element[k] = records[k];
        for (int k = 0; k <= middle; ++k) {
            node->child[k] = children[k];
            if (children[k])
                children[k]->parent = node;
        }
        sibling->count = N - middle;
        for (int k = middle + 1; k <= N; ++k)
            sibling->element[k - middle - 1] = records[k];
        for (int k = middle + 1; k <= N + 1; ++k) {
            sibling->child[k - middle - 1] = children[k];
            if (children[k])
                children[k]->parent = sibling;
        }
        sibling->parent = node->parent;

        if (!node->parent) {
            _node* root = spare[next++];
            root->count = 1;
            root->element[0] = records[middle];
            root->child[0] = node;
            root->child[1] = sibling;
            node->parent = root;
            sibling->parent = root;
            return;
        }
        _Place(node->parent, records[middle], sibling, spare, next);
    }

    // Frees every record below and in node (values per policy) and every child node.
    static void _Clear(_node* node) noexcept {
        for (int k = 0; k < node->count; ++k) {
            _record* r = node->element[k];
            node->element[k] = nullptr;
            if (r->value)
                _End(r->value);
            delete r;
        }
        for (int k = 0; k <= N; ++k) {
            if (_node* c = node->child[k]) {
                _Clear(c);
                delete c;
                node->child[k] = nullptr;
            }
        }
        node->parent = nullptr;
        node->count = 0;
    }
};

}  // namespace base

template <class K, class V, class P = pif::object, int N = 2>
class btree : public base::_base<base::btree<K, V, P, N>> {
    using Body = base::btree<K, V, P, N>;

public:
    using node = typename Body::_node;

    btree() = default;
    btree(const btree&) = default;
    btree& operator=(const btree&) = default;

    // Stores value under key. An existing value is replaced; an owning map destroys the old
    // value unless it is value itself.
    void Set(const K& key, V* value) { this->mBody->Set(key, value); }

    // The value stored under key, or null when the key is absent.
    V* Get(const K& key) const {
        const typename Body::_record* r = this->mBody->Find(key);
        return r ? r->value : nullptr;
    }

    // The topmost node, for inspecting the tree's shape.
    const node* Root() const noexcept { return this->mBody->mRoot; }
};

template <class K, class V, class P = pif::object, int N = 2>
class hash : public btree<K, V, P, N> {
public:
    hash() = default;
    hash(const hash&) = default;
    hash& operator=(const hash&) = default;
};

}  // namespace zel::tools::container
