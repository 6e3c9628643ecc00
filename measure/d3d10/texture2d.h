#pragma once

// OpenGL image view: a picture held as OpenGL textures for the composition.

#include <vector>

#include "tools/direct2d/wic.h"

namespace zel::d3d10 {

class direct3d;

// A picture held by the render device for sampling. Made, filled and released on the render
// thread with the device's context current.
//
// A large picture goes up in two stages, so that the first frame need not wait for the whole
// of it: Begin sends at once a copy reduced by a power of two (each texel the mean of a block
// of the picture), and each Step then sends the next band of rows at full resolution, until
// Complete. Until then frames draw the reduced copy, which shows the whole picture correctly
// at a coarser grain; afterwards the reduced copy serves the zooms at which it holds as much
// detail as the screen shows. A small picture goes up whole in Begin.
//
// Between the two, a staged picture also gets reduced copies of half, a quarter and an eighth
// of its sides (those finer than the first stage's copy), built from each band as it is sent.
// A minified view draws the coarsest copy that still holds a texel for each screen pixel: the
// screen shows each texel as the mean of the pixels it covers, not a sample every few pixels,
// and the device reads a far smaller texture. Above a zoom of 1/2 the full-resolution pieces
// are drawn as ever.
//
// Coordinates: a band and a piece's texture are given in fractions of the picture's height
// (rows) and width (columns), top row 0.
class texture2d {
public:
    // One texture of a picture and the part of the picture it shows.
    struct piece {
        unsigned int id = 0;
        float top = 0.0f;        // rows shown, [top, bottom)
        float bottom = 1.0f;
        float texTop = 0.0f;     // rows the texture holds, from texTop for texHeight
        float texHeight = 1.0f;
        float texWidth = 1.0f;   // columns the texture holds, from 0
    };

    // Pictures with a side above this go up in stages; the reduced copy's sides are at most
    // this.
    static constexpr int kReducedSide = 1024;
    // The size of one band of a staged upload.
    static constexpr int kBandBytes = 4 * 1024 * 1024;
    // The largest reduction factor of a copy built while the bands go up.
    static constexpr int kLevelFactor = 8;
    // The largest reduction factor Reduce takes: the sums of a block's rows must fit 16 bits.
    static constexpr int kMaxFactor = 256;

    texture2d() = default;
    texture2d(const texture2d&) = delete;
    texture2d& operator=(const texture2d&) = delete;
    virtual ~texture2d();

    // Copies the whole picture to the device at once, making the textures anew when its size
    // changed. A picture larger than the device takes is sent as a smoothly reduced copy.
    // False for an empty picture or a device without a context.
    bool Upload(direct3d& device, const tools::direct2d::wic& picture);
    // Starts sending the picture: a small one (or any when staged is false) goes whole, a
    // large one as its reduced copy; the rest follows through Step. The picture's pixels are
    // shared, not copied, until the upload is complete: nobody may write into them meanwhile.
    bool Begin(direct3d& device, const tools::direct2d::wic& picture, bool staged);
    // The same for a Qt picture, whose pixels are shared likewise.
    bool Begin(direct3d& device, const QImage& picture, bool staged);
    // Sends bands of full-resolution rows for about budgetMs milliseconds (at least one
    // band). True when the picture is complete on the device afterwards.
    bool Step(direct3d& device, int budgetMs);
    bool Complete() const { return mNext >= mPieces.size() && !mPieces.empty(); }
    virtual void Release(direct3d& device);

    // The full-resolution pieces; drawable once Complete.
    const std::vector<piece>& Pieces() const { return mPieces; }
    // The reduced copy of a staged picture; null for a picture sent whole.
    const piece* Reduced() const { return mReduced.id != 0 ? &mReduced : nullptr; }
    // Picture pixels per reduced texel along each side (1 without a reduced copy).
    int Factor() const { return mFactor; }
    // The reduced copies of half, a quarter... of the sides, finer than Reduced(): factor 2
    // first. Drawable once Complete; one the device cannot hold has id 0.
    const std::vector<piece>& Levels() const { return mLevels; }
    // What to draw at a zoom (window pixels per picture pixel): Reduced() until Complete,
    // then the coarsest copy with at least a texel a window pixel; null for the
    // full-resolution pieces (a picture sent whole, zooms above 1/2).
    const piece* ShownAt(double zoom) const;
    bool IsEmpty() const { return mPieces.empty() && mReduced.id == 0; }
    // Whether the uploaded pixels carry premultiplied alpha.
    bool Premultiplied() const { return mPremultiplied; }

    // The rows of one band for a picture of this width.
    static int BandRows(int width);
    // The picture reduced by factor along each side: each pixel the mean of its block (blocks
    // at the right and bottom edges may be smaller); straight alpha is averaged weighted by
    // alpha, so transparent pixels lend no colour. 32-bit pictures only; factor 1 to
    // kMaxFactor.
    static QImage Reduce(const QImage& picture, int factor);

private:
    void _Layout(int width, int height);
    // Rows [y, y + rows) of the image into the texture from its row at; a new texture is made
    // height rows high (rows when 0).
    void _Send(direct3d& device, unsigned int& id, const QImage& image, int y, int rows, int at = 0,
               int height = 0);
    // The picture's rows up to end (a multiple of the coarsest level's factor, or the height)
    // reduced into the copies of Levels.
    void _SendLevels(direct3d& device, int end);
    // A reduced copy's piece: the texture of a picture reduced by factor, which reaches past
    // the picture's right and bottom edges where they are no multiple of it.
    piece _ReducedPiece(int factor) const;
    void _DeleteTexture(direct3d& device, unsigned int& id);
    // Deletes the finer copies' textures and leaves `count` empty ones.
    void _DeleteLevels(direct3d& device, size_t count);

    std::vector<piece> mPieces;
    size_t mNext = 0;          // the next piece to send
    piece mReduced;
    int mFactor = 1;
    std::vector<piece> mLevels;  // factors 2, 4... below mFactor, at most kLevelFactor
    int mLevelRows = 0;          // the picture's rows already in mLevels
    int mWidth = 0;            // the size the pieces are laid out for
    int mHeight = 0;
    QImage mSource;            // the picture being sent; shares its pixels
    bool mPremultiplied = false;
};

}  // namespace zel::d3d10
