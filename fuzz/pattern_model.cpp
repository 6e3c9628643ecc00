// The pattern search's model block: the input is a model block as the registration writes
// it, searched for in a small picture with a search rectangle and options from the input's
// first bytes. A block that does not hold what its headers say must be refused, never read
// past its end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fzmodule/patternsearch.h"

using namespace zel::fzmodule;

namespace {

// An IMAGE block of width x height with a fixed pattern, so that some models can match.
std::vector<unsigned char> Picture(int width, int height)
{
    std::vector<unsigned char> block(sizeof(IMAGE) + static_cast<size_t>(width) * height * 3);
    IMAGE header{2, width, height, 1, 3, width * height * 3, -1, 0, {1, 0, 0, 1, 0, 0}};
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
std::vector<unsigned char> Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zel::fuzz::Input in(data, size);
    const int width = in.Range(1, 96);
    const int height = in.Range(1, 96);
    const int32_t left = static_cast<int8_t>(in.Byte());
    const int32_t top = static_cast<int8_t>(in.Byte());
    const int32_t right = left + in.Range(0, 120);
    const int32_t bottom = top + in.Range(0, 120);
    const int subPixel = in.Byte() & 1;
    const int minScore = in.Range(0, 100);
    const std::vector<unsigned char> model = in.Take(in.Left());
    if (model.empty())
        return 0;

    const std::vector<unsigned char> picture = Picture(width, height);
    const std::vector<unsigned char> figures = Rectangle(left, top, right, bottom);
    double x = 0, y = 0, angle = 0, score = 0;
    Search(reinterpret_cast<const IMAGE*>(picture.data()), reinterpret_cast<const FIG_HEADER*>(figures.data()),
           subPixel, 0.0, 0.0, minScore, model.data(), model.size(), &x, &y, &angle, &score);
    return 0;
}
