#pragma once

#include "interface/container/array.h"

namespace zel::shape::measure {

class Shape;

// The counters of one numbering owner: a plane (no key; one counter per measurement type)
// or a group measurement (the key; one counter for its children). Owned by Numbering.
class NumberingData {
public:
    // count zero counters.
    NumberingData(Shape* key, int count);
    NumberingData(const NumberingData&) = delete;
    NumberingData& operator=(const NumberingData&) = delete;
    virtual ~NumberingData() = default;

    void Reset();

    Shape* mKey;
    tools::container::array<int> mCounter;
};

}  // namespace zel::shape::measure
