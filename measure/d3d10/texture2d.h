#pragma once

// OpenGL image view: a picture held as OpenGL textures for the composition.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/direct2d/wic.h"

namespace zel::d3d10 {

class direct3d;

// A picture held by the render device for sampling. Made, filled and released on the render
// thread with the device's context current.
//
// A small picture goes up whole in Begin. A large one is held as a pyramid of copies: a copy
// reduced by a power of two with sides of at most kReducedSide (each texel the mean of a block
// of the picture), sent at once in Begin and kept for the picture's life; and, finer than it,
// the copies of half, a quarter and an eighth of its sides and the picture itself at full
// resolution, each cut into bands of rows. A minified view draws the coarsest copy that still
// holds a texel for each screen pixel: the screen shows each texel as the mean of the pixels it
// covers, not a sample every few pixels, and the device reads a far smaller texture.
//
// The bands go to the device when a frame shows them (Prepare) and stay while the budget
// allows; past it, the least recently shown go first. A fitted view of a large picture so holds
// only its coarsest copy, and zooming in and panning over the whole of it holds at most the
// budget (or the one screen a frame shows, should that be more). Each band is made from the
// picture's own rows when it is sent, so no second copy of the picture is held. A band that
// is not on the device yet is drawn from the coarsest copy, which shows its rows correctly at
// a coarser grain. Step sends every band in turn instead, for a caller that wants the whole
// picture on the device.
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
    // The size of one band. Each seam between bands on the screen is a row of tiles that the
    // software driver shades in two masked parts, and each band is a draw of its own; a
    // larger band sends more at once, which the step of a pan into it waits for. With each
    // band one triangle cut by the scissor the seams cost little: bands twice this size panned
    // no faster, and made a drag's step into a new band wait half as long again.
    static constexpr int kBandBytes = 4 * 1024 * 1024;
    // The largest reduction factor of the finer copies.
    static constexpr int kLevelFactor = 8;
    // The largest reduction factor Reduce takes: the sums of a block's rows must fit 16 bits.
    static constexpr int kMaxFactor = 256;
    // The bytes of bands a picture keeps on the device by default: a 1280 x 800 view of a
    // 7000-pixel-wide picture needs 48 MiB of full-resolution bands at a zoom just above 1/2,
    // 24 MiB of the half copy's at a third and 12 MiB of the quarter's at a fifth, so zooming
    // in and out over one place sends nothing twice.
    static constexpr size_t kResidentBytes = 96u * 1024u * 1024u;
    // The bands a frame sends whatever they take: a step of a pan or a zoom seldom shows more
    // new ones, so it shows them in its own frame even on a busy machine.
    static constexpr int kLeastBands = 4;

    texture2d() = default;
    texture2d(const texture2d&) = delete;
    texture2d& operator=(const texture2d&) = delete;
    virtual ~texture2d();

    // Copies the whole picture to the device at once, making the textures anew when its size
    // changed. A picture larger than the device takes is sent as a smoothly reduced copy.
    // False for an empty picture or a device without a context.
    bool Upload(direct3d& device, const tools::direct2d::wic& picture);
    // Starts sending the picture: a small one (or any when staged is false) goes whole, a
    // large one as its coarsest copy; its bands follow through Prepare or Step. The picture's
    // pixels are shared, not copied, for as long as it is held: nobody may write into them
    // meanwhile (a Qt picture's writer detaches its own copy first).
    bool Begin(direct3d& device, const tools::direct2d::wic& picture, bool staged);
    // The same for a Qt picture, whose pixels are shared likewise.
    bool Begin(direct3d& device, const QImage& picture, bool staged);
    // Sends the next full-resolution band, and the finer copies' bands it completes, for about
    // budgetMs milliseconds (at least one band). True when the picture is complete on the
    // device afterwards.
    bool Step(direct3d& device, int budgetMs);
    // Whether every band of every copy is on the device.
    bool Complete() const;
    virtual void Release(direct3d& device);

    // What a frame at a zoom (window pixels per picture pixel) draws of the picture's rows
    // [top, bottom) (fractions): the bands of the copy that serves the zoom, sent first where
    // they are not on the device yet, for about budgetMs milliseconds (at least kLeastBands); a
    // band left unsent is stood in for by the coarsest copy over its rows, and waiting tells
    // that some were. A picture sent whole is its one piece.
    std::vector<piece> Prepare(direct3d& device, double zoom, float top, float bottom, int budgetMs,
                               bool* waiting = nullptr);
    // Sends, for about budgetMs milliseconds, the bands the last Prepare stood in for. True
    // while some remain unsent.
    bool Fill(direct3d& device, int budgetMs);
    // The bytes of bands to keep on the device; past it, the least recently shown go.
    void Budget(size_t bytes) { mBudget = bytes; }
    // The bytes of bands on the device now (the coarsest copy not counted).
    size_t ResidentBytes() const { return mResident; }

    // The full-resolution bands (id 0 while not on the device).
    const std::vector<piece>& Pieces() const { return mPieces; }
    // The coarsest copy of a staged picture; null for a picture sent whole.
    const piece* Reduced() const { return mReduced.id != 0 ? &mReduced : nullptr; }
    // Picture pixels per reduced texel along each side (1 without a reduced copy).
    int Factor() const { return mFactor; }
    // The bands of the finer copies of half, a quarter... of the sides: factor 2's first, then
    // each coarser copy's (a copy that fits one band is one piece); id 0 while not on the
    // device. A copy the device cannot hold has no bands.
    const std::vector<piece>& Levels() const { return mLevels; }
    // The reduction factor of the copy that serves a zoom: the coarsest with at least a texel
    // a window pixel; 1 for full resolution (a picture sent whole, zooms above 1/2).
    int FactorAt(double zoom) const;
    // Once Complete, the first band of the copy that serves a zoom (Reduced() until then);
    // null for full resolution.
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
    // Where a band's texels come from: the copy's factor and its rows (of that copy) the
    // texture holds, [from, to); when it was last shown.
    struct span {
        int factor = 1;
        int from = 0;
        int to = 0;
        uint64_t shown = 0;
    };
    // The bands of one copy in mPieces (factor 1) or mLevels.
    struct copy {
        int factor = 1;
        size_t first = 0;
        size_t count = 0;
    };

    // The bands of a copy reduced by factor (1: the picture) appended to pieces and spans.
    void _Layout(int factor, std::vector<piece>& pieces, std::vector<span>& spans);
    // Rows [y, y + rows) of the image into the texture from its row at; a new texture is made
    // height rows high (rows when 0).
    void _Send(direct3d& device, unsigned int& id, const QImage& image, int y, int rows, int at = 0,
               int height = 0);
    // The picture's rows [from, to) as a 32-bit picture: its own pixels where it is one,
    // else a converted copy of those rows.
    QImage _Rows(int from, int to) const;
    // Makes one band's texels from the picture and sends them.
    void _SendBand(direct3d& device, piece& p, const span& s);
    // Sends band i of the copy, letting the least recently shown go first while the budget
    // has no room for it.
    void _Bring(direct3d& device, const copy& c, size_t i);
    // Lets bands go until room bytes fit the budget (never one the frame under way shows);
    // the texture of one of them of the same size as like's is kept and handed back (0 for
    // none).
    unsigned int _Evict(direct3d& device, size_t room, const span& like);
    piece& _Piece(const copy& c, size_t i) { return c.factor == 1 ? mPieces[c.first + i] : mLevels[c.first + i]; }
    span& _Span(const copy& c, size_t i) { return c.factor == 1 ? mPieceSpans[c.first + i] : mLevelSpans[c.first + i]; }
    const copy* _CopyAt(double zoom) const;
    size_t _Bytes(const span& s) const;
    void _DeleteTexture(direct3d& device, unsigned int& id);
    // Deletes every band's texture.
    void _DeleteBands(direct3d& device);

    std::vector<piece> mPieces;
    std::vector<span> mPieceSpans;
    piece mReduced;
    int mFactor = 1;
    std::vector<piece> mLevels;
    std::vector<span> mLevelSpans;
    std::vector<copy> mCopies;   // the full-resolution bands first, then the finer copies by factor
    int mWidth = 0;            // the size the bands are laid out for
    int mHeight = 0;
    bool mWhole = false;       // sent whole: one piece, no copies
    QImage mSource;            // the picture being held; shares its pixels
    bool mPremultiplied = false;
    size_t mBudget = kResidentBytes;
    size_t mResident = 0;
    uint64_t mFrame = 0;       // counts the Prepare calls, for the least recently shown
    // The last Prepare's copy and bands, for Fill.
    int mWanted = -1;          // index in mCopies; -1 for none
    size_t mWantedFirst = 0;
    size_t mWantedEnd = 0;
};

}  // namespace zel::d3d10
