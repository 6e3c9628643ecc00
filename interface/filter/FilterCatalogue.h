#pragma once

// The catalogue of the image filters: one row per stored type id with the filter's name key,
// how its class default is made, whether the object factory makes and copies it, and its
// setting dialog. The object factory, the filter constructors, the default pre-filter
// chains and the test factories read it; a copy is always made by the filter's own class
// (IImageFilter::Clone), never by a switch on the type.
//
// Rows whose class or dialog lives in a library above this one are filled in when that
// library is loaded, as the shape factory's rows are: the hole-plug binarisation by fzmodule,
// the setting dialogs by the application library. A row without its maker makes nothing.
//
// Threads: makers are put in while the libraries load, before any thread starts; lookups
// may then run on any thread.

#include <span>

#include "interface/filter/IImageFilter.h"

class QWidget;

namespace zel {

class IFilterUIBase;

// A new filter of one class with its defaults and no owner; null when memory runs out.
using FilterMaker = IImageFilter* (*)();
// The setting dialog of a filter, parented to parent, editing the filter's fields; null for a
// filter that is not of the row's class.
using FilterDialogMaker = IFilterUIBase* (*)(IImageFilter* filter, QWidget* parent);

struct FilterKind {
    IImageFilter::eFilterType type;
    // The message key of the name the lists show; null for a filter without a name.
    const wchar_t* name;
    // Made by the object factory from its type, and copied by it.
    bool factory;
    // Has a setting dialog (put in by the dialogs' library).
    bool dialog;
    // The class default (put in by the class's library where that is not this one).
    FilterMaker make;
    FilterDialogMaker dialogMaker;
};

// Every row, in the order of the type ids (each id from 0 on has its row).
std::span<const FilterKind> FilterKinds();
// The row of a type id; null for an id without one.
const FilterKind* FindFilterKind(int type);

// Put a maker into the row of a type; false (nothing changed) for a type without a row.
bool InstallFilterMaker(IImageFilter::eFilterType type, FilterMaker make);
bool InstallFilterDialog(IImageFilter::eFilterType type, FilterDialogMaker make);

// The class default of a type; null for a type without a row or a maker.
IImageFilter* MakeFilter(int type);
// The object factory's products: the class default of a type the factory makes, and a copy of
// a filter of such a type made by its own class, with its settings and no owner. Null for
// every other type, and for a copy that would come back of another class (one that did not
// answer Clone for itself would lose what it adds).
IImageFilter* MakeFactoryFilter(int type);
IImageFilter* CopyFactoryFilter(const IImageFilter* source);
// The setting dialog of a filter by its type; null for a type without one.
IFilterUIBase* MakeFilterDialog(IImageFilter* filter, QWidget* parent);

// The default pre-filters of the binarisation and the imaging dialogs' lists, in chain order.
std::span<const IImageFilter::eFilterType> DefaultPreFilters();

}  // namespace zel
