#pragma once

// list<T, P>: a doubly linked list of T* values from the oldest node to the newest, and
// queue<T, P>, its first-in first-out form. With pif::object the list owns its values and
// destroys a value when its node is removed with it and when the last handle goes; with
// pif::none it only borrows them. A node may hold no value (an end marker in a queue).
//
// Copies of a handle share the body. Threads: as array.h; tools::thread::queue
// (thread_queue.h) is the locked form for handing items between threads.

#include <type_traits>

#include "interface/container/base.h"
#include "interface/container/sptr.h"

namespace zel::tools::container {
namespace base {

template <class T, class P>
class list : public _elem<T*, P> {
public:
    static constexpr bool kOwning = std::is_base_of_v<pif::object, P>;

    struct _node {
        T* value;
        _node* older;
        _node* newer;
    };

    // A position {node, body}. Holds no count. The position before the oldest node (no node)
    // steps forward to the oldest node, so a forward walk may remove the node it stands on.
    class iterator {
    public:
        iterator() noexcept : mNode(nullptr), mBody(nullptr) {}
        iterator(_node* node, list* body) noexcept : mNode(node), mBody(body) {}

        bool Valid() const noexcept { return mNode != nullptr; }
        iterator& operator++() noexcept {
            mNode = mNode ? mNode->newer : (mBody ? mBody->mOldest : nullptr);
            return *this;
        }
        iterator& operator--() noexcept {
            if (mNode)
                mNode = mNode->older;
            return *this;
        }
        T*& operator*() const noexcept { return mNode->value; }
        T* operator->() const noexcept { return mNode->value; }

    private:
        _node* mNode;
        list* mBody;
        friend class list;
    };

    list() noexcept : _elem<T*, P>(1u), mOldest(nullptr), mNewest(nullptr), mSize(0) {}
    ~list() override { Clear(); }

    // Appends a node at the newest end. When the node cannot be made the value stays the
    // caller's.
    void Append(T* value) {
        _node* node = new _node{value, mNewest, nullptr};
        if (mNewest)
            mNewest->newer = node;
        else
            mOldest = node;
        mNewest = node;
        ++mSize;
    }

    // Unlinks the oldest node and returns its value, which the caller owns from now on.
    T* TakeOldest() noexcept {
        _node* node = mOldest;
        if (!node)
            return nullptr;
        T* value = node->value;
        node->value = nullptr;
        _Unlink(node);
        return value;
    }

    // Removes the node under it, destroying its value when it still holds one; it moves to the
    // older neighbour.
    void Remove(iterator& it) noexcept {
        _node* node = it.mNode;
        if (!node)
            return;
        it.mNode = node->older;
        T* value = node->value;
        node->value = nullptr;
        _Unlink(node);
        _End(value);
    }

    // Removes every node with its value.
    void Clear() noexcept {
        while (mOldest) {
            T* value = TakeOldest();
            _End(value);
        }
    }

    static void _End(T* value) noexcept {
        if constexpr (kOwning) {
            static_assert(sizeof(T) > 0, "an owning list needs the complete value type");
            delete value;
        }
    }

    _node* mOldest;
    _node* mNewest;
    int mSize;

private:
    void _Unlink(_node* node) noexcept {
        if (node->older)
            node->older->newer = node->newer;
        else
            mOldest = node->newer;
        if (node->newer)
            node->newer->older = node->older;
        else
            mNewest = node->older;
        delete node;
        --mSize;
    }
};

}  // namespace base

template <class T, class P = pif::object>
class list : public base::_base<base::list<T, P>> {
    using Body = base::list<T, P>;

public:
    using iterator = typename Body::iterator;

    list() = default;
    list(const list&) = default;
    list& operator=(const list&) = default;

    int Size() const noexcept { return this->mBody->mSize; }
    bool IsEmpty() const noexcept { return this->mBody->mSize == 0; }

    // Appends value at the newest end; an owning list owns it from then on.
    void Add(T* value) { this->mBody->Append(value); }

    // At the oldest node (not valid when the list is empty); ++ walks to newer nodes.
    iterator Iterator() const noexcept { return iterator(this->mBody->mOldest, this->mBody); }

    // Takes the value out of the node under it (the node stays, empty); the caller owns it.
    T* Detach(const iterator& it) noexcept {
        T* value = *it;
        *it = nullptr;
        return value;
    }

    // Removes the node under it with its value (unless taken out first); it moves to the
    // older neighbour.
    void Remove(iterator& it) noexcept { this->mBody->Remove(it); }

    // Removes every node with its value.
    void Release() noexcept { this->mBody->Clear(); }
};

template <class T, class P = pif::object>
class queue : public list<T, P> {
public:
    queue() = default;
    queue(const queue&) = default;
    queue& operator=(const queue&) = default;

    // Appends value as the newest entry; null is a valid entry (an end marker).
    void Push(T* value) { this->Add(value); }

    // Takes the oldest entry out into out, a new handle of its own (empty when the entry held
    // nothing or the queue is empty); returns out.
    sptr<T>& Pop(sptr<T>& out) {
        if (this->IsEmpty()) {
            out.Release();
            return out;
        }
        out = Pop();
        return out;
    }

    // The same as a handle given back: a consumer that collects what it takes makes one
    // handle for each entry instead of an empty one to assign it to.
    sptr<T> Pop() {
        if (this->IsEmpty())
            return sptr<T>();
        // The new handle is made before the entry leaves the queue, so a failed allocation
        // loses nothing.
        sptr<T> taken(*this->Iterator(), !base::list<T, P>::kOwning);
        this->mBody->TakeOldest();
        return taken;
    }
};

}  // namespace zel::tools::container
