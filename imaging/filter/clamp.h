#pragma once

namespace zel::imaging::filter::detail {
// Internal linkage: the kernel units compile this for wider instruction sets, and no copy of
// theirs may stand in for the baseline's.
namespace {

// trunc(clamp(s, 0, 255)); a sum that is not a number (from a kernel holding one) gives 0, as in
// the vector code.
inline unsigned char ClampByte(float s)
{
    if (!(s >= 0.0f)) {
        return 0;
    }
    if (s > 255.0f) {
        s = 255.0f;
    }
    return static_cast<unsigned char>(static_cast<int>(s));
}

}  // namespace
}  // namespace zel::imaging::filter::detail
