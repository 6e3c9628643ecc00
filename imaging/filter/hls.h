#pragma once

#include "imaging/dib.h"
#include "imaging/filter/elements.h"

namespace zel::imaging::filter {

// Converts 32-bit blue, green, red, alpha pixels into 4-byte value, saturation, hue elements
// (byte 0 value, byte 1 saturation, bytes 2-3 hue in whole degrees, signed 16-bit little-endian)
// and back (alpha 255). One stride for both buffers.
void argb_hls_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride);
void hls_argb_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride);

// A picture held as value, saturation and hue (hexcone model: value = max(red, green, blue)),
// changed in that form and converted back with Save. Plane 0 holds one element per pixel, rows
// `Stride()` bytes apart (the width rounded up to a multiple of 16, times 4); planes 1 and 2 are
// allocated but unused. Coordinates in image pixels, y downward. Owns its planes; not
// thread-safe.
class hls : public element_picture {
public:
    hls() = default;
    explicit hls(const dib& src) { Load(src); }

    void Load(const dib& src);
    // Writes plane 0 back into dst, which has this object's width and height.
    void Save(dib& dst) const;

    void L(float factor);                    // brightness: value scaled, limited to 255
    void S(float factor);                    // saturation scaled, limited to 255
    void Contrast(float low, float high);    // value stretched so low -> 0 and high -> 255
    void Average2(float low, float high);    // shading: values far from the mode pulled toward it

    // One ray of the edge snap: moves (x, y) to the first position along (dx, dy), within
    // `range` steps, whose value (or saturation) differs from the start's by more than
    // `threshold`; leaves them unchanged when there is none or the start is outside.
    void Edge(float& x, float& y, float dx, float dy, float range, float threshold, bool saturation) const;
    // The edge snap: the nearest hit of sixteen rays; false (x, y unchanged) when none hits.
    bool Edge(int& x, int& y, int range, float threshold, bool saturation) const;

    // Element fields of plane 0.
    unsigned char Value(int x, int y) const { return _Element(x, y)[0]; }
    unsigned char Saturation(int x, int y) const { return _Element(x, y)[1]; }
    int Hue(int x, int y) const;

private:
    unsigned char* _Element(int x, int y) const
    {
        return buffer.As<unsigned char>() + static_cast<size_t>(stride) * y + static_cast<size_t>(x) * 4;
    }
    template <typename F>
    void _ForEach(F f);
};

}  // namespace zel::imaging::filter
