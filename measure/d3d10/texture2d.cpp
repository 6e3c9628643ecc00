#include "measure/d3d10/texture2d.h"

#include <QElapsedTimer>
#include <QOpenGLFunctions_3_3_Core>

#include <algorithm>
#include <cstdint>

#include "measure/d3d10/direct3d.h"

namespace zel::d3d10 {

texture2d::~texture2d() { Q_ASSERT(IsEmpty()); }

int texture2d::BandRows(int width) { return std::max(1, kBandBytes / (4 * std::max(width, 1))); }

QImage texture2d::Reduce(const QImage& picture, int factor)
{
    const int w = picture.width();
    const int h = picture.height();
    const int f = std::clamp(factor, 1, kMaxFactor);
    const int rw = (w + f - 1) / f;
    const int rh = (h + f - 1) / f;
    QImage out(rw, rh, picture.format());
    if (out.isNull())
        return out;
    const bool straight = picture.format() == QImage::Format_ARGB32;
    // Byte sums of a block's rows, channel by channel: a block has at most 256 rows of 255.
    std::vector<uint16_t> column(static_cast<size_t>(w) * 4);
    for (int ry = 0; ry < rh; ++ry) {
        const int y0 = ry * f;
        const int y1 = std::min(h, y0 + f);
        std::fill(column.begin(), column.end(), uint16_t(0));
        for (int y = y0; y < y1; ++y) {
            const uchar* row = picture.constScanLine(y);
            uint16_t* c = column.data();
            for (size_t i = 0; i < column.size(); ++i)
                c[i] = static_cast<uint16_t>(c[i] + row[i]);
        }
        auto* target = reinterpret_cast<uint32_t*>(out.scanLine(ry));
        for (int rx = 0; rx < rw; ++rx) {
            const int x0 = rx * f;
            const int x1 = std::min(w, x0 + f);
            const uint32_t n = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
            uint32_t s[4] = {0, 0, 0, 0};
            for (int x = x0; x < x1; ++x) {
                const uint16_t* c = &column[static_cast<size_t>(x) * 4];
                s[0] += c[0];
                s[1] += c[1];
                s[2] += c[2];
                s[3] += c[3];
            }
            if (straight && s[3] != 255u * n) {
                // Some pixels are translucent: their colour counts by their alpha.
                uint64_t wb = 0, wg = 0, wr = 0;
                for (int y = y0; y < y1; ++y) {
                    const auto* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
                    for (int x = x0; x < x1; ++x) {
                        const uint32_t p = row[x];
                        const uint32_t a = p >> 24;
                        wb += (p & 0xFFu) * a;
                        wg += ((p >> 8) & 0xFFu) * a;
                        wr += ((p >> 16) & 0xFFu) * a;
                    }
                }
                const uint64_t weight = s[3];
                if (weight == 0) {
                    s[0] = s[1] = s[2] = 0;
                } else {
                    s[0] = static_cast<uint32_t>((wb + weight / 2) / weight) * n;
                    s[1] = static_cast<uint32_t>((wg + weight / 2) / weight) * n;
                    s[2] = static_cast<uint32_t>((wr + weight / 2) / weight) * n;
                }
            }
            uint32_t p = 0;
            for (int c = 0; c < 4; ++c)
                p |= ((s[c] + n / 2) / n) << (8 * c);
            target[rx] = p;
        }
    }
    return out;
}

void texture2d::_Layout(int width, int height)
{
    mPieces.clear();
    const float h = static_cast<float>(height);
    const int rows = BandRows(width);
    for (int y0 = 0; y0 < height; y0 += rows) {
        const int y1 = std::min(height, y0 + rows);
        // Each band holds one row more on either side than it shows, so that linear
        // sampling at its edges blends with the neighbouring band as within one texture.
        const int t0 = std::max(0, y0 - 1);
        const int t1 = std::min(height, y1 + 1);
        piece p;
        p.top = static_cast<float>(y0) / h;
        p.bottom = static_cast<float>(y1) / h;
        p.texTop = static_cast<float>(t0) / h;
        p.texHeight = static_cast<float>(t1 - t0) / h;
        p.texWidth = 1.0f;
        mPieces.push_back(p);
    }
    mWidth = width;
    mHeight = height;
}

void texture2d::_Send(direct3d& device, unsigned int& id, const QImage& image, int y, int rows, int at,
                      int height)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.bytesPerLine() / 4));
    const uchar* bits = image.constScanLine(y);
    const int textureRows = height > 0 ? height : rows;
    const bool whole = at == 0 && textureRows == rows;
    const bool made = id == 0;
    if (made) {
        gl->glGenTextures(1, &id);
        gl->glBindTexture(GL_TEXTURE_2D, id);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // The bytes go up as they are, read as RGBA, and the sampler swaps red and blue back:
        // the software driver keeps RGBA8 textures in that order and copies such rows as they
        // are, where sending them as BGRA costs a per-pixel conversion (six times slower).
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), textureRows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         whole ? bits : nullptr);
    } else {
        gl->glBindTexture(GL_TEXTURE_2D, id);
    }
    if (!made || !whole)
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, at, image.width(), rows, GL_RGBA, GL_UNSIGNED_BYTE, bits);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void texture2d::_DeleteTexture(direct3d& device, unsigned int& id)
{
    if (id != 0 && device.Functions())
        device.Functions()->glDeleteTextures(1, &id);
    id = 0;
}

bool texture2d::Begin(direct3d& device, const tools::direct2d::wic& picture, bool staged)
{
    const QImage* image = picture.Image();
    return image && Begin(device, *image, staged);
}

bool texture2d::Begin(direct3d& device, const QImage& picture, bool staged)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    if (!gl || picture.isNull())
        return false;
    QImage source = picture;
    const int limit = device.MaxTextureSize();
    // Bands need only the width to fit the device; a picture sent whole needs both sides.
    if (limit > 0 && (source.width() > limit || (!staged && source.height() > limit)))
        source = source.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (source.format() != QImage::Format_ARGB32 && source.format() != QImage::Format_ARGB32_Premultiplied &&
        source.format() != QImage::Format_RGB32)
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    mPremultiplied = source.format() == QImage::Format_ARGB32_Premultiplied;

    const int w = source.width();
    const int h = source.height();
    const bool stage = staged && std::max(w, h) > kReducedSide;
    const size_t wanted = stage ? static_cast<size_t>((h + BandRows(w) - 1) / BandRows(w)) : 1;
    if (w != mWidth || h != mHeight || mPieces.size() != wanted) {
        Release(device);
        if (stage) {
            _Layout(w, h);
        } else {
            mPieces.assign(1, piece());
            mWidth = w;
            mHeight = h;
        }
    }
    mNext = 0;
    if (!stage) {
        _DeleteTexture(device, mReduced.id);
        _DeleteLevels(device, 0);
        mFactor = 1;
        _Send(device, mPieces[0].id, source, 0, h);
        mNext = 1;
        mSource = QImage();
        return true;
    }
    int factor = 2;
    while (factor < kMaxFactor && (std::max(w, h) + factor - 1) / factor > kReducedSide)
        factor *= 2;
    const QImage reduced = Reduce(source, factor);
    if (factor != mFactor)
        _DeleteTexture(device, mReduced.id);
    mFactor = factor;
    const unsigned int reducedId = mReduced.id;
    mReduced = _ReducedPiece(factor);
    mReduced.id = reducedId;
    _Send(device, mReduced.id, reduced, 0, reduced.height());

    // The finer copies are made and filled band by band in Step.
    size_t levels = 0;
    for (int f = 2; f < factor && f <= kLevelFactor; f *= 2)
        ++levels;
    if (levels != mLevels.size())
        _DeleteLevels(device, levels);
    for (size_t i = 0; i < mLevels.size(); ++i) {
        const unsigned int id = mLevels[i].id;
        mLevels[i] = _ReducedPiece(2 << i);
        mLevels[i].id = id;
    }
    mLevelRows = 0;
    mSource = source;
    return true;
}

void texture2d::_DeleteLevels(direct3d& device, size_t count)
{
    for (piece& level : mLevels)
        _DeleteTexture(device, level.id);
    mLevels.assign(count, piece());
}

texture2d::piece texture2d::_ReducedPiece(int factor) const
{
    piece p;
    p.top = 0.0f;
    p.bottom = 1.0f;
    p.texTop = 0.0f;
    p.texHeight = static_cast<float>((mHeight + factor - 1) / factor * factor) / static_cast<float>(mHeight);
    p.texWidth = static_cast<float>((mWidth + factor - 1) / factor * factor) / static_cast<float>(mWidth);
    return p;
}

void texture2d::_SendLevels(direct3d& device, int end)
{
    if (mLevels.empty() || end <= mLevelRows || mSource.isNull())
        return;
    const int limit = device.MaxTextureSize();
    // Each copy is the one before halved: the rows start on a multiple of the coarsest
    // factor, so every copy's texel rows begin with them.
    QImage rows(mSource.constScanLine(mLevelRows), mSource.width(), end - mLevelRows,
                static_cast<qsizetype>(mSource.bytesPerLine()), mSource.format());
    int factor = 1;
    for (piece& level : mLevels) {
        factor *= 2;
        rows = Reduce(rows, 2);
        const int width = (mWidth + factor - 1) / factor;
        const int height = (mHeight + factor - 1) / factor;
        // A copy the device cannot hold is left out; the zooms it would serve draw the next
        // finer one.
        if (limit > 0 && (width > limit || height > limit))
            continue;
        _Send(device, level.id, rows, 0, rows.height(), mLevelRows / factor, height);
    }
    mLevelRows = end;
}

const texture2d::piece* texture2d::ShownAt(double zoom) const
{
    if (mReduced.id == 0)
        return nullptr;
    if (!Complete() || zoom * mFactor <= 1.0)
        return &mReduced;
    const piece* shown = nullptr;
    int factor = 1;
    for (const piece& level : mLevels) {
        factor *= 2;
        if (level.id != 0 && zoom * factor <= 1.0)
            shown = &level;
    }
    return shown;
}

bool texture2d::Step(direct3d& device, int budgetMs)
{
    if (Complete() || mSource.isNull() || !device.Functions())
        return Complete();
    QElapsedTimer timer;
    timer.start();
    const float h = static_cast<float>(mHeight);
    const int align = 1 << mLevels.size();
    do {
        piece& p = mPieces[mNext];
        const int y = static_cast<int>(p.texTop * h + 0.5f);
        const int rows = static_cast<int>(p.texHeight * h + 0.5f);
        _Send(device, p.id, mSource, y, rows);
        ++mNext;
        const int shown = static_cast<int>(p.bottom * h + 0.5f);
        _SendLevels(device, Complete() ? mHeight : shown / align * align);
    } while (!Complete() && timer.elapsed() < budgetMs);
    if (Complete())
        mSource = QImage();
    return Complete();
}

bool texture2d::Upload(direct3d& device, const tools::direct2d::wic& picture)
{
    return Begin(device, picture, false);
}

void texture2d::Release(direct3d& device)
{
    for (piece& p : mPieces)
        _DeleteTexture(device, p.id);
    mPieces.clear();
    _DeleteTexture(device, mReduced.id);
    _DeleteLevels(device, 0);
    mLevelRows = 0;
    mNext = 0;
    mFactor = 1;
    mWidth = 0;
    mHeight = 0;
    mSource = QImage();
}

}  // namespace zel::d3d10
