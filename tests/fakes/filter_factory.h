#pragma once

// A factory for the filter tests: makes and copies the filters as the object factory does,
// from the filter catalogue, on top of the shared fake (which records every call). Selectors
// in mRefused give null, as a factory that cannot make a filter does. The hole-plug
// binarisation (7) is made only where its library is loaded.

#include <set>

#include "interface/filter/FilterCatalogue.h"
#include "tests/fakes/FakeFactory.h"

namespace zel::test {

class FilterFactory : public fakes::FakeFactory {
public:
    IImageFilter* CreateImageFilter(int type) override
    {
        Record("CreateImageFilter(" + std::to_string(type) + ")");
        if (mRefused.count(type))
            return nullptr;
        return MakeFactoryFilter(type);
    }

    IImageFilter* CreateImageFilter(IImageFilter* source) override
    {
        Record("CreateImageFilter(copy)");
        return CopyFactoryFilter(source);
    }

    std::set<int> mRefused;
};

}  // namespace zel::test
