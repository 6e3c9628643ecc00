#pragma once

#include "interface/container/set.h"
#include "shape/measure/NumberingData.h"

namespace zel::shape::measure {

class Adapter;
class Plane;
class Shape;

// The numbers of measurements: per plane and measurement type from 1 (L1, L2, BC1 ...), and
// per group measurement for its children. Numbers are not reused until a renumbering.
class Numbering {
public:
    Numbering() = default;
    Numbering(const Numbering&) = delete;
    Numbering& operator=(const Numbering&) = delete;
    ~Numbering() = default;

    // The counters of a plane, kept by this numbering.
    NumberingData* AddPlane();
    // Gives the shape the next number of its type in the plane, or of its parent's children.
    void Assign(Shape* shape, Plane* plane, Shape* parent);
    // The parent's next child is numbered 1 again (all its children went).
    void Restart(const Shape* parent);
    // Numbers the plane's shapes again from 1 in adapter order, closing the gaps.
    void Renumber(Plane* plane, const tools::container::set<Adapter>& adapters);

private:
    tools::container::set<NumberingData> mPlanes;
    tools::container::set<NumberingData> mParents;
};

}  // namespace zel::shape::measure
