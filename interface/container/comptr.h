#pragma once

// comptr<T>: the shared pointer for reference-counted objects (counted.h). It takes over the
// reference its maker holds (no AddRef) and calls the object's Release() exactly once, when
// its last handle goes, is released or is reassigned, however many copies were made. A body
// built with the reference flag never releases.

#include "interface/container/ptr.h"

namespace zel::tools::container {

template <class T>
class comptr : public base::_xptr<T*, pif::com> {
    using Base = base::_xptr<T*, pif::com>;

public:
    comptr() = default;
    explicit comptr(T* p) : Base(p, false) {}
    comptr(T* p, bool reference) : Base(p, reference) {}
    comptr(const comptr&) = default;

    comptr& operator=(const comptr&) = default;
    comptr& operator=(T* p) {
        this->_Assign(p);
        return *this;
    }

    bool Reference() const noexcept { return this->_Reference(); }
};

}  // namespace zel::tools::container
