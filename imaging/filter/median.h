#pragma once

namespace zel::imaging::filter {

// Median filters of 32-bit blue, green, red, alpha pictures. dst and src are distinct buffers of
// width x height pixels, rows `stride` bytes apart. Inside the window's reach each of blue,
// green and red is the median of its n x n window (taken per channel, so the result may be a
// colour no pixel of the window has); alpha becomes 255. The outer (n - 1) / 2 rows and columns
// are copied from src with alpha 255. Pictures of no pixels, or rows longer than the stride, are
// left alone. Called on any thread; no state.

// The median of size n: 3, 5 or 7; any other n writes nothing. This and median3x3s select with
// branch-free networks of byte minima and maxima, sixteen lanes at a time; they give the same
// bytes as the counting sort of the plain forms.
void median(unsigned char* dst, unsigned char* src, int width, int height, int stride, int n);
void median3x3s(unsigned char* dst, unsigned char* src, int width, int height, int stride);
// The plain C++ forms: each window sorted with a 4-bit counting sort.
void median3x3s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride);
void median5x5s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride);
void median7x7s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride);

}  // namespace zel::imaging::filter
