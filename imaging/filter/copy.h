#pragma once

namespace zel::imaging::filter {

// Copies a width x height block of 32-bit pixels from (srcX, srcY) of src to (dstX, dstY) of
// dst, row by row. The caller keeps the block inside both buffers; debug builds assert it, and a
// block that does not lie inside both is not copied.
void copy(unsigned char* dst, int dstWidth, int dstHeight, int dstStride, unsigned char* src, int srcWidth,
          int srcHeight, int srcStride, int dstX, int dstY, int srcX, int srcY, int width, int height);

}  // namespace zel::imaging::filter
