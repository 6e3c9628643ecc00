#pragma once

// three<A, B, C>: a plain triple, copied by value (the thumbnail cache's path, flag and index).

namespace zel::tools::container {

template <class A, class B, class C>
struct three {
    A first;
    B second;
    C third;
};

}  // namespace zel::tools::container
