#pragma once

// two<A, B>: a plain pair, copied by value, used as an element type of arrays and queues
// (a shape type with a text, a message type with its text or file path).

namespace zel::tools::container {

template <class A, class B>
struct two {
    A first;
    B second;
};

}  // namespace zel::tools::container
