#include "imaging/filter/matrix.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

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
    double sum = 0.0;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const float g = _Gaussian(static_cast<float>(j) - c, static_cast<float>(i) - c, sigma);
            Set(i, j, g);
            sum += static_cast<double>(g);
        }
    }
    // Sampled on a few pixels the bell holds well under its whole weight (0.78 at size 3), and a
    // kernel that does not sum to 1 brightens or darkens every flat area; an unsharp mask made
    // from it would lift a flat 100 to 122. Each coefficient is divided by the same sum, so
    // mirrored coefficients stay equal to the last bit.
    if (!(sum > 0.0) || !std::isfinite(sum))
        return;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            Set(i, j, static_cast<float>(static_cast<double>(At(i, j)) / sum));
        }
    }
    _Settle(1.0f);
}

bool matrix::_KeepsFlat(float total) const
{
    // The convolution's own sum, term by term in single precision, then clamped and truncated.
    for (int v = 0; v < 256; ++v) {
        float s = 0.0f;
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                s = s + At(i, j) * static_cast<float>(v);
            }
        }
        const double exact = static_cast<double>(total) * v + 1e-6;
        const int wanted = exact <= 0.0 ? 0 : exact >= 255.0 ? 255 : static_cast<int>(exact);
        const int got = !(s > 0.0f) ? 0 : s >= 255.0f ? 255 : static_cast<int>(s);
        if (got != wanted)
            return false;
    }
    return true;
}

void matrix::_Settle(float total)
{
    // Coefficients that sum to 1 in exact arithmetic may sum to a hair below it in the
    // convolution's rounded sum, and truncation then takes a flat 5 to 4. The centre, the one
    // coefficient without a mirror, is raised by the fewest units in the last place that keep
    // every flat area at total x its value.
    if (size <= 0)
        return;
    const int c = (size - 1) / 2;
    const float centre = At(c, c);
    for (int step = 0; step < 64; ++step) {
        if (_KeepsFlat(total))
            return;
        Set(c, c, std::nextafter(At(c, c), std::numeric_limits<float>::infinity()));
    }
    if (!_KeepsFlat(total))
        Set(c, c, centre);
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
    _Settle(amount);
}

}  // namespace zel::imaging::filter
