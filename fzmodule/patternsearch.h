#pragma once

// The pattern search core: a model (a rectangle of a colour image) is registered into a
// byte block, and later found again in another image by normalised cross-correlation:
// a coarse scan on a sparse grid proposes at most 64 candidates, a fine scan around each
// one picks the best position, optionally refined below a pixel.
//
// Blocks are little-endian byte records (layouts below); the functions read and write
// them field by field. Every work buffer belongs to the call; the functions keep no
// state and may run on several threads at once on different blocks.
// Coordinates: image pixels, (0, 0) top-left, rectangles with inclusive sides.

#include <cstddef>
#include <cstdint>

namespace zel::fzmodule {

// Result codes of the search functions.
enum : int {
    kSearchOk = 0,
    kSearchNotFound = -1,
    kSearchBadFigure = -3,  // also a bad image or model block
    kSearchFlatModel = -5,
    kSearchNoMemory = -7,
};

// The IMAGE block: this 80-byte header, then three planes of width * height bytes each
// (rows of width bytes from the top): plane 0 red, 1 green, 2 blue.
struct IMAGE {
    int32_t type;      // 2
    int32_t width;
    int32_t height;
    int32_t one;       // 1
    int32_t planes;    // 3
    int32_t size;      // width * height * 3
    int32_t minusOne;  // -1
    int32_t reserved;  // 0
    double transform[6];  // identity: 1, 0, 0, 1, 0, 0
};
static_assert(sizeof(IMAGE) == 80);

// The FIG_HEADER block: total size in bytes, number of items, then the items. An item of
// type 8 is a rectangle of 20 bytes: type (16-bit), flag (16-bit; 0 = part of the region,
// else cut out of it), left, top, right, bottom (32-bit, inclusive).
struct FIG_HEADER {
    uint16_t size;
    uint16_t count;
};

// Byte size of the model block for the region of `figures` (which must lie inside the
// image), or kSearchBadFigure. The three unnamed integers are not used.
int SearchModelSize(const IMAGE* image, const FIG_HEADER* figures, int, int, int, int level,
                    int grid, int factor, int fine);

// Builds the model block into `model`, which holds SearchModelSize bytes.
int SearchModel(const IMAGE* image, const FIG_HEADER* figures, int, int, int, int level,
                int grid, int factor, int fine, unsigned char* model);

// Finds the model inside the region of `figures` (one rectangle, clipped to the image).
// On success x, y = displacement from the registered place + offsets, angle = 0, score =
// match in percent. When the scan fails (not found, no memory) all four are 0; a bad
// figure list, image or model block leaves them untouched.
int Search(const IMAGE* image, const FIG_HEADER* figures, int subPixel, double offsetX,
           double offsetY, int minScore, const unsigned char* model, double* x, double* y,
           double* angle, double* score);
// The same for a model block of modelSize bytes from elsewhere (a stored model): a block
// whose headers claim more than it holds is a bad block (kSearchBadFigure).
int Search(const IMAGE* image, const FIG_HEADER* figures, int subPixel, double offsetX,
           double offsetY, int minScore, const unsigned char* model, size_t modelSize,
           double* x, double* y, double* angle, double* score);

}  // namespace zel::fzmodule
