#pragma once

#include <array>
#include <cstdint>

#include "tools/graphic/dib.h"

namespace zel::tools::graphic {

// Counts of the values 0..255 of a picture, per channel, in 64 bits. Empty until a picture
// is given.
class histogram {
public:
    enum eChannel {
        Luminance = 0,   // trunc(0.298912 R + 0.586611 G + 0.114478 B)
        Red = 1,
        Green = 2,
        Blue = 3,
    };
    static constexpr int Channels = 4;
    static constexpr int Values = 256;

    histogram() { Clear(); }
    explicit histogram(const dib& picture) { Set(picture); }

    // Counts every pixel of the picture; false (and empty) for an empty picture.
    bool Set(const dib& picture);
    void Clear();
    bool IsEmpty() const { return mEmpty; }

    // 0 for a channel or value out of range.
    uint64_t Count(int channel, int value) const;
    // The highest count of a channel (0 out of range), or of all channels.
    uint64_t Maximum(int channel) const;
    uint64_t Maximum() const;

    static int Luma(int red, int green, int blue);

private:
    std::array<std::array<uint64_t, Values>, Channels> mCount{};
    bool mEmpty = true;
};

}  // namespace zel::tools::graphic
