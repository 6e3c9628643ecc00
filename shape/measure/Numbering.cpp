/*
 * Hands out numbers by raising a counter and giving the shape the result. A shape without a parent
 * counts in its plane's NumberingData, in the slot of its type; a child counts in slot 0 of an
 * entry found by its parent, made when the first child arrives. Renumber clears the counters and
 * then sends the shapes through Assign again.
 */
#include "shape/measure/Numbering.h"

#include "interface/IShape.h"
#include "shape/measure/Adapter.h"
#include "shape/measure/Plane.h"
#include "shape/measure/Shape.h"

namespace zel::shape::measure {

NumberingData* Numbering::AddPlane()
{
    auto* data = new NumberingData(nullptr, IShape::kPrefixCount);
    mPlanes.Add(data);
    return data;
}

void Numbering::Assign(Shape* shape, Plane* plane, Shape* parent)
{
    if (!shape)
        return;
    NumberingData* data = nullptr;
    int index = 0;
    if (parent) {
        for (int i = 0; i < mParents.Size() && !data; ++i)
            if (mParents[i]->mKey == parent)
                data = mParents[i];
        if (!data) {
            data = new NumberingData(parent, 1);
            mParents.Add(data);
        }
    } else {
        data = plane ? plane->PlaneNumbering() : nullptr;
        index = Shape::Index(shape->Type());
    }
    // A type without a counter, or a shape with neither plane nor parent, keeps the number it has.
    if (!data || index < 0 || index >= data->mCounter.Size())
        return;
    const int n = data->mCounter[index] + 1;
    shape->Number(n);
    data->mCounter[index] = n;
}

void Numbering::Restart(const Shape* parent)
{
    for (int i = 0; i < mParents.Size(); ++i)
        if (mParents[i]->mKey == parent) {
            mParents[i]->Reset();
            return;
        }
}

void Numbering::Renumber(Plane* plane, const tools::container::set<Adapter>& adapters)
{
    if (plane && plane->PlaneNumbering())
        plane->PlaneNumbering()->Reset();
    for (int i = mParents.Size() - 1; i >= 0; --i)
        mParents.Remove(i);
    const Shape* previous = nullptr;
    for (int i = 0; i < adapters.Size(); ++i) {
        const Adapter* adapter = adapters[i];
        // A shape can have several adapters. Only the one before is compared, so a shape's
        // adapters must stand together: A, A, B gives 1 and 2.
        if (!adapter || adapter->mPlane != plane || adapter->mShape == previous)
            continue;
        previous = adapter->mShape;
        Assign(adapter->mShape, plane, adapter->mParent);
    }
}

}  // namespace zel::shape::measure
