#pragma once

namespace zel::imaging::filter {

// Bilinear resampling of a 32-bit picture by `scale` (destination pixel j reads source position
// j / scale); neighbours past the last column or row count as black. Alpha 255. A source
// position outside the source also counts as black, so nothing outside src is read.
void bilinear(unsigned char* dst, int dstWidth, int dstHeight, int dstStride, unsigned char* src, int srcWidth,
              int srcHeight, int srcStride, float scale);
void bilinear_cpp(unsigned char* dst, int dstWidth, int dstHeight, int dstStride, unsigned char* src, int srcWidth,
                  int srcHeight, int srcStride, float scale);

}  // namespace zel::imaging::filter
