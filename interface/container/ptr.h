#pragma once

// The smart-pointer body base::ptr and its interface base::_xptr, shared by sptr (deletes its
// pointee) and comptr (calls the pointee's Release()). A copy of a smart pointer is a second
// handle of the same body and sees every later reassignment made through the other.
//
// Bit 31 of the count word marks a borrowed pointee: the body never ends its life. A handle
// that borrows keeps borrowing when a new pointer is assigned to it; only Release() returns
// it to owning.
//
// Threads: the count word is atomic; the pointer itself is guarded by its owner's lock.

#include <cassert>
#include <type_traits>

#include "interface/container/base.h"

namespace zel::tools::container {
namespace base {

template <class T, class P>
class ptr;

template <class T, class P>
class ptr<T*, P> : public _elem<T*, P> {
public:
    ptr() noexcept : _elem<T*, P>(1u), mPointer(nullptr) {}
    ptr(T* p, uint32_t word) noexcept : _elem<T*, P>(word), mPointer(p) {}
    ~ptr() override { _Destroy(); }

    // Ends an owned pointee per policy; leaves the body empty and owning.
    void _Destroy() noexcept {
        T* p = mPointer;
        const bool borrowed = this->Reference();
        mPointer = nullptr;
        this->Reference(false);
        if (p && !borrowed)
            _End(p);
    }

    // Ends p per policy (pif::object deletes, pif::com releases, pif::none leaves it).
    static void _End(T* p) noexcept {
        if constexpr (std::is_base_of_v<pif::com, P>) {
            p->Release();
        } else if constexpr (std::is_base_of_v<pif::object, P>) {
            static_assert(sizeof(T) > 0, "an owning pointer needs the complete type to delete it");
            delete p;
        }
    }

    T* mPointer;
};

template <class T, class P>
class _xptr;

template <class T, class P>
class _xptr<T*, P> : public _base<ptr<T*, P>> {
    using Body = ptr<T*, P>;
    using Base = _base<Body>;

public:
    T* Get() const noexcept { return this->mBody->mPointer; }
    operator T*() const noexcept { return this->mBody->mPointer; }
    T* operator->() const noexcept { return this->mBody->mPointer; }
    bool IsEmpty() const noexcept { return this->mBody->mPointer == nullptr; }

    // Address of the pointer inside the body, for out-parameters. The body must be private to
    // this handle (callers Release() first); a shared body is left for a fresh one rather than
    // overwritten under the other handles.
    T** Addr() {
        assert(this->mBody->Count() == 1 && "Addr() on a shared pointer body");
        if (this->mBody->Count() != 1)
            this->_Adopt(new Body());
        return &this->mBody->mPointer;
    }

    // Empties this handle. A sole owner ends its pointee now; one of several handles leaves the
    // body to the others and takes a fresh empty one.
    void Release() {
        Body* b = this->mBody;
        if (b->Count() < 2)
            b->_Destroy();
        else if (b->mPointer)
            this->_Adopt(new Body());
    }

protected:
    _xptr() = default;
    // A new body with count 1 holding p; owned unless reference.
    _xptr(T* p, bool reference) : Base(new Body(p, reference ? (Body::kReference | 1u) : 1u)) {}
    _xptr(const _xptr&) = default;
    _xptr& operator=(const _xptr&) = default;

    // Takes p. The pointer already held changes nothing. A sole handle ends its old pointee
    // (unless borrowed) and keeps its body; a shared handle leaves the old pointee to the
    // others and takes a new body. Either way the handle keeps its mode: a borrowing handle
    // borrows p too.
    void _Assign(T* p) {
        Body* b = this->mBody;
        if (p == b->mPointer)
            return;
        const bool borrowed = b->Reference();
        if (b->Count() < 2) {
            T* old = b->mPointer;
            b->mPointer = p;
            if (old && !borrowed)
                Body::_End(old);
        } else {
            this->_Adopt(new Body(p, borrowed ? (Body::kReference | 1u) : 1u));
        }
    }

    bool _Reference() const noexcept { return this->mBody->Reference(); }
};

}  // namespace base
}  // namespace zel::tools::container
