/*
 * Sizes the counters once, a negative count giving none, and zeroes them so that numbering starts
 * at 1.
 */
#include "shape/measure/NumberingData.h"

namespace zel::shape::measure {

NumberingData::NumberingData(Shape* key, int count) : mKey(key), mCounter(count < 0 ? 0 : count)
{
    Reset();
}

void NumberingData::Reset()
{
    for (int i = 0; i < mCounter.Size(); ++i)
        mCounter[i] = 0;
}

}  // namespace zel::shape::measure
