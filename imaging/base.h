#pragma once

#include <cstddef>
#include <cstring>

#include "tools/align16.h"

namespace zel::imaging {

// The base of the library's buffer classes: one 16-byte aligned block made of equal planes of
// stride * height bytes, back to back (plane p begins at byte stride * height * p). The derived
// class decides how many planes it allocates. The object owns the block; it is not copyable
// (nothing copies these buffers, and a copy must never share the block). Not thread-safe.
// T is the element type a plane is read as: unsigned char or float.
template <typename T>
class _base {
public:
    virtual ~_base() = default;

    virtual void Release()
    {
        buffer.Free();
        width = height = stride = 0;
    }

    int Width() const { return width; }
    int Height() const { return height; }
    int Stride() const { return stride; }

    // Bytes in one plane.
    int Dimension() const { return stride * height; }

    // First element of a plane.
    T* Dimension(int plane) const
    {
        return reinterpret_cast<T*>(buffer.As<unsigned char>() + static_cast<size_t>(Dimension()) * plane);
    }

    // The element at column x, row y of a plane; x counts elements of T, stride bytes.
    T Dimension(int plane, int x, int y) const
    {
        const size_t offset = static_cast<size_t>(stride) * (static_cast<size_t>(plane) * height + y) +
                              sizeof(T) * static_cast<size_t>(x);
        T value;
        std::memcpy(&value, buffer.As<unsigned char>() + offset, sizeof(T));
        return value;
    }

    _base(const _base&) = delete;
    _base& operator=(const _base&) = delete;

protected:
    _base() = default;

    // Sets the fields and allocates `planes` planes (zero-filled).
    void _Allocate(int w, int h, int s, int planes)
    {
        if (w <= 0 || h <= 0 || s <= 0) {
            Release();
            return;
        }
        width = w;
        height = h;
        stride = s;
        buffer.Alloc(static_cast<size_t>(s) * static_cast<size_t>(h) * static_cast<size_t>(planes));
    }

    tools::align16 buffer;
    int width = 0;
    int height = 0;
    int stride = 0;
};

}  // namespace zel::imaging
