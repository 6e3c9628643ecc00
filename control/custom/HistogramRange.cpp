/*
 * Keeps the channel counts of a picture and a range mMin..mMax within 0..255. A drag runs from
 * Press through Move to Release, and Move does nothing outside it. Hover or Press picks the part
 * that Wheel acts on. SetRange and _Order put crossed values back in order, so readers find the
 * lower one in mMin.
 */
#include "control/custom/HistogramRange.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zel::control::custom {

bool HistogramRange::Count(const tools::graphic::dib& picture)
{
    if (picture.IsEmpty())
        return false;
    return mCounts.Set(picture);
}

double HistogramRange::Mean(int channel) const
{
    // Sums and totals in 64 bits: a large picture overflows 32-bit sums of values.
    uint64_t total = 0, sum = 0;
    for (int v = 0; v < 256; ++v) {
        const uint64_t c = mCounts.Count(channel, v);
        total += c;
        sum += c * uint64_t(v);
    }
    return total ? double(sum) / double(total) : 0.0;
}

int HistogramRange::Threshold(int channel) const
{
    std::array<double, 256> count{};
    for (int v = 0; v < 256; ++v)
        count[v] = double(mCounts.Count(channel, v));
    const double m = Mean(channel);

    auto classOf = [&](int from, int to, double& total, double& mean, double& variance) {
        total = 0;
        double sum = 0;
        for (int v = from; v < to; ++v) {
            total += count[v];
            sum += v * count[v];
        }
        mean = total > 0 ? sum / total : 0;
        double spread = 0;
        for (int v = from; v < to; ++v)
            spread += (v - mean) * (v - mean) * count[v];
        variance = total > 0 ? spread / total : 0;
    };

    int best = 0;
    double bestValue = 0;
    for (int t = 0; t < 256; ++t) {
        double total1, mean1, variance1, total2, mean2, variance2;
        classOf(0, t, total1, mean1, variance1);
        classOf(t, 256, total2, mean2, variance2);
        const double value = (total2 * (mean2 - m) * (mean2 - m) + total1 * (mean1 - m) * (mean1 - m)) /
                             (total1 * variance1 + total2 * variance2);
        // With equal counts at 10 and 200 only, t = 11 leaves both classes without spread, the
        // division gives infinity and no later t beats it, so 11 is returned. A channel with a
        // single value gives 0 / 0 or nothing above 0, and the result stays 0.
        if (!std::isnan(value) && value > bestValue) {
            bestValue = value;
            best = t;
        }
    }
    return best;
}

void HistogramRange::SetRange(int minPos, int maxPos)
{
    mMin = std::clamp(minPos, 0, 255);
    mMax = std::clamp(maxPos, 0, 255);
    if (mMax < mMin)
        std::swap(mMin, mMax);
}

void HistogramRange::Press(eActive part, int v)
{
    if (part == None)
        return;
    mActive = part;
    mDragging = true;
    // A range 100..150 pressed at 120 keeps the offsets 20 and -30, so Move(130) gives 110..160.
    mMinOffset = v - mMin;
    mMaxOffset = v - mMax;
}

void HistogramRange::Move(int v)
{
    if (!mDragging)
        return;
    v = std::min(v, 255);
    // Limited before storing: a mouse far left of the control gives negative values.
    if (mActive == MinHandle) {
        mMin = std::max(v, 0);
    } else if (mActive == MaxHandle) {
        mMax = std::max(v, 0);
    } else if (mActive == Range) {
        mMin = std::clamp(v - mMinOffset, 0, 255);
        // An end stopped at its limit is anchored to the mouse afresh, so it follows at once when
        // the mouse turns back.
        if (mMin == 0)
            mMinOffset = v;
        mMax = std::clamp(v - mMaxOffset, 0, 255);
        if (mMax == 255)
            mMaxOffset = v - 255;
    }
    _Order();
}

bool HistogramRange::Release()
{
    if (!mDragging)
        return false;
    mDragging = false;
    mMinOffset = mMaxOffset = 0;
    mActive = None;
    return true;
}

bool HistogramRange::Wheel(int delta)
{
    if (mActive == None)
        return false;
    // Only the sign of delta counts: 120 and 240 both move by one value.
    const int step = delta > 0 ? 1 : -1;
    if (mActive == MinHandle || mActive == Range)
        mMin = std::clamp(mMin + step, 0, 255);
    if (mActive == MaxHandle || mActive == Range)
        mMax = std::clamp(mMax + step, 0, 255);
    _Order();
    return true;
}

void HistogramRange::_Order()
{
    // The held handle keeps its value: MinHandle dragged to 160 past a maximum of 150 gives
    // 150..160, and the drag goes on as MaxHandle.
    if (mMax >= mMin)
        return;
    std::swap(mMin, mMax);
    if (mActive == MinHandle)
        mActive = MaxHandle;
    else if (mActive == MaxHandle)
        mActive = MinHandle;
}

}  // namespace zel::control::custom
