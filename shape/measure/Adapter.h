#pragma once

#include "tools/system/heap.h"

namespace zel::shape::measure {

class MeasureItem;
class Plane;
class Shape;

// One row of the measure list: a result item with the measurement it belongs to, the group
// measurement of a child's item (null otherwise) and the measure plane. Points at all of them
// without owning any; the manager's adapter set owns the adapter. A count adds and removes
// thousands at a time: each thread keeps the blocks of those of about 50,000 particles.
class Adapter : public tools::system::heap::Recycled<Adapter, 1 << 18> {
public:
    Adapter(Plane* plane, Shape* parent, Shape* shape, MeasureItem* item)
        : mPlane(plane), mParent(parent), mShape(shape), mItem(item)
    {
    }
    Adapter(const Adapter&) = default;
    Adapter& operator=(const Adapter&) = default;
    virtual ~Adapter() = default;

    Plane* mPlane;
    Shape* mParent;
    Shape* mShape;
    MeasureItem* mItem;
};

}  // namespace zel::shape::measure
