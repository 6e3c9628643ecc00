#pragma once

// OpenGL image view: the vertex buffer of the quad a layer is drawn on.

#include <QRectF>

#include <array>
#include <vector>

#include "measure/d3d10/texture2d.h"

namespace zel::d3d10 {
class direct3d;
}

namespace zel::d3d10::orthograph {

// The quad a layer is drawn on: four vertices of a position (x, y, 0, 1) and a texture
// coordinate (u, v), drawn as a triangle strip. World units are pixels with y up; the quad is
// centred on the origin. A picture held in several pieces (bands of rows) gets one quad a
// piece, together covering the same rectangle; or, where the frame cuts each piece to its own
// rectangle with the scissor, one triangle a piece over the part of it a frame shows (Cover).
// Device side made and used on the render thread only.
class vertex4 {
public:
    static constexpr int kFloats = 6;       // per vertex
    static constexpr int kStride = 24;      // bytes per vertex
    using vertices = std::array<float, 4 * kFloats>;
    using rectangle = std::array<float, 6 * kFloats>;

    vertex4() = default;
    vertex4(const vertex4&) = delete;
    vertex4& operator=(const vertex4&) = delete;
    virtual ~vertex4();

    // The four vertices of a w x h quad: bottom-left, top-left, bottom-right, top-right; the
    // top row of the picture has v = 0. A mirror flag turns u into 1 - u (horizontal) or v
    // into 1 - v (vertical).
    static vertices Vertices(float width, float height, bool mirrorHorizontal, bool mirrorVertical);
    // The part of that quad a piece of the picture covers, in the same order, with the
    // piece's texture coordinates. The whole-picture piece gives the quad above.
    static vertices Vertices(float width, float height, const texture2d::piece& piece,
                             bool mirrorHorizontal, bool mirrorVertical);
    // The part cover of that quad (the picture's pixels, y down) as two triangles, with the
    // piece's texture coordinates, that share their corners' very values: the software driver
    // takes such a pair for one rectangle and fills it whole, where two triangles that meet on
    // a diagonal are each shaded in masked parts in every screen tile the diagonal crosses
    // (for a band as wide as the picture, every tile the band meets).
    static rectangle Cover(float width, float height, const texture2d::piece& piece, const QRectF& cover,
                           bool mirrorHorizontal, bool mirrorVertical);

    // The buffer for a w x h quad (anew when the size changed); false without a context.
    virtual bool Create(direct3d& device, float width, float height);
    // The same for a quad in pieces, written anew when the size or the pieces changed. With
    // covers (one a piece, picture pixels), each piece is its Cover triangle of its cover.
    bool Create(direct3d& device, float width, float height, const std::vector<texture2d::piece>& pieces,
                const std::vector<QRectF>& covers = {});
    // Rewrites the texture coordinates for the mirror flags.
    void Write(direct3d& device, bool mirrorHorizontal, bool mirrorVertical);
    // Draws the quad (or triangle) of one piece.
    void Draw(direct3d& device, size_t piece = 0);
    virtual void Release(direct3d& device);

    bool IsEmpty() const { return mBuffer == 0; }
    float Width() const { return mWidth; }
    float Height() const { return mHeight; }
    // Whether the texture coordinates were last written for these mirror flags.
    bool WrittenFor(bool mirrorHorizontal, bool mirrorVertical) const
    {
        return mMirrorHorizontal == mirrorHorizontal && mMirrorVertical == mirrorVertical;
    }

private:
    std::vector<float> _Data(bool mirrorHorizontal, bool mirrorVertical) const;

    unsigned int mArray = 0;
    unsigned int mBuffer = 0;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    std::vector<texture2d::piece> mPieces;  // ids unused
    std::vector<QRectF> mCovers;            // empty: quads
    bool mMirrorHorizontal = false;
    bool mMirrorVertical = false;
};

}  // namespace zel::d3d10::orthograph
