#include "interface/IMeasureSetting.h"

#include "interface/IEnvironment.h"

namespace zel {

tools::string IMeasureSetting::DefaultFontName()
{
    static const wchar_t kKey[] = L"メイリオ";
    IEnvironment* environment = IEnvironment::Instance();
    const wchar_t* name = environment ? environment->Lookup(kKey) : kKey;
    return tools::string(name && *name ? name : kKey);
}

IMeasureSetting::Property::Property() : mFontName(IMeasureSetting::DefaultFontName()) {}

}  // namespace zel
