#pragma once

namespace zel::imaging::filter {

// Grey conversions. Pictures are 32-bit blue, green, red, alpha, rows `stride` bytes apart;
// 8-bit planes have rows of exactly width bytes. Pictures of no pixels, or rows longer than the
// stride, are left alone. Called on any thread; no state.

// grey = trunc(0.114478 B) + trunc(0.298912 R) + trunc(0.586611 G) into blue, green and red;
// alpha copied from src. White gives 254.
void monotone(unsigned char* dst, unsigned char* src, int width, int height, int stride);
// grey = trunc(0.298912 R + 0.586611 G + 0.114478 B) into an 8-bit plane. White gives 255.
void monotone8(unsigned char* dst, unsigned char* src, int width, int height, int stride);
// As monotone8, but 0 is written as 1, so every value lies from 1 to 255.
void monotone8fz(unsigned char* dst, unsigned char* src, int width, int height, int stride);
// An 8-bit plane (src) into grey pixels (dst, with the stride), alpha 255.
void monotone32(unsigned char* dst, unsigned char* src, int width, int height, int stride);

}  // namespace zel::imaging::filter
