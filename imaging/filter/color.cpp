/*
 * Ignores its arguments, so null bits or zero sizes also give 0.
 */
#include "imaging/filter/color.h"

namespace zel::imaging::filter {

unsigned long color24(unsigned char*, int, int, int)
{
    return 0;
}

unsigned long color32(unsigned char*, int, int, int)
{
    return 0;
}

}  // namespace zel::imaging::filter
