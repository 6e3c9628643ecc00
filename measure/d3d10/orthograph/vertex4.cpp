/*
 * Turns a layer's size, its pieces and the mirror flags into vertices and keeps them in one GL
 * buffer with a vertex array. Create records the geometry and Write the mirror flags; both rebuild
 * the whole buffer through _Data, which picks quads or cover rectangles. Draw then selects one
 * piece by its offset in that buffer, so pieces keep the order they were given in. Release has to
 * come before destruction, as the destructor asserts that the buffer is gone.
 */
#include "measure/d3d10/orthograph/vertex4.h"

#include <QOpenGLFunctions_3_3_Core>

#include <algorithm>

#include "measure/d3d10/direct3d.h"
#include "measure/d3d10/orthograph/shader.h"

namespace zel::d3d10::orthograph {

vertex4::~vertex4() { Q_ASSERT(mBuffer == 0); }

vertex4::vertices vertex4::Vertices(float w, float h, bool mirrorHorizontal, bool mirrorVertical)
{
    return Vertices(w, h, texture2d::piece(), mirrorHorizontal, mirrorVertical);
}

vertex4::vertices vertex4::Vertices(float w, float h, const texture2d::piece& p, bool mirrorHorizontal,
                                    bool mirrorVertical)
{
    // Picture columns and rows in fractions, top row 0; a mirror shows row r where row 1 - r
    // would be.
    const float uLeft = (mirrorHorizontal ? 1.0f : 0.0f) / p.texWidth;
    const float uRight = (mirrorHorizontal ? 0.0f : 1.0f) / p.texWidth;
    // A vertical mirror moves the piece to the opposite side of the quad and also turns its rows
    // over. With h = 100 and a piece from 0.25 to 0.5 whose texture starts at 0.25 and is 0.25
    // high, the mirrored quad runs from y = 0 down to -25, with v = 1 at its top and 0 at its
    // bottom.
    const float rowTop = mirrorVertical ? p.bottom : p.top;  // the row shown at the quad's top
    const float rowBottom = mirrorVertical ? p.top : p.bottom;
    const float shownTop = mirrorVertical ? 1.0f - p.bottom : p.top;
    const float shownBottom = mirrorVertical ? 1.0f - p.top : p.bottom;
    const float yTop = h / 2 - shownTop * h;
    const float yBottom = h / 2 - shownBottom * h;
    const float vTop = (rowTop - p.texTop) / p.texHeight;
    const float vBottom = (rowBottom - p.texTop) / p.texHeight;
    return {
        -w / 2, yBottom, 0.0f, 1.0f, uLeft, vBottom,
        -w / 2, yTop, 0.0f, 1.0f, uLeft, vTop,
        +w / 2, yBottom, 0.0f, 1.0f, uRight, vBottom,
        +w / 2, yTop, 0.0f, 1.0f, uRight, vTop,
    };
}

vertex4::rectangle vertex4::Cover(float w, float h, const texture2d::piece& p, const QRectF& cover,
                                  bool mirrorHorizontal, bool mirrorVertical)
{
    // A point of the picture (pixels, y down) where Vertices puts it: a horizontal mirror
    // shows column c where w - c would be, a vertical one row r where h - r would be.
    const auto at = [&](double x, double y, float* v) {
        v[0] = mirrorHorizontal ? w / 2 - float(x) : float(x) - w / 2;
        v[1] = mirrorVertical ? float(y) - h / 2 : h / 2 - float(y);
        v[2] = 0.0f;
        v[3] = 1.0f;
        v[4] = float(x) / w / p.texWidth;
        v[5] = (float(y) / h - p.texTop) / p.texHeight;
    };
    // Two triangles that share the corners' very values: the software driver takes such a
    // pair for one rectangle and fills it without a diagonal.
    rectangle r{};
    at(cover.left(), cover.bottom(), &r[0]);
    at(cover.right(), cover.bottom(), &r[kFloats]);
    at(cover.right(), cover.top(), &r[2 * kFloats]);
    at(cover.left(), cover.bottom(), &r[3 * kFloats]);
    at(cover.right(), cover.top(), &r[4 * kFloats]);
    at(cover.left(), cover.top(), &r[5 * kFloats]);
    return r;
}

// Each piece takes 4 vertices as a quad or 6 as a cover, one form for the whole buffer; Draw
// computes its offsets from the same numbers. The flags are parameters because Write passes new
// ones before it stores them.
std::vector<float> vertex4::_Data(bool mirrorHorizontal, bool mirrorVertical) const
{
    std::vector<float> data;
    data.reserve(mPieces.size() * 4 * kFloats);
    for (size_t i = 0; i < mPieces.size(); ++i) {
        if (mCovers.empty()) {
            const vertices v = Vertices(mWidth, mHeight, mPieces[i], mirrorHorizontal, mirrorVertical);
            data.insert(data.end(), v.begin(), v.end());
        } else {
            const rectangle r = Cover(mWidth, mHeight, mPieces[i], mCovers[i], mirrorHorizontal, mirrorVertical);
            data.insert(data.end(), r.begin(), r.end());
        }
    }
    return data;
}

bool vertex4::Create(direct3d& device, float width, float height)
{
    return Create(device, width, height, std::vector<texture2d::piece>(1));
}

bool vertex4::Create(direct3d& device, float width, float height, const std::vector<texture2d::piece>& pieces,
                     const std::vector<QRectF>& covers)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    // Covers are matched to pieces by index, so their counts must agree unless there are no covers
    // at all. A refusal here leaves the existing buffer and geometry as they were.
    if (!gl || pieces.empty() || (!covers.empty() && covers.size() != pieces.size()))
        return false;
    // Compares just the fields the vertices are computed from, so pieces that differ in nothing
    // but their texture id do not cause a rewrite.
    const auto same = [](const texture2d::piece& a, const texture2d::piece& b) {
        return a.top == b.top && a.bottom == b.bottom && a.texTop == b.texTop &&
               a.texHeight == b.texHeight && a.texWidth == b.texWidth;
    };
    if (mBuffer != 0 && width == mWidth && height == mHeight && covers == mCovers &&
        std::equal(pieces.begin(), pieces.end(), mPieces.begin(), mPieces.end(), same))
        return true;
    // Stored before _Data runs, since it reads these members. The mirror flags stay as last
    // written, so a resized quad keeps its mirroring.
    mWidth = width;
    mHeight = height;
    mPieces = pieces;
    mCovers = covers;
    const std::vector<float> data = _Data(mMirrorHorizontal, mMirrorVertical);
    if (mBuffer != 0) {
        // The covers follow every pan: the buffer stays and takes the new vertices, its old
        // storage orphaned as Write does.
        gl->glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        // The buffer keeps its name, so the vertex array's attribute pointers stay valid and need
        // no new set-up, even when the amount of data changes.
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                         GL_DYNAMIC_DRAW);
        return true;
    }
    gl->glGenVertexArrays(1, &mArray);
    gl->glBindVertexArray(mArray);
    gl->glGenBuffers(1, &mBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_DYNAMIC_DRAW);
    gl->glEnableVertexAttribArray(shader::kPosition);
    gl->glVertexAttribPointer(shader::kPosition, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
    gl->glEnableVertexAttribArray(shader::kTexcoord);
    // The texture coordinate follows the four position floats, 16 bytes into each 24-byte vertex.
    // The pointer call also ties the attribute to the buffer bound at that moment, so the buffer
    // has to be bound before it.
    gl->glVertexAttribPointer(shader::kTexcoord, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
    gl->glBindVertexArray(0);
    return true;
}

void vertex4::Write(direct3d& device, bool mirrorHorizontal, bool mirrorVertical)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    if (!gl || mBuffer == 0)
        return;
    const std::vector<float> data = _Data(mirrorHorizontal, mirrorVertical);
    // Remembered for WrittenFor and for the next Create. Without a buffer the method has already
    // returned, and the flags keep their former values.
    mMirrorHorizontal = mirrorHorizontal;
    mMirrorVertical = mirrorVertical;
    gl->glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    // Orphans the old storage, so a frame still reading it is not waited for.
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_DYNAMIC_DRAW);
}

void vertex4::Draw(direct3d& device, size_t piece)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    if (!gl || mArray == 0 || piece >= mPieces.size())
        return;
    gl->glBindVertexArray(mArray);
    // The first vertex depends on the form _Data wrote: piece 2 starts at vertex 8 as a strip and
    // at vertex 12 as two triangles.
    if (mCovers.empty())
        gl->glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(piece * 4), 4);
    else
        gl->glDrawArrays(GL_TRIANGLES, static_cast<GLint>(piece * 6), 6);
    gl->glBindVertexArray(0);
}

void vertex4::Release(direct3d& device)
{
    if (QOpenGLFunctions_3_3_Core* gl = device.Functions()) {
        if (mBuffer != 0)
            gl->glDeleteBuffers(1, &mBuffer);
        if (mArray != 0)
            gl->glDeleteVertexArrays(1, &mArray);
    }
    // Zeroed even when there are no GL functions to delete with, which is what the destructor's
    // assert checks. The next Create then builds the buffer and array anew, unmirrored until Write
    // is called.
    mBuffer = 0;
    mArray = 0;
    mWidth = 0.0f;
    mHeight = 0.0f;
    mPieces.clear();
    mCovers.clear();
    mMirrorHorizontal = false;
    mMirrorVertical = false;
}

}  // namespace zel::d3d10::orthograph
