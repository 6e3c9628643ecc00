#pragma once

namespace zel::imaging::filter {

// Kept for the interface: no caller needs a colour mean, and both return 0.
unsigned long color24(unsigned char* bits, int width, int height, int stride);
unsigned long color32(unsigned char* bits, int width, int height, int stride);

}  // namespace zel::imaging::filter
