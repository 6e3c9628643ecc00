/*
 * Supplies what filters share: construction resolves a display name, and default members cover the
 * settings dialog, the list text and copying. The constructor that takes only a type finds its key
 * through NameKey and delegates to the named one, so both translate through _Lookup.
 */
#include "interface/filter/IImageFilter.h"

#include "interface/IEnvironment.h"
#include "interface/IFactory.h"
#include "interface/IFilterUIBase.h"
#include "interface/filter/FilterCatalogue.h"

#include <memory>

namespace zel {

namespace {

const wchar_t* NameKey(IImageFilter::eFilterType type)
{
    const FilterKind* kind = FindFilterKind(type);
    // A type without a catalogue row yields null, which the named constructor turns into an empty
    // name.
    return kind ? kind->name : nullptr;
}

}  // namespace

IImageFilter::IImageFilter(eFilterType type) : IImageFilter(type, NameKey(type)) {}

IImageFilter::IImageFilter(eFilterType type, const wchar_t* name)
    : mType(type), mName(name && *name ? _Lookup(name) : nullptr) {}

IImageFilter::IImageFilter(const IImageFilter& other) = default;
IImageFilter& IImageFilter::operator=(const IImageFilter& other) = default;
IImageFilter::~IImageFilter() = default;

void IImageFilter::SettingDialog(QWidget* parent)
{
    IFactory* factory = IFactory::Instance();
    if (!factory)
        return;
    // The dialog lives for this call only: the unique_ptr destroys it once Modal returns.
    std::unique_ptr<IFilterUIBase> dialog(factory->CreateFilterUI(this, parent));
    if (dialog)
        dialog->Modal();
}

tools::string IImageFilter::String() { return tools::string(L"--"); }

IImageFilter* IImageFilter::Clone() const { return nullptr; }

const wchar_t* IImageFilter::_LevelString(int level) const
{
    switch (level) {
    case 1:
        return _Lookup(L"レベル１");
    case 2:
        return _Lookup(L"レベル２");
    case 3:
        return _Lookup(L"レベル３");
    default:
        return nullptr;
    }
}

const wchar_t* IImageFilter::_Lookup(const wchar_t* key)
{
    return zel::Lookup(key);
}

}  // namespace zel
