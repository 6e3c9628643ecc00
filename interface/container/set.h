#pragma once

// set<T>: an array of T* slots in insertion order. An owning set destroys (virtual destructor)
// every object it drops: on Remove, Set, shrinking, Release and with its last handle. A set in
// reference mode (bit 31 of the count word) only lists objects owned elsewhere and destroys
// none; the mode can be switched at any time.
//
// Copies of a handle share the body. Threads: as array.h.

#include "interface/container/array.h"

namespace zel::tools::container {

template <class T, class P = pif::set::object>
class set : public _array<T*, P> {
    using Base = _array<T*, P>;

public:
    using iterator = typename Base::iterator;

    set() : Base(0, 10, false) {}
    explicit set(bool reference, int growup = 10) : Base(0, growup, reference) {}
    // A set of size null slots.
    set(int size, int growup, bool reference) : Base(size, growup, reference) {}
    set(const set&) = default;
    set& operator=(const set&) = default;

    bool Reference() const noexcept { return this->_Reference(); }
    void Reference(bool on) noexcept { this->_Reference(on); }

    // Replaces slot i. The old object is destroyed unless the set is in reference mode, the
    // slot was empty, or the old pointer is p itself.
    void Set(int i, T* p) noexcept {
        T*& slot = this->mBody->mBuffer[i];
        T* old = slot;
        slot = p;
        if constexpr (base::array<T*, P>::kOwningSet) {
            static_assert(sizeof(T) > 0, "an owning set needs the complete type to destroy it");
            if (old && old != p && !Reference())
                delete old;
        }
    }

    void Swap(int i, int j) noexcept {
        T** buffer = this->mBody->mBuffer;
        T* keep = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = keep;
    }

    // Hands the object of slot i to the caller, who owns it from now on. The slot is cleared;
    // with remove it is taken out of the set. Nothing is destroyed.
    T* Detach(int i, bool remove) noexcept {
        T*& slot = this->mBody->mBuffer[i];
        T* p = slot;
        slot = nullptr;
        if (remove)
            Base::Remove(i);
        return p;
    }

    using Base::Remove;
    // Removes the first slot holding p as Remove(i) does, so an owning set destroys p.
    // Returns the new size, or the unchanged size when p is absent.
    int Remove(T* p) {
        const int i = this->Find(p, 0);
        if (i < 0)
            return this->Size();
        return Base::Remove(i);
    }

    set& operator+=(T* p) {
        this->Add(p);
        return *this;
    }
};

}  // namespace zel::tools::container
