#pragma once

// A factory for the filter tests: makes the real filters of the catalogue by selector and
// copies them by their stored type, as the object factory does, on top of the shared fake
// (which records every call). Selectors in mRefused give null, as a factory that cannot make
// a filter does. The hole-plug binarisation (7) lives in another library and is not made.

#include <memory>
#include <set>

#include "interface/filter/IBinFilter.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IColorFilter.h"
#include "interface/filter/IColorPickupFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/IGradationFilter.h"
#include "interface/filter/IGrayScaleFilter.h"
#include "interface/filter/INoiseReductionFilter.h"
#include "interface/filter/IReverseColorFilter.h"
#include "interface/filter/IShadingFilter.h"
#include "tests/fakes/FakeFactory.h"

namespace zel::test {

class FilterFactory : public fakes::FakeFactory {
public:
    IImageFilter* CreateImageFilter(int type) override
    {
        Record("CreateImageFilter(" + std::to_string(type) + ")");
        if (mRefused.count(type))
            return nullptr;
        switch (type) {
        case IImageFilter::eColorAdjustment:
            return new IColorAdjustmentFilter();
        case IImageFilter::eGrayScale:
            return new IGrayScaleFilter();
        case IImageFilter::eReverseColor:
            return new IReverseColorFilter();
        case IImageFilter::eEdge:
            return new IEdgeFilter();
        case IImageFilter::eNoiseReduction:
            return new INoiseReductionFilter();
        case IImageFilter::eColor:
            return new IColorFilter();
        case IImageFilter::eBin:
            return new IBinFilter();
        case IImageFilter::eColorPickup:
            return new IColorPickupFilter();
        case IImageFilter::eGradation:
            return new IGradationFilter();
        case IImageFilter::eShading:
            return new IShadingFilter();
        default:
            return nullptr;
        }
    }

    IImageFilter* CreateImageFilter(IImageFilter* source) override
    {
        Record("CreateImageFilter(copy)");
        if (!source)
            return nullptr;
        switch (source->Type()) {
        case IImageFilter::eColorAdjustment:
            return _Copy<IColorAdjustmentFilter>(source);
        case IImageFilter::eGrayScale:
            return _Copy<IGrayScaleFilter>(source);
        case IImageFilter::eReverseColor:
            return _Copy<IReverseColorFilter>(source);
        case IImageFilter::eEdge:
            return _Copy<IEdgeFilter>(source);
        case IImageFilter::eNoiseReduction:
            return _Copy<INoiseReductionFilter>(source);
        case IImageFilter::eColor:
            return _Copy<IColorFilter>(source);
        case IImageFilter::eBin:
            return _Copy<IBinFilter>(source);
        case IImageFilter::eColorPickup:
            return _Copy<IColorPickupFilter>(source);
        case IImageFilter::eGradation:
            return _Copy<IGradationFilter>(source);
        case IImageFilter::eShading:
            return _Copy<IShadingFilter>(source);
        default:
            return nullptr;
        }
    }

    std::set<int> mRefused;

private:
    template <class F>
    static IImageFilter* _Copy(IImageFilter* source)
    {
        F* typed = dynamic_cast<F*>(source);
        return typed ? new F(*typed) : nullptr;
    }
};

}  // namespace zel::test
