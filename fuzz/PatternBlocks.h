#pragma once

// The blocks the pattern search takes, made the same way by the target and by the seed
// generator.

#include <cstdint>
#include <cstring>
#include <vector>

#include "fzmodule/patternsearch.h"

namespace zel::fuzz {

// An IMAGE block of width x height with a fixed pattern, so that some models can match.
inline std::vector<unsigned char> PatternPicture(int width, int height)
{
    std::vector<unsigned char> block(sizeof(fzmodule::IMAGE) + static_cast<size_t>(width) * height * 3);
    fzmodule::IMAGE header{2, width, height, 1, 3, width * height * 3, -1, 0, {1, 0, 0, 1, 0, 0}};
    std::memcpy(block.data(), &header, sizeof header);
    unsigned char* pixels = block.data() + sizeof header;
    for (int q = 0; q < 3; ++q)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[(static_cast<size_t>(q) * height + y) * width + x] =
                    static_cast<unsigned char>((x * 37 + y * 91 + q * 50 + (x / 5) * (y / 3) * 17) & 0xFF);
    return block;
}

// A figure list of one rectangle.
inline std::vector<unsigned char> OneRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    std::vector<unsigned char> block(24);
    const uint16_t size = 24, count = 1, type = 8, flag = 0;
    std::memcpy(block.data(), &size, 2);
    std::memcpy(block.data() + 2, &count, 2);
    std::memcpy(block.data() + 4, &type, 2);
    std::memcpy(block.data() + 6, &flag, 2);
    const int32_t sides[4] = {left, top, right, bottom};
    std::memcpy(block.data() + 8, sides, sizeof sides);
    return block;
}

}  // namespace zel::fuzz
