#pragma once

#include <span>

#include "imaging/dib.h"

namespace zel::imaging::filter {

// Smooths the seams of a picture assembled from tiles: a 5 x 5 median over a strip 60 pixels
// wide (or high) centred on each seam. The picture is changed in place; the caller holds it
// locked for reading and writing for the call. Runs on the caller's thread.
class tiling {
public:
    tiling() = default;
    virtual ~tiling() = default;

    // Vertical seams at the x positions of `columns`, then horizontal seams at the y positions
    // of `rows`, each in order. A seam closer to a border than 30 pixels is skipped, since its
    // strip would reach outside the picture.
    void Run(dib& picture, std::span<const int> columns, std::span<const int> rows);
};

}  // namespace zel::imaging::filter
