#pragma once

// sptr<T>: the shared owning pointer. The pointee is deleted through its virtual destructor
// when the last handle goes, is released, or is reassigned. Built with the reference flag it
// borrows an object owned elsewhere and never deletes it.

#include "interface/container/ptr.h"

namespace zel::tools::container {

template <class T>
class sptr : public base::_xptr<T*, pif::object> {
    using Base = base::_xptr<T*, pif::object>;

public:
    sptr() = default;
    explicit sptr(T* p) : Base(p, false) {}
    // With reference true the handle borrows p (count word 0x80000001).
    sptr(T* p, bool reference) : Base(p, reference) {}
    sptr(const sptr&) = default;

    sptr& operator=(const sptr&) = default;
    sptr& operator=(T* p) {
        this->_Assign(p);
        return *this;
    }

    bool Reference() const noexcept { return this->_Reference(); }
};

}  // namespace zel::tools::container
