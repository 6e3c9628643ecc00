/*
 * Counts a picture's pixels into one table per channel in a single pass. Set clears the old counts
 * first, so an empty picture leaves the histogram empty rather than with its former contents; the
 * queries only read the tables.
 */
#include "tools/graphic/histogram.h"

#include <algorithm>

namespace zel::tools::graphic {

int histogram::Luma(int red, int green, int blue)
{
    // The weights add up to 1.000001, so white gives 255.000255 and truncates to 255. The clamp
    // matters only for arguments outside 0 to 255.
    const int v = static_cast<int>(0.298912 * red + 0.586611 * green + 0.114478 * blue);
    return std::clamp(v, 0, 255);
}

void histogram::Clear()
{
    for (auto& c : mCount)
        c.fill(0);
    mEmpty = true;
}

bool histogram::Set(const dib& picture)
{
    Clear();
    if (picture.IsEmpty())
        return false;
    for (int y = 0; y < picture.Height(); ++y) {
        // The pointer is fetched again for each row, because the stride may include padding after
        // the last pixel.
        const uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 4) {
            const int b = p[0], g = p[1], r = p[2];
            ++mCount[Luminance][Luma(r, g, b)];
            ++mCount[Red][r];
            ++mCount[Green][g];
            ++mCount[Blue][b];
        }
    }
    mEmpty = false;
    return true;
}

uint64_t histogram::Count(int channel, int value) const
{
    if (channel < 0 || channel >= Channels || value < 0 || value >= Values)
        return 0;
    return mCount[channel][value];
}

uint64_t histogram::Maximum(int channel) const
{
    if (channel < 0 || channel >= Channels)
        return 0;
    return *std::max_element(mCount[channel].begin(), mCount[channel].end());
}

uint64_t histogram::Maximum() const
{
    // The result is shared by the channels, so luminance can supply it as well as a colour.
    uint64_t m = 0;
    for (int c = 0; c < Channels; ++c)
        m = std::max(m, Maximum(c));
    return m;
}

}  // namespace zel::tools::graphic
