#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <new>

namespace zel::shape::measure {

class MeasureItem;
class Plane;
class Shape;

// One row of the measure list: a result item with the measurement it belongs to, the group
// measurement of a child's item (null otherwise) and the measure plane. Points at all of them
// without owning any; the manager's adapter set owns the adapter and deletes it.
//
// An adapter is made on the heap, or in room its shape keeps for it (AdapterRoom): a count
// lists thousands of particles with five results each, and five blocks of their own per
// particle, scattered over the heap, were a fifth of what the particle took of it. Deleting
// one made in such room ends its life and hands the room back to the shape, which keeps it.
class Adapter final {
public:
    Adapter(Plane* plane, Shape* parent, Shape* shape, MeasureItem* item) noexcept
        : mPlane(plane), mParent(parent), mShape(shape), mItem(item)
    {
    }
    // A copy is made on the heap, whatever room the original lives in.
    Adapter(const Adapter& other) noexcept
        : mPlane(other.mPlane), mParent(other.mParent), mShape(other.mShape), mItem(other.mItem)
    {
    }
    Adapter& operator=(const Adapter& other) noexcept
    {
        mPlane = other.mPlane;
        mParent = other.mParent;
        mShape = other.mShape;
        mItem = other.mItem;
        return *this;
    }
    ~Adapter() = default;

    // A delete frees the adapter's block, or hands its room back.
    static void operator delete(Adapter* adapter, std::destroying_delete_t) noexcept
    {
        bool* taken = adapter->mTaken;
        adapter->~Adapter();
        if (taken)
            *taken = false;
        else
            ::operator delete(static_cast<void*>(adapter));
    }

    Plane* mPlane;
    Shape* mParent;
    Shape* mShape;
    MeasureItem* mItem;

private:
    template <std::size_t N>
    friend class AdapterRoom;

    // The room's flag while it lives in a shape's room, else null.
    bool* mTaken = nullptr;
};

// Room for N adapters inside the shape they list, each taken while its adapter lives. The
// shape leaves the manager, which deletes the adapters, before the room goes. A copy of the
// shape starts with empty room of its own.
template <std::size_t N>
class AdapterRoom {
public:
    AdapterRoom() noexcept = default;
    AdapterRoom(const AdapterRoom&) noexcept {}
    AdapterRoom& operator=(const AdapterRoom&) noexcept { return *this; }
    ~AdapterRoom() noexcept
    {
        for (bool taken : mTaken) {
            assert(!taken && "a listed adapter outlived its shape");
            (void)taken;
        }
    }

    // An adapter made in place i, or null when an adapter lives there (the shape was listed
    // twice): the caller then makes one on the heap.
    Adapter* Make(std::size_t i, Plane* plane, Shape* parent, Shape* shape, MeasureItem* item) noexcept
    {
        if (i >= N || mTaken[i])
            return nullptr;
        auto* adapter = ::new (static_cast<void*>(mRoom[i].bytes)) Adapter(plane, parent, shape, item);
        adapter->mTaken = &mTaken[i];
        mTaken[i] = true;
        return adapter;
    }

private:
    struct Place {
        alignas(Adapter) unsigned char bytes[sizeof(Adapter)];
    };
    std::array<Place, N> mRoom;
    std::array<bool, N> mTaken{};
};

}  // namespace zel::shape::measure
