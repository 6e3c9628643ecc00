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
    const int f = std::clamp(factor, 1, 16);
    const int rw = (w + f - 1) / f;
    const int rh = (h + f - 1) / f;
    QImage out(rw, rh, picture.format());
    if (out.isNull())
        return out;
    const bool straight = picture.format() == QImage::Format_ARGB32;
    // Byte sums of a block's rows, channel by channel: a block has at most 16 rows of 255.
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

void texture2d::_Send(direct3d& device, unsigned int& id, const QImage& image, int y, int rows)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.bytesPerLine() / 4));
    const uchar* bits = image.constScanLine(y);
    if (id == 0) {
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
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         bits);
    } else {
        gl->glBindTexture(GL_TEXTURE_2D, id);
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), rows, GL_RGBA, GL_UNSIGNED_BYTE, bits);
    }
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
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    const QImage* image = picture.Image();
    if (!gl || !image || image->isNull())
        return false;
    QImage source = *image;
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
        mFactor = 1;
        _Send(device, mPieces[0].id, source, 0, h);
        mNext = 1;
        mSource = QImage();
        return true;
    }
    int factor = 2;
    while ((std::max(w, h) + factor - 1) / factor > kReducedSide)
        factor *= 2;
    const QImage reduced = Reduce(source, factor);
    if (factor != mFactor)
        _DeleteTexture(device, mReduced.id);
    mFactor = factor;
    mReduced.top = 0.0f;
    mReduced.bottom = 1.0f;
    mReduced.texTop = 0.0f;
    mReduced.texHeight = static_cast<float>(reduced.height() * factor) / static_cast<float>(h);
    mReduced.texWidth = static_cast<float>(reduced.width() * factor) / static_cast<float>(w);
    _Send(device, mReduced.id, reduced, 0, reduced.height());
    mSource = source;
    return true;
}

bool texture2d::Step(direct3d& device, int budgetMs)
{
    if (Complete() || mSource.isNull() || !device.Functions())
        return Complete();
    QElapsedTimer timer;
    timer.start();
    const float h = static_cast<float>(mHeight);
    do {
        piece& p = mPieces[mNext];
        const int y = static_cast<int>(p.texTop * h + 0.5f);
        const int rows = static_cast<int>(p.texHeight * h + 0.5f);
        _Send(device, p.id, mSource, y, rows);
        ++mNext;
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
    mNext = 0;
    mFactor = 1;
    mWidth = 0;
    mHeight = 0;
    mSource = QImage();
}

}  // namespace zel::d3d10
