#include "application/window/dialog/imaging/PreviewPicture.h"

#include <cstring>

#include <QImage>

#include "interface/filter/IBinFilter.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IColorFilter.h"
#include "interface/filter/IColorPickupFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/IGradationFilter.h"
#include "interface/filter/IGrayScaleFilter.h"
#include "interface/filter/INoiseReductionFilter.h"
#include "interface/filter/IReverseColorFilter.h"
#include "interface/filter/ISaveFilter.h"
#include "interface/filter/IShadingFilter.h"
#include "interface/filter/ITornCurveFilter.h"

namespace zel::application::window::dialog::imaging {

using tools::direct2d::wic;

namespace {

template <class T>
IImageFilter* _Copy(const IImageFilter& filter)
{
    const T* typed = dynamic_cast<const T*>(&filter);
    return typed ? new T(*typed) : nullptr;
}

}  // namespace

IImageFilter* CloneFilter(const IImageFilter& filter)
{
    switch (filter.Type()) {
    case IImageFilter::eColorAdjustment: return _Copy<IColorAdjustmentFilter>(filter);
    case IImageFilter::eGrayScale: return _Copy<IGrayScaleFilter>(filter);
    case IImageFilter::eReverseColor: return _Copy<IReverseColorFilter>(filter);
    case IImageFilter::eEdge: return _Copy<IEdgeFilter>(filter);
    case IImageFilter::eNoiseReduction: return _Copy<INoiseReductionFilter>(filter);
    case IImageFilter::eColor: return _Copy<IColorFilter>(filter);
    case IImageFilter::eBin: return _Copy<IBinFilter>(filter);
    case IImageFilter::eColorPickup: return _Copy<IColorPickupFilter>(filter);
    case IImageFilter::eGradation: return _Copy<IGradationFilter>(filter);
    case IImageFilter::eShading: return _Copy<IShadingFilter>(filter);
    case IImageFilter::eSave: return _Copy<ISaveFilter>(filter);
    case IImageFilter::eTornCurve: return _Copy<ITornCurveFilter>(filter);
    default: return nullptr;
    }
}

wic PadWidth16(const wic& picture)
{
    if (picture.IsEmpty())
        return wic();
    const int width = picture.Width();
    const int padded = (width + 15) / 16 * 16;
    if (padded == width)
        return picture;
    const QImage& source = *picture.Image();
    QImage wide(padded, source.height(), source.format());
    if (wide.isNull())
        return wic();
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
    for (const auto& filter : filters)
        filter->Exec(work);
    return CutWidth(work, picture.Width());
}

}  // namespace zel::application::window::dialog::imaging
