#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// A 32-bit blue, green, red, alpha picture for the kernel tests, with optional padding between
// rows so that kernels that confuse width and stride show it. Bytes outside the rows' pixels are
// filled with a marker and must stay untouched.
struct Picture {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<unsigned char> bytes;

    Picture(int w, int h, int padding = 0, unsigned char fill = 0)
        : width(w), height(h), stride(w * 4 + padding), bytes(static_cast<size_t>(stride) * (h > 0 ? h : 0), fill)
    {
    }

    unsigned char* bits() { return bytes.data(); }
    unsigned char* at(int x, int y) { return bytes.data() + static_cast<size_t>(y) * stride + x * 4; }
    const unsigned char* at(int x, int y) const
    {
        return bytes.data() + static_cast<size_t>(y) * stride + x * 4;
    }
    void set(int x, int y, int b, int g, int r, int a = 255)
    {
        unsigned char* p = at(x, y);
        p[0] = static_cast<unsigned char>(b);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
        p[3] = static_cast<unsigned char>(a);
    }
    void fill(int b, int g, int r, int a = 255)
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                set(x, y, b, g, r, a);
            }
        }
    }
    static Picture random(int w, int h, uint32_t seed, int padding = 0)
    {
        Picture p(w, h, padding, 0x5A);
        std::mt19937 gen(seed);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 4; ++c) {
                    p.at(x, y)[c] = static_cast<unsigned char>(gen());
                }
            }
        }
        return p;
    }
};
