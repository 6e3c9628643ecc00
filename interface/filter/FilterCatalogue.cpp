/*
 * Keeps one table of filter kinds, gKinds, and answers lookups from it with the type id as the row
 * index. KindRow is the one bounds check: the functions that take an id or a filter go through it,
 * and an id outside the table ends as null or false. The two Install functions change only the
 * maker columns, so what can be made depends on which of them have run. The factory functions also
 * test the row's factory flag, and copying is left to the source filter, whose answer is then
 * checked for its class.
 */
#include "interface/filter/FilterCatalogue.h"

#include <iterator>
#include <new>
#include <typeinfo>

#include "interface/IFilterUIBase.h"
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

namespace zel {

namespace {

template <class Filter>
IImageFilter* MakeDefault()
{
    // nothrow covers only the allocation: an exception thrown by the filter's own constructor
    // still reaches the caller.
    return new (std::nothrow) Filter();
}

// Indexed by type id. The hole-plug binarisation keeps the name of the binarisation it
// derives from; the snapshot and the tone curve are made by the dialogs that use them.
FilterKind gKinds[] = {
    {IImageFilter::eColorAdjustment, L"色調整", true, true, &MakeDefault<IColorAdjustmentFilter>, nullptr},
    {IImageFilter::eGrayScale, L"グレースケール", true, false, &MakeDefault<IGrayScaleFilter>, nullptr},
    {IImageFilter::eReverseColor, L"色反転", true, false, &MakeDefault<IReverseColorFilter>, nullptr},
    {IImageFilter::eEdge, L"エッジ強調", true, true, &MakeDefault<IEdgeFilter>, nullptr},
    {IImageFilter::eNoiseReduction, L"ノイズ低減", true, true, &MakeDefault<INoiseReductionFilter>, nullptr},
    {IImageFilter::eColor, nullptr, true, false, &MakeDefault<IColorFilter>, nullptr},
    {IImageFilter::eBin, L"二値化", true, false, &MakeDefault<IBinFilter>, nullptr},
    {IImageFilter::eHolePlugBin, L"二値化", true, false, nullptr, nullptr},
    {IImageFilter::eColorPickup, L"二値化", true, false, &MakeDefault<IColorPickupFilter>, nullptr},
    {IImageFilter::eGradation, L"階調", true, true, &MakeDefault<IGradationFilter>, nullptr},
    {IImageFilter::eShading, L"輝度", true, true, &MakeDefault<IShadingFilter>, nullptr},
    {IImageFilter::eSave, nullptr, false, false, &MakeDefault<ISaveFilter>, nullptr},
    {IImageFilter::eTornCurve, nullptr, false, false, &MakeDefault<ITornCurveFilter>, nullptr},
};

// Grey scale, colour inversion, gradation, shading correction, colour adjustment, noise
// reduction, edge enhancement.
constexpr IImageFilter::eFilterType kDefaultPreFilters[] = {
    IImageFilter::eGrayScale,        IImageFilter::eReverseColor,   IImageFilter::eGradation,
    IImageFilter::eShading,          IImageFilter::eColorAdjustment, IImageFilter::eNoiseReduction,
    IImageFilter::eEdge,
};

// The id is the index and the type column is not compared, so the rows of gKinds must stand in the
// order of eFilterType. With the 13 rows here, 12 is the last id that finds a row; 13 and -1 give
// null.
FilterKind* KindRow(int type)
{
    if (type < 0 || type >= int(std::size(gKinds)))
        return nullptr;
    return &gKinds[type];
}

// slot is a pointer to member that picks the column, so both kinds of maker share this code. A
// maker already in the row is replaced.
template <class Maker>
bool PutMaker(int type, Maker FilterKind::*slot, Maker make)
{
    FilterKind* row = KindRow(type);
    if (!row)
        return false;
    row->*slot = make;
    return true;
}

}  // namespace

std::span<const FilterKind> FilterKinds() { return gKinds; }

const FilterKind* FindFilterKind(int type) { return KindRow(type); }

bool InstallFilterMaker(IImageFilter::eFilterType type, FilterMaker make)
{
    return PutMaker(type, &FilterKind::make, make);
}

bool InstallFilterDialog(IImageFilter::eFilterType type, FilterDialogMaker make)
{
    return PutMaker(type, &FilterKind::dialogMaker, make);
}

IImageFilter* MakeFilter(int type)
{
    const FilterKind* row = KindRow(type);
    return row && row->make ? row->make() : nullptr;
}

// eSave has a maker but not the factory flag, so MakeFilter makes it and this gives null.
// eHolePlugBin has the flag but starts without a maker, so it gives null until one is installed.
IImageFilter* MakeFactoryFilter(int type)
{
    const FilterKind* row = KindRow(type);
    return row && row->factory ? MakeFilter(type) : nullptr;
}

IImageFilter* CopyFactoryFilter(const IImageFilter* source)
{
    const FilterKind* row = source ? KindRow(source->Type()) : nullptr;
    if (!row || !row->factory)
        return nullptr;
    IImageFilter* copy = source->Clone();
    // The null test must come first, because typeid of a dereferenced null pointer to a
    // polymorphic class throws.
    if (copy && typeid(*copy) != typeid(*source)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// The installed dialogMaker alone decides; the row's dialog flag is not consulted.
IFilterUIBase* MakeFilterDialog(IImageFilter* filter, QWidget* parent)
{
    const FilterKind* row = filter ? KindRow(filter->Type()) : nullptr;
    return row && row->dialogMaker ? row->dialogMaker(filter, parent) : nullptr;
}

std::span<const IImageFilter::eFilterType> DefaultPreFilters() { return kDefaultPreFilters; }

}  // namespace zel
