/*
 * Runs filters over a picture at full size and provides the steps for a cheaper coarse run.
 * FilterPicture pads, filters a private copy and cuts the padding off again; Reduce and Enlarge
 * share one nearest-pixel resampler for the way down and back up. A step with nothing to change
 * returns the picture it was given, so a result can be the caller's own picture and must not be
 * written to unchecked. An image that cannot be allocated comes back as an empty picture.
 */
#include "application/window/dialog/imaging/PreviewPicture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QImage>

namespace zel::application::window::dialog::imaging {

using tools::direct2d::wic;

wic PadWidth16(const wic& picture)
{
    if (picture.IsEmpty())
        return wic();
    const int width = picture.Width();
    // Rounds up: width 100 gives 115 / 16 = 7, so 112, while 112 gives 127 / 16 = 7 and stays 112.
    const int padded = (width + 15) / 16 * 16;
    if (padded == width)
        return picture;
    const QImage& source = *picture.Image();
    QImage wide(padded, source.height(), source.format());
    if (wide.isNull())
        return wic();
    // Four bytes per pixel are taken for granted here and in _Resample, so the picture must have a
    // 32-bit format.
    const int bytes = width * 4;
    for (int y = 0; y < source.height(); ++y) {
        const uchar* from = source.constScanLine(y);
        uchar* to = wide.scanLine(y);
        std::memcpy(to, from, size_t(bytes));
        for (int x = width; x < padded; ++x)
            std::memcpy(to + x * 4, from + bytes - 4, 4);
    }
    return wic::FromImage(wide);
}

wic CutWidth(const wic& picture, int width)
{
    // A picture narrower than width is also returned as it is, never widened.
    if (picture.IsEmpty() || picture.Width() <= width)
        return picture;
    return wic::FromImage(picture.Image()->copy(0, 0, width, picture.Height()));
}

wic FilterPicture(const wic& picture, const FilterCopies& filters)
{
    if (picture.IsEmpty())
        return wic();
    wic work = PadWidth16(picture);
    // The padded picture is new unless the width fitted already; the user's is never touched.
    if (work.Image() == picture.Image())
        work = picture.Clone();
    // The filters share one work picture, so each sees the result of the one before it.
    for (const auto& filter : filters)
        filter->Exec(work);
    return CutWidth(work, picture.Width());
}

bool WantsCoarse(const wic& picture)
{
    return !picture.IsEmpty() && std::max(picture.Width(), picture.Height()) > 2 * kCoarseSide;
}

namespace {

// Nearest-pixel resampling into target (of the size wanted); Qt's scaling is far slower for
// the sizes met here. Rows that come from the same source row are copied from the row made
// before.
void _Resample(const QImage& source, QImage& target)
{
    const int width = target.width();
    const int height = target.height();
    // The source column of each target column is worked out once and used for every row. From 10
    // to 20 pixels, x = 5 reads column 5 * 10 / 20 = 2. The product is 64-bit so that it cannot
    // overflow, and x < width keeps the index inside the source.
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[size_t(x)] = int(int64_t(x) * source.width() / width);
    int last = -1;
    for (int y = 0; y < height; ++y) {
        const int row = int(int64_t(y) * source.height() / height);
        auto* to = reinterpret_cast<uint32_t*>(target.scanLine(y));
        // last starts at -1, so row 0 is always resampled and y - 1 is never negative here.
        if (row == last) {
            std::memcpy(to, target.constScanLine(y - 1), size_t(width) * 4);
            continue;
        }
        const auto* from = reinterpret_cast<const uint32_t*>(source.constScanLine(row));
        for (int x = 0; x < width; ++x)
            to[x] = from[columns[size_t(x)]];
        last = row;
    }
}

// A picture that holds image without copying its pixels.
wic _Wrap(const QImage& image)
{
    wic picture;
    // This tiny picture is only a holder whose QImage the next line replaces. That assignment
    // shares the pixels by reference count, which is what CoarseBuffers::Take looks at.
    picture.Create(1.0f, 1.0f);
    *picture.Image() = image;
    return picture;
}

wic _Resample(const wic& picture, int width, int height, CoarseBuffers* pool)
{
    const QImage& source = *picture.Image();
    QImage fresh;
    QImage* target = pool ? pool->Take(width, height, source.format()) : nullptr;
    // Without a pool, or when it has no buffer to give, the picture gets an image of its own.
    if (!target) {
        fresh = QImage(width, height, source.format());
        target = &fresh;
    }
    if (target->isNull())
        return wic();
    _Resample(source, *target);
    return _Wrap(*target);
}

}  // namespace

wic Reduce(const wic& picture)
{
    if (picture.IsEmpty())
        return wic();
    const int longest = std::max(picture.Width(), picture.Height());
    // Rounds up: a longer side of 2000 gives 2767 / 768 = 3 and becomes 666. A side shorter than
    // the factor would divide to 0, hence the max with 1 below.
    const int factor = (longest + kCoarseSide - 1) / kCoarseSide;
    if (factor <= 1)
        return picture;
    return _Resample(picture, std::max(1, picture.Width() / factor), std::max(1, picture.Height() / factor), nullptr);
}

wic Enlarge(const wic& picture, int width, int height, CoarseBuffers* pool)
{
    if (picture.IsEmpty() || (picture.Width() == width && picture.Height() == height))
        return picture;
    return _Resample(picture, width, height, pool);
}

QImage* CoarseBuffers::Take(int width, int height, QImage::Format format)
{
    // A free buffer that already fits is looked for first; only then is a free one reallocated.
    for (QImage& buffer : mBuffers) {
        // isDetached: no picture handed out still shares the pixels.
        if (!buffer.isNull() && buffer.isDetached() && buffer.width() == width && buffer.height() == height &&
            buffer.format() == format)
            return &buffer;
    }
    for (QImage& buffer : mBuffers) {
        // isDetached is false for a null image, so an unused buffer needs its own test.
        if (buffer.isNull() || buffer.isDetached()) {
            buffer = QImage(width, height, format);
            return buffer.isNull() ? nullptr : &buffer;
        }
    }
    return nullptr;
}

}  // namespace zel::application::window::dialog::imaging
