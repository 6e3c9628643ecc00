#pragma once

// The dynamic array family: the shared body base::array, the handle _array with every element
// operation, and array<T> (values). set<T> (owning pointer slots) lives in set.h.
//
// Copies of a handle share the body: there is no copy-on-write. No operation checks an index;
// indices outside 0 .. Size()-1 are the caller's error. Capacity grows by whole growth steps
// (10 by default), never by doubling.
//
// Threads: not thread-safe apart from the count word (see base.h).

#include <algorithm>
#include <concepts>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "interface/container/base.h"

namespace zel::tools::container {
namespace base {

// The array body: count word, raw buffer, size, capacity and growth step.
template <class T, class P>
class array : public _elem<T*, P> {
public:
    // The policy decides what happens to elements that are dropped and how they move.
    static constexpr bool kObjects = std::is_base_of_v<pif::array::object, P>;
    static constexpr bool kOwningSet = std::is_base_of_v<pif::set::object, P> && std::is_pointer_v<T>;
    static constexpr bool kBitwise = relocatable_v<T>;

    static_assert(kObjects || kBitwise,
                  "plain-data arrays move their elements bitwise: the element type must be "
                  "trivially relocatable");

    // A position {body, index}. Holds no count: valid only while a handle keeps the body
    // alive. Valid() reads the size anew, so a walk survives removals that shorten the array.
    class iterator {
    public:
        iterator() noexcept : mBody(nullptr), mIndex(-1) {}
        iterator(array* body, int index) noexcept : mBody(body), mIndex(index) {}

        bool Valid() const noexcept { return mBody && mIndex >= 0 && mIndex < mBody->mSize; }
        int Index() const noexcept { return mIndex; }

        iterator& operator++() noexcept { ++mIndex; return *this; }
        iterator& operator--() noexcept { --mIndex; return *this; }
        iterator operator++(int) noexcept { iterator old = *this; ++mIndex; return old; }
        iterator operator--(int) noexcept { iterator old = *this; --mIndex; return old; }

        T& operator*() const noexcept { return mBody->mBuffer[mIndex]; }
        T* operator->() const noexcept { return mBody->mBuffer + mIndex; }

    protected:
        array* mBody;
        int mIndex;
    };

    explicit array(uint32_t word = 1, int growup = 10) noexcept
        : _elem<T*, P>(word), mBuffer(nullptr), mSize(0), mCapacity(0),
          mGrowup(growup < 1 ? 1 : growup) {}

    ~array() override { Release(); }

    // Empties the array and frees the buffer.
    void Release() noexcept {
        _Drop(0, mSize);
        _Free(mBuffer, mCapacity);
        mBuffer = nullptr;
        mSize = 0;
        mCapacity = 0;
    }

    void SetSize(int n) {
        if (n < 0)
            n = 0;
        if (n == mSize)
            return;
        if (n > mCapacity)
            _Reallocate(n);
        if (n > mSize) {
            for (int i = mSize; i < n; ++i)
                ::new (static_cast<void*>(mBuffer + i)) T();
        } else {
            _Drop(n, mSize);  // the buffer stays allocated
        }
        mSize = n;
    }

    // Makes room for one more element; capacity runs in whole growth steps.
    void _Grow() {
        const int needed = _Needed();
        if (needed > mCapacity)
            _Reallocate(needed);
    }

    // Appends a copy of v. v may be an element of this array: it is copied into the new
    // buffer before the old one is freed. While there is room the growth step is not worked
    // out (a division for every element appended).
    int Add(const T& v) {
        const int needed = mSize < mCapacity ? mCapacity : _Needed();
        if (needed > mCapacity) {
            T* fresh = _Allocate(needed);
            try {
                ::new (static_cast<void*>(fresh + mSize)) T(v);
            } catch (...) {
                _Free(fresh, needed);
                throw;
            }
            _Relocate(fresh, mBuffer, mSize);
            _Free(mBuffer, mCapacity);
            mBuffer = fresh;
            mCapacity = needed;
        } else {
            ::new (static_cast<void*>(mBuffer + mSize)) T(v);
        }
        return mSize++;
    }

    // Appends an element made of args in its place. A large value built first and then copied
    // in is written twice, and read back from where it was built before its stores are done.
    template <class... A>
    T& Emplace(A&&... args) {
        if (mSize < mCapacity) {
            T* made = ::new (static_cast<void*>(mBuffer + mSize)) T(std::forward<A>(args)...);
            ++mSize;
            return *made;
        }
        const T value(std::forward<A>(args)...);
        const int at = Add(value);  // the buffer moves
        return mBuffer[at];
    }

    int Insert(int i, const T& v) {
        if (i < 0)
            i = 0;
        if (i >= mSize)
            return Add(v);
        T value(v);  // v may live in the tail that is about to move
        _Grow();
        _ShiftUp(i);
        ::new (static_cast<void*>(mBuffer + i)) T(std::move(value));
        ++mSize;
        return i;
    }

    // Drops element i (an owning set destroys its object) and moves the tail down.
    int Remove(int i) {
        _Drop(i, i + 1);
        _ShiftDown(i);
        --mSize;
        std::memset(static_cast<void*>(mBuffer + mSize), 0, sizeof(T));
        return mSize;
    }

    // Replaces this body's elements with copies of other's. Pointer slots that an owning set
    // copies are not owned twice: the copy lists them in reference mode.
    int Copy(const array& other) {
        if (&other == this)
            return mSize;
        Release();
        if (other.mSize == 0)
            return 0;
        mBuffer = _Allocate(other.mSize);
        mCapacity = other.mSize;
        if constexpr (kBitwise) {
            std::memcpy(static_cast<void*>(mBuffer), static_cast<const void*>(other.mBuffer),
                        sizeof(T) * static_cast<size_t>(other.mSize));
            mSize = other.mSize;
        } else {
            for (; mSize < other.mSize; ++mSize)
                ::new (static_cast<void*>(mBuffer + mSize)) T(other.mBuffer[mSize]);
        }
        if constexpr (kOwningSet)
            this->Reference(true);
        return mSize;
    }

    T* mBuffer;
    int mSize;
    int mCapacity;
    int mGrowup;

private:
    int _Needed() const noexcept { return ((mSize + 1 + mGrowup - 1) / mGrowup) * mGrowup; }

    static T* _Allocate(int n) { return std::allocator<T>().allocate(static_cast<size_t>(n)); }
    static void _Free(T* p, int n) noexcept {
        if (p)
            std::allocator<T>().deallocate(p, static_cast<size_t>(n));
    }

    // Moves n live elements into raw storage that does not overlap them.
    static void _Relocate(T* to, T* from, int n) noexcept {
        if (n <= 0)
            return;
        if constexpr (kBitwise) {
            std::memcpy(static_cast<void*>(to), static_cast<const void*>(from),
                        sizeof(T) * static_cast<size_t>(n));
        } else {
            for (int k = 0; k < n; ++k) {
                ::new (static_cast<void*>(to + k)) T(std::move(from[k]));
                from[k].~T();
            }
        }
    }

    // Callers only ever grow (capacity >= mSize); the bound on the move says so to the
    // optimiser too, which otherwise warns of a copy past a buffer it thinks may be empty.
    void _Reallocate(int capacity) {
        T* fresh = _Allocate(capacity);
        _Relocate(fresh, mBuffer, std::min(mSize, capacity));
        _Free(mBuffer, mCapacity);
        mBuffer = fresh;
        mCapacity = capacity;
    }

    // Elements i .. size-1 move one place up into the raw slot at size (capacity allows it).
    void _ShiftUp(int i) noexcept {
        if constexpr (kBitwise) {
            std::memmove(static_cast<void*>(mBuffer + i + 1), static_cast<const void*>(mBuffer + i),
                         sizeof(T) * static_cast<size_t>(mSize - i));
        } else {
            for (int k = mSize - 1; k >= i; --k) {
                ::new (static_cast<void*>(mBuffer + k + 1)) T(std::move(mBuffer[k]));
                mBuffer[k].~T();
            }
        }
    }

    // Elements i+1 .. size-1 move one place down into slot i, which holds no live object.
    void _ShiftDown(int i) noexcept {
        if constexpr (kBitwise) {
            std::memmove(static_cast<void*>(mBuffer + i), static_cast<const void*>(mBuffer + i + 1),
                         sizeof(T) * static_cast<size_t>(mSize - i - 1));
        } else {
            for (int k = i + 1; k < mSize; ++k) {
                ::new (static_cast<void*>(mBuffer + k - 1)) T(std::move(mBuffer[k]));
                mBuffer[k].~T();
            }
        }
    }

    // Releases elements [from, to) in place, per policy. For value objects the slots become
    // raw storage; pointer slots of a set are zeroed.
    void _Drop(int from, int to) noexcept {
        for (int k = from; k < to; ++k) {
            if constexpr (kOwningSet) {
                _Destroy(mBuffer[k]);
                mBuffer[k] = nullptr;
            } else if constexpr (kObjects) {
                mBuffer[k].~T();
            }
        }
    }

    // Destroys an object of an owning set unless the body is in reference mode.
    void _Destroy(T p) noexcept {
        if constexpr (kOwningSet) {
            using Object = std::remove_pointer_t<T>;
            static_assert(sizeof(Object) > 0, "an owning set needs the complete type to destroy it");
            if (p && !this->Reference())
                delete p;
        }
    }
};

}  // namespace base

// The array handle: every operation acts on the shared body.
template <class T, class P>
class _array : public base::_base<base::array<T, P>> {
    using Body = base::array<T, P>;
    using Base = base::_base<Body>;

public:
    class iterator : public Body::iterator {
    public:
        using Body::iterator::iterator;
        iterator(const typename Body::iterator& it) noexcept : Body::iterator(it) {}
    };

    int Size() const noexcept { return this->mBody->mSize; }
    void Size(int n) { this->mBody->SetSize(n); }
    int Extend(int n) {
        this->mBody->SetSize(this->mBody->mSize + n);
        return this->mBody->mSize;
    }

    int Copy(const _array& other) { return this->mBody->Copy(*other.mBody); }

    int Add(const T& v) { return this->mBody->Add(v); }
    _array& operator+=(const T& v) {
        this->mBody->Add(v);
        return *this;
    }
    template <class... A>
    T& Emplace(A&&... args) { return this->mBody->Emplace(std::forward<A>(args)...); }
    int Insert(int i, const T& v) { return this->mBody->Insert(i, v); }
    int Remove(int i) { return this->mBody->Remove(i); }
    void Release() noexcept { this->mBody->Release(); }

    int Growup() const noexcept { return this->mBody->mGrowup; }
    int Capacity() const noexcept { return this->mBody->mCapacity; }

    // Any integer type picks this overload, never the built-in subscript of operator T*().
    template <std::integral I>
    T& operator[](I i) const noexcept { return this->mBody->mBuffer[i]; }
    T& Get(int i) const noexcept { return this->mBody->mBuffer[i]; }
    T* Offset(int i) const noexcept { return this->mBody->mBuffer + i; }
    // The elements as a view, valid while the array keeps its buffer.
    std::span<T> Span() const noexcept { return {this->mBody->mBuffer, static_cast<size_t>(this->mBody->mSize)}; }
    T& Last(int k = 0) const noexcept { return this->mBody->mBuffer[this->mBody->mSize - 1 - k]; }
    bool IsEmpty() const noexcept { return this->mBody->mSize == 0; }

    int Find(const T& v, int start = 0) const {
        const Body* b = this->mBody;
        for (int i = start < 0 ? 0 : start; i < b->mSize; ++i)
            if (b->mBuffer[i] == v)
                return i;
        return -1;
    }

    operator T*() const noexcept { return this->mBody->mBuffer; }

    iterator Iterator(int i) const noexcept { return iterator(this->mBody, i); }
    iterator Iterator(bool first) const noexcept {
        return iterator(this->mBody, first ? 0 : this->mBody->mSize - 1);
    }

protected:
    _array(int size, int growup, bool reference) : Base(_Make(size, growup, reference)) {}
    _array(const _array&) = default;
    _array& operator=(const _array&) = default;

    bool _Reference() const noexcept { return this->mBody->Reference(); }
    void _Reference(bool on) noexcept { this->mBody->Reference(on); }

private:
    // The half-built body is freed when sizing it fails.
    static Body* _Make(int size, int growup, bool reference) {
        Body* body = new Body(reference ? (Body::kReference | 1u) : 1u, growup);
        try {
            body->SetSize(size);
        } catch (...) {
            delete body;
            throw;
        }
        return body;
    }
};

// An array of values, constructed and destroyed in place.
template <class T, class P = pif::array::object>
class array : public _array<T, P> {
public:
    using iterator = typename _array<T, P>::iterator;

    array() : _array<T, P>(0, 10, false) {}
    explicit array(int size, int growup = 10) : _array<T, P>(size, growup, false) {}
    array(const array&) = default;
    array& operator=(const array&) = default;
};

}  // namespace zel::tools::container
