#include "measure/d3d10/texture2d.h"

#include <QElapsedTimer>
#include <QOpenGLFunctions_3_3_Core>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "measure/d3d10/direct3d.h"

namespace zel::d3d10 {

namespace {

// Texels along a side of `side` pixels in a copy reduced by factor: a last, partial block
// counts whole.
int ReducedSide(int side, int factor) { return (side + factor - 1) / factor; }

}  // namespace

texture2d::~texture2d() { Q_ASSERT(IsEmpty()); }

int texture2d::BandRows(int width) { return std::max(1, kBandBytes / (4 * std::max(width, 1))); }

QImage texture2d::Reduce(const QImage& picture, int factor)
{
    const int w = picture.width();
    const int h = picture.height();
    const int f = std::clamp(factor, 1, kMaxFactor);
    const int rw = ReducedSide(w, f);
    const int rh = ReducedSide(h, f);
    QImage out(rw, rh, picture.format());
    if (out.isNull())
        return out;
    const bool straight = picture.format() == QImage::Format_ARGB32;
    const uint32_t whole = std::has_single_bit(static_cast<unsigned>(f)) ? static_cast<uint32_t>(f * f) : 0u;
    const int shift = std::countr_zero(static_cast<unsigned>(f * f));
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
            if (n == whole) {
                // A whole block of a power-of-two factor: its mean is a shift.
                for (int c = 0; c < 4; ++c)
                    p |= ((s[c] + n / 2) >> shift) << (8 * c);
            } else {
                for (int c = 0; c < 4; ++c)
                    p |= ((s[c] + n / 2) / n) << (8 * c);
            }
            target[rx] = p;
        }
    }
    return out;
}

void texture2d::_Layout(int factor, std::vector<piece>& pieces, std::vector<span>& spans)
{
    const int width = ReducedSide(mWidth, factor);
    const int height = ReducedSide(mHeight, factor);
    const float h = static_cast<float>(mHeight);
    const float f = static_cast<float>(factor);
    const int rows = BandRows(width);
    for (int y0 = 0; y0 < height; y0 += rows) {
        const int y1 = std::min(height, y0 + rows);
        // Each band holds one row more on either side than it shows, so that linear
        // sampling at its edges blends with the neighbouring band as within one texture.
        const int t0 = std::max(0, y0 - 1);
        const int t1 = std::min(height, y1 + 1);
        piece p;
        p.top = static_cast<float>(y0) * f / h;
        p.bottom = static_cast<float>(std::min(mHeight, y1 * factor)) / h;
        p.texTop = static_cast<float>(t0) * f / h;
        p.texHeight = static_cast<float>(t1 - t0) * f / h;
        // A copy's last texel column reaches past the picture's right edge where its width
        // is no multiple of the factor.
        p.texWidth = static_cast<float>(width * factor) / static_cast<float>(mWidth);
        pieces.push_back(p);
        spans.push_back(span{factor, t0, t1, 0});
    }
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
        // The bytes go up as they are: 32-bit pixels of B, G, R, A with no size asked for the
        // texture, which the driver then keeps in that very order, so that it copies the rows
        // as they are and samples them without swapping red and blue. Such a texture is of the
        // window's own order too, which lets the software driver copy its texels to the frame
        // where an opaque layer is drawn at one texel a pixel (see layer::Draw). A sized
        // RGBA8 texture, by contrast, costs a per-pixel conversion for these bytes.
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), textureRows, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         whole ? bits : nullptr);
    } else {
        gl->glBindTexture(GL_TEXTURE_2D, id);
    }
    if (!made || !whole)
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, at, image.width(), rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bits);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void texture2d::_DeleteTexture(direct3d& device, unsigned int& id)
{
    if (id != 0 && device.Functions())
        device.Functions()->glDeleteTextures(1, &id);
    id = 0;
}

void texture2d::_DeleteBands(direct3d& device)
{
    if (mWhole)
        return;
    for (piece& p : mPieces)
        _DeleteTexture(device, p.id);
    for (piece& p : mLevels)
        _DeleteTexture(device, p.id);
    mResident = 0;
}

QImage texture2d::_Rows(int from, int to) const
{
    const QImage rows(mSource.constScanLine(from), mSource.width(), to - from,
                      static_cast<qsizetype>(mSource.bytesPerLine()), mSource.format());
    const QImage::Format format = mSource.format();
    if (format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied ||
        format == QImage::Format_RGB32)
        return rows;
    return rows.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    const QImage::Format format = source.format();
    const bool wide = format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied ||
                      format == QImage::Format_RGB32;
    mPremultiplied = !wide || format == QImage::Format_ARGB32_Premultiplied;

    const int w = source.width();
    const int h = source.height();
    const bool stage = staged && std::max(w, h) > kReducedSide;
    if (!stage) {
        // Sent whole: one texture, made anew only when the size changed.
        if (!mWhole || w != mWidth || h != mHeight)
            Release(device);
        if (!wide)
            source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        mWhole = true;
        mWidth = w;
        mHeight = h;
        mPieces.resize(1);
        mPieceSpans.assign(1, span{1, 0, h, 0});
        _Send(device, mPieces[0].id, source, 0, h);
        return true;
    }
    int factor = 2;
    while (factor < kMaxFactor && ReducedSide(std::max(w, h), factor) > kReducedSide)
        factor *= 2;
    // The bands of the picture before go; the coarsest copy's texture is written anew where
    // the size stays.
    _DeleteBands(device);
    if (mWhole || w != mWidth || h != mHeight || factor != mFactor) {
        Release(device);
        mWidth = w;
        mHeight = h;
        mFactor = factor;
        mPieces.clear();
        mPieceSpans.clear();
        mLevels.clear();
        mLevelSpans.clear();
        mCopies.clear();
        _Layout(1, mPieces, mPieceSpans);
        mCopies.push_back(copy{1, 0, mPieces.size()});
        for (int f = 2; f < factor && f <= kLevelFactor; f *= 2) {
            // A copy the device cannot hold is left out; the zooms it would serve draw the next
            // finer one.
            if (limit > 0 && ReducedSide(w, f) > limit)
                continue;
            const size_t first = mLevels.size();
            _Layout(f, mLevels, mLevelSpans);
            mCopies.push_back(copy{f, first, mLevels.size() - first});
        }
    }
    mWhole = false;
    mWanted = -1;
    mSource = source;

    // The one pass over the whole picture: its coarsest copy, reduced a stretch of rows at a
    // time so that a picture of another format is never converted whole.
    const int rw = ReducedSide(w, factor);
    const int rh = ReducedSide(h, factor);
    QImage reduced(rw, rh, wide ? format : QImage::Format_ARGB32_Premultiplied);
    if (reduced.isNull())
        return false;
    const int stretch = std::max(1, BandRows(w) / factor) * factor;
    for (int y = 0; y < h; y += stretch) {
        const QImage part = Reduce(_Rows(y, std::min(h, y + stretch)), factor);
        for (int r = 0; r < part.height(); ++r)
            std::memcpy(reduced.scanLine(y / factor + r), part.constScanLine(r), static_cast<size_t>(rw) * 4);
    }
    const unsigned int reducedId = mReduced.id;
    mReduced = piece();
    mReduced.texHeight = static_cast<float>(rh * factor) / static_cast<float>(h);
    mReduced.texWidth = static_cast<float>(rw * factor) / static_cast<float>(w);
    mReduced.id = reducedId;
    _Send(device, mReduced.id, reduced, 0, rh);
    return true;
}

size_t texture2d::_Bytes(const span& s) const
{
    const size_t width = static_cast<size_t>(ReducedSide(mWidth, s.factor));
    return width * static_cast<size_t>(s.to - s.from) * 4u;
}

void texture2d::_SendBand(direct3d& device, piece& p, const span& s)
{
    const int from = s.from * s.factor;
    const int to = std::min(mHeight, s.to * s.factor);
    const QImage rows = _Rows(from, to);
    if (s.factor == 1) {
        _Send(device, p.id, rows, 0, rows.height());
    } else {
        const QImage reduced = Reduce(rows, s.factor);
        _Send(device, p.id, reduced, 0, reduced.height());
    }
    mResident += _Bytes(s);
}

unsigned int texture2d::_Evict(direct3d& device, size_t room, const span& like)
{
    // A band that goes leaves its texture to the one that comes where both are of one size:
    // its storage is written over instead of freed and made anew, which on this system costs
    // far more than the copy itself (every page of fresh memory faults on first write).
    unsigned int kept = 0;
    const size_t width = static_cast<size_t>(ReducedSide(mWidth, like.factor));
    while (mResident + room > mBudget) {
        // The least recently shown band not shown by the frame under way.
        piece* oldest = nullptr;
        span* oldestSpan = nullptr;
        const auto look = [&](std::vector<piece>& pieces, std::vector<span>& spans) {
            for (size_t i = 0; i < pieces.size(); ++i)
                if (pieces[i].id != 0 && spans[i].shown < mFrame && (!oldestSpan || spans[i].shown < oldestSpan->shown)) {
                    oldest = &pieces[i];
                    oldestSpan = &spans[i];
                }
        };
        look(mPieces, mPieceSpans);
        look(mLevels, mLevelSpans);
        if (!oldest)
            break;  // what the frame shows stays, budget or not
        const size_t oldWidth = static_cast<size_t>(ReducedSide(mWidth, oldestSpan->factor));
        if (kept == 0 && oldWidth == width && oldestSpan->to - oldestSpan->from == like.to - like.from) {
            kept = oldest->id;
            oldest->id = 0;
        } else {
            _DeleteTexture(device, oldest->id);
        }
        mResident -= _Bytes(*oldestSpan);
    }
    return kept;
}

void texture2d::_Bring(direct3d& device, const copy& c, size_t i)
{
    const span& s = _Span(c, i);
    piece& p = _Piece(c, i);
    p.id = _Evict(device, _Bytes(s), s);
    _SendBand(device, p, s);
}

const texture2d::copy* texture2d::_CopyAt(double zoom) const
{
    const copy* shown = nullptr;
    for (const copy& c : mCopies)
        if (c.count > 0 && zoom * c.factor <= 1.0)
            shown = &c;
    if (!shown && !mCopies.empty() && zoom * mFactor > 1.0)
        shown = &mCopies[0];
    return shown;
}

int texture2d::FactorAt(double zoom) const
{
    if (mWhole || mReduced.id == 0)
        return 1;
    if (zoom * mFactor <= 1.0)
        return mFactor;
    const copy* c = _CopyAt(zoom);
    return c ? c->factor : mFactor;
}

const texture2d::piece* texture2d::ShownAt(double zoom) const
{
    if (mReduced.id == 0)
        return nullptr;
    if (!Complete() || zoom * mFactor <= 1.0)
        return &mReduced;
    const copy* c = _CopyAt(zoom);
    if (!c || c->factor == 1)
        return nullptr;
    return &mLevels[c->first];
}

bool texture2d::Complete() const
{
    if (mPieces.empty())
        return false;
    const auto up = [](const piece& p) { return p.id != 0; };
    return std::all_of(mPieces.begin(), mPieces.end(), up) && std::all_of(mLevels.begin(), mLevels.end(), up);
}

std::vector<texture2d::piece> texture2d::Prepare(direct3d& device, double zoom, float top, float bottom,
                                                 int budgetMs, bool* waiting)
{
    if (waiting)
        *waiting = false;
    mWanted = -1;
    if (mWhole)
        return mPieces;
    if (mReduced.id == 0 || mSource.isNull() || !device.Functions())
        return {};
    ++mFrame;
    const int factor = FactorAt(zoom);
    if (factor == mFactor)
        return {mReduced};
    const copy* c = _CopyAt(zoom);
    // The bands whose shown rows meet [top, bottom).
    size_t first = c->count, end = 0;
    for (size_t i = 0; i < c->count; ++i) {
        const piece& p = _Piece(*c, i);
        if (p.bottom > top && p.top < bottom) {
            first = std::min(first, i);
            end = i + 1;
        }
    }
    std::vector<piece> shown;
    if (first >= end)
        return shown;
    mWanted = static_cast<int>(c - mCopies.data());
    mWantedFirst = first;
    mWantedEnd = end;
    QElapsedTimer timer;
    timer.start();
    int sent = 0;
    for (size_t i = first; i < end; ++i)
        _Span(*c, i).shown = mFrame;
    for (size_t i = first; i < end; ++i) {
        if (_Piece(*c, i).id == 0 && (sent < kLeastBands || timer.elapsed() < budgetMs)) {
            _Bring(device, *c, i);
            ++sent;
        }
        const piece& p = _Piece(*c, i);
        if (p.id != 0) {
            shown.push_back(p);
            continue;
        }
        // Not on the device yet: the coarsest copy shows its rows meanwhile.
        piece stand = mReduced;
        stand.top = p.top;
        stand.bottom = p.bottom;
        shown.push_back(stand);
        if (waiting)
            *waiting = true;
    }
    return shown;
}

bool texture2d::Fill(direct3d& device, int budgetMs)
{
    if (mWanted < 0 || mWanted >= static_cast<int>(mCopies.size()) || mSource.isNull() || !device.Functions())
        return false;
    const copy c = mCopies[static_cast<size_t>(mWanted)];
    QElapsedTimer timer;
    timer.start();
    bool sent = false;
    bool missing = false;
    for (size_t i = mWantedFirst; i < mWantedEnd && i < c.count; ++i) {
        if (_Piece(c, i).id != 0)
            continue;
        if (sent && timer.elapsed() >= budgetMs) {
            missing = true;
            continue;
        }
        _Bring(device, c, i);
        sent = true;
    }
    if (!missing)
        mWanted = -1;
    return missing;
}

bool texture2d::Step(direct3d& device, int budgetMs)
{
    if (mWhole || mSource.isNull() || !device.Functions() || mPieces.empty())
        return Complete();
    QElapsedTimer timer;
    timer.start();
    do {
        size_t next = 0;
        while (next < mPieces.size() && mPieces[next].id != 0)
            ++next;
        bool sent = next < mPieces.size();
        if (sent)
            _SendBand(device, mPieces[next], mPieceSpans[next]);
        // The finer copies' bands whose rows the bands sent so far hold.
        const int rows = next + 1 >= mPieces.size() ? mHeight : mPieceSpans[next + 1].from;
        for (size_t i = 0; i < mLevels.size(); ++i)
            if (mLevels[i].id == 0 && std::min(mHeight, mLevelSpans[i].to * mLevelSpans[i].factor) <= rows) {
                _SendBand(device, mLevels[i], mLevelSpans[i]);
                sent = true;
            }
        if (!sent)
            break;
    } while (!Complete() && timer.elapsed() < budgetMs);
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
    for (piece& p : mLevels)
        _DeleteTexture(device, p.id);
    mPieces.clear();
    mPieceSpans.clear();
    mLevels.clear();
    mLevelSpans.clear();
    mCopies.clear();
    _DeleteTexture(device, mReduced.id);
    mResident = 0;
    mFactor = 1;
    mWidth = 0;
    mHeight = 0;
    mWhole = false;
    mWanted = -1;
    mSource = QImage();
}

}  // namespace zel::d3d10
