#pragma once

namespace zel::shape::measure {

class MeasureItem;
class Plane;
class Shape;

// One row of the measure list: a result item with the measurement it belongs to, the group
// measurement of a child's item (null otherwise) and the measure plane. Points at all of them
// without owning any; the manager's adapter set owns the adapter.
class Adapter {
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
