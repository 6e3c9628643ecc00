// The pattern search's model block: the input is a model block as the registration writes
// it, searched for in a small picture with a search rectangle and options from the input's
// first bytes. A block that does not hold what its headers say must be refused, never read
// past its end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/PatternBlocks.h"
#include "fzmodule/patternsearch.h"

using namespace zel::fzmodule;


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

    const std::vector<unsigned char> picture = zel::fuzz::PatternPicture(width, height);
    const std::vector<unsigned char> figures = zel::fuzz::OneRectangle(left, top, right, bottom);
    double x = 0, y = 0, angle = 0, score = 0;
    Search(reinterpret_cast<const IMAGE*>(picture.data()), reinterpret_cast<const FIG_HEADER*>(figures.data()),
           subPixel, 0.0, 0.0, minScore, model.data(), model.size(), &x, &y, &angle, &score);
    return 0;
}
