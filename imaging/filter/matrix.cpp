#include "imaging/filter/matrix.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace zel::imaging::filter {

void matrix::Create(int n)
{
    if (n <= 0) {
        Release();
        return;
    }
    size = n;
    buffer.Alloc(static_cast<size_t>(n) * n * 4 * sizeof(float));
}

void matrix::Release()
{
    buffer.Free();
    size = 0;
}

float matrix::At(int row, int column) const
{
    float v;
    std::memcpy(&v, buffer.As<unsigned char>() + (static_cast<size_t>(row) * size + column) * 16, sizeof v);
    return v;
}

void matrix::Set(int row, int column, float value)
{
    unsigned char* p = buffer.As<unsigned char>() + (static_cast<size_t>(row) * size + column) * 16;
    for (int lane = 0; lane < 4; ++lane) {
        std::memcpy(p + lane * sizeof(float), &value, sizeof value);
    }
}

void matrix::Median(int n)
{
    Create(n);
    const float k = 1.0f / static_cast<float>(n * n);
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            Set(i, j, k);
        }
    }
}

float matrix::_Gaussian(float x, float y, float sigma)
{
    // The exponent in single precision, the value itself in double, as the stored kernels are made.
    const float q = (x * x + y * y) / (2.0f * (sigma * sigma));
    const double s = static_cast<double>(sigma);
    return static_cast<float>(std::pow(2.718281828459045, -static_cast<double>(q)) /
                              (6.283185307179586 * (s * s)));
}

void matrix::Gaussian(int n, float sigma)
{
    Create(n);
    const float c = static_cast<float>(n - 1) * 0.5f;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            Set(i, j, _Gaussian(static_cast<float>(j) - c, static_cast<float>(i) - c, sigma));
        }
    }
}

void matrix::Unsharp(float amount)
{
    const int centre = (size - 1) / 2;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const float k = At(i, j);
            Set(i, j, (i == centre && j == centre) ? (2.0f - k) * amount : -k * amount);
        }
    }
}

}  // namespace zel::imaging::filter
